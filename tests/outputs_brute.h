// The plan for several outputs worked out apart from the code under test:
// every choice that the rule allows is enumerated (each output's PLL, each
// used PLL's VCO from its finite set) and the best is taken by the rule's
// order. The arithmetic is exact and its own: the closest fractions come
// from a walk down the Stern-Brocot tree, checked in the tests against a
// scan of every denominator. Host only (C++17), in 64-bit integers so that
// a 32-bit build runs it too.
//
// The rule, with the readings that it needs:
//   - The achieved VCO of a PLL is reference * its feedback ratio.
//   - "V / m is an even integer" is about the VCO aimed at, V: where
//     V / reference has no exact ratio, an output with V = d * m keeps the
//     integer divider d, and is inexact.
//   - An output is exact when achieved VCO / (divider * R) is the wanted
//     frequency.
//   - A fractional divider is achieved VCO / m where that fraction has
//     c <= 1048575 and lies within 8 + 1/1048575 to 2048; otherwise, of its
//     two closest fractions, those within that range, the nearer to
//     achieved VCO / m (on a tie the smaller c, then the lower one). None
//     in range: the choice is not allowed. Its condition 8 < V / m < 2048
//     is on the V aimed at.
//   - An unused PLL, and an output that is off, have every field 0.

#ifndef FRACDIV_TESTS_OUTPUTS_BRUTE_H
#define FRACDIV_TESTS_OUTPUTS_BRUTE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "plan/outputs.h"
#include "wide.h"

namespace outputs_brute {

using namespace fracdiv;

constexpr std::uint64_t LARGEST_C = 1048575U;
constexpr std::uint64_t VCO_MIN_HZ = 600000000U;
constexpr std::uint64_t VCO_MAX_HZ = 900000000U;
constexpr std::uint64_t DIVIDE_BY_4_ABOVE_HZ = 150000000U;

// Element i of a record's array; i is below its size wherever it is used.
template <typename T, std::size_t N>
constexpr T& element(T (&array)[N], std::size_t i)
{
    return array[i];  // NOLINT(cppcoreguidelines-pro-bounds-constant-array-index)
}
template <typename T, std::size_t N>
constexpr const T& element(const T (&array)[N], std::size_t i)
{
    return array[i];  // NOLINT(cppcoreguidelines-pro-bounds-constant-array-index)
}

// Exact 128-bit products, as the cores' checks form them.
using cases::product;
using cases::wide;

// a * b against c * d, exactly, for any 64-bit operands: -1, 0 or 1.
inline int compare_products(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d)
{
    const wide x = product(a, b);
    const wide y = product(c, d);
    if (x == y) {
        return 0;
    }
    return x < y ? -1 : 1;
}

// p / q, q at least 1.
struct fraction {
    std::uint64_t p;
    std::uint64_t q;
};

inline divider_ratio ratio_of(fraction f)
{
    return divider_ratio{static_cast<std::uint32_t>(f.p / f.q),
                         static_cast<std::uint32_t>(f.p % f.q), static_cast<std::uint32_t>(f.q)};
}

// The two neighbours of x = X / Y among the fractions whose denominator is
// 1 to bound, each in lowest terms, with their gaps from x:
// x - below = below_gap / (Y * below.q), above - x = above_gap / (Y * above.q).
// Both are x itself, gaps 0, where x has such a denominator.
struct neighbours {
    fraction below;
    std::uint64_t below_gap;
    fraction above;
    std::uint64_t above_gap;
};

// The walk keeps below < x < above, two adjacent fractions of the
// Stern-Brocot tree, so each is in lowest terms. Their mediant lies above x
// when above_gap > below_gap (its gap is their difference): then above
// steps towards below as far as it stays at or above x and within the
// bound, k mediants at once; the other way round likewise. The gaps only
// shrink, so they stay below Y.
inline neighbours neighbours_of(std::uint64_t x_numerator, std::uint64_t x_denominator,
                                std::uint64_t bound)
{
    const std::uint64_t whole = x_numerator / x_denominator;
    neighbours n{{whole, 1U},
                 x_numerator % x_denominator,
                 {whole + 1U, 1U},
                 x_denominator - x_numerator % x_denominator};
    while (n.below_gap != 0U && n.above_gap != 0U && n.below.q + n.above.q <= bound) {
        if (n.above_gap >= n.below_gap) {
            const std::uint64_t k =
                std::min(n.above_gap / n.below_gap, (bound - n.above.q) / n.below.q);
            n.above = fraction{n.above.p + k * n.below.p, n.above.q + k * n.below.q};
            n.above_gap -= k * n.below_gap;
        } else {
            const std::uint64_t k =
                std::min(n.below_gap / n.above_gap, (bound - n.below.q) / n.above.q);
            n.below = fraction{n.below.p + k * n.above.p, n.below.q + k * n.above.q};
            n.below_gap -= k * n.above_gap;
        }
    }
    if (n.below_gap == 0U) {
        n.above = n.below;
        n.above_gap = 0U;
    } else if (n.above_gap == 0U) {
        n.below = n.above;
        n.below_gap = 0U;
    }
    return n;
}

// Whether the lower neighbour is the nearer to x: on a tie the smaller c
// wins, then the lower one.
inline bool below_is_nearer(const neighbours& n)
{
    const int order = compare_products(n.below_gap, n.above.q, n.above_gap, n.below.q);
    return order < 0 || (order == 0 && n.below.q <= n.above.q);
}

inline bool vco_legal(std::uint64_t reference_hz, fraction feedback)
{
    return reference_hz * feedback.p >= VCO_MIN_HZ * feedback.q &&
           reference_hz * feedback.p <= VCO_MAX_HZ * feedback.q;
}

// The feedback ratio for a VCO aimed at V: V / reference in lowest terms
// where c <= 1048575, else the nearer neighbour, or the other one where the
// nearer one's VCO lies outside 600 MHz to 900 MHz.
inline fraction feedback_ratio(std::uint64_t reference_hz, std::uint64_t v)
{
    const neighbours n = neighbours_of(v, reference_hz, LARGEST_C);
    const bool below = below_is_nearer(n);
    const fraction nearer = below ? n.below : n.above;
    return vco_legal(reference_hz, nearer) ? nearer : below ? n.above : n.below;
}

// A fractional divider's range: 8 + 1/1048575 to 2048.
inline bool fractional_in_range(fraction f)
{
    return f.p * LARGEST_C >= (8U * LARGEST_C + 1U) * f.q && f.p <= 2048U * f.q;
}

// What an output needs of the rule, from its frequency (rule 2).
struct wanted {
    std::uint32_t hz;
    std::uint8_t r_div_log2;
    std::uint64_t m;  // hz * R
    bool divide_by_4;
    bool quadrature;  // lags another or is lagged
    bool lagging;
};

inline wanted wanted_of(std::uint32_t hz)
{
    std::uint8_t k = 0U;
    while (k < 7U && (std::uint64_t{hz} << k) < 500000U) {
        ++k;
    }
    const std::uint64_t m = std::uint64_t{hz} << k;
    return wanted{hz, k, m, m > DIVIDE_BY_4_ABOVE_HZ, false, false};
}

// The VCOs that an output lets its PLL aim at (rule 4), lowest first.
inline std::vector<std::uint64_t> vcos_for(const wanted& w)
{
    std::vector<std::uint64_t> vcos;
    if (w.divide_by_4) {
        vcos.push_back(4U * w.m);
        return vcos;
    }
    for (std::uint64_t d = 6U; d <= 2048U; d += 2U) {
        if (d * w.m >= VCO_MIN_HZ && d * w.m <= VCO_MAX_HZ) {
            vcos.push_back(d * w.m);
        }
    }
    return vcos;
}

// One output on a PLL that aims at v and achieves reference * feedback (rule 5).
struct evaluation {
    bool allowed;
    bool integer;  // an even integer divider (4 in the divide-by-4 mode)
    bool exact;
    fraction divider;
};

inline evaluation evaluate(const wanted& w, std::uint64_t reference_hz, std::uint64_t v,
                           fraction feedback)
{
    const bool vco_exact = reference_hz * feedback.p == v * feedback.q;
    if (w.divide_by_4) {
        return evaluation{v == 4U * w.m && !w.quadrature, true, vco_exact, fraction{4U, 1U}};
    }
    const std::uint64_t d = v / w.m;
    if (v % w.m == 0U && d % 2U == 0U && d >= 6U && d <= 2048U) {
        const bool quadrature_fits = d >= 10U && d <= 126U && w.r_div_log2 == 0U;
        return evaluation{!w.quadrature || quadrature_fits, true, vco_exact, fraction{d, 1U}};
    }
    const evaluation not_allowed{false, false, false, fraction{0U, 1U}};
    if (w.quadrature || v <= 8U * w.m || v >= 2048U * w.m) {
        return not_allowed;
    }
    // achieved VCO / m = reference * p / (q * m)
    const neighbours n = neighbours_of(reference_hz * feedback.p, feedback.q * w.m, LARGEST_C);
    const bool below_fits = fractional_in_range(n.below);
    const bool above_fits = fractional_in_range(n.above);
    if (n.below_gap == 0U) {
        return below_fits ? evaluation{true, false, true, n.below} : not_allowed;
    }
    if (below_fits && above_fits) {
        return evaluation{true, false, false, below_is_nearer(n) ? n.below : n.above};
    }
    if (below_fits || above_fits) {
        return evaluation{true, false, false, below_fits ? n.below : n.above};
    }
    return not_allowed;
}

// Rule 1: a request that has no plan whatever the choice.
inline bool request_valid(const outputs_request& request)
{
    if (request.reference_hz < 10000000U || request.reference_hz > 40000000U) {
        return false;
    }
    bool any_on = false;
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const std::uint32_t hz = element(request.output_hz, n);
        if (hz != 0U && (hz < 2500U || hz > 200000000U)) {
            return false;
        }
        any_on = any_on || hz != 0U;
        const std::uint8_t m = element(request.lags, n);
        if (m == NOT_LAGGING) {
            continue;
        }
        if (m >= OUTPUT_COUNT || m == n || hz == 0U || element(request.output_hz, m) == 0U ||
            element(request.output_hz, m) != hz || element(request.lags, m) != NOT_LAGGING) {
            return false;
        }
    }
    return any_on;
}

// A choice's standing by rule 6: more integer dividers, then more exact
// outputs, then the lower VCO of PLL A, of PLL B (0 unused), then the
// smaller mask of the outputs on PLL B.
struct standing {
    unsigned integers;
    unsigned exacts;
    std::uint64_t vco_a;
    std::uint64_t vco_b;
    unsigned mask_b;
};

inline bool better(const standing& x, const standing& y)
{
    if (x.integers != y.integers) {
        return x.integers > y.integers;
    }
    if (x.exacts != y.exacts) {
        return x.exacts > y.exacts;
    }
    if (x.vco_a != y.vco_a) {
        return x.vco_a < y.vco_a;
    }
    if (x.vco_b != y.vco_b) {
        return x.vco_b < y.vco_b;
    }
    return x.mask_b < y.mask_b;
}

// What the rule needs of each output of a request that is valid (rule 2),
// with the outputs of a quadrature pair marked.
inline std::vector<wanted> wanted_outputs(const outputs_request& request)
{
    std::vector<wanted> outputs(OUTPUT_COUNT);
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        if (element(request.output_hz, n) != 0U) {
            outputs[n] = wanted_of(element(request.output_hz, n));
        }
    }
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const std::uint8_t m = element(request.lags, n);
        if (m != NOT_LAGGING) {
            outputs[n].quadrature = true;
            outputs[n].lagging = true;
            outputs[m].quadrature = true;
        }
    }
    return outputs;
}

// The VCOs that a group of outputs lets their PLL aim at, lowest first.
inline std::vector<std::uint64_t> group_vcos(const std::vector<wanted>& outputs,
                                             const std::vector<std::size_t>& group)
{
    std::vector<std::uint64_t> set;
    for (const std::size_t n : group) {
        const std::vector<std::uint64_t> mine = vcos_for(outputs[n]);
        set.insert(set.end(), mine.begin(), mine.end());
    }
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

// The outputs on one PLL at one VCO: all allowed, and how many have an
// even integer divider and how many are exact.
struct tally {
    bool allowed;
    unsigned integers;
    unsigned exacts;
};

// Every VCO that any output that is on allows, its feedback ratio, and
// each output's evaluation on it.
class vco_table {
public:
    vco_table(std::uint64_t reference_hz, const std::vector<wanted>& outputs,
              const std::vector<std::size_t>& on)
        : vcos_(group_vcos(outputs, on)),
          evaluations_(vcos_.size(), std::vector<evaluation>(OUTPUT_COUNT))
    {
        feedback_.reserve(vcos_.size());
        for (std::size_t i = 0U; i < vcos_.size(); ++i) {
            feedback_.push_back(feedback_ratio(reference_hz, vcos_[i]));
            for (const std::size_t n : on) {
                evaluations_[i][n] = evaluate(outputs[n], reference_hz, vcos_[i], feedback_[i]);
            }
        }
    }

    fraction feedback(std::uint64_t v) const { return feedback_[index_of(v)]; }
    const evaluation& of(std::size_t n, std::uint64_t v) const
    {
        return evaluations_[index_of(v)][n];
    }

    tally of(const std::vector<std::size_t>& group, std::uint64_t v) const
    {
        tally t{true, 0U, 0U};
        for (const std::size_t n : group) {
            const evaluation& e = of(n, v);
            t.allowed = t.allowed && e.allowed;
            t.integers += e.integer ? 1U : 0U;
            t.exacts += e.exact ? 1U : 0U;
        }
        return t;
    }

private:
    std::size_t index_of(std::uint64_t v) const
    {
        return static_cast<std::size_t>(std::lower_bound(vcos_.begin(), vcos_.end(), v) -
                                        vcos_.begin());
    }

    std::vector<std::uint64_t> vcos_;
    std::vector<fraction> feedback_;
    std::vector<std::vector<evaluation>> evaluations_;
};

// Whether the outputs of each quadrature pair are on the same PLL.
inline bool pairs_together(const outputs_request& request, unsigned mask_b)
{
    bool together = true;
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const std::uint8_t m = element(request.lags, n);
        together = together && (m == NOT_LAGGING || ((mask_b >> n) & 1U) == ((mask_b >> m) & 1U));
    }
    return together;
}

// Every pair of VCOs for one split of the outputs between the PLLs, each
// standing against the best so far.
inline void try_split(const vco_table& table, const std::vector<wanted>& outputs,
                      const std::vector<std::size_t>& group_a,
                      const std::vector<std::size_t>& group_b, unsigned mask_b, bool& found,
                      standing& best)
{
    std::vector<std::uint64_t> set_b = group_vcos(outputs, group_b);
    std::vector<tally> tallies_b;
    tallies_b.reserve(set_b.size() + 1U);
    for (const std::uint64_t v : set_b) {
        tallies_b.push_back(table.of(group_b, v));
    }
    if (group_b.empty()) {
        set_b.push_back(0U);
        tallies_b.push_back(tally{true, 0U, 0U});
    }
    for (const std::uint64_t vco_a : group_vcos(outputs, group_a)) {
        const tally on_a = table.of(group_a, vco_a);
        for (std::size_t j = 0U; on_a.allowed && j < set_b.size(); ++j) {
            const standing s{on_a.integers + tallies_b[j].integers,
                             on_a.exacts + tallies_b[j].exacts, vco_a, set_b[j], mask_b};
            if (tallies_b[j].allowed && (!found || better(s, best))) {
                best = s;
                found = true;
            }
        }
    }
}

// The plan of the best choice.
inline outputs_plan plan_of(const vco_table& table, const std::vector<wanted>& outputs,
                            const std::vector<std::size_t>& on, const standing& best)
{
    outputs_plan result{};
    result.ok = true;
    result.pll_used[0] = true;
    result.pll[0] = ratio_of(table.feedback(best.vco_a));
    if (best.vco_b != 0U) {
        result.pll_used[1] = true;
        result.pll[1] = ratio_of(table.feedback(best.vco_b));
    }
    for (const std::size_t n : on) {
        const bool b = ((best.mask_b >> n) & 1U) != 0U;
        const evaluation& e = table.of(n, b ? best.vco_b : best.vco_a);
        const wanted& w = outputs[n];
        element(result.output, n) = output_setting{
            true,
            b,
            ratio_of(e.divider),
            e.integer && !w.quadrature,
            w.r_div_log2,
            w.divide_by_4,
            static_cast<std::uint8_t>(w.lagging ? e.divider.p : 0U),
            e.exact,
        };
    }
    return result;
}

// The plan by the rule; every field 0 where there is none.
inline outputs_plan plan(const outputs_request& request)
{
    if (!request_valid(request)) {
        return outputs_plan{};
    }
    const std::vector<wanted> outputs = wanted_outputs(request);
    std::vector<std::size_t> on;
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        if (element(request.output_hz, n) != 0U) {
            on.push_back(n);
        }
    }
    const vco_table table(request.reference_hz, outputs, on);
    bool found = false;
    standing best{};
    // The lowest output that is on is on PLL A; each other one on A or B.
    for (unsigned choice = 0U; choice < 1U << (on.size() - 1U); ++choice) {
        unsigned mask_b = 0U;
        std::vector<std::size_t> group_a{on[0]};
        std::vector<std::size_t> group_b;
        for (std::size_t i = 1U; i < on.size(); ++i) {
            const bool b = ((choice >> (i - 1U)) & 1U) != 0U;
            (b ? group_b : group_a).push_back(on[i]);
            mask_b |= b ? 1U << on[i] : 0U;
        }
        if (pairs_together(request, mask_b)) {
            try_split(table, outputs, group_a, group_b, mask_b, found, best);
        }
    }
    return found ? plan_of(table, outputs, on, best) : outputs_plan{};
}

}  // namespace outputs_brute

#endif
