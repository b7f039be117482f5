// The configuration writes of plans for several outputs on the host: for
// every row of the table and every request of the sample, the writes'
// order and values from their rule, then the register image that they
// leave decoded, from its bytes alone (plan_cases::decode), back to each
// output's divider, mode, phase and frequency, held to the plan's claims.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <fracdiv.h>
#include <gtest/gtest.h>

#include "gtest_support.h"
#include "outputs_brute.h"
#include "outputs_cases.h"
#include "outputs_text.h"
#include "plan/outputs.h"
#include "plan_cases.h"
#include "registers/registers.h"

namespace {

using outputs_brute::element;
using outputs_brute::LARGEST_C;
using outputs_text::request_text;

// The writes, as their rule gives them in order. A block's bytes are
// checked by decoding the register image instead: block_byte.
constexpr int BLOCK_BYTE = -1;
struct expected_write {
    unsigned address;
    int value;
};

unsigned control_of(const output_setting& s, output_drive drive)
{
    return (s.integer_mode ? 0x40U : 0x00U) | (s.pll_b ? 0x20U : 0x00U) | 0x0CU |
           static_cast<unsigned>(drive);
}

// The PLLs' input in register 15 and the load in 183 (-1 for no write of
// 183: CLKIN).
struct reference_bytes {
    int input;
    int load;
};

std::vector<expected_write> writes_in_order(const outputs_plan& plan, output_drive drive,
                                            reference_bytes reference)
{
    std::vector<expected_write> writes;
    if (!plan.ok) {
        return writes;
    }
    // Every output off, the PLLs' input, every output powered down, the
    // crystal's load, then spread spectrum off.
    writes.push_back({3U, 0xFF});
    writes.push_back({15U, reference.input});
    for (unsigned address = 16U; address <= 23U; ++address) {
        writes.push_back({address, 0x80});
    }
    if (reference.load >= 0) {
        writes.push_back({183U, reference.load});
    }
    writes.push_back({149U, 0x00});
    // The used PLLs' blocks, A first, then each output's that is on.
    for (std::size_t i = 0U; i < 2U; ++i) {
        for (unsigned byte = 0U; element(plan.pll_used, i) && byte < 8U; ++byte) {
            writes.push_back({26U + 8U * static_cast<unsigned>(i) + byte, BLOCK_BYTE});
        }
    }
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        for (unsigned byte = 0U; element(plan.output, n).on && byte < 8U; ++byte) {
            writes.push_back({42U + 8U * static_cast<unsigned>(n) + byte, BLOCK_BYTE});
        }
    }
    // The phases and the controls of outputs 0 to 5.
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const output_setting& s = element(plan.output, n);
        writes.push_back({165U + static_cast<unsigned>(n), s.on ? int{s.phase} : 0});
    }
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const output_setting& s = element(plan.output, n);
        writes.push_back(
            {16U + static_cast<unsigned>(n), s.on ? static_cast<int>(control_of(s, drive)) : 0x80});
    }
    // The used PLLs' reset, then the outputs that are on enabled.
    writes.push_back({177U, (element(plan.pll_used, 0U) ? 0x20 : 0x00) |
                                (element(plan.pll_used, 1U) ? 0x80 : 0x00)});
    unsigned disabled = 0xC0U;
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        disabled |= element(plan.output, n).on ? 0U : 1U << n;
    }
    writes.push_back({3U, static_cast<int>(disabled)});
    return writes;
}

// A ratio num / den from a block's parameters: (P1 + 512 + P2/P3) / 128,
// in lowest terms.
struct rational {
    std::uint64_t num;
    std::uint64_t den;
};

rational reduced(std::uint64_t num, std::uint64_t den)
{
    const std::uint64_t g = std::gcd(num, den);
    return rational{num / g, den / g};
}

rational block_ratio(const plan_cases::decoded_block& block)
{
    return reduced(plan_cases::scaled_ratio(block), std::uint64_t{128U} * block.p3);
}

bool same_value(rational x, divider_ratio r)
{
    return r.c != 0U && x.num * r.c == x.den * (std::uint64_t{r.a} * r.c + r.b);
}

using plan_cases::block_at;

// The first fault of the writes' order and values, or "", and the
// register image that they leave: anything before them.
std::string order_fault(const configuration_writes_list& list,
                        const std::vector<expected_write>& expected,
                        std::vector<std::uint8_t>& image)
{
    if (list.count > sizeof list.write / sizeof list.write[0]) {
        return "more writes than the list holds: " + std::to_string(list.count);
    }
    if (list.count != expected.size()) {
        return std::to_string(list.count) + " writes, not " + std::to_string(expected.size());
    }
    image.assign(256U, 0x5AU);
    for (std::size_t i = 0U; i < expected.size(); ++i) {
        const register_write& w = element(list.write, i);
        if (w.address != expected[i].address ||
            (expected[i].value != BLOCK_BYTE && w.value != expected[i].value)) {
            std::ostringstream text;
            text << "write " << i << ": " << unsigned{w.address} << " <- " << unsigned{w.value}
                 << ", not " << expected[i].address << " <- "
                 << (expected[i].value == BLOCK_BYTE ? std::string("a block's byte")
                                                     : std::to_string(expected[i].value));
            return text.str();
        }
        image[w.address] = w.value;
    }
    return "";
}

// PLL i's block in the image: its feedback ratio, and the VCO it gives,
// within 600 MHz to 900 MHz, into vco, in millihertz.
std::string pll_fault(std::uint64_t reference_mhz, const outputs_plan& plan,
                      const std::vector<std::uint8_t>& image, std::size_t i, rational& vco)
{
    const plan_cases::decoded_block pll =
        plan_cases::decode(block_at(image, 26U + 8U * static_cast<unsigned>(i)));
    const std::string name = i == 0U ? "PLL A" : "PLL B";
    if (pll.r_div_log2 != 0U || pll.divby4 != 0U || pll.bit7 != 0U || pll.p3 == 0U) {
        return name + "'s block has R, DIVBY4 or bit 7 set, or P3 0";
    }
    const rational feedback = block_ratio(pll);
    if (!same_value(feedback, element(plan.pll, i))) {
        return name + "'s block is not its feedback ratio";
    }
    // Below 2^63: the reference below 2^36 millihertz, a*c + b below 2^27.
    vco = rational{reference_mhz * feedback.num, feedback.den};
    if (vco.num < 600000000000U * vco.den || vco.num > 900000000000U * vco.den) {
        return name + "'s VCO is outside 600 MHz to 900 MHz";
    }
    return "";
}

// Output n's block and control in the image: the divider it gives.
std::string divider_fault(const output_setting& s, const plan_cases::decoded_block& block,
                          rational& divider)
{
    if (block.bit7 != 0U || block.r_div_log2 != s.r_div_log2 || block.p3 == 0U) {
        return "'s block has bit 7 set, P3 0 or another R";
    }
    divider = rational{4U, 1U};
    if (block.divby4 == 3U) {
        if (block.p1 != 0U || block.p2 != 0U || block.p3 != 1U || !s.divide_by_4) {
            return " is in the divide-by-4 mode without P1 = P2 = 0, P3 = 1, or the plan's "
                   "divide-by-4";
        }
    } else if (block.divby4 != 0U || s.divide_by_4) {
        return "'s DIVBY4 bits are not the plan's divide-by-4";
    } else {
        divider = block_ratio(block);
    }
    return same_value(divider, s.divider) ? "" : "'s block is not its divider";
}

// Bit 6 set: an even integer divider, 4 in the divide-by-4 mode or 6 to
// 2048; clear: one within 8 + 1/1048575 to 2048, no divide-by-4. A phase
// only in fractional mode with a divider above 8.
std::string mode_fault(rational divider, bool divide_by_4, unsigned control, unsigned phase)
{
    const bool even_integer =
        divider.den == 1U && divider.num % 2U == 0U &&
        (divider.num == 4U ? divide_by_4 : divider.num >= 6U && divider.num <= 2048U);
    const bool fractional_range = !divide_by_4 &&
                                  divider.num * LARGEST_C >= (8U * LARGEST_C + 1U) * divider.den &&
                                  divider.num <= 2048U * divider.den;
    const bool integer_mode = (control & 0x40U) != 0U;
    if (integer_mode ? !even_integer : !fractional_range) {
        return "'s divider does not suit its mode";
    }
    if (phase > 127U || (phase != 0U && (integer_mode || divider.num <= 8U * divider.den))) {
        return " has a phase outside fractional mode with a divider above 8";
    }
    return "";
}

std::string output_fault(const outputs_request& request, const outputs_plan& plan,
                         const std::vector<std::uint8_t>& image, std::size_t n,
                         const rational (&vco)[2])
{
    const output_setting& s = element(plan.output, n);
    const unsigned control = image[16U + n];
    const std::size_t pll = (control & 0x20U) != 0U ? 1U : 0U;
    if (!element(plan.pll_used, pll)) {
        return " takes a PLL that is not used";
    }
    const plan_cases::decoded_block block =
        plan_cases::decode(block_at(image, 42U + 8U * static_cast<unsigned>(n)));
    rational divider{};
    std::string fault = divider_fault(s, block, divider);
    if (!fault.empty()) {
        return fault;
    }
    std::string mode = mode_fault(divider, block.divby4 == 3U, control, image[165U + n]);
    if (!mode.empty()) {
        return mode;
    }
    // Achieved: VCO / (divider * R), in millihertz; exact when it is the
    // wanted one, within half a millihertz when 2 * |VCO * den - wanted m *
    // num| <= R * num, times the VCO's den: 128-bit products.
    const rational v = element(vco, pll);
    const std::uint64_t wanted_m = element(request.output, n).millihertz << block.r_div_log2;
    const outputs_brute::wide got = outputs_brute::product(v.num, divider.den);
    const outputs_brute::wide want = outputs_brute::product(wanted_m, divider.num, v.den);
    const bool exact = got == want;
    if (exact != s.exact) {
        return exact ? " is exact, the plan says not" : " is not exact, the plan says so";
    }
    const bool within = !(outputs_brute::product(v.den << block.r_div_log2, divider.num) <
                          outputs_brute::doubled(outputs_brute::distance(got, want)));
    if (within != s.within_half_millihertz) {
        return within ? " is within half a millihertz, the plan says not"
                      : " is not within half a millihertz, the plan says so";
    }
    // Within the rule's bounds: an integer divider's VCO lies within
    // reference / 1048575 of the one aimed at, 600 MHz or more (6.4e-8); a
    // fractional divider within 1/1048575 of achieved VCO / m, above 8
    // (1.2e-7).
    const long double achieved = static_cast<long double>(v.num) * divider.den /
                                 (static_cast<long double>(v.den) * divider.num);
    if (std::fabs(achieved / static_cast<long double>(wanted_m) - 1.0L) > 1.2e-7L) {
        return "'s frequency is further than 1.2e-7 from the wanted one";
    }
    return "";
}

// Registers 15, 149 and 183 in the image, from their bytes alone: spread
// spectrum off; from a crystal both PLLs on it; from CLKIN both PLLs on
// CLKIN through the smallest divider that brings it to 40 MHz or less, which
// gives pll_hz exactly, and no load written (the image's fill, 0x5A).
std::string reference_fault(const std::vector<std::uint8_t>& image, const chip_reference& reference,
                            std::uint64_t pll_millihertz)
{
    if ((image[149U] & 0x80U) != 0U) {
        return "spread spectrum is on";
    }
    const unsigned input = image[15U];
    if (reference.input == reference_input::crystal) {
        return input == 0x00U ? "" : "register 15 is not 0x00 from a crystal";
    }
    if ((input & 0x0CU) != 0x0CU || (input & 0x33U) != 0U) {
        return "register 15 does not put both PLLs on CLKIN, with its other bits 0";
    }
    // CLKIN is given as the whole hertz at or above it: the frequency at the
    // PLLs times the divider must round up to it.
    const unsigned code = input >> 6U;
    const std::uint64_t clkin = reference.clkin_hz;
    if (((pll_millihertz << code) + 999U) / 1000U != clkin) {
        return "CLKIN divided by " + std::to_string(1U << code) + " is not " +
               std::to_string(pll_millihertz) + " mHz";
    }
    if (clkin > 40000000U << code || (code > 0U && clkin <= 40000000U << (code - 1U))) {
        return "CLKIN's divider is not the smallest to 40 MHz";
    }
    return image[183U] == 0x5AU ? "" : "the crystal's load is written with CLKIN";
}

// The first fault of a plan's writes, or "": their order and values, then
// what the register image that they leave gives, decoded from its bytes.
// The plan is made from request.reference, the frequency at the PLLs;
// expected holds registers 15 and 183 as the rule gives them.
std::string writes_fault(const outputs_request& request, const outputs_plan& plan,
                         output_drive drive, const chip_reference& reference,
                         reference_bytes expected)
{
    std::vector<std::uint8_t> image;
    const configuration_writes_list list = configuration_writes(plan, drive, reference);
    if (list.ok != plan.ok) {
        return list.ok ? "a list that is ok without a plan" : "a list that is not ok for a plan";
    }
    std::string order = order_fault(list, writes_in_order(plan, drive, expected), image);
    if (!order.empty() || !plan.ok) {
        return order;
    }
    std::string input = reference_fault(image, reference, request.reference.millihertz);
    if (!input.empty()) {
        return input;
    }
    rational vco[2] = {{0U, 1U}, {0U, 1U}};
    for (std::size_t i = 0U; i < 2U; ++i) {
        std::string fault = element(plan.pll_used, i) ? pll_fault(request.reference.millihertz,
                                                                  plan, image, i, element(vco, i))
                                                      : "";
        if (!fault.empty()) {
            return fault;
        }
    }
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const std::string fault =
            element(plan.output, n).on ? output_fault(request, plan, image, n, vco) : "";
        if (!fault.empty()) {
            return "output " + std::to_string(n) + fault;
        }
    }
    return "";
}

// A crystal's writes: register 15 0x00 and the load in 183.
std::string crystal_writes_fault(const outputs_request& request, output_drive drive,
                                 crystal_load load)
{
    return writes_fault(request, plan_outputs(request), drive, crystal_reference(load),
                        reference_bytes{0x00, static_cast<int>(load)});
}

using gtest_support::row_name;

class OutputsRows : public testing::TestWithParam<outputs_cases::outputs_row> {};

TEST_P(OutputsRows, WritesAreInOrderAndGiveThePlan)
{
    const outputs_cases::outputs_row& row = GetParam();
    // Each row its own drive and load, by its place in the table.
    std::uint32_t i = 0U;
    while (std::string(static_cast<const char*>(element(outputs_cases::outputs_rows, i).name)) !=
           static_cast<const char*>(row.name)) {
        ++i;
    }
    EXPECT_EQ(crystal_writes_fault(row.request, outputs_cases::sample_drive(i),
                                   outputs_cases::sample_load(i)),
              "");
}

// The same plan from CLKIN at 1, 2 or 4 times the row's reference, each
// divider in turn: from 10 MHz to 20 MHz undivided, above 20 MHz to 25 MHz
// at 4 times (80 MHz to 100 MHz, /4, code 10b), above 25 MHz at twice (50 MHz
// to 80 MHz, /2, code 01b); a reference with a fraction of a hertz too, CLKIN
// given as a frequency.
TEST_P(OutputsRows, ClkinWritesAreInOrderAndGiveThePlan)
{
    const outputs_request& request = GetParam().request;
    const std::uint64_t mhz = request.reference.millihertz;
    const std::uint64_t times = mhz <= 20000000000U ? 1U : mhz <= 25000000000U ? 4U : 2U;
    const int input = 0x0C | (times == 1U ? 0x00 : times == 2U ? 0x40 : 0x80);
    EXPECT_EQ(writes_fault(request, plan_outputs(request), DRIVE_4MA,
                           clkin_reference(frequency{mhz * times}), reference_bytes{input, -1}),
              "");
}

// The writes follow ok alone: the same fields with ok false give a list
// that is not ok, with no writes.
TEST_P(OutputsRows, NoWritesWithoutAPlan)
{
    outputs_plan plan = plan_outputs(GetParam().request);
    plan.ok = false;
    const configuration_writes_list list =
        configuration_writes(plan, DRIVE_8MA, crystal_reference(CRYSTAL_LOAD_10PF));
    EXPECT_FALSE(list.ok);
    EXPECT_EQ(list.count, 0U);
}

INSTANTIATE_TEST_SUITE_P(Writes, OutputsRows, testing::ValuesIn(outputs_cases::outputs_rows),
                         row_name<outputs_cases::outputs_row>);

// The sample's plans, each with its drive and load.
TEST(OutputsSample, WritesAreInOrderAndGiveThePlan)
{
    cases::sample random;
    unsigned faults = 0U;
    for (std::uint32_t i = 0U; i < 3000U && faults < 4U; ++i) {
        const outputs_request request = outputs_cases::sample_request(random, i);
        const std::string fault = crystal_writes_fault(request, outputs_cases::sample_drive(i),
                                                       outputs_cases::sample_load(i));
        faults += fault.empty() ? 0U : 1U;
        EXPECT_EQ(fault, "") << "request " << i << ": " << request_text(request);
    }
}

// The CLKIN divider's code across the whole of its table: each divider from
// the first frequency it takes to the last. Above 80 MHz only /4 lies within
// CLKIN's 10 MHz to 100 MHz; the rows beyond 100 MHz, outside it, show /4 up
// to 160 MHz and /8 above, which the code's table still holds.
struct divider_row {
    const char* name;
    std::uint32_t clkin_hz;
    unsigned code;
};

const divider_row divider_rows[] = {
    {"lowest_undivided", 10000000U, 0U},
    {"highest_undivided_40_mhz", 40000000U, 0U},
    {"lowest_by_2", 40000001U, 1U},
    {"highest_by_2_80_mhz", 80000000U, 1U},
    {"lowest_by_4", 80000001U, 2U},
    {"by_4_at_100_mhz", 100000000U, 2U},
    {"beyond_the_range_highest_by_4_160_mhz", 160000000U, 2U},
    {"beyond_the_range_lowest_by_8", 160000001U, 3U},
    {"beyond_the_range_by_8_at_the_largest_value", 0xFFFFFFFFU, 3U},
};

class DividerRows : public testing::TestWithParam<divider_row> {};

TEST_P(DividerRows, CodeIsTheSmallestDividerTo40Mhz)
{
    EXPECT_EQ(unsigned{clkin_divider_code(GetParam().clkin_hz)}, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Clkin, DividerRows, testing::ValuesIn(divider_rows),
                         row_name<divider_row>);

// 10 MHz alone on output 0 from 25 MHz: a plan that is ok, whatever the
// reference the writes are then given.
outputs_plan ten_mhz_plan()
{
    return plan_outputs(
        {hertz(25000000U),
         {hertz(10000000U), {0U}, {0U}, {0U}, {0U}, {0U}},
         {NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING}});
}

// The frequency at the PLLs from CLKIN in whole hertz, 0 for a reference
// outside 10 MHz to 100 MHz or one whose divided value is not a whole hertz.
// A plan made in millihertz may take a fraction of a hertz at the PLLs: the
// writes refuse only a CLKIN outside 10 MHz to 100 MHz.
struct clkin_row {
    const char* name;
    std::uint32_t clkin_hz;
    std::uint32_t pll_hz;
    bool written;
};

const clkin_row clkin_rows[] = {
    {"10_mhz_undivided", 10000000U, 10000000U, true},
    {"40_mhz_undivided", 40000000U, 40000000U, true},
    {"40000002_hz_by_2", 40000002U, 20000001U, true},
    {"80_mhz_by_2", 80000000U, 40000000U, true},
    {"80000004_hz_by_4", 80000004U, 20000001U, true},
    {"100_mhz_by_4", 100000000U, 25000000U, true},
    {"refused_below_10_mhz", 9999999U, 0U, false},
    {"refused_at_0_hz", 0U, 0U, false},
    {"refused_above_100_mhz", 100000001U, 0U, false},
    {"refused_at_the_largest_value", 0xFFFFFFFFU, 0U, false},
    {"50000001_hz_not_whole_by_2", 50000001U, 0U, true},
    {"80000002_hz_not_whole_by_4", 80000002U, 0U, true},
    {"99999999_hz_not_whole_by_4", 99999999U, 0U, true},
};

class ClkinRows : public testing::TestWithParam<clkin_row> {};

TEST_P(ClkinRows, FrequencyAtThePllsOrRefused)
{
    const clkin_row& row = GetParam();
    EXPECT_EQ(clkin_pll_hz(row.clkin_hz), row.pll_hz);
    const outputs_plan plan = ten_mhz_plan();
    ASSERT_TRUE(plan.ok);
    const configuration_writes_list list =
        configuration_writes(plan, DRIVE_8MA, clkin_reference(row.clkin_hz));
    EXPECT_EQ(list.ok, row.written);
    EXPECT_EQ(list.count == 0U, !row.written);
}

INSTANTIATE_TEST_SUITE_P(Clkin, ClkinRows, testing::ValuesIn(clkin_rows), row_name<clkin_row>);

// The same to the millihertz: CLKIN's divider from the whole hertz at or
// above it, and frequency{0} where the divided value is not a whole
// millihertz or CLKIN lies outside 10 MHz to 100 MHz, which give no
// writes. The divider's code in register 15 is the one that frequency takes.
struct clkin_millihertz_row {
    const char* name;
    std::uint64_t clkin;  // mHz
    std::uint64_t pll;    // mHz, 0 for none
    unsigned input;       // register 15 from clkin_reference(clkin)
};

const clkin_millihertz_row clkin_millihertz_rows[] = {
    {"half_a_hertz_at_the_plls", 50000001000U, 25000000500U, 0x4CU},
    {"a_quarter_at_the_plls", 80000002000U, 20000000500U, 0x8CU},
    {"a_fraction_undivided", 27000000123U, 27000000123U, 0x0CU},
    {"40_mhz_undivided", 40000000000U, 40000000000U, 0x0CU},
    {"a_millihertz_above_40_mhz_by_2", 40000000002U, 20000000001U, 0x4CU},
    {"a_millihertz_above_80_mhz_by_4", 80000000004U, 20000000001U, 0x8CU},
    {"refused_not_whole_by_2", 50000000001U, 0U, 0x4CU},
    {"refused_a_millihertz_above_40_mhz_not_whole", 40000000001U, 0U, 0x4CU},
    {"refused_not_whole_by_4", 80000000002U, 0U, 0x8CU},
    {"refused_below_10_mhz", 9999999999U, 0U, 0x0CU},
    {"refused_above_100_mhz", 100000000001U, 0U, 0xCCU},
};

class ClkinMillihertzRows : public testing::TestWithParam<clkin_millihertz_row> {};

TEST_P(ClkinMillihertzRows, FrequencyAtThePllsAndItsDivider)
{
    const clkin_millihertz_row& row = GetParam();
    EXPECT_EQ(clkin_pll(frequency{row.clkin}).millihertz, row.pll);
    const outputs_plan plan = ten_mhz_plan();
    ASSERT_TRUE(plan.ok);
    const configuration_writes_list list =
        configuration_writes(plan, DRIVE_8MA, clkin_reference(frequency{row.clkin}));
    ASSERT_EQ(list.ok, row.pll != 0U);
    if (list.ok) {
        EXPECT_EQ(list.write[1].address, 15U);
        EXPECT_EQ(unsigned{list.write[1].value}, row.input);
    }
}

INSTANTIATE_TEST_SUITE_P(Clkin, ClkinMillihertzRows, testing::ValuesIn(clkin_millihertz_rows),
                         row_name<clkin_millihertz_row>);

// An input that is neither a crystal nor CLKIN gives no writes.
TEST(ConfigurationWrites, UnknownReferenceInputGivesNoWrites)
{
    const outputs_plan plan = ten_mhz_plan();
    chip_reference reference = crystal_reference(CRYSTAL_LOAD_10PF);
    reference.input = static_cast<reference_input>(2U);
    const configuration_writes_list list = configuration_writes(plan, DRIVE_8MA, reference);
    EXPECT_FALSE(list.ok);
    EXPECT_EQ(list.count, 0U);
}

}  // namespace
