// fracdiv for Arduino sketches: #include <fracdiv.h>
//
// make_divider_ratio(dividend, divisor) writes a divider ratio as a + b/c
// with c = FRAC_DENOMINATOR (1048575); encode_divider_params(ratio) gives
// the multisynth parameters P1, P2 and P3 of the Si5351 family.

#ifndef FRACDIV_H
#define FRACDIV_H

#include "divider/divider.h"

#endif
