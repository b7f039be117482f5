// Retuning an output over I2C, through the modelled bus: from one list of
// writes to the next, the changed run of the PLL's block alone.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "i2c/i2c.h"
#include "model_bus.h"
#include "plan/plan.h"
#include "registers/registers.h"

using namespace fracdiv;

namespace {

// Retuning: the lists of two plans for the same output, PLL and drive, and
// what goes on the bus between them. The PLL blocks, worked out from the
// register table (P1 = 128a + floor(128b/c) - 512, P2 = 128b mod c, P3 = c)
// for a 25 MHz reference and divider 60:
//   10000000 Hz, 24 + 0/1:   00 01 00 0A 00 00 00 00
//   10025000 Hz, 24 + 3/50:  00 32 00 0A 07 00 00 22
//   10075000 Hz, 24 + 9/50:  00 32 00 0A 17 00 00 02
// and for 7000000 Hz, divider 86 (60 gives a VCO of 420 MHz), 24 + 2/25:
//   00 19 00 0A 0A 00 00 06
constexpr std::uint32_t REFERENCE_25_MHZ = 25000000U;
constexpr clock_plan exact_10_mhz = plan_clock_exact(REFERENCE_25_MHZ, 10000000U);
constexpr clock_plan exact_10_025_mhz = plan_retune(exact_10_mhz, REFERENCE_25_MHZ, 10025000U);
constexpr clock_plan exact_10_075_mhz = plan_retune(exact_10_025_mhz, REFERENCE_25_MHZ, 10075000U);
constexpr clock_plan exact_7_mhz = plan_clock_exact(REFERENCE_25_MHZ, 7000000U);

output_writes_list on_0(const clock_plan& plan, output_drive drive = DRIVE_8MA)
{
    return output_writes(plan, {0U, PLL_A, drive});
}

// The same list, not ok.
output_writes_list not_ok(output_writes_list writes)
{
    writes.ok = false;
    return writes;
}

// A list with the value of its write i changed, i below OUTPUT_WRITE_COUNT.
output_writes_list with_value(output_writes_list writes, std::size_t i, std::uint8_t value)
{
    writes.write[i].value = value;  // NOLINT(cppcoreguidelines-pro-bounds-constant-array-index)
    return writes;
}

// ten_mhz_on_output_0 with byte i of transaction t changed.
std::vector<transaction> ten_mhz_with(std::size_t t, std::size_t i, unsigned value)
{
    std::vector<transaction> traffic = ten_mhz_on_output_0;
    traffic.at(t).bytes.at(i) = value;
    return traffic;
}

struct retune_row {
    const char* name;
    output_writes_list current;
    output_writes_list next;
    writes_change change;
    si5351_retuned retuned;
    std::vector<transaction> traffic;  // register 3 holding 0x5A
};

const retune_row retune_rows[] = {
    {"same_plan",
     on_0(exact_10_025_mhz),
     on_0(exact_10_025_mhz),
     {false, 0U, 0U},
     {si5351_result::done, retune_action::unchanged},
     {}},
    {"step_keeping_p3_from_p1_low_to_p2_low",
     on_0(exact_10_025_mhz),
     on_0(exact_10_075_mhz),
     {false, 4U, 4U},
     {si5351_result::done, retune_action::pll_run},
     {{'w', {30U, 0x17U, 0x00U, 0x00U, 0x02U}}}},
    {"step_changing_p3_from_p3_low",
     on_0(exact_10_mhz),
     on_0(exact_10_025_mhz),
     {false, 1U, 7U},
     {si5351_result::done, retune_action::pll_run},
     {{'w', {27U, 0x32U, 0x00U, 0x0AU, 0x07U, 0x00U, 0x00U, 0x22U}}}},
    {"first_register_alone",
     on_0(exact_10_025_mhz),
     with_value(on_0(exact_10_025_mhz), 0U, 0x01U),
     {false, 0U, 1U},
     {si5351_result::done, retune_action::pll_run},
     {{'w', {26U, 0x01U}}}},
    {"last_register_alone",
     on_0(exact_10_025_mhz),
     with_value(on_0(exact_10_025_mhz), 7U, 0x23U),
     {false, 7U, 1U},
     {si5351_result::done, retune_action::pll_run},
     {{'w', {33U, 0x23U}}}},
    {"step_on_output_5_and_pll_b",
     output_writes(exact_10_025_mhz, {5U, PLL_B, DRIVE_8MA}),
     output_writes(exact_10_075_mhz, {5U, PLL_B, DRIVE_8MA}),
     {false, 4U, 4U},
     {si5351_result::done, retune_action::pll_run},
     {{'w', {38U, 0x17U, 0x00U, 0x00U, 0x02U}}}},
    {"divider_change",
     on_0(exact_7_mhz),
     on_0(ten_mhz),
     {true, 0U, 8U},
     {si5351_result::done, retune_action::full_write},
     ten_mhz_on_output_0},
    {"output_block_alone_changed",
     on_0(ten_mhz),
     with_value(on_0(ten_mhz), 8U, 0x01U),
     {true, 0U, 0U},
     {si5351_result::done, retune_action::full_write},
     ten_mhz_with(4U, 1U, 0x01U)},
    {"drive_change",
     on_0(ten_mhz),
     on_0(ten_mhz, DRIVE_2MA),
     {true, 0U, 0U},
     {si5351_result::done, retune_action::full_write},
     ten_mhz_with(5U, 1U, 0x4CU)},
    {"from_pll_b",
     output_writes(ten_mhz, {0U, PLL_B, DRIVE_8MA}),
     on_0(ten_mhz),
     {true, 0U, 8U},
     {si5351_result::done, retune_action::full_write},
     ten_mhz_on_output_0},
    {"from_output_2",
     output_writes(ten_mhz, {2U, PLL_A, DRIVE_8MA}),
     on_0(ten_mhz),
     {true, 0U, 8U},
     {si5351_result::done, retune_action::full_write},
     ten_mhz_on_output_0},
    {"output_6_unchanged",
     output_writes(ten_mhz, {6U, PLL_A, DRIVE_8MA}),
     output_writes(ten_mhz, {6U, PLL_A, DRIVE_8MA}),
     {false, 0U, 0U},
     {si5351_result::refused, retune_action::unchanged},
     {}},
    {"output_6_step",
     output_writes(exact_10_025_mhz, {6U, PLL_A, DRIVE_8MA}),
     output_writes(exact_10_075_mhz, {6U, PLL_A, DRIVE_8MA}),
     {false, 4U, 4U},
     {si5351_result::refused, retune_action::unchanged},
     {}},
    // What the chip holds is not known: the whole list, whatever changed.
    {"from_a_list_not_ok",
     not_ok(on_0(ten_mhz)),
     on_0(ten_mhz),
     {false, 0U, 0U},
     {si5351_result::done, retune_action::full_write},
     ten_mhz_on_output_0},
    // A failed plan's list holds zeros, P3 = 0 among them: never written.
    {"to_a_failed_plan",
     on_0(ten_mhz),
     on_0(NO_PLAN),
     {true, 0U, 6U},
     {si5351_result::refused, retune_action::unchanged},
     {}},
};

void PrintTo(const retune_row& row, std::ostream* out)
{
    *out << row.name;
}

class Retune : public testing::TestWithParam<retune_row> {};

TEST_P(Retune, TellsWhatChanged)
{
    const writes_change change = writes_change_of(GetParam().current, GetParam().next);
    EXPECT_EQ(change.output_changed, GetParam().change.output_changed);
    EXPECT_EQ(change.first, GetParam().change.first);
    EXPECT_EQ(change.count, GetParam().change.count);
}

// The chip holds current (set as si5351_set_output sets it), then is
// retuned to next: the traffic is the row's, and the chip then holds next.
TEST_P(Retune, WritesWhatChangedAlone)
{
    model_bus bus = with_register_3(0x5AU);
    si5351_set_output(si5351_at(bus), GetParam().current);
    bus.log.clear();
    EXPECT_EQ(si5351_retune(si5351_at(bus), GetParam().current, GetParam().next),
              GetParam().retuned);
    EXPECT_EQ(bus.log, GetParam().traffic);
    if (GetParam().retuned.result == si5351_result::done) {
        for (std::size_t i = 0U; i < OUTPUT_WRITE_COUNT; ++i) {
            // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): i is below it
            const register_write w = GetParam().next.write[i];
            EXPECT_EQ(bus.registers.at(w.address), w.value) << "register " << unsigned{w.address};
        }
        EXPECT_EQ(bus.registers[3], 0x5AU);
    }
}

INSTANTIATE_TEST_SUITE_P(I2c, Retune, testing::ValuesIn(retune_rows),
                         [](const testing::TestParamInfo<retune_row>& row) {
                             return std::string(row.param.name);
                         });

// A chip that stops answering while it is retuned from 10025000 Hz:
// no_answer, and nothing after the transaction it did not answer.
struct retune_nack_row {
    const char* name;
    output_writes_list next;
    retune_action action;
    bool present;
    unsigned nack_at;
    std::size_t transactions;
};

const retune_nack_row retune_nack_rows[] = {
    {"step_at_its_burst", on_0(exact_10_075_mhz), retune_action::pll_run, true, 1U, 1U},
    {"step_with_no_chip", on_0(exact_10_075_mhz), retune_action::pll_run, false, 0U, 1U},
    {"divider_change_at_reading_register_3", on_0(exact_7_mhz), retune_action::full_write, true, 2U,
     2U},
    {"divider_change_at_the_pll_block", on_0(exact_7_mhz), retune_action::full_write, true, 4U, 4U},
    {"divider_change_at_enabling", on_0(exact_7_mhz), retune_action::full_write, true, 11U, 11U},
    {"divider_change_with_no_chip", on_0(exact_7_mhz), retune_action::full_write, false, 0U, 1U},
};

void PrintTo(const retune_nack_row& row, std::ostream* out)
{
    *out << row.name;
}

class RetuneNack : public testing::TestWithParam<retune_nack_row> {};

TEST_P(RetuneNack, StopsTheRestUnwritten)
{
    model_bus bus = with_register_3(0x5AU);
    const output_writes_list current = on_0(exact_10_025_mhz);
    ASSERT_EQ(si5351_set_output(si5351_at(bus), current), si5351_result::done);
    bus.log.clear();
    bus.present = GetParam().present;
    bus.nack_at = GetParam().nack_at;
    EXPECT_EQ(si5351_retune(si5351_at(bus), current, GetParam().next),
              (si5351_retuned{si5351_result::no_answer, GetParam().action}));
    EXPECT_EQ(bus.log.size(), GetParam().transactions);
}

INSTANTIATE_TEST_SUITE_P(I2c, RetuneNack, testing::ValuesIn(retune_nack_rows),
                         [](const testing::TestParamInfo<retune_nack_row>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
