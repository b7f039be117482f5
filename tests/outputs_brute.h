// The plan for several outputs worked out apart from the code under test:
// every choice that the rule allows is enumerated (each output's PLL, each
// used PLL's VCO from its finite set) and the best is taken by the rule's
// order. The arithmetic is exact and its own, in millihertz: the closest
// fractions come from a walk down the Stern-Brocot tree, checked in the
// tests against a scan of every denominator, and each output's distance
// from its wanted frequency is a fraction of 128-bit products. Host only
// (C++17), in 64-bit integers so that a 32-bit build runs it too.
//
// The rule, with the readings that it needs:
//   - The achieved VCO of a PLL is reference * its feedback ratio.
//   - "V / m is an even integer" is about the VCO aimed at, V: where
//     V / reference has no exact ratio, an output with V = d * m keeps the
//     integer divider d, and is inexact.
//   - An output is exact when achieved VCO / (divider * R) is the wanted
//     frequency, and within half a millihertz when it lies 0.5 mHz from it
//     or nearer.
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
#include <utility>
#include <vector>

#include "plan/outputs.h"
#include "wide.h"

namespace outputs_brute {

using namespace fracdiv;

constexpr std::uint64_t LARGEST_C = 1048575U;
// The chip's ranges in millihertz.
constexpr std::uint64_t VCO_MIN = 600000000000U;
constexpr std::uint64_t VCO_MAX = 900000000000U;
constexpr std::uint64_t DIVIDE_BY_4_ABOVE = 150000000000U;
constexpr std::uint64_t MULTISYNTH_MIN = 500000000U;
constexpr std::uint64_t REFERENCE_MIN = 10000000000U;
constexpr std::uint64_t REFERENCE_MAX = 40000000000U;
constexpr std::uint64_t OUTPUT_MIN = 2500000U;
constexpr std::uint64_t OUTPUT_MAX = 200000000000U;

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

// a * b * c, for a product below 2^128.
inline wide product(std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    const wide ab = product(a, b);
    const wide low = product(ab.low, c);
    return wide{low.high + ab.high * c, low.low};
}

// |x - y| and x + x, for values below 2^127.
inline wide distance(wide x, wide y)
{
    if (x < y) {
        std::swap(x, y);
    }
    return wide{x.high - y.high - (x.low < y.low ? 1U : 0U), x.low - y.low};
}

inline wide doubled(wide x)
{
    return wide{x.high << 1U | x.low >> 63U, x.low << 1U};
}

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

// reference * p below 2^62 (the reference below 2^36 millihertz, p below
// 2^27), 900 MHz * q below 2^60.
inline bool vco_legal(std::uint64_t reference, fraction feedback)
{
    return reference * feedback.p >= VCO_MIN * feedback.q &&
           reference * feedback.p <= VCO_MAX * feedback.q;
}

// The feedback ratio for a VCO aimed at V: V / reference in lowest terms
// where c <= 1048575, else the nearer neighbour, or the other one where the
// nearer one's VCO lies outside 600 MHz to 900 MHz.
inline fraction feedback_ratio(std::uint64_t reference, std::uint64_t v)
{
    const neighbours n = neighbours_of(v, reference, LARGEST_C);
    const bool below = below_is_nearer(n);
    const fraction nearer = below ? n.below : n.above;
    return vco_legal(reference, nearer) ? nearer : below ? n.above : n.below;
}

// A fractional divider's range: 8 + 1/1048575 to 2048.
inline bool fractional_in_range(fraction f)
{
    return f.p * LARGEST_C >= (8U * LARGEST_C + 1U) * f.q && f.p <= 2048U * f.q;
}

// What an output needs of the rule, from its frequency in millihertz
// (rule 2).
struct wanted {
    std::uint64_t mhz;
    std::uint8_t r_div_log2;
    std::uint64_t m;  // mhz * R
    bool divide_by_4;
    bool quadrature;  // lags another or is lagged
    bool lagging;
};

inline wanted wanted_of(std::uint64_t mhz)
{
    std::uint8_t k = 0U;
    while (k < 7U && (mhz << k) < MULTISYNTH_MIN) {
        ++k;
    }
    const std::uint64_t m = mhz << k;
    return wanted{mhz, k, m, m > DIVIDE_BY_4_ABOVE, false, false};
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
        if (d * w.m >= VCO_MIN && d * w.m <= VCO_MAX) {
            vcos.push_back(d * w.m);
        }
    }
    return vcos;
}

// One output on a PLL that aims at v and achieves reference * feedback
// (rule 5): whether it is allowed, its divider, and how far the output
// lands from the wanted one.
struct evaluation {
    bool allowed;
    bool integer;  // an even integer divider (4 in the divide-by-4 mode)
    bool exact;
    bool within;  // within half a millihertz of the wanted output
    fraction divider;
    // |achieved - wanted| = gap / scale millihertz, exactly.
    wide gap;
    wide scale;
};

// The output that reference * feedback / (divider * R) gives, against the
// wanted one: achieved m = reference * fp * dq / (fq * dp), so that
// |achieved - wanted| * R = |reference * fp * dq - m * fq * dp| / (fq *
// dp), each product below 2^89 (reference * fp below 2^62, dq below 2^20;
// m below 2^38, fq below 2^20, dp below 2^31). Within half a millihertz
// when twice that is R * fq * dp at most.
inline evaluation landed(const wanted& w, std::uint64_t reference, fraction feedback, bool integer,
                         fraction divider)
{
    const wide achieved = product(reference * feedback.p, divider.q);
    const wide aimed = product(w.m, feedback.q, divider.p);
    const wide gap = distance(achieved, aimed);
    const wide scale = product(feedback.q << w.r_div_log2, divider.p);
    return evaluation{true, integer, gap == wide{0U, 0U}, !(scale < doubled(gap)), divider,
                      gap,  scale};
}

inline evaluation evaluate(const wanted& w, std::uint64_t reference, std::uint64_t v,
                           fraction feedback)
{
    evaluation not_allowed{};
    if (w.divide_by_4) {
        evaluation e = landed(w, reference, feedback, true, fraction{4U, 1U});
        e.allowed = v == 4U * w.m && !w.quadrature;
        return e.allowed ? e : not_allowed;
    }
    const std::uint64_t d = v / w.m;
    if (v % w.m == 0U && d % 2U == 0U && d >= 6U && d <= 2048U) {
        const bool quadrature_fits = d >= 10U && d <= 126U && w.r_div_log2 == 0U;
        evaluation e = landed(w, reference, feedback, true, fraction{d, 1U});
        e.allowed = !w.quadrature || quadrature_fits;
        return e.allowed ? e : not_allowed;
    }
    if (w.quadrature || v <= 8U * w.m || v >= 2048U * w.m) {
        return not_allowed;
    }
    // achieved VCO / m = reference * p / (q * m)
    const neighbours n = neighbours_of(reference * feedback.p, feedback.q * w.m, LARGEST_C);
    const bool below_fits = fractional_in_range(n.below);
    const bool above_fits = fractional_in_range(n.above);
    if (n.below_gap == 0U) {
        return below_fits ? landed(w, reference, feedback, false, n.below) : not_allowed;
    }
    if (below_fits && above_fits) {
        return landed(w, reference, feedback, false, below_is_nearer(n) ? n.below : n.above);
    }
    if (below_fits || above_fits) {
        return landed(w, reference, feedback, false, below_fits ? n.below : n.above);
    }
    return not_allowed;
}

// Output n's frequency in millihertz, 0 for one that is off.
inline std::uint64_t output_of(const outputs_request& request, std::size_t n)
{
    return element(request.output, n).millihertz;
}

// Rule 1: a request that has no plan whatever the choice.
inline bool request_valid(const outputs_request& request)
{
    if (request.reference.millihertz < REFERENCE_MIN ||
        request.reference.millihertz > REFERENCE_MAX) {
        return false;
    }
    bool any_on = false;
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const std::uint64_t f = output_of(request, n);
        if (f != 0U && (f < OUTPUT_MIN || f > OUTPUT_MAX)) {
            return false;
        }
        any_on = any_on || f != 0U;
        const std::uint8_t m = element(request.lags, n);
        if (m == NOT_LAGGING) {
            continue;
        }
        if (m >= OUTPUT_COUNT || m == n || f == 0U || output_of(request, m) == 0U ||
            output_of(request, m) != f || element(request.lags, m) != NOT_LAGGING) {
            return false;
        }
    }
    return any_on;
}

// The order of rule 6: the rule's, or the order that whole hertz had
// before the count of outputs within half a millihertz came into it.
enum class order { rule, whole_hertz_before };

// A choice's standing by rule 6: more integer dividers, then more outputs
// within half a millihertz (not in the order before), more exact outputs,
// then the lower VCO of PLL A, of PLL B (0 unused), then the smaller mask
// of the outputs on PLL B.
struct standing {
    unsigned integers;
    unsigned withins;
    unsigned exacts;
    std::uint64_t vco_a;
    std::uint64_t vco_b;
    unsigned mask_b;
};

inline bool better(const standing& x, const standing& y, order by)
{
    if (x.integers != y.integers) {
        return x.integers > y.integers;
    }
    if (by == order::rule && x.withins != y.withins) {
        return x.withins > y.withins;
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
        if (output_of(request, n) != 0U) {
            outputs[n] = wanted_of(output_of(request, n));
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
// even integer divider, how many are within half a millihertz and how many
// are exact.
struct tally {
    bool allowed;
    unsigned integers;
    unsigned withins;
    unsigned exacts;
};

// Every VCO that any output that is on allows, its feedback ratio, and
// each output's evaluation on it.
class vco_table {
public:
    vco_table(std::uint64_t reference, const std::vector<wanted>& outputs,
              const std::vector<std::size_t>& on)
        : vcos_(group_vcos(outputs, on)),
          evaluations_(vcos_.size(), std::vector<evaluation>(OUTPUT_COUNT))
    {
        feedback_.reserve(vcos_.size());
        for (std::size_t i = 0U; i < vcos_.size(); ++i) {
            feedback_.push_back(feedback_ratio(reference, vcos_[i]));
            for (const std::size_t n : on) {
                evaluations_[i][n] = evaluate(outputs[n], reference, vcos_[i], feedback_[i]);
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
        tally t{true, 0U, 0U, 0U};
        for (const std::size_t n : group) {
            const evaluation& e = of(n, v);
            t.allowed = t.allowed && e.allowed;
            t.integers += e.integer ? 1U : 0U;
            t.withins += e.within ? 1U : 0U;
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
                      const std::vector<std::size_t>& group_b, unsigned mask_b, order by,
                      bool& found, standing& best)
{
    std::vector<std::uint64_t> set_b = group_vcos(outputs, group_b);
    std::vector<tally> tallies_b;
    tallies_b.reserve(set_b.size() + 1U);
    for (const std::uint64_t v : set_b) {
        tallies_b.push_back(table.of(group_b, v));
    }
    if (group_b.empty()) {
        set_b.push_back(0U);
        tallies_b.push_back(tally{true, 0U, 0U, 0U});
    }
    for (const std::uint64_t vco_a : group_vcos(outputs, group_a)) {
        const tally on_a = table.of(group_a, vco_a);
        for (std::size_t j = 0U; on_a.allowed && j < set_b.size(); ++j) {
            const standing s{on_a.integers + tallies_b[j].integers,
                             on_a.withins + tallies_b[j].withins,
                             on_a.exacts + tallies_b[j].exacts,
                             vco_a,
                             set_b[j],
                             mask_b};
            if (tallies_b[j].allowed && (!found || better(s, best, by))) {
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
            e.within,
        };
    }
    return result;
}

// The plan by the rule (or by the order before), with each output's
// distance from its wanted frequency: every field 0 where there is none.
struct enumerated {
    outputs_plan plan;
    evaluation landed[OUTPUT_COUNT];
};

inline enumerated enumerate(const outputs_request& request, order by)
{
    if (!request_valid(request)) {
        return enumerated{};
    }
    const std::vector<wanted> outputs = wanted_outputs(request);
    std::vector<std::size_t> on;
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        if (output_of(request, n) != 0U) {
            on.push_back(n);
        }
    }
    const vco_table table(request.reference.millihertz, outputs, on);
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
            try_split(table, outputs, group_a, group_b, mask_b, by, found, best);
        }
    }
    enumerated result{};
    if (found) {
        result.plan = plan_of(table, outputs, on, best);
        for (const std::size_t n : on) {
            const bool b = ((best.mask_b >> n) & 1U) != 0U;
            element(result.landed, n) = table.of(n, b ? best.vco_b : best.vco_a);
        }
    }
    return result;
}

inline outputs_plan plan(const outputs_request& request)
{
    return enumerate(request, order::rule).plan;
}

}  // namespace outputs_brute

#endif
