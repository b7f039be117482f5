// plan_outputs and configuration_writes on the host: requests whose plans
// are worked out by hand from the rule in plan/outputs.h, requests that the
// rule refuses, one output against plan_clock_exact, and the chip's writes
// for a plan, worked out from the register table.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gtest_support.h"
#include "outputs_cases.h"
#include "outputs_text.h"
#include "plan/outputs.h"
#include "plan/plan.h"
#include "registers/configuration.h"
#include "registers/registers.h"

using namespace fracdiv;

// The records' fields compared, and printed where a test fails; beside
// the records, in their namespace, where the tests' lookups find them.
namespace fracdiv {
bool operator==(const divider_ratio& x, const divider_ratio& y)
{
    return x.a == y.a && x.b == y.b && x.c == y.c;
}

void PrintTo(const divider_ratio& r, std::ostream* out)
{
    *out << r.a << " + " << r.b << "/" << r.c;
}

bool operator==(const output_setting& x, const output_setting& y)
{
    return x.on == y.on && x.pll_b == y.pll_b && x.divider == y.divider &&
           x.integer_mode == y.integer_mode && x.r_div_log2 == y.r_div_log2 &&
           x.divide_by_4 == y.divide_by_4 && x.phase == y.phase && x.exact == y.exact &&
           x.within_half_millihertz == y.within_half_millihertz;
}

void PrintTo(const output_setting& o, std::ostream* out)
{
    if (!o.on) {
        *out << "off";
        return;
    }
    *out << (o.pll_b ? "PLL B, " : "PLL A, ");
    PrintTo(o.divider, out);
    *out << (o.integer_mode ? ", integer mode" : ", fractional mode") << ", R = 2^"
         << unsigned{o.r_div_log2} << (o.divide_by_4 ? ", divide by 4" : "") << ", phase "
         << unsigned{o.phase} << (o.exact ? ", exact" : ", inexact")
         << (o.within_half_millihertz ? ", within half a millihertz" : "");
}

bool operator==(const outputs_plan& x, const outputs_plan& y)
{
    bool same = x.ok == y.ok;
    for (std::uint8_t p = 0U; p < 2U; ++p) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): p is a PLL
        same = same && x.pll_used[p] == y.pll_used[p] && x.pll[p] == y.pll[p];
    }
    for (std::uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): n is an output
        same = same && x.output[n] == y.output[n];
    }
    return same;
}

void PrintTo(const outputs_plan& plan, std::ostream* out)
{
    *out << (plan.ok ? "a plan" : "no plan") << "; PLL A ";
    PrintTo(plan.pll[0], out);
    *out << (plan.pll_used[0] ? "" : " (unused)") << "; PLL B ";
    PrintTo(plan.pll[1], out);
    *out << (plan.pll_used[1] ? "" : " (unused)");
    unsigned n = 0U;
    for (const output_setting& o : plan.output) {
        *out << "; output " << n++ << ": ";
        PrintTo(o, out);
    }
}

bool operator==(const register_write& x, const register_write& y)
{
    return x.address == y.address && x.value == y.value;
}

void PrintTo(const register_write& w, std::ostream* out)
{
    *out << unsigned{w.address} << " <- " << unsigned{w.value};
}
}  // namespace fracdiv

namespace {

constexpr std::uint8_t N = NOT_LAGGING;

// An output's setting with an even integer divider d: in the integer mode
// outside a quadrature pair, exact (and so within half a millihertz) where
// its PLL is.
constexpr output_setting integer_divider(bool pll_b, std::uint32_t d, std::uint8_t r_div_log2 = 0U,
                                         bool quadrature = false, std::uint8_t phase = 0U)
{
    return output_setting{true,    pll_b, {d, 0U, 1U}, !quadrature, r_div_log2,
                          d == 4U, phase, true,        true};
}

constexpr output_setting OFF = {false, false, {0U, 0U, 0U}, false, 0U, false, 0U, false, false};

struct plan_row {
    const char* name;
    outputs_request request;
    outputs_plan plan;
};

void PrintTo(const plan_row& row, std::ostream* out)
{
    *out << row.name;
}

// Each worked out from the rule by hand:
//   - audio: 24.576, 22.5792 and 12 MHz meet two by two at no VCO, so two
//     even integer dividers at most, one a PLL; 600 MHz, the lowest VCO,
//     gives 12 MHz d = 50 and 24.576 MHz 24 + 53/128 exactly on PLL A;
//     22.5792 MHz then has its lowest VCO on PLL B, d = 28, 632.2176 MHz =
//     25 MHz * (25 + 4511/15625).
//   - quadrature: the pair takes d = 86 to 126, every one exact from 25 MHz
//     (25 MHz / gcd(7.074 MHz, 25 MHz) = 12500), the lowest 608.364 MHz =
//     25 MHz * (24 + 2091/6250); 10 MHz alone on PLL B, d = 60.
//   - two above 150 MHz: 800 and 640 MHz, one a PLL; 10 MHz is d = 80 on
//     A or d = 64 on B, both exact with the same VCOs: the smaller mask puts
//     it on A. 640 MHz = 25 MHz * (25 + 3/5).
//   - watch crystal: 32.768 kHz (R = 16, m = 524288 Hz) meets neither 10
//     nor 12 MHz, which meet at 600 MHz, so PLL A holds 32.768 kHz alone at
//     its lowest VCO, d = 1146, 600834048 Hz = 25 MHz * (24 + 13032/390625).
//   - three of one frequency, two lagging the first: d = 60 at 600 MHz.
const plan_row plan_rows[] = {
    {"audio_from_25_mhz",
     {hertz(25000000U),
      {hertz(24576000U), hertz(22579200U), hertz(12000000U), {0U}, {0U}, {0U}},
      {N, N, N, N, N, N}},
     {true,
      {true, true},
      {{24U, 0U, 1U}, {25U, 4511U, 15625U}},
      {{true, false, {24U, 53U, 128U}, false, 0U, false, 0U, true, true},
       integer_divider(true, 28U),
       integer_divider(false, 50U),
       OFF,
       OFF,
       OFF}}},
    {"quadrature_pair_beside_10_mhz",
     {hertz(25000000U),
      {hertz(7074000U), hertz(7074000U), hertz(10000000U), {0U}, {0U}, {0U}},
      {N, 0U, N, N, N, N}},
     {true,
      {true, true},
      {{24U, 2091U, 6250U}, {24U, 0U, 1U}},
      {integer_divider(false, 86U, 0U, true), integer_divider(false, 86U, 0U, true, 86U),
       integer_divider(true, 60U), OFF, OFF, OFF}}},
    {"two_above_150_mhz_and_10_mhz",
     {hertz(25000000U),
      {hertz(200000000U), hertz(160000000U), hertz(10000000U), {0U}, {0U}, {0U}},
      {N, N, N, N, N, N}},
     {true,
      {true, true},
      {{32U, 0U, 1U}, {25U, 3U, 5U}},
      {integer_divider(false, 4U), integer_divider(true, 4U), integer_divider(false, 80U), OFF, OFF,
       OFF}}},
    {"watch_crystal_alone_on_pll_a",
     {hertz(25000000U),
      {hertz(32768U), hertz(10000000U), hertz(12000000U), {0U}, {0U}, {0U}},
      {N, N, N, N, N, N}},
     {true,
      {true, true},
      {{24U, 13032U, 390625U}, {24U, 0U, 1U}},
      {integer_divider(false, 1146U, 4U), integer_divider(true, 60U), integer_divider(true, 50U),
       OFF, OFF, OFF}}},
    {"two_outputs_lag_one",
     {hertz(25000000U),
      {{0U}, hertz(10000000U), hertz(10000000U), hertz(10000000U), {0U}, {0U}},
      {N, N, 1U, 1U, N, N}},
     {true,
      {true, false},
      {{24U, 0U, 1U}, {0U, 0U, 0U}},
      {OFF, integer_divider(false, 60U, 0U, true), integer_divider(false, 60U, 0U, true, 60U),
       integer_divider(false, 60U, 0U, true, 60U), OFF, OFF}}},
};

class PlanRows : public testing::TestWithParam<plan_row> {};

TEST_P(PlanRows, PlanIsTheHandWorkedOne)
{
    EXPECT_EQ(plan_outputs(GetParam().request), GetParam().plan);
}

using gtest_support::row_name;

INSTANTIATE_TEST_SUITE_P(Outputs, PlanRows, testing::ValuesIn(plan_rows), row_name<plan_row>);

struct refused_row {
    const char* name;
    outputs_request request;
};

void PrintTo(const refused_row& row, std::ostream* out)
{
    *out << row.name;
}

const refused_row refused_rows[] = {
    {"reference_below_10_mhz",
     {hertz(9999999U), {hertz(10000000U), {0U}, {0U}, {0U}, {0U}, {0U}}, {N, N, N, N, N, N}}},
    {"reference_above_40_mhz",
     {hertz(40000001U), {hertz(10000000U), {0U}, {0U}, {0U}, {0U}, {0U}}, {N, N, N, N, N, N}}},
    {"no_output_on", {hertz(25000000U), {{0U}, {0U}, {0U}, {0U}, {0U}, {0U}}, {N, N, N, N, N, N}}},
    {"output_below_2_5_khz",
     {hertz(25000000U),
      {hertz(10000000U), hertz(2499U), {0U}, {0U}, {0U}, {0U}},
      {N, N, N, N, N, N}}},
    {"output_above_200_mhz",
     {hertz(25000000U),
      {hertz(10000000U), {0U}, hertz(200000001U), {0U}, {0U}, {0U}},
      {N, N, N, N, N, N}}},
    {"output_lags_itself",
     {hertz(25000000U), {hertz(10000000U), {0U}, {0U}, {0U}, {0U}, {0U}}, {0U, N, N, N, N, N}}},
    {"output_lags_no_output",
     {hertz(25000000U), {hertz(10000000U), {0U}, {0U}, {0U}, {0U}, {0U}}, {6U, N, N, N, N, N}}},
    {"output_lags_an_output_that_is_off",
     {hertz(25000000U), {hertz(10000000U), {0U}, {0U}, {0U}, {0U}, {0U}}, {1U, N, N, N, N, N}}},
    {"output_that_is_off_lags",
     {hertz(25000000U), {hertz(10000000U), {0U}, {0U}, {0U}, {0U}, {0U}}, {N, 0U, N, N, N, N}}},
    {"output_lags_another_frequency",
     {hertz(25000000U),
      {hertz(10000000U), hertz(10000001U), {0U}, {0U}, {0U}, {0U}},
      {N, 0U, N, N, N, N}}},
    {"output_lags_a_lagging_output",
     {hertz(25000000U),
      {hertz(10000000U), hertz(10000000U), hertz(10000000U), {0U}, {0U}, {0U}},
      {N, 0U, 1U, N, N, N}}},
    {"three_above_150_mhz_at_three_frequencies",
     {hertz(25000000U),
      {hertz(160000000U), hertz(170000000U), hertz(180000000U), {0U}, {0U}, {0U}},
      {N, N, N, N, N, N}}},
    // 1 MHz needs d >= 600 and 100 MHz d <= 9: neither pair has one from 10
    // to 126.
    {"quadrature_pair_at_1_mhz",
     {hertz(25000000U),
      {hertz(1000000U), hertz(1000000U), {0U}, {0U}, {0U}, {0U}},
      {N, 0U, N, N, N, N}}},
    {"quadrature_pair_at_100_mhz",
     {hertz(25000000U),
      {hertz(100000000U), hertz(100000000U), {0U}, {0U}, {0U}, {0U}},
      {N, 0U, N, N, N, N}}},
};

class RefusedRows : public testing::TestWithParam<refused_row> {};

TEST_P(RefusedRows, NoPlanAndEveryFieldZero)
{
    const outputs_plan plan = plan_outputs(GetParam().request);
    EXPECT_EQ(plan, outputs_plan{});
    EXPECT_EQ(configuration_writes(plan, DRIVE_8MA, crystal_reference(CRYSTAL_LOAD_10PF)).count,
              0U);
}

INSTANTIATE_TEST_SUITE_P(Outputs, RefusedRows, testing::ValuesIn(refused_rows),
                         row_name<refused_row>);

// One output on, on any of the six: the plan is plan_clock_exact's, on PLL
// A in the integer mode, exact and within half a millihertz where that
// plan is.
using outputs_cases::single_row;

const single_row single_rows[] = {
    {"ten_mhz_on_output_0", hertz(25000000U), hertz(10000000U), 0U},
    {"watch_crystal_on_output_5", hertz(25000000U), hertz(32768U), 5U},
    {"lowest_output_on_output_1", hertz(25000000U), hertz(2500U), 1U},
    {"highest_output_on_output_4", hertz(40000000U), hertz(200000000U), 4U},
    {"inexact_at_divider_6", hertz(25000000U), hertz(144000001U), 3U},
    {"inexact_divide_by_4", hertz(27000000U), hertz(199999997U), 2U},
    {"just_above_150_mhz_from_27_mhz", hertz(27000000U), hertz(150000001U), 0U},
    {"most_candidates_from_27_mhz", hertz(27000000U), hertz(567109U), 1U},
    {"lowest_reference", hertz(10000000U), hertz(7074000U), 2U},
    // Not exact from any candidate: 25000000.001 Hz and 15610937.5 Hz take
    // divider 42, the first candidate within half a millihertz, not 40.
    {"first_within_half_a_millihertz", millihertz(25000000001U), millihertz(15610937500U), 4U},
    {"calibrated_27_mhz_minus_2100_ppb", calibrated(hertz(27000000U), -2100),
     millihertz(10136000500U), 1U},
    // 25000000.005 Hz is 15 t for t = 1666666667 mHz. The feedback ratio
    // 143/5 gives a VCO of 429 t, and divider 6 gives 71.5 t: exactly half a
    // millihertz above the first output and below the second, which counts
    // as within.
    {"exactly_half_a_millihertz_high", millihertz(15U * UINT64_C(1666666667)),
     millihertz((143U * UINT64_C(1666666667) - 1U) / 2U), 0U},
    {"exactly_half_a_millihertz_low", millihertz(15U * UINT64_C(1666666667)),
     millihertz((143U * UINT64_C(1666666667) + 1U) / 2U), 3U},
};

class SingleRows : public testing::TestWithParam<single_row> {};

TEST_P(SingleRows, PlanIsPlanClockExacts)
{
    const single_row& row = GetParam();
    const clock_plan exact = plan_clock_exact(row.reference, row.output);
    outputs_request request{row.reference, {}, {N, N, N, N, N, N}};
    outputs_plan expected{
        true, {true, false}, {exact.pll, {0U, 0U, 0U}}, {OFF, OFF, OFF, OFF, OFF, OFF}};
    // NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): row.n is an output
    request.output[row.n] = row.output;
    expected.output[row.n] = output_setting{true,
                                            false,
                                            exact.output,
                                            true,
                                            exact.r_div_log2,
                                            exact.divide_by_4,
                                            0U,
                                            exact.exact,
                                            exact.within_half_millihertz};
    // NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
    ASSERT_TRUE(exact.ok);
    EXPECT_EQ(plan_outputs(request), expected);
}

INSTANTIATE_TEST_SUITE_P(Outputs, SingleRows, testing::ValuesIn(single_rows), row_name<single_row>);

std::vector<register_write> writes_of(const configuration_writes_list& list)
{
    std::vector<register_write> writes;
    for (const register_write& w : list.write) {
        if (writes.size() == list.count) {
            break;
        }
        writes.push_back(w);
    }
    return writes;
}

// The plan of two_above_150_mhz_and_10_mhz, from the register table: PLL A
// 32 + 0/1 (P1 = 128 * 32 - 512 = 0xE00, P2 = 0, P3 = 1), PLL B 25 + 3/5
// (P1 = 3200 + 76 - 512 = 0xACC, P2 = 384 mod 5 = 4, P3 = 5), outputs 0 and
// 1 divide by 4 (DIVBY4 bits, P1 = P2 = 0, P3 = 1), output 2 80 + 0/1 (P1
// = 0x2600); controls 0x40 (integer mode) | 0x20 (PLL B) | 0x0C (own
// multisynth) | drive.
TEST(ConfigurationWrites, TwoAbove150MhzAnd10Mhz)
{
    const outputs_plan plan =
        plan_outputs({hertz(25000000U),
                      {hertz(200000000U), hertz(160000000U), hertz(10000000U), {0U}, {0U}, {0U}},
                      {N, N, N, N, N, N}});
    const std::vector<register_write> expected = {
        {3U, 0xFFU},   {15U, 0x00U},  {16U, 0x80U},  {17U, 0x80U},  {18U, 0x80U},  {19U, 0x80U},
        {20U, 0x80U},  {21U, 0x80U},  {22U, 0x80U},  {23U, 0x80U},  {183U, 0x92U}, {149U, 0x00U},
        {26U, 0x00U},  {27U, 0x01U},  {28U, 0x00U},  {29U, 0x0EU},  {30U, 0x00U},  {31U, 0x00U},
        {32U, 0x00U},  {33U, 0x00U},  {34U, 0x00U},  {35U, 0x05U},  {36U, 0x00U},  {37U, 0x0AU},
        {38U, 0xCCU},  {39U, 0x00U},  {40U, 0x00U},  {41U, 0x04U},  {42U, 0x00U},  {43U, 0x01U},
        {44U, 0x0CU},  {45U, 0x00U},  {46U, 0x00U},  {47U, 0x00U},  {48U, 0x00U},  {49U, 0x00U},
        {50U, 0x00U},  {51U, 0x01U},  {52U, 0x0CU},  {53U, 0x00U},  {54U, 0x00U},  {55U, 0x00U},
        {56U, 0x00U},  {57U, 0x00U},  {58U, 0x00U},  {59U, 0x01U},  {60U, 0x00U},  {61U, 0x26U},
        {62U, 0x00U},  {63U, 0x00U},  {64U, 0x00U},  {65U, 0x00U},  {165U, 0x00U}, {166U, 0x00U},
        {167U, 0x00U}, {168U, 0x00U}, {169U, 0x00U}, {170U, 0x00U}, {16U, 0x4DU},  {17U, 0x6DU},
        {18U, 0x4DU},  {19U, 0x80U},  {20U, 0x80U},  {21U, 0x80U},  {177U, 0xA0U}, {3U, 0xF8U},
    };
    EXPECT_EQ(writes_of(configuration_writes(plan, DRIVE_4MA, crystal_reference(CRYSTAL_LOAD_8PF))),
              expected);
}

// A quadrature pair: its phases, bit 6 clear for both, PLL A reset alone.
TEST(ConfigurationWrites, QuadraturePairPhasesAndModes)
{
    const outputs_plan plan =
        plan_outputs({hertz(25000000U),
                      {{0U}, {0U}, {0U}, {0U}, hertz(7074000U), hertz(7074000U)},
                      {N, N, N, N, N, 4U}});
    const std::vector<register_write> writes =
        writes_of(configuration_writes(plan, DRIVE_2MA, crystal_reference(CRYSTAL_LOAD_6PF)));
    ASSERT_EQ(writes.size(), 1U + 1U + 8U + 1U + 1U + 8U + 2U * 8U + 6U + 6U + 1U + 1U);
    EXPECT_EQ(writes[10], (register_write{183U, 0x52U}));
    const std::vector<register_write> tail(writes.end() - 14, writes.end());
    const std::vector<register_write> expected = {
        {165U, 0U},   {166U, 0U},   {167U, 0U},    {168U, 0U},   {169U, 0U},
        {170U, 86U},  {16U, 0x80U}, {17U, 0x80U},  {18U, 0x80U}, {19U, 0x80U},
        {20U, 0x0CU}, {21U, 0x0CU}, {177U, 0x20U}, {3U, 0xCFU},
    };
    EXPECT_EQ(tail, expected);
}

// Six outputs on both PLLs: every write there is, the most a plan takes.
TEST(ConfigurationWrites, SixOutputsTakeEveryWrite)
{
    const outputs_plan plan = plan_outputs({hertz(25000000U),
                                            {hertz(200000000U), hertz(160000000U), hertz(10000000U),
                                             hertz(12000000U), hertz(20000000U), hertz(25000000U)},
                                            {N, N, N, N, N, N}});
    ASSERT_TRUE(plan.ok);
    const configuration_writes_list list =
        configuration_writes(plan, DRIVE_8MA, crystal_reference(CRYSTAL_LOAD_10PF));
    ASSERT_EQ(list.count, CONFIGURATION_WRITE_COUNT);
    EXPECT_EQ(list.write[1], (register_write{15U, 0x00U}));
    EXPECT_EQ(list.write[10], (register_write{183U, 0xD2U}));
    EXPECT_EQ(list.write[11], (register_write{149U, 0x00U}));
    EXPECT_EQ(list.write[CONFIGURATION_WRITE_COUNT - 2U], (register_write{177U, 0xA0U}));
    EXPECT_EQ(list.write[CONFIGURATION_WRITE_COUNT - 1U], (register_write{3U, 0xC0U}));
}

}  // namespace
