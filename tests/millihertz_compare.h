// The library's single-output plan beside the model's (millihertz_model.h):
// the one read into the other's record, the two compared field by field, a
// plan as a line of text, and the comparisons of the three calls, alone or
// for a draw of the sample (millihertz_sample.h), counted. Host C++17, with
// std::snprintf for the text: for the suite and the sweep program alike.

#ifndef FRACDIV_TESTS_MILLIHERTZ_COMPARE_H
#define FRACDIV_TESTS_MILLIHERTZ_COMPARE_H

#include <array>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "millihertz_model.h"
#include "millihertz_sample.h"
#include "plan/plan.h"

namespace millihertz_compare {

namespace model = millihertz_model;

// The library's plan in the model's record; the candidate fields stay 0.
inline model::plan as_model(const fracdiv::clock_plan& p)
{
    model::plan result{};
    result.ok = p.ok;
    result.pll = p.pll;
    result.output = p.output;
    result.r_div_log2 = p.r_div_log2;
    result.divide_by_4 = p.divide_by_4;
    result.output_numerator = p.output_numerator;
    result.output_denominator = p.output_denominator;
    result.exact = p.exact;
    result.within_half_millihertz = p.within_half_millihertz;
    return result;
}

inline bool same_ratio(fracdiv::divider_ratio x, fracdiv::divider_ratio y)
{
    return x.a == y.a && x.b == y.b && x.c == y.c;
}

// Every field of the library's record but the candidate it was.
inline bool same(const model::plan& x, const model::plan& y)
{
    return x.ok == y.ok && same_ratio(x.pll, y.pll) && same_ratio(x.output, y.output) &&
           x.r_div_log2 == y.r_div_log2 && x.divide_by_4 == y.divide_by_4 &&
           x.output_numerator == y.output_numerator &&
           x.output_denominator == y.output_denominator && x.exact == y.exact &&
           x.within_half_millihertz == y.within_half_millihertz;
}

inline bool same(const fracdiv::clock_plan& got, const model::plan& expected)
{
    return same(as_model(got), expected);
}

// "no plan", or "pll 24 + 0/1, output 60 + 0/1, R 2^0, 600000000000 / 60,
// exact"; with the divide-by-4 mode, and "within" or "off" where not exact.
// A record that is not ok but has fields set shows them too.
inline std::string plan_text(const model::plan& p)
{
    if (!p.ok && same(p, model::plan{})) {
        return "no plan";
    }
    std::array<char, 240> line{};
    std::snprintf(line.data(), line.size(),
                  "%spll %" PRIu32 " + %" PRIu32 "/%" PRIu32 ", output %" PRIu32 " + %" PRIu32
                  "/%" PRIu32 ", R 2^%u%s, %" PRIu64 " / %" PRIu64 ", %s",
                  p.ok ? "" : "not ok: ", p.pll.a, p.pll.b, p.pll.c, p.output.a, p.output.b,
                  p.output.c, static_cast<unsigned>(p.r_div_log2),
                  p.divide_by_4 ? " (divide-by-4)" : "", p.output_numerator, p.output_denominator,
                  p.exact ? (p.within_half_millihertz ? "exact" : "exact, not within?")
                  : p.within_half_millihertz ? "within half a millihertz"
                                             : "off by more than half a millihertz");
    return line.data();
}

inline std::string plan_text(const fracdiv::clock_plan& p)
{
    return plan_text(as_model(p));
}

// Plans by kind.
struct kinds {
    std::uint64_t plans = 0U;
    std::uint64_t refused = 0U;
    std::uint64_t exact = 0U;
    std::uint64_t within = 0U;  // within half a millihertz, not exact
    std::uint64_t off = 0U;     // neither

    void add(const kinds& other)
    {
        plans += other.plans;
        refused += other.refused;
        exact += other.exact;
        within += other.within;
        off += other.off;
    }

    void count(const model::plan& p)
    {
        ++plans;
        refused += p.ok ? 0U : 1U;
        exact += p.ok && p.exact ? 1U : 0U;
        within += p.ok && !p.exact && p.within_half_millihertz ? 1U : 0U;
        off += p.ok && !p.within_half_millihertz ? 1U : 0U;
    }
};

// What a run of comparisons saw: the millihertz and the whole-hertz plans
// by kind, the retunes (by the kind of their result, and how many kept the
// divider), and the calls whose plan was not the model's.
struct tally {
    kinds millihertz;
    kinds hertz;
    kinds retunes;
    std::uint64_t kept = 0U;
    std::uint64_t mismatches = 0U;

    void add(const tally& other)
    {
        millihertz.add(other.millihertz);
        hertz.add(other.hertz);
        retunes.add(other.retunes);
        kept += other.kept;
        mismatches += other.mismatches;
    }
};

// "N plans: E exact, W within half a millihertz, O neither, R refused".
inline std::string kinds_text(const kinds& k)
{
    std::array<char, 200> line{};
    std::snprintf(line.data(), line.size(),
                  "%" PRIu64 " plans: %" PRIu64 " exact, %" PRIu64
                  " within half a millihertz, %" PRIu64 " neither, %" PRIu64 " refused",
                  k.plans, k.exact, k.within, k.off, k.refused);
    return line.data();
}

// Each comparison below counts its plan in t and, where the library's plan
// is not the model's, calls report(call, got, expected) with the call as a
// string and both plans in the model's record.
template <typename Report>
void compare_millihertz(std::uint64_t reference, std::uint64_t output, tally& t, Report& report)
{
    const model::plan expected = model::plan_exact(reference, output);
    const model::plan got = as_model(
        fracdiv::plan_clock_exact(fracdiv::millihertz(reference), fracdiv::millihertz(output)));
    t.millihertz.count(expected);
    if (!same(got, expected)) {
        ++t.mismatches;
        std::array<char, 200> call{};
        std::snprintf(call.data(), call.size(),
                      "plan_clock_exact(%" PRIu64 " mHz, %" PRIu64 " mHz)", reference, output);
        report(std::string(call.data()), got, expected);
    }
}

template <typename Report>
void compare_hertz(std::uint32_t reference_hz, std::uint32_t output_hz, tally& t, Report& report)
{
    const model::plan expected = model::plan_exact_hertz(reference_hz, output_hz);
    const model::plan got = as_model(fracdiv::plan_clock_exact(reference_hz, output_hz));
    t.hertz.count(expected);
    if (!same(got, expected)) {
        ++t.mismatches;
        std::array<char, 200> call{};
        std::snprintf(call.data(), call.size(),
                      "plan_clock_exact(%" PRIu32 " Hz, %" PRIu32 " Hz), in hertz", reference_hz,
                      output_hz);
        report(std::string(call.data()), got, expected);
    }
}

// The retune of the library's own plan for the current operands, which
// the model retunes too: the comparison is of the retune alone.
template <typename Report>
void compare_retune(std::uint64_t current_reference, std::uint64_t current_output,
                    std::uint64_t reference, std::uint64_t output, tally& t, Report& report)
{
    const fracdiv::clock_plan current = fracdiv::plan_clock_exact(
        fracdiv::millihertz(current_reference), fracdiv::millihertz(current_output));
    const model::plan expected = model::retune(as_model(current), reference, output);
    const model::plan got = as_model(
        fracdiv::plan_retune(current, fracdiv::millihertz(reference), fracdiv::millihertz(output)));
    t.retunes.count(expected);
    t.kept +=
        model::kept_divider(as_model(current), model::plan_exact(reference, output), output) != 0U
            ? 1U
            : 0U;
    if (!same(got, expected)) {
        ++t.mismatches;
        std::array<char, 200> call{};
        std::snprintf(call.data(), call.size(),
                      "plan_retune(plan for %" PRIu64 " mHz from %" PRIu64 " mHz, %" PRIu64
                      " mHz, %" PRIu64 " mHz)",
                      current_output, current_reference, reference, output);
        report(std::string(call.data()), got, expected);
    }
}

// The i-th draw of the sample from seed: a millihertz plan, a retune of it
// and the whole-hertz plan for the same operands brought down to hertz.
template <typename Report>
void compare_drawn(std::uint64_t seed, std::uint64_t i, tally& t, Report& report)
{
    millihertz_sample::draws random(seed ^ (i * 0xD1B54A32D192ED03U));
    const std::uint64_t reference = millihertz_sample::reference(random);
    const std::uint64_t output = millihertz_sample::output(random);
    compare_millihertz(reference, output, t, report);
    compare_retune(reference, output, millihertz_sample::retuned_reference(random, reference),
                   millihertz_sample::retuned_output(random, output), t, report);
    compare_hertz(static_cast<std::uint32_t>(reference / 1000U),
                  static_cast<std::uint32_t>(output / 1000U), t, report);
}

}  // namespace millihertz_compare

#endif
