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

#ifndef FRACDIV_DIVIDER_CLOSEST_H
#define FRACDIV_DIVIDER_CLOSEST_H

#include <stdint.h>

#include "divider/divider.h"

namespace fracdiv {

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

// The steps of the continued fraction, in fracdiv::detail; callers want
// closest_ratio_below, closest_ratio_above or closest_fractions_of.
namespace detail {
//
// Each step of a walk holds the remainders p and q of Euclid's algorithm on
// the fraction's denominator and numerator (both at most the denominator),
// the latest convergent h1/k1 and the one before it h2/k2. Every convergent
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

// Most partial quotients of a continued fraction are 1, 2 or 3, so those
// are found by subtraction, and only a larger one costs a division: a
// small core divides 32 bits in hundreds of cycles. p > q > 0.
constexpr uint32_t closest_quotient_32(uint32_t p, uint32_t q) noexcept
{
    return p - q < q ? 1U : p - q - q < q ? 2U : p - q - q - q < q ? 3U : p / q;
}

// The same for 64-bit remainders; a quotient past 32 bits is given as
// 2^32 - 1, more than any that a step can take.
constexpr uint32_t closest_quotient_64(uint64_t p, uint64_t q) noexcept
{
    return p - q < q             ? 1U
           : p - q - q < q       ? 2U
           : p - q - q - q < q   ? 3U
           : p / q > 0xFFFFFFFFU ? 0xFFFFFFFFU
                                 : static_cast<uint32_t>(p / q);
}

// a * x for a partial quotient a: by addition for the common 1, 2 and 3,
// which a small core adds in a few cycles and multiplies in dozens.
constexpr uint32_t closest_times(uint32_t a, uint32_t x) noexcept
{
    return a == 1U ? x : a == 2U ? x + x : a == 3U ? x + x + x : a * x;
}

// Whether the convergent of partial quotient a has a denominator a * k1 +
// k2 of at most FRAC_DENOMINATOR. A partial quotient of 3 at most is
// compared through that denominator, below 2^23, and a larger one through
// the room left, which costs a division.
constexpr bool closest_fits(uint32_t a, uint32_t k1, uint32_t k2) noexcept
{
    return a <= 3U ? closest_times(a, k1) + k2 <= FRAC_DENOMINATOR
                   : a <= (FRAC_DENOMINATOR - k2) / k1;
}

// Where a walk ends, in 62 bits: the convergent h/k it ended at, the
// denominator k2 of the one before, whether h/k lies above x and whether
// h/k is x itself. The high word holds h (20 bits) and the top 12 bits of
// k, the low word the low 8 bits of k, k2, exact and above, so that no
// 64-bit shift is needed. A scalar, so that a compiler turns each walk,
// which calls itself last, into a loop: a record returned through memory
// costs a small core a call and a frame on its 2 KB stack for every step.
constexpr uint64_t closest_end(uint32_t h, uint32_t k, uint32_t k2, bool above, bool exact) noexcept
{
    return static_cast<uint64_t>(h << 12U | k >> 8U) << 32U |
           ((k & 0xFFU) << 24U | k2 << 2U | (exact ? 2U : 0U) | (above ? 1U : 0U));
}

constexpr uint64_t closest_step_32(uint32_t p, uint32_t q, uint32_t a, uint32_t h1, uint32_t k1,
                                   uint32_t h2, uint32_t k2, bool above) noexcept;

// The walk on remainders p > q that fit 32 bits, the one a small core takes,
// as 32-bit division costs it a fraction of 64-bit division. Out of line, so
// that its step is held once, as the loop it makes of its call of itself,
// and not a second time where a walk starts.
[[gnu::noinline]] constexpr uint64_t closest_walk_32(uint32_t p, uint32_t q, uint32_t h1,
                                                     uint32_t k1, uint32_t h2, uint32_t k2,
                                                     bool above) noexcept
{
    return closest_step_32(p, q, closest_quotient_32(p, q), h1, k1, h2, k2, above);
}

// A step of the walk on 32-bit remainders, with a = p / q: the convergent
// (a h1 + h2) / (a k1 + k2) if it fits, where the walk ends when the
// remainder p - a q is 0 (it is x); where it does not fit, the walk ends at
// h1/k1.
constexpr uint64_t closest_step_32(uint32_t p, uint32_t q, uint32_t a, uint32_t h1, uint32_t k1,
                                   uint32_t h2, uint32_t k2, bool above) noexcept
{
    return !closest_fits(a, k1, k2) ? closest_end(h1, k1, k2, above, false)
           : p - a * q == 0U
               ? closest_end(a * h1 + h2, a * k1 + k2, 0U, !above, true)
               : closest_walk_32(q, p - a * q, a * h1 + h2, a * k1 + k2, h1, k1, !above);
}

// The walk on remainders that may not fit 32 bits; once p does, q does too
// and the rest goes by closest_walk_32. A partial quotient that fits is at
// most FRAC_DENOMINATOR, so a * q is at most p.
constexpr uint64_t closest_walk_64(uint64_t p, uint64_t q, uint32_t h1, uint32_t k1, uint32_t h2,
                                   uint32_t k2, bool above) noexcept
{
    return p <= 0xFFFFFFFFU ? closest_walk_32(static_cast<uint32_t>(p), static_cast<uint32_t>(q),
                                              h1, k1, h2, k2, above)
           : !closest_fits(closest_quotient_64(p, q), k1, k2)
               ? closest_end(h1, k1, k2, above, false)
           : p - closest_quotient_64(p, q) * q == 0U
               ? closest_end(closest_quotient_64(p, q) * h1 + h2,
                             closest_quotient_64(p, q) * k1 + k2, 0U, !above, true)
               : closest_walk_64(q, p - closest_quotient_64(p, q) * q,
                                 closest_quotient_64(p, q) * h1 + h2,
                                 closest_quotient_64(p, q) * k1 + k2, h1, k1, !above);
}

// n / d for a quotient below 2^20 and n below 2^40, given as n >> 20 and
// the low 20 bits: n >> 8, below 2^32 as the quotient is below 2^20, is
// divided first, and its remainder times 2^8 with the low 8 bits next, so
// that two 32-bit divisions do it.
constexpr uint32_t closest_divide_rest(uint32_t first, uint32_t rest, uint32_t d) noexcept
{
    return (first << 8U) + rest / d;
}

constexpr uint32_t closest_divide(uint32_t high, uint32_t low, uint32_t d) noexcept
{
    return closest_divide_rest((high << 12U | low >> 8U) / d,
                               (high << 12U | low >> 8U) % d << 8U | (low & 0xFFU), d);
}

// The neighbours from where a walk ended short of x, at h1/k1 with k2 the
// denominator before it. Consecutive convergents are 1 / (k1 k2) apart, so
// the one before has h2 = (h1 k2 - 1) / k1 when h1/k1 lies above x and
// (h1 k2 + 1) / k1 when below: a quotient below 2^20 of n = h1 k2 +- 1,
// below 2^40, formed as n >> 20 and its low 20 bits from h1 times k2's two
// 10-bit halves, each product below 2^30. Above, h1 and k2 are 1 at least.
constexpr uint32_t closest_h2(uint32_t product_high, uint32_t low_sum, uint32_t k1,
                              bool above) noexcept
{
    return closest_divide(product_high + (low_sum >> 20U) - (above ? 1U : 0U), low_sum & 0xFFFFFU,
                          k1);
}

constexpr closest_fractions closest_after(uint32_t h1, uint32_t k1, uint32_t k2,
                                          bool above) noexcept
{
    return closest_stop(h1, k1,
                        closest_h2((h1 * (k2 >> 10U)) >> 10U,
                                   ((h1 * (k2 >> 10U) & 0x3FFU) << 10U) + h1 * (k2 & 0x3FFU) +
                                       (above ? 0xFFFFFU : 1U),
                                   k1, above),
                        k2, above);
}

constexpr closest_fractions closest_of_words(uint32_t high, uint32_t low) noexcept
{
    return (low & 2U) != 0U ? closest_fractions{high >> 12U, (high & 0xFFFU) << 8U | low >> 24U,
                                                high >> 12U, (high & 0xFFFU) << 8U | low >> 24U}
                            : closest_after(high >> 12U, (high & 0xFFFU) << 8U | low >> 24U,
                                            low >> 2U & 0xFFFFFU, (low & 1U) != 0U);
}

constexpr closest_fractions closest_of_end(uint64_t end) noexcept
{
    return closest_of_words(static_cast<uint32_t>(end >> 32U), static_cast<uint32_t>(end));
}

}  // namespace detail

// The neighbours of remainder / denominator, for 0 < remainder <
// denominator. The walk starts from the convergent 0/1, below x, with 1/0
// before it; the first partial quotient is denominator / remainder.
constexpr closest_fractions closest_fractions_of(uint64_t remainder, uint64_t denominator) noexcept
{
    return detail::closest_of_end(
        detail::closest_walk_64(denominator, remainder, 0U, 1U, 1U, 0U, false));
}

namespace detail {

// The same for operands that fit 32 bits, without 64-bit division.
constexpr closest_fractions closest_fractions_of_32(uint32_t remainder,
                                                    uint32_t denominator) noexcept
{
    return closest_of_end(closest_walk_32(denominator, remainder, 0U, 1U, 1U, 0U, false));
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

}  // namespace detail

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
               ? detail::closest_ratio_of(numerator / denominator, 0U, 1U)
               : detail::closest_ratio_of(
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
               ? detail::closest_ratio_of(numerator / denominator, 0U, 1U)
               : detail::closest_ratio_of(
                     numerator / denominator,
                     closest_fractions_of(numerator % denominator, denominator).above_p,
                     closest_fractions_of(numerator % denominator, denominator).above_q);
}

}  // namespace fracdiv

#endif
