// The clock plans' and the register blocks' cases: tables of plans worked
// out by hand from the chip's rules (with exact fractions, not with the code
// under test), for plan_clock and for plan_clock_exact, a decoder that reads
// a block's fields back out of its bytes, written from the register table
// and not from the packing code, the checks of the register helpers, and the
// rules of each plan checked from its bytes. Shared by the host's suite and
// the checks that run on the targets: C++11 with <stdint.h> alone.

#ifndef FRACDIV_TESTS_PLAN_CASES_H
#define FRACDIV_TESTS_PLAN_CASES_H

#include <stdint.h>

#include "closest_cases.h"
#include "divider/divider.h"
#include "divider_cases.h"
#include "plan/plan.h"
#include "registers/registers.h"
#include "table.h"
#include "wide.h"

namespace plan_cases {

using namespace fracdiv;

using cases::read_row;

constexpr uint32_t C = FRAC_DENOMINATOR;

// A block's fields, as the register table lays them out.
struct decoded_block {
    uint32_t p1;
    uint32_t p2;
    uint32_t p3;
    uint8_t r_div_log2;  // bits 6:4 of +2
    uint8_t divby4;      // bits 3:2 of +2
    uint8_t bit7;        // bit 7 of +2, always 0
};

// Byte i of a block, widened before it is shifted: an int has 16 bits on AVR.
constexpr uint32_t byte_of(const multisynth_registers& block, unsigned i)
{
    return block.value[i];  // NOLINT(cppcoreguidelines-pro-bounds-constant-array-index)
}

constexpr decoded_block decode(const multisynth_registers& block)
{
    return decoded_block{
        (byte_of(block, 2U) & 0x03U) << 16U | byte_of(block, 3U) << 8U | byte_of(block, 4U),
        (byte_of(block, 5U) & 0x0FU) << 16U | byte_of(block, 6U) << 8U | byte_of(block, 7U),
        (byte_of(block, 5U) >> 4U) << 16U | byte_of(block, 0U) << 8U | byte_of(block, 1U),
        static_cast<uint8_t>((byte_of(block, 2U) >> 4U) & 0x07U),
        static_cast<uint8_t>((byte_of(block, 2U) >> 2U) & 0x03U),
        static_cast<uint8_t>(byte_of(block, 2U) >> 7U),
    };
}

// The block of 8 registers from address first of a register image, which
// any container of the 256 registers' values indexes by address (at()); for
// the host's checks, which read a whole image back.
template <typename Image>
multisynth_registers block_at(const Image& image, unsigned first)
{
    multisynth_registers block{};
    for (unsigned i = 0U; i < 8U; ++i) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): i is below 8
        block.value[i] = static_cast<uint8_t>(image.at(first + i));
    }
    return block;
}

// A block's ratio times 128 * P3: (P1 + 512) * P3 + P2, which for P1 =
// 128a + floor(128b/c) - 512, P2 = 128b mod c and P3 = c is 128(ac + b).
// Below 2^39: P1 has 18 bits, P2 and P3 20.
constexpr uint64_t scaled_ratio(const decoded_block& block)
{
    return (uint64_t{block.p1} + 512U) * block.p3 + block.p2;
}

// A plan's fields into a digest, as the targets' reports fold them.
inline void add_plan(cases::digest& results, const clock_plan& plan)
{
    results.add(plan.ok ? 1U : 0U);
    results.add(plan.pll);
    results.add(plan.output);
    results.add(static_cast<uint32_t>(plan.r_div_log2) << 8U | (plan.divide_by_4 ? 1U : 0U));
    results.add(static_cast<uint32_t>(plan.output_numerator));
    results.add(static_cast<uint32_t>(plan.output_numerator >> 32U));
    results.add(static_cast<uint32_t>(plan.output_denominator));
    results.add(static_cast<uint32_t>(plan.output_denominator >> 32U));
}

// The planner that a table of plans is for.
enum planner : uint8_t { PLAN_CLOCK, PLAN_CLOCK_EXACT };

template <planner Planner>
constexpr clock_plan planned(uint32_t reference_hz, uint32_t output_hz)
{
    return Planner == PLAN_CLOCK ? plan_clock(reference_hz, output_hz)
                                 : plan_clock_exact(reference_hz, output_hz);
}

template <planner Planner>
struct planned_row {
    char name[cases::NAME_SIZE];
    uint32_t reference_hz;
    uint32_t output_hz;
    divider_ratio pll;
    uint32_t divider;
    uint8_t r_div_log2;
    bool divide_by_4;
    uint64_t output_numerator;
    uint64_t output_denominator;
    uint8_t pll_block[8];
    uint8_t output_block[8];
};

using plan_row = planned_row<PLAN_CLOCK>;
using exact_plan_row = planned_row<PLAN_CLOCK_EXACT>;

constexpr plan_row plan_rows[] CASES_TABLE = {
    // name, reference, output, feedback ratio, divider, log2 R, divide-by-4,
    // achieved output (numerator, denominator), then the PLL and output blocks.
    // clang-format off
    {"ten_mhz_from_25_mhz", 25000000U, 10000000U, {24U, 0U, C}, 60U, 0U, false, 629145000000000ULL, 62914500ULL,
     {0xFF, 0xFF, 0x00, 0x0A, 0x00, 0xF0, 0x00, 0x00}, {0x00, 0x01, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x00}},
    {"lowest_output_needs_r_128", 25000000U, 2500U, {24U, 13421U, C}, 1876U, 7U, false, 629480525000000ULL, 251792217600ULL,
     {0xFF, 0xFF, 0x00, 0x0A, 0x01, 0xFA, 0x36, 0x81}, {0x00, 0x01, 0x73, 0xA8, 0x00, 0x00, 0x00, 0x00}},
    {"below_3906_hz_r_stays_128", 25000000U, 3906U, {24U, 40329U, C}, 1202U, 7U, false, 630153225000000ULL, 161329555200ULL,
     {0xFF, 0xFF, 0x00, 0x0A, 0x04, 0xFE, 0xC4, 0x84}, {0x00, 0x01, 0x72, 0x57, 0x00, 0x00, 0x00, 0x00}},
    {"r_2_for_300_khz", 25000000U, 300000U, {24U, 0U, C}, 1000U, 1U, false, 629145000000000ULL, 2097150000ULL,
     {0xFF, 0xFF, 0x00, 0x0A, 0x00, 0xF0, 0x00, 0x00}, {0x00, 0x01, 0x11, 0xF2, 0x00, 0x00, 0x00, 0x00}},
    {"highest_output_divide_by_4", 25000000U, 200000000U, {32U, 0U, C}, 4U, 0U, true, 838860000000000ULL, 4194300ULL,
     {0xFF, 0xFF, 0x00, 0x0E, 0x00, 0xF0, 0x00, 0x00}, {0x00, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"at_150_mhz_divider_6", 25000000U, 150000000U, {36U, 0U, C}, 6U, 0U, false, 943717500000000ULL, 6291450ULL,
     {0xFF, 0xFF, 0x00, 0x10, 0x00, 0xF0, 0x00, 0x00}, {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
    {"above_150_mhz_divide_by_4", 25000000U, 150000001U, {24U, 0U, C}, 4U, 0U, true, 629145000000000ULL, 4194300ULL,
     {0xFF, 0xFF, 0x00, 0x0A, 0x00, 0xF0, 0x00, 0x00}, {0x00, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"first_divider_vco_just_below_600_mhz", 27000000U, 100000000U, {29U, 660213U, C}, 8U, 0U, false, 838859976000000ULL, 8388600ULL,
     {0xFF, 0xFF, 0x00, 0x0C, 0xD0, 0xF9, 0x7A, 0xD0}, {0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00}},
    {"highest_reference", 40000000U, 7074000U, {15U, 219257U, C}, 86U, 0U, false, 637915280000000ULL, 90177450ULL,
     {0xFF, 0xFF, 0x00, 0x05, 0x9A, 0xFC, 0x3C, 0x9A}, {0x00, 0x01, 0x00, 0x29, 0x00, 0x00, 0x00, 0x00}},
    {"lowest_reference", 10000000U, 7074000U, {60U, 877028U, C}, 86U, 0U, false, 637915280000000ULL, 90177450ULL,
     {0xFF, 0xFF, 0x00, 0x1C, 0x6B, 0xF0, 0xF2, 0x6B}, {0x00, 0x01, 0x00, 0x29, 0x00, 0x00, 0x00, 0x00}},
    // clang-format on
};

// plan_clock_exact's plans, worked out from its rule with exact fractions and,
// where no candidate is exact, a search over every c for the two closest
// ratios. The feedback ratio has its own c here.
constexpr exact_plan_row exact_plan_rows[] CASES_TABLE = {
    // name, reference, output, feedback ratio, divider, log2 R, divide-by-4,
    // achieved output (numerator, denominator), then the PLL and output blocks.
    // clang-format off
    // 86 * 7074000 / 25000000 = 152091/6250: the first candidate is exact.
    {"exact_7074_khz_from_25_mhz", 25000000U, 7074000U, {24U, 2091U, 6250U}, 86U, 0U, false, 3802275000000ULL, 537500ULL,
     {0x18, 0x6A, 0x00, 0x0A, 0x2A, 0x00, 0x14, 0x1C}, {0x00, 0x01, 0x00, 0x29, 0x00, 0x00, 0x00, 0x00}},
    {"exact_10_mhz_from_25_mhz", 25000000U, 10000000U, {24U, 0U, 1U}, 60U, 0U, false, 600000000ULL, 60ULL,
     {0x00, 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x01, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x00}},
    // 86 * 7000008 Hz over 12 * 1048575 Hz: gcd 12 leaves a c of 1048575 exactly.
    {"exact_with_c_1048575", 12582900U, 7000008U, {47U, 883699U, C}, 86U, 0U, false, 631242871419600ULL, 90177450ULL,
     {0xFF, 0xFF, 0x00, 0x15, 0xEB, 0xFD, 0xF9, 0xEB}, {0x00, 0x01, 0x00, 0x29, 0x00, 0x00, 0x00, 0x00}},
    // 7000001 Hz: candidates 86, 88, 90, 92 and 94 give gcd(d * 7000001, 25000000) of
    // 2, 8, 10, 4 and 2, so denominators above 1048575; 96 gives 32: 781250.
    {"fifth_candidate_is_the_first_exact", 25000000U, 7000001U, {26U, 687503U, 781250U}, 96U, 0U, false, 525000075000000ULL, 75000000ULL,
     {0xEB, 0xC2, 0x00, 0x0B, 0x70, 0xB7, 0xA2, 0xA0}, {0x00, 0x01, 0x00, 0x2E, 0x00, 0x00, 0x00, 0x00}},
    // 600 MHz / 27 MHz = 200/9, where plan_clock's truncation takes divider 8.
    {"exact_100_mhz_from_27_mhz_divider_6", 27000000U, 100000000U, {22U, 2U, 9U}, 6U, 0U, false, 5400000000ULL, 54ULL,
     {0x00, 0x09, 0x00, 0x09, 0x1C, 0x00, 0x00, 0x04}, {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
    {"lowest_output_r_128", 25000000U, 2500U, {24U, 8U, 625U}, 1876U, 7U, false, 375200000000ULL, 150080000ULL,
     {0x02, 0x71, 0x00, 0x0A, 0x01, 0x00, 0x01, 0x8F}, {0x00, 0x01, 0x73, 0xA8, 0x00, 0x00, 0x00, 0x00}},
    {"r_2_for_300_khz", 25000000U, 300000U, {24U, 0U, 1U}, 1000U, 1U, false, 600000000ULL, 2000ULL,
     {0x00, 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x01, 0x11, 0xF2, 0x00, 0x00, 0x00, 0x00}},
    {"highest_output_divide_by_4", 25000000U, 200000000U, {32U, 0U, 1U}, 4U, 0U, true, 800000000ULL, 4ULL,
     {0x00, 0x01, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00}},
    // Worked by hand: R = 1 and m = 149999999 Hz, so 6 is the only candidate
    // (8m > 900 MHz): V = 899999994 Hz, x = V / 25 MHz = 36 - 3/12500000, and
    // gcd(V, 25000000) = 2 leaves a denominator of 12500000: no exact ratio.
    // Above x: 36/1, since 36 - k/c >= x needs k/c <= 2.4e-7 < 1/1048575.
    // Below x: 36 - 1/1048575 = 35 + 1048574/1048575, as k/c >= 1/c >= 1/1048575.
    // 36 - x = 2.4e-7 is less than x - (36 - 1/1048575) = 7.1e-7, and 36 * 25 MHz
    // = 900 MHz is a legal VCO: 150 MHz, 1 Hz above the wanted output (plan_clock's
    // truncation falls 2.98 Hz short).
    {"nearer_is_above_at_149999999_hz", 25000000U, 149999999U, {36U, 0U, 1U}, 6U, 0U, false, 900000000ULL, 6ULL,
     {0x00, 0x01, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
    // 4m = 600000004 Hz: 24/1 is 4 Hz below it, 24 + 1/1048575 is 19.8 Hz above.
    {"divide_by_4_nearer_is_below", 25000000U, 150000001U, {24U, 0U, 1U}, 4U, 0U, true, 600000000ULL, 4ULL,
     {0x00, 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00}},
    // 4m = 600000004 Hz over 40 MHz: the nearer, 15/1, gives 600 MHz exactly.
    {"vco_of_exactly_600_mhz_is_legal", 40000000U, 150000001U, {15U, 0U, 1U}, 4U, 0U, true, 600000000ULL, 4ULL,
     {0x00, 0x01, 0x00, 0x05, 0x80, 0x00, 0x00, 0x00}, {0x00, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00}},
    // plan_clock has no plan for these two: its truncation takes 4m below 600 MHz.
    {"planned_150000001_hz_from_27_mhz", 27000000U, 150000001U, {22U, 166667U, 750001U}, 4U, 0U, true, 450000603000000ULL, 3000004ULL,
     {0x71, 0xB1, 0x00, 0x09, 0x1C, 0xB5, 0x16, 0x24}, {0x00, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"planned_150000002_hz_from_27_mhz", 27000000U, 150000002U, {22U, 83333U, 374998U}, 4U, 0U, true, 224998803000000ULL, 1499992ULL,
     {0xB8, 0xD6, 0x00, 0x09, 0x1C, 0x52, 0x8B, 0x18}, {0x00, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00}},
    // 600 MHz (divider 6) and 800 MHz (8) over 10000001 Hz are not exact; the
    // nearer to 600 MHz / 10000001 Hz, 29999997/500000, gives a VCO below 600 MHz.
    {"nearer_below_600_mhz_takes_above", 10000001U, 100000000U, {59U, 666663U, 666667U}, 6U, 0U, false, 400000200000016ULL, 4000002ULL,
     {0x2C, 0x2B, 0x00, 0x1B, 0xFF, 0xAA, 0x2A, 0x2B}, {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
    // The nearer to 900 MHz / 10000001 Hz, 80000002/888889, gives a VCO above 900 MHz.
    {"nearer_above_900_mhz_takes_below", 10000001U, 150000000U, {89U, 999991U, 1000000U}, 6U, 0U, false, 899999999999991ULL, 6000000ULL,
     {0x42, 0x40, 0x00, 0x2A, 0xFF, 0xFF, 0x3D, 0xC0}, {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
    // 12582900 = 12 * 1048575: 6 * 125829001 Hz over it is 60 + 1/2097150, halfway
    // between 60/1 and 60 + 1/1048575; 6 * 125828999 Hz is halfway between
    // 59 + 1048574/1048575 and 60/1. The smaller c, 1, is taken each time.
    {"tie_takes_the_smaller_c_below", 12582900U, 125829001U, {60U, 0U, 1U}, 6U, 0U, false, 754974000ULL, 6ULL,
     {0x00, 0x01, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
    {"tie_takes_the_smaller_c_above", 12582900U, 125828999U, {60U, 0U, 1U}, 6U, 0U, false, 754974000ULL, 6ULL,
     {0x00, 0x01, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
    {"highest_reference", 40000000U, 7074000U, {15U, 2091U, 10000U}, 86U, 0U, false, 6083640000000ULL, 860000ULL,
     {0x27, 0x10, 0x00, 0x05, 0x9A, 0x00, 0x1D, 0xE0}, {0x00, 0x01, 0x00, 0x29, 0x00, 0x00, 0x00, 0x00}},
    {"lowest_reference", 10000000U, 7074000U, {60U, 2091U, 2500U}, 86U, 0U, false, 1520910000000ULL, 215000ULL,
     {0x09, 0xC4, 0x00, 0x1C, 0x6B, 0x00, 0x00, 0x94}, {0x00, 0x01, 0x00, 0x29, 0x00, 0x00, 0x00, 0x00}},
    // Candidates 16, 18 and 20 leave a c of 10344037; the last, 22, 940367.
    {"last_candidate_is_the_first_exact", 31032111U, 39963960U, {28U, 312364U, 940367U}, 22U, 0U, false, 826777361813040ULL, 20688074ULL,
     {0x59, 0x4F, 0x00, 0x0C, 0x2A, 0xE7, 0x6F, 0x0A}, {0x00, 0x01, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00}},
    // Candidate 22 leaves a c of 1270370, just too large; 24 leaves 635185.
    {"first_candidate_needs_c_above_1048575", 12703700U, 27742915U, {52U, 261878U, 635185U}, 24U, 0U, false, 422925203142600ULL, 15244440ULL,
     {0xB1, 0x31, 0x00, 0x18, 0x34, 0x97, 0x7D, 0x0C}, {0x00, 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00}},
    // clang-format on
};

// The requests that a planner refuses: no plan, and every field of it 0.
template <planner Planner>
struct refused_row {
    char name[cases::NAME_SIZE];
    uint32_t reference_hz;
    uint32_t output_hz;
};

using plan_refused_row = refused_row<PLAN_CLOCK>;
using exact_plan_refused_row = refused_row<PLAN_CLOCK_EXACT>;

constexpr plan_refused_row plan_refused_rows[] CASES_TABLE = {
    // name, reference, output.
    {"above_150_mhz_no_legal_vco", 27000000U, 150000001U},
    {"output_below_range", 25000000U, 2499U},
    {"output_above_range", 25000000U, 200000001U},
    {"reference_below_range", 9999999U, 10000000U},
    {"reference_above_range", 40000001U, 10000000U},
};

constexpr exact_plan_refused_row exact_plan_refused_rows[] CASES_TABLE = {
    {"output_below_range", 25000000U, 2499U},
    {"output_above_range", 25000000U, 200000001U},
    {"output_0", 25000000U, 0U},
    {"reference_below_range", 9999999U, 10000000U},
    {"reference_above_range", 40000001U, 10000000U},
};

constexpr bool same_ratio(divider_ratio x, divider_ratio y)
{
    return x.a == y.a && x.b == y.b && x.c == y.c;
}

constexpr bool same_bytes(const multisynth_registers& block, const uint8_t (&bytes)[8],
                          unsigned i = 0U)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index)
    return i == 8U || (block.value[i] == bytes[i] && same_bytes(block, bytes, i + 1U));
}

// The plan's fields, then its two blocks as the register helpers pack them.
template <planner Planner>
constexpr bool plan_holds(const clock_plan& plan, const planned_row<Planner>& row)
{
    return plan.ok && same_ratio(plan.pll, row.pll) &&
           same_ratio(plan.output, divider_ratio{row.divider, 0U, 1U}) &&
           plan.r_div_log2 == row.r_div_log2 && plan.divide_by_4 == row.divide_by_4 &&
           plan.output_numerator == row.output_numerator &&
           plan.output_denominator == row.output_denominator &&
           same_bytes(pll_registers(encode_divider_params(plan.pll)), row.pll_block) &&
           same_bytes(output_registers(encode_divider_params(plan.output), plan.r_div_log2,
                                       plan.divide_by_4 ? DIVIDE_BY_4 : DIVIDE_BY_RATIO),
                      row.output_block);
}

// A refusal: not ok, and every field 0.
template <planner Planner>
constexpr bool plan_holds(const clock_plan& plan, const refused_row<Planner>& /*row*/)
{
    return !plan.ok && same_ratio(plan.pll, divider_ratio{0U, 0U, 0U}) &&
           same_ratio(plan.output, divider_ratio{0U, 0U, 0U}) && plan.r_div_log2 == 0U &&
           !plan.divide_by_4 && plan.output_numerator == 0U && plan.output_denominator == 0U;
}

template <planner Planner>
constexpr bool row_holds(const planned_row<Planner>& row)
{
    return plan_holds(planned<Planner>(row.reference_hz, row.output_hz), row);
}

template <planner Planner>
constexpr bool row_holds(const refused_row<Planner>& row)
{
    return plan_holds(planned<Planner>(row.reference_hz, row.output_hz), row);
}

// Packing: each field keeps its own low bits and spills into no other.
struct pack_row {
    char name[cases::NAME_SIZE];
    divider_params params;
    uint8_t r_div_log2;
    output_divide divide;
    uint8_t bytes[8];
};

constexpr pack_row pack_rows[] CASES_TABLE = {
    {"every_field_full",
     {0x3FFFFU, 0xFFFFFU, 0xFFFFFU},
     7U,
     DIVIDE_BY_4,
     {0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"fields_apart",
     {0x12345U, 0xABCDEU, 0x56789U},
     5U,
     DIVIDE_BY_RATIO,
     {0x67, 0x89, 0x51, 0x23, 0x45, 0x5A, 0xBC, 0xDE}},
    {"too_wide_values_lose_their_high_bits",
     {0xFFFFFFFFU, 0xFFF00000U, 0xFFF00000U},
     0xF8U,
     DIVIDE_BY_RATIO,
     {0x00, 0x00, 0x03, 0xFF, 0xFF, 0x00, 0x00, 0x00}},
    {"divide_by_4_alone",
     {0U, 0U, 1U},
     0U,
     DIVIDE_BY_4,
     {0x00, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00}},
};

constexpr bool row_holds(const pack_row& row)
{
    return same_bytes(output_registers(row.params, row.r_div_log2, row.divide), row.bytes) &&
           (row.r_div_log2 != 0U || row.divide == DIVIDE_BY_4 ||
            same_bytes(pll_registers(row.params), row.bytes));
}

// The range checks and the control byte.
struct check_row {
    const char* name;
    bool got;
    bool expected;
};

constexpr check_row check_rows[] = {
    {"pll_15_is_in_range", pll_ratio_in_range({15U, 0U, C}), true},
    {"pll_below_15_is_not", pll_ratio_in_range({14U, C - 1U, C}), false},
    {"pll_90_is_in_range", pll_ratio_in_range({90U, 0U, C}), true},
    {"pll_above_90_is_not", pll_ratio_in_range({90U, 1U, C}), false},
    {"pll_b_not_below_c_is_not", pll_ratio_in_range({20U, C, C}), false},
    {"pll_c_0_is_not", pll_ratio_in_range({20U, 0U, 0U}), false},
    {"output_4_in_divide_by_4", output_ratio_in_range({4U, 0U, 1U}, DIVIDE_BY_4), true},
    {"output_4_without_divide_by_4_is_not", output_ratio_in_range({4U, 0U, 1U}, DIVIDE_BY_RATIO),
     false},
    {"output_6_in_divide_by_4_is_not", output_ratio_in_range({6U, 0U, 1U}, DIVIDE_BY_4), false},
    {"output_6_is_in_range", output_ratio_in_range({6U, 0U, 1U}, DIVIDE_BY_RATIO), true},
    {"output_7_is_not", output_ratio_in_range({7U, 0U, 1U}, DIVIDE_BY_RATIO), false},
    {"output_6_and_a_fraction_is_not", output_ratio_in_range({6U, 1U, C}, DIVIDE_BY_RATIO), false},
    {"output_8_is_in_range", output_ratio_in_range({8U, 0U, 1U}, DIVIDE_BY_RATIO), true},
    {"output_just_above_8_is_in_range", output_ratio_in_range({8U, 1U, C}, DIVIDE_BY_RATIO), true},
    {"output_2048_is_in_range", output_ratio_in_range({2048U, 0U, 1U}, DIVIDE_BY_RATIO), true},
    {"output_above_2048_is_not", output_ratio_in_range({2048U, 1U, C}, DIVIDE_BY_RATIO), false},
    {"output_c_0_is_not", output_ratio_in_range({10U, 0U, 0U}, DIVIDE_BY_RATIO), false},
    {"params_at_their_widths_fit", params_fit({0x3FFFFU, 0xFFFFFU, 0xFFFFFU}), true},
    {"p1_of_19_bits_does_not_fit", params_fit({0x40000U, 0U, 1U}), false},
    {"p2_of_21_bits_does_not_fit", params_fit({0U, 0x100000U, 1U}), false},
    {"p3_of_21_bits_does_not_fit", params_fit({0U, 0U, 0x100000U}), false},
    {"p3_0_does_not_fit", params_fit({0U, 0U, 0U}), false},
    {"control_integer_pll_a_8_ma", output_control(INTEGER_MODE, PLL_A, DRIVE_8MA) == 0x4FU, true},
    {"control_fractional_pll_b_2_ma", output_control(FRACTIONAL_MODE, PLL_B, DRIVE_2MA) == 0x2CU,
     true},
    {"control_integer_pll_b_6_ma", output_control(INTEGER_MODE, PLL_B, DRIVE_6MA) == 0x6EU, true},
    {"addresses",
     PLL_A_REGISTERS == 26U && PLL_B_REGISTERS == 34U && output_registers_address(0U) == 42U &&
         output_registers_address(5U) == 82U && output_control_address(5U) == 21U,
     true},
};

constexpr bool row_holds(const check_row& row)
{
    return row.got == row.expected;
}

// The rules a plan is checked against; rule_text says each.
enum plan_rule : uint8_t {
    RULES_HELD,
    RULE_NO_PLAN_FIELDS_NOT_ZERO,
    RULE_NO_PLAN_FOR_A_DIVIDER,
    RULE_NO_PLAN_BUT_DIVIDE_BY_4,
    RULE_PLAN_OUTSIDE_RANGES,
    RULE_PLL_BLOCK_BITS,
    RULE_FEEDBACK_P3,
    RULE_FEEDBACK_RATIO,
    RULE_VCO,
    RULE_DIVIDE_BY_4_PARAMETERS,
    RULE_OUTPUT_NOT_INTEGER,
    RULE_OUTPUT_DIVIDER,
    RULE_DIVBY4_FIELD,
    RULE_R_NOT_SMALLEST,
    RULE_DIVIDE_BY_4_THRESHOLD,
    RULE_AIMS_TOO_HIGH,
    RULE_MULTISYNTH_ABOVE_200_MHZ,
    RULE_ABOVE_WANTED,
    RULE_SHORTFALL,
    RULE_ACHIEVED_OUTPUT,
    RULE_SMALLER_DIVIDER,
    // plan_clock_exact's
    RULE_NO_PLAN_IN_RANGE,
    RULE_FEEDBACK_NOT_OVER_P3,
    RULE_OUTPUT_RECORD,
    RULE_NOT_A_CANDIDATE,
    RULE_EARLIER_CANDIDATE_EXACT,
    RULE_EXACT_RATIO,
    RULE_EXACT_OUTPUT,
    RULE_INEXACT_NOT_FIRST,
    RULE_EARLIER_CANDIDATE_WITHIN,
    RULE_LATER_CANDIDATE_WITHIN,
    RULE_LATER_CANDIDATE_EXACT,
    RULE_PLAN_FLAGS,
    RULE_NOT_A_CLOSEST_RATIO,
    RULE_NOT_THE_NEARER,
    RULE_FURTHER_THAN_PLAN_CLOCK,
};

// Only the host reports rules by their text: on a small core the texts
// would take too much memory, and the rule's number says the same.
inline const char* rule_text(plan_rule rule)
{
    switch (rule) {
        case RULES_HELD:
            return "the rules held";
        case RULE_NO_PLAN_FIELDS_NOT_ZERO:
            return "no plan, but its fields are not all 0";
        case RULE_NO_PLAN_FOR_A_DIVIDER:
            return "no plan for an output that divider 6 to 2048 can give";
        case RULE_NO_PLAN_BUT_DIVIDE_BY_4:
            return "no plan, but divide-by-4 gives a legal VCO";
        case RULE_PLAN_OUTSIDE_RANGES:
            return "a plan for operands outside the chip's ranges";
        case RULE_PLL_BLOCK_BITS:
            return "a PLL block with R or DIVBY4 bits, or bit 7 set";
        case RULE_FEEDBACK_P3:
            return "the feedback P3 is not the fixed denominator";
        case RULE_FEEDBACK_RATIO:
            return "the feedback ratio is outside 15 to 90";
        case RULE_VCO:
            return "the VCO is outside 600 MHz to 900 MHz";
        case RULE_DIVIDE_BY_4_PARAMETERS:
            return "divide-by-4 without P1 = 0, P2 = 0, P3 = 1";
        case RULE_OUTPUT_NOT_INTEGER:
            return "the output divider is not an integer";
        case RULE_OUTPUT_DIVIDER:
            return "the output divider is not an even integer from 6 to 2048";
        case RULE_DIVBY4_FIELD:
            return "DIVBY4 is neither 00b nor 11b";
        case RULE_R_NOT_SMALLEST:
            return "R is not the smallest that brings the output to 500 kHz";
        case RULE_DIVIDE_BY_4_THRESHOLD:
            return "divide-by-4 is not used exactly above 150 MHz";
        case RULE_AIMS_TOO_HIGH:
            return "the divider aims far above any legal VCO";
        case RULE_MULTISYNTH_ABOVE_200_MHZ:
            return "the output multisynth is above 200 MHz";
        case RULE_ABOVE_WANTED:
            return "the achieved output exceeds the wanted one";
        case RULE_SHORTFALL:
            return "the achieved output falls short by too much";
        case RULE_ACHIEVED_OUTPUT:
            return "the plan's achieved output is not what its blocks give";
        case RULE_SMALLER_DIVIDER:
            return "a smaller divider gives a legal VCO";
        case RULE_NO_PLAN_IN_RANGE:
            return "no plan for operands in the chip's ranges";
        case RULE_FEEDBACK_NOT_OVER_P3:
            return "the feedback ratio is not its a + b/c in lowest terms over P3 = c";
        case RULE_OUTPUT_RECORD:
            return "the output divider's record is not d + 0/1";
        case RULE_NOT_A_CANDIDATE:
            return "the divider is not a candidate: even, 6 to 2048, aiming at 600 MHz to 900 MHz";
        case RULE_EARLIER_CANDIDATE_EXACT:
            return "an earlier candidate gives an exact feedback ratio";
        case RULE_EXACT_RATIO:
            return "the feedback ratio is not the VCO aimed at over the reference, in lowest terms";
        case RULE_EXACT_OUTPUT:
            return "the achieved output is the wanted one exactly, but not by an exact ratio, or "
                   "the reverse";
        case RULE_INEXACT_NOT_FIRST:
            return "no exact feedback ratio nor one within half a millihertz, but not the first "
                   "candidate";
        case RULE_EARLIER_CANDIDATE_WITHIN:
            return "an earlier candidate brings the output within half a millihertz";
        case RULE_LATER_CANDIDATE_WITHIN:
            return "the first candidate is not within half a millihertz, but a later one is";
        case RULE_PLAN_FLAGS:
            return "the plan's exact or within_half_millihertz says otherwise";
        case RULE_LATER_CANDIDATE_EXACT:
            return "an inexact feedback ratio where a later candidate gives an exact one";
        case RULE_NOT_A_CLOSEST_RATIO:
            return "the feedback ratio is neither of the two closest to the VCO aimed at";
        case RULE_NOT_THE_NEARER:
            return "not the nearer closest ratio (by the tie rule), nor the other for a VCO out of "
                   "range";
        case RULE_FURTHER_THAN_PLAN_CLOCK:
            return "the output is further from the wanted one than plan_clock's";
    }
    return "an unknown rule";
}

// The checks of plan_failure, which follows them.

// The VCO times C that the feedback ratio for target (the VCO aimed at)
// gives, its fraction truncated, worked out apart from the code under test.
inline uint64_t truncated_vco_times_c(uint32_t reference_hz, uint64_t target)
{
    const uint64_t a = target / reference_hz;
    const uint64_t b = target % reference_hz * C / reference_hz;
    return reference_hz * (a * C + b);
}

// A plan that is not there: every field 0, and only where the chip's ranges
// or the divide-by-4 mode leave no divider.
inline plan_rule failure_of_no_plan(uint32_t reference_hz, uint32_t output_hz,
                                    const clock_plan& plan, bool in_range)
{
    if (plan.pll.a != 0U || plan.pll.b != 0U || plan.pll.c != 0U || plan.output.a != 0U ||
        plan.output.b != 0U || plan.output.c != 0U || plan.r_div_log2 != 0U || plan.divide_by_4 ||
        plan.output_numerator != 0U || plan.output_denominator != 0U) {
        return RULE_NO_PLAN_FIELDS_NOT_ZERO;
    }
    if (!in_range) {
        return RULES_HELD;
    }
    // Only the divide-by-4 mode has no second divider to try.
    if (output_hz <= 150000000U) {
        return RULE_NO_PLAN_FOR_A_DIVIDER;
    }
    const uint64_t vco_c = truncated_vco_times_c(reference_hz, uint64_t{4U} * output_hz);
    if (vco_c >= uint64_t{600000000U} * C && vco_c <= uint64_t{900000000U} * C) {
        return RULE_NO_PLAN_BUT_DIVIDE_BY_4;
    }
    return RULES_HELD;
}

// R, the smallest power of two that brings the wanted output to 500 kHz
// (wanted_m = output * R), or 128; the divide-by-4 mode exactly above 150 MHz.
inline plan_rule r_failure(uint64_t wanted_m, uint32_t r, uint32_t d)
{
    if ((r > 1U && wanted_m / 2U >= 500000U) || (r < 128U && wanted_m < 500000U)) {
        return RULE_R_NOT_SMALLEST;
    }
    if ((wanted_m > 150000000U) != (d == 4U)) {
        return RULE_DIVIDE_BY_4_THRESHOLD;
    }
    return RULES_HELD;
}

// The output divider that a block means, into d: 4 in the divide-by-4 mode,
// else (P1 + 512 + P2/P3) / 128, which must be an even integer from 6 to 2048.
inline plan_rule output_divider(const decoded_block& out, uint32_t& d)
{
    if (out.divby4 == 3U) {
        if (out.p1 != 0U || out.p2 != 0U || out.p3 != 1U) {
            return RULE_DIVIDE_BY_4_PARAMETERS;
        }
        d = 4U;
        return RULES_HELD;
    }
    if (out.divby4 != 0U) {
        return RULE_DIVBY4_FIELD;
    }
    if (out.p2 != 0U || out.p3 == 0U || (out.p1 + 512U) % 128U != 0U) {
        return RULE_OUTPUT_NOT_INTEGER;
    }
    d = (out.p1 + 512U) / 128U;
    if (d % 2U != 0U || d < 6U || d > 2048U) {
        return RULE_OUTPUT_DIVIDER;
    }
    return RULES_HELD;
}

// What a PLL block and an output block give from reference_hz, read from
// their bytes alone: the output as numerator / denominator hertz, with
// numerator = reference * ((P1 + 512) * P3 + P2), the VCO times 128 * P3,
// and denominator = 128 * P3 * d * R. ok is false where the output block
// means no divider that a plan may have (output_divider) or P3 is 0.
struct block_output {
    bool ok;
    uint64_t numerator;
    uint64_t denominator;
};

inline block_output output_of(uint32_t reference_hz, const multisynth_registers& pll_block,
                              const multisynth_registers& output_block)
{
    const decoded_block pll = decode(pll_block);
    const decoded_block out = decode(output_block);
    uint32_t d = 0U;
    if (pll.p3 == 0U || output_divider(out, d) != RULES_HELD) {
        return block_output{false, 0U, 0U};
    }
    return block_output{true, reference_hz * scaled_ratio(pll),
                        (uint64_t{128U} * pll.p3 * d) << out.r_div_log2};
}

// The first rule that the plan for output_hz from reference_hz breaks, read
// from its packed blocks alone (and, for the smallest divider, from the
// feedback ratio that the next smaller one would get, worked out here), or
// RULES_HELD when it obeys them all. Products are bounded before they are
// formed, so that 64 bits hold them exactly on every core.
inline plan_rule plan_failure(uint32_t reference_hz, uint32_t output_hz, const clock_plan& plan)
{
    const bool in_range = reference_hz >= 10000000U && reference_hz <= 40000000U &&
                          output_hz >= 2500U && output_hz <= 200000000U;
    if (!plan.ok) {
        return failure_of_no_plan(reference_hz, output_hz, plan, in_range);
    }
    if (!in_range) {
        return RULE_PLAN_OUTSIDE_RANGES;
    }
    const decoded_block pll = decode(pll_registers(encode_divider_params(plan.pll)));
    const decoded_block out =
        decode(output_registers(encode_divider_params(plan.output), plan.r_div_log2,
                                plan.divide_by_4 ? DIVIDE_BY_4 : DIVIDE_BY_RATIO));
    if (pll.r_div_log2 != 0U || pll.divby4 != 0U || pll.bit7 != 0U || out.bit7 != 0U) {
        return RULE_PLL_BLOCK_BITS;
    }
    if (pll.p3 != C) {
        return RULE_FEEDBACK_P3;
    }
    // The feedback ratio is m / (128 * P3), m = (P1 + 512) * P3 + P2.
    const uint64_t m = scaled_ratio(pll);
    const uint64_t scale = uint64_t{128U} * pll.p3;
    if (m < 15U * scale || m > 90U * scale) {
        return RULE_FEEDBACK_RATIO;
    }
    const uint64_t vco_scaled = reference_hz * m;  // the VCO times 128 * P3
    if (vco_scaled < 600000000U * scale || vco_scaled > 900000000U * scale) {
        return RULE_VCO;
    }
    uint32_t d = 0U;
    const plan_rule divider_rule = output_divider(out, d);
    if (divider_rule != RULES_HELD) {
        return divider_rule;
    }
    const uint32_t r = uint32_t{1U} << out.r_div_log2;
    const uint64_t wanted_m = uint64_t{output_hz} * r;
    const plan_rule r_rule = r_failure(wanted_m, r, d);
    if (r_rule != RULES_HELD) {
        return r_rule;
    }
    const uint64_t vco_aimed = wanted_m * d;
    if (vco_aimed >= uint64_t{1} << 32U) {
        return RULE_AIMS_TOO_HIGH;
    }
    // The multisynth's output, VCO / d, at most 200 MHz. (200 MHz * scale * d
    // may not fit 64 bits: it is compared through the quotient.) Its lower
    // bound, 500 kHz, holds for the output aimed at (R's rule above, but
    // below 3906.25 Hz), less the truncation that the shortfall bound below
    // allows.
    if (vco_scaled / d > 200000000U * scale ||
        (vco_scaled / d == 200000000U * scale && vco_scaled % d != 0U)) {
        return RULE_MULTISYNTH_ABOVE_200_MHZ;
    }
    // Achieved output = vco_scaled / (scale * d * R): never above the
    // wanted one, short of it by less than reference / (C * d * R).
    const uint64_t wanted_scaled = vco_aimed * scale;
    if (vco_scaled > wanted_scaled) {
        return RULE_ABOVE_WANTED;
    }
    if (wanted_scaled - vco_scaled >= uint64_t{128U} * reference_hz) {
        return RULE_SHORTFALL;
    }
    // The plan's own figure: reference * (a*c + b) over c * d * R, which is
    // vco_scaled / 128 over scale * d * R / 128.
    if (plan.output_numerator * 128U != vco_scaled ||
        plan.output_denominator * 128U != scale * d * r) {
        return RULE_ACHIEVED_OUTPUT;
    }
    // Every smaller divider aims lower still.
    const bool smaller_legal = d > 6U && truncated_vco_times_c(reference_hz, wanted_m * (d - 2U)) >=
                                             uint64_t{600000000U} * C;
    return smaller_legal ? RULE_SMALLER_DIVIDER : RULES_HELD;
}

// The checks of exact_plan_failure, which follows them.

// The lowest denominator of V / reference for the VCO aimed at, V = d * m:
// reference / gcd(d m, reference). With g = gcd(m, reference), m / g and
// rest = reference / g are coprime, so gcd(d m, reference) = g gcd(d, rest)
// and the denominator is rest / gcd(d, rest): one gcd of the reference per
// output, then one of numbers below 2048 per divider.
struct aimed {
    uint32_t g;     // gcd(m, reference)
    uint32_t rest;  // reference / g
};

inline aimed aimed_at(uint32_t m, uint32_t reference_hz)
{
    const uint32_t g = closest_cases::gcd(m % reference_hz, reference_hz);
    return aimed{g, reference_hz / g};
}

inline uint32_t lowest_denominator(aimed x, uint32_t d)
{
    return x.rest / closest_cases::gcd(x.rest % d, d);
}

// p / q, with products of it bounded where it is formed.
struct fraction {
    uint32_t p;
    uint32_t q;
};

// The inverse of x modulo q (q up to C), by the extended Euclidean
// algorithm on x and q alone: 0 for q = 1, and none (q itself) when x and q
// have a common factor.
inline uint32_t inverse_modulo(uint32_t x, uint32_t q)
{
    int32_t r0 = static_cast<int32_t>(q);
    int32_t r1 = static_cast<int32_t>(x % q);
    int32_t t0 = 0;
    int32_t t1 = 1;
    while (r1 != 0) {
        const int32_t quotient = r0 / r1;
        const int32_t r = r0 - quotient * r1;
        r0 = r1;
        r1 = r;
        const int32_t t = t0 - quotient * t1;
        t0 = t1;
        t1 = t;
    }
    return r0 != 1 ? q : static_cast<uint32_t>(t0 < 0 ? t0 + static_cast<int32_t>(q) : t0);
}

// The fraction next to p/q (in lowest terms, q <= C) among those with
// denominators up to C, above it (up) or below it: p'/q' with
// p'q - pq' = 1 (or pq' - p'q = 1 below) and q' the largest such up to C,
// so that q + q' > C. From the Farey-neighbour property, with no search.
// p < 2^27 here, so p q' < 2^47.
inline fraction neighbour(fraction x, bool up, uint32_t inverse)
{
    // q' = -p^-1 (up) or p^-1 (below), modulo q.
    const uint32_t least = up ? (x.q - inverse) % x.q : inverse;
    const uint32_t q = least + (C - least) / x.q * x.q;
    const uint64_t pq = uint64_t{x.p} * q;
    return fraction{static_cast<uint32_t>((up ? pq + 1U : pq - 1U) / x.q), q};
}

// |V q - reference p|: the distance of p/q from V / reference, times
// q * reference.
inline uint64_t distance_times(uint32_t vco_aimed, uint32_t reference_hz, fraction x)
{
    const uint64_t aimed_q = uint64_t{vco_aimed} * x.q;
    const uint64_t got = uint64_t{reference_hz} * x.p;
    return aimed_q > got ? aimed_q - got : got - aimed_q;
}

inline bool vco_legal(uint32_t reference_hz, fraction x)
{
    return uint64_t{reference_hz} * x.p >= uint64_t{600000000U} * x.q &&
           uint64_t{reference_hz} * x.p <= uint64_t{900000000U} * x.q;
}

// Where no candidate is exact: the taken ratio is one of the two closest to
// x = V / reference, the nearer one (on a tie the one with the smaller c,
// then the lower one), unless that one's VCO is out of range. The other
// closest is the taken one's neighbour on x's side, and x must lie strictly
// between them; then no fraction with c up to C lies between either and x.
// The taken ratio has a legal VCO from a legal reference: p < 2^27, and
// q < 2^20; V < 2^30.
inline plan_rule inexact_failure(uint32_t reference_hz, uint32_t vco_aimed, fraction taken)
{
    const uint32_t inverse = inverse_modulo(taken.p, taken.q);
    if (inverse == taken.q) {
        return RULE_FEEDBACK_NOT_OVER_P3;
    }
    const uint64_t aimed_q = uint64_t{vco_aimed} * taken.q;
    const uint64_t got = uint64_t{reference_hz} * taken.p;
    if (aimed_q == got) {
        return RULE_NOT_A_CLOSEST_RATIO;
    }
    const bool taken_below = got < aimed_q;
    const fraction other = neighbour(taken, taken_below, inverse);
    const uint64_t other_aimed = uint64_t{vco_aimed} * other.q;
    const uint64_t other_got = uint64_t{reference_hz} * other.p;
    if (taken_below ? other_got <= other_aimed : other_got >= other_aimed) {
        return RULE_NOT_A_CLOSEST_RATIO;
    }
    // x lies within 1/(q q') of each: each distance times q * reference is
    // below reference / q' or reference / q, so these products are below 2^26.
    const uint64_t taken_distance = distance_times(vco_aimed, reference_hz, taken) * other.q;
    const uint64_t other_distance = distance_times(vco_aimed, reference_hz, other) * taken.q;
    const bool taken_nearer = taken_distance != other_distance ? taken_distance < other_distance
                              : taken.q != other.q             ? taken.q < other.q
                                                               : taken_below;
    const bool nearer_legal = vco_legal(reference_hz, taken_nearer ? taken : other);
    return taken_nearer == nearer_legal ? RULES_HELD : RULE_NOT_THE_NEARER;
}

// The two fractions with denominators up to C next to x = n / den (0 < n <
// den < 2^40), found by walking the Stern-Brocot tree from 0/1 and 1/1,
// each bound moved towards x as many steps at once as keep it on its side
// and its denominator within C: the bounds then have no fraction of such a
// denominator between them. Both are x where x is such a fraction. Every
// product is of a value below 2^40 and a term below 2^21.
inline void stern_brocot_neighbours(uint64_t n, uint64_t den, fraction& below, fraction& above)
{
    uint64_t lp = 0U;
    uint64_t lq = 1U;
    uint64_t rp = 1U;
    uint64_t rq = 1U;
    while (lq + rq <= C) {
        const uint64_t mp = lp + rp;
        const uint64_t mq = lq + rq;
        if (den * mp == n * mq) {
            lp = rp = mp;
            lq = rq = mq;
            break;
        }
        if (den * mp < n * mq) {
            // lp/lq moves up by steps of rp/rq while it stays at most x,
            // rp/rq below by steps of lp/lq while it stays at least x.
            const uint64_t steps = (n * lq - den * lp) / (den * rp - n * rq);
            const uint64_t room = (C - lq) / rq;
            const uint64_t k = steps < room ? steps : room;
            lp += k * rp;
            lq += k * rq;
        } else {
            const uint64_t steps = (den * rp - n * rq) / (n * lq - den * lp);
            const uint64_t room = (C - rq) / lq;
            const uint64_t k = steps < room ? steps : room;
            rp += k * lp;
            rq += k * lq;
        }
        if (den * lp == n * lq) {
            rp = lp;
            rq = lq;
            break;
        }
        if (den * rp == n * rq) {
            lp = rp;
            lq = rq;
            break;
        }
    }
    below = fraction{static_cast<uint32_t>(lp), static_cast<uint32_t>(lq)};
    above = fraction{static_cast<uint32_t>(rp), static_cast<uint32_t>(rq)};
}

// Whether the plan of candidate d, with ratio p/q for V = d * m, lies within
// half a millihertz of the wanted output: its error, distance / (q d R)
// hertz, at most 1/2000. distance is below the reference, so 2000 times it
// is below 2^37, and q d R below 2^38.
inline bool within_half_millihertz(uint32_t reference_hz, uint32_t vco_aimed, fraction x,
                                   uint32_t d, uint32_t r)
{
    return 2000U * distance_times(vco_aimed, reference_hz, x) <= uint64_t{x.q} * d * r;
}

// The ratio that rule 5 takes for an inexact V = d * m, found apart from the
// plan: the nearer of V / reference's neighbours by cross-multiplication
// (on a tie the smaller q, then the lower), or the other where its VCO is
// out of range; as p/q with the whole part in p.
inline fraction rule_5_ratio(uint32_t reference_hz, uint32_t vco_aimed)
{
    fraction low{0U, 0U};
    fraction high{0U, 0U};
    stern_brocot_neighbours(vco_aimed % reference_hz, reference_hz, low, high);
    const uint32_t whole = vco_aimed / reference_hz;
    low.p += whole * low.q;
    high.p += whole * high.q;
    const uint64_t low_distance = distance_times(vco_aimed, reference_hz, low) * high.q;
    const uint64_t high_distance = distance_times(vco_aimed, reference_hz, high) * low.q;
    const bool low_nearer =
        low_distance != high_distance ? low_distance < high_distance : low.q <= high.q;
    const fraction nearer = low_nearer ? low : high;
    return vco_legal(reference_hz, nearer) ? nearer : low_nearer ? high : low;
}

// Whether candidate d's rule-5 ratio brings its output within half a
// millihertz.
inline bool candidate_within(uint32_t reference_hz, uint32_t m, uint32_t d, uint32_t r)
{
    return within_half_millihertz(reference_hz, d * m, rule_5_ratio(reference_hz, d * m), d, r);
}

// The first candidate divider for m = output * R and the last: 4 alone above
// 150 MHz; otherwise the even dividers from the smallest from 6 whose d * m
// reaches 600 MHz, up to 2048 and to d * m of 900 MHz.
struct candidates {
    uint32_t first;
    uint32_t last;
};

inline candidates candidates_for(uint32_t m)
{
    if (m > 150000000U) {
        return candidates{4U, 4U};
    }
    const uint32_t reaching = (600000000U + m - 1U) / m;
    const uint32_t most = 900000000U / m < 2048U ? 900000000U / m : 2048U;
    return candidates{reaching <= 6U ? 6U : reaching + (reaching & 1U), most & ~1U};
}

// The error of the achieved output numerator / denominator from output_hz,
// times the denominator: |numerator - output * denominator|, for plans
// whose VCO aimed at and achieved VCO are below 2^30, so that this is below
// 2^64 too (output * denominator = VCO aimed at * c).
inline uint64_t error_times_denominator(uint32_t output_hz, uint64_t numerator,
                                        uint64_t denominator)
{
    const uint64_t wanted = output_hz * denominator;
    return wanted > numerator ? wanted - numerator : numerator - wanted;
}

// A plan_clock_exact plan that is not there: every field 0, and only where
// the operands are outside the chip's ranges.
inline plan_rule failure_of_no_exact_plan(const clock_plan& plan, bool in_range)
{
    if (plan.pll.a != 0U || plan.pll.b != 0U || plan.pll.c != 0U || plan.output.a != 0U ||
        plan.output.b != 0U || plan.output.c != 0U || plan.r_div_log2 != 0U || plan.divide_by_4 ||
        plan.output_numerator != 0U || plan.output_denominator != 0U || plan.exact ||
        plan.within_half_millihertz) {
        return RULE_NO_PLAN_FIELDS_NOT_ZERO;
    }
    return in_range ? RULE_NO_PLAN_IN_RANGE : RULES_HELD;
}

// The feedback ratio of a PLL block, ((P1 + 512) P3 + P2) / (128 P3), into
// taken: p / q with q = P3 when 128 divides the numerator, and the plan's
// own a + b/c the same with c = P3 and b < c. In lowest terms: checked
// later, for an exact ratio by its equality to V / reference in lowest
// terms. p is below 2^32: P1 has 18 bits.
inline plan_rule feedback_failure(const decoded_block& pll, divider_ratio ratio, fraction& taken)
{
    const uint64_t scaled = scaled_ratio(pll);
    if (pll.p3 == 0U || scaled % 128U != 0U || ratio.c != pll.p3 || ratio.b >= ratio.c ||
        closest_cases::numerator_of(ratio) != scaled / 128U) {
        return RULE_FEEDBACK_NOT_OVER_P3;
    }
    taken = fraction{static_cast<uint32_t>(scaled / 128U), pll.p3};
    return RULES_HELD;
}

// Rules 4 and 5 for divider d of the candidates tried for m, whose VCO
// aimed at, d * m, is at most 900 MHz: the first exact candidate with its
// ratio in lowest terms, or, where none is exact, the closest ratio that the
// rule picks, on the first candidate that it brings within half a
// millihertz, else on the first. exact and within say which.
inline plan_rule candidate_failure(uint32_t reference_hz, uint32_t m, uint32_t r, candidates tried,
                                   uint32_t d, fraction taken, bool& exact, bool& within)
{
    const aimed x = aimed_at(m, reference_hz);
    for (uint32_t earlier = tried.first; earlier < d; earlier += 2U) {
        if (lowest_denominator(x, earlier) <= C) {
            return RULE_EARLIER_CANDIDATE_EXACT;
        }
    }
    const uint32_t vco_aimed = d * m;
    const uint32_t q = lowest_denominator(x, d);
    exact = q <= C;
    within = exact;
    if (exact) {
        // V / reference = (V / g) / q for g = reference / q, and p / q is
        // V / reference: p * reference = V * q, below 2^50.
        return taken.q == q && taken.p == vco_aimed / (reference_hz / q) &&
                       uint64_t{taken.p} * reference_hz == uint64_t{vco_aimed} * taken.q
                   ? RULES_HELD
                   : RULE_EXACT_RATIO;
    }
    for (uint32_t later = d + 2U; later <= tried.last; later += 2U) {
        if (lowest_denominator(x, later) <= C) {
            return RULE_LATER_CANDIDATE_EXACT;
        }
    }
    const plan_rule inexact_rule = inexact_failure(reference_hz, vco_aimed, taken);
    if (inexact_rule != RULES_HELD) {
        return inexact_rule;
    }
    within = within_half_millihertz(reference_hz, vco_aimed, taken, d, r);
    for (uint32_t earlier = tried.first; earlier < d; earlier += 2U) {
        if (candidate_within(reference_hz, m, earlier, r)) {
            return RULE_EARLIER_CANDIDATE_WITHIN;
        }
    }
    if (!within && d != tried.first) {
        return RULE_INEXACT_NOT_FIRST;
    }
    if (!within) {
        for (uint32_t later = d + 2U; later <= tried.last; later += 2U) {
            if (candidate_within(reference_hz, m, later, r)) {
                return RULE_LATER_CANDIDATE_WITHIN;
            }
        }
    }
    return RULES_HELD;
}

// The first rule of plan_clock_exact that its plan for output_hz from
// reference_hz breaks, read from its packed blocks alone (and the plan's own
// achieved fields, held to them), or RULES_HELD when it obeys them all.
// Exactness is decided by the gcd, the closest ratios by the Farey-neighbour
// property, neither as plan_clock_exact finds them. Products are bounded
// before they are formed, so that 64 bits hold them exactly on every core.
inline plan_rule exact_plan_failure(uint32_t reference_hz, uint32_t output_hz,
                                    const clock_plan& plan)
{
    const bool in_range = reference_hz >= 10000000U && reference_hz <= 40000000U &&
                          output_hz >= 2500U && output_hz <= 200000000U;
    if (!plan.ok) {
        return failure_of_no_exact_plan(plan, in_range);
    }
    if (!in_range) {
        return RULE_PLAN_OUTSIDE_RANGES;
    }
    const decoded_block pll = decode(pll_registers(encode_divider_params(plan.pll)));
    const decoded_block out =
        decode(output_registers(encode_divider_params(plan.output), plan.r_div_log2,
                                plan.divide_by_4 ? DIVIDE_BY_4 : DIVIDE_BY_RATIO));
    if (pll.r_div_log2 != 0U || pll.divby4 != 0U || pll.bit7 != 0U || out.bit7 != 0U) {
        return RULE_PLL_BLOCK_BITS;
    }
    fraction taken{0U, 0U};
    const plan_rule feedback_rule = feedback_failure(pll, plan.pll, taken);
    if (feedback_rule != RULES_HELD) {
        return feedback_rule;
    }
    if (!vco_legal(reference_hz, taken)) {
        return RULE_VCO;
    }
    uint32_t d = 0U;
    const plan_rule divider_rule = output_divider(out, d);
    if (divider_rule != RULES_HELD) {
        return divider_rule;
    }
    if (plan.output.a != d || plan.output.b != 0U || plan.output.c != 1U) {
        return RULE_OUTPUT_RECORD;
    }
    const uint32_t r = uint32_t{1U} << out.r_div_log2;
    const uint64_t wanted_m = uint64_t{output_hz} * r;
    const plan_rule r_rule = r_failure(wanted_m, r, d);
    if (r_rule != RULES_HELD) {
        return r_rule;
    }
    // R's rule keeps m below 2^28.
    const auto m = static_cast<uint32_t>(wanted_m);
    const candidates tried = candidates_for(m);
    if (d < tried.first || d > tried.last) {
        return RULE_NOT_A_CANDIDATE;
    }
    // The achieved output, reference * p over q * d * R, as the plan holds it.
    if (plan.output_numerator != uint64_t{reference_hz} * taken.p ||
        plan.output_denominator != uint64_t{taken.q} * d * r) {
        return RULE_ACHIEVED_OUTPUT;
    }
    bool exact = false;
    bool within = false;
    const plan_rule candidate_rule =
        candidate_failure(reference_hz, m, r, tried, d, taken, exact, within);
    if (candidate_rule != RULES_HELD) {
        return candidate_rule;
    }
    // output * denominator = q * V, below 2^50.
    if (exact != (plan.output_numerator == output_hz * plan.output_denominator)) {
        return RULE_EXACT_OUTPUT;
    }
    return plan.exact == exact && plan.within_half_millihertz == within ? RULES_HELD
                                                                        : RULE_PLAN_FLAGS;
}

// A plan that obeys plan_clock_exact's rule is no further from the wanted
// output than plan_clock's plan, where it has one (plan_failure holds that
// to plan_clock's rule: its VCO aimed at is at most 900 MHz too). The
// cross-products may need 128 bits. Apart from exact_plan_failure, whose
// code must fit an ATmega328P's flash: the host's suite checks this.
inline plan_rule coarser_failure(uint32_t reference_hz, uint32_t output_hz, const clock_plan& plan)
{
    const clock_plan coarse = plan_clock(reference_hz, output_hz);
    return coarse.ok && cases::product(plan.output_denominator,
                                       error_times_denominator(output_hz, coarse.output_numerator,
                                                               coarse.output_denominator)) <
                            cases::product(coarse.output_denominator,
                                           error_times_denominator(output_hz, plan.output_numerator,
                                                                   plan.output_denominator))
               ? RULE_FURTHER_THAN_PLAN_CLOCK
               : RULES_HELD;
}

// Every row of a table, at compile time: C++11 allows recursion, not loops.
template <typename Row, unsigned N>
constexpr bool rows_hold(const Row (&rows)[N], unsigned i = 0U)
{
    return i == N || (row_holds(rows[i]) && rows_hold(rows, i + 1U));
}

}  // namespace plan_cases

#endif
