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
#include "plan/frequency.h"

namespace fracdiv {

// A plan, or none (ok false, every other field 0).
struct clock_plan {
    bool ok;
    divider_ratio pll;     // the feedback ratio a + b/c
    divider_ratio output;  // the output divider d, as d + 0/1
    uint8_t r_div_log2;    // R = 2^r_div_log2, 0 to 7
    bool divide_by_4;      // d = 4 in the divide-by-4 mode
    // The achieved output, exactly: output_numerator / output_denominator
    // in the unit of the call (hertz for whole hertz, else millihertz),
    // where output_numerator = reference * (a*c + b), so that the VCO is
    // output_numerator / c, and output_denominator = c * d * R.
    uint64_t output_numerator;
    uint64_t output_denominator;
    bool exact;                   // the achieved output is the wanted one
    bool within_half_millihertz;  // it lies within half a millihertz of it
};

// No plan: what plan_clock and plan_clock_exact give where there is none.
constexpr clock_plan NO_PLAN = {false, {0U, 0U, 0U}, {0U, 0U, 0U}, 0U, false, 0U, 0U, false, false};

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

// The VCO of feedback ratio pll times its c, reference * (a*c + b), in the
// unit of the reference (U, 32 bits in hertz or 64 in millihertz), for a
// ratio whose a*c + b fits 32 bits (a feedback ratio's a is 90 at most, and
// a*c + b below 2^27): below 2^63 for a reference below 2^36 millihertz.
template <typename U>
constexpr uint64_t plan_vco_times_c(U reference, divider_ratio pll) noexcept
{
    return static_cast<uint64_t>(reference) * (pll.a * pll.c + pll.b);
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

// A feedback ratio and how far its VCO lies from the one aimed at, V:
// gap / pll.c, in the unit of the plan (0 where the ratio is V / reference).
template <typename U>
struct plan_ratio {
    divider_ratio pll;
    U gap;
};

// Twice a millihertz in the unit of U: 2000 for plans in hertz (32 bits), 2
// for plans in millihertz (64 bits).
template <typename U>
constexpr uint32_t plan_twice_scale() noexcept
{
    return sizeof(U) == sizeof(uint32_t) ? 2U * MILLIHERTZ_PER_HZ : 2U;
}

// Whether a ratio of denominator c and its gap bring the output of divider
// d and R, dr = d * R, within half a millihertz of the wanted one: it lies
// gap / (c * dr) from it, within when gap * twice_scale <= c * dr, below
// 2^38 (c below 2^20, d at most 2^11, R at most 2^7), as gap * twice_scale
// is for a gap below the reference (2^36 millihertz, 2^26 hertz). Out of
// line and of scalars: avr-gcc spells out a 64-bit product and comparison
// at each place it is called, and a record's bytes as it passes them.
template <typename U>
[[gnu::noinline]] constexpr bool plan_within(U gap, uint32_t c, uint32_t dr) noexcept
{
    return static_cast<uint64_t>(gap) * plan_twice_scale<U>() <= static_cast<uint64_t>(c) * dr;
}

// The same for divider d, R = 2^r_div_log2 and their ratio.
template <typename U>
constexpr bool plan_ratio_within(plan_ratio<U> chosen, uint32_t d, uint8_t r_div_log2) noexcept
{
    return plan_within<U>(chosen.gap, chosen.pll.c, d << r_div_log2);
}

// The plan for divider d, whose feedback ratio gives a legal VCO, from the
// reference in the unit of the plan: its numerator reference * (a*c + b).
template <typename U>
constexpr clock_plan plan_made(U reference, uint8_t r_div_log2, uint32_t d,
                               plan_ratio<U> chosen) noexcept
{
    return clock_plan{true,
                      chosen.pll,
                      divider_ratio{d, 0U, 1U},
                      r_div_log2,
                      d == 4U,
                      plan_vco_times_c<U>(reference, chosen.pll),
                      static_cast<uint64_t>(chosen.pll.c) * (d << r_div_log2),
                      chosen.gap == 0U,
                      plan_ratio_within<U>(chosen, d, r_div_log2)};
}

// plan_clock's plan for divider d and its truncated ratio, which says
// neither whether it is exact nor whether it is within half a millihertz:
// both false. A plan that says them would cost a small core a quarter more
// time and flash for a change of frequency, for an answer that the exact
// plan gives.
constexpr clock_plan plan_coarse(uint32_t reference_hz, uint8_t r_div_log2, uint32_t d,
                                 divider_ratio pll) noexcept
{
    return clock_plan{true,
                      pll,
                      divider_ratio{d, 0U, 1U},
                      r_div_log2,
                      d == 4U,
                      plan_vco_times_c(reference_hz, pll),
                      static_cast<uint64_t>(pll.c) * (d << r_div_log2),
                      false,
                      false};
}

// Divider d for m = output * R, or, when its VCO is not legal and another
// may be tried (more), d + 2. Any smaller divider's VCO lies below 600 MHz,
// and d + 2 adds 2m (1 MHz at least) to it.
constexpr clock_plan plan_divider(uint32_t reference_hz, uint32_t m, uint8_t r_div_log2, uint32_t d,
                                  bool more, divider_ratio pll) noexcept
{
    return plan_vco_legal(reference_hz, d * m, pll) ? plan_coarse(reference_hz, r_div_log2, d, pll)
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
constexpr uint32_t plan_even_from_6(uint32_t q) noexcept
{
    return q <= 6U ? 6U : q + (q & 1U);
}

constexpr uint32_t plan_first_divider(uint32_t m) noexcept
{
    return m > PLAN_DIVIDE_BY_4_ABOVE_HZ ? 4U : plan_even_from_6((PLAN_VCO_MIN_HZ + m - 1U) / m);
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
// rule, with a feedback ratio of any c from 1 to FRAC_DENOMINATOR, worked
// in millihertz (a plan in whole hertz is that of hertz * 1000):
//   1. No plan outside the ranges of rule 1 above.
//   2. R and m = output * R as in rule 2.
//   3. The candidate dividers: above 150 MHz, 4 alone (the divide-by-4
//      mode); otherwise the even integers d from the smallest one >= 6 with
//      d * m >= 600 MHz, upwards while d <= 2048 and d * m <= 900 MHz.
//   4. The first candidate d whose VCO aimed at, V = d * m, gives a feedback
//      ratio V / reference that can be written exactly with c <=
//      FRAC_DENOMINATOR is taken, with that ratio in lowest terms.
//   5. If none can, each candidate's ratio is the nearer of
//      closest_ratio_below(V, reference) and closest_ratio_above(V,
//      reference) (on a tie the one with the smaller c, then the lower one),
//      or, if that one's VCO lies outside 600 MHz to 900 MHz, the other one.
//      The first candidate whose ratio brings the output within half a
//      millihertz of the wanted one (exactly half counts as within) is
//      taken, else the first candidate.
// So every output in the ranges has a plan, exact wherever an even divider
// allows it and within half a millihertz wherever one of the candidates
// brings it there.

// The steps of plan_clock_exact, in the order it takes them; callers want
// plan_clock_exact. Each takes its values as 32 bits in hertz or 64 bits in
// millihertz (U, the type of the reference and of m).
namespace detail {

// gcd(x, y), by Euclid's algorithm: for cores that divide in a few cycles.
template <typename U>
constexpr U plan_gcd_euclid(U x, U y) noexcept
{
    return y == 0U ? x : plan_gcd_euclid<U>(y, x % y);
}

// gcd(x, y) << shift, by halving and subtracting (Stein's algorithm): for a
// small core, which shifts and subtracts in a few cycles a byte and divides
// 32 bits in hundreds of cycles. At most one step for each bit of x and y.
// Out of line: in 64 bits its steps cost a small core a quarter of a
// kilobyte of flash at each place it is called.
template <typename U>
[[gnu::noinline]] constexpr U plan_gcd_halving(U x, U y, uint8_t shift = 0U) noexcept
{
    return x == 0U   ? static_cast<U>(y << shift)
           : y == 0U ? static_cast<U>(x << shift)
           : ((x | y) & 1U) == 0U
               ? plan_gcd_halving<U>(x >> 1U, y >> 1U, static_cast<uint8_t>(shift + 1U))
           : (x & 1U) == 0U ? plan_gcd_halving<U>(x >> 1U, y, shift)
           : (y & 1U) == 0U ? plan_gcd_halving<U>(x, y >> 1U, shift)
           : x >= y         ? plan_gcd_halving<U>((x - y) >> 1U, y, shift)
                            : plan_gcd_halving<U>(x, (y - x) >> 1U, shift);
}

// The gcd each core takes: the same value by either algorithm.
template <typename U>
constexpr U plan_gcd(U x, U y) noexcept
{
#ifdef __AVR__
    return plan_gcd_halving<U>(x, y);
#else
    return plan_gcd_euclid<U>(x, y);
#endif
}

// gcd(d, rest) for a divider d: Euclid's first step taken, so that the
// halving algorithm starts from two values of at most 11 bits.
template <typename U>
constexpr uint32_t plan_divider_gcd(uint32_t d, U rest) noexcept
{
    return plan_gcd<uint32_t>(d, static_cast<uint32_t>(rest % d));
}

// Rule 3: the last candidate for m = output * R, its first being first;
// vco_max is 900 MHz in the unit of m.
template <typename U>
constexpr uint32_t plan_last_divider(U m, uint32_t first, U vco_max) noexcept
{
    return first == 4U                         ? 4U
           : vco_max / m >= OUTPUT_DIVIDER_MAX ? OUTPUT_DIVIDER_MAX
                                               : static_cast<uint32_t>(vco_max / m) & ~1U;
}

// Rule 4: the first candidate from d to last whose V / reference has a
// denominator of at most FRAC_DENOMINATOR in lowest terms, or 0 for none.
// With g = gcd(m, reference) and rest = reference / g, V / reference is
// d * (m / g) / rest, whose two factors are coprime: in lowest terms its
// denominator is rest / gcd(d, rest), at most FRAC_DENOMINATOR when the gcd
// is at least need = ceil(rest / FRAC_DENOMINATOR).
template <typename U>
constexpr uint32_t plan_first_exact(uint32_t d, uint32_t last, U rest, U need) noexcept
{
    return d > last                               ? 0U
           : plan_divider_gcd<U>(d, rest) >= need ? d
                                                  : plan_first_exact<U>(d + 2U, last, rest, need);
}

// V / reference in lowest terms, in hertz, for a V that rule 4 found exact,
// whose gcd with the reference is g: its whole part is 90 at most.
constexpr plan_ratio<uint32_t> plan_exact_ratio(uint32_t v, uint32_t reference_hz,
                                                uint32_t g) noexcept
{
    return plan_ratio<uint32_t>{
        divider_ratio{v / reference_hz, v % reference_hz / g, reference_hz / g}, 0U};
}

// whole + p/q in lowest terms, for p/q in [0, 1] in lowest terms and a
// whole part of a feedback ratio, 90 at most (closest_ratio_of without its
// 64-bit whole part, which a small core carries at a cost): 1/1 carries
// into whole. In lowest terms 0 is 0/1 already.
constexpr divider_ratio plan_ratio_of(uint32_t whole, uint32_t p, uint32_t q) noexcept
{
    return divider_ratio{whole + (p == q ? 1U : 0U), p == q ? 0U : p, p == q ? 1U : q};
}

// Rule 5's choice between x's neighbours: below when it is the nearer and
// its VCO is legal, or the farther and the nearer's VCO is not; with the
// gap of the one taken (below = x - pl/ql and above = ph/qh - x, times
// reference * its q: its VCO lies gap / q from V).
template <typename U>
constexpr plan_ratio<U> plan_rule_5(uint32_t whole, closest_fractions f, U below, U above,
                                    bool below_nearer, bool nearer_legal) noexcept
{
    return plan_ratio<U>{plan_ratio_of(whole, below_nearer == nearer_legal ? f.below_p : f.above_p,
                                       below_nearer == nearer_legal ? f.below_q : f.above_q),
                         below_nearer == nearer_legal ? below : above};
}

// Rule 5 in hertz for x = V / reference, whose fractional part rest /
// reference has the neighbours pl/ql <= rest / reference <= ph/qh
// (closest_fractions_of), given the gaps below = rest * ql - reference * pl
// and above = reference * ph - rest * qh:
//   - x - pl/ql = below / (reference * ql) and ph/qh - x = above /
//     (reference * qh); on a tie the smaller c wins, then the lower, so
//     below is the nearer when below * qh < above * ql + (ql <= qh). Each
//     product lies below the reference (below < reference / qh, above <
//     reference / ql, as pl/ql and ph/qh lie 1 / (ql * qh) apart), so 32
//     bits hold it.
//   - pl/ql's VCO is V - below / ql, legal when (V - 600 MHz) * ql >=
//     below, and ph/qh's is V + above / qh, legal when (900 MHz - V) * qh
//     >= above. Both gaps are below reference / (ql * qh) times the other q,
//     so a VCO lies within reference / FRAC_DENOMINATOR of V: under
//     PLAN_VCO_SLACK_HZ, beyond which of a bound it is legal.
constexpr plan_ratio<uint32_t> plan_rule_5_nearer(uint32_t v, uint32_t whole, closest_fractions f,
                                                  uint32_t below, uint32_t above,
                                                  bool below_nearer) noexcept
{
    return plan_rule_5<uint32_t>(whole, f, below, above, below_nearer,
                                 below_nearer ? v >= PLAN_VCO_MIN_HZ + PLAN_VCO_SLACK_HZ ||
                                                    (v - PLAN_VCO_MIN_HZ) * f.below_q >= below
                                              : v <= PLAN_VCO_MAX_HZ - PLAN_VCO_SLACK_HZ ||
                                                    (PLAN_VCO_MAX_HZ - v) * f.above_q >= above);
}

constexpr plan_ratio<uint32_t> plan_rule_5_gaps(uint32_t v, uint32_t whole, closest_fractions f,
                                                uint32_t below, uint32_t above) noexcept
{
    return plan_rule_5_nearer(
        v, whole, f, below, above,
        below * f.above_q < above * f.below_q + (f.below_q <= f.above_q ? 1U : 0U));
}

// The gaps are below reference, which each product and difference stays
// within once it is taken modulo 2^32: 32-bit arithmetic, which wraps,
// gives them exactly.
constexpr plan_ratio<uint32_t> plan_nearer_ratio(uint32_t reference_hz, uint32_t v,
                                                 closest_fractions f) noexcept
{
    return plan_rule_5_gaps(v, v / reference_hz, f,
                            v % reference_hz * f.below_q - reference_hz * f.below_p,
                            reference_hz * f.above_p - v % reference_hz * f.above_q);
}

// Rule 5 in millihertz, as in hertz from the gaps: each is below the
// reference (2^36), so that every product of a gap, a q or a distance of V
// from a bound (at most 300 MHz, 2^39 millihertz) fits 64 bits.
constexpr plan_ratio<uint64_t> plan_rule_5_millihertz(uint64_t v, uint64_t reference,
                                                      closest_fractions f, uint64_t below,
                                                      uint64_t above, bool below_nearer) noexcept
{
    return plan_rule_5<uint64_t>(
        static_cast<uint32_t>(v / reference), f, below, above, below_nearer,
        below_nearer ? (v - PLAN_VCO_MIN_HZ * MILLIHERTZ_PER_HZ) * f.below_q >= below
                     : (PLAN_VCO_MAX_HZ * MILLIHERTZ_PER_HZ - v) * f.above_q >= above);
}

constexpr plan_ratio<uint64_t> plan_nearer_of(uint64_t v, uint64_t reference, closest_fractions f,
                                              uint64_t below, uint64_t above) noexcept
{
    return plan_rule_5_millihertz(
        v, reference, f, below, above,
        below * f.above_q < above * f.below_q + (f.below_q <= f.above_q ? 1U : 0U));
}

constexpr plan_ratio<uint64_t> plan_nearer_ratio(uint64_t reference, uint64_t v,
                                                 closest_fractions f) noexcept
{
    return plan_nearer_of(v, reference, f, v % reference * f.below_q - reference * f.below_p,
                          reference * f.above_p - v % reference * f.above_q);
}

// The neighbours of remainder / reference: in hertz without 64-bit
// division, in millihertz with it.
constexpr closest_fractions plan_closest(uint32_t remainder, uint32_t reference_hz) noexcept
{
    return closest_fractions_of_32(remainder, reference_hz);
}

constexpr closest_fractions plan_closest(uint64_t remainder, uint64_t reference) noexcept
{
    return closest_fractions_of(remainder, reference);
}

// The feedback ratio for a V within 600 MHz to 900 MHz: V / reference
// itself in lowest terms where it can be written with c <= FRAC_DENOMINATOR,
// else rule 5's nearer legal closest fraction. Where V / reference can be
// written so, its neighbours meet and both gaps are 0, and rule 5 takes the
// one below, legal as V is. For each candidate of rule 5's walk and for a
// retune's kept divider; out of line, as it is taken at several places, so
// that a small core's flash holds it once. In hertz, with 32-bit steps, it
// is taken only for a V that cannot be written so (an exact one takes
// plan_exact_ratio); in millihertz, with 64-bit steps, for every V, a whole
// number times the reference too.
[[gnu::noinline]] constexpr plan_ratio<uint32_t> plan_vco_ratio(uint32_t reference_hz,
                                                                uint32_t v) noexcept
{
    return plan_nearer_ratio(reference_hz, v, plan_closest(v % reference_hz, reference_hz));
}

[[gnu::noinline]] constexpr plan_ratio<uint64_t> plan_vco_ratio(uint64_t reference,
                                                                uint64_t v) noexcept
{
    return v % reference == 0U
               ? plan_ratio<uint64_t>{divider_ratio{static_cast<uint32_t>(v / reference), 0U, 1U},
                                      0U}
               : plan_nearer_ratio(reference, v, plan_closest(v % reference, reference));
}

// Rule 5's walk from candidate d to last: the first candidate whose ratio
// brings the output within half a millihertz, else the first candidate,
// first. Its operands are values alone, so that a compiler turns the walk's
// call of itself, its last step, into a loop: a small core has no stack for
// a frame per candidate (300 of them for an output of 500 kHz). The ratio of
// the divider it gives is formed once more, by the plan: the cost of one
// candidate, which a lone candidate does not pay.
template <typename U>
constexpr uint32_t plan_within_divider(U reference, U m, uint8_t r_div_log2, uint32_t first,
                                       uint32_t d, uint32_t last) noexcept
{
    return d > last ? first
           : plan_ratio_within<U>(plan_vco_ratio(reference, d * m), d, r_div_log2)
               ? d
               : plan_within_divider<U>(reference, m, r_div_log2, first, d + 2U, last);
}

// The ratio of divider d for m, given whether d is rule 4's exact candidate
// and g = gcd(m, reference). In hertz an exact one comes from three 32-bit
// divisions, a fraction of a walk's time on a small core. In millihertz
// plan_vco_ratio gives it too, V / reference in lowest terms: 64-bit
// divisions cost a small core about what the walk does, and a second way a
// kilobyte of flash.
constexpr plan_ratio<uint32_t> plan_ratio_for(uint32_t reference_hz, uint32_t m, uint32_t d,
                                              bool exact, uint32_t g) noexcept
{
    return exact ? plan_exact_ratio(d * m, reference_hz,
                                    g * plan_divider_gcd<uint32_t>(d, reference_hz / g))
                 : plan_vco_ratio(reference_hz, d * m);
}

constexpr plan_ratio<uint64_t> plan_ratio_for(uint64_t reference, uint64_t m, uint32_t d,
                                              bool /*exact*/, uint64_t /*g*/) noexcept
{
    return plan_vco_ratio(reference, d * m);
}

// The plan of divider d for m, its ratio as plan_ratio_for gives it.
template <typename U>
constexpr clock_plan plan_chosen(U reference, U m, uint8_t r_div_log2, uint32_t d, bool exact,
                                 U g) noexcept
{
    return plan_made<U>(reference, r_div_log2, d, plan_ratio_for(reference, m, d, exact, g));
}

// Rules 4 and 5 for m and its candidates first to last, given d, the first
// exact one or 0, and g = gcd(m, reference).
template <typename U>
constexpr clock_plan plan_exact_choice(U reference, U m, uint8_t r_div_log2, uint32_t first,
                                       uint32_t last, uint32_t d, U g) noexcept
{
    return plan_chosen<U>(
        reference, m, r_div_log2,
        d != 0U         ? d
        : first == last ? first
                        : plan_within_divider<U>(reference, m, r_div_log2, first, first, last),
        d != 0U, g);
}

// The exact plan for m = output * R, its first and last candidates and g =
// gcd(m, reference). Where reference / g is at most FRAC_DENOMINATOR every
// candidate is exact, the first among them.
template <typename U>
constexpr clock_plan plan_multisynth_exact(U reference, U m, uint8_t r_div_log2, uint32_t first,
                                           uint32_t last, U g) noexcept
{
    return plan_exact_choice<U>(
        reference, m, r_div_log2, first, last,
        reference / g <= FRAC_DENOMINATOR
            ? first
            : plan_first_exact<U>(first, last, reference / g,
                                  (reference / g + FRAC_DENOMINATOR - 1U) / FRAC_DENOMINATOR),
        g);
}

// The candidates of m: rule 3's first and last.
template <typename U>
constexpr clock_plan plan_exact_from(U reference, U m, uint8_t r_div_log2, uint32_t first,
                                     U vco_max) noexcept
{
    return plan_multisynth_exact<U>(reference, m, r_div_log2, first,
                                    plan_last_divider<U>(m, first, vco_max),
                                    plan_gcd<U>(reference, m));
}

// Rules 2 and 3 in millihertz: R, m = output * R and the first candidate,
// as in hertz (plan_r_div_log2 and plan_first_divider). m is 500 kHz at
// least or output * 128, 320 kHz at least, so that 600 MHz / m is below
// 2^11.
constexpr uint8_t plan_r_div_log2_of(uint64_t output, uint8_t k = 0U) noexcept
{
    return k == 7U || (output << k) >= PLAN_MULTISYNTH_MIN_HZ * MILLIHERTZ_PER_HZ
               ? k
               : plan_r_div_log2_of(output, static_cast<uint8_t>(k + 1U));
}

constexpr uint32_t plan_first_divider_of(uint64_t m) noexcept
{
    return m > PLAN_DIVIDE_BY_4_ABOVE_HZ * MILLIHERTZ_PER_HZ
               ? 4U
               : plan_even_from_6(
                     static_cast<uint32_t>((PLAN_VCO_MIN_HZ * MILLIHERTZ_PER_HZ + m - 1U) / m));
}

constexpr clock_plan plan_exact_of_m(uint64_t reference, uint64_t m, uint8_t r_div_log2) noexcept
{
    return plan_exact_from<uint64_t>(reference, m, r_div_log2, plan_first_divider_of(m),
                                     PLAN_VCO_MAX_HZ * MILLIHERTZ_PER_HZ);
}

// Rule 1 in millihertz.
constexpr bool plan_in_range(frequency reference, frequency output) noexcept
{
    return reference.millihertz >= PLAN_REFERENCE_MIN_HZ * MILLIHERTZ_PER_HZ &&
           reference.millihertz <= PLAN_REFERENCE_MAX_HZ * MILLIHERTZ_PER_HZ &&
           output.millihertz >= PLAN_OUTPUT_MIN_HZ * MILLIHERTZ_PER_HZ &&
           output.millihertz <= PLAN_OUTPUT_MAX_HZ * MILLIHERTZ_PER_HZ;
}

}  // namespace detail

// The exact plan for output_hz from reference_hz, both in hertz, by the
// rule above; any operands outside the chip's ranges give NO_PLAN. Its
// achieved output is in hertz.
constexpr clock_plan plan_clock_exact(uint32_t reference_hz, uint32_t output_hz) noexcept
{
    return reference_hz < PLAN_REFERENCE_MIN_HZ || reference_hz > PLAN_REFERENCE_MAX_HZ ||
                   output_hz < PLAN_OUTPUT_MIN_HZ || output_hz > PLAN_OUTPUT_MAX_HZ
               ? NO_PLAN
               : detail::plan_exact_from<uint32_t>(
                     reference_hz, output_hz << detail::plan_r_div_log2(output_hz),
                     detail::plan_r_div_log2(output_hz),
                     detail::plan_first_divider(output_hz << detail::plan_r_div_log2(output_hz)),
                     PLAN_VCO_MAX_HZ);
}

// The exact plan for output from reference, in millihertz, by the rule
// above; any operands outside the chip's ranges give NO_PLAN.
constexpr clock_plan plan_clock_exact(frequency reference, frequency output) noexcept
{
    return !detail::plan_in_range(reference, output)
               ? NO_PLAN
               : detail::plan_exact_of_m(
                     reference.millihertz,
                     output.millihertz << detail::plan_r_div_log2_of(output.millihertz),
                     detail::plan_r_div_log2_of(output.millihertz));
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
//      of plan_clock_exact), within half a millihertz or not. Otherwise it
//      is fresh.
// So a retune never changes the output's block, and its output is exact or
// as close as the exact plan would put it for that divider.

// Its steps, in fracdiv::detail.
namespace detail {

// Rule 2's test, given m = output * R and R (the plan of output's) and the
// unit, scale hertz (1 or 1000): the operands in range, both plans ok and
// out of the divide-by-4 mode, the same R, and d * m within 600 MHz to 900
// MHz (d, from a plan, 6 at least; m is compared with 900 MHz / d first,
// so that d * m does not overflow). fresh is known to be ok and out of the
// divide-by-4 mode from the operands alone, without planning it.
template <typename U>
constexpr bool plan_retune_keeps(const clock_plan& current, U reference, U output, U m,
                                 uint8_t r_div_log2, U scale) noexcept
{
    return current.ok && !current.divide_by_4 && current.output.a >= 6U &&
           current.r_div_log2 == r_div_log2 && reference >= PLAN_REFERENCE_MIN_HZ * scale &&
           reference <= PLAN_REFERENCE_MAX_HZ * scale && output >= PLAN_OUTPUT_MIN_HZ * scale &&
           output <= PLAN_OUTPUT_MAX_HZ * scale && m <= PLAN_DIVIDE_BY_4_ABOVE_HZ * scale &&
           m <= PLAN_VCO_MAX_HZ * scale / current.output.a &&
           m * current.output.a >= PLAN_VCO_MIN_HZ * scale;
}

// The kept divider's ratio for V: in hertz, V / reference in lowest terms
// from g = gcd(V, reference) where reference / g is at most
// FRAC_DENOMINATOR, as a retune step often finds it (a gcd and three
// 32-bit divisions cost a small core less than a walk), else rule 5's
// nearer legal closest fraction; in millihertz both from plan_vco_ratio.
constexpr plan_ratio<uint32_t> plan_kept_exact(uint32_t reference_hz, uint32_t v,
                                               uint32_t g) noexcept
{
    return reference_hz / g <= FRAC_DENOMINATOR ? plan_exact_ratio(v, reference_hz, g)
                                                : plan_vco_ratio(reference_hz, v);
}

constexpr plan_ratio<uint32_t> plan_kept_ratio(uint32_t reference_hz, uint32_t v) noexcept
{
    return plan_kept_exact(reference_hz, v, plan_gcd<uint32_t>(reference_hz, v));
}

constexpr plan_ratio<uint64_t> plan_kept_ratio(uint64_t reference, uint64_t v) noexcept
{
    return plan_vco_ratio(reference, v);
}

template <typename U>
constexpr clock_plan plan_retune_kept(U reference, uint8_t r_div_log2, uint32_t d, U v) noexcept
{
    return plan_made<U>(reference, r_div_log2, d, plan_kept_ratio(reference, v));
}

// Rule 2 for reference and output as the caller gave them (F, whole hertz
// or a frequency), and as 32 bits in hertz or 64 in millihertz (U).
template <typename F, typename U>
constexpr clock_plan plan_retune_of(const clock_plan& current, F wanted_reference, F wanted_output,
                                    U reference, U output, uint8_t r_div_log2, U scale) noexcept
{
    return plan_retune_keeps<U>(current, reference, output, output << r_div_log2, r_div_log2, scale)
               ? plan_retune_kept<U>(reference, r_div_log2, current.output.a,
                                     (output << r_div_log2) * current.output.a)
               : plan_clock_exact(wanted_reference, wanted_output);
}

}  // namespace detail

// The retune of current to output_hz from reference_hz, in hertz, by the
// rule above.
constexpr clock_plan plan_retune(const clock_plan& current, uint32_t reference_hz,
                                 uint32_t output_hz) noexcept
{
    return detail::plan_retune_of<uint32_t, uint32_t>(current, reference_hz, output_hz,
                                                      reference_hz, output_hz,
                                                      detail::plan_r_div_log2(output_hz), 1U);
}

// The retune of current to output from reference, in millihertz.
constexpr clock_plan plan_retune(const clock_plan& current, frequency reference,
                                 frequency output) noexcept
{
    return detail::plan_retune_of<frequency, uint64_t>(
        current, reference, output, reference.millihertz, output.millihertz,
        detail::plan_r_div_log2_of(output.millihertz), MILLIHERTZ_PER_HZ);
}

}  // namespace fracdiv

#endif
