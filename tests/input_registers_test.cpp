// The decoder of registers 15 and 149 (input_registers.h), which chip_check
// reads the sketches' final images with, held to rows worked out by hand
// from the register table: each PLL's input, the CLKIN divider, the reserved
// bits, spread spectrum, and the frequency each PLL then takes. Then the
// library's write lists, applied to a chip as a newer part comes up (spread
// spectrum on), read back with it: each reference's input and divider, and
// spread spectrum off.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <fracdiv.hpp>

#include "gtest_support.h"
#include "input_registers.h"

namespace {

using input_registers::board_inputs;
using input_registers::decode_inputs;
using input_registers::decoded_inputs;
using input_registers::pll_input;

struct decode_row {
    const char* name;
    std::uint8_t input;   // register 15
    std::uint8_t spread;  // register 149
    bool pll_a_clkin;
    bool pll_b_clkin;
    std::uint8_t clkin_divider;
    bool reserved_set;
    bool spread_spectrum;
};

void PrintTo(const decode_row& row, std::ostream* out)
{
    *out << row.name << ": 15 = " << unsigned{row.input} << ", 149 = " << unsigned{row.spread};
}

// clang-format off
const decode_row decode_rows[] = {
    // name, register 15, register 149, PLL A on CLKIN, PLL B on CLKIN, divider,
    // a reserved bit set, spread spectrum on.
    {"crystal_spread_off", 0x00U, 0x00U, false, false, 1U, false, false},
    // A newer part's power-up: spread spectrum on.
    {"crystal_spread_on", 0x00U, 0x80U, false, false, 1U, false, true},
    // Bit 7 alone switches it; the spread's other bits mean nothing while it is clear.
    {"spread_parameters_alone", 0x00U, 0x7FU, false, false, 1U, false, false},
    {"spread_on_with_parameters", 0x00U, 0xFFU, false, false, 1U, false, true},
    {"pll_a_on_clkin", 0x04U, 0x00U, true, false, 1U, false, false},
    {"pll_b_on_clkin", 0x08U, 0x00U, false, true, 1U, false, false},
    {"both_on_clkin_divided_by_1", 0x0CU, 0x00U, true, true, 1U, false, false},
    {"both_on_clkin_divided_by_2", 0x4CU, 0x00U, true, true, 2U, false, false},
    {"both_on_clkin_divided_by_4", 0x8CU, 0x00U, true, true, 4U, false, false},
    {"both_on_clkin_divided_by_8", 0xCCU, 0x80U, true, true, 8U, false, true},
    // The divider's code stands apart from the PLLs' inputs.
    {"divider_with_the_crystal", 0x80U, 0x00U, false, false, 4U, false, false},
    {"reserved_bit_0", 0x01U, 0x00U, false, false, 1U, true, false},
    {"reserved_bit_1", 0x02U, 0x00U, false, false, 1U, true, false},
    {"reserved_bit_4", 0x10U, 0x00U, false, false, 1U, true, false},
    {"reserved_bit_5", 0x2CU, 0x00U, true, true, 1U, true, false},
};
// clang-format on

class InputRows : public testing::TestWithParam<decode_row> {};

TEST_P(InputRows, DecodeIsTheHandWorkedOne)
{
    const decode_row& row = GetParam();
    const decoded_inputs got = decode_inputs(row.input, row.spread);
    EXPECT_EQ(got.pll_a_clkin, row.pll_a_clkin);
    EXPECT_EQ(got.pll_b_clkin, row.pll_b_clkin);
    EXPECT_EQ(unsigned{got.clkin_divider}, unsigned{row.clkin_divider});
    EXPECT_EQ(got.reserved_set, row.reserved_set);
    EXPECT_EQ(got.spread_spectrum, row.spread_spectrum);
}

INSTANTIATE_TEST_SUITE_P(InputRegisters, InputRows, testing::ValuesIn(decode_rows),
                         gtest_support::row_name<decode_row>);

struct frequency_row {
    const char* name;
    std::uint8_t input;  // register 15
    board_inputs board;
    std::uint32_t pll_a_numerator;
    std::uint8_t pll_a_divider;
    std::uint32_t pll_b_numerator;
    std::uint8_t pll_b_divider;
};

void PrintTo(const frequency_row& row, std::ostream* out)
{
    *out << row.name << ": 15 = " << unsigned{row.input} << ", crystal " << row.board.crystal_hz
         << " Hz, CLKIN " << row.board.clkin_hz << " Hz";
}

// clang-format off
const frequency_row frequency_rows[] = {
    // name, register 15, {crystal, CLKIN}, PLL A's input over its divider, PLL B's.
    {"crystal_alone", 0x00U, {25000000U, 0U}, 25000000U, 1U, 25000000U, 1U},
    // The divider divides CLKIN alone.
    {"crystal_with_a_divider_code", 0xC0U, {27000000U, 0U}, 27000000U, 1U, 27000000U, 1U},
    {"clkin_10_mhz", 0x0CU, {0U, 10000000U}, 10000000U, 1U, 10000000U, 1U},
    {"clkin_100_mhz_over_4", 0x8CU, {0U, 100000000U}, 100000000U, 4U, 100000000U, 4U},
    // A PLL on an input that the board leaves without a signal takes none.
    {"clkin_without_a_signal", 0x0CU, {25000000U, 0U}, 0U, 1U, 0U, 1U},
    {"crystal_without_one", 0x00U, {0U, 10000000U}, 0U, 1U, 0U, 1U},
    {"pll_b_alone_on_clkin", 0x48U, {25000000U, 50000000U}, 25000000U, 1U, 50000000U, 2U},
    {"pll_a_alone_on_clkin", 0x44U, {25000000U, 50000000U}, 50000000U, 2U, 25000000U, 1U},
};
// clang-format on

class PllInputRows : public testing::TestWithParam<frequency_row> {};

TEST_P(PllInputRows, EachPllTakesItsInput)
{
    const frequency_row& row = GetParam();
    const decoded_inputs inputs = decode_inputs(row.input, 0U);
    const pll_input a = input_registers::input_of(inputs, false, row.board);
    const pll_input b = input_registers::input_of(inputs, true, row.board);
    EXPECT_EQ(a.numerator, row.pll_a_numerator);
    EXPECT_EQ(unsigned{a.divider}, unsigned{row.pll_a_divider});
    EXPECT_EQ(b.numerator, row.pll_b_numerator);
    EXPECT_EQ(unsigned{b.divider}, unsigned{row.pll_b_divider});
}

INSTANTIATE_TEST_SUITE_P(InputRegisters, PllInputRows, testing::ValuesIn(frequency_rows),
                         gtest_support::row_name<frequency_row>);

// The registers after the writes, on a chip that came up with spread
// spectrum on and the rest 0.
template <std::size_t N>
std::vector<std::uint8_t> image_after(const fracdiv::register_write (&writes)[N], std::size_t count)
{
    std::vector<std::uint8_t> image(256U, 0U);
    image.at(input_registers::SPREAD_REGISTER) = 0x80U;
    for (std::size_t i = 0U; i < count && i < N; ++i) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): i is below the count
        image.at(writes[i].address) = writes[i].value;
    }
    return image;
}

struct reference_row {
    const char* name;
    bool clkin;
    std::uint32_t clkin_hz;      // with CLKIN
    std::uint8_t clkin_divider;  // the smallest of 1, 2, 4, 8 to 40 MHz or less
    std::uint32_t pll_hz;        // the frequency at the PLLs
};

void PrintTo(const reference_row& row, std::ostream* out)
{
    *out << row.name;
}

// clang-format off
const reference_row reference_rows[] = {
    // name, CLKIN, its frequency, its divider, the frequency at the PLLs.
    {"crystal", false, 0U, 1U, 25000000U},
    {"clkin_10_mhz", true, 10000000U, 1U, 10000000U},
    {"clkin_40_mhz", true, 40000000U, 1U, 40000000U},
    {"clkin_just_above_40_mhz", true, 40000002U, 2U, 20000001U},
    {"clkin_80_mhz", true, 80000000U, 2U, 40000000U},
    {"clkin_just_above_80_mhz", true, 80000004U, 4U, 20000001U},
    {"clkin_100_mhz", true, 100000000U, 4U, 25000000U},
};
// clang-format on

// The registers that the whole chip's configuration from the row's
// reference leaves, with CLK0 at 10 MHz and CLK1 at 12.288 MHz; none where
// there is no plan or no list.
std::vector<std::uint8_t> configured_image(const reference_row& row)
{
    fracdiv::outputs_request request{
        fracdiv::hertz(row.pll_hz), {fracdiv::hertz(10000000U), fracdiv::hertz(12288000U)}, {}};
    for (std::uint8_t& lag : request.lags) {
        lag = fracdiv::NOT_LAGGING;
    }
    const fracdiv::outputs_plan plan = fracdiv::plan_outputs(request);
    const fracdiv::configuration_writes_list list = fracdiv::configuration_writes(
        plan, fracdiv::DRIVE_8MA,
        row.clkin ? fracdiv::clkin_reference(row.clkin_hz)
                  : fracdiv::crystal_reference(fracdiv::CRYSTAL_LOAD_10PF));
    return plan.ok && list.ok ? image_after(list.write, list.count) : std::vector<std::uint8_t>{};
}

// What the image's registers 15 and 149 give that the row does not: empty
// when they give its input, its divider and spread spectrum off.
std::string inputs_fault(const reference_row& row, const std::vector<std::uint8_t>& image)
{
    const decoded_inputs inputs = input_registers::inputs_of(image);
    std::ostringstream fault;
    if (inputs.pll_a_clkin != row.clkin || inputs.pll_b_clkin != row.clkin) {
        fault << "PLL A on " << (inputs.pll_a_clkin ? "CLKIN" : "the crystal") << ", PLL B on "
              << (inputs.pll_b_clkin ? "CLKIN" : "the crystal") << "; ";
    }
    if (inputs.clkin_divider != row.clkin_divider) {
        fault << "CLKIN divided by " << unsigned{inputs.clkin_divider} << "; ";
    }
    if (inputs.reserved_set || inputs.spread_spectrum) {
        fault << "register 15 " << unsigned{image.at(input_registers::INPUT_REGISTER)}
              << ", register 149 " << unsigned{image.at(input_registers::SPREAD_REGISTER)} << "; ";
    }
    const board_inputs board{row.clkin ? 0U : row.pll_hz, row.clkin_hz};
    for (const bool pll_b : {false, true}) {
        const pll_input input = input_registers::input_of(inputs, pll_b, board);
        if (input.numerator != std::uint64_t{row.pll_hz} * input.divider) {
            fault << "PLL " << (pll_b ? "B" : "A") << " at " << input.numerator << " Hz over "
                  << unsigned{input.divider} << "; ";
        }
    }
    return fault.str();
}

class ReferenceRows : public testing::TestWithParam<reference_row> {};

TEST_P(ReferenceRows, ConfigurationGivesThePllsTheirInput)
{
    const std::vector<std::uint8_t> image = configured_image(GetParam());
    ASSERT_EQ(image.size(), 256U) << "no plan or no writes";
    EXPECT_EQ(inputs_fault(GetParam(), image), "");
}

INSTANTIATE_TEST_SUITE_P(InputRegisters, ReferenceRows, testing::ValuesIn(reference_rows),
                         gtest_support::row_name<reference_row>);

// One output's list leaves register 15 as the chip came up (both PLLs on
// the crystal) and switches spread spectrum off.
TEST(InputRegisters, OneOutputsWritesLeaveTheCrystalAndSpreadSpectrumOff)
{
    const fracdiv::output_writes_list list = fracdiv::output_writes(
        fracdiv::plan_clock(25000000U, 10000000U), {0U, fracdiv::PLL_B, fracdiv::DRIVE_8MA});
    ASSERT_TRUE(list.ok);
    const std::vector<std::uint8_t> image = image_after(list.write, fracdiv::OUTPUT_WRITE_COUNT);
    const decoded_inputs inputs = input_registers::inputs_of(image);
    EXPECT_EQ(image.at(input_registers::INPUT_REGISTER), 0U);
    EXPECT_FALSE(inputs.pll_a_clkin);
    EXPECT_FALSE(inputs.pll_b_clkin);
    EXPECT_FALSE(inputs.spread_spectrum);
}

}  // namespace
