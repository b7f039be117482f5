// The divider header in firmware for a core with no hardware divider and no
// C library: folded at compile time, and called at run time with operands
// that the compiler cannot see.

#include "divider/divider.h"

constexpr divider_params built_in =
    encode_divider_params(make_divider_ratio(300000000U, 50000000U));
static_assert(built_in.p1 == 256U && built_in.p2 == 0U && built_in.p3 == FRAC_DENOMINATOR);

// The largest remainder of 50000000: right only with a 64-bit product.
static_assert(make_divider_ratio(349999999U, 50000000U).b == 1048574U);
static_assert(encode_divider_params(make_divider_ratio(150000000U, 50000000U)).p1 == 4294967168U);
static_assert(make_divider_ratio(123U, 0U).a == UINT32_MAX);
static_assert(encode_divider_params({5U, 7U, 0U}).p1 == 128U);

extern "C" void divider_params_for(uint32_t dividend, uint32_t divisor,
                                   divider_params* params) noexcept
{
    *params = encode_divider_params(make_divider_ratio(dividend, divisor));
}
