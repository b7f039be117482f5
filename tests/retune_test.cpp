// The retune on the host: the hand-worked steps, the rule's check shown to
// catch plans that break it, and walks over every integer-hertz output of
// the 40 m and 20 m bands, and across every output range up and down, each
// plan the retune of the one before, checked from its packed bytes.

#include <cstdint>
#include <cstring>
#include <iostream>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "gtest_support.h"
#include "plan/plan.h"
#include "retune_cases.h"

using namespace fracdiv;

namespace retune_cases {
void PrintTo(const retune_row& row, std::ostream* out)
{
    *out << static_cast<const char*>(row.name);
}
}  // namespace retune_cases

namespace {

using retune_cases::retune_row;

using gtest_support::row_name;

const retune_row& row_named(const char* name)
{
    for (const retune_row& row : retune_cases::retune_rows) {
        if (std::strcmp(static_cast<const char*>(row.name), name) == 0) {
            return row;
        }
    }
    ADD_FAILURE() << "no row " << name;
    return retune_cases::retune_rows[0];
}

class RetuneRows : public testing::TestWithParam<retune_row> {};

TEST_P(RetuneRows, RetuneIsTheHandWorkedPlanAndHoldsTheRule)
{
    const retune_row& row = GetParam();
    EXPECT_TRUE(retune_cases::row_holds(row));
    const clock_plan current = retune_cases::plan_of(row.reference_hz, row.current);
    const clock_plan plan = plan_retune(current, row.reference_hz, row.output_hz);
    const retune_cases::retune_check check =
        retune_cases::retune_failure(row.reference_hz, current, row.output_hz, plan);
    EXPECT_EQ(check.rule, retune_cases::RETUNE_HELD) << retune_cases::retune_rule_text(check.rule);
}

INSTANTIATE_TEST_SUITE_P(Retune, RetuneRows, testing::ValuesIn(retune_cases::retune_rows),
                         row_name<retune_row>);

// A plan that breaks the rule, in place of a row's result, and the rule that
// the check must name: the check is no weaker than the faults it is for.
struct broken_row {
    const char* name;
    const char* row;
    retune_cases::plan_fields plan;
    std::uint64_t numerator_off;  // added to the plan's achieved output
    retune_cases::retune_rule rule;
};

void PrintTo(const broken_row& row, std::ostream* out)
{
    *out << row.name;
}

using retune_cases::C;

const broken_row broken_rows[] = {
    {"fresh_plan_where_86_stays",
     "within_band_keeps_86",
     {true, {24U, 281411U, 312500U}, 88U, 0U, false},
     0U,
     retune_cases::RETUNE_DIVIDER},
    {"the_farther_neighbour",
     "within_band_keeps_86",
     {true, {24U, 155216U, 463893U}, 86U, 0U, false},
     0U,
     retune_cases::RETUNE_NOT_NEARER},
    {"a_fraction_beyond_the_neighbours",
     "within_band_keeps_86",
     {true, {24U, 263027U, 786106U}, 86U, 0U, false},
     0U,
     retune_cases::RETUNE_NOT_CLOSEST},
    {"ratio_not_in_lowest_terms",
     "band_top_keeps_86",
     {true, {25U, 28U, 250U}, 86U, 0U, false},
     0U,
     retune_cases::RETUNE_NOT_EXACT},
    {"ratio_truncated_at_fixed_c",
     "band_top_keeps_86",
     {true, {25U, 117440U, C}, 86U, 0U, false},
     0U,
     retune_cases::RETUNE_NOT_EXACT},
    {"nearer_neighbour_below_600_mhz",
     "at_600_mhz_takes_the_above",
     {true, {42U, 264099U, 306842U}, 100U, 0U, false},
     0U,
     retune_cases::RETUNE_VCO},
    {"tie_to_the_lower",
     "tie_takes_the_smaller_c",
     {true, {29U, C - 1U, C}, 10U, 0U, false},
     0U,
     retune_cases::RETUNE_NOT_NEARER},
    {"divider_4_kept_at_150_mhz",
     "from_divide_by_4_to_150_mhz",
     {true, {24U, 0U, 1U}, 4U, 0U, true},
     0U,
     retune_cases::RETUNE_DIVIDER},
    {"r_kept_across_500_khz",
     "r_changes_below_500_khz",
     {true, {24U, 124981U, 390625U}, 608U, 0U, false},
     0U,
     retune_cases::RETUNE_R},
    {"achieved_output_off",
     "within_band_keeps_86",
     {true, {24U, 263027U, 786107U}, 86U, 0U, false},
     1U,
     retune_cases::RETUNE_ACHIEVED_OUTPUT},
    {"a_plan_out_of_range",
     "to_output_above_range",
     {true, {24U, 2091U, 6250U}, 86U, 0U, false},
     0U,
     retune_cases::RETUNE_NO_PLAN_FIELDS_NOT_ZERO},
    {"no_plan_in_range",
     "from_no_plan",
     {false, {0U, 0U, 0U}, 0U, 0U, false},
     0U,
     retune_cases::RETUNE_NO_PLAN_IN_RANGE},
};

class BrokenRows : public testing::TestWithParam<broken_row> {};

TEST_P(BrokenRows, CheckNamesTheRuleBroken)
{
    const broken_row& broken = GetParam();
    const retune_row& row = row_named(broken.row);
    clock_plan plan = retune_cases::plan_of(row.reference_hz, broken.plan);
    plan.output_numerator += broken.numerator_off;
    const retune_cases::retune_check check = retune_cases::retune_failure(
        row.reference_hz, retune_cases::plan_of(row.reference_hz, row.current), row.output_hz,
        plan);
    EXPECT_EQ(check.rule, broken.rule) << retune_cases::retune_rule_text(check.rule);
}

INSTANTIATE_TEST_SUITE_P(Retune, BrokenRows, testing::ValuesIn(broken_rows), row_name<broken_row>);

// A walk and what it must find. The counts are the rule's, worked out apart
// from the code under test: a step keeps the divider wherever rule 2
// applies, and is exact where reference / gcd(V, reference) <= C. In the
// bands every step after the first keeps it (86 from 7 MHz, 44 from 14 MHz,
// whose VCO stays below 632 MHz); from 25 MHz at 86 a step is exact where
// 16, 20 or 25 divides the output.
struct walk_row {
    const char* name;
    std::uint32_t reference_hz;
    std::uint32_t first_hz;
    std::uint32_t last_hz;
    std::uint32_t step_hz;
    std::uint32_t steps;
    std::uint32_t exact;
    std::uint32_t kept;
};

void PrintTo(const walk_row& row, std::ostream* out)
{
    *out << row.name;
}

const walk_row walk_rows[] = {
    {"band_40_m_from_25_mhz", 25000000U, 7000000U, 7300000U, 1U, 300001U, 39001U, 300000U},
    {"band_40_m_from_27_mhz", 27000000U, 7000000U, 7300000U, 1U, 300001U, 70445U, 300000U},
    {"band_20_m_from_25_mhz", 25000000U, 14000000U, 14350000U, 1U, 350001U, 77001U, 350000U},
    {"band_20_m_from_27_mhz", 27000000U, 14000000U, 14350000U, 1U, 350001U, 121335U, 350000U},
    // Across every R, divider and the divide-by-4 mode, up and down.
    {"every_range_up_from_25_mhz", 25000000U, 2500U, 200000000U, 997U, 200600U, 71008U, 150419U},
    {"every_range_down_from_27_mhz", 27000000U, 200000000U, 2500U, 997U, 200600U, 104454U, 149786U},
    {"every_range_up_from_40_mhz", 40000000U, 2500U, 200000000U, 997U, 200600U, 56660U, 150418U},
    {"every_range_down_from_10_mhz", 10000000U, 200000000U, 2500U, 997U, 200600U, 112644U, 149754U},
};

class Walks : public testing::TestWithParam<walk_row> {};

TEST_P(Walks, EveryStepObeysTheRule)
{
    const walk_row& row = GetParam();
    const retune_cases::walk_counts counts = retune_cases::walk(
        row.reference_hz, row.first_hz, row.last_hz, row.step_hz,
        [](std::uint32_t, const clock_plan&, const retune_cases::retune_check&) {});
    EXPECT_EQ(counts.broken, 0U) << "first at " << counts.first_broken_hz
                                 << " Hz: " << retune_cases::retune_rule_text(counts.first_rule);
    EXPECT_EQ(counts.steps, row.steps);
    EXPECT_EQ(counts.exact, row.exact);
    EXPECT_EQ(counts.kept, row.kept);
    std::cout << row.name << ": " << counts.steps << " steps, " << counts.exact << " exact, "
              << counts.kept << " kept the divider\n";
}

INSTANTIATE_TEST_SUITE_P(Retune, Walks, testing::ValuesIn(walk_rows), row_name<walk_row>);

}  // namespace
