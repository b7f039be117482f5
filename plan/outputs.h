// A plan for all six outputs of the Si5351 family at once, from one
// reference: each output's PLL, each used PLL's feedback ratio, and each
// output's divider, R, mode and phase, exactly, in millihertz.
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
// The rule, so that a plan can be predicted and checked. Every frequency is
// a number of millihertz, and every range is compared to the millihertz:
//   1. There is no plan (ok false, every field 0) when the reference lies
//      outside 10 MHz to 40 MHz, no output is on (frequency{0} is off), an
//      output that is on lies outside 2.5 kHz to 200 MHz, or a lags entry
//      other than NOT_LAGGING is bad: m not 0 to 5, m = n, output n or m
//      off, the two at different frequencies, or m itself lagging another.
//   2. Each output's R and m = output * R are plan_clock_exact's: R the
//      smallest power of two (1 to 128) that brings m to 500 kHz at least;
//      m above 150 MHz takes the divide-by-4 mode.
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
//      (quadrature pairs included); among those, the most outputs within
//      half a millihertz of their wanted frequency (exactly half counts as
//      within); then the most exact outputs; then the lowest V of PLL A;
//      then the lowest V of PLL B (PLL B unused counts as lowest); then the
//      smallest mask of the outputs on PLL B (bit n for output n).
//   7. If no choice is allowed there is no plan: three outputs above 150 MHz
//      at three frequencies, for instance.
// With one output on, the plan is plan_clock_exact(reference, output)'s:
// the first candidate whose PLL is exact, else the first within half a
// millihertz, else the first.
//
// The words of the rule, read exactly:
//   - The achieved VCO is reference * the feedback ratio; an output is exact
//     when achieved VCO / (divider * R) equals the wanted output, and within
//     half a millihertz when it differs from it by 0.5 mHz at most. An
//     exact output is within half a millihertz too.
//   - V is the VCO aimed at, everywhere: in "V / m is an even integer", in
//     8 < V / m < 2048 and in "the lowest V". The mode follows rule 5 alone:
//     a fractional divider that comes out a whole number (an inexact PLL's
//     achieved VCO can be a multiple of another output) keeps bit 6 clear
//     and does not count as an even integer divider in rule 6.
//   - Several outputs may lag one output: each has phase d, the one they lag
//     phase 0, and all of them share its PLL.
//   - A lags entry must be NOT_LAGGING for an output that is off.
// So a request whose frequencies are all whole hertz has the plan that the
// rule in whole hertz gave (rule 6 without its count of outputs within half
// a millihertz), except where that count picks a later V, which brings more
// outputs within half a millihertz of their wanted frequencies.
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
#include "plan/frequency.h"
#include "plan/plan.h"

namespace fracdiv {

// A lags entry for an output that lags no other.
constexpr uint8_t NOT_LAGGING = 0xFFU;

// What is wanted: output[n] = frequency{0} for an output that is off;
// lags[n] = m when output n is to be 90 degrees behind output m, else
// NOT_LAGGING.
struct outputs_request {
    frequency reference;
    frequency output[OUTPUT_COUNT];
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
    bool within_half_millihertz;  // it lies within half a millihertz of it (exact implies it)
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
// Every value of the search is a 64-bit number of one unit, chosen at run
// time: hertz for a request whose frequencies are all whole hertz, else
// millihertz (outputs_unit). In hertz every frequency fits 32 bits, and the
// gcds of the search halve in 32 bits wherever their operands fit
// (outputs_gcd); its divisions and remainders are 64-bit ones in either
// unit (outputs_quotient, outputs_remainder), which a small core ends in
// about the cycles of a 32-bit one for the few bits of most of its
// quotients. One search for both units keeps the flash of one. The steps name the bounds
// of their products in millihertz, the larger unit's.
//
// Rule 6's order is lexicographic in (even integer dividers, outputs within
// half a millihertz, exact outputs), and the three counts are sums over the
// two PLLs. The counts of a PLL depend only on the outputs on it and its V,
// so for a given split of the outputs the best V of each PLL is found apart
// from the other's: the lowest V with the highest score among those that
// its outputs allow. A split names the outputs on PLL B by a mask; each
// split is compared with the best so far by the whole of rule 6, its mask
// last, so the order in which the splits are tried does not change the
// plan. They are tried by their bounds (below), the highest first, and
// from the highest mask down among those of one bound: the first tried
// are those that can reach the most even integer dividers, which the best
// of rule 6 mostly has, so that the walks of the splits tried after it
// start from a high floor, and a split whose bounds fall short of it costs
// no walk. In millihertz from a calibrated reference, where each V a walk
// tests costs a closest fraction, the split first tried is mostly the
// plan's.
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
// only where the PLL is inexact and its outputs could still win is the
// PLL's closest fraction formed. An output that is not exact is counted
// within half a millihertz only where that count could still bring the V
// to the best so far: the even integer dividers of an inexact PLL from the
// PLL's closest fraction's gap, a fractional divider from its own closest
// fraction's. The walk stops at the first V that reaches the bound of its
// set: 64 times the largest group of its outputs each two of which share a
// candidate V, plus 9 for each of its outputs.
//
// The splits use the same bounds: a split is skipped where its two bounds
// together fall short of the best so far, and each PLL's walk is given the
// least score that could still win, below which it counts neither exact
// outputs nor outputs within half a millihertz. Before the splits, each
// output's lowest candidate that makes the PLL exact is found, and no walk
// tests the PLL at its candidates below that one: from a reference with a
// large prime factor few of them do, or none, and from a calibrated
// reference in millihertz almost none. An output alone on a PLL takes that
// candidate where it has one, without a walk.
//
// The cost grows with the candidates of the outputs, about 300 MHz / 2m
// each (16 for 10 MHz, 300 for 500 kHz), walked once for each set of
// outputs the output is in (4 sets of 3 outputs, 32 of 6), and with how
// rarely they make the PLL exact; in millihertz, where almost none is
// exact, with the closest fractions that tell which outputs are within
// half a millihertz. bench/avr/outputs_cycles.cpp measures both units on an
// ATmega328P.
//
// Where a step keeps large records in its frame, the steps it calls are
// kept out of line ([[gnu::noinline]], which GCC and Clang take): a small
// core reaches a local within 64 bytes of its frame's start in one
// instruction and any other in several, so that inlining them costs flash.

namespace detail {

// A score of rule 6: 64 times the even integer dividers, plus 8 times the
// outputs within half a millihertz, plus the exact outputs (6 of each at
// most, so that each count outweighs every count after it), so that a
// larger score is a better choice and the scores of two PLLs add. A score
// below 0 is no choice. An exact output is within half a millihertz too: it
// adds 9.
constexpr int OUTPUTS_PER_INTEGER = 64;
constexpr int OUTPUTS_PER_WITHIN = 8;
constexpr int OUTPUTS_PER_EXACT = OUTPUTS_PER_WITHIN + 1;
static_assert(OUTPUTS_PER_WITHIN > OUTPUT_COUNT &&
                  OUTPUTS_PER_INTEGER > OUTPUT_COUNT * OUTPUTS_PER_EXACT,
              "each count of rule 6 outweighs all the counts after it");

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

// No VCO: above every one.
constexpr uint64_t OUTPUTS_NONE = ~static_cast<uint64_t>(0U);

// Whether x and y both fit 32 bits: compared, as a small core shifts 64
// bits a bit at a time.
constexpr bool outputs_narrow(uint64_t x, uint64_t y) noexcept
{
    return (x | y) <= 0xFFFFFFFFU;
}

// x / y, x % y and gcd(x, y). The ATmega328P's library divides 64 bits in
// steps that follow the quotient's bits: about 600 cycles for a quotient
// below 2^8, as most of the search's are (a whole part of 90 at most, V /
// m, Euclid's remainders), and about 1300 for one near 2^30, where a
// 32-bit division takes about 630 for any. So the division keeps no 32-bit
// path beside the 64-bit one, in hertz either, and holds less flash. The
// gcd takes Euclid's remainders until both fit 32 bits, then halves in 32
// bits: from two values below 2^40 that is a few remainders, where halving
// in 64 bits costs some forty steps, and it needs no 64-bit halving in the
// flash. The quotient and the remainder are one step, x % y where
// remainder is true and x / y where it is false: one body in the flash for
// both.
[[gnu::noinline]] inline uint64_t outputs_divided(uint64_t x, uint64_t y, bool remainder) noexcept
{
    return remainder ? x % y : x / y;
}

inline uint64_t outputs_quotient(uint64_t x, uint64_t y) noexcept
{
    return outputs_divided(x, y, false);
}

inline uint64_t outputs_remainder(uint64_t x, uint64_t y) noexcept
{
    return outputs_divided(x, y, true);
}

[[gnu::noinline]] inline uint64_t outputs_gcd(uint64_t x, uint64_t y) noexcept
{
    while (!outputs_narrow(x, y)) {
        if (y == 0U) {
            return x;
        }
        const uint64_t rest = outputs_remainder(x, y);
        x = y;
        y = rest;
    }
    return plan_gcd<uint32_t>(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

// gcd(d, rest) for a divider d: Euclid's first step taken, so that the gcd
// starts from two values of at most 11 bits.
inline uint32_t outputs_divider_gcd(uint32_t d, uint64_t rest) noexcept
{
    return plan_gcd<uint32_t>(d, static_cast<uint32_t>(outputs_remainder(rest, d)));
}

// m * d, out of line: a 64-bit product takes a small core many instructions
// at each place. A candidate VCO: below 2^40 (d * m at most 900 MHz).
[[gnu::noinline]] inline uint64_t outputs_times(uint64_t m, uint32_t d) noexcept
{
    return m * d;
}

// The unit of a search: hertz (scale 1) for a request whose frequencies
// are all whole hertz, else millihertz (scale 1000). Every value of the
// search is a 64-bit number of that unit, below 2^40 (900 MHz in
// millihertz); in hertz they fit 32 bits, and each gcd halves in 32 bits
// there. The chip's ranges, in the unit; an output that
// lies a distance from its wanted frequency, in the unit, is within half a
// millihertz where distance * twice <= 1 (twice 2000 or 2).
struct outputs_unit {
    uint64_t vco_min;         // 600 MHz
    uint64_t vco_max;         // 900 MHz
    uint64_t above_4;         // 150 MHz: the divide-by-4 mode above it
    uint64_t multisynth_min;  // 500 kHz: m reaches it where R allows
    uint64_t slack;           // PLAN_VCO_SLACK_HZ: an inexact VCO within this of V
    uint32_t twice;
};

// Each range is a product of two 32-bit values, which a small core forms
// in fewer instructions than one of 64 bits.
inline outputs_unit outputs_unit_of(uint32_t scale) noexcept
{
    return outputs_unit{static_cast<uint64_t>(PLAN_VCO_MIN_HZ) * scale,
                        static_cast<uint64_t>(PLAN_VCO_MAX_HZ) * scale,
                        static_cast<uint64_t>(PLAN_DIVIDE_BY_4_ABOVE_HZ) * scale,
                        static_cast<uint64_t>(PLAN_MULTISYNTH_MIN_HZ) * scale,
                        static_cast<uint64_t>(PLAN_VCO_SLACK_HZ) * scale,
                        2U * static_cast<uint32_t>(MILLIHERTZ_PER_HZ) / scale};
}

// What the search keeps of an output that is on, in the unit.
struct outputs_output {
    uint64_t m;           // output * R, 320 kHz to 200 MHz
    uint64_t first;       // the lowest VCO at which it has an even integer divider
    uint64_t last;        // the highest; below first where it has none
    uint64_t rest;        // reference / gcd(m, reference)
    uint64_t part;        // m / gcd(m, reference): reference / m = rest / part
    uint64_t exact_from;  // no V of its progression below this makes the PLL exact
    uint32_t need;        // ceil(rest / FRAC_DENOMINATOR): 39 at most in hertz, 38147 in mHz
    uint8_t r_div_log2;   // plan_clock_exact's
};

// Rule 2 and the output's progression of candidate VCOs, for an output
// within 2.5 kHz to 200 MHz and a reference within 10 MHz to 40 MHz; a
// member of a quadrature pair (quadrature) keeps the dividers from 10 to 126
// alone, and none with R above 1 or in the divide-by-4 mode. m is at most
// 200 MHz, so that d * m <= 900 MHz is below 2^40 millihertz. Its first V
// that makes the PLL exact is found here: a gcd of two numbers below 2^11
// for each candidate d from need on, after a remainder of rest.
// NOLINTNEXTLINE(readability-function-cognitive-complexity): whole, for flash
[[gnu::noinline]] inline void outputs_output_of(outputs_output& o, const outputs_unit& unit,
                                                uint64_t reference, uint64_t output,
                                                bool quadrature) noexcept
{
    while (o.r_div_log2 < 7U && (output << o.r_div_log2) < unit.multisynth_min) {
        ++o.r_div_log2;
    }
    o.m = output << o.r_div_log2;
    uint32_t first = o.m > unit.above_4 ? 4U
                                        : plan_even_from_6(static_cast<uint32_t>(
                                              outputs_quotient(unit.vco_min + o.m - 1U, o.m)));
    uint32_t last = first == 4U ? 4U : static_cast<uint32_t>(outputs_quotient(unit.vco_max, o.m));
    last = last >= OUTPUT_DIVIDER_MAX ? OUTPUT_DIVIDER_MAX : last & ~1U;
    if (quadrature) {
        first = first < QUADRATURE_DIVIDER_MIN ? QUADRATURE_DIVIDER_MIN : first;
        last = last > QUADRATURE_DIVIDER_MAX ? QUADRATURE_DIVIDER_MAX : last;
        if (o.r_div_log2 != 0U || o.m > unit.above_4) {
            last = 0U;
        }
    }
    o.first = first <= last ? outputs_times(o.m, first) : OUTPUTS_NONE;
    o.last = first <= last ? outputs_times(o.m, last) : 0U;
    const uint64_t g = outputs_gcd(reference, o.m);
    o.rest = outputs_quotient(reference, g);
    o.part = outputs_quotient(o.m, g);
    o.need = static_cast<uint32_t>((o.rest + FRAC_DENOMINATOR - 1U) / FRAC_DENOMINATOR);
    // gcd(d, rest) is d at most: no candidate below need makes the PLL
    // exact, and the walk starts at the first even d from need (need is
    // 38147 at most, far below 2^32).
    o.exact_from = OUTPUTS_NONE;
    for (uint32_t d = first < o.need ? o.need + (o.need & 1U) : first; d <= last; d += 2U) {
        if (o.need <= 1U || outputs_divider_gcd(d, o.rest) >= o.need) {
            o.exact_from = outputs_times(o.m, d);
            break;
        }
    }
}

// Whether two outputs' progressions meet: a common multiple of 2m and 2n
// within both, from the lowest VCO in both, low, to the highest, high. The
// multiples of their least common multiple 2m * t (t = n / gcd(m, n)) up
// to a VCO u number u / 2m / t, quotients alone: no product is formed, so
// none can pass 64 bits, and where low > high none lies between.
[[gnu::noinline]] inline bool outputs_meet(const outputs_output& x,
                                           const outputs_output& y) noexcept
{
    const uint64_t low = x.first > y.first ? x.first : y.first;
    const uint64_t high = x.last < y.last ? x.last : y.last;
    const uint64_t times = outputs_quotient(y.m, outputs_gcd(x.m, y.m));
    const uint64_t twice = 2U * x.m;
    return outputs_quotient(outputs_quotient(high, twice), times) >
           outputs_quotient(outputs_quotient(low - 1U, twice), times);
}

// A request that rule 1 lets through, as the search takes it.
struct outputs_search {
    outputs_unit unit;
    uint64_t reference;
    uint8_t on;          // bit n: output n is on
    uint8_t quadrature;  // bit n: output n lags or is lagged
    outputs_output output[OUTPUT_COUNT];
    // most[set]: the largest group of the outputs of set that meet two by
    // two (only they can all have an even integer divider at one V); 64
    // bytes, so that a bound costs no search of the groups, and last, so
    // that the fields before them lie near the record's start, which a
    // small core reaches in one instruction
    uint8_t most[1U << OUTPUT_COUNT];
};

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): every index is an output, below
// OUTPUT_COUNT

// One PLL's choice: its lowest V of the highest score, or none (found
// false).
struct outputs_vco {
    bool found;
    int score;
    uint64_t v;
};

// Rule 1, to the millihertz, in one reading of request: the outputs that
// are on (s.on; none where it has no plan) and those that lag or are lagged
// (s.quadrature), and whether every frequency of request is a whole number
// of hertz, so that the search can take hertz.
// NOLINTNEXTLINE(readability-function-cognitive-complexity): whole, for flash
[[gnu::noinline]] inline bool outputs_on(outputs_search& s, const outputs_request& request) noexcept
{
    const uint64_t reference = request.reference.millihertz;
    if (reference < PLAN_REFERENCE_MIN_HZ * MILLIHERTZ_PER_HZ ||
        reference > PLAN_REFERENCE_MAX_HZ * MILLIHERTZ_PER_HZ) {
        return false;
    }
    bool whole = reference % MILLIHERTZ_PER_HZ == 0U;
    uint8_t on = 0U;
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const uint64_t f = request.output[n].millihertz;
        const uint8_t m = request.lags[n];
        if ((f != 0U && (f < PLAN_OUTPUT_MIN_HZ * MILLIHERTZ_PER_HZ ||
                         f > PLAN_OUTPUT_MAX_HZ * MILLIHERTZ_PER_HZ)) ||
            (m != NOT_LAGGING &&
             (m >= OUTPUT_COUNT || m == n || f == 0U || request.output[m].millihertz != f ||
              request.lags[m] != NOT_LAGGING))) {
            return false;
        }
        if (m != NOT_LAGGING) {
            s.quadrature = static_cast<uint8_t>(s.quadrature | outputs_bit(n) | outputs_bit(m));
        }
        whole = whole && f % MILLIHERTZ_PER_HZ == 0U;
        on = f != 0U ? static_cast<uint8_t>(on | outputs_bit(n)) : on;
    }
    s.on = on;
    return whole;
}

// The search's view of request, in hertz where every frequency is whole
// hertz and else in millihertz, or, where rule 1 refuses it, one with no
// output on.
[[gnu::noinline]] inline outputs_search outputs_search_of(const outputs_request& request) noexcept
{
    outputs_search s{};
    const uint64_t per_unit = outputs_on(s, request) ? MILLIHERTZ_PER_HZ : 1U;
    s.unit = outputs_unit_of(per_unit != 1U ? 1U : static_cast<uint32_t>(MILLIHERTZ_PER_HZ));
    s.reference = request.reference.millihertz / per_unit;
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        if ((s.on & outputs_bit(n)) != 0U) {
            outputs_output_of(s.output[n], s.unit, s.reference,
                              request.output[n].millihertz / per_unit,
                              (s.quadrature & outputs_bit(n)) != 0U);
        }
    }
    // The groups of each set whose highest output is n: a group either
    // leaves n out, or holds n and a group of the outputs below n that meet
    // it (meets, bit k for output k).
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        uint8_t meets = 0U;
        for (uint8_t k = 0U; k < n; ++k) {
            if ((s.on & outputs_bit(n)) != 0U && (s.on & outputs_bit(k)) != 0U &&
                outputs_meet(s.output[n], s.output[k])) {
                meets = static_cast<uint8_t>(meets | outputs_bit(k));
            }
        }
        for (uint8_t below = 0U; below < outputs_bit(n); ++below) {
            const auto with = static_cast<uint8_t>(s.most[below & meets] + 1U);
            s.most[outputs_bit(n) | below] = with > s.most[below] ? with : s.most[below];
        }
    }
    return s;
}

// The best score a PLL with the outputs of set could reach: 64 for each of
// the largest group in it whose outputs meet two by two (s.most[set]), and
// 9 for each output (within half a millihertz and exact); 0 for no output.
// Out of line, as it serves three places.
[[gnu::noinline]] inline int outputs_bound(const outputs_search& s, uint8_t set) noexcept
{
    return OUTPUTS_PER_INTEGER * s.most[set] + OUTPUTS_PER_EXACT * outputs_in(set);
}

// Whether a fractional output is exact: whether x = achieved VCO / m can be
// written with c <= FRAC_DENOMINATOR. With the feedback ratio A / c in
// lowest terms (A = a*c + b, below 2^27), x = (rest / part) * (A / c);
// rest and part are coprime, and so are A and c, so gcd(rest * A, part * c)
// = gcd(rest, c) * gcd(A, part), and x's denominator in lowest terms is
// (part / gcd(A, part)) * (c / gcd(rest, c)), compared here without forming
// the product: part / gcd(A, part) <= most = FRAC_DENOMINATOR / (c /
// gcd(rest, c)). As gcd(A, part) <= A, a part above most * A (below 2^47)
// cannot be, and needs no gcd of its own: for an inexact PLL's c, most is
// small.
inline bool outputs_fraction_exact(const outputs_output& o, divider_ratio pll) noexcept
{
    const uint32_t numerator = pll.a * pll.c + pll.b;
    const uint32_t most =
        FRAC_DENOMINATOR / (pll.c / static_cast<uint32_t>(outputs_gcd(o.rest, pll.c)));
    return o.part <= static_cast<uint64_t>(most) * numerator &&
           outputs_quotient(o.part, outputs_gcd(o.part, numerator)) <= most;
}

// One neighbour of x = remainder / denominator: p/q, and its gap from x,
// |q * remainder - p * denominator|, so that |x - p/q| = gap / (denominator
// * q).
struct outputs_neighbour {
    uint32_t p;
    uint32_t q;
    uint64_t gap;
};

// The neighbours side[0] = pl/ql <= x <= ph/qh = side[1].
struct outputs_neighbours {
    outputs_neighbour side[2];
};

// The convergents of a walk: the latest h1/k1 (above x where above is
// true) and the one before it, h2/k2.
struct outputs_walk {
    uint32_t h1;
    uint32_t k1;
    uint32_t h2;
    uint32_t k2;
    bool above;
};

// Takes the partial quotient a into w where its convergent (a h1 + h2) /
// (a k1 + k2) fits (true), else leaves w as it is (false). Every convergent
// formed has a denominator of at most FRAC_DENOMINATOR and a numerator no
// larger: a fits while a * k1 + k2 <= FRAC_DENOMINATOR, formed only where
// it cannot pass 2^32 (a below 2^12, or k1 below 2^8 with a at most
// FRAC_DENOMINATOR; a larger product passes FRAC_DENOMINATOR). Inlined into
// both phases of the walk, whose locals it keeps in registers.
[[gnu::always_inline]] inline bool outputs_walk_on(outputs_walk& w, uint32_t a) noexcept
{
    if (a > FRAC_DENOMINATOR || (a >= 0x1000U && w.k1 >= 0x100U) ||
        a * w.k1 + w.k2 > FRAC_DENOMINATOR) {
        return false;
    }
    const uint32_t h = a * w.h1 + w.h2;
    const uint32_t k = a * w.k1 + w.k2;
    w.h2 = w.h1;
    w.k2 = w.k1;
    w.h1 = h;
    w.k1 = k;
    w.above = !w.above;
    return true;
}

// The neighbours of closest_fractions_of, for 0 <= remainder < denominator <
// 2^64, each with its gap; both x itself in lowest terms, gap 0, where its
// denominator is at most FRAC_DENOMINATOR (0/1 for remainder 0). Euclid's
// remainders p, q of (denominator, remainder) are walked in 64 bits while p
// passes 32 bits, then in 32-bit variables, where most partial quotients
// are small: up to 16 are subtracted, and only a larger one divided (after
// 16 subtractions, so that a + (p - 16 q) / q stays below 2^32 for q = 1).
// Each partial quotient is taken where its convergent fits
// (outputs_walk_on), so that no step divides twice.
// Where one does not fit, the largest semiconvergent within the bound, (t h1
// + h2) / (t k1 + k2) for t = (FRAC_DENOMINATOR - k2) / k1, and the last
// convergent are the neighbours.
//
// The gaps need no product of the denominator. Each convergent h/k formed
// with the partial quotient a of the remainders p, q has the gap e = k *
// remainder - h * denominator = a * e1 + e2, from the gaps e1 of h1/k1 and
// e2 of h2/k2. The first two, of 0/1 and 1/0, are remainder and
// -denominator: each convergent's gap is, but for its sign, the remainder
// after it, and the signs alternate. By induction: with |e1| = q and |e2| =
// p of opposite signs, e = a * e1 + e2 = -sign(e2) * (p - a * q), whose
// magnitude is the next remainder p % q, of the sign opposite to e1. So
// once the walk stops, at the remainders p, q, the last convergent's gap is
// q (0 where the walk ends on an exact fraction), and the semiconvergent's
// is |t * e1 + e2| = p - t * q, positive as t < a.
// NOLINTNEXTLINE(readability-function-cognitive-complexity): whole, for flash
[[gnu::noinline]] inline outputs_neighbours outputs_closest(uint64_t remainder,
                                                            uint64_t denominator) noexcept
{
    outputs_walk w{0U, 1U, 1U, 0U, false};
    uint64_t p = denominator;
    uint64_t q = remainder;
    bool on = q != 0U;
    while (on && p > 0xFFFFFFFFU) {
        const uint64_t quotient = outputs_quotient(p, q);
        const uint32_t a =
            quotient > FRAC_DENOMINATOR ? FRAC_DENOMINATOR + 1U : static_cast<uint32_t>(quotient);
        on = outputs_walk_on(w, a);
        if (on) {
            const uint64_t rest = p - quotient * q;
            p = q;
            q = rest;
            on = rest != 0U;
        }
    }
    if (on) {
        auto narrow_p = static_cast<uint32_t>(p);
        auto narrow_q = static_cast<uint32_t>(q);
        while (narrow_q != 0U) {
            uint32_t a = 0U;
            uint32_t left = narrow_p;
            while (left >= narrow_q && a < 16U) {
                left -= narrow_q;
                ++a;
            }
            if (left >= narrow_q) {
                a += left / narrow_q;
                left %= narrow_q;
            }
            if (!outputs_walk_on(w, a)) {
                break;
            }
            narrow_p = narrow_q;
            narrow_q = left;
        }
        p = narrow_p;
        q = narrow_q;
    }
    outputs_neighbours n{};
    n.side[w.above ? 1 : 0] = outputs_neighbour{w.h1, w.k1, q};
    if (q == 0U) {
        n.side[w.above ? 0 : 1] = outputs_neighbour{w.h1, w.k1, 0U};
    } else {
        const uint32_t t = (FRAC_DENOMINATOR - w.k2) / w.k1;
        n.side[w.above ? 0 : 1] = outputs_neighbour{t * w.h1 + w.h2, t * w.k1 + w.k2, p - t * q};
    }
    return n;
}

// A fractional divider within 8 + 1/FRAC_DENOMINATOR to 2048, for b < c.
constexpr bool outputs_fractional_in_range(divider_ratio r) noexcept
{
    return (r.a > OUTPUT_FRACTIONAL_MIN || (r.a == OUTPUT_FRACTIONAL_MIN && r.b != 0U)) &&
           (r.a < OUTPUT_DIVIDER_MAX || (r.a == OUTPUT_DIVIDER_MAX && r.b == 0U));
}

// A ratio, or none (ok false) where neither closest ratio is legal; exact
// when it is the quotient itself; with its gap from the quotient x =
// numerator / denominator: |x - ratio| = gap / (denominator * c).
struct outputs_ratio {
    bool ok;
    bool exact;
    divider_ratio ratio;
    uint64_t gap;
};

// Whether the ratio of r, with its gap from x, is legal: for a V of 0 a fractional
// divider within 8 + 1/FRAC_DENOMINATOR to 2048, else a feedback ratio for
// x = V / reference whose VCO, reference * r, lies within 600 MHz to 900
// MHz. V itself lies within them (rule 4's V of 600 MHz to 900 MHz, or 4m
// for m within 150 MHz to 200 MHz), and the VCO lies gap / c from it: below
// V for the ratio below x, above V for the one above. So only the bound on
// its side is compared, times c: gap <= (V - 600 MHz) * c below, gap <=
// (900 MHz - V) * c above, each product below 2^59 (300 MHz below 2^39
// millihertz, c below 2^20), with no product of the reference. The bound
// is taken by its address, which a small core holds in fewer instructions
// than a 64-bit value.
[[gnu::noinline]] inline bool outputs_legal(const outputs_unit& unit, const outputs_ratio& r,
                                            uint64_t v, bool below) noexcept
{
    if (v == 0U) {
        return outputs_fractional_in_range(r.ratio);
    }
    const uint64_t* bound = below ? &unit.vco_min : &unit.vco_max;
    const uint64_t room = below ? v - *bound : *bound - v;
    return r.gap <= room * r.ratio.c;
}

// The nearer to x = numerator / denominator of closest_ratio_below(x) and
// closest_ratio_above(x), of those that are legal (outputs_legal). So x
// itself where it can be written with c <= FRAC_DENOMINATOR and is legal;
// the smaller c on a tie, then the lower. This is rule 5's divider for x =
// achieved VCO / m (v 0), and, for x = V / reference (v = V), rule 4's
// feedback ratio, plan_vco_ratio's.
//
// x's whole part must fit 32 bits and denominator < 2^58 (both hold for V
// / reference, and for reference * A / (c * m) with m <= 150 MHz, 2^38
// millihertz). With x's neighbours pl/ql <= remainder / denominator <=
// ph/qh and their gaps below = remainder * ql - denominator * pl and above
// = denominator * ph - remainder * qh (outputs_closest), the gaps add up to
// the denominator once weighted: below * qh + above * ql = denominator, as
// ph * ql - pl * qh = 1. So 2 * below * qh is below 2^59, and the lower
// ratio is the nearer when 2 * below * qh < denominator, and on a tie when
// ql <= qh.
[[gnu::noinline]] inline outputs_ratio outputs_nearer(const outputs_unit& unit, uint64_t numerator,
                                                      uint64_t denominator, uint64_t v) noexcept
{
    const auto whole = static_cast<uint32_t>(outputs_quotient(numerator, denominator));
    const outputs_neighbours f = outputs_closest(numerator - whole * denominator, denominator);
    const uint64_t twice = 2U * f.side[0].gap * f.side[1].q;
    const uint8_t nearer =
        twice < denominator || (twice == denominator && f.side[0].q <= f.side[1].q) ? 0U : 1U;
    outputs_ratio r{false, f.side[0].gap == 0U, divider_ratio{0U, 0U, 0U}, 0U};
    for (uint8_t i = 0U; i < 2U && !r.ok; ++i) {
        const auto side = static_cast<uint8_t>(nearer ^ i);
        r.ratio = plan_ratio_of(whole, f.side[side].p, f.side[side].q);
        r.gap = f.side[side].gap;
        r.ok = outputs_legal(unit, r, v, side == 0U);
    }
    return r;
}

// Rule 4's feedback ratio for V, at most 900 MHz: its VCO lies gap / c
// from V, gap below the reference.
inline outputs_ratio outputs_pll_ratio(const outputs_search& s, uint64_t v) noexcept
{
    return outputs_nearer(s.unit, v, s.reference, v);
}

// Rule 5's fractional divider for m on a PLL whose achieved VCO is
// vco_times_c / c: x = vco_times_c / (c * m). For a feedback ratio A / c,
// vco_times_c = reference * A, below 2^63 (A below 2^27); for a PLL that is
// exact, V / 1. c * m is below 2^58 (m at most 150 MHz).
inline outputs_ratio outputs_fractional(const outputs_search& s, uint64_t vco_times_c, uint32_t c,
                                        uint64_t m) noexcept
{
    return outputs_nearer(s.unit, vco_times_c, static_cast<uint64_t>(c) * m, 0U);
}

// Whether an output whose multisynth takes m to m' lies within half a
// millihertz of its wanted frequency: |m' - m| / R <= 0.5 mHz. For an
// integer divider d on a PLL whose VCO lies gap / c from V, |m' - m| is
// gap / (c * d); for a fractional divider N / q (N = a*q + b) nearest to x
// = vco_times_c / (c * m), whose gap is |x - N/q| * c * m * q, it is gap /
// (c * N). So the test is gap * twice <= c * N * R (N = d for an integer
// divider), each side below 2^59: gap below c * m, c * N * R below 2^20 *
// 2^31 * 2^7.
[[gnu::noinline]] inline bool outputs_within(const outputs_unit& unit, uint64_t gap, uint32_t c,
                                             uint32_t n, uint8_t r_div_log2) noexcept
{
    return gap * unit.twice <= (static_cast<uint64_t>(c) * n << r_div_log2);
}

inline bool outputs_fractional_within(const outputs_unit& unit, const outputs_ratio& x, uint32_t c,
                                      uint8_t r_div_log2) noexcept
{
    return x.exact || outputs_within(unit, x.gap, c, x.ratio.a * x.ratio.c + x.ratio.b, r_div_log2);
}

// The achieved VCO times c for a feedback ratio A / c: plan_vco_times_c,
// below 2^63. Out of line: its products take a small core many
// instructions at each place.
[[gnu::noinline]] inline uint64_t outputs_vco_times_c(const outputs_search& s,
                                                      const divider_ratio& pll) noexcept
{
    return plan_vco_times_c(s.reference, pll);
}

// Which fractional outputs of others (m <= 150 MHz, 8m < V < 2048m) lie so near a bound of that
// range at V that an inexact PLL, whose achieved VCO lies within PLAN_VCO_SLACK_HZ of V, needs its
// divider formed to see that it lies within the range; OUTPUTS_NOT_ALLOWED where one lies outside
// the range.
constexpr uint16_t OUTPUTS_NOT_ALLOWED = 0x100U;

[[gnu::noinline]] inline uint16_t outputs_near(const outputs_search& s, uint8_t others,
                                               uint64_t v) noexcept
{
    uint16_t near = 0U;
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        if ((others & outputs_bit(n)) != 0U) {
            const uint64_t low = OUTPUT_FRACTIONAL_MIN * s.output[n].m;
            const uint64_t high = s.output[n].m << OUTPUTS_DIVIDER_MAX_LOG2;
            if (s.output[n].m > s.unit.above_4 || v <= low || v >= high) {
                return OUTPUTS_NOT_ALLOWED;
            }
            if (v - low < s.unit.slack || high - v <= s.unit.slack) {
                near = static_cast<uint16_t>(near | outputs_bit(n));
            }
        }
    }
    return near;
}

// The even integer dividers of members within half a millihertz on an
// inexact PLL, whose ratio for V is pll, times OUTPUTS_PER_WITHIN.
[[gnu::noinline]] inline int outputs_members_within(const outputs_search& s, uint8_t members,
                                                    uint64_t v, const outputs_ratio& pll) noexcept
{
    int score = 0;
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const outputs_output& o = s.output[n];
        if ((members & outputs_bit(n)) != 0U &&
            outputs_within(s.unit, pll.gap, pll.ratio.c,
                           static_cast<uint32_t>(outputs_quotient(v, o.m)), o.r_div_log2)) {
            score += OUTPUTS_PER_WITHIN;
        }
    }
    return score;
}

// The fractional outputs of others that are not exact at V, on a PLL that
// is exact or whose ratio is pll.
[[gnu::noinline]] inline uint8_t outputs_inexact(const outputs_search& s, uint8_t others,
                                                 uint64_t v, bool pll_exact,
                                                 const divider_ratio& pll) noexcept
{
    uint8_t inexact = 0U;
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const outputs_output& o = s.output[n];
        if ((others & outputs_bit(n)) != 0U &&
            !(pll_exact ? o.m <= FRAC_DENOMINATOR ||
                              outputs_quotient(o.m, outputs_gcd(o.m, outputs_remainder(v, o.m))) <=
                                  FRAC_DENOMINATOR
                        : outputs_fraction_exact(o, pll))) {
            inexact = static_cast<uint8_t>(inexact | outputs_bit(n));
        }
    }
    return inexact;
}

// The fractional dividers of the outputs of inexact (within half a
// millihertz or not) and of near (in range or not) on a PLL whose achieved
// VCO is vco_times_c / c: OUTPUTS_PER_WITHIN for each output of inexact
// within half a millihertz, or -1 where a divider lies outside the range.
[[gnu::noinline]] inline int outputs_fractional_score(const outputs_search& s, uint8_t inexact,
                                                      uint8_t near, uint64_t vco_times_c,
                                                      uint32_t c) noexcept
{
    int score = 0;
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const outputs_output& o = s.output[n];
        const bool counted = (inexact & outputs_bit(n)) != 0U;
        if (counted || (near & outputs_bit(n)) != 0U) {
            const outputs_ratio x = outputs_fractional(s, vco_times_c, c, o.m);
            if (!x.ok) {
                return -1;
            }
            score += counted && outputs_fractional_within(s.unit, x, c, o.r_div_log2)
                         ? OUTPUTS_PER_WITHIN
                         : 0;
        }
    }
    return score;
}

// The score of V for the outputs of set, given the outputs of set whose
// progressions hold V (members, output k among them), or a score below
// floor where V is not allowed or cannot reach floor. The PLL is exact when
// V / reference = d * (m / g) / rest, g = gcd(m, reference), has a
// denominator of at most FRAC_DENOMINATOR: rest / gcd(d, rest), for d = V
// / m of output k.
//
// The counts cost more the later they come in rule 6's order: the even
// integer dividers none, the exact outputs a gcd or two each, and an
// output within half a millihertz that is not exact a closest fraction
// (the PLL's, for the integer dividers of an inexact PLL, and each
// fractional divider's). Each is formed only where the score could still
// reach floor with it.
[[gnu::noinline]] inline int outputs_score(const outputs_search& s, uint8_t set, uint8_t members,
                                           uint8_t k, uint64_t v, int floor) noexcept
{
    const auto others = static_cast<uint8_t>(set & ~members);
    if ((set & s.quadrature & ~members) != 0U) {
        return -1;
    }
    const int count = outputs_in(members);
    const int fractional = outputs_in(others);
    int score = OUTPUTS_PER_INTEGER * count;
    if (score + OUTPUTS_PER_EXACT * (count + fractional) < floor) {
        return -1;
    }
    const outputs_output& g = s.output[k];
    const bool pll_exact =
        v >= g.exact_from &&
        (g.need <= 1U ||
         outputs_divider_gcd(static_cast<uint32_t>(outputs_quotient(v, g.m)), g.rest) >= g.need);
    if (!pll_exact && score + OUTPUTS_PER_WITHIN * count + OUTPUTS_PER_EXACT * fractional < floor) {
        return -1;
    }
    // The range of the fractional outputs, once V can still reach floor.
    const uint16_t near = outputs_near(s, others, v);
    if (near == OUTPUTS_NOT_ALLOWED) {
        return -1;
    }
    // The PLL's ratio, formed where it is inexact.
    outputs_ratio pll{true, true, divider_ratio{0U, 0U, 1U}, 0U};
    if (pll_exact) {
        score += OUTPUTS_PER_EXACT * count;
    } else {
        pll = outputs_pll_ratio(s, v);
        score += outputs_members_within(s, members, v, pll);
        if (score + OUTPUTS_PER_EXACT * fractional < floor) {
            return -1;
        }
    }
    // The fractional outputs that are exact, then, where they can still
    // reach floor, those within half a millihertz; a divider is formed
    // where the range needs it too.
    const uint8_t inexact = outputs_inexact(s, others, v, pll_exact, pll.ratio);
    score += OUTPUTS_PER_EXACT * (fractional - outputs_in(inexact));
    if (score + OUTPUTS_PER_WITHIN * outputs_in(inexact) < floor) {
        return score;
    }
    // The VCO times the PLL's c, which the fractional dividers take.
    const uint64_t vco_times_c = pll_exact ? v : outputs_vco_times_c(s, pll.ratio);
    const int within = outputs_fractional_score(
        s, inexact, pll_exact ? 0U : static_cast<uint8_t>(near), vco_times_c, pll.ratio.c);
    return within < 0 ? -1 : score + within;
}

// The best V for the outputs of set (not empty) whose score is floor at
// least (0 at least: a V that is not allowed scores below 0), walking their
// progressions upwards together. An output alone whose PLL some V makes
// exact has its first such V, known before the walk.
// NOLINTNEXTLINE(readability-function-cognitive-complexity): whole, for flash
[[gnu::noinline]] inline outputs_vco outputs_best_vco(const outputs_search& s, uint8_t set,
                                                      int floor) noexcept
{
    outputs_vco best{false, -1, 0U};
    uint64_t next[OUTPUT_COUNT];
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        next[n] = OUTPUTS_NONE;
        if ((set & outputs_bit(n)) != 0U) {
            const outputs_output& o = s.output[n];
            if (o.first > o.last) {
                return best;
            }
            if (set == outputs_bit(n) && o.exact_from != OUTPUTS_NONE) {
                if (OUTPUTS_PER_INTEGER + OUTPUTS_PER_EXACT >= floor) {
                    best = outputs_vco{true, OUTPUTS_PER_INTEGER + OUTPUTS_PER_EXACT, o.exact_from};
                }
                return best;
            }
            next[n] = o.first;
        }
    }
    const int bound = outputs_bound(s, set);
    floor = floor < 0 ? 0 : floor;
    for (;;) {
        uint64_t v = OUTPUTS_NONE;
        uint8_t members = 0U;
        uint8_t k = 0U;
        for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
            if ((set & outputs_bit(n)) != 0U) {
                if (next[n] < v) {
                    v = next[n];
                    members = outputs_bit(n);
                    k = n;
                } else if (next[n] == v) {
                    members = static_cast<uint8_t>(members | outputs_bit(n));
                }
            }
        }
        if (v == OUTPUTS_NONE) {
            return best;
        }
        for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
            if ((members & outputs_bit(n)) != 0U) {
                const uint64_t after = next[n] + 2U * s.output[n].m;
                next[n] = after > s.output[n].last ? OUTPUTS_NONE : after;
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
[[gnu::noinline]] inline output_setting outputs_setting(const outputs_search& s, uint8_t n,
                                                        bool pll_b, uint64_t v,
                                                        const outputs_ratio& pll,
                                                        bool lagging) noexcept
{
    const outputs_output& o = s.output[n];
    output_setting out{};
    out.on = true;
    out.pll_b = pll_b;
    out.r_div_log2 = o.r_div_log2;
    const auto d = static_cast<uint32_t>(outputs_quotient(v, o.m));
    if (outputs_remainder(v, o.m) == 0U && (d & 1U) == 0U) {
        out.divider = divider_ratio{d, 0U, 1U};
        out.integer_mode = (s.quadrature & outputs_bit(n)) == 0U;
        out.divide_by_4 = d == 4U;
        out.phase = lagging ? static_cast<uint8_t>(d) : 0U;
        out.exact = pll.exact;
        out.within_half_millihertz =
            pll.exact || outputs_within(s.unit, pll.gap, pll.ratio.c, d, o.r_div_log2);
    } else {
        const outputs_ratio x =
            outputs_fractional(s, outputs_vco_times_c(s, pll.ratio), pll.ratio.c, o.m);
        out.divider = x.ratio;
        out.exact = x.exact;
        out.within_half_millihertz =
            outputs_fractional_within(s.unit, x, pll.ratio.c, o.r_div_log2);
    }
    return out;
}

// The plan of the chosen split (the outputs of mask on PLL B) and V of each
// used PLL.
[[gnu::noinline]] inline outputs_plan outputs_plan_of(const outputs_search& s,
                                                      const outputs_request& request, uint8_t mask,
                                                      uint64_t v_a, uint64_t v_b) noexcept
{
    outputs_plan plan{};
    plan.ok = true;
    plan.pll_used[0] = true;
    plan.pll_used[1] = mask != 0U;
    const uint64_t v[PLL_COUNT] = {v_a, v_b};
    outputs_ratio pll[PLL_COUNT] = {outputs_pll_ratio(s, v_a), outputs_ratio{}};
    plan.pll[0] = pll[0].ratio;
    if (mask != 0U) {
        pll[1] = outputs_pll_ratio(s, v_b);
        plan.pll[1] = pll[1].ratio;
    }
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        if ((s.on & outputs_bit(n)) != 0U) {
            const uint8_t p = (mask & outputs_bit(n)) != 0U ? 1U : 0U;
            plan.output[n] =
                outputs_setting(s, n, p == 1U, v[p], pll[p], request.lags[n] != NOT_LAGGING);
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
// no choice is allowed. The splits are tried by level, the sum of the
// largest meeting groups of their two PLLs, the highest first; of two
// splits equal in the rest of rule 6, the smaller mask wins, whichever came
// first. Apart from plan_outputs, which holds s: a small core reaches the
// locals of a frame within 64 bytes of its start for less.
// NOLINTNEXTLINE(readability-function-cognitive-complexity): whole, for flash
[[gnu::noinline]] inline outputs_plan outputs_choose(const outputs_search& s,
                                                     const outputs_request& request) noexcept
{
    // The outputs that may be on PLL B: all but the lowest that is on.
    const auto others = static_cast<uint8_t>(s.on & (s.on - 1U));
    // The best score so far, -1 before any: then no bound falls short of it,
    // and each walk's floor is below 0, which it takes as 0.
    int best = -1;
    uint8_t best_mask = 0U;
    uint64_t best_a = 0U;
    uint64_t best_b = 0U;
    const int outputs = outputs_in(s.on);
    for (int level = outputs; level > 0; --level) {
        for (uint8_t split = outputs_bit(OUTPUT_COUNT); split != 0U; --split) {
            const auto mask = static_cast<uint8_t>(split - 1U);
            const auto on_a = static_cast<uint8_t>(s.on & ~mask);
            if ((mask & ~others) != 0U || s.most[on_a] + s.most[mask] != level ||
                !outputs_pairs_together(request, mask)) {
                continue;
            }
            const int bound_b = outputs_bound(s, mask);
            if (outputs_bound(s, on_a) + bound_b < best) {
                continue;
            }
            const outputs_vco a = outputs_best_vco(s, on_a, best - bound_b);
            if (!a.found) {
                continue;
            }
            outputs_vco b{true, 0, 0U};
            if (mask != 0U) {
                b = outputs_best_vco(s, mask, best - a.score);
                if (!b.found) {
                    continue;
                }
            }
            const int score = a.score + b.score;
            if (score > best ||
                (score == best &&
                 (a.v < best_a ||
                  (a.v == best_a && (b.v < best_b || (b.v == best_b && mask < best_mask)))))) {
                best = score;
                best_mask = mask;
                best_a = a.v;
                best_b = b.v;
            }
        }
    }
    return best >= 0 ? outputs_plan_of(s, request, best_mask, best_a, best_b) : outputs_plan{};
}

// NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)

}  // namespace detail

// The plan for every output of request, by the rule above; a request that
// rule 1 refuses, or that no choice allows, gives ok false and every field 0.
inline outputs_plan plan_outputs(const outputs_request& request) noexcept
{
    // With no output on, outputs_choose finds no choice: no plan.
    return detail::outputs_choose(detail::outputs_search_of(request), request);
}

}  // namespace fracdiv

#endif
