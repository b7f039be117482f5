// Fractional multisynth divider arithmetic for the Si5351 clock generators.
//
// A divider ratio is written as the mixed number a + b/c with c fixed at
// FRAC_DENOMINATOR, then encoded into the chip's parameters P1, P2 and P3.
//
// Header-only and freestanding, for C++11 and later: it needs <stdint.h>
// alone, so it builds where there is no C++ library (avr-g++) and no C
// library. Each function is a single C++11 constexpr return expression, the
// same at compile time and at run time.
//
// Every input gives a result: there are no error reports and no traps.
// Results are neither masked to register widths nor checked against the
// ratios the chip accepts; an integer part below 4 wraps P1.

#ifndef FRACDIV_DIVIDER_DIVIDER_H
#define FRACDIV_DIVIDER_DIVIDER_H

#include <stdint.h>

namespace fracdiv {

// 2^20 - 1, the largest value of a 20-bit field; not 2^20.
constexpr uint32_t FRAC_DENOMINATOR = 0xFFFFFU;

// The mixed number a + b/c; b < c for every ratio made here.
struct divider_ratio {
    uint32_t a;  // integer part
    uint32_t b;  // numerator of the fractional part
    uint32_t c;  // denominator: FRAC_DENOMINATOR in make_divider_ratio's ratios
};

// P1 = 128a + floor(128b/c) - 512, P2 = 128b mod c, P3 = c, all modulo 2^32.
struct divider_params {
    uint32_t p1;
    uint32_t p2;
    uint32_t p3;
};

// dividend / divisor as a + b/c, the fraction truncated, never rounded:
// b/c <= r/divisor < (b + 1)/c for the remainder r.
//
// r * c needs 64 bits for any r above 2^12, so it is formed and divided in
// 64 bits; the quotient is below c and fits the 32-bit field.
//
// A divisor of 0 gives the largest ratio the record holds:
// a = 2^32 - 1, b = FRAC_DENOMINATOR - 1, c = FRAC_DENOMINATOR.
constexpr divider_ratio make_divider_ratio(uint32_t dividend, uint32_t divisor) noexcept
{
    return divisor == 0U
               ? divider_ratio{0xFFFFFFFFU, FRAC_DENOMINATOR - 1U, FRAC_DENOMINATOR}
               : divider_ratio{
                     dividend / divisor,
                     static_cast<uint32_t>(static_cast<uint64_t>(dividend % divisor) *
                                           FRAC_DENOMINATOR / static_cast<uint64_t>(divisor)),
                     FRAC_DENOMINATOR};
}

// Reads c from the ratio, not from FRAC_DENOMINATOR. With t = 128b modulo
// 2^32 and f = floor(t / c): P1 = 128a + f - 512 and P2 = t - cf.
//
// A ratio with b >= c goes through the same arithmetic: the whole quotient
// of 128b (modulo 2^32) by c is carried into P1 and P2 is the remainder.
// A ratio with c = 0 has no fractional part: P1 = 128a - 512, P2 = P3 = 0.
constexpr divider_params encode_divider_params(divider_ratio ratio) noexcept
{
    return ratio.c == 0U ? divider_params{128U * ratio.a - 512U, 0U, 0U}
                         : divider_params{128U * ratio.a + 128U * ratio.b / ratio.c - 512U,
                                          128U * ratio.b % ratio.c, ratio.c};
}

}  // namespace fracdiv

#endif
