// A clock plan for the Si5351 family: from a reference (a crystal or CLKIN)
// and a wanted output frequency to the dividers the chip accepts, exactly.
//
//   output = VCO / (d * R),   VCO = reference * (a + b/c)
//
// with the PLL's feedback ratio a + b/c (c = FRAC_DENOMINATOR), the output
// multisynth's divider d and the R divider after it. The rule, so that a
// plan can be predicted and checked:
//   1. There is no plan unless 10 MHz <= reference <= 40 MHz and
//      2.5 kHz <= output <= 200 MHz.
//   2. R is the smallest power of two (1 to 128) that brings m = output * R
//      to 500 kHz at least; 128 below 3906.25 Hz, where none does.
//   3. Above 150 MHz, m takes the divide-by-4 mode: d = 4. Otherwise d is the
//      smallest even integer from 6 to 2048 that gives a legal VCO.
//   4. The feedback ratio is make_divider_ratio(d * m, reference), its
//      fraction truncated; the VCO is legal when the VCO of that ratio, not
//      the one aimed at, lies within 600 MHz to 900 MHz.
//   5. Where no divider gives a legal VCO there is no plan: this happens for
//      a few outputs just above 150 MHz from some references.
// So the achieved output never exceeds the wanted one and falls short of it
// by less than reference / (FRAC_DENOMINATOR * d * R) hertz.
//
// Header-only and freestanding, C++11: <stdint.h> alone, every function a
// constexpr return expression, the same at compile time and at run time.

#ifndef FRACDIV_PLAN_PLAN_H
#define FRACDIV_PLAN_PLAN_H

#include <stdint.h>

#include "chip/chip.h"
#include "divider/closest.h"
#include "divider/divider.h"

namespace fracdiv {

// A plan, or none (ok false, every other field 0).
struct clock_plan {
    bool ok;
    divider_ratio pll;     // the feedback ratio a + b/c
    divider_ratio output;  // the output divider d, as d + 0/1
    uint8_t r_div_log2;    // R = 2^r_div_log2, 0 to 7
    bool divide_by_4;      // d = 4 in the divide-by-4 mode
    // The achieved output, exactly: output_numerator / output_denominator
    // hertz, where output_numerator = reference * (a*c + b), so that the VCO
    // is output_numerator / c hertz, and output_denominator = c * d * R.
    uint64_t output_numerator;
    uint64_t output_denominator;
};

// No plan: what plan_clock and plan_clock_exact give where there is none.
constexpr clock_plan NO_PLAN = {false, {0U, 0U, 0U}, {0U, 0U, 0U}, 0U, false, 0U, 0U};

// The steps of plan_clock, in the order it takes them, in fracdiv::detail.
// Each needs what the steps before it made sure of; callers want plan_clock.
namespace detail {

// Rule 2: the smallest k with output * 2^k >= 500 kHz, or 7.
constexpr uint8_t plan_r_div_log2(uint32_t output_hz, uint8_t k = 0U) noexcept
{
    return k == 7U || (output_hz << k) >= PLAN_MULTISYNTH_MIN_HZ
               ? k
               : plan_r_div_log2(output_hz, static_cast<uint8_t>(k + 1U));
}

// The VCO of feedback ratio pll times its c, reference * (a*c + b), for a
// ratio whose a*c + b fits 32 bits (a feedback ratio's a is 90 at most, and
// a*c + b below 2^27).
constexpr uint64_t plan_vco_times_c(uint32_t reference_hz, divider_ratio pll) noexcept
{
    return static_cast<uint64_t>(reference_hz) * (pll.a * pll.c + pll.b);
}

// The VCO of make_divider_ratio(target, reference) lies within
// (target - reference / FRAC_DENOMINATOR, target]: within this much below
// the VCO aimed at.
constexpr uint32_t PLAN_VCO_SLACK_HZ = 39U;
static_assert(static_cast<uint64_t>(PLAN_VCO_SLACK_HZ) * FRAC_DENOMINATOR >= PLAN_REFERENCE_MAX_HZ,
              "the slack covers the truncation of every reference");

// Rule 4 for pll = make_divider_ratio(target, reference): reference *
// (a + b/c) within 600 MHz to 900 MHz. Only within the slack above 600 MHz
// can the truncated VCO and the one aimed at fall on the two sides of a
// bound: there the VCO itself is compared, times c, and elsewhere the
// target says. The dividers tried never aim above 900 MHz (see
// plan_first_divider), so that bound needs no such care.
constexpr bool plan_vco_legal(uint32_t reference_hz, uint32_t target, divider_ratio pll) noexcept
{
    return target < PLAN_VCO_MIN_HZ ? false
           : target < PLAN_VCO_MIN_HZ + PLAN_VCO_SLACK_HZ
               ? plan_vco_times_c(reference_hz, pll) >=
                     static_cast<uint64_t>(PLAN_VCO_MIN_HZ) * pll.c
               : target <= PLAN_VCO_MAX_HZ;
}

// The plan for divider d, whose feedback ratio pll gives a legal VCO.
constexpr clock_plan plan_made(uint32_t reference_hz, uint8_t r_div_log2, uint32_t d,
                               divider_ratio pll) noexcept
{
    return clock_plan{true,
                      pll,
                      divider_ratio{d, 0U, 1U},
                      r_div_log2,
                      d == 4U,
                      plan_vco_times_c(reference_hz, pll),
                      static_cast<uint64_t>(pll.c) * (d << r_div_log2)};
}

// Divider d for m = output * R, or, when its VCO is not legal and another
// may be tried (more), d + 2. Any smaller divider's VCO lies below 600 MHz,
// and d + 2 adds 2m (1 MHz at least) to it.
constexpr clock_plan plan_divider(uint32_t reference_hz, uint32_t m, uint8_t r_div_log2, uint32_t d,
                                  bool more, divider_ratio pll) noexcept
{
    return plan_vco_legal(reference_hz, d * m, pll) ? plan_made(reference_hz, r_div_log2, d, pll)
           : more ? plan_divider(reference_hz, m, r_div_log2, d + 2U, false,
                                 make_divider_ratio((d + 2U) * m, reference_hz))
                  : NO_PLAN;
}

// Rule 3: the first divider to try for m = output * R. Above 150 MHz it is
// 4, the divide-by-4 mode, and the only one: 4m is above 600 MHz and at
// most 800 MHz. Otherwise it is the smallest even divider from 6 whose
// aimed-at VCO, d * m, reaches 600 MHz: m is 500 kHz to 150 MHz here (or
// less, below 3906.25 Hz), so d * m stays below 600 MHz + 2m, and 6m at most
// 900 MHz; where the truncation takes that VCO below 600 MHz, d * m is
// within the slack of 600 MHz, so m is about 100 MHz at most and d + 2
// aims below 900 MHz too.
constexpr uint32_t plan_first_divider(uint32_t m) noexcept
{
    return m > PLAN_DIVIDE_BY_4_ABOVE_HZ ? 4U
           : (PLAN_VCO_MIN_HZ + m - 1U) / m <= 6U
               ? 6U
               : (PLAN_VCO_MIN_HZ + m - 1U) / m + ((PLAN_VCO_MIN_HZ + m - 1U) / m & 1U);
}

// The plan for m = output * R and its first divider d.
constexpr clock_plan plan_multisynth(uint32_t reference_hz, uint32_t m, uint8_t r_div_log2,
                                     uint32_t d) noexcept
{
    return plan_divider(reference_hz, m, r_div_log2, d, d != 4U,
                        make_divider_ratio(d * m, reference_hz));
}

}  // namespace detail

// The plan for output_hz from reference_hz, both in hertz, by the rule
// above; any operands outside the chip's ranges give no plan.
constexpr clock_plan plan_clock(uint32_t reference_hz, uint32_t output_hz) noexcept
{
    return reference_hz < PLAN_REFERENCE_MIN_HZ || reference_hz > PLAN_REFERENCE_MAX_HZ ||
                   output_hz < PLAN_OUTPUT_MIN_HZ || output_hz > PLAN_OUTPUT_MAX_HZ
               ? NO_PLAN
               : detail::plan_multisynth(
                     reference_hz, output_hz << detail::plan_r_div_log2(output_hz),
                     detail::plan_r_div_log2(output_hz),
                     detail::plan_first_divider(output_hz << detail::plan_r_div_log2(output_hz)));
}

// The exact plan, plan_clock_exact: the same ranges, R and divide-by-4
// rule, with a feedback ratio of any c from 1 to FRAC_DENOMINATOR:
//   1. No plan outside the ranges of rule 1 above.
//   2. R and m = output * R as in rule 2.
//   3. The candidate dividers: above 150 MHz, 4 alone (the divide-by-4
//      mode); otherwise the even integers d from the smallest one >= 6 with
//      d * m >= 600 MHz, upwards while d <= 2048 and d * m <= 900 MHz.
//   4. The first candidate d whose VCO aimed at, V = d * m, gives a feedback
//      ratio V / reference that can be written exactly with c <=
//      FRAC_DENOMINATOR is taken, with that ratio in lowest terms.
//   5. If none can, the first candidate is taken, with the nearer of
//      closest_ratio_below(V, reference) and closest_ratio_above(V,
//      reference) (on a tie the one with the smaller c, then the lower one);
//      if that one's VCO lies outside 600 MHz to 900 MHz, the other one.
// So every output in the ranges has a plan, exact wherever an even divider
// allows it, and none is further from the wanted output than plan_clock's.

// The steps of plan_clock_exact, in the order it takes them; callers want
// plan_clock_exact.
namespace detail {

// gcd(x, y), by Euclid's algorithm: for cores that divide in a few cycles.
constexpr uint32_t plan_gcd_euclid(uint32_t x, uint32_t y) noexcept
{
    return y == 0U ? x : plan_gcd_euclid(y, x % y);
}

// gcd(x, y) << shift, by halving and subtracting (Stein's algorithm): for a
// small core, which shifts and subtracts in a few cycles a byte and divides
// 32 bits in hundreds of cycles. At most one step for each bit of x and y.
constexpr uint32_t plan_gcd_halving(uint32_t x, uint32_t y, uint8_t shift = 0U) noexcept
{
    return x == 0U   ? y << shift
           : y == 0U ? x << shift
           : ((x | y) & 1U) == 0U
               ? plan_gcd_halving(x >> 1U, y >> 1U, static_cast<uint8_t>(shift + 1U))
           : (x & 1U) == 0U ? plan_gcd_halving(x >> 1U, y, shift)
           : (y & 1U) == 0U ? plan_gcd_halving(x, y >> 1U, shift)
           : x >= y         ? plan_gcd_halving((x - y) >> 1U, y, shift)
                            : plan_gcd_halving(x, (y - x) >> 1U, shift);
}

// The gcd each core takes: the same value by either algorithm.
constexpr uint32_t plan_gcd(uint32_t x, uint32_t y) noexcept
{
#ifdef __AVR__
    return plan_gcd_halving(x, y);
#else
    return plan_gcd_euclid(x, y);
#endif
}

// gcd(d, rest) for a divider d: Euclid's first step taken, so that the
// halving algorithm starts from two values of at most 11 bits.
constexpr uint32_t plan_divider_gcd(uint32_t d, uint32_t rest) noexcept
{
    return plan_gcd(d, rest % d);
}

// Rule 3: the last candidate for m = output * R, its first being first.
constexpr uint32_t plan_last_divider(uint32_t m, uint32_t first) noexcept
{
    return first == 4U                                 ? 4U
           : PLAN_VCO_MAX_HZ / m >= OUTPUT_DIVIDER_MAX ? OUTPUT_DIVIDER_MAX
                                                       : PLAN_VCO_MAX_HZ / m & ~1U;
}

// Rule 4: the first candidate from d to last whose V / reference has a
// denominator of at most FRAC_DENOMINATOR in lowest terms, or 0 for none.
// With g = gcd(m, reference) and rest = reference / g, V / reference is
// d * (m / g) / rest, whose two factors are coprime: in lowest terms its
// denominator is rest / gcd(d, rest), at most FRAC_DENOMINATOR when the gcd
// is at least need = ceil(rest / FRAC_DENOMINATOR).
constexpr uint32_t plan_first_exact(uint32_t d, uint32_t last, uint32_t rest,
                                    uint32_t need) noexcept
{
    return d > last                            ? 0U
           : plan_divider_gcd(d, rest) >= need ? d
                                               : plan_first_exact(d + 2U, last, rest, need);
}

// V / reference in lowest terms, for a V that rule 4 found exact.
constexpr divider_ratio plan_exact_ratio(uint32_t v, uint32_t reference_hz, uint32_t g) noexcept
{
    return divider_ratio{v / reference_hz, v % reference_hz / g, reference_hz / g};
}

// whole + p/q in lowest terms, for p/q in [0, 1] in lowest terms and a
// whole part of a feedback ratio, 90 at most (closest_ratio_of without its
// 64-bit whole part, which a small core carries at a cost): 1/1 carries
// into whole. In lowest terms 0 is 0/1 already.
constexpr divider_ratio plan_ratio_of(uint32_t whole, uint32_t p, uint32_t q) noexcept
{
    return divider_ratio{whole + (p == q ? 1U : 0U), p == q ? 0U : p, p == q ? 1U : q};
}

// Rule 5, given which of x's neighbours is the nearer and whether that
// one's VCO is legal: below when it is the nearer and legal, or the farther
// and the nearer is not.
constexpr divider_ratio plan_rule_5(uint32_t whole, closest_fractions f, bool below_nearer,
                                    bool nearer_legal) noexcept
{
    return plan_ratio_of(whole, below_nearer == nearer_legal ? f.below_p : f.above_p,
                         below_nearer == nearer_legal ? f.below_q : f.above_q);
}

// Rule 5 for x = V / reference, whose fractional part rest / reference has
// the neighbours pl/ql <= rest / reference <= ph/qh (closest_fractions_of),
// given the gaps below = rest * ql - reference * pl and above = reference *
// ph - rest * qh:
//   - x - pl/ql = below / (reference * ql) and ph/qh - x = above /
//     (reference * qh); on a tie the smaller c wins, then the lower, so
//     below is the nearer when below * qh < above * ql + (ql <= qh), below
//     2^46.
//   - pl/ql's VCO is V - below / ql, legal when (V - 600 MHz) * ql >=
//     below, and ph/qh's is V + above / qh, legal when (900 MHz - V) * qh
//     >= above. Both gaps are below reference / (ql * qh) times the other q,
//     so a VCO lies within reference / FRAC_DENOMINATOR of V: under
//     PLAN_VCO_SLACK_HZ, beyond which of a bound it is legal.
constexpr divider_ratio plan_rule_5_nearer(uint32_t v, uint32_t whole, closest_fractions f,
                                           uint32_t below, uint32_t above,
                                           bool below_nearer) noexcept
{
    return plan_rule_5(whole, f, below_nearer,
                       below_nearer ? v >= PLAN_VCO_MIN_HZ + PLAN_VCO_SLACK_HZ ||
                                          (v - PLAN_VCO_MIN_HZ) * f.below_q >= below
                                    : v <= PLAN_VCO_MAX_HZ - PLAN_VCO_SLACK_HZ ||
                                          (PLAN_VCO_MAX_HZ - v) * f.above_q >= above);
}

constexpr divider_ratio plan_rule_5_gaps(uint32_t v, uint32_t whole, closest_fractions f,
                                         uint32_t below, uint32_t above) noexcept
{
    return plan_rule_5_nearer(
        v, whole, f, below, above,
        static_cast<uint64_t>(below) * f.above_q <
            static_cast<uint64_t>(above) * f.below_q + (f.below_q <= f.above_q ? 1U : 0U));
}

// The gaps are below reference, which each product and difference stays
// within once it is taken modulo 2^32: 32-bit arithmetic, which wraps,
// gives them exactly.
constexpr divider_ratio plan_nearer_ratio(uint32_t reference_hz, uint32_t v,
                                          closest_fractions f) noexcept
{
    return plan_rule_5_gaps(v, v / reference_hz, f,
                            v % reference_hz * f.below_q - reference_hz * f.below_p,
                            reference_hz * f.above_p - v % reference_hz * f.above_q);
}

// Rules 4 and 5 for m and its candidates first to last, given d, the first
// exact one or 0, and g = gcd(m, reference).
constexpr clock_plan plan_exact_choice(uint32_t reference_hz, uint32_t m, uint8_t r_div_log2,
                                       uint32_t first, uint32_t d, uint32_t g) noexcept
{
    return plan_made(
        reference_hz, r_div_log2, d != 0U ? d : first,
        d != 0U
            ? plan_exact_ratio(d * m, reference_hz, g * plan_divider_gcd(d, reference_hz / g))
            : plan_nearer_ratio(reference_hz, first * m,
                                closest_fractions_of_32(first * m % reference_hz, reference_hz)));
}

// The exact plan for m = output * R, its first candidate and g = gcd(m,
// reference). Where reference / g is at most FRAC_DENOMINATOR every
// candidate is exact, the first among them.
constexpr clock_plan plan_multisynth_exact(uint32_t reference_hz, uint32_t m, uint8_t r_div_log2,
                                           uint32_t first, uint32_t g) noexcept
{
    return plan_exact_choice(
        reference_hz, m, r_div_log2, first,
        reference_hz / g <= FRAC_DENOMINATOR
            ? first
            : plan_first_exact(first, plan_last_divider(m, first), reference_hz / g,
                               (reference_hz / g + FRAC_DENOMINATOR - 1U) / FRAC_DENOMINATOR),
        g);
}

}  // namespace detail

// The exact plan for output_hz from reference_hz, both in hertz, by the
// rule above; any operands outside the chip's ranges give NO_PLAN.
constexpr clock_plan plan_clock_exact(uint32_t reference_hz, uint32_t output_hz) noexcept
{
    return reference_hz < PLAN_REFERENCE_MIN_HZ || reference_hz > PLAN_REFERENCE_MAX_HZ ||
                   output_hz < PLAN_OUTPUT_MIN_HZ || output_hz > PLAN_OUTPUT_MAX_HZ
               ? NO_PLAN
               : detail::plan_multisynth_exact(
                     reference_hz, output_hz << detail::plan_r_div_log2(output_hz),
                     detail::plan_r_div_log2(output_hz),
                     detail::plan_first_divider(output_hz << detail::plan_r_div_log2(output_hz)),
                     detail::plan_gcd(reference_hz,
                                      output_hz << detail::plan_r_div_log2(output_hz)));
}

// A retune, plan_retune: from the plan the chip holds, current, to a new
// output, changing the PLL's feedback ratio alone wherever it can:
//   1. Let fresh be plan_clock_exact(reference, output). If current is not
//      ok, fresh is not ok, either is in the divide-by-4 mode, or their R
//      differ, the result is fresh.
//   2. Otherwise, with current's divider d and m = output * R: if V = d * m
//      lies within 600 MHz to 900 MHz, the result keeps d and R, with the
//      feedback ratio V / reference in lowest terms where c <=
//      FRAC_DENOMINATOR, else the nearer legal closest fraction (as rule 5
//      of plan_clock_exact). Otherwise it is fresh.
// So a retune never changes the output's block, and its output is exact or
// as close as the exact plan would put it for that divider.

// Its steps, in fracdiv::detail.
namespace detail {

// The feedback ratio for V, at most 900 MHz, from the neighbours of V /
// reference: V / reference itself in lowest terms where they meet (c <=
// FRAC_DENOMINATOR), else rule 5's nearer legal closest fraction.
constexpr divider_ratio plan_vco_ratio(uint32_t reference_hz, uint32_t v,
                                       closest_fractions f) noexcept
{
    return f.below_q == f.above_q ? plan_ratio_of(v / reference_hz, f.below_p, f.below_q)
                                  : plan_nearer_ratio(reference_hz, v, f);
}

// Rule 2's test: both plans ok and out of the divide-by-4 mode, the same R,
// and d * m within 600 MHz to 900 MHz (d, from a plan, 6 at least; m is
// compared with 900 MHz / d first, so that d * m does not overflow). fresh
// is known to be ok and out of the divide-by-4 mode from the operands
// alone, without planning it.
constexpr bool plan_retune_keeps(const clock_plan& current, uint32_t reference_hz,
                                 uint32_t output_hz) noexcept
{
    return reference_hz >= PLAN_REFERENCE_MIN_HZ && reference_hz <= PLAN_REFERENCE_MAX_HZ &&
           output_hz >= PLAN_OUTPUT_MIN_HZ && output_hz <= PLAN_OUTPUT_MAX_HZ && current.ok &&
           !current.divide_by_4 && current.output.a >= 6U &&
           current.r_div_log2 == plan_r_div_log2(output_hz) &&
           (output_hz << current.r_div_log2) <= PLAN_DIVIDE_BY_4_ABOVE_HZ &&
           (output_hz << current.r_div_log2) <= PLAN_VCO_MAX_HZ / current.output.a &&
           (output_hz << current.r_div_log2) * current.output.a >= PLAN_VCO_MIN_HZ;
}

constexpr clock_plan plan_retune_kept(uint32_t reference_hz, uint8_t r_div_log2, uint32_t d,
                                      uint32_t v) noexcept
{
    return plan_made(reference_hz, r_div_log2, d,
                     v % reference_hz == 0U
                         ? divider_ratio{v / reference_hz, 0U, 1U}
                         : plan_vco_ratio(reference_hz, v,
                                          closest_fractions_of_32(v % reference_hz, reference_hz)));
}

}  // namespace detail

// The retune of current to output_hz from reference_hz, by the rule above.
constexpr clock_plan plan_retune(const clock_plan& current, uint32_t reference_hz,
                                 uint32_t output_hz) noexcept
{
    return detail::plan_retune_keeps(current, reference_hz, output_hz)
               ? detail::plan_retune_kept(reference_hz, current.r_div_log2, current.output.a,
                                          (output_hz << current.r_div_log2) * current.output.a)
               : plan_clock_exact(reference_hz, output_hz);
}

}  // namespace fracdiv

#endif
