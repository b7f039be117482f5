// The divider header in firmware for a core with no C library (and, on the
// Cortex-M0+, no hardware divider): the case table folded at compile time,
// and a call at run time with operands that the compiler cannot see.

#include "../divider_cases.h"
#include "divider/divider.h"

static_assert(cases::rows_hold(cases::ratio_rows), "a ratio row fails on this core's compiler");
static_assert(cases::rows_hold(cases::encode_rows), "an encode row fails on this core's compiler");

extern "C" void divider_params_for(uint32_t dividend, uint32_t divisor,
                                   divider_params* params) noexcept
{
    *params = encode_divider_params(make_divider_ratio(dividend, divisor));
}
