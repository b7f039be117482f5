// The closest divider ratios to a quotient: of all a + b/c with
// 1 <= c <= FRAC_DENOMINATOR, the largest at most numerator / denominator
// and the smallest at least it. The chip's multisynths take any such c, so
// where the quotient can be written with c <= FRAC_DENOMINATOR both are the
// quotient itself, in lowest terms; elsewhere they are its two neighbours
// among the fractions the chip can hold, and no other such fraction lies
// between them.
//
// Both come from the continued fraction of the quotient's fractional part:
// the last convergent whose denominator is at most FRAC_DENOMINATOR lies on
// one side of it, and the largest semiconvergent within that bound on the
// other (the two are neighbours in the Farey sequence of that order). A few
// dozen steps, whatever the operands: the denominators of the convergents
// grow at least as fast as the Fibonacci numbers.
//
// Header-only and freestanding, C++11: <stdint.h> alone, every function a
// constexpr return expression, the same at compile time and at run time.

#ifndef DIVIDER_CLOSEST_H
#define DIVIDER_CLOSEST_H

#include <stdint.h>

#include "divider/divider.h"

// What both return for operands outside those they accept: the largest
// ratio the record holds, as make_divider_ratio gives for a divisor of 0.
constexpr divider_ratio CLOSEST_RATIO_NONE = {0xFFFFFFFFU, FRAC_DENOMINATOR - 1U, FRAC_DENOMINATOR};

// The two neighbours of a fraction x in (0, 1), each p/q in lowest terms
// with 1 <= q <= FRAC_DENOMINATOR: below_p / below_q <= x <= above_p / above_q.
struct closest_fractions {
    uint32_t below_p;
    uint32_t below_q;
    uint32_t above_p;
    uint32_t above_q;
};

// The steps of the continued fraction; callers want closest_ratio_below,
// closest_ratio_above or closest_fractions_of.
//
// Each step holds the remainders p and q of Euclid's algorithm on the
// fraction's denominator and numerator (both at most the denominator), the
// latest convergent h1/k1 and the one before it h2/k2. Every convergent
// and semiconvergent formed has a denominator of at most FRAC_DENOMINATOR
// and a numerator no larger, so all of them fit 32 bits: the partial
// quotient is compared with the room left, (FRAC_DENOMINATOR - k2) / k1,
// before anything is multiplied by it. above says whether h1/k1 lies above
// x; each new convergent lies on the other side of it.

// The partial quotient does not fit: the largest semiconvergent
// (t h1 + h2) / (t k1 + k2) within the bound, t = (FRAC_DENOMINATOR - k2) /
// k1, lies on the other side of x from h1/k1, and the two are x's
// neighbours.
constexpr closest_fractions closest_stop_at(uint32_t h1, uint32_t k1, uint32_t semi_p,
                                            uint32_t semi_q, bool above) noexcept
{
    return closest_fractions{above ? semi_p : h1, above ? semi_q : k1, above ? h1 : semi_p,
                             above ? k1 : semi_q};
}

constexpr closest_fractions closest_stop(uint32_t h1, uint32_t k1, uint32_t h2, uint32_t k2,
                                         bool above) noexcept
{
    return closest_stop_at(h1, k1, (FRAC_DENOMINATOR - k2) / k1 * h1 + h2,
                           (FRAC_DENOMINATOR - k2) / k1 * k1 + k2, above);
}

// A partial quotient and the remainder it leaves.
struct closest_quotient {
    uint32_t a;
    uint64_t rest;
};

// p / q and p % q for p > q > 0. Most partial quotients of a continued
// fraction are 1, 2 or 3, so those are found by subtraction, and only a
// larger one costs a division: a small core divides 32 bits in hundreds of
// cycles. A quotient past 32 bits is given as 2^32 - 1, which is more than
// any that a step can take.
constexpr closest_quotient closest_quotient_of(uint64_t p, uint64_t q) noexcept
{
    return p - q < q             ? closest_quotient{1U, p - q}
           : p - q - q < q       ? closest_quotient{2U, p - q - q}
           : p - q - q - q < q   ? closest_quotient{3U, p - q - q - q}
           : p / q > 0xFFFFFFFFU ? closest_quotient{0xFFFFFFFFU, p % q}
                                 : closest_quotient{static_cast<uint32_t>(p / q), p % q};
}

// The same in 32 bits.
struct closest_quotient_32 {
    uint32_t a;
    uint32_t rest;
};

constexpr closest_quotient_32 closest_quotient_of_32(uint32_t p, uint32_t q) noexcept
{
    return p - q < q           ? closest_quotient_32{1U, p - q}
           : p - q - q < q     ? closest_quotient_32{2U, p - q - q}
           : p - q - q - q < q ? closest_quotient_32{3U, p - q - q - q}
                               : closest_quotient_32{p / q, p % q};
}

constexpr closest_fractions closest_step_32(uint32_t p, uint32_t q, uint32_t h1, uint32_t k1,
                                            uint32_t h2, uint32_t k2, bool above) noexcept;

// The convergent h/k of a partial quotient that fits, and the remainder
// after it: x itself when that is 0, else the next step.
constexpr closest_fractions closest_next_32(uint32_t q, uint32_t rest, uint32_t h, uint32_t k,
                                            uint32_t h1, uint32_t k1, bool above) noexcept
{
    return rest == 0U ? closest_fractions{h, k, h, k}
                      : closest_step_32(q, rest, h, k, h1, k1, !above);
}

// One step, with q, the next remainder, and the partial quotient t.a of the
// remainders before it: its convergent (a h1 + h2) / (a k1 + k2), or, where
// that one's denominator would pass FRAC_DENOMINATOR, the stop. A partial
// quotient of 3 at most is compared through that denominator, below 2^23,
// and a larger one through the room left, which costs a division.
constexpr closest_fractions closest_take_32(uint32_t q, closest_quotient_32 t, uint32_t h1,
                                            uint32_t k1, uint32_t h2, uint32_t k2,
                                            bool above) noexcept
{
    return (t.a <= 3U ? t.a * k1 + k2 > FRAC_DENOMINATOR : t.a > (FRAC_DENOMINATOR - k2) / k1)
               ? closest_stop(h1, k1, h2, k2, above)
               : closest_next_32(q, t.rest, t.a * h1 + h2, t.a * k1 + k2, h1, k1, above);
}

// A step on remainders p > q that fit 32 bits: the one a small core takes,
// as 32-bit division costs it a fraction of 64-bit division.
constexpr closest_fractions closest_step_32(uint32_t p, uint32_t q, uint32_t h1, uint32_t k1,
                                            uint32_t h2, uint32_t k2, bool above) noexcept
{
    return closest_take_32(q, closest_quotient_of_32(p, q), h1, k1, h2, k2, above);
}

constexpr closest_fractions closest_step_64(uint64_t p, uint64_t q, uint32_t h1, uint32_t k1,
                                            uint32_t h2, uint32_t k2, bool above) noexcept;

constexpr closest_fractions closest_take_64(uint64_t q, closest_quotient t, uint32_t h1,
                                            uint32_t k1, uint32_t h2, uint32_t k2,
                                            bool above) noexcept
{
    return t.a > (FRAC_DENOMINATOR - k2) / k1 ? closest_stop(h1, k1, h2, k2, above)
           : t.rest == 0U
               ? closest_fractions{t.a * h1 + h2, t.a * k1 + k2, t.a * h1 + h2, t.a * k1 + k2}
               : closest_step_64(q, t.rest, t.a * h1 + h2, t.a * k1 + k2, h1, k1, !above);
}

// A step on remainders p > q that may not fit 32 bits; once p does, q does
// too and the rest goes by closest_step_32.
constexpr closest_fractions closest_step_64(uint64_t p, uint64_t q, uint32_t h1, uint32_t k1,
                                            uint32_t h2, uint32_t k2, bool above) noexcept
{
    return p <= 0xFFFFFFFFU ? closest_step_32(static_cast<uint32_t>(p), static_cast<uint32_t>(q),
                                              h1, k1, h2, k2, above)
                            : closest_take_64(q, closest_quotient_of(p, q), h1, k1, h2, k2, above);
}

// The neighbours of remainder / denominator, for 0 < remainder <
// denominator. The walk starts from the convergent 0/1, below x, with 1/0
// before it; the first partial quotient is denominator / remainder.
constexpr closest_fractions closest_fractions_of(uint64_t remainder, uint64_t denominator) noexcept
{
    return closest_step_64(denominator, remainder, 0U, 1U, 1U, 0U, false);
}

// The same for operands that fit 32 bits, without 64-bit division.
constexpr closest_fractions closest_fractions_of_32(uint32_t remainder,
                                                    uint32_t denominator) noexcept
{
    return closest_step_32(denominator, remainder, 0U, 1U, 1U, 0U, false);
}

// whole + p/q as a ratio in lowest terms, for p/q in [0, 1] in lowest terms
// (1/1 carries into whole; 0 is 0/1 already). A whole part past 32 bits
// gives CLOSEST_RATIO_NONE.
constexpr divider_ratio closest_ratio_of(uint64_t whole, uint32_t p, uint32_t q) noexcept
{
    return whole + (p == q ? 1U : 0U) > 0xFFFFFFFFU ? CLOSEST_RATIO_NONE
           : p == q ? divider_ratio{static_cast<uint32_t>(whole) + 1U, 0U, 1U}
                    : divider_ratio{static_cast<uint32_t>(whole), p, q};
}

// The largest a + b/c <= numerator / denominator with 1 <= c <=
// FRAC_DENOMINATOR, in lowest terms: b < c, and b = 0 with c = 1 for a
// whole number.
//
// Takes any denominator but 0 and any numerator whose quotient's whole part
// fits 32 bits; outside them (a denominator of 0 too) it gives
// CLOSEST_RATIO_NONE. Nothing overflows for any operands: every
// intermediate value is a remainder (at most the denominator) or a
// convergent's term (at most FRAC_DENOMINATOR).
constexpr divider_ratio closest_ratio_below(uint64_t numerator, uint64_t denominator) noexcept
{
    return denominator == 0U ? CLOSEST_RATIO_NONE
           : numerator % denominator == 0U
               ? closest_ratio_of(numerator / denominator, 0U, 1U)
               : closest_ratio_of(
                     numerator / denominator,
                     closest_fractions_of(numerator % denominator, denominator).below_p,
                     closest_fractions_of(numerator % denominator, denominator).below_q);
}

// The smallest a + b/c >= numerator / denominator with 1 <= c <=
// FRAC_DENOMINATOR, in lowest terms, as closest_ratio_below. Equal to it
// exactly when the quotient can be written with c <= FRAC_DENOMINATOR.
//
// Takes the operands closest_ratio_below takes, less those whose quotient
// lies above 2^32 - 1 + FRAC_DENOMINATOR - 1 / FRAC_DENOMINATOR, whose
// closest ratio above, 2^32, does not fit: those give CLOSEST_RATIO_NONE.
constexpr divider_ratio closest_ratio_above(uint64_t numerator, uint64_t denominator) noexcept
{
    return denominator == 0U ? CLOSEST_RATIO_NONE
           : numerator % denominator == 0U
               ? closest_ratio_of(numerator / denominator, 0U, 1U)
               : closest_ratio_of(
                     numerator / denominator,
                     closest_fractions_of(numerator % denominator, denominator).above_p,
                     closest_fractions_of(numerator % denominator, denominator).above_q);
}

#endif
