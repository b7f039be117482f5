// The retune's cases: a table of steps from a plan the chip holds to a new
// output, worked out by hand from the retune's rule (with exact fractions,
// not with the code under test), and the rule's check of a retuned plan
// read from its packed blocks, with the walks that step a band by a fixed
// step, each plan the retune of the one before. Shared by the host's suite
// and the checks that run on the targets: C++11 with <stdint.h> alone.
//
// The rule, for current (the plan the chip holds) and the fresh plan,
// plan_clock_exact(reference, output):
//   1. If current is not ok, the fresh plan is not ok, either is in the
//      divide-by-4 mode or their R differ, the result is the fresh plan.
//   2. Otherwise, with current's divider d and m = output * R: if V = d * m
//      lies within 600 MHz to 900 MHz, the result keeps d and R, with the
//      feedback ratio V / reference in lowest terms where its denominator is
//      at most C, else the nearer of the largest a + b/c <= V / reference and
//      the smallest a + b/c >= V / reference with c <= C (on a tie the one
//      with the smaller c, then the lower), or the other where the nearer's
//      VCO lies outside 600 MHz to 900 MHz. Otherwise the fresh plan.

#ifndef FRACDIV_TESTS_RETUNE_CASES_H
#define FRACDIV_TESTS_RETUNE_CASES_H

#include <stdint.h>

#include "divider/divider.h"
#include "plan/plan.h"
#include "plan_cases.h"
#include "registers/registers.h"
#include "table.h"

namespace retune_cases {

using namespace fracdiv;

using cases::read_row;
using plan_cases::rows_hold;

constexpr uint32_t C = FRAC_DENOMINATOR;
constexpr uint32_t VCO_MIN_HZ = 600000000U;
constexpr uint32_t VCO_MAX_HZ = 900000000U;

// A plan by its fields; its achieved output follows from them.
struct plan_fields {
    bool ok;
    divider_ratio pll;
    uint32_t divider;
    uint8_t r_div_log2;
    bool divide_by_4;
};

// The plan that fields describe, its achieved output by the plan's
// definition: reference * (a*c + b) over c * d * R.
constexpr clock_plan plan_of(uint32_t reference_hz, const plan_fields& fields)
{
    return clock_plan{
        fields.ok,
        fields.pll,
        divider_ratio{fields.divider, 0U, fields.divider == 0U ? 0U : 1U},
        fields.r_div_log2,
        fields.divide_by_4,
        uint64_t{reference_hz} * (uint64_t{fields.pll.a} * fields.pll.c + fields.pll.b),
        uint64_t{fields.pll.c} * fields.divider << fields.r_div_log2,
        false,
        false};
}

struct retune_row {
    char name[cases::NAME_SIZE];
    uint32_t reference_hz;
    // current is plan_clock_exact(reference, from_hz); 0 where it is a plan
    // of its own, written out.
    uint32_t from_hz;
    plan_fields current;
    uint32_t output_hz;
    plan_fields expected;
    uint64_t output_numerator;
    uint64_t output_denominator;
};

constexpr retune_row retune_rows[] CASES_TABLE = {
    // name, reference, from, current {ok, feedback ratio, divider, log2 R,
    // divide-by-4}, output, the retune's plan, its achieved output.
    // clang-format off
    // Within a band the divider stays, where the fresh plan would take 88
    // (7074010 Hz: 88 is exact, 86 is not) or 84 (7.3 MHz).
    {"within_band_keeps_86", 25000000U, 7074000U, {true, {24U, 2091U, 6250U}, 86U, 0U, false},
     7074010U, {true, {24U, 263027U, 786107U}, 86U, 0U, false}, 478239875000000ULL, 67605202ULL},
    {"within_band_takes_the_above", 25000000U, 7074000U, {true, {24U, 2091U, 6250U}, 86U, 0U, false},
     7074003U, {true, {24U, 43546U, 130155U}, 86U, 0U, false}, 79181650000000ULL, 11193330ULL},
    {"band_top_keeps_86", 25000000U, 7074000U, {true, {24U, 2091U, 6250U}, 86U, 0U, false},
     7300000U, {true, {25U, 14U, 125U}, 86U, 0U, false}, 78475000000ULL, 10750ULL},
    {"from_27_mhz_keeps_44", 27000000U, 14074000U, {true, {22U, 3157U, 3375U}, 44U, 0U, false},
     14074001U, {true, {22U, 351204U, 375455U}, 44U, 0U, false}, 232502778000000ULL, 16520020ULL},
    // The VCO's bounds: 86 * 6976745 Hz is 600.00007 MHz, 86 * 6976744 Hz
    // below 600 MHz; 100 * 9 MHz is 900 MHz, 100 * 9000001 Hz above it.
    {"just_above_600_mhz_keeps_86", 25000000U, 7074000U, {true, {24U, 2091U, 6250U}, 86U, 0U, false},
     6976745U, {true, {24U, 1U, 357143U}, 86U, 0U, false}, 214285825000000ULL, 30714298ULL},
    {"below_600_mhz_takes_fresh", 25000000U, 7074000U, {true, {24U, 2091U, 6250U}, 86U, 0U, false},
     6976744U, {true, {24U, 218023U, 390625U}, 88U, 0U, false}, 239825575000000ULL, 34375000ULL},
    {"above_900_mhz_takes_fresh", 25000000U, 7074000U, {true, {24U, 2091U, 6250U}, 86U, 0U, false},
     10500000U, {true, {24U, 9U, 25U}, 58U, 0U, false}, 15225000000ULL, 1450ULL},
    {"at_900_mhz_keeps_100", 25000000U, 6000000U, {true, {24U, 0U, 1U}, 100U, 0U, false},
     9000000U, {true, {36U, 0U, 1U}, 100U, 0U, false}, 900000000ULL, 100ULL},
    {"above_900_mhz_by_100_hz_takes_fresh", 25000000U, 6000000U, {true, {24U, 0U, 1U}, 100U, 0U, false},
     9000001U, {true, {28U, 250001U, 312500U}, 80U, 0U, false}, 225000025000000ULL, 25000000ULL},
    // 13998838 = 14 * 999917: V / reference is exact only where 7 divides
    // d * m, so the fresh plans take 112 and 70, and at a bound the
    // neighbour nearer V lies outside it.
    {"at_600_mhz_takes_the_above", 13998838U, 6000001U, {true, {42U, 860636U, 999917U}, 100U, 0U, false},
     6000000U, {true, {42U, 863705U, 1003491U}, 100U, 0U, false}, 602094600000026ULL, 100349100ULL},
    {"at_900_mhz_takes_the_below", 13998838U, 6000001U, {true, {42U, 860636U, 999917U}, 100U, 0U, false},
     9000000U, {true, {64U, 178613U, 613684U}, 100U, 0U, false}, 552315599999982ULL, 61368400ULL},
    // From 20971500 = 20 * C, 10 * 62914499 Hz over the reference is
    // 30 - 1/(2C): halfway between 30 - 1/C and 30, which has the smaller c.
    {"tie_takes_the_smaller_c", 20971500U, 63000000U, {true, {30U, 570U, 13981U}, 10U, 0U, false},
     62914499U, {true, {30U, 0U, 1U}, 10U, 0U, false}, 629145000ULL, 10ULL},
    // R: kept where it stays, fresh where it changes.
    {"r_2_keeps_1000_to_900_mhz", 25000000U, 300000U, {true, {24U, 0U, 1U}, 1000U, 1U, false},
     450000U, {true, {36U, 0U, 1U}, 1000U, 1U, false}, 900000000ULL, 2000ULL},
    {"r_128_keeps_1876", 25000000U, 2500U, {true, {24U, 8U, 625U}, 1876U, 7U, false},
     2600U, {true, {24U, 15208U, 15625U}, 1876U, 7U, false}, 9755200000000ULL, 3752000000ULL},
    {"r_128_above_900_mhz_takes_fresh", 25000000U, 2500U, {true, {24U, 8U, 625U}, 1876U, 7U, false},
     3906U, {true, {24U, 15024U, 390625U}, 1202U, 7U, false}, 234750600000000ULL, 60100000000ULL},
    {"r_changes_below_500_khz", 25000000U, 500000U, {true, {24U, 0U, 1U}, 1200U, 0U, false},
     499999U, {true, {24U, 124981U, 390625U}, 608U, 1U, false}, 237499525000000ULL, 475000000ULL},
    {"r_changes_at_500_khz", 25000000U, 499999U, {true, {24U, 124981U, 390625U}, 608U, 1U, false},
     500000U, {true, {24U, 0U, 1U}, 1200U, 0U, false}, 600000000ULL, 1200ULL},
    // The divide-by-4 mode, on either side: always fresh. Divider 4 at
    // 150 MHz would give a VCO of 600 MHz.
    {"to_divide_by_4", 25000000U, 150000000U, {true, {36U, 0U, 1U}, 6U, 0U, false},
     150000001U, {true, {24U, 0U, 1U}, 4U, 0U, true}, 600000000ULL, 4ULL},
    {"from_divide_by_4_to_150_mhz", 25000000U, 200000000U, {true, {32U, 0U, 1U}, 4U, 0U, true},
     150000000U, {true, {36U, 0U, 1U}, 6U, 0U, false}, 900000000ULL, 6ULL},
    {"within_divide_by_4", 25000000U, 200000000U, {true, {32U, 0U, 1U}, 4U, 0U, true},
     180000000U, {true, {28U, 4U, 5U}, 4U, 0U, true}, 3600000000ULL, 20ULL},
    // From no plan (the one for an output out of range), and from a plan
    // whose fields are a plan's but which is not ok.
    {"from_no_plan", 25000000U, 2499U, {false, {0U, 0U, 0U}, 0U, 0U, false},
     7074010U, {true, {24U, 281411U, 312500U}, 88U, 0U, false}, 194535275000000ULL, 27500000ULL},
    {"from_a_plan_not_ok", 25000000U, 0U, {false, {24U, 2091U, 6250U}, 86U, 0U, false},
     7074010U, {true, {24U, 281411U, 312500U}, 88U, 0U, false}, 194535275000000ULL, 27500000ULL},
    // To operands out of range: no plan, whatever current is.
    {"to_output_above_range", 25000000U, 7074000U, {true, {24U, 2091U, 6250U}, 86U, 0U, false},
     200000001U, {false, {0U, 0U, 0U}, 0U, 0U, false}, 0ULL, 0ULL},
    {"to_output_below_range", 25000000U, 7074000U, {true, {24U, 2091U, 6250U}, 86U, 0U, false},
     2499U, {false, {0U, 0U, 0U}, 0U, 0U, false}, 0ULL, 0ULL},
    {"reference_below_range", 9999999U, 0U, {true, {24U, 2091U, 6250U}, 86U, 0U, false},
     7074010U, {false, {0U, 0U, 0U}, 0U, 0U, false}, 0ULL, 0ULL},
    // clang-format on
};

constexpr bool same_plan(const clock_plan& x, const clock_plan& y)
{
    return x.ok == y.ok && plan_cases::same_ratio(x.pll, y.pll) &&
           plan_cases::same_ratio(x.output, y.output) && x.r_div_log2 == y.r_div_log2 &&
           x.divide_by_4 == y.divide_by_4 && x.output_numerator == y.output_numerator &&
           x.output_denominator == y.output_denominator;
}

// The row's current plan is the fresh one it names, and the retune gives the
// hand-worked plan.
constexpr bool row_holds(const retune_row& row)
{
    return (row.from_hz == 0U || same_plan(plan_clock_exact(row.reference_hz, row.from_hz),
                                           plan_of(row.reference_hz, row.current))) &&
           same_plan(
               plan_retune(plan_of(row.reference_hz, row.current), row.reference_hz, row.output_hz),
               clock_plan{row.expected.ok, row.expected.pll,
                          row.expected.ok ? divider_ratio{row.expected.divider, 0U, 1U}
                                          : divider_ratio{0U, 0U, 0U},
                          row.expected.r_div_log2, row.expected.divide_by_4, row.output_numerator,
                          row.output_denominator, false, false});
}

// The rules a retuned plan is checked against; retune_rule_text says each.
enum retune_rule : uint8_t {
    RETUNE_HELD,
    RETUNE_NO_PLAN_FIELDS_NOT_ZERO,
    RETUNE_NO_PLAN_IN_RANGE,
    RETUNE_BLOCK_BITS,
    RETUNE_DIVIDER,
    RETUNE_R,
    RETUNE_FIELDS_NOT_BLOCKS,
    RETUNE_VCO,
    RETUNE_NOT_EXACT,
    RETUNE_NOT_LOWEST_TERMS,
    RETUNE_NOT_CLOSEST,
    RETUNE_NOT_NEARER,
    RETUNE_ACHIEVED_OUTPUT,
    RETUNE_NOT_FRESH,
};

// Only the host reports rules by their text, as with the plan's rules.
inline const char* retune_rule_text(retune_rule rule)
{
    switch (rule) {
        case RETUNE_HELD:
            return "the rules held";
        case RETUNE_NO_PLAN_FIELDS_NOT_ZERO:
            return "operands out of range, but a plan or a field not 0";
        case RETUNE_NO_PLAN_IN_RANGE:
            return "no plan for operands in range";
        case RETUNE_BLOCK_BITS:
            return "a PLL block with R or DIVBY4 bits, or bit 7 set";
        case RETUNE_DIVIDER:
            return "the output block's divider is not the rule's: current's, or the fresh one";
        case RETUNE_R:
            return "the output block's R is not the smallest that brings it to 500 kHz";
        case RETUNE_FIELDS_NOT_BLOCKS:
            return "the plan's fields are not what its blocks hold";
        case RETUNE_VCO:
            return "the VCO is outside 600 MHz to 900 MHz";
        case RETUNE_NOT_EXACT:
            return "V / reference fits the fixed denominator, but the ratio is not it in lowest "
                   "terms";
        case RETUNE_NOT_LOWEST_TERMS:
            return "the feedback ratio is not in lowest terms";
        case RETUNE_NOT_CLOSEST:
            return "a fraction of c <= 1048575 lies between the feedback ratio and V / reference";
        case RETUNE_NOT_NEARER:
            return "the feedback ratio is the closest fraction that the tie and VCO rules do not "
                   "pick";
        case RETUNE_ACHIEVED_OUTPUT:
            return "the plan's achieved output is not what its blocks give";
        case RETUNE_NOT_FRESH:
            return "where the result is the fresh plan, it is not plan_clock_exact's";
    }
    return "an unknown rule";
}

// The checks of retune_failure, which follows them. A feedback ratio is
// taken as the fraction p/q = (a*q + b)/q: with a VCO of at most 900 MHz
// from 10 MHz, p is below 2^27, q below 2^20, V below 2^30 and the
// reference below 2^26, so that every product formed fits 64 bits.

inline uint32_t gcd_of(uint32_t x, uint32_t y)
{
    while (y != 0U) {
        const uint32_t rest = x % y;
        x = y;
        y = rest;
    }
    return x;
}

// V / reference can be written with a denominator of at most C.
inline bool exact_at(uint32_t v, uint32_t reference_hz)
{
    return reference_hz / gcd_of(v, reference_hz) <= C;
}

// R's log2: the smallest power of two that brings the output to 500 kHz,
// or 128 (7).
inline uint8_t r_div_log2_for(uint32_t output_hz)
{
    uint8_t k = 0U;
    while (k < 7U && (uint64_t{output_hz} << k) < 500000U) {
        ++k;
    }
    return k;
}

// The fresh plan's divider for m = output * R: 4 above 150 MHz; else the
// first even candidate, from the smallest >= 6 with d * m >= 600 MHz up
// while d <= 2048 and d * m <= 900 MHz, whose V / reference is exact, or
// the first candidate where none is.
inline uint32_t fresh_divider(uint32_t reference_hz, uint32_t m)
{
    if (m > 150000000U) {
        return 4U;
    }
    uint32_t first = (VCO_MIN_HZ + m - 1U) / m;
    first += first % 2U;
    first = first < 6U ? 6U : first;
    for (uint32_t d = first; d <= 2048U && uint64_t{d} * m <= VCO_MAX_HZ; d += 2U) {
        if (exact_at(d * m, reference_hz)) {
            return d;
        }
    }
    return first;
}

// The inverse of r modulo q, for 0 <= r < q, q > 1 and the two coprime, by
// the extended Euclid algorithm; every coefficient stays within q.
inline uint32_t inverse_modulo(uint32_t r, uint32_t q)
{
    int32_t t0 = 0;
    int32_t t1 = 1;
    uint32_t r0 = q;
    uint32_t r1 = r;
    while (r1 != 0U) {
        const uint32_t k = r0 / r1;
        const uint32_t r2 = r0 - k * r1;
        const int32_t t2 = t0 - static_cast<int32_t>(k) * t1;
        r0 = r1;
        r1 = r2;
        t0 = t1;
        t1 = t2;
    }
    return t0 < 0 ? static_cast<uint32_t>(t0 + static_cast<int32_t>(q)) : static_cast<uint32_t>(t0);
}

struct fraction {
    uint64_t p;
    uint32_t q;
};

// The neighbour of p/q (in lowest terms, q <= C) among the fractions of
// denominator at most C, above it or below it: p'/q' with p'q - pq' = 1
// (above) or pq' - p'q = 1 (below), q' the largest such at most C. No
// fraction lies strictly between the two with a denominator below q + q',
// which is above C.
inline fraction neighbour_of(uint64_t p, uint32_t q, bool above)
{
    // p q' is -1 (above) or 1 (below) modulo q; any q' for q = 1.
    uint32_t residue = 0U;
    if (q > 1U) {
        const uint32_t inverse = inverse_modulo(static_cast<uint32_t>(p % q), q);
        residue = above ? q - inverse : inverse;
    }
    const uint32_t q2 = residue + (C - residue) / q * q;
    return fraction{above ? (p * q2 + 1U) / q : (p * q2 - 1U) / q, q2};
}

// The VCO of ratio p/q, reference * p / q, within 600 MHz to 900 MHz.
inline bool vco_legal(uint32_t reference_hz, const fraction& x)
{
    return reference_hz * x.p >= uint64_t{VCO_MIN_HZ} * x.q &&
           reference_hz * x.p <= uint64_t{VCO_MAX_HZ} * x.q;
}

// Rule 2's choice for an x = V / reference that no fraction of
// denominator at most C gives, and the ratio p/q picked, which must be one
// of x's two neighbours: the first rule it breaks.
inline retune_rule closest_failure(uint32_t reference_hz, uint32_t v, const fraction& picked)
{
    if (gcd_of(static_cast<uint32_t>(picked.p % picked.q), picked.q) != 1U) {
        return RETUNE_NOT_LOWEST_TERMS;
    }
    const bool below = picked.p * reference_hz < uint64_t{v} * picked.q;
    const fraction other = neighbour_of(picked.p, picked.q, below);
    // picked and other are neighbours: x lies strictly between them (it
    // cannot be either), so they are the largest fraction <= x and the
    // smallest >= x.
    const fraction lo = below ? picked : other;
    const fraction hi = below ? other : picked;
    if (lo.p * reference_hz >= uint64_t{v} * lo.q || hi.p * reference_hz <= uint64_t{v} * hi.q) {
        return RETUNE_NOT_CLOSEST;
    }
    // x - lo = gap_lo / (reference * lo.q), hi - x = gap_hi / (reference *
    // hi.q); both are below hi - lo = 1 / (lo.q * hi.q), so gap_lo * hi.q
    // and gap_hi * lo.q are below the reference.
    const uint64_t gap_lo = uint64_t{v} * lo.q - lo.p * reference_hz;
    const uint64_t gap_hi = hi.p * reference_hz - uint64_t{v} * hi.q;
    const bool lo_nearer =
        gap_lo * hi.q < gap_hi * lo.q || (gap_lo * hi.q == gap_hi * lo.q && lo.q <= hi.q);
    const bool take_lo = lo_nearer ? vco_legal(reference_hz, lo) : !vco_legal(reference_hz, hi);
    return take_lo == below ? RETUNE_HELD : RETUNE_NOT_NEARER;
}

// What a check found: the first rule broken, whether the divider was kept
// and whether V / reference was exact.
struct retune_check {
    retune_rule rule;
    bool kept;
    bool exact;
};

// The plan's R, divider and feedback ratio from its packed blocks, against
// divider d and V = d * m: the first rule broken.
inline retune_rule blocks_failure(uint32_t reference_hz, uint8_t r_div_log2, uint32_t d, uint32_t v,
                                  const clock_plan& plan, retune_check& check)
{
    const multisynth_registers pll_block = pll_registers(encode_divider_params(plan.pll));
    const multisynth_registers output_block =
        output_registers(encode_divider_params(plan.output), plan.r_div_log2,
                         plan.divide_by_4 ? DIVIDE_BY_4 : DIVIDE_BY_RATIO);
    const plan_cases::decoded_block pll = plan_cases::decode(pll_block);
    const plan_cases::decoded_block out = plan_cases::decode(output_block);
    if (pll.r_div_log2 != 0U || pll.divby4 != 0U || pll.bit7 != 0U || out.bit7 != 0U) {
        return RETUNE_BLOCK_BITS;
    }
    uint32_t block_d = 0U;
    if (plan_cases::output_divider(out, block_d) != plan_cases::RULES_HELD || block_d != d) {
        return RETUNE_DIVIDER;
    }
    if (out.r_div_log2 != r_div_log2) {
        return RETUNE_R;
    }
    // The feedback ratio (P1 + 512 + P2 / P3) / 128 is p / P3, with 128 p =
    // (P1 + 512) * P3 + P2.
    const uint32_t q = pll.p3;
    const uint64_t scaled_p = plan_cases::scaled_ratio(pll);
    if (q == 0U || scaled_p % 128U != 0U) {
        return RETUNE_FIELDS_NOT_BLOCKS;
    }
    const fraction ratio{scaled_p / 128U, q};
    if (!plan_cases::same_ratio(plan.pll, divider_ratio{static_cast<uint32_t>(ratio.p / q),
                                                        static_cast<uint32_t>(ratio.p % q), q}) ||
        !plan_cases::same_ratio(plan.output, divider_ratio{d, 0U, 1U}) ||
        plan.r_div_log2 != r_div_log2 || plan.divide_by_4 != (d == 4U)) {
        return RETUNE_FIELDS_NOT_BLOCKS;
    }
    if (!vco_legal(reference_hz, ratio)) {
        return RETUNE_VCO;
    }
    const uint32_t g = gcd_of(v, reference_hz);
    check.exact = reference_hz / g <= C;
    if (check.exact && (ratio.q != reference_hz / g || ratio.p != v / g)) {
        return RETUNE_NOT_EXACT;
    }
    const retune_rule closest = check.exact ? RETUNE_HELD : closest_failure(reference_hz, v, ratio);
    if (closest != RETUNE_HELD) {
        return closest;
    }
    const plan_cases::block_output given =
        plan_cases::output_of(reference_hz, pll_block, output_block);
    return given.ok && given.numerator == 128U * plan.output_numerator &&
                   given.denominator == 128U * plan.output_denominator
               ? RETUNE_HELD
               : RETUNE_ACHIEVED_OUTPUT;
}

// plan, the retune of current to output_hz from reference_hz, against the
// rule, read from its packed blocks (and, where the result is the fresh
// plan, compared with plan_clock_exact's too).
inline retune_check retune_failure(uint32_t reference_hz, const clock_plan& current,
                                   uint32_t output_hz, const clock_plan& plan)
{
    retune_check check{RETUNE_HELD, false, false};
    const bool in_range = reference_hz >= 10000000U && reference_hz <= 40000000U &&
                          output_hz >= 2500U && output_hz <= 200000000U;
    if (!in_range) {
        check.rule = same_plan(plan, NO_PLAN) ? RETUNE_HELD : RETUNE_NO_PLAN_FIELDS_NOT_ZERO;
        return check;
    }
    if (!plan.ok) {
        check.rule = RETUNE_NO_PLAN_IN_RANGE;
        return check;
    }
    const uint8_t k = r_div_log2_for(output_hz);
    const uint32_t m = output_hz << k;  // below 1 MHz wherever k > 0
    const uint64_t v_kept = uint64_t{current.output.a} * m;
    check.kept = current.ok && !current.divide_by_4 && m <= 150000000U && current.r_div_log2 == k &&
                 v_kept >= VCO_MIN_HZ && v_kept <= VCO_MAX_HZ;
    const uint32_t d = check.kept ? current.output.a : fresh_divider(reference_hz, m);
    check.rule = blocks_failure(reference_hz, k, d, d * m, plan, check);
    if (check.rule == RETUNE_HELD && !check.kept &&
        !same_plan(plan, plan_clock_exact(reference_hz, output_hz))) {
        check.rule = RETUNE_NOT_FRESH;
    }
    return check;
}

// What a walk found: its steps, how many were exact and how many kept the
// divider, and how many broke a rule, with the first of those.
struct walk_counts {
    uint32_t steps;
    uint32_t exact;
    uint32_t kept;
    uint32_t broken;
    uint32_t first_broken_hz;
    retune_rule first_rule;
};

// Outputs from first towards last (up or down) by step hertz, as far as
// last: the first plan the retune of no plan (the fresh one), each next the
// retune of the one before, each checked. visit(output, plan, check) sees
// every step.
template <typename Visit>
walk_counts walk(uint32_t reference_hz, uint32_t first, uint32_t last, uint32_t step, Visit visit)
{
    walk_counts counts{0U, 0U, 0U, 0U, 0U, RETUNE_HELD};
    const bool up = last >= first;
    const uint32_t n = (up ? last - first : first - last) / step + 1U;
    clock_plan current = NO_PLAN;
    for (uint32_t i = 0U; i < n; ++i) {
        const uint32_t hz = up ? first + i * step : first - i * step;
        const clock_plan retuned = plan_retune(current, reference_hz, hz);
        const retune_check check = retune_failure(reference_hz, current, hz, retuned);
        ++counts.steps;
        counts.exact += check.exact ? 1U : 0U;
        counts.kept += check.kept ? 1U : 0U;
        if (check.rule != RETUNE_HELD && counts.broken++ == 0U) {
            counts.first_broken_hz = hz;
            counts.first_rule = check.rule;
        }
        visit(hz, retuned, check);
        current = retuned;
    }
    return counts;
}

}  // namespace retune_cases

#endif
