// The single-output plan to the millihertz, plan_clock_exact in millihertz
// and in whole hertz and plan_retune, held field by field against a second
// working of their rule (millihertz_model.h): tables of chosen operands,
// each row's own claim (the kind of plan, the divider, R, which candidate)
// checked against the model first, so that a row stays what its name says;
// the model's closest fractions against a search over every denominator;
// and a seeded sample of calibrated references and outputs of every
// magnitude. The sweep program (millihertz_model_sweep.cpp) runs the same
// comparisons in their millions.

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <fracdiv.hpp>

#include "gtest_support.h"
#include "millihertz_compare.h"
#include "millihertz_model.h"
#include "millihertz_sample.h"

#ifndef FRACDIV_SWEEP_STRIDE
#define FRACDIV_SWEEP_STRIDE 1
#endif

namespace {

namespace model = millihertz_model;
using gtest_support::row_name;
using millihertz_compare::plan_text;

constexpr std::uint64_t MHZ = model::MHZ;
constexpr std::uint64_t KHZ = model::KHZ;
constexpr std::uint64_t HZ = model::HZ;

std::uint64_t calibrated(std::uint64_t nominal, std::int64_t ppb)
{
    return fracdiv::calibrated(fracdiv::millihertz(nominal), ppb).millihertz;
}

// "" where the library's plan is the model's; else both.
std::string disagreement(const model::plan& got, const model::plan& expected)
{
    if (millihertz_compare::same(got, expected)) {
        return "";
    }
    return "\n  library: " + plan_text(got) + "\n  model:   " + plan_text(expected);
}

std::string disagreement(const fracdiv::clock_plan& got, const model::plan& expected)
{
    return disagreement(millihertz_compare::as_model(got), expected);
}

// What a row says of its plan.
enum class kind : std::uint8_t { refused, exact, within, off };

kind kind_of(const model::plan& p)
{
    return !p.ok                      ? kind::refused
           : p.exact                  ? kind::exact
           : p.within_half_millihertz ? kind::within
                                      : kind::off;
}

const char* kind_name(kind k)
{
    switch (k) {
        case kind::refused:
            return "refused";
        case kind::exact:
            return "exact";
        case kind::within:
            return "within half a millihertz";
        case kind::off:
            return "off by more than half a millihertz";
    }
    return "?";
}

// The claim of a row, held against the model's plan: its kind, the output
// divider (0 for none), R and which of the candidate dividers it is (0 for
// the first).
struct claim {
    kind what;
    std::uint32_t divider;
    std::uint32_t r_log2;
    std::uint32_t candidate;
};

std::string claim_difference(const claim& c, const model::plan& p)
{
    const claim worked{kind_of(p), p.output.a, p.r_div_log2, p.candidate};
    if (worked.what == c.what && worked.divider == c.divider && worked.r_log2 == c.r_log2 &&
        worked.candidate == c.candidate) {
        return "";
    }
    return std::string("the row claims ") + kind_name(c.what) + ", divider " +
           std::to_string(c.divider) + ", R 2^" + std::to_string(c.r_log2) + ", candidate " +
           std::to_string(c.candidate) + "; the model works out " + kind_name(worked.what) +
           ", divider " + std::to_string(worked.divider) + ", R 2^" +
           std::to_string(worked.r_log2) + ", candidate " + std::to_string(worked.candidate) +
           ": " + plan_text(p);
}

// plan_clock_exact in millihertz.
struct plan_row {
    const char* name;
    std::uint64_t reference;  // mHz
    std::uint64_t output;     // mHz
    claim worked;
};

void PrintTo(const plan_row& row, std::ostream* out)
{
    *out << row.name;
}

constexpr claim REFUSED{kind::refused, 0U, 0U, 0U};

// 2N * 6 * 1113 mHz, about 14.005 MHz, and 1113 * (120N +- 1) mHz: V /
// reference = 60 +- 1/(2N) for d = 6, halfway between two closest
// fractions, 60 and 60 +- 1/N; the tie goes to 60, the smaller c, below
// the quotient or above it.
constexpr std::uint64_t TIE_REFERENCE = 2U * model::LARGEST_C * 6U * 1113U;
constexpr std::uint64_t TIE_ABOVE_60 = 1113U * (120U * model::LARGEST_C + 1U);
constexpr std::uint64_t TIE_BELOW_60 = 1113U * (120U * model::LARGEST_C - 1U);

// 143/5 from 15t mHz, t = 1666666667 (about 25 MHz), for (143t -+ 1) / 2
// mHz and d = 6: the output is 143t / 2 mHz, half a millihertz off, either
// way.
constexpr std::uint64_t HALF_T = 1666666667U;
constexpr std::uint64_t HALF_REFERENCE = 15U * HALF_T;

const plan_row plan_rows[] = {
    // The ranges, to the millihertz.
    {"reference_at_10_mhz", 10U * MHZ, 10U * MHZ, {kind::exact, 60U, 0U, 0U}},
    {"reference_a_millihertz_below_10_mhz", 10U * MHZ - 1U, 10U * MHZ, REFUSED},
    {"reference_10_mhz_a_ppb_low", calibrated(10U * MHZ, -1), 10U * MHZ, REFUSED},
    {"reference_at_40_mhz", 40U * MHZ, 10U * MHZ, {kind::exact, 60U, 0U, 0U}},
    {"reference_a_millihertz_above_40_mhz", 40U * MHZ + 1U, 10U * MHZ, REFUSED},
    {"reference_40_mhz_a_ppb_high", calibrated(40U * MHZ, 1), 10U * MHZ, REFUSED},
    {"reference_zero", 0U, 10U * MHZ, REFUSED},
    {"output_zero", 25U * MHZ, 0U, REFUSED},
    {"output_at_2500_hz", 25U * MHZ, 2500U * HZ, {kind::exact, 1876U, 7U, 0U}},
    {"output_a_millihertz_below_2500_hz", 25U * MHZ, 2500U * HZ - 1U, REFUSED},
    {"output_at_200_mhz", 25U * MHZ, 200U * MHZ, {kind::exact, 4U, 0U, 0U}},
    {"output_a_millihertz_above_200_mhz", 25U * MHZ, 200U * MHZ + 1U, REFUSED},
    // R's steps: each power of two down to the next half.
    {"r_1_at_500_khz", 25U * MHZ, 500U * KHZ, {kind::exact, 1200U, 0U, 0U}},
    {"r_2_a_millihertz_below_500_khz", 25U * MHZ, 500U * KHZ - 1U, {kind::within, 602U, 1U, 0U}},
    {"r_2_at_250_khz", 25U * MHZ, 250U * KHZ, {kind::exact, 1200U, 1U, 0U}},
    {"r_4_a_millihertz_below_250_khz", 25U * MHZ, 250U * KHZ - 1U, {kind::within, 602U, 2U, 0U}},
    {"r_16_at_31250_hz", 25U * MHZ, 31250U * HZ, {kind::exact, 1200U, 4U, 0U}},
    {"r_32_a_millihertz_below_31250_hz", 25U * MHZ, 31250U * HZ - 1U, {kind::within, 602U, 5U, 0U}},
    {"r_64_at_7812500_mhz", 25U * MHZ, 7812500U, {kind::exact, 1200U, 6U, 0U}},
    {"r_128_a_millihertz_below_7812500_mhz", 25U * MHZ, 7812499U, {kind::exact, 750U, 7U, 74U}},
    {"r_128_at_3906250_mhz", 25U * MHZ, 3906250U, {kind::exact, 1200U, 7U, 0U}},
    {"r_128_a_millihertz_below_3906250_mhz", 25U * MHZ, 3906249U, {kind::exact, 1250U, 7U, 24U}},
    // The divide-by-4 mode, and the outputs that leave one divider.
    {"divider_6_at_150_mhz", 25U * MHZ, 150U * MHZ, {kind::exact, 6U, 0U, 0U}},
    {"divide_by_4_a_millihertz_above_150_mhz", 25U * MHZ, 150U * MHZ + 1U, {kind::off, 4U, 0U, 0U}},
    {"divide_by_4_exact_at_160_mhz", 25U * MHZ, 160U * MHZ, {kind::exact, 4U, 0U, 0U}},
    {"dividers_6_and_8_at_112500_khz", 25U * MHZ, 112500U * KHZ, {kind::exact, 6U, 0U, 0U}},
    {"divider_6_alone_a_millihertz_above_112500_khz",
     25U * MHZ,
     112500U * KHZ + 1U,
     {kind::off, 6U, 0U, 0U}},
    {"divider_6_first_at_100_mhz", 25U * MHZ, 100U * MHZ, {kind::exact, 6U, 0U, 0U}},
    {"divider_8_alone_a_millihertz_below_100_mhz",
     25U * MHZ,
     100U * MHZ - 1U,
     {kind::off, 8U, 0U, 0U}},
    {"dividers_8_and_10_at_90_mhz", 25U * MHZ, 90U * MHZ, {kind::exact, 8U, 0U, 0U}},
    {"divider_8_alone_a_millihertz_above_90_mhz",
     25U * MHZ,
     90U * MHZ + 1U,
     {kind::off, 8U, 0U, 0U}},
    {"divider_8_alone_for_95_mhz_from_27_mhz_calibrated",
     calibrated(27U * MHZ, 3141),
     95U * MHZ,
     {kind::within, 8U, 0U, 0U}},
    {"divider_6_alone_for_120_mhz_from_25_mhz_calibrated",
     calibrated(25U * MHZ, -2718),
     120U * MHZ,
     {kind::within, 6U, 0U, 0U}},
    // Exact plans, at the first candidate or a later one.
    {"exact_10_mhz_from_25_mhz", 25U * MHZ, 10U * MHZ, {kind::exact, 60U, 0U, 0U}},
    {"exact_14318180_mhz_from_27_mhz", 27U * MHZ, 14318180U * HZ, {kind::exact, 42U, 0U, 0U}},
    {"exact_7074000500_mhz_at_the_8th_divider",
     25U * MHZ,
     7074000500U,
     {kind::exact, 100U, 0U, 7U}},
    {"exact_at_the_2nd_divider_from_25_mhz_calibrated",
     calibrated(25U * MHZ, 21110),
     608000U * HZ,
     {kind::exact, 990U, 0U, 1U}},
    {"exact_at_the_102nd_divider_from_25_mhz_calibrated",
     calibrated(25U * MHZ, -152),
     54902U * HZ,
     {kind::exact, 886U, 4U, 101U}},
    // Within half a millihertz at a later divider only.
    {"within_at_the_3rd_divider",
     calibrated(25U * MHZ, 7992),
     23107632787U,
     {kind::within, 30U, 0U, 2U}},
    {"within_at_the_5th_divider",
     calibrated(27U * MHZ, -8231),
     33458357692U,
     {kind::within, 26U, 0U, 4U}},
    {"within_at_the_6th_divider",
     calibrated(25U * MHZ, -21584),
     24583496000U,
     {kind::within, 36U, 0U, 5U}},
    {"within_exactly_half_a_millihertz_high",
     HALF_REFERENCE,
     (143U * HALF_T - 1U) / 2U,
     {kind::within, 6U, 0U, 0U}},
    {"within_exactly_half_a_millihertz_low",
     HALF_REFERENCE,
     (143U * HALF_T + 1U) / 2U,
     {kind::within, 6U, 0U, 0U}},
    // Crystals calibrated a little off nominal, asked for round
    // frequencies: within at the first divider or a later one, exact at a
    // later one, or, where no candidate comes within, the first.
    {"crystal_40_ppb_high_for_100_mhz",
     calibrated(27U * MHZ, 40),
     100U * MHZ,
     {kind::within, 6U, 0U, 0U}},
    {"crystal_30_ppb_low_for_27_mhz_within_at_the_5th",
     calibrated(27U * MHZ, -30),
     27U * MHZ,
     {kind::within, 32U, 0U, 4U}},
    {"crystal_50_ppb_high_for_10_mhz_exact_at_the_13th",
     calibrated(25U * MHZ, 50),
     10U * MHZ,
     {kind::exact, 84U, 0U, 12U}},
    {"crystal_a_ppb_high_for_10_mhz_10_millihertz_off",
     calibrated(25U * MHZ, 1),
     10U * MHZ,
     {kind::off, 60U, 0U, 0U}},
    {"crystal_30_ppb_high_for_125_mhz_one_divider_off",
     calibrated(25U * MHZ, 30),
     125U * MHZ,
     {kind::off, 6U, 0U, 0U}},
    // The nearer fraction's VCO out of range: the other one.
    {"nearer_ratio_past_900_mhz_takes_the_lower",
     calibrated(25U * MHZ, 1),
     150U * MHZ,
     {kind::off, 6U, 0U, 0U}},
    {"nearer_ratio_below_600_mhz_takes_the_upper",
     calibrated(25U * MHZ, -1),
     100U * MHZ,
     {kind::off, 6U, 0U, 0U}},
    {"crystal_a_ppb_low_for_10_mhz_takes_the_upper",
     calibrated(25U * MHZ, -1),
     10U * MHZ,
     {kind::off, 60U, 0U, 0U}},
    // Halfway between the two closest fractions.
    {"tie_to_the_smaller_c_below", TIE_REFERENCE, TIE_ABOVE_60, {kind::off, 6U, 0U, 0U}},
    {"tie_to_the_smaller_c_above", TIE_REFERENCE, TIE_BELOW_60, {kind::off, 6U, 0U, 0U}},
};

class MillihertzPlanRows : public testing::TestWithParam<plan_row> {};

TEST_P(MillihertzPlanRows, AreTheModelsPlan)
{
    const plan_row& row = GetParam();
    const model::plan expected = model::plan_exact(row.reference, row.output);
    ASSERT_EQ(claim_difference(row.worked, expected), "");
    EXPECT_EQ(disagreement(fracdiv::plan_clock_exact(fracdiv::millihertz(row.reference),
                                                     fracdiv::millihertz(row.output)),
                           expected),
              "")
        << row.output << " mHz from " << row.reference << " mHz";
}

INSTANTIATE_TEST_SUITE_P(Model, MillihertzPlanRows, testing::ValuesIn(plan_rows),
                         row_name<plan_row>);

// The row's own figures where the model's plan has them worked out by hand:
// the tie takes 60 + 0/1, half a millihertz is 143/5 at d = 6, and the
// crystal a ppb high makes 10 MHz + 10 mHz.
TEST(MillihertzModel, HandWorkedPlans)
{
    const model::plan tie = model::plan_exact(TIE_REFERENCE, TIE_ABOVE_60);
    EXPECT_EQ(tie.pll.a, 60U);
    EXPECT_EQ(tie.pll.b, 0U);
    EXPECT_EQ(tie.pll.c, 1U);
    const model::plan half = model::plan_exact(HALF_REFERENCE, (143U * HALF_T - 1U) / 2U);
    EXPECT_EQ(half.output_numerator, HALF_REFERENCE * 143U);
    EXPECT_EQ(half.output_denominator, 30U);
    const model::plan ppb = model::plan_exact(calibrated(25U * MHZ, 1), 10U * MHZ);
    EXPECT_EQ(ppb.output_numerator, 600000000600U);
    EXPECT_EQ(ppb.output_denominator, 60U);
}

// plan_clock_exact in whole hertz.
struct hertz_row {
    const char* name;
    std::uint32_t reference_hz;
    std::uint32_t output_hz;
    claim worked;
};

void PrintTo(const hertz_row& row, std::ostream* out)
{
    *out << row.name;
}

const hertz_row hertz_rows[] = {
    {"exact_10_mhz_from_25_mhz", 25000000U, 10000000U, {kind::exact, 60U, 0U, 0U}},
    {"lowest_2500_hz_from_27_mhz", 27000000U, 2500U, {kind::exact, 1876U, 7U, 0U}},
    {"r_128_below_3906_hz", 25000000U, 3906U, {kind::exact, 1202U, 7U, 0U}},
    {"highest_200_mhz_divide_by_4", 25000000U, 200000000U, {kind::exact, 4U, 0U, 0U}},
    {"a_hertz_below_200_mhz_from_40_mhz_a_hertz_off",
     40000000U,
     199999999U,
     {kind::off, 4U, 0U, 0U}},
    {"within_at_the_3rd_divider_from_25_mhz", 25000000U, 55696533U, {kind::within, 16U, 0U, 2U}},
    {"within_at_the_2nd_divider_from_27_mhz", 27000000U, 100985294U, {kind::within, 8U, 0U, 1U}},
    {"within_from_10_mhz", 10000000U, 123456789U, {kind::within, 6U, 0U, 0U}},
    {"reference_a_hertz_below_10_mhz", 9999999U, 10000000U, REFUSED},
    {"reference_a_hertz_above_40_mhz", 40000001U, 10000000U, REFUSED},
    {"reference_largest", UINT32_MAX, 10000000U, REFUSED},
    {"output_a_hertz_below_2500_hz", 25000000U, 2499U, REFUSED},
    {"output_a_hertz_above_200_mhz", 25000000U, 200000001U, REFUSED},
    {"output_largest", 25000000U, UINT32_MAX, REFUSED},
};

class HertzPlanRows : public testing::TestWithParam<hertz_row> {};

TEST_P(HertzPlanRows, AreTheModelsPlan)
{
    const hertz_row& row = GetParam();
    const model::plan expected = model::plan_exact_hertz(row.reference_hz, row.output_hz);
    ASSERT_EQ(claim_difference(row.worked, expected), "");
    EXPECT_EQ(disagreement(fracdiv::plan_clock_exact(row.reference_hz, row.output_hz), expected),
              "")
        << row.output_hz << " Hz from " << row.reference_hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Model, HertzPlanRows, testing::ValuesIn(hertz_rows), row_name<hertz_row>);

// plan_retune of the library's plan for the current operands. kept is the
// divider that the retune keeps, or 0 where it is the fresh plan.
struct retune_row {
    const char* name;
    std::uint64_t current_reference;  // mHz
    std::uint64_t current_output;
    std::uint64_t reference;
    std::uint64_t output;
    std::uint32_t kept;
    claim worked;
};

void PrintTo(const retune_row& row, std::ostream* out)
{
    *out << row.name;
}

const retune_row retune_rows[] = {
    {"keeps_60_for_a_nearby_output",
     25U * MHZ,
     10U * MHZ,
     25U * MHZ,
     10001U * KHZ,
     60U,
     {kind::exact, 60U, 0U, 0U}},
    {"keeps_60_where_the_fresh_plan_takes_56",
     25U * MHZ,
     10U * MHZ,
     25U * MHZ,
     11U * MHZ,
     60U,
     {kind::exact, 60U, 0U, 0U}},
    {"keeps_60_at_the_top_of_the_vco",
     25U * MHZ,
     10U * MHZ,
     25U * MHZ,
     15U * MHZ,
     60U,
     {kind::exact, 60U, 0U, 0U}},
    {"fresh_a_millihertz_past_the_top_of_the_vco",
     25U * MHZ,
     10U * MHZ,
     25U * MHZ,
     15U * MHZ + 1U,
     0U,
     {kind::off, 40U, 0U, 0U}},
    {"fresh_a_millihertz_below_the_bottom_of_the_vco",
     25U * MHZ,
     10U * MHZ,
     25U * MHZ,
     10U * MHZ - 1U,
     0U,
     {kind::off, 62U, 0U, 0U}},
    {"keeps_750_and_r_8_below_500_khz",
     25U * MHZ,
     100U * KHZ,
     25U * MHZ,
     100001U * HZ,
     750U,
     {kind::exact, 750U, 3U, 0U}},
    {"fresh_where_r_changes",
     25U * MHZ,
     500U * KHZ,
     25U * MHZ,
     500U * KHZ - 1U,
     0U,
     {kind::within, 602U, 1U, 0U}},
    {"fresh_from_divide_by_4",
     25U * MHZ,
     160U * MHZ,
     25U * MHZ,
     160001U * KHZ,
     0U,
     {kind::exact, 4U, 0U, 0U}},
    {"fresh_into_divide_by_4",
     25U * MHZ,
     150U * MHZ,
     25U * MHZ,
     150U * MHZ + 1U,
     0U,
     {kind::off, 4U, 0U, 0U}},
    {"fresh_from_no_plan",
     50U * MHZ,
     10U * MHZ,
     25U * MHZ,
     10U * MHZ,
     0U,
     {kind::exact, 60U, 0U, 0U}},
    {"no_plan_for_an_output_out_of_range", 25U * MHZ, 10U * MHZ, 25U * MHZ, 200U * MHZ + 1U, 0U,
     REFUSED},
    {"no_plan_for_a_reference_out_of_range", 25U * MHZ, 10U * MHZ, 40U * MHZ + 1U, 10U * MHZ, 0U,
     REFUSED},
    {"keeps_60_for_a_recalibrated_reference",
     25U * MHZ,
     10U * MHZ,
     calibrated(25U * MHZ, 20),
     10U * MHZ,
     60U,
     {kind::off, 60U, 0U, 0U}},
    {"keeps_6_though_off_where_8_is_within",
     calibrated(25U * MHZ, -4777),
     103410540U * HZ,
     calibrated(25U * MHZ, -4777),
     103420984410U,
     6U,
     {kind::off, 6U, 0U, 0U}},
    {"keeps_264_though_off_where_266_is_within",
     calibrated(27U * MHZ, 15350),
     2283U * KHZ,
     calibrated(27U * MHZ, 15350),
     2283123282U,
     264U,
     {kind::off, 264U, 0U, 0U}},
    {"keeps_12_ten_millihertz_off_where_14_is_within",
     calibrated(27U * MHZ, 25032),
     52190U * KHZ,
     calibrated(27U * MHZ, 25032),
     52194488340U,
     12U,
     {kind::off, 12U, 0U, 0U}},
};

class RetuneRows : public testing::TestWithParam<retune_row> {};

TEST_P(RetuneRows, AreTheModelsRetune)
{
    const retune_row& row = GetParam();
    const fracdiv::clock_plan current = fracdiv::plan_clock_exact(
        fracdiv::millihertz(row.current_reference), fracdiv::millihertz(row.current_output));
    ASSERT_EQ(disagreement(current, model::plan_exact(row.current_reference, row.current_output)),
              "")
        << "the plan retuned from";
    const model::plan from = millihertz_compare::as_model(current);
    const model::plan expected = model::retune(from, row.reference, row.output);
    ASSERT_EQ(model::kept_divider(from, model::plan_exact(row.reference, row.output), row.output),
              row.kept)
        << "the row's kept divider";
    ASSERT_EQ(claim_difference(row.worked, expected), "");
    EXPECT_EQ(disagreement(fracdiv::plan_retune(current, fracdiv::millihertz(row.reference),
                                                fracdiv::millihertz(row.output)),
                           expected),
              "")
        << row.output << " mHz from " << row.reference << " mHz";
}

INSTANTIATE_TEST_SUITE_P(Model, RetuneRows, testing::ValuesIn(retune_rows), row_name<retune_row>);

// The model's closest fractions against a search of every denominator 1
// to N: floor(xc)/c and ceil(xc)/c, the largest of the one and the
// smallest of the other kept, for quotients V / reference of the plans'
// magnitudes, and the ones that the tables lean on.
struct closest_pair {
    model::fraction below;
    model::fraction above;
};

closest_pair searched(model::fraction x)
{
    closest_pair best{model::fraction{0U, 1U}, model::fraction{x.p / x.q + 1U, 1U}};
    for (std::uint64_t c = 1U; c <= model::LARGEST_C; ++c) {
        const std::uint64_t floor = x.p * c / x.q;
        const model::fraction lower{floor, c};
        const model::fraction upper{floor + 1U, c};
        if (model::less(best.below, lower) && model::less(lower, x)) {
            best.below = lower;
        }
        if (model::less(upper, best.above) && model::less(x, upper)) {
            best.above = upper;
        }
    }
    return best;
}

std::string fraction_text(model::fraction f)
{
    return std::to_string(f.p) + "/" + std::to_string(f.q);
}

TEST(MillihertzModel, ClosestFractionsAreTheSearchedOnes)
{
    std::vector<model::fraction> quotients = {
        {6U * TIE_ABOVE_60, TIE_REFERENCE},     {6U * TIE_BELOW_60, TIE_REFERENCE},
        {900U * MHZ, calibrated(25U * MHZ, 1)}, {600U * MHZ, calibrated(25U * MHZ, -1)},
        {600U * MHZ, calibrated(25U * MHZ, 1)},
    };
    millihertz_sample::draws random(0x5EEDU);
    const std::uint32_t drawn = 48U / FRACDIV_SWEEP_STRIDE;
    while (quotients.size() < drawn + 5U) {
        const std::uint64_t reference = millihertz_sample::reference(random);
        const std::uint64_t v = model::LOWEST_VCO + random.below(300U * MHZ + 1U);
        const model::fraction x = model::lowest_terms(model::fraction{v, reference});
        if (x.q > model::LARGEST_C) {
            quotients.push_back(x);
        }
    }
    std::atomic<std::size_t> next{0U};
    std::mutex failures_lock;
    std::vector<std::string> failures;
    gtest_support::run_on_every_core([&] {
        for (std::size_t i = next++; i < quotients.size(); i = next++) {
            const model::fraction x = model::lowest_terms(quotients[i]);
            const model::neighbours worked = model::closest_fractions(x, model::LARGEST_C);
            const closest_pair best = searched(x);
            if (worked.below.p != best.below.p || worked.below.q != best.below.q ||
                worked.above.p != best.above.p || worked.above.q != best.above.q) {
                const std::lock_guard<std::mutex> hold(failures_lock);
                failures.push_back(fraction_text(x) + ": " + fraction_text(worked.below) + " and " +
                                   fraction_text(worked.above) + ", searched " +
                                   fraction_text(best.below) + " and " + fraction_text(best.above));
            }
        }
    });
    for (const std::string& failure : failures) {
        ADD_FAILURE() << failure;
    }
}

// The sample: draws of a calibrated reference and an output, each planned
// in millihertz, retuned, and planned in whole hertz, against the model.
constexpr std::uint64_t SAMPLE_SEED = 0x3A5E1F0C2B94D761U;
constexpr std::uint64_t SAMPLE_SIZE = 200000U / FRACDIV_SWEEP_STRIDE;
constexpr std::size_t REPORTED = 8U;

// The sample's counts and its first mismatches, from every core.
struct sample_result {
    millihertz_compare::tally total;
    std::vector<std::string> reports;
};

sample_result run_sample()
{
    std::atomic<std::uint64_t> next{0U};
    std::mutex lock;
    sample_result result;
    gtest_support::run_on_every_core([&] {
        millihertz_compare::tally mine;
        std::vector<std::string> mismatches;
        const auto report = [&](const std::string& call, const model::plan& got,
                                const model::plan& expected) {
            if (mismatches.size() < REPORTED) {
                mismatches.push_back(call + disagreement(got, expected));
            }
        };
        for (std::uint64_t i = next++; i < SAMPLE_SIZE; i = next++) {
            millihertz_compare::compare_drawn(SAMPLE_SEED, i, mine, report);
        }
        const std::lock_guard<std::mutex> hold(lock);
        result.total.add(mine);
        result.reports.insert(result.reports.end(), mismatches.begin(), mismatches.end());
    });
    return result;
}

void report_mismatches(const std::vector<std::string>& reports)
{
    for (std::size_t i = 0U; i < std::min(reports.size(), REPORTED); ++i) {
        ADD_FAILURE() << reports[i];
    }
}

TEST(MillihertzSample, PlansAreTheModels)
{
    const sample_result result = run_sample();
    const millihertz_compare::tally& total = result.total;
    report_mismatches(result.reports);
    EXPECT_EQ(total.mismatches, 0U);
    std::printf("millihertz sample of %" PRIu64 ": %s; retunes %s, %" PRIu64
                " keeping the divider; whole hertz %s\n",
                SAMPLE_SIZE, millihertz_compare::kinds_text(total.millihertz).c_str(),
                millihertz_compare::kinds_text(total.retunes).c_str(), total.kept,
                millihertz_compare::kinds_text(total.hertz).c_str());
    // Each kind is in the sample, so that a change of it that leaves one
    // out shows.
    EXPECT_GT(total.millihertz.exact, 0U);
    EXPECT_GT(total.millihertz.within, 0U);
    EXPECT_GT(total.millihertz.off, 0U);
    EXPECT_GT(total.millihertz.refused, 0U);
    EXPECT_GT(total.kept, 0U);
    EXPECT_LT(total.kept, total.retunes.plans);
}

}  // namespace
