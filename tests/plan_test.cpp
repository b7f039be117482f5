// The clock plans and the register blocks on the host: the hand-worked
// tables at run time, and the rules of plan_clock and of plan_clock_exact
// checked from the packed bytes of every integer-hertz output from 1 Hz to
// 250 MHz for a 25 MHz and a 27 MHz reference, and of a stride of outputs
// for 10, 26 and 40 MHz.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iostream>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gtest_support.h"
#include "plan/plan.h"
#include "plan_cases.h"
#include "registers/registers.h"
#include "wide.h"

using namespace fracdiv;

namespace plan_cases {
void PrintTo(const plan_row& row, std::ostream* out)
{
    *out << static_cast<const char*>(row.name);
}
void PrintTo(const exact_plan_row& row, std::ostream* out)
{
    *out << static_cast<const char*>(row.name);
}
void PrintTo(const plan_refused_row& row, std::ostream* out)
{
    *out << static_cast<const char*>(row.name);
}
void PrintTo(const exact_plan_refused_row& row, std::ostream* out)
{
    *out << static_cast<const char*>(row.name);
}
void PrintTo(const pack_row& row, std::ostream* out)
{
    *out << static_cast<const char*>(row.name);
}
void PrintTo(const check_row& row, std::ostream* out)
{
    *out << static_cast<const char*>(row.name);
}
}  // namespace plan_cases

namespace {

using plan_cases::check_row;
using plan_cases::exact_plan_refused_row;
using plan_cases::exact_plan_row;
using plan_cases::pack_row;
using plan_cases::plan_refused_row;
using plan_cases::plan_row;

using gtest_support::row_name;

// plan_clock's plan for a row: the row's (planned or refused), by its rules.
template <typename Row>
void expect_plan(const Row& row)
{
    const clock_plan plan = plan_clock(row.reference_hz, row.output_hz);
    EXPECT_TRUE(plan_cases::plan_holds(plan, row));
    const plan_cases::plan_rule rule =
        plan_cases::plan_failure(row.reference_hz, row.output_hz, plan);
    EXPECT_EQ(rule, plan_cases::RULES_HELD) << plan_cases::rule_text(rule);
}

// plan_clock_exact's, by its rules and no coarser than plan_clock's.
template <typename Row>
void expect_exact_plan(const Row& row)
{
    const clock_plan plan = plan_clock_exact(row.reference_hz, row.output_hz);
    EXPECT_TRUE(plan_cases::plan_holds(plan, row));
    const plan_cases::plan_rule rule =
        plan_cases::exact_plan_failure(row.reference_hz, row.output_hz, plan);
    EXPECT_EQ(rule, plan_cases::RULES_HELD) << plan_cases::rule_text(rule);
    const plan_cases::plan_rule coarser =
        plan_cases::coarser_failure(row.reference_hz, row.output_hz, plan);
    EXPECT_EQ(coarser, plan_cases::RULES_HELD) << plan_cases::rule_text(coarser);
}

class PlanRows : public testing::TestWithParam<plan_row> {};

TEST_P(PlanRows, PlanAndBlocksAreTheHandWorkedOnes)
{
    expect_plan(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Plan, PlanRows, testing::ValuesIn(plan_cases::plan_rows),
                         row_name<plan_row>);

class RefusedPlanRows : public testing::TestWithParam<plan_refused_row> {};

TEST_P(RefusedPlanRows, HaveNoPlanWithEveryFieldZero)
{
    expect_plan(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Plan, RefusedPlanRows, testing::ValuesIn(plan_cases::plan_refused_rows),
                         row_name<plan_refused_row>);

class ExactPlanRows : public testing::TestWithParam<exact_plan_row> {};

TEST_P(ExactPlanRows, PlanAndBlocksAreTheHandWorkedOnes)
{
    expect_exact_plan(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Plan, ExactPlanRows, testing::ValuesIn(plan_cases::exact_plan_rows),
                         row_name<exact_plan_row>);

class RefusedExactPlanRows : public testing::TestWithParam<exact_plan_refused_row> {};

TEST_P(RefusedExactPlanRows, HaveNoPlanWithEveryFieldZero)
{
    expect_exact_plan(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Plan, RefusedExactPlanRows,
                         testing::ValuesIn(plan_cases::exact_plan_refused_rows),
                         row_name<exact_plan_refused_row>);

class PackRows : public testing::TestWithParam<pack_row> {};

TEST_P(PackRows, FieldsLandInTheirBits)
{
    EXPECT_TRUE(plan_cases::row_holds(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Registers, PackRows, testing::ValuesIn(plan_cases::pack_rows),
                         row_name<pack_row>);

class CheckRows : public testing::TestWithParam<check_row> {};

TEST_P(CheckRows, CheckSaysWhatTheChipTakes)
{
    EXPECT_EQ(GetParam().got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Registers, CheckRows, testing::ValuesIn(plan_cases::check_rows),
                         row_name<check_row>);

#ifndef FRACDIV_SWEEP_STRIDE
#define FRACDIV_SWEEP_STRIDE 1
#endif

constexpr std::uint32_t LAST_OUTPUT_HZ = 250000000U;

// What a sweep's checks found first: the lowest output whose plan broke a
// rule, and the rule.
struct sweep_failure {
    std::uint32_t failing_output = 0U;
    std::string failure;
};

// Checks outputs 1, 1 + stride, ... up to 250 MHz, on every core of the
// host: check(output_hz, mine) plans one output, counts into the thread's
// own result and returns the first rule that the plan breaks. The threads'
// results are added up (Result::add), keeping the lowest failing output.
template <typename Result, typename Check>
Result sweep_outputs(std::uint32_t stride, Check check)
{
    constexpr std::uint32_t CHUNK = 1U << 20U;
    std::atomic<std::uint32_t> next{0U};
    std::mutex merge;
    Result total;
    const auto work = [&] {
        Result mine;
        for (;;) {
            const std::uint32_t chunk = next.fetch_add(1U);
            const std::uint64_t first = 1U + std::uint64_t{chunk} * CHUNK * stride;
            if (first > LAST_OUTPUT_HZ) {
                break;
            }
            const std::uint64_t end =
                std::min<std::uint64_t>(first + std::uint64_t{CHUNK} * stride, LAST_OUTPUT_HZ + 1U);
            for (std::uint64_t hz = first; hz < end && mine.failure.empty(); hz += stride) {
                const auto output_hz = static_cast<std::uint32_t>(hz);
                const plan_cases::plan_rule rule = check(output_hz, mine);
                if (rule != plan_cases::RULES_HELD) {
                    mine.failure = plan_cases::rule_text(rule);
                    mine.failing_output = output_hz;
                }
            }
        }
        const std::lock_guard<std::mutex> lock(merge);
        total.add(mine);
        if (!mine.failure.empty() &&
            (total.failure.empty() || mine.failing_output < total.failing_output)) {
            total.failure = mine.failure;
            total.failing_output = mine.failing_output;
        }
    };
    gtest_support::run_on_every_core(work);
    return total;
}

bool in_output_range(std::uint32_t output_hz)
{
    return output_hz >= PLAN_OUTPUT_MIN_HZ && output_hz <= PLAN_OUTPUT_MAX_HZ;
}

struct sweep_result : sweep_failure {
    std::uint64_t planned = 0U;
    std::uint64_t unplannable = 0U;  // in the chip's ranges, yet no plan
    std::uint32_t first_unplannable = UINT32_MAX;

    void add(const sweep_result& other)
    {
        planned += other.planned;
        unplannable += other.unplannable;
        first_unplannable = std::min(first_unplannable, other.first_unplannable);
    }
};

// plan_clock's plans from one reference, each checked against its rules.
sweep_result sweep(std::uint32_t reference_hz, std::uint32_t stride)
{
    return sweep_outputs<sweep_result>(
        stride, [reference_hz](std::uint32_t output_hz, sweep_result& mine) {
            const clock_plan plan = plan_clock(reference_hz, output_hz);
            if (plan.ok) {
                ++mine.planned;
            } else if (in_output_range(output_hz)) {
                ++mine.unplannable;
                mine.first_unplannable = std::min(mine.first_unplannable, output_hz);
            }
            return plan_cases::plan_failure(reference_hz, output_hz, plan);
        });
}

struct exact_sweep_result : sweep_failure {
    std::uint64_t planned = 0U;
    std::uint64_t exact = 0U;   // the achieved output is the wanted one
    std::uint64_t within = 0U;  // inexact, but within half a millihertz of it
    // The largest relative error, error / wanted, both times the plan's
    // output denominator, and the lowest output that has it.
    std::uint64_t worst_error = 0U;
    std::uint64_t worst_wanted = 1U;
    std::uint32_t worst_output = 0U;

    void add_error(std::uint64_t error, std::uint64_t wanted, std::uint32_t output_hz)
    {
        const cases::wide more = cases::product(error, worst_wanted);
        const cases::wide less = cases::product(worst_error, wanted);
        if (less < more || (more == less && output_hz < worst_output)) {
            worst_error = error;
            worst_wanted = wanted;
            worst_output = output_hz;
        }
    }

    void add(const exact_sweep_result& other)
    {
        planned += other.planned;
        exact += other.exact;
        within += other.within;
        add_error(other.worst_error, other.worst_wanted, other.worst_output);
    }

    double worst_ppb() const
    {
        return 1e9 * static_cast<double>(worst_error) / static_cast<double>(worst_wanted);
    }
};

// plan_clock_exact's plans from one reference, each checked against its
// rule and against plan_clock's error; the exact ones counted and the worst
// error kept.
exact_sweep_result exact_sweep(std::uint32_t reference_hz, std::uint32_t stride)
{
    return sweep_outputs<exact_sweep_result>(stride, [reference_hz](std::uint32_t output_hz,
                                                                    exact_sweep_result& mine) {
        const clock_plan plan = plan_clock_exact(reference_hz, output_hz);
        plan_cases::plan_rule rule = plan_cases::exact_plan_failure(reference_hz, output_hz, plan);
        if (rule == plan_cases::RULES_HELD) {
            rule = plan_cases::coarser_failure(reference_hz, output_hz, plan);
        }
        if (plan.ok && rule == plan_cases::RULES_HELD) {
            ++mine.planned;
            // Both below 2^53 for a plan that obeys the rule.
            const std::uint64_t wanted = output_hz * plan.output_denominator;
            const std::uint64_t error = wanted > plan.output_numerator
                                            ? wanted - plan.output_numerator
                                            : plan.output_numerator - wanted;
            if (error == 0U) {
                ++mine.exact;
            } else {
                mine.within += plan.within_half_millihertz ? 1U : 0U;
                mine.add_error(error, wanted, output_hz);
            }
        }
        return rule;
    });
}

struct sweep_row {
    const char* name;
    std::uint32_t reference_hz;
    std::uint32_t stride;
    // Outputs in the chip's ranges without a plan, over the whole sweep
    // (checked only when every output is planned: stride 1).
    std::uint64_t unplannable;
    // Outputs that plan_clock_exact plans exactly, over the row's outputs
    // (checked unless FRACDIV_SWEEP_STRIDE thins them), worked out from its
    // rule by the gcd of each candidate's VCO and the reference.
    std::uint64_t exact;
};

void PrintTo(const sweep_row& row, std::ostream* out)
{
    *out << static_cast<const char*>(row.name);
}

const sweep_row sweep_rows[] = {
    {"every_output_from_25_mhz", 25000000U, 1U, 0U, 82322501U},
    {"every_output_from_27_mhz", 27000000U, 1U, 2U, 114997501U},  // 150000001 and 150000002 Hz
    {"every_7th_output_from_10_mhz", 10000000U, 7U, 0U, 18928214U},
    {"every_7th_output_from_26_mhz", 26000000U, 7U, 0U, 13445291U},
    {"every_7th_output_from_40_mhz", 40000000U, 7U, 0U, 10278215U},
};

class Sweeps : public testing::TestWithParam<sweep_row> {};

TEST_P(Sweeps, EveryPlanObeysTheRules)
{
    const sweep_row& row = GetParam();
    const std::uint32_t stride = row.stride * FRACDIV_SWEEP_STRIDE;
    const sweep_result result = sweep(row.reference_hz, stride);
    EXPECT_EQ(result.failure, "") << "output " << result.failing_output << " Hz";
    std::cout << row.name << ": " << result.planned << " plans, " << result.unplannable
              << " outputs in range without a plan";
    if (result.unplannable != 0U) {
        std::cout << ", the first at " << result.first_unplannable << " Hz";
    }
    std::cout << "\n";
    if (stride == 1U) {
        EXPECT_EQ(result.unplannable, row.unplannable);
    }
}

TEST_P(Sweeps, EveryExactPlanObeysItsRule)
{
    const sweep_row& row = GetParam();
    const exact_sweep_result result =
        exact_sweep(row.reference_hz, row.stride * FRACDIV_SWEEP_STRIDE);
    EXPECT_EQ(result.failure, "") << "output " << result.failing_output << " Hz";
    std::cout << row.name << ": " << result.planned << " exact plans, " << result.exact
              << " of them exactly the wanted output, " << result.within
              << " more within half a millihertz; the worst " << result.worst_ppb()
              << " ppb off, at " << result.worst_output << " Hz\n";
    if (FRACDIV_SWEEP_STRIDE == 1) {
        EXPECT_EQ(result.exact, row.exact);
    }
}

INSTANTIATE_TEST_SUITE_P(Plan, Sweeps, testing::ValuesIn(sweep_rows), row_name<sweep_row>);

}  // namespace
