// fracdiv: #include <fracdiv.h> in a sketch or a host program alike.
//
// divider/divider.h: make_divider_ratio(dividend, divisor) writes a divider
// ratio as a + b/c with c = FRAC_DENOMINATOR (1048575);
// encode_divider_params(ratio) gives the multisynth parameters P1, P2 and P3
// of the Si5351 family.
// divider/closest.h: closest_ratio_below(n, d) and closest_ratio_above(n, d),
// the closest ratios to n / d with any c up to 1048575.
// plan/plan.h: plan_clock(reference_hz, output_hz), the dividers for a
// wanted output frequency; plan_clock_exact, the same with any feedback
// denominator, exact wherever the chip can be; plan_retune, a new output by
// the PLL alone.
// plan/outputs.h: plan_outputs(request), the PLLs, dividers and phases of
// every output at once.
// registers/registers.h: the chip's register bytes for them, and the list
// of writes that sets an output.
// registers/configuration.h: configuration_writes(plan, drive, load), the
// writes that set the whole chip from a plan of every output.
// i2c/i2c.h: those writes over I2C, through Wire or any bus like it.

#ifndef FRACDIV_H
#define FRACDIV_H

#include "divider/closest.h"
#include "divider/divider.h"
#include "i2c/i2c.h"
#include "plan/outputs.h"
#include "plan/plan.h"
#include "registers/configuration.h"
#include "registers/registers.h"

#endif
