// The plan for several outputs on the host, held to its rule: the table
// (outputs_cases.h), single outputs against plan_clock_exact, and a sample
// of thousands of requests against the enumeration of every choice
// (outputs_brute.h), whose own arithmetic is checked here too.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>

#include <fracdiv.h>
#include <gtest/gtest.h>

#include "gtest_support.h"
#include "outputs_brute.h"
#include "outputs_cases.h"
#include "outputs_text.h"
#include "plan/outputs.h"
#include "plan/plan.h"
#include "registers/registers.h"

namespace {

using outputs_brute::element;
using outputs_brute::LARGEST_C;
using outputs_text::plan_text;
using outputs_text::ratio_text;
using outputs_text::request_text;

// Field by field: each field that differs, with both values, or "".
class differences {
public:
    template <typename T>
    void field(const std::string& name, const T& got, const T& expected)
    {
        if (!(got == expected)) {
            std::ostringstream line;
            line << "\n  " << name << ": " << got << ", expected " << expected;
            text_ += line.str();
        }
    }
    void ratio(const std::string& name, divider_ratio got, divider_ratio expected)
    {
        field(name, ratio_text(got), ratio_text(expected));
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

void setting_differences(differences& d, const std::string& name, const output_setting& got,
                         const output_setting& expected)
{
    d.field(name + " on", got.on, expected.on);
    d.field(name + " on PLL B", got.pll_b, expected.pll_b);
    d.ratio(name + " divider", got.divider, expected.divider);
    d.field(name + " integer mode", got.integer_mode, expected.integer_mode);
    d.field(name + " log2 R", unsigned{got.r_div_log2}, unsigned{expected.r_div_log2});
    d.field(name + " divide-by-4", got.divide_by_4, expected.divide_by_4);
    d.field(name + " phase", unsigned{got.phase}, unsigned{expected.phase});
    d.field(name + " exact", got.exact, expected.exact);
}

std::string plan_differences(const outputs_plan& got, const outputs_plan& expected)
{
    differences d;
    d.field("ok", got.ok, expected.ok);
    for (std::size_t i = 0U; i < 2U; ++i) {
        const std::string name = i == 0U ? "PLL A" : "PLL B";
        d.field(name + " used", element(got.pll_used, i), element(expected.pll_used, i));
        d.ratio(name + " feedback", element(got.pll, i), element(expected.pll, i));
    }
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        setting_differences(d, "output " + std::to_string(n), element(got.output, n),
                            element(expected.output, n));
    }
    return d.text();
}

void expect_same_plan(const outputs_plan& got, const outputs_plan& expected)
{
    EXPECT_EQ(plan_differences(got, expected), "");
}

using gtest_support::row_name;

class OutputsRows : public testing::TestWithParam<outputs_cases::outputs_row> {};

TEST_P(OutputsRows, PlanIsTheWorkedOne)
{
    const outputs_cases::outputs_row& row = GetParam();
    SCOPED_TRACE(request_text(row.request));
    expect_same_plan(plan_outputs(row.request), row.plan);
}

// The table holds the enumeration to the figures worked by hand.
TEST_P(OutputsRows, EnumerationGivesTheWorkedPlan)
{
    const outputs_cases::outputs_row& row = GetParam();
    expect_same_plan(outputs_brute::plan(row.request), row.plan);
}

INSTANTIATE_TEST_SUITE_P(Rule, OutputsRows, testing::ValuesIn(outputs_cases::outputs_rows),
                         row_name<outputs_cases::outputs_row>);

// One output alone: the plan is plan_clock_exact's, on PLL A.
using outputs_cases::single_row;

const single_row single_rows[] = {
    {"vfo_7074_khz_from_25_mhz_on_0", hertz(25000000U), hertz(7074000U), 0U},
    {"ten_mhz_from_27_mhz_on_5", hertz(27000000U), hertz(10000000U), 5U},
    {"lowest_output_on_3", hertz(25000000U), hertz(2500U), 3U},
    {"highest_output_divide_by_4_on_1", hertz(26000000U), hertz(200000000U), 1U},
    {"at_150_mhz_divider_6", hertz(40000000U), hertz(150000000U), 2U},
    {"just_above_150_mhz_from_27_mhz", hertz(27000000U), hertz(150000001U), 4U},
    {"inexact_from_an_odd_reference", hertz(10000019U), hertz(14200000U), 0U},
    {"output_below_range_alone", hertz(25000000U), hertz(2499U), 0U},
    {"calibrated_reference", calibrated(hertz(25000000U), 12345), hertz(7074000U), 3U},
    {"half_a_hertz_from_a_calibrated_reference", calibrated(hertz(27000000U), -2100),
     millihertz(14075562500U), 5U},
    // 40 times 15610937.5 Hz is 624.4375 MHz, so near 24.9775 of 25000000.001 Hz
    // that its closest fraction leaves the output more than half a millihertz
    // off; 42 brings it within.
    {"a_later_candidate_within_half_a_millihertz", millihertz(25000000001U),
     millihertz(15610937500U), 2U},
    {"a_millihertz_below_range_alone", hertz(25000000U), millihertz(2499999U), 1U},
};

void expect_single_is_exact_plan(frequency reference, frequency output, std::size_t n)
{
    outputs_request request = {
        reference,
        {},
        {NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING}};
    element(request.output, n) = output;
    const clock_plan exact = plan_clock_exact(reference, output);
    outputs_plan expected = outputs_cases::NO_PLAN_FOR_OUTPUTS;
    if (exact.ok) {
        expected.ok = true;
        expected.pll_used[0] = true;
        expected.pll[0] = exact.pll;
        // plan_clock_exact's achieved output is numerator / denominator
        // millihertz.
        const bool is_exact =
            outputs_brute::compare_products(exact.output_numerator, 1U, output.millihertz,
                                            exact.output_denominator) == 0;
        element(expected.output, n) = output_setting{true,
                                                     false,
                                                     exact.output,
                                                     true,
                                                     exact.r_div_log2,
                                                     exact.divide_by_4,
                                                     0U,
                                                     is_exact,
                                                     exact.within_half_millihertz};
    }
    expect_same_plan(plan_outputs(request), expected);
}

class SingleOutputs : public testing::TestWithParam<single_row> {};

TEST_P(SingleOutputs, PlanIsPlanClockExacts)
{
    const single_row& row = GetParam();
    expect_single_is_exact_plan(row.reference, row.output, row.n);
}

INSTANTIATE_TEST_SUITE_P(Rule, SingleOutputs, testing::ValuesIn(single_rows), row_name<single_row>);

// Single outputs of every magnitude from the sample's references, each on
// one of the six outputs.
TEST(SingleOutputSample, PlanIsPlanClockExacts)
{
    cases::sample random;
    for (std::uint32_t i = 0U; i < 2000U; ++i) {
        const outputs_request drawn = outputs_cases::sample_request(random, i);
        const frequency whole = hertz(outputs_cases::sample_output_hz(random, 0U));
        // Every other output with a fraction of a hertz.
        const frequency output =
            i % 2U == 0U ? whole : outputs_cases::sample_fraction(random, whole);
        SCOPED_TRACE("reference " + std::to_string(drawn.reference.millihertz) + " mHz, output " +
                     std::to_string(i % OUTPUT_COUNT) + " at " + std::to_string(output.millihertz) +
                     " mHz");
        expect_single_is_exact_plan(drawn.reference, output, i % OUTPUT_COUNT);
        if (HasFailure()) {
            break;
        }
    }
}

// Whole hertz from a whole-hertz reference, over the sample that the rule
// in whole hertz was held to: the plan is the one that the order before
// the within count gives (the enumeration by that order), but where the
// within count picks another choice. That choice has as many even integer
// dividers and more outputs within half a millihertz, and none of its
// outputs lies further from its wanted frequency than in the plan before.
struct product_192 {
    std::uint64_t top;
    std::uint64_t high;
    std::uint64_t low;
};

// x * y for x below 2^128 and y below 2^64.
product_192 times(outputs_brute::wide x, std::uint64_t y)
{
    const outputs_brute::wide low = outputs_brute::product(x.low, y);
    const outputs_brute::wide high = outputs_brute::product(x.high, y);
    const std::uint64_t middle = low.high + high.low;
    return product_192{high.high + (middle < low.high ? 1U : 0U), middle, low.low};
}

bool operator<(const product_192& x, const product_192& y)
{
    return x.top != y.top ? x.top < y.top : x.high != y.high ? x.high < y.high : x.low < y.low;
}

// Whether x lands further from its wanted frequency than y: x.gap /
// x.scale > y.gap / y.scale, so y.gap * x.scale < x.gap * y.scale, each
// scale below 2^58.
bool further(const outputs_brute::evaluation& x, const outputs_brute::evaluation& y)
{
    return times(y.gap, x.scale.low) < times(x.gap, y.scale.low);
}

// A plan that differs from the one before: the rule's, with as many even
// integer dividers, more outputs within half a millihertz, and no output
// further off than before.
void expect_within_decided(const outputs_request& request, const outputs_plan& got,
                           const outputs_brute::enumerated& before)
{
    const outputs_brute::enumerated now =
        outputs_brute::enumerate(request, outputs_brute::order::rule);
    ASSERT_TRUE(outputs_cases::same_plan(got, now.plan));
    unsigned integers[2] = {0U, 0U};
    unsigned withins[2] = {0U, 0U};
    unsigned further_off = 0U;
    bool scales_fit = true;
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const outputs_brute::evaluation& x = element(now.landed, n);
        const outputs_brute::evaluation& y = element(before.landed, n);
        const unsigned on = element(got.output, n).on ? 1U : 0U;
        scales_fit = scales_fit && x.scale.high == 0U && y.scale.high == 0U;
        integers[0] += on & static_cast<unsigned>(x.integer);
        integers[1] += on & static_cast<unsigned>(y.integer);
        withins[0] += on & static_cast<unsigned>(x.within);
        withins[1] += on & static_cast<unsigned>(y.within);
        further_off += on & static_cast<unsigned>(further(x, y));
    }
    EXPECT_TRUE(scales_fit);
    EXPECT_EQ(further_off, 0U) << "outputs land further than before";
    EXPECT_EQ(integers[0], integers[1]);
    EXPECT_GT(withins[0], withins[1]);
}

TEST(WholeHertzSample, PlanIsTheOrderBeforesButWhereTheWithinCountDecides)
{
    constexpr std::uint32_t REQUESTS = 3000U;
    cases::sample random;
    unsigned same = 0U;
    unsigned decided = 0U;
    for (std::uint32_t i = 0U; i < REQUESTS; ++i) {
        const outputs_request request = outputs_cases::sample_request_hz(random, i);
        const outputs_plan got = plan_outputs(request);
        const outputs_brute::enumerated before =
            outputs_brute::enumerate(request, outputs_brute::order::whole_hertz_before);
        if (outputs_cases::same_plan(got, before.plan)) {
            ++same;
            continue;
        }
        ++decided;
        SCOPED_TRACE("request " + std::to_string(i) + ": " + request_text(request) +
                     "\n  planner: " + plan_text(got) + "\n  before: " + plan_text(before.plan));
        expect_within_decided(request, got, before);
    }
    std::cout << REQUESTS << " whole-hertz requests: " << same << " plans as before, " << decided
              << " where the within count decides\n";
    // The sample holds the case that the within count decides.
    EXPECT_GT(decided, 0U);
}

// What the sample's plans hold, so that a change of the sample that leaves
// a kind of output out shows.
class kinds {
public:
    void add(const outputs_plan& plan)
    {
        planned_ += plan.ok ? 1U : 0U;
        for (const output_setting& s : plan.output) {
            fractional_ += s.on && s.divider.b != 0U ? 1U : 0U;
            inexact_ += s.on && !s.exact ? 1U : 0U;
            inexact_within_ += s.on && !s.exact && s.within_half_millihertz ? 1U : 0U;
            not_within_ += s.on && !s.within_half_millihertz ? 1U : 0U;
            on_b_ += s.pll_b ? 1U : 0U;
            lagging_ += s.phase != 0U ? 1U : 0U;
            divide_by_4_ += s.divide_by_4 ? 1U : 0U;
        }
    }
    std::string text() const
    {
        std::ostringstream line;
        line << planned_ << " plans; outputs: " << fractional_ << " fractional, " << inexact_
             << " inexact, " << inexact_within_ << " of them within half a millihertz, "
             << not_within_ << " not within it, " << on_b_ << " on PLL B, " << lagging_
             << " lagging by 90 degrees, " << divide_by_4_ << " in the divide-by-4 mode";
        return line.str();
    }

private:
    unsigned planned_ = 0U;
    unsigned fractional_ = 0U;
    unsigned inexact_ = 0U;
    unsigned inexact_within_ = 0U;
    unsigned not_within_ = 0U;
    unsigned on_b_ = 0U;
    unsigned lagging_ = 0U;
    unsigned divide_by_4_ = 0U;
};

// The sample: the enumeration against the planner, field by field; the
// first few requests that differ are named.
TEST(OutputsSample, PlanIsTheEnumeratedOne)
{
    constexpr std::uint32_t REQUESTS = 3000U;
    cases::sample random;
    unsigned differ = 0U;
    kinds seen;
    for (std::uint32_t i = 0U; i < REQUESTS && differ < 4U; ++i) {
        const outputs_request request = outputs_cases::sample_request(random, i);
        const outputs_plan got = plan_outputs(request);
        const outputs_plan expected = outputs_brute::plan(request);
        if (!outputs_cases::same_plan(got, expected)) {
            ++differ;
            ADD_FAILURE() << "request " << i << ": " << request_text(request)
                          << "\n  planner: " << plan_text(got)
                          << "\n  enumeration: " << plan_text(expected);
        }
        seen.add(expected);
    }
    std::cout << REQUESTS << " requests: " << seen.text() << "\n";
}

// The enumeration's own arithmetic: the closest fractions against a scan
// of every denominator, and the wide products against their halves.
struct scanned {
    outputs_brute::fraction below;
    outputs_brute::fraction above;
};

// For x = X / Y with x * q below 2^64 for every q up to bound.
scanned scan(std::uint64_t x_numerator, std::uint64_t x_denominator, std::uint64_t bound)
{
    const std::uint64_t whole = x_numerator / x_denominator;
    const std::uint64_t rest = x_numerator % x_denominator;
    scanned best{{whole, 1U}, {whole + 1U, 1U}};
    for (std::uint64_t q = 1U; q <= bound; ++q) {
        const std::uint64_t floor = rest * q / x_denominator;
        const std::uint64_t ceiling = floor + (rest * q % x_denominator != 0U ? 1U : 0U);
        // What each lies above whole, floor/q and ceiling/q, against the
        // best so far; a tie keeps the smaller q, in lowest terms.
        if (floor * best.below.q > (best.below.p - whole * best.below.q) * q) {
            best.below = {whole * q + floor, q};
        }
        if (ceiling * best.above.q < (best.above.p - whole * best.above.q) * q) {
            best.above = {whole * q + ceiling, q};
        }
    }
    return best;
}

TEST(EnumerationArithmetic, ClosestFractionsAreTheScannedOnes)
{
    cases::sample random;
    for (std::uint32_t i = 0U; i < 20000U; ++i) {
        const std::uint64_t bound = 1U + random.next() % 400U;
        const std::uint64_t y = 1U + (random.next() >> (random.next() % 32U));
        const std::uint64_t x =
            (std::uint64_t{random.next()} << 20U | random.next() % (1U << 20U)) %
            (y * (1U + random.next() % 3000U));
        const outputs_brute::neighbours got = outputs_brute::neighbours_of(x, y, bound);
        const scanned expected = scan(x, y, bound);
        ASSERT_TRUE(got.below.p == expected.below.p && got.below.q == expected.below.q &&
                    got.above.p == expected.above.p && got.above.q == expected.above.q)
            << x << " / " << y << " to " << bound << ": " << got.below.p << "/" << got.below.q
            << " and " << got.above.p << "/" << got.above.q << ", scanned " << expected.below.p
            << "/" << expected.below.q << " and " << expected.above.p << "/" << expected.above.q;
        // The gaps are x's distances times Y * q.
        ASSERT_EQ(got.below_gap, x * got.below.q - y * got.below.p);
        ASSERT_EQ(got.above_gap, y * got.above.p - x * got.above.q);
    }
}

TEST(EnumerationArithmetic, FeedbackNeighboursAreTheScannedOnes)
{
    // V / reference with the chip's bound on c, for a few V of the VCO's range.
    cases::sample random;
    for (std::uint32_t i = 0U; i < 6U; ++i) {
        const std::uint64_t reference = 10000000U + random.next() % 30000001U;
        const std::uint64_t v = 600000000U + random.next() % 300000001U;
        const outputs_brute::neighbours got = outputs_brute::neighbours_of(v, reference, LARGEST_C);
        const scanned expected = scan(v, reference, LARGEST_C);
        EXPECT_TRUE(got.below.p == expected.below.p && got.below.q == expected.below.q &&
                    got.above.p == expected.above.p && got.above.q == expected.above.q)
            << v << " / " << reference;
    }
}

TEST(EnumerationArithmetic, WideProductsOrderAsTheirFactorsSay)
{
    constexpr std::uint64_t TOP = ~std::uint64_t{0};
    EXPECT_EQ(outputs_brute::compare_products(TOP, TOP, TOP, TOP), 0);
    EXPECT_EQ(outputs_brute::compare_products(TOP, TOP - 1U, TOP - 1U, TOP), 0);
    EXPECT_EQ(outputs_brute::compare_products(TOP - 1U, TOP, TOP, TOP), -1);
    EXPECT_EQ(
        outputs_brute::compare_products(std::uint64_t{1} << 32U, std::uint64_t{1} << 32U, 1U, TOP),
        1);
    const outputs_brute::wide full = outputs_brute::product(TOP, TOP);
    EXPECT_EQ(full.high, TOP - 1U);
    EXPECT_EQ(full.low, 1U);
    const outputs_brute::wide split =
        outputs_brute::product(0x123456789ABCDEFU, 0xFEDCBA987654321U);
    // 0x123456789ABCDEF * 0xFEDCBA987654321 = 0x121FA00AD77D74_22236D88FE5618CF
    EXPECT_EQ(split.high, 0x121FA00AD77D74U);
    EXPECT_EQ(split.low, 0x22236D88FE5618CFU);
}

// The distances' arithmetic: three factors, a difference either way round,
// twice a value, and the 192-bit products that compare two distances.
TEST(EnumerationArithmetic, DistancesAreExact)
{
    constexpr std::uint64_t TOP = ~std::uint64_t{0};
    // (2^64 - 1) * 2^32 * 2^31 = 2^127 - 2^63
    const outputs_brute::wide three =
        outputs_brute::product(TOP, std::uint64_t{1} << 32U, std::uint64_t{1} << 31U);
    EXPECT_EQ(three.high, (std::uint64_t{1} << 63U) - 1U);
    EXPECT_EQ(three.low, std::uint64_t{1} << 63U);
    const outputs_brute::wide x{5U, 1U};
    const outputs_brute::wide y{4U, 3U};
    const outputs_brute::wide d = outputs_brute::distance(x, y);
    EXPECT_TRUE(d == outputs_brute::distance(y, x));
    EXPECT_EQ(d.high, 0U);
    EXPECT_EQ(d.low, TOP - 1U);
    const outputs_brute::wide twice = outputs_brute::doubled(outputs_brute::wide{1U, TOP});
    EXPECT_EQ(twice.high, 3U);
    EXPECT_EQ(twice.low, TOP - 1U);
    // (2^128 - 1) * (2^64 - 1) = 2^192 - 2^128 - 2^64 + 1
    const product_192 full = times(outputs_brute::wide{TOP, TOP}, TOP);
    EXPECT_EQ(full.top, TOP - 1U);
    EXPECT_EQ(full.high, TOP);
    EXPECT_EQ(full.low, 1U);
    // 1/3 lands further than 1/4, and 2/8 no further than 1/4.
    outputs_brute::evaluation third{};
    third.gap = outputs_brute::wide{0U, 1U};
    third.scale = outputs_brute::wide{0U, 3U};
    outputs_brute::evaluation quarter = third;
    quarter.scale = outputs_brute::wide{0U, 4U};
    outputs_brute::evaluation eighths = quarter;
    eighths.gap = outputs_brute::wide{0U, 2U};
    eighths.scale = outputs_brute::wide{0U, 8U};
    EXPECT_TRUE(further(third, quarter));
    EXPECT_FALSE(further(quarter, third));
    EXPECT_FALSE(further(eighths, quarter));
}

}  // namespace
