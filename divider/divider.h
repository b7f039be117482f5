// Fractional multisynth divider arithmetic for the Si5351 clock generators.
//
// A divider ratio is written as the mixed number a + b/c with c fixed at
// FRAC_DENOMINATOR, then encoded into the chip's parameters P1, P2 and P3.
// Freestanding and header-only: needs <cstdint> alone and no C library, and
// every function can run at compile time.
//
// Every input gives a result: there are no error reports and no traps.
// Results are neither masked to register widths nor checked against the
// ratios the chip accepts; an integer part below 4 wraps P1.

#ifndef DIVIDER_DIVIDER_H
#define DIVIDER_DIVIDER_H

#include <cstdint>

// 2^20 - 1, the largest value of a 20-bit field; not 2^20.
inline constexpr std::uint32_t FRAC_DENOMINATOR = 0xFFFFFU;

// The mixed number a + b/c; b < c for every ratio made here.
struct divider_ratio {
    std::uint32_t a;  // integer part
    std::uint32_t b;  // numerator of the fractional part
    std::uint32_t c;  // denominator, FRAC_DENOMINATOR
};

// P1 = 128a + floor(128b/c) - 512, P2 = 128b mod c, P3 = c, all modulo 2^32.
struct divider_params {
    std::uint32_t p1;
    std::uint32_t p2;
    std::uint32_t p3;
};

// dividend / divisor as a + b/c, the fraction truncated, never rounded:
// b/c <= r/divisor < (b + 1)/c for the remainder r.
//
// A divisor of 0 gives the largest ratio the record holds:
// a = 2^32 - 1, b = FRAC_DENOMINATOR - 1, c = FRAC_DENOMINATOR.
constexpr divider_ratio make_divider_ratio(std::uint32_t dividend, std::uint32_t divisor) noexcept
{
    if (divisor == 0U) {
        return {UINT32_MAX, FRAC_DENOMINATOR - 1U, FRAC_DENOMINATOR};
    }
    const std::uint32_t r = dividend % divisor;
    // r * c needs 64 bits for any r above 2^12; the quotient is below c.
    const std::uint64_t scaled = std::uint64_t{r} * FRAC_DENOMINATOR;
    return {dividend / divisor, static_cast<std::uint32_t>(scaled / std::uint64_t{divisor}),
            FRAC_DENOMINATOR};
}

// Reads c from the ratio, not from FRAC_DENOMINATOR.
//
// A ratio with b >= c goes through the same arithmetic: the whole quotient
// of 128b (modulo 2^32) by c is carried into P1 and P2 is the remainder.
// A ratio with c = 0 has no fractional part: P1 = 128a - 512, P2 = P3 = 0.
constexpr divider_params encode_divider_params(divider_ratio ratio) noexcept
{
    const std::uint32_t t = 128U * ratio.b;
    const std::uint32_t f = ratio.c == 0U ? 0U : t / ratio.c;
    const std::uint32_t p2 = ratio.c == 0U ? 0U : t - ratio.c * f;
    return {128U * ratio.a + f - 512U, p2, ratio.c};
}

#endif
