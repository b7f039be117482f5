// A plan for all six outputs of the Si5351 family at once, from one
// reference: each output's PLL, each used PLL's feedback ratio, and each
// output's divider, R, mode and phase, exactly.
//
//   output n = VCO / (divider n * R n),   VCO = reference * feedback ratio
//
// Each output's multisynth takes its VCO from PLL A or PLL B. Its divider is
// an even integer in the integer mode (control bit 6 set): 4 in the
// divide-by-4 mode, or 6 to 2048; any other divider, 8 + 1/FRAC_DENOMINATOR
// to 2048 with c <= FRAC_DENOMINATOR, runs in the fractional mode (bit 6
// clear). An output at divider d with R = 1 is 90 degrees behind another
// output of the same PLL and divider when its phase register holds d (in
// quarters of a VCO period; 7 bits, taken at the PLL's reset, with bit 6
// clear and a divider above 8), so a quadrature pair takes an even divider
// from 10 to 126 with bit 6 clear for both: with b = 0 the fractional engine
// divides evenly.
//
// The rule, so that a plan can be predicted and checked:
//   1. There is no plan (ok false, every field 0) when the reference lies
//      outside 10 MHz to 40 MHz, no output is on, an output that is on lies
//      outside 2.5 kHz to 200 MHz, or a lags entry other than NOT_LAGGING is
//      bad: m not 0 to 5, m = n, output n or m off, the two at different
//      frequencies, or m itself lagging another.
//   2. Each output's R and m = output * R are plan_clock's; m above 150 MHz
//      takes the divide-by-4 mode.
//   3. PLL A serves the lowest-numbered output that is on; each other output
//      is on A or B. An output and the outputs that lag it share a PLL.
//   4. A used PLL aims at a VCO V that is an even multiple of one of its
//      outputs: V = d * m with d even, 6 <= d <= 2048 and 600 MHz <= V <=
//      900 MHz, or V = 4 * m for an output above 150 MHz. Its feedback ratio
//      is V / reference in lowest terms where c <= FRAC_DENOMINATOR, else
//      plan_clock_exact's nearer legal closest fraction (plan_vco_ratio).
//   5. On that PLL, an output whose V / m is an even integer from 6 to 2048
//      (or V = 4 * m above 150 MHz) has that even integer divider, in the
//      integer mode. Every other output runs in the fractional mode: it
//      needs m <= 150 MHz and 8 < V / m < 2048, and its divider is the
//      nearer to x = achieved VCO / m of closest_ratio_below(x) and
//      closest_ratio_above(x) (both x itself where x can be written with c
//      <= FRAC_DENOMINATOR) among those within 8 + 1/FRAC_DENOMINATOR to
//      2048, the one with the smaller c on a tie, then the lower. The outputs
//      of a quadrature pair must both have an even integer divider d with 10
//      <= d <= 126 and R = 1; they run with bit 6 clear, and the lagging
//      output's phase is d. Otherwise, or where neither closest ratio lies
//      within that range, the choice is not allowed.
//   6. Of all allowed choices (each output's PLL, each used PLL's V), the
//      plan takes the one with the most outputs with an even integer divider
//      (quadrature pairs included); among those, the most exact outputs;
//      then the lowest V of PLL A; then the lowest V of PLL B (PLL B unused
//      counts as lowest); then the smallest mask of the outputs on PLL B
//      (bit n for output n).
//   7. If no choice is allowed there is no plan: three outputs above 150 MHz
//      at three frequencies, for instance.
// With one output on, the plan is plan_clock_exact's.
//
// The words of the rule, read exactly:
//   - The achieved VCO is reference * the feedback ratio; an output is exact
//     when achieved VCO / (divider * R) equals the wanted output.
//   - V is the VCO aimed at, everywhere: in "V / m is an even integer", in
//     8 < V / m < 2048 and in "the lowest V". The mode follows rule 5 alone:
//     a fractional divider that comes out a whole number (an inexact PLL's
//     achieved VCO can be a multiple of another output) keeps bit 6 clear
//     and does not count as an even integer divider in rule 6.
//   - Several outputs may lag one output: each has phase d, the one they lag
//     phase 0, and all of them share its PLL.
//   - A lags entry must be NOT_LAGGING for an output that is off.
//
// Header-only and freestanding, C++11: <stdint.h> alone, no allocation,
// every function noexcept. plan_outputs is no constant expression: it
// searches with loops (see its steps below). The steps are in the
// namespace fracdiv::detail: they are not for callers, and may change.

#ifndef FRACDIV_PLAN_OUTPUTS_H
#define FRACDIV_PLAN_OUTPUTS_H

#include <stdint.h>

#include "chip/chip.h"
#include "divider/closest.h"
#include "divider/divider.h"
#include "plan/plan.h"

namespace fracdiv {

// A lags entry for an output that lags no other.
constexpr uint8_t NOT_LAGGING = 0xFFU;

// What is wanted: output_hz[n] = 0 for an output that is off; lags[n] = m
// when output n is to be 90 degrees behind output m, else NOT_LAGGING.
struct outputs_request {
    uint32_t reference_hz;
    uint32_t output_hz[OUTPUT_COUNT];
    uint8_t lags[OUTPUT_COUNT];
};

// One output's part of a plan.
struct output_setting {
    bool on;
    bool pll_b;             // on PLL B; PLL A when false
    divider_ratio divider;  // in lowest terms: d + 0/1 for an even integer divider
    bool integer_mode;      // control bit 6: an even integer divider outside a quadrature pair
    uint8_t r_div_log2;     // R = 2^r_div_log2
    bool divide_by_4;       // the divider 4 in the divide-by-4 mode
    uint8_t phase;          // the phase register's value: d for a lagging output, else 0
    bool exact;             // the achieved output equals the wanted one
};

// A plan, or none (ok false, every other field 0). Index 0 of pll_used and
// pll is PLL A, 1 PLL B; an unused PLL's ratio is 0 + 0/0.
struct outputs_plan {
    bool ok;
    bool pll_used[PLL_COUNT];
    divider_ratio pll[PLL_COUNT];
    output_setting output[OUTPUT_COUNT];
};

// The search, in the steps below.
//
// Rule 6's order is lexicographic in (even integer dividers, exact outputs),
// and both counts are sums over the two PLLs. Both counts of a PLL depend
// only on the outputs on it and its V, so for a given split of the outputs
// the best V of each PLL is found apart from the other's: the lowest V with
// the most (even integer dividers, exact outputs) among those that its
// outputs allow. A split names the outputs on PLL B by a mask; each split is
// compared with the best so far by the whole of rule 6, its mask last, so
// the order in which the splits are tried does not change the plan. They
// are tried from the highest mask down, so that the splits over two PLLs,
// which can give two outputs an even integer divider where one PLL gives
// one, come before the split that puts every output on PLL A.
//
// One PLL's search walks its outputs' candidate VCOs upwards at once: for
// each output an arithmetic progression, from its first even divider d * m
// >= 600 MHz in steps of 2m (4m alone above 150 MHz; the quadrature range
// for an output of a pair). Where several progressions meet at a V, each of
// them has an even integer divider there, so the count of even integer
// dividers costs no division, and the other outputs' fractional range costs
// a comparison each. Only a V that could still beat the best so far has its
// exact outputs counted: the PLL is exact where gcd(d, reference / gcd(m,
// reference)) is large enough (two divisions and the gcd of two numbers
// below 2^11), a fractional output on an exact PLL where gcd(V, m) is, and
// only where the PLL is inexact and the fractional outputs alone could win
// is the PLL's closest fraction formed. The walk stops at the first V that
// reaches the bound of its set: 8 times the largest group of its outputs
// each two of which share a candidate V, plus its outputs.
//
// The splits use the same bounds: a split is skipped where its two bounds
// together fall short of the best so far, and each PLL's walk is given the
// least score that could still win, below which it counts no exact outputs.
// Before the splits, each output's walk alone finds the lowest of its
// candidates that makes the PLL exact, and no later walk tests the PLL at
// its candidates below that one: from a reference with a large prime factor
// few of them do, or none.
//
// The cost grows with the candidates of the outputs, about 300 MHz / 2m
// each (16 for 10 MHz, 300 for 500 kHz), walked once for each set of
// outputs the output is in (4 sets of 3 outputs, 32 of 6), and with how
// rarely they make the PLL exact. On an ATmega328P at 16 MHz, of 15000
// random sets of three outputs from 10, 20, 24, 25, 26, 27, 30 and 40 MHz
// crystals the slowest took 3.1 million cycles (0.2 s); of 15000 more, a
// quarter of them from references anywhere in 10 MHz to 40 MHz, the slowest
// took 6.6 million, from a prime reference.
//
// Where a step keeps large records in its frame, the steps it calls are
// kept out of line ([[gnu::noinline]], which GCC and Clang take): a small
// core reaches a local within 64 bytes of its frame's start in one
// instruction and any other in several, so that inlining them costs flash.

namespace detail {

// A score of rule 6: 8 times the even integer dividers plus the exact
// outputs (6 at most), so that a larger score is a better choice and the
// scores of two PLLs add. A score below 0 is no choice.
constexpr int OUTPUTS_PER_INTEGER = 8;

// A fractional divider lies within 8 + 1/FRAC_DENOMINATOR to 2048, the
// chip's OUTPUT_FRACTIONAL_MIN and OUTPUT_DIVIDER_MAX; the search shifts
// by the log2 of the latter.
constexpr uint8_t OUTPUTS_DIVIDER_MAX_LOG2 = 11U;
static_assert(1UL << OUTPUTS_DIVIDER_MAX_LOG2 == OUTPUT_DIVIDER_MAX,
              "the shift is the largest divider's log2");

// The outputs in a set, bit n for output n.
inline int outputs_in(uint8_t set) noexcept
{
    int n = 0;
    for (; set != 0U; set = static_cast<uint8_t>(set & (set - 1U))) {
        ++n;
    }
    return n;
}

constexpr uint8_t outputs_bit(uint8_t n) noexcept
{
    return static_cast<uint8_t>(1U << n);
}

// What the search keeps of an output that is on.
struct outputs_output {
    uint32_t m;           // output * R, 320 kHz to 200 MHz
    uint32_t first;       // the lowest VCO at which it has an even integer divider
    uint32_t last;        // the highest; below first where it has none
    uint32_t rest;        // reference / gcd(m, reference)
    uint32_t part;        // m / gcd(m, reference): reference / m = rest / part
    uint32_t exact_from;  // no V of its progression below this makes the PLL exact
    uint8_t need;         // ceil(rest / FRAC_DENOMINATOR), 39 at most
    uint8_t r_div_log2;   // plan_clock's
};

// Rule 2 and the output's progression of candidate VCOs, for an output
// within 2.5 kHz to 200 MHz and a reference within 10 MHz to 40 MHz; a
// member of a quadrature pair (quadrature) keeps the dividers from 10 to 126
// alone, and none with R above 1 or in the divide-by-4 mode. m is at most
// 200 MHz, so every product below stays under 2^32: d * m <= 900 MHz.
inline outputs_output outputs_output_of(uint32_t reference_hz, uint32_t output_hz,
                                        bool quadrature) noexcept
{
    outputs_output o{};
    o.r_div_log2 = plan_r_div_log2(output_hz);
    o.m = output_hz << o.r_div_log2;
    uint32_t first = plan_first_divider(o.m);
    uint32_t last = plan_last_divider(o.m, first, PLAN_VCO_MAX_HZ);
    if (quadrature) {
        first = first < QUADRATURE_DIVIDER_MIN ? QUADRATURE_DIVIDER_MIN : first;
        last = last > QUADRATURE_DIVIDER_MAX ? QUADRATURE_DIVIDER_MAX : last;
        if (o.r_div_log2 != 0U || o.m > PLAN_DIVIDE_BY_4_ABOVE_HZ) {
            last = 0U;
        }
    }
    o.first = first <= last ? first * o.m : 0xFFFFFFFFU;
    o.last = first <= last ? last * o.m : 0U;
    const uint32_t g = plan_gcd(reference_hz, o.m);
    o.rest = reference_hz / g;
    o.part = o.m / g;
    o.need = static_cast<uint8_t>((o.rest + FRAC_DENOMINATOR - 1U) / FRAC_DENOMINATOR);
    return o;
}

// Whether two outputs' progressions meet: a common multiple of 2m and 2n
// within both. Their least common multiple 2m * (n / gcd) is formed only
// once it is known to be at most the highest VCO in both, 900 MHz.
inline bool outputs_meet(const outputs_output& x, const outputs_output& y) noexcept
{
    const uint32_t low = x.first > y.first ? x.first : y.first;
    const uint32_t high = x.last < y.last ? x.last : y.last;
    if (low > high) {
        return false;
    }
    const uint32_t times = y.m / plan_gcd(x.m, y.m);
    if (times > high / (2U * x.m)) {
        return false;
    }
    const uint32_t step = 2U * x.m * times;
    return (low - 1U) / step < high / step;
}

// A request that rule 1 lets through, as the search takes it.
struct outputs_search {
    uint32_t reference_hz;
    uint8_t on;                   // bit n: output n is on
    uint8_t quadrature;           // bit n: output n lags or is lagged
    uint8_t meets[OUTPUT_COUNT];  // bit k of meets[n]: outputs n and k meet
    outputs_output output[OUTPUT_COUNT];
};

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): every index is an output, below
// OUTPUT_COUNT

// One PLL's choice: its lowest V of the highest score, or none (found
// false).
struct outputs_vco {
    bool found;
    int score;
    uint32_t v;
};

inline outputs_vco outputs_best_vco(const outputs_search& s, uint8_t set, int floor) noexcept;

// The search's view of request, or, where rule 1 refuses it, one with no
// output on.
// NOLINTNEXTLINE(readability-function-cognitive-complexity): whole, for flash
[[gnu::noinline]] inline outputs_search outputs_search_of(const outputs_request& request) noexcept
{
    outputs_search s{};
    s.reference_hz = request.reference_hz;
    if (request.reference_hz < PLAN_REFERENCE_MIN_HZ ||
        request.reference_hz > PLAN_REFERENCE_MAX_HZ) {
        return s;
    }
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const uint32_t hz = request.output_hz[n];
        const uint8_t m = request.lags[n];
        if ((hz != 0U && (hz < PLAN_OUTPUT_MIN_HZ || hz > PLAN_OUTPUT_MAX_HZ)) ||
            (m != NOT_LAGGING && (m >= OUTPUT_COUNT || m == n || hz == 0U ||
                                  request.output_hz[m] != hz || request.lags[m] != NOT_LAGGING))) {
            return s;
        }
        if (m != NOT_LAGGING) {
            s.quadrature = static_cast<uint8_t>(s.quadrature | outputs_bit(n) | outputs_bit(m));
        }
    }
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        if (request.output_hz[n] != 0U) {
            s.on = static_cast<uint8_t>(s.on | outputs_bit(n));
            s.output[n] = outputs_output_of(request.reference_hz, request.output_hz[n],
                                            (s.quadrature & outputs_bit(n)) != 0U);
        }
    }
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        for (uint8_t k = 0U; k < n; ++k) {
            if ((s.on & outputs_bit(n)) != 0U && (s.on & outputs_bit(k)) != 0U &&
                outputs_meet(s.output[n], s.output[k])) {
                s.meets[n] = static_cast<uint8_t>(s.meets[n] | outputs_bit(k));
                s.meets[k] = static_cast<uint8_t>(s.meets[k] | outputs_bit(n));
            }
        }
    }
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        if ((s.on & outputs_bit(n)) != 0U) {
            const outputs_vco alone = outputs_best_vco(s, outputs_bit(n), 0);
            s.output[n].exact_from = alone.score > OUTPUTS_PER_INTEGER ? alone.v : 0xFFFFFFFFU;
        }
    }
    return s;
}

// The best score a PLL with the outputs of set could reach: 8 for each of
// the largest group in it whose outputs meet two by two (only they can all
// have an even integer divider at one V), and 1 for each output. The groups
// are the subsets of set, 63 at most.
inline int outputs_bound(const outputs_search& s, uint8_t set) noexcept
{
    int most = 0;
    for (uint8_t group = set; group != 0U; group = static_cast<uint8_t>((group - 1U) & set)) {
        bool together = true;
        for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
            if ((group & outputs_bit(n)) != 0U &&
                (group & static_cast<uint8_t>(~(s.meets[n] | outputs_bit(n)))) != 0U) {
                together = false;
            }
        }
        const int size = outputs_in(group);
        most = together && size > most ? size : most;
    }
    return OUTPUTS_PER_INTEGER * most + outputs_in(set);
}

// Whether a fractional output is exact: whether x = achieved VCO / m can be
// written with c <= FRAC_DENOMINATOR. With the feedback ratio A / c in
// lowest terms (A = a*c + b, below 2^27), x = (rest / part) * (A / c);
// rest and part are coprime, and so are A and c, so gcd(rest * A, part * c)
// = gcd(rest, c) * gcd(A, part), and x's denominator in lowest terms is
// (part / gcd(A, part)) * (c / gcd(rest, c)), compared here without forming
// the product.
inline bool outputs_fraction_exact(const outputs_output& o, divider_ratio pll) noexcept
{
    return o.part / plan_gcd(pll.a * pll.c + pll.b, o.part) <=
           FRAC_DENOMINATOR / (pll.c / plan_gcd(o.rest, pll.c));
}

// The neighbours pl/ql <= remainder / denominator <= ph/qh of
// closest_fractions_of, for 0 < remainder < denominator < 2^48, both the
// fraction itself in lowest terms where its denominator is at most
// FRAC_DENOMINATOR: one loop for every step, whose division is 32-bit once
// the remainders fit. Every convergent formed has a denominator of at most
// FRAC_DENOMINATOR and a numerator no larger: a partial quotient a fits
// while a * k1 + k2 <= FRAC_DENOMINATOR, formed only where it cannot pass
// 2^32 (a below 2^12, or k1 below 2^8 with a at most FRAC_DENOMINATOR; a
// larger product passes FRAC_DENOMINATOR), so that no step divides twice.
// Where it does not fit, the largest semiconvergent within the bound,
// (t h1 + h2) / (t k1 + k2) for t = (FRAC_DENOMINATOR - k2) / k1, and the
// last convergent are the neighbours.
inline closest_fractions outputs_closest(uint64_t remainder, uint64_t denominator) noexcept
{
    uint64_t p = denominator;
    uint64_t q = remainder;
    uint32_t h1 = 0U;
    uint32_t k1 = 1U;
    uint32_t h2 = 1U;
    uint32_t k2 = 0U;
    bool above = false;
    for (;;) {
        uint32_t a = 0U;
        uint64_t rest = 0U;
        if ((p >> 32U) != 0U) {
            const uint64_t quotient = p / q;
            a = quotient > FRAC_DENOMINATOR ? FRAC_DENOMINATOR + 1U
                                            : static_cast<uint32_t>(quotient);
            rest = p % q;
        } else {
            a = static_cast<uint32_t>(p) / static_cast<uint32_t>(q);
            rest = static_cast<uint32_t>(p) % static_cast<uint32_t>(q);
        }
        if (a > FRAC_DENOMINATOR || (a >= 0x1000U && k1 >= 0x100U) ||
            a * k1 + k2 > FRAC_DENOMINATOR) {
            const uint32_t room = (FRAC_DENOMINATOR - k2) / k1;
            const uint32_t semi_p = room * h1 + h2;
            const uint32_t semi_q = room * k1 + k2;
            return above ? closest_fractions{semi_p, semi_q, h1, k1}
                         : closest_fractions{h1, k1, semi_p, semi_q};
        }
        const uint32_t h = a * h1 + h2;
        const uint32_t k = a * k1 + k2;
        if (rest == 0U) {
            return closest_fractions{h, k, h, k};
        }
        h2 = h1;
        k2 = k1;
        h1 = h;
        k1 = k;
        above = !above;
        p = q;
        q = rest;
    }
}

// A fractional divider within 8 + 1/FRAC_DENOMINATOR to 2048, for b < c.
constexpr bool outputs_fractional_in_range(divider_ratio r) noexcept
{
    return (r.a > OUTPUT_FRACTIONAL_MIN || (r.a == OUTPUT_FRACTIONAL_MIN && r.b != 0U)) &&
           (r.a < OUTPUT_DIVIDER_MAX || (r.a == OUTPUT_DIVIDER_MAX && r.b == 0U));
}

// A feedback ratio r whose VCO, reference * r, lies within 600 MHz to 900
// MHz: compared times c, (a*c + b) * reference below 2^53 for an a of 90 at
// most.
inline bool outputs_vco_legal(divider_ratio r, uint32_t reference_hz) noexcept
{
    const uint64_t vco_times_c = plan_vco_times_c(reference_hz, r);
    return vco_times_c >= static_cast<uint64_t>(PLAN_VCO_MIN_HZ) * r.c &&
           vco_times_c <= static_cast<uint64_t>(PLAN_VCO_MAX_HZ) * r.c;
}

// A ratio, or none (ok false) where neither closest ratio is legal; exact
// when it is the quotient itself.
struct outputs_ratio {
    bool ok;
    bool exact;
    divider_ratio ratio;
};

// The nearer to x = numerator / denominator of closest_ratio_below(x) and
// closest_ratio_above(x), of those that are legal: for a reference of 0 a
// fractional divider within 8 + 1/FRAC_DENOMINATOR to 2048, else a feedback
// ratio with a legal VCO from that reference. So x itself where it can be
// written with c <= FRAC_DENOMINATOR and is legal; the smaller c on a tie,
// then the lower. This is rule 5's divider for x = achieved VCO / m, and,
// for x = V / reference, rule 4's feedback ratio, plan_vco_ratio's.
//
// x's whole part must fit 32 bits and denominator < 2^48 (both hold for V
// / reference, and for reference * A / (c * m) with m <= 150 MHz). With x's
// neighbours pl/ql <= remainder / denominator <= ph/qh, the gaps below =
// remainder * ql - denominator * pl and above = denominator * ph -
// remainder * qh add up to the denominator once weighted: below * qh +
// above * ql = denominator, as ph * ql - pl * qh = 1. So below, formed
// modulo 2^64, is exact, 2 * below * qh is below 2^49, and the lower ratio
// is the nearer when 2 * below * qh < denominator, and on a tie when ql <=
// qh.
inline outputs_ratio outputs_nearer(uint64_t numerator, uint64_t denominator,
                                    uint32_t reference_hz) noexcept
{
    const auto whole = static_cast<uint32_t>(numerator / denominator);
    const uint64_t remainder = numerator % denominator;
    // Not as one conditional expression: avr-g++ 5.4 (-Os -flto, as the
    // Arduino core builds) gives that the value 0/1 where remainder is not 0.
    closest_fractions f{0U, 1U, 0U, 1U};
    if (remainder != 0U) {
        f = outputs_closest(remainder, denominator);
    }
    const uint64_t twice = 2U * (remainder * f.below_q - denominator * f.below_p) * f.above_q;
    const bool below_nearer =
        twice < denominator || (twice == denominator && f.below_q <= f.above_q);
    outputs_ratio r{false, f.below_q == f.above_q, divider_ratio{0U, 0U, 0U}};
    for (uint8_t i = 0U; i < 2U && !r.ok; ++i) {
        const bool below = below_nearer == (i == 0U);
        r.ratio =
            plan_ratio_of(whole, below ? f.below_p : f.above_p, below ? f.below_q : f.above_q);
        r.ok = reference_hz == 0U ? outputs_fractional_in_range(r.ratio)
                                  : outputs_vco_legal(r.ratio, reference_hz);
    }
    return r;
}

// Rule 4's feedback ratio for V, at most 900 MHz.
inline outputs_ratio outputs_pll_ratio(uint32_t reference_hz, uint32_t v) noexcept
{
    return outputs_nearer(v, reference_hz, reference_hz);
}

// Rule 5's fractional divider for m on a PLL whose ratio is pll: x =
// reference * A / (c * m), with A = a*c + b below 2^27, so the numerator is
// below 2^53 and the denominator below 2^48.
inline outputs_ratio outputs_fractional(uint32_t reference_hz, uint32_t m,
                                        divider_ratio pll) noexcept
{
    return outputs_nearer(static_cast<uint64_t>(reference_hz) * (pll.a * pll.c + pll.b),
                          static_cast<uint64_t>(pll.c) * m, 0U);
}

// The score of V for the outputs of set, given the outputs of set whose
// progressions hold V (members, output k among them), or a score below
// floor where V is not allowed or cannot reach floor. The PLL is exact when
// V / reference = d * (m / g) / rest, g = gcd(m, reference), has a
// denominator of at most FRAC_DENOMINATOR: rest / gcd(d, rest), for d = V
// / m of output k.
//
// A fractional output needs m <= 150 MHz and 8m < V < 2048m; V >> 11 < m
// is V < 2048m without forming 2048m, which can pass 2^32. Where the PLL is
// inexact its achieved VCO lies within PLAN_VCO_SLACK_HZ of V, so an output
// whose V is as near 8m or 2048m has its divider formed to see that one lies
// within the range.
// NOLINTNEXTLINE(readability-function-cognitive-complexity): whole, for flash
[[gnu::noinline]] inline int outputs_score(const outputs_search& s, uint8_t set, uint8_t members,
                                           uint8_t k, uint32_t v, int floor) noexcept
{
    if ((set & s.quadrature & ~members) != 0U) {
        return -1;
    }
    const auto others = static_cast<uint8_t>(set & ~members);
    uint8_t near = 0U;
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        if ((others & outputs_bit(n)) != 0U) {
            const uint32_t m = s.output[n].m;
            if (m > PLAN_DIVIDE_BY_4_ABOVE_HZ || v <= OUTPUT_FRACTIONAL_MIN * m ||
                v >> OUTPUTS_DIVIDER_MAX_LOG2 >= m) {
                return -1;
            }
            if (v - OUTPUT_FRACTIONAL_MIN * m < PLAN_VCO_SLACK_HZ ||
                (v + PLAN_VCO_SLACK_HZ) >> OUTPUTS_DIVIDER_MAX_LOG2 >= m) {
                near = static_cast<uint8_t>(near | outputs_bit(n));
            }
        }
    }
    const int count = outputs_in(members);
    const int integers = OUTPUTS_PER_INTEGER * count;
    if (integers + outputs_in(set) < floor) {
        return -1;
    }
    const outputs_output& g = s.output[k];
    const bool pll_exact =
        v >= g.exact_from && (g.need <= 1U || plan_divider_gcd(v / g.m, g.rest) >= g.need);
    if (!pll_exact && (others == 0U || integers + outputs_in(others) < floor)) {
        return integers;
    }
    const divider_ratio pll =
        pll_exact ? divider_ratio{} : outputs_pll_ratio(s.reference_hz, v).ratio;
    int exact = pll_exact ? count : 0;
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const outputs_output& o = s.output[n];
        if ((others & outputs_bit(n)) != 0U) {
            if (!pll_exact && (near & outputs_bit(n)) != 0U &&
                !outputs_fractional(s.reference_hz, o.m, pll).ok) {
                return -1;
            }
            exact += (pll_exact ? o.m <= FRAC_DENOMINATOR ||
                                      o.m / plan_gcd(o.m, v % o.m) <= FRAC_DENOMINATOR
                                : outputs_fraction_exact(o, pll))
                         ? 1
                         : 0;
        }
    }
    return integers + exact;
}

// The best V for the outputs of set (not empty) whose score is floor at
// least (0 at least: a V that is not allowed scores below 0), walking their progressions upwards
// together. Each progression's next VCO stays below 2^32: at most 900 MHz + 2 * 150 MHz.
// NOLINTNEXTLINE(readability-function-cognitive-complexity): whole, for flash
inline outputs_vco outputs_best_vco(const outputs_search& s, uint8_t set, int floor) noexcept
{
    uint32_t next[OUTPUT_COUNT] = {};
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        if ((set & outputs_bit(n)) != 0U) {
            const outputs_output& o = s.output[n];
            if (o.first > o.last) {
                return outputs_vco{false, -1, 0U};
            }
            if (set == outputs_bit(n) && o.exact_from != 0U) {
                const outputs_vco alone =
                    o.exact_from != 0xFFFFFFFFU
                        ? outputs_vco{true, OUTPUTS_PER_INTEGER + 1, o.exact_from}
                        : outputs_vco{true, OUTPUTS_PER_INTEGER, o.first};
                return alone.score >= floor ? alone : outputs_vco{false, -1, 0U};
            }
            next[n] = s.output[n].first;
        }
    }
    const int bound = outputs_bound(s, set);
    floor = floor < 0 ? 0 : floor;
    outputs_vco best{false, -1, 0U};
    for (;;) {
        uint32_t v = 0xFFFFFFFFU;
        uint8_t members = 0U;
        uint8_t k = 0U;
        for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
            if ((set & outputs_bit(n)) != 0U && next[n] <= s.output[n].last) {
                if (next[n] < v) {
                    v = next[n];
                    members = outputs_bit(n);
                    k = n;
                } else if (next[n] == v) {
                    members = static_cast<uint8_t>(members | outputs_bit(n));
                }
            }
        }
        if (members == 0U) {
            return best;
        }
        for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
            if ((members & outputs_bit(n)) != 0U) {
                next[n] += 2U * s.output[n].m;
            }
        }
        const int score = outputs_score(s, set, members, k, v, floor);
        if (score >= floor) {
            best = outputs_vco{true, score, v};
            if (score == bound) {
                return best;
            }
            floor = score + 1;
        }
    }
}

// An output's setting at V on a PLL whose ratio is pll from the reference,
// exact or not, with its lagging entry. In a choice that rule 5 allows, an
// output has an even integer divider exactly where V / m is an even
// integer: 4 above 150 MHz, 6 to 2048 below, as an even V / m outside them
// (4 at 150 MHz, V = 600 MHz; above 2048) leaves the output no divider, and
// a quadrature output's V / m is within its range.
[[gnu::noinline]] inline output_setting outputs_setting(const outputs_output& o,
                                                        uint32_t reference_hz, bool pll_b,
                                                        uint32_t v, const outputs_ratio& pll,
                                                        bool quadrature, bool lagging) noexcept
{
    output_setting out{};
    out.on = true;
    out.pll_b = pll_b;
    out.r_div_log2 = o.r_div_log2;
    const uint32_t d = v / o.m;
    if (v % o.m == 0U && (d & 1U) == 0U) {
        out.divider = divider_ratio{d, 0U, 1U};
        out.integer_mode = !quadrature;
        out.divide_by_4 = d == 4U;
        out.phase = lagging ? static_cast<uint8_t>(d) : 0U;
        out.exact = pll.exact;
    } else {
        const outputs_ratio x = outputs_fractional(reference_hz, o.m, pll.ratio);
        out.divider = x.ratio;
        out.exact = x.exact;
    }
    return out;
}

// The plan of the chosen split (the outputs of mask on PLL B) and V of each
// used PLL.
inline outputs_plan outputs_plan_of(const outputs_search& s, const outputs_request& request,
                                    uint8_t mask, uint32_t v_a, uint32_t v_b) noexcept
{
    outputs_plan plan{};
    plan.ok = true;
    plan.pll_used[0] = true;
    plan.pll_used[1] = mask != 0U;
    const uint32_t v[PLL_COUNT] = {v_a, v_b};
    outputs_ratio pll[PLL_COUNT] = {outputs_pll_ratio(s.reference_hz, v_a), outputs_ratio{}};
    plan.pll[0] = pll[0].ratio;
    if (mask != 0U) {
        pll[1] = outputs_pll_ratio(s.reference_hz, v_b);
        plan.pll[1] = pll[1].ratio;
    }
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        if ((s.on & outputs_bit(n)) != 0U) {
            const uint8_t p = (mask & outputs_bit(n)) != 0U ? 1U : 0U;
            plan.output[n] = outputs_setting(s.output[n], s.reference_hz, p == 1U, v[p], pll[p],
                                             (s.quadrature & outputs_bit(n)) != 0U,
                                             request.lags[n] != NOT_LAGGING);
        }
    }
    return plan;
}

// Whether the outputs of mask keep every quadrature pair on one PLL.
inline bool outputs_pairs_together(const outputs_request& request, uint8_t mask) noexcept
{
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const uint8_t m = request.lags[n];
        if (m != NOT_LAGGING &&
            ((mask & outputs_bit(n)) != 0U) != ((mask & outputs_bit(m)) != 0U)) {
            return false;
        }
    }
    return true;
}

// The plan by rule 6, over the splits of the outputs of s; ok false where
// no choice is allowed. Apart from plan_outputs, which holds s: a small core
// reaches the locals of a frame within 64 bytes of its start for less.
// NOLINTNEXTLINE(readability-function-cognitive-complexity): whole, for flash
[[gnu::noinline]] inline outputs_plan outputs_choose(const outputs_search& s,
                                                     const outputs_request& request) noexcept
{
    const auto first =
        static_cast<uint8_t>(s.on & static_cast<uint8_t>(~static_cast<unsigned>(s.on) + 1U));
    bool found = false;
    int best = 0;
    uint8_t best_mask = 0U;
    uint32_t best_a = 0U;
    uint32_t best_b = 0U;
    for (uint8_t split = outputs_bit(OUTPUT_COUNT); split != 0U; --split) {
        const auto mask = static_cast<uint8_t>(split - 1U);
        if ((mask & ~s.on) != 0U || (mask & first) != 0U ||
            !outputs_pairs_together(request, mask)) {
            continue;
        }
        const auto on_a = static_cast<uint8_t>(s.on & ~mask);
        const int bound_b = mask != 0U ? outputs_bound(s, mask) : 0;
        if (found && outputs_bound(s, on_a) + bound_b < best) {
            continue;
        }
        const outputs_vco a = outputs_best_vco(s, on_a, found ? best - bound_b : 0);
        if (!a.found) {
            continue;
        }
        outputs_vco b{true, 0, 0U};
        if (mask != 0U) {
            b = outputs_best_vco(s, mask, found ? best - a.score : 0);
            if (!b.found) {
                continue;
            }
        }
        const int score = a.score + b.score;
        if (!found || score > best ||
            (score == best && (a.v < best_a || (a.v == best_a && b.v <= best_b)))) {
            found = true;
            best = score;
            best_mask = mask;
            best_a = a.v;
            best_b = b.v;
        }
    }
    return found ? outputs_plan_of(s, request, best_mask, best_a, best_b) : outputs_plan{};
}

// NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)

}  // namespace detail

// The plan for every output of request, by the rule above; a request that
// rule 1 refuses, or that no choice allows, gives ok false and every field 0.
inline outputs_plan plan_outputs(const outputs_request& request) noexcept
{
    const detail::outputs_search s = detail::outputs_search_of(request);
    return s.on == 0U ? outputs_plan{} : detail::outputs_choose(s, request);
}

}  // namespace fracdiv

#endif
