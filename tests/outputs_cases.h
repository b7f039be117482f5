// The plan for several outputs: a table of requests and their plans, worked
// out from the rule apart from the code under test (the figures of the
// commented rows by hand with exact fractions, the rest by the enumeration
// of tests/outputs_brute.h), and a sample of requests that the host checks
// against that enumeration and the targets run to the host's report.
// Shared by the host's suite and the target checks: C++11 with <stdint.h>
// alone, the table in flash on AVR.

#ifndef FRACDIV_TESTS_OUTPUTS_CASES_H
#define FRACDIV_TESTS_OUTPUTS_CASES_H

#include <stdint.h>

#include <fracdiv.h>

#include "divider_cases.h"
#include "plan/outputs.h"
#include "table.h"

namespace outputs_cases {

// In the table: an output that lags none, and one that is off.
constexpr uint8_t L = NOT_LAGGING;
constexpr output_setting OFF = {false, false, {0U, 0U, 0U}, false, 0U, false, 0U, false, false};
constexpr outputs_plan NO_PLAN_FOR_OUTPUTS = {
    false, {false, false}, {{0U, 0U, 0U}, {0U, 0U, 0U}}, {OFF, OFF, OFF, OFF, OFF, OFF}};

struct outputs_row {
    char name[cases::NAME_SIZE];
    outputs_request request;
    outputs_plan plan;
};

// One output alone, n, whose plan is plan_clock_exact's on PLL A: the row
// of the host's tables of single outputs.
struct single_row {
    const char* name;
    frequency reference;
    frequency output;
    uint8_t n;
};

constexpr outputs_row outputs_rows[] CASES_TABLE = {
    // name, then the request: reference, output 0 to 5 (0: off), which
    // output each lags; then the plan: ok, PLL A and B used, their feedback
    // ratios, and each output's on, PLL B, divider, integer mode, log2 R,
    // divide-by-4, phase, exact and within half a millihertz.
    // clang-format off
    // The two audio clocks' least common multiple is 3.6 GHz and either one's
    // with 12 MHz is above 900 MHz: two integer dividers at most. The lowest
    // V of PLL A with two is 50 * 12 MHz = 600 MHz, where 24.576 MHz divides
    // by 3125/128 = 24 + 53/128; 22.5792 MHz takes PLL B at 28 * 22.5792 MHz
    // = 632.2176 MHz, 395136/15625 of 25 MHz.
    {"audio_codec_and_usb_from_25_mhz",
     {hertz(25000000U), {hertz(24576000U), hertz(22579200U), hertz(12000000U), {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{24U, 0U, 1U}, {25U, 4511U, 15625U}},
      {{true, false, {24U, 53U, 128U}, false, 0U, false, 0U, true, true},
       {true, true, {28U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, false, {50U, 0U, 1U}, true, 0U, false, 0U, true, true},
       OFF, OFF, OFF}}},
    // 9 and 45 MHz share PLL B at 14 * 45 MHz = 630 MHz (70/3 of 27 MHz);
    // 7.074 MHz has no even multiple in common with either below 900 MHz:
    // PLL A at 86 * 7.074 MHz = 608.364 MHz, 5633/250 of 27 MHz.
    {"transceiver_vfo_bfo_lo_from_27_mhz",
     {hertz(27000000U), {hertz(7074000U), hertz(9000000U), hertz(45000000U), {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{22U, 133U, 250U}, {23U, 1U, 3U}},
      {{true, false, {86U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, true, {70U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, true, {14U, 0U, 1U}, true, 0U, false, 0U, true, true},
       OFF, OFF, OFF}}},
    // The divide-by-4 mode takes V = 4m: 640 MHz (128/5) and 800 MHz (32).
    {"two_above_150_mhz",
     {hertz(25000000U), {hertz(160000000U), hertz(200000000U), {0U}, {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{25U, 3U, 5U}, {32U, 0U, 1U}},
      {{true, false, {4U, 0U, 1U}, true, 0U, true, 0U, true, true},
       {true, true, {4U, 0U, 1U}, true, 0U, true, 0U, true, true},
       OFF, OFF, OFF, OFF}}},
    {"two_above_150_mhz_alike",
     {hertz(25000000U), {hertz(180000000U), {0U}, {0U}, hertz(180000000U), {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, false}, {{28U, 4U, 5U}, {0U, 0U, 0U}},
      {{true, false, {4U, 0U, 1U}, true, 0U, true, 0U, true, true},
       OFF, OFF,
       {true, false, {4U, 0U, 1U}, true, 0U, true, 0U, true, true},
       OFF, OFF}}},
    // Three VCOs of 4m each, two PLLs.
    {"three_above_150_mhz_no_plan",
     {hertz(25000000U), {hertz(160000000U), hertz(180000000U), hertz(200000000U), {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    {"three_above_150_mhz_two_alike",
     {hertz(27000000U), {hertz(155000000U), hertz(190000000U), hertz(155000000U), {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{22U, 26U, 27U}, {28U, 4U, 27U}},
      {{true, false, {4U, 0U, 1U}, true, 0U, true, 0U, true, true},
       {true, true, {4U, 0U, 1U}, true, 0U, true, 0U, true, true},
       {true, false, {4U, 0U, 1U}, true, 0U, true, 0U, true, true},
       OFF, OFF, OFF}}},
    // Both fit PLL A at 640 MHz (10 MHz by 64), but PLL A's lower V of
    // 600 MHz, with 160 MHz on B, has as many integer and exact outputs.
    {"above_150_mhz_beside_a_lower_output",
     {hertz(25000000U), {hertz(10000000U), hertz(160000000U), {0U}, {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{24U, 0U, 1U}, {25U, 3U, 5U}},
      {{true, false, {60U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, true, {4U, 0U, 1U}, true, 0U, true, 0U, true, true},
       OFF, OFF, OFF, OFF}}},
    // 150 MHz takes no divide-by-4 mode: divider 6 at 900 MHz, on PLL B
    // beside PLL A's lower 600 MHz.
    {"at_150_mhz_divider_6_on_pll_b",
     {hertz(25000000U), {hertz(10000000U), hertz(150000000U), {0U}, {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{24U, 0U, 1U}, {36U, 0U, 1U}},
      {{true, false, {60U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, true, {6U, 0U, 1U}, true, 0U, false, 0U, true, true},
       OFF, OFF, OFF, OFF}}},
    {"same_output_twice_one_pll",
     {hertz(25000000U), {hertz(10000000U), {0U}, {0U}, {0U}, {0U}, hertz(10000000U)}, {L, L, L, L, L, L}},
     {true, {true, false}, {{24U, 0U, 1U}, {0U, 0U, 0U}},
      {{true, false, {60U, 0U, 1U}, true, 0U, false, 0U, true, true},
       OFF, OFF, OFF, OFF,
       {true, false, {60U, 0U, 1U}, true, 0U, false, 0U, true, true}}}},
    // Divider 86 (608.364 MHz, 152091/6250 of 25 MHz), both with bit 6
    // clear; output 1's phase is 86 quarters of the VCO's period.
    {"quadrature_7074_khz",
     {hertz(25000000U), {hertz(7074000U), hertz(7074000U), {0U}, {0U}, {0U}, {0U}}, {L, 0U, L, L, L, L}},
     {true, {true, false}, {{24U, 2091U, 6250U}, {0U, 0U, 0U}},
      {{true, false, {86U, 0U, 1U}, false, 0U, false, 0U, true, true},
       {true, false, {86U, 0U, 1U}, false, 0U, false, 86U, true, true},
       OFF, OFF, OFF, OFF}}},
    // 600 MHz / 4.8 MHz = 125: the first even divider is 126, the largest
    // that a quadrature pair takes (604.8 MHz = 24 + 24/125 of 25 MHz).
    {"quadrature_at_divider_126",
     {hertz(25000000U), {hertz(4800000U), hertz(4800000U), {0U}, {0U}, {0U}, {0U}}, {L, 0U, L, L, L, L}},
     {true, {true, false}, {{24U, 24U, 125U}, {0U, 0U, 0U}},
      {{true, false, {126U, 0U, 1U}, false, 0U, false, 0U, true, true},
       {true, false, {126U, 0U, 1U}, false, 0U, false, 126U, true, true},
       OFF, OFF, OFF, OFF}}},
    // 100 MHz takes divider 6 or 8 alone.
    {"quadrature_below_divider_10_no_plan",
     {hertz(25000000U), {hertz(100000000U), hertz(100000000U), {0U}, {0U}, {0U}, {0U}}, {L, 0U, L, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    // 900 MHz / 90 MHz = 10, the smallest divider of a quadrature pair.
    {"quadrature_at_divider_10",
     {hertz(25000000U), {hertz(90000000U), hertz(90000000U), {0U}, {0U}, {0U}, {0U}}, {L, 0U, L, L, L, L}},
     {true, {true, false}, {{36U, 0U, 1U}, {0U, 0U, 0U}},
      {{true, false, {10U, 0U, 1U}, false, 0U, false, 0U, true, true},
       {true, false, {10U, 0U, 1U}, false, 0U, false, 10U, true, true},
       OFF, OFF, OFF, OFF}}},
    // 600 MHz / 4.7 MHz = 127.7: every even divider is above 126.
    {"quadrature_above_126_no_plan",
     {hertz(25000000U), {hertz(4700000U), hertz(4700000U), {0U}, {0U}, {0U}, {0U}}, {L, 0U, L, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    {"quadrature_1_mhz_no_plan",
     {hertz(25000000U), {hertz(1000000U), hertz(1000000U), {0U}, {0U}, {0U}, {0U}}, {L, 0U, L, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    {"quadrature_above_150_mhz_no_plan",
     {hertz(25000000U), {hertz(160000000U), hertz(160000000U), {0U}, {0U}, {0U}, {0U}}, {L, 0U, L, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    {"quadrature_beside_another_output",
     {hertz(25000000U), {hertz(10000000U), {0U}, hertz(14200000U), hertz(14200000U), {0U}, {0U}}, {L, L, L, 2U, L, L}},
     {true, {true, true}, {{24U, 0U, 1U}, {24U, 124U, 125U}},
      {{true, false, {60U, 0U, 1U}, true, 0U, false, 0U, true, true},
       OFF,
       {true, true, {44U, 0U, 1U}, false, 0U, false, 0U, true, true},
       {true, true, {44U, 0U, 1U}, false, 0U, false, 44U, true, true},
       OFF, OFF}}},
    {"quadrature_lower_output_lags",
     {hertz(27000000U), {hertz(14200000U), hertz(14200000U), {0U}, {0U}, {0U}, {0U}}, {1U, L, L, L, L, L}},
     {true, {true, false}, {{23U, 19U, 135U}, {0U, 0U, 0U}},
      {{true, false, {44U, 0U, 1U}, false, 0U, false, 44U, true, true},
       {true, false, {44U, 0U, 1U}, false, 0U, false, 0U, true, true},
       OFF, OFF, OFF, OFF}}},
    {"two_outputs_lag_one",
     {hertz(25000000U), {hertz(10000000U), hertz(10000000U), hertz(10000000U), {0U}, {0U}, {0U}}, {L, 0U, 0U, L, L, L}},
     {true, {true, false}, {{24U, 0U, 1U}, {0U, 0U, 0U}},
      {{true, false, {60U, 0U, 1U}, false, 0U, false, 0U, true, true},
       {true, false, {60U, 0U, 1U}, false, 0U, false, 60U, true, true},
       {true, false, {60U, 0U, 1U}, false, 0U, false, 60U, true, true},
       OFF, OFF, OFF}}},
    {"two_quadrature_pairs",
     {hertz(25000000U), {hertz(7074000U), hertz(7074000U), hertz(14074000U), hertz(14074000U), {0U}, {0U}}, {L, 0U, L, 2U, L, L}},
     {true, {true, true}, {{24U, 2091U, 6250U}, {24U, 2407U, 3125U}},
      {{true, false, {86U, 0U, 1U}, false, 0U, false, 0U, true, true},
       {true, false, {86U, 0U, 1U}, false, 0U, false, 86U, true, true},
       {true, true, {44U, 0U, 1U}, false, 0U, false, 0U, true, true},
       {true, true, {44U, 0U, 1U}, false, 0U, false, 44U, true, true},
       OFF, OFF}}},
    {"six_outputs_from_25_mhz",
     {hertz(25000000U), {hertz(10000000U), hertz(20000000U), hertz(25000000U), hertz(50000000U), hertz(100000000U), hertz(125000000U)}, {L, L, L, L, L, L}},
     {true, {true, true}, {{24U, 0U, 1U}, {30U, 0U, 1U}},
      {{true, false, {60U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, false, {30U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, false, {24U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, false, {12U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, false, {6U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, true, {6U, 0U, 1U}, true, 0U, false, 0U, true, true}}}},
    {"two_outputs_share_pll_b",
     {hertz(25000000U), {hertz(10000000U), hertz(7000000U), hertz(11000000U), {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{24U, 0U, 1U}, {24U, 16U, 25U}},
      {{true, false, {60U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, true, {88U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, true, {56U, 0U, 1U}, true, 0U, false, 0U, true, true},
       OFF, OFF, OFF}}},
    {"odd_hertz_beside_audio_all_exact",
     {hertz(25000000U), {hertz(24576000U), hertz(22579200U), hertz(7000001U), {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{25U, 4511U, 15625U}, {26U, 687503U, 781250U}},
      {{true, false, {25U, 29U, 40U}, false, 0U, false, 0U, true, true},
       {true, false, {28U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, true, {96U, 0U, 1U}, true, 0U, false, 0U, true, true},
       OFF, OFF, OFF}}},
    // No two of the three share a PLL as integers: 35955983 Hz divides PLL
    // A's 619.71252 MHz (140 * 4426518 Hz) by the nearer neighbour of
    // 88530360/5136569, whose denominator is above 1048575.
    {"fractional_divider_inexact",
     {hertz(25000000U), {hertz(4426518U), hertz(35955983U), hertz(53000000U), {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{24U, 492813U, 625000U}, {25U, 11U, 25U}},
      {{true, false, {140U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, false, {17U, 240359U, 1021456U}, false, 0U, false, 0U, false, true},
       {true, true, {12U, 0U, 1U}, true, 0U, false, 0U, true, true},
       OFF, OFF, OFF}}},
    // 37 MHz is exact on either PLL (16 + 32/37 on A, 631.76305 MHz / 37 MHz
    // on B): the smaller mask of the outputs on PLL B keeps it on A.
    {"tie_keeps_fractional_output_on_pll_a",
     {hertz(40000000U), {hertz(24000000U), hertz(37000000U), hertz(12635261U), {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{15U, 3U, 5U}, {15U, 635261U, 800000U}},
      {{true, false, {26U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, false, {16U, 32U, 37U}, false, 0U, false, 0U, true, true},
       {true, true, {50U, 0U, 1U}, true, 0U, false, 0U, true, true},
       OFF, OFF, OFF}}},
    {"integer_divider_inexact_vco",
     {hertz(27000000U), {hertz(4000000U), hertz(39751769U), {0U}, {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{22U, 2U, 9U}, {23U, 335449U, 602671U}},
      {{true, false, {150U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, true, {16U, 0U, 1U}, true, 0U, false, 0U, false, true},
       OFF, OFF, OFF, OFF}}},
    {"prime_reference_every_output_inexact",
     {hertz(10000019U), {hertz(10000000U), hertz(20000000U), hertz(3000000U), {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, false}, {{59U, 657821U, 657896U}, {0U, 0U, 0U}},
      {{true, false, {60U, 0U, 1U}, true, 0U, false, 0U, false, true},
       {true, false, {30U, 0U, 1U}, true, 0U, false, 0U, false, true},
       {true, false, {200U, 0U, 1U}, true, 0U, false, 0U, false, true},
       OFF, OFF, OFF}}},
    {"lowest_outputs_r_128",
     {hertz(25000000U), {hertz(2500U), hertz(3000U), {0U}, {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{24U, 8U, 625U}, {24U, 72U, 3125U}},
      {{true, false, {1876U, 0U, 1U}, true, 7U, false, 0U, true, true},
       {true, true, {1564U, 0U, 1U}, true, 7U, false, 0U, true, true},
       OFF, OFF, OFF, OFF}}},
    {"lowest_and_highest_output",
     {hertz(25000000U), {hertz(2500U), {0U}, {0U}, {0U}, hertz(200000000U), {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{24U, 8U, 625U}, {32U, 0U, 1U}},
      {{true, false, {1876U, 0U, 1U}, true, 7U, false, 0U, true, true},
       OFF, OFF, OFF,
       {true, true, {4U, 0U, 1U}, true, 0U, true, 0U, true, true},
       OFF}}},
    {"four_outputs_from_40_mhz",
     {hertz(40000000U), {hertz(33333333U), hertz(27000000U), hertz(1000000U), hertz(48000U), {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{15U, 129U, 625U}, {16U, 1U, 5U}},
      {{true, false, {18U, 250182U, 1010101U}, false, 0U, false, 0U, true, true},
       {true, true, {24U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, true, {648U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, false, {792U, 0U, 1U}, true, 4U, false, 0U, true, true},
       OFF, OFF}}},
    // A calibrated reference in millihertz (25 MHz and 12345 ppb): no V
    // makes a PLL exact, and the closest fractions bring every output
    // within half a millihertz at the lowest V of each PLL.
    {"calibrated_25_mhz_12345_ppb",
     {millihertz(25000308625U), {millihertz(10000000000U), millihertz(12000000000U), millihertz(7074000000U), {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{23U, 1008894U, 1009193U}, {24U, 51845U, 155104U}},
      {{true, false, {60U, 0U, 1U}, true, 0U, false, 0U, false, true},
       {true, false, {50U, 0U, 1U}, true, 0U, false, 0U, false, true},
       {true, true, {86U, 0U, 1U}, true, 0U, false, 0U, false, true},
       OFF,
       OFF,
       OFF}}},
    // Outputs with half a hertz each: 10137562.5 Hz takes PLL A at 60 times
    // it, 608.25375 MHz (24 + 6603/20000 of 25 MHz), which 14075562.5 Hz
    // divides by 43 + 48073/225209; 7075562.5 Hz takes PLL B at divider 86;
    // every one exact.
    {"fractions_of_a_hertz_from_25_mhz",
     {millihertz(25000000000U), {millihertz(14075562500U), millihertz(7075562500U), millihertz(10137562500U), {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{24U, 6603U, 20000U}, {24U, 67987U, 200000U}},
      {{true, false, {43U, 48073U, 225209U}, false, 0U, false, 0U, true, true},
       {true, true, {86U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, false, {60U, 0U, 1U}, true, 0U, false, 0U, true, true},
       OFF,
       OFF,
       OFF}}},
    // Whole hertz, where the within count decides: by the order before it,
    // 71779285 Hz took PLL A's VCO at divider 12 (a fractional divider that
    // comes out whole, 0.6 mHz off); here it takes PLL B beside 8214499 Hz,
    // 9 + 124903/804339, within half a millihertz.
    {"within_decides_from_10_mhz",
     {millihertz(10000000000U), {{0U}, {0U}, {0U}, millihertz(143558571000U), millihertz(8214499000U), millihertz(71779285000U)}, {L, L, L, L, L, L}},
     {true, {true, true}, {{86U, 71926U, 532223U}, {65U, 89499U, 125000U}},
      {OFF,
       OFF,
       OFF,
       {true, false, {6U, 0U, 1U}, true, 0U, false, 0U, false, true},
       {true, true, {80U, 0U, 1U}, true, 0U, false, 0U, true, true},
       {true, true, {9U, 124903U, 804339U}, false, 0U, false, 0U, false, true}}}},
    // Every candidate brings both outputs within half a millihertz; the
    // exact count then takes 720 (R = 16) and 750 (R = 128), above the
    // inexact 716 and 746 that the order without it would take.
    {"exact_decides_after_within_ties",
     {millihertz(10000000000U), {millihertz(52427420U), {0U}, millihertz(6295037U), {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     {true, {true, true}, {{60U, 154839U, 390625U}, {60U, 135111U, 312500U}},
      {{true, false, {720U, 0U, 1U}, true, 4U, false, 0U, true, true},
       OFF,
       {true, true, {750U, 0U, 1U}, true, 7U, false, 0U, true, true},
       OFF,
       OFF,
       OFF}}},
    // A quadrature pair at 7074000.5 Hz from a calibrated reference: divider
    // 86 with bit 6 clear, within half a millihertz, the phase 86.
    {"quadrature_in_millihertz",
     {millihertz(25000308625U), {millihertz(7074000500U), millihertz(7074000500U), millihertz(10000000000U), {0U}, {0U}, {0U}}, {L, 0U, L, L, L, L}},
     {true, {true, true}, {{24U, 149004U, 445771U}, {23U, 1008894U, 1009193U}},
      {{true, false, {86U, 0U, 1U}, false, 0U, false, 0U, false, true},
       {true, false, {86U, 0U, 1U}, false, 0U, false, 86U, false, true},
       {true, true, {60U, 0U, 1U}, true, 0U, false, 0U, false, true},
       OFF,
       OFF,
       OFF}}},
    // Rule 1 to the millihertz: 40 MHz and 1 mHz.
    {"reference_a_millihertz_above_range",
     {millihertz(40000000001U), {hertz(10000000U), {0U}, {0U}, {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    // Rule 1: each bad request its own row.
    {"reference_below_range",
     {hertz(9999999U), {hertz(10000000U), {0U}, {0U}, {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    {"reference_above_range",
     {hertz(40000001U), {hertz(10000000U), {0U}, {0U}, {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    {"no_output_on",
     {hertz(25000000U), {{0U}, {0U}, {0U}, {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    {"output_below_range",
     {hertz(25000000U), {hertz(10000000U), hertz(2499U), {0U}, {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    {"output_above_range",
     {hertz(25000000U), {hertz(10000000U), {0U}, hertz(200000001U), {0U}, {0U}, {0U}}, {L, L, L, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    {"lags_an_output_above_5",
     {hertz(25000000U), {hertz(10000000U), hertz(10000000U), {0U}, {0U}, {0U}, {0U}}, {L, 6U, L, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    {"lags_itself",
     {hertz(25000000U), {hertz(10000000U), hertz(10000000U), {0U}, {0U}, {0U}, {0U}}, {L, 1U, L, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    {"lagging_output_off",
     {hertz(25000000U), {hertz(10000000U), hertz(10000000U), {0U}, {0U}, {0U}, {0U}}, {L, L, 0U, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    {"lagged_output_off",
     {hertz(25000000U), {hertz(10000000U), hertz(10000000U), {0U}, {0U}, {0U}, {0U}}, {L, 4U, L, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    {"lags_a_different_frequency",
     {hertz(25000000U), {hertz(10000000U), hertz(10000001U), {0U}, {0U}, {0U}, {0U}}, {L, 0U, L, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    {"lags_an_output_that_lags",
     {hertz(25000000U), {hertz(10000000U), hertz(10000000U), hertz(10000000U), {0U}, {0U}, {0U}}, {L, 0U, 1U, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    {"two_outputs_lag_each_other",
     {hertz(25000000U), {hertz(10000000U), hertz(10000000U), {0U}, {0U}, {0U}, {0U}}, {1U, 0U, L, L, L, L}},
     NO_PLAN_FOR_OUTPUTS},
    // clang-format on
};

constexpr bool same_ratio(divider_ratio x, divider_ratio y)
{
    return x.a == y.a && x.b == y.b && x.c == y.c;
}

[[gnu::noinline]] inline bool same_setting(const output_setting& x, const output_setting& y)
{
    return x.on == y.on && x.pll_b == y.pll_b && same_ratio(x.divider, y.divider) &&
           x.integer_mode == y.integer_mode && x.r_div_log2 == y.r_div_log2 &&
           x.divide_by_4 == y.divide_by_4 && x.phase == y.phase && x.exact == y.exact &&
           x.within_half_millihertz == y.within_half_millihertz;
}

// Every field of two plans.
[[gnu::noinline]] inline bool same_plan(const outputs_plan& x, const outputs_plan& y)
{
    bool same = x.ok == y.ok;
    for (unsigned i = 0U; i < 2U; ++i) {
        // NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): i is below 2
        same = same && x.pll_used[i] == y.pll_used[i] && same_ratio(x.pll[i], y.pll[i]);
        // NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
    }
    for (unsigned n = 0U; n < OUTPUT_COUNT; ++n) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): n is an output
        same = same && same_setting(x.output[n], y.output[n]);
    }
    return same;
}

// Requests in the sample that the targets run; the host runs more of the
// same sequence. Request i's configuration writes take drive i mod 4 and
// the crystal loads in turn, on the host and the targets alike.
constexpr uint32_t TARGET_SAMPLE_REQUESTS = 32U;

inline output_drive sample_drive(uint32_t i)
{
    return static_cast<output_drive>(i % 4U);
}

inline crystal_load sample_load(uint32_t i)
{
    return i % 3U == 0U ? CRYSTAL_LOAD_6PF : i % 3U == 1U ? CRYSTAL_LOAD_8PF : CRYSTAL_LOAD_10PF;
}

// An output frequency from 2.5 kHz to 200 MHz, of every magnitude, round
// (whole kHz or MHz) now and then, or a multiple, a fraction or the same of
// previous (0: none yet).
inline uint32_t sample_output_hz(cases::sample& random, uint32_t previous)
{
    const uint32_t kind = random.next() % 8U;
    const uint32_t shift = random.next() % 24U;
    uint32_t hz = 2500U + (random.next() >> shift) % 199997501U;
    if (kind == 4U) {
        hz = hz / 1000U * 1000U;
    } else if (kind == 5U) {
        hz = (1U + random.next() % 200U) * 1000000U;
    } else if (kind == 6U && previous != 0U) {
        // At most 4 times 200 MHz: 32 bits hold it.
        const uint32_t k = 2U + random.next() % 3U;
        hz = random.next() % 2U == 0U ? previous * k : previous / k;
    } else if (kind == 7U && previous != 0U) {
        hz = previous;
    }
    return hz < 2500U ? 2500U : hz > 200000000U ? 200000000U : hz;
}

// Request i of the sample in whole hertz: references 10, 25, 26, 27 and 40
// MHz and others in range; 2 to 4 outputs on, anywhere among 0 to 5; one in
// four with a quadrature pair, at a frequency near the range that such a
// pair takes or at any. The whole-hertz sample that the rule in whole hertz
// was held to, draw for draw.
struct request_hz {
    uint32_t reference_hz;
    uint32_t output_hz[OUTPUT_COUNT];
    uint8_t lags[OUTPUT_COUNT];
};

inline outputs_request request_of(const request_hz& hz)
{
    outputs_request request = {hertz(hz.reference_hz), {}, {L, L, L, L, L, L}};
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        // NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): n is an output
        request.output[n] = hertz(hz.output_hz[n]);
        request.lags[n] = hz.lags[n];
        // NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
    }
    return request;
}

inline outputs_request sample_request_hz(cases::sample& random, uint32_t i)
{
    request_hz request = {0U, {0U, 0U, 0U, 0U, 0U, 0U}, {L, L, L, L, L, L}};
    switch (i % 6U) {
        case 0U:
            request.reference_hz = 10000000U;
            break;
        case 1U:
            request.reference_hz = 25000000U;
            break;
        case 2U:
            request.reference_hz = 26000000U;
            break;
        case 3U:
            request.reference_hz = 27000000U;
            break;
        case 4U:
            request.reference_hz = 40000000U;
            break;
        default:
            request.reference_hz = 10000000U + random.next() % 30000001U;
            break;
    }
    const uint32_t count = 2U + random.next() % 3U;
    uint32_t previous = 0U;
    uint8_t first = OUTPUT_COUNT;
    uint8_t second = OUTPUT_COUNT;
    for (uint32_t placed = 0U; placed < count;) {
        const auto n = static_cast<uint8_t>(random.next() % OUTPUT_COUNT);
        // NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): n is an output
        if (request.output_hz[n] == 0U) {
            previous = sample_output_hz(random, previous);
            request.output_hz[n] = previous;
            ++placed;
            second = placed == 2U ? n : second;
            first = placed == 1U ? n : first;
        }
    }
    if (i % 4U == 3U) {
        const uint32_t hz = random.next() % 2U == 0U ? 4700000U + random.next() % 90300001U
                                                     : request.output_hz[first];
        request.output_hz[first] = hz;
        request.output_hz[second] = hz;
        if (random.next() % 2U == 0U) {
            request.lags[second] = first;
        } else {
            request.lags[first] = second;
        }
        // NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
    }
    return request_of(request);
}

// A crystal's error in ppb: a near-nominal one (1 to 50 ppb either way), a
// few worked ones (27 MHz's -2100, 12345) or up to 100 ppm either way.
inline int64_t sample_ppb(cases::sample& random)
{
    const uint32_t kind = random.next() % 8U;
    const int64_t sign = random.next() % 2U == 0U ? 1 : -1;
    return kind < 4U    ? sign * static_cast<int64_t>(1U + random.next() % 50U)
           : kind == 4U ? -2100
           : kind == 5U ? 12345
                        : sign * static_cast<int64_t>(random.next() % 100001U);
}

// An output with a fraction of a hertz: 1 to 999 mHz above the whole hertz,
// or below it at 200 MHz.
inline frequency sample_fraction(cases::sample& random, frequency whole)
{
    const uint64_t fraction = 1U + random.next() % 999U;
    return whole.millihertz + fraction > PLAN_OUTPUT_MAX_HZ * MILLIHERTZ_PER_HZ
               ? frequency{whole.millihertz - fraction}
               : frequency{whole.millihertz + fraction};
}

// Request i of the sample: the whole-hertz request i, then for i mod 4 = 1
// a calibrated reference (its error towards the range at 10 MHz and 40
// MHz), for 2 outputs with fractions of a hertz (each one in two, the same
// for a quadrature pair), for 3 both.
inline outputs_request sample_request(cases::sample& random, uint32_t i)
{
    outputs_request request = sample_request_hz(random, i);
    if (i % 4U == 1U || i % 4U == 3U) {
        int64_t ppb = sample_ppb(random);
        const uint64_t nominal = request.reference.millihertz;
        ppb = (nominal == PLAN_REFERENCE_MAX_HZ * MILLIHERTZ_PER_HZ && ppb > 0) ||
                      (nominal == PLAN_REFERENCE_MIN_HZ * MILLIHERTZ_PER_HZ && ppb < 0)
                  ? -ppb
                  : ppb;
        request.reference = calibrated(request.reference, ppb);
    }
    if (i % 4U >= 2U) {
        for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
            // NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): n is an output
            if (request.output[n].millihertz != 0U && request.lags[n] == L &&
                random.next() % 2U == 0U) {
                request.output[n] = sample_fraction(random, request.output[n]);
            }
        }
        for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
            if (request.lags[n] != L) {
                request.output[n] = request.output[request.lags[n]];
            }
            // NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
        }
    }
    return request;
}

}  // namespace outputs_cases

#endif
