// A second working of the single-output plan, to the millihertz, from its
// rule alone: the range checks, R, the candidate dividers, each one's
// feedback ratio (exact, or the nearer of its two closest fractions whose
// VCO stays in range), the choice among them, and the retune that keeps the
// divider. It shares nothing with the library but the records it fills.
//
// Every quantity is a whole number of millihertz (or a ratio of two), held
// in 64 bits; where two such are multiplied, the product is formed in full
// (wide.h), so that no comparison here can overflow. Host C++17.
//
// The closest fractions come from the continued fraction of V / reference:
// the last convergent h/k with k <= FRAC_DENOMINATOR and the largest
// semiconvergent past it are neighbours (their cross product is 1), they
// lie on either side of the quotient, and any fraction strictly between two
// neighbours has a denominator of at least the sum of theirs, which is past
// FRAC_DENOMINATOR: so they are the largest below and the smallest above.

#ifndef FRACDIV_TESTS_MILLIHERTZ_MODEL_H
#define FRACDIV_TESTS_MILLIHERTZ_MODEL_H

#include <cstdint>
#include <vector>

#include "divider/divider.h"
#include "wide.h"

namespace millihertz_model {

using fracdiv::divider_ratio;

constexpr std::uint64_t MHZ = 1000000000U;  // in millihertz
constexpr std::uint64_t KHZ = 1000000U;
constexpr std::uint64_t HZ = 1000U;

constexpr std::uint64_t LOWEST_REFERENCE = 10U * MHZ;
constexpr std::uint64_t HIGHEST_REFERENCE = 40U * MHZ;
constexpr std::uint64_t LOWEST_OUTPUT = 2500U * HZ;
constexpr std::uint64_t HIGHEST_OUTPUT = 200U * MHZ;
constexpr std::uint64_t LOWEST_VCO = 600U * MHZ;
constexpr std::uint64_t HIGHEST_VCO = 900U * MHZ;
constexpr std::uint64_t LOWEST_MULTISYNTH = 500U * KHZ;  // the m that R brings the output to
constexpr std::uint64_t DIVIDE_BY_4_ABOVE = 150U * MHZ;
constexpr std::uint64_t LARGEST_DIVIDER = 2048U;
constexpr std::uint32_t LARGEST_R_LOG2 = 7U;
constexpr std::uint64_t LARGEST_C = fracdiv::FRAC_DENOMINATOR;

// The fields of the library's clock_plan, and which candidate was taken
// (0 for the first) of how many, which the comparisons leave out.
struct plan {
    bool ok;
    divider_ratio pll;
    divider_ratio output;
    std::uint8_t r_div_log2;
    bool divide_by_4;
    std::uint64_t output_numerator;
    std::uint64_t output_denominator;
    bool exact;
    bool within_half_millihertz;
    std::uint32_t candidate;
    std::uint32_t candidates;
};

// p / q, q > 0.
struct fraction {
    std::uint64_t p;
    std::uint64_t q;
};

// x * y < z * w, exactly.
inline bool product_less(std::uint64_t x, std::uint64_t y, std::uint64_t z, std::uint64_t w)
{
    return cases::product(x, y) < cases::product(z, w);
}

inline bool product_equal(std::uint64_t x, std::uint64_t y, std::uint64_t z, std::uint64_t w)
{
    return cases::product(x, y) == cases::product(z, w);
}

inline bool less(fraction x, fraction y)
{
    return product_less(x.p, y.q, y.p, x.q);
}

inline std::uint64_t gcd(std::uint64_t x, std::uint64_t y)
{
    while (y != 0U) {
        const std::uint64_t r = x % y;
        x = y;
        y = r;
    }
    return x;
}

inline fraction lowest_terms(fraction x)
{
    const std::uint64_t g = gcd(x.p, x.q);
    return fraction{x.p / g, x.q / g};
}

// The largest fraction with a denominator of at most largest_c below x and
// the smallest above it, for an x whose own denominator in lowest terms is
// past largest_c (largest_c >= 1). Both come out in lowest terms.
struct neighbours {
    fraction below;
    fraction above;
};

inline neighbours closest_fractions(fraction x, std::uint64_t largest_c)
{
    // Convergents h[n]/k[n], with h[-2]/k[-2] = 0/1 and h[-1]/k[-1] = 1/0;
    // here older = n - 2 and last = n - 1.
    fraction older{0U, 1U};
    fraction last{1U, 0U};
    std::uint64_t numerator = x.p;
    std::uint64_t denominator = x.q;
    // A remainder of 0 would end the expansion at x itself, with k <=
    // largest_c: not for an x that meets the condition.
    while (denominator != 0U) {
        const std::uint64_t term = numerator / denominator;
        // k[n] = term * k[n-1] + k[n-2] past largest_c: stop at n - 1. Not
        // at n = 0, where k[-1] = 0 and k[0] = 1.
        if (last.q != 0U && term > (largest_c - older.q) / last.q) {
            const std::uint64_t t = (largest_c - older.q) / last.q;
            const fraction semiconvergent{older.p + t * last.p, older.q + t * last.q};
            return less(last, x) ? neighbours{last, semiconvergent}
                                 : neighbours{semiconvergent, last};
        }
        const fraction next{term * last.p + older.p, term * last.q + older.q};
        older = last;
        last = next;
        const std::uint64_t remainder = numerator % denominator;
        numerator = denominator;
        denominator = remainder;
    }
    return neighbours{x, x};
}

inline divider_ratio ratio_of(fraction x)
{
    return divider_ratio{static_cast<std::uint32_t>(x.p / x.q),
                         static_cast<std::uint32_t>(x.p % x.q), static_cast<std::uint32_t>(x.q)};
}

// The VCO of reference * ratio (in mHz) within 600 MHz to 900 MHz.
inline bool vco_in_range(std::uint64_t reference, fraction ratio)
{
    return !product_less(reference, ratio.p, LOWEST_VCO, ratio.q) &&
           !product_less(HIGHEST_VCO, ratio.q, reference, ratio.p);
}

// A candidate's feedback ratio for the VCO v: v / reference where its
// denominator in lowest terms is at most LARGEST_C, else the nearer of the
// two closest fractions (a tie to the smaller denominator, then the lower),
// or the other where the nearer one's VCO is out of range.
struct feedback {
    fraction ratio;
    bool exact;
};

inline feedback feedback_for(std::uint64_t v, std::uint64_t reference)
{
    const fraction x = lowest_terms(fraction{v, reference});
    if (x.q <= LARGEST_C) {
        return feedback{x, true};
    }
    const neighbours n = closest_fractions(x, LARGEST_C);
    // x against the midpoint of the two, (pl qu + pu ql) / (2 ql qu).
    const std::uint64_t twice_denominators = 2U * n.below.q * n.above.q;
    const std::uint64_t midpoint_numerator = n.below.p * n.above.q + n.above.p * n.below.q;
    const bool below_midpoint = product_less(x.p, twice_denominators, x.q, midpoint_numerator);
    const bool above_midpoint = product_less(x.q, midpoint_numerator, x.p, twice_denominators);
    const bool below_nearer =
        below_midpoint || (!above_midpoint && n.below.q <= n.above.q);  // a tie
    const fraction nearer = below_nearer ? n.below : n.above;
    const fraction other = below_nearer ? n.above : n.below;
    return feedback{vco_in_range(reference, nearer) ? nearer : other, false};
}

// The smallest R (as log2) that brings output * R to 500 kHz, or 128.
inline std::uint32_t r_log2_for(std::uint64_t output)
{
    std::uint32_t r = 0U;
    while (r < LARGEST_R_LOG2 && (output << r) < LOWEST_MULTISYNTH) {
        ++r;
    }
    return r;
}

// The candidate output dividers for m = output * R, in the order tried.
inline std::vector<std::uint64_t> candidate_dividers(std::uint64_t m)
{
    std::vector<std::uint64_t> dividers;
    if (m > DIVIDE_BY_4_ABOVE) {
        dividers.push_back(4U);
        return dividers;
    }
    std::uint64_t d = 6U;
    while (d * m < LOWEST_VCO) {
        d += 2U;
    }
    for (; d <= LARGEST_DIVIDER && d * m <= HIGHEST_VCO; d += 2U) {
        dividers.push_back(d);
    }
    return dividers;
}

// The plan's fields for a ratio, a divider d and R, the achieved output
// reference * ratio / (d * R) held against output.
inline plan plan_of(std::uint64_t reference, std::uint64_t output, fraction ratio, std::uint64_t d,
                    std::uint32_t r_log2)
{
    const std::uint64_t divisor = (ratio.q * d) << r_log2;
    // |2 reference p - 2 output divisor| <= divisor, the product with 2 output
    // +- 1 compared in full.
    const bool within = !product_less(2U * reference, ratio.p, 2U * output - 1U, divisor) &&
                        !product_less(2U * output + 1U, divisor, 2U * reference, ratio.p);
    plan result{};
    result.ok = true;
    result.pll = ratio_of(ratio);
    result.output = divider_ratio{static_cast<std::uint32_t>(d), 0U, 1U};
    result.r_div_log2 = static_cast<std::uint8_t>(r_log2);
    result.divide_by_4 = d == 4U;
    result.output_numerator = reference * ratio.p;
    result.output_denominator = divisor;
    result.exact = product_equal(reference, ratio.p, output, divisor);
    result.within_half_millihertz = within;
    return result;
}

inline bool plans_at_all(std::uint64_t reference, std::uint64_t output)
{
    return reference >= LOWEST_REFERENCE && reference <= HIGHEST_REFERENCE &&
           output >= LOWEST_OUTPUT && output <= HIGHEST_OUTPUT;
}

// The plan for output from reference, both in millihertz.
inline plan plan_exact(std::uint64_t reference, std::uint64_t output)
{
    if (!plans_at_all(reference, output)) {
        return plan{};
    }
    const std::uint32_t r_log2 = r_log2_for(output);
    const std::uint64_t m = output << r_log2;
    const std::vector<std::uint64_t> dividers = candidate_dividers(m);
    const auto count = static_cast<std::uint32_t>(dividers.size());
    if (count == 0U) {
        return plan{};  // not for any operands in range
    }
    const auto taken = [&](std::uint32_t i, fraction ratio) {
        plan p = plan_of(reference, output, ratio, dividers[i], r_log2);
        p.candidate = i;
        p.candidates = count;
        return p;
    };
    // The first candidate whose ratio is exact: d * m / reference has the
    // denominator reference / gcd(d * m, reference) in lowest terms, and
    // with g = gcd(m, reference), gcd(d * m, reference) = g * gcd(d,
    // reference / g), since m / g and reference / g have no common factor.
    const std::uint64_t g = gcd(m, reference);
    for (std::uint32_t i = 0U; i < count; ++i) {
        if (reference / g / gcd(dividers[i], reference / g) <= LARGEST_C) {
            return taken(i, lowest_terms(fraction{dividers[i] * m, reference}));
        }
    }
    // Else the first whose ratio brings the output within half a
    // millihertz, else the first.
    for (std::uint32_t i = 0U; i < count; ++i) {
        const plan p = taken(i, feedback_for(dividers[i] * m, reference).ratio);
        if (p.within_half_millihertz) {
            return p;
        }
    }
    return taken(0U, feedback_for(dividers[0] * m, reference).ratio);
}

// The whole-hertz plan: the dividers of the millihertz plan for 1000 times
// the operands, the achieved fraction with the reference in hertz.
inline plan plan_exact_hertz(std::uint32_t reference_hz, std::uint32_t output_hz)
{
    plan result = plan_exact(std::uint64_t{reference_hz} * HZ, std::uint64_t{output_hz} * HZ);
    if (result.ok) {
        result.output_numerator =
            std::uint64_t{reference_hz} *
            (std::uint64_t{result.pll.a} * result.pll.c + std::uint64_t{result.pll.b});
    }
    return result;
}

// The divider that a retune from current to output keeps, with current's
// R: where both plans are ok, neither divides by 4, their R agree and the
// divider brings the new VCO within 600 MHz to 900 MHz. Else 0: the retune
// is the fresh plan.
inline std::uint64_t kept_divider(const plan& current, const plan& fresh, std::uint64_t output)
{
    if (!current.ok || !fresh.ok || current.divide_by_4 || fresh.divide_by_4 ||
        current.r_div_log2 != fresh.r_div_log2) {
        return 0U;
    }
    const std::uint64_t d = current.output.a;
    const std::uint64_t v = d * (output << fresh.r_div_log2);
    return v < LOWEST_VCO || v > HIGHEST_VCO ? 0U : d;
}

// A new output from the plan current: its divider and R kept, with the
// ratio for the new VCO (exact, else the nearer closest fraction whose VCO
// is in range, within half a millihertz or not), where kept_divider keeps
// them; else the fresh plan.
inline plan retune(const plan& current, std::uint64_t reference, std::uint64_t output)
{
    const plan fresh = plan_exact(reference, output);
    const std::uint64_t d = kept_divider(current, fresh, output);
    if (d == 0U) {
        return fresh;
    }
    const std::uint64_t v = d * (output << fresh.r_div_log2);
    plan kept = plan_of(reference, output, feedback_for(v, reference).ratio, d, fresh.r_div_log2);
    kept.candidates = 1U;
    return kept;
}

}  // namespace millihertz_model

#endif
