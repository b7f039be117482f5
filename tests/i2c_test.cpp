// The I2C writes on the host, through the modelled bus: setting an output,
// reading the status, the output numbers and the bounded waits. The whole
// chip's configuration and retuning are in i2c_configure_test.cpp and
// i2c_retune_test.cpp.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "gtest_support.h"
#include "i2c/i2c.h"
#include "model_bus.h"
#include "plan/outputs.h"
#include "plan/plan.h"
#include "registers/configuration.h"
#include "registers/registers.h"

using namespace fracdiv;

namespace {

TEST(I2c, SetsAnOutputInBurstsBetweenDisablingAndEnablingIt)
{
    // Register 3 starts as 0x5A, a mix of set and clear bits with bit 0 clear: disabling output 0
    // must write 0x5B and enabling it 0x5A again. A call that overwrote the other outputs' bits
    // would show in the log.
    model_bus bus;
    bus.registers[3] = 0x5AU;
    EXPECT_EQ(si5351_set_output(si5351_at(bus), output_writes(ten_mhz, {0U, PLL_A, DRIVE_8MA})),
              si5351_result::done);
    EXPECT_EQ(bus.log, ten_mhz_on_output_0);
    // The final value is checked apart from the log: the other outputs' bits have come through
    // both read-modify-write steps unchanged.
    EXPECT_EQ(bus.registers[3], 0x5AU);
}

// Moves both choices away from output 0 on PLL A, so that a fixed address or bit shows. The log
// has 11 entries: three to disable (register number, read, write), five of settings, three to
// enable.
TEST(I2c, OutputFiveOnPllBTouchesItsOwnBitsAndRegisters)
{
    model_bus bus;
    bus.registers[3] = 0x00U;
    EXPECT_EQ(si5351_set_output(si5351_at(bus), output_writes(ten_mhz, {5U, PLL_B, DRIVE_2MA})),
              si5351_result::done);
    ASSERT_EQ(bus.log.size(), 11U);
    // Output 5 is bit 5, 0x20. From 0x00 the write sets that bit and no other.
    EXPECT_EQ(bus.log[2], (transaction{'w', {3U, 0x20U}}));
    // A burst's first byte is its starting register. PLL B's block follows the 8 registers of PLL
    // A's: 26 + 8 = 34.
    EXPECT_EQ(bus.log[3].bytes.at(0), 34U);
    // Output blocks are 8 registers apart from 42 on, so output 5's starts at 42 + 5 * 8 = 82.
    EXPECT_EQ(bus.log[4].bytes.at(0), 82U);
    // Control register 16 + 5 = 21. The value is the 0x4C of a 2 mA output on PLL A with 0x20
    // added, the bit that selects PLL B.
    EXPECT_EQ(bus.log[5], (transaction{'w', {21U, 0x6CU}}));
    EXPECT_EQ(bus.log[6], (transaction{'w', {149U, 0x00U}}));
    // The reset is for PLL B alone, 0x80; PLL A's bit is 0x20. Resetting both would disturb
    // outputs running from the other PLL.
    EXPECT_EQ(bus.log[7], (transaction{'w', {177U, 0x80U}}));
    // Enabling clears bit 5 again, and it comes last, after the settings and the reset.
    EXPECT_EQ(bus.log[10], (transaction{'w', {3U, 0x00U}}));
}

// A run longer than a transmission holds goes in bursts of three whole
// blocks at most; a run of 40 registers from PLL A's block to output 2's.
TEST(I2c, LongRunsGoInBurstsThatTheBufferHolds)
{
    std::vector<register_write> run;
    for (unsigned r = 26U; r < 66U; ++r) {
        // The value differs from register to register (126 to 165, within a byte), so a burst that
        // skips, repeats or shifts a register cannot match.
        run.push_back({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(r + 100U)});
    }
    // Register 16 does not follow 65, so this write cannot join the run and needs a transaction of
    // its own.
    run.push_back({16U, 0x4FU});
    model_bus bus;
    // The count is passed in 8 bits, so a list holds 255 writes at most; this one has 41.
    EXPECT_EQ(si5351_write(si5351_at(bus), run.data(), static_cast<std::uint8_t>(run.size())),
              si5351_result::done);
    // Builds the expected transaction: the first register's number, then the values of first to
    // last, both included. burst(26, 49) is thus 25 bytes: one number and 24 values.
    const auto burst = [](unsigned first, unsigned last) {
        transaction t{'w', {first}};
        for (unsigned r = first; r <= last; ++r) {
            t.bytes.push_back(r + 100U);
        }
        return t;
    };
    // Three blocks of 8 are 24 registers, 26 to 49; the other 16 of the 40 go in a second burst
    // that restates its address, 50.
    EXPECT_EQ(bus.log,
              (std::vector<transaction>{burst(26U, 49U), burst(50U, 65U), {'w', {16U, 0x4FU}}}));
}

// A chip that stops answering at any transaction: no_answer, and nothing
// after it.
class Nack : public testing::TestWithParam<unsigned> {};

TEST_P(Nack, StopsTheRestUnwritten)
{
    model_bus bus;
    bus.registers[3] = 0x5AU;
    // Transactions are counted from 1, and the one left unanswered is logged too. With nack_at = 3
    // the log must hold exactly 3 entries: two answered and the one that failed.
    bus.nack_at = GetParam();
    EXPECT_EQ(si5351_set_output(si5351_at(bus), output_writes(ten_mhz, {0U, PLL_A, DRIVE_8MA})),
              si5351_result::no_answer);
    EXPECT_EQ(bus.log.size(), GetParam());
}

// Range leaves out its end, so this is 1 to 11, the 11 transactions of setting an output without a
// wait. If that sequence grows or shrinks, the 12 must follow it.
INSTANTIATE_TEST_SUITE_P(I2c, Nack, testing::Range(1U, 12U),
                         [](const testing::TestParamInfo<unsigned>& row) {
                             // GoogleTest takes only letters, digits and underscores in such a
                             // name, and no two rows of a suite may share one.
                             return "at_transaction_" + std::to_string(row.param);
                         });

struct ready_row {
    const char* name;
    bool present;
    bool busy;
    si5351_result status;
};

const ready_row ready_rows[] = {
    {"started", true, false, si5351_result::done},
    {"starting_up", true, true, si5351_result::starting_up},
    {"absent", false, false, si5351_result::no_answer},
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the row type. Without it a failing row is printed as raw bytes.
void PrintTo(const ready_row& row, std::ostream* out)
{
    *out << row.name;
}

class Ready : public testing::TestWithParam<ready_row> {};

TEST_P(Ready, ReadsTheStatusOnceAndWritesNothing)
{
    model_bus bus;
    bus.present = GetParam().present;
    bus.busy = GetParam().busy;
    EXPECT_EQ(si5351_ready(si5351_at(bus)), GetParam().status);
    // An ASSERT, since the next line indexes the log: with no traffic the test has to end here.
    ASSERT_FALSE(bus.log.empty());
    // A write of the register number alone sets where the next read starts; it changes no
    // register.
    EXPECT_EQ(bus.log[0], (transaction{'w', {DEVICE_STATUS}}));
    // One poll is two transactions, the register number and the read. The absent chip stops after
    // the first, hence at most 2 and not exactly 2.
    EXPECT_LE(bus.log.size(), 2U);
}

INSTANTIATE_TEST_SUITE_P(I2c, Ready, testing::ValuesIn(ready_rows),
                         gtest_support::row_name<ready_row>);

// The outputs are 0 to 5. Any other n is refused before anything goes on the
// bus: 1U << n would reach another register's bit from 8 on, and is not
// defined from 32 on. Register 3 starts as 0x40 to be disabled, as 0xFF to
// be enabled; a refused n leaves it so.
struct output_row {
    const char* name;
    std::uint8_t n;
    bool taken;
    std::uint8_t disabled;  // register 3 after disabling output n
    std::uint8_t enabled;   // register 3 after enabling it

    // An output that does not exist is refused, not reported as no_answer: the caller can tell a
    // wrong argument from a missing chip.
    si5351_result result() const { return taken ? si5351_result::done : si5351_result::refused; }
};

// 5 and 6 are the two sides of the limit, and 255 is the largest number that n's type holds. For
// 5, 0x40 with 0x20 set is 0x60, and 0xFF with 0x20 clear is 0xDF.
const output_row output_rows[] = {
    {"output_0", 0U, true, 0x41U, 0xFEU},      {"output_5", 5U, true, 0x60U, 0xDFU},
    {"output_6", 6U, false, 0x40U, 0xFFU},     {"output_8", 8U, false, 0x40U, 0xFFU},
    {"output_31", 31U, false, 0x40U, 0xFFU},   {"output_32", 32U, false, 0x40U, 0xFFU},
    {"output_255", 255U, false, 0x40U, 0xFFU},
};

void PrintTo(const output_row& row, std::ostream* out)
{
    *out << row.name;
}

class OutputNumber : public testing::TestWithParam<output_row> {};

TEST_P(OutputNumber, DisablingTakesOnlyAnOutput)
{
    // Output 0's and output 5's bits start clear here, so disabling has something to set; bit 6 is
    // set to show that it is kept.
    model_bus bus = with_register_3(0x40U);
    EXPECT_EQ(si5351_enable_output(si5351_at(bus), GetParam().n, output_state::disabled),
              GetParam().result());
    EXPECT_EQ(bus.registers[3], GetParam().disabled);
    // Unchanged registers would not prove a refusal, as a read or a write of the same value leaves
    // them so too. The log has to be empty as well.
    EXPECT_EQ(bus.log.empty(), !GetParam().taken);
}

TEST_P(OutputNumber, EnablingTakesOnlyAnOutput)
{
    // The start is the reverse of the disabling test's: every bit set, so that enabling shows as
    // one bit cleared.
    model_bus bus = with_register_3(0xFFU);
    EXPECT_EQ(si5351_enable_output(si5351_at(bus), GetParam().n, output_state::enabled),
              GetParam().result());
    EXPECT_EQ(bus.registers[3], GetParam().enabled);
    EXPECT_EQ(bus.log.empty(), !GetParam().taken);
}

// Output n disabled first, its control register written, enabled last.
void expect_output_set(const model_bus& bus, const output_row& row)
{
    // A failed ASSERT leaves this helper, not the test that called it. Code added after a call to
    // it would still run.
    ASSERT_EQ(bus.log.size(), 11U);
    // The row's disabled value fits here because the caller starts register 3 at 0x40, as the
    // disabling test does. Another start value would need other expectations.
    EXPECT_EQ(bus.log[2], (transaction{'w', {3U, row.disabled}}));
    EXPECT_EQ(bus.log[5], (transaction{'w', {16U + row.n, 0x4FU}}));
    EXPECT_EQ(bus.registers[3], 0x40U);
}

// The list carries its output, and the call takes it from there.
TEST_P(OutputNumber, SettingTakesTheListsOutputAndOnlyAnOutput)
{
    model_bus bus = with_register_3(0x40U);
    // A list is built even for an output that does not exist: it keeps the number it was asked
    // for, and ok is false. The call that gets the list has to look at ok before it writes.
    const output_writes_list writes = output_writes(ten_mhz, {GetParam().n, PLL_A, DRIVE_8MA});
    EXPECT_EQ(writes.output, GetParam().n);
    EXPECT_EQ(writes.ok, GetParam().taken);
    EXPECT_EQ(si5351_set_output(si5351_at(bus), writes), GetParam().result());
    if (GetParam().taken) {
        expect_output_set(bus, GetParam());
    } else {
        EXPECT_TRUE(bus.log.empty());
    }
}

// As expect_output_set, with one poll of the status between the reset and
// the enabling.
void expect_output_set_locked(const model_bus& bus, const output_row& row)
{
    // The 11 transactions of setting an output and 2 for the single poll. The PLL reset stays at
    // index 7, the poll is at 8 and 9, and enabling moves to 10 to 12.
    ASSERT_EQ(bus.log.size(), 13U);
    EXPECT_EQ(bus.log[2], (transaction{'w', {3U, row.disabled}}));
    EXPECT_EQ(bus.log[5], (transaction{'w', {16U + row.n, 0x4FU}}));
    EXPECT_EQ(bus.log[8], (transaction{'w', {0U}}));
    EXPECT_EQ(bus.registers[3], 0x40U);
}

// The same for the call that waits for the lock: the PLL locks at its first
// poll, and a refused output is told apart from a chip that does not answer.
TEST_P(OutputNumber, SettingLockedTakesTheListsOutputAndOnlyAnOutput)
{
    model_bus bus = with_register_3(0x40U);
    const output_writes_list writes = output_writes(ten_mhz, {GetParam().n, PLL_A, DRIVE_8MA});
    const si5351_result result = si5351_set_output_locked(si5351_at(bus), writes);
    EXPECT_EQ(result, GetParam().result());
    if (GetParam().taken) {
        expect_output_set_locked(bus, GetParam());
    } else {
        EXPECT_TRUE(bus.log.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(I2c, OutputNumber, testing::ValuesIn(output_rows),
                         gtest_support::row_name<output_row>);

struct wait_ready_row {
    const char* name;
    bool present;
    bool busy;                // for good
    unsigned starting_reads;  // or for this many reads
    // Counted over transactions, not polls, and 0 means that none fails. A poll is two
    // transactions, so an odd number fails at setting the register number and an even one at the
    // read.
    unsigned nack_at;
    // DEFAULT_POLLS makes the test leave the argument out, so that the function's own default is
    // what gets checked.
    int polls;
    si5351_result result;
    std::vector<transaction> log;
};

// The pair around the bound: with 10 polls, 9 busy reads leave the tenth to see the chip started,
// while 10 busy reads use them up. A bound of 0 gives starting_up with no traffic. A failed read
// is logged with no bytes, as in gone_at_a_read.
const wait_ready_row wait_ready_rows[] = {
    {"started", true, false, 0U, 0U, DEFAULT_POLLS, si5351_result::done, status_polls({0x00U})},
    {"started_after_3_polls", true, false, 3U, 0U, DEFAULT_POLLS, si5351_result::done,
     status_polls({0x80U, 0x80U, 0x80U, 0x00U})},
    {"started_at_the_last_poll", true, false, 9U, 0U, 10U, si5351_result::done,
     joined(repeated(0x80U, 9U), status_polls({0x00U}))},
    {"one_poll_too_few", true, false, 10U, 0U, 10U, si5351_result::starting_up,
     repeated(0x80U, 10U)},
    {"never_started", true, true, 0U, 0U, 25U, si5351_result::starting_up, repeated(0x80U, 25U)},
    // 1000 polls, 0.4 s at 100 kHz: the bound that the header gives.
    {"never_started_by_default", true, true, 0U, 0U, DEFAULT_POLLS, si5351_result::starting_up,
     repeated(0x80U, 1000U)},
    {"no_polls", true, false, 0U, 0U, 0U, si5351_result::starting_up, {}},
    {"absent", false, false, 0U, 0U, DEFAULT_POLLS, si5351_result::no_answer, {{'w', {0U}}}},
    {"gone_while_starting", true, true, 0U, 5U, DEFAULT_POLLS, si5351_result::no_answer,
     joined(repeated(0x80U, 2U), {{'w', {0U}}})},
    {"gone_at_a_read", true, true, 0U, 4U, DEFAULT_POLLS, si5351_result::no_answer,
     joined(status_polls({0x80U}), {{'w', {0U}}, {'r', {}}})},
};

void PrintTo(const wait_ready_row& row, std::ostream* out)
{
    *out << row.name;
}

class WaitReady : public testing::TestWithParam<wait_ready_row> {};

TEST_P(WaitReady, PollsTheStatusWithinItsBound)
{
    model_bus bus;
    bus.present = GetParam().present;
    bus.busy = GetParam().busy;
    bus.starting_reads = GetParam().starting_reads;
    bus.nack_at = GetParam().nack_at;
    // The two calls differ in the default argument alone. Passing a count of 1000 here instead
    // would hide a change of that default.
    const si5351_result result =
        GetParam().polls == DEFAULT_POLLS
            ? si5351_wait_ready(si5351_at(bus))
            : si5351_wait_ready(si5351_at(bus), static_cast<std::uint16_t>(GetParam().polls));
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(bus.log, GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(I2c, WaitReady, testing::ValuesIn(wait_ready_rows),
                         gtest_support::row_name<wait_ready_row>);

// Register 0 while PLL A (0x20), PLL B (0x40) or both are unlocked, and
// while the chip starts up (0x80).
struct wait_locked_row {
    const char* name;
    // In the model this starts the loss of lock that the row then waits out: 0x20 shows PLL A as
    // unlocked, 0x80 PLL B and 0xA0 both.
    std::uint8_t reset;  // written to register 177 first
    // How many status reads show the PLL unlocked after the reset; the read after them shows it
    // locked, so 4 here means 5 polls.
    unsigned lock_reads;
    bool never_locks;
    bool busy;
    bool present;
    // The bits that must be clear for the wait to end. The other PLL's bit is ignored: a status of
    // 0x40 is done when LOL_A alone is asked for.
    std::uint8_t lock_bits;
    int polls;
    si5351_result result;
    std::vector<transaction> log;
};

// Starting up outranks the lock. A status of 0x80 has PLL A's bit clear and still does not count
// as locked, and 0xA0 ends as starting_up, not not_locked. Both are polled up to the bound rather
// than given up at the first read. A bound of 0 gives not_locked without touching the bus.
const wait_locked_row wait_locked_rows[] = {
    {"pll_a_locked", 0x20U, 0U, false, false, true, LOL_A, DEFAULT_POLLS, si5351_result::done,
     status_polls({0x00U})},
    {"pll_a_after_4_polls", 0x20U, 4U, false, false, true, LOL_A, DEFAULT_POLLS,
     si5351_result::done, joined(repeated(0x20U, 4U), status_polls({0x00U}))},
    {"pll_b_after_4_polls", 0x80U, 4U, false, false, true, LOL_B, DEFAULT_POLLS,
     si5351_result::done, joined(repeated(0x40U, 4U), status_polls({0x00U}))},
    {"both_after_2_polls", 0xA0U, 2U, false, false, true, LOL_A | LOL_B, DEFAULT_POLLS,
     si5351_result::done, status_polls({0x60U, 0x60U, 0x00U})},
    {"locked_at_the_last_poll", 0x20U, 7U, false, false, true, LOL_A, 8U, si5351_result::done,
     joined(repeated(0x20U, 7U), status_polls({0x00U}))},
    {"one_poll_too_few", 0x20U, 8U, false, false, true, LOL_A, 8U, si5351_result::not_locked,
     repeated(0x20U, 8U)},
    {"pll_a_never", 0x20U, 0U, true, false, true, LOL_A, 30U, si5351_result::not_locked,
     repeated(0x20U, 30U)},
    // 250 polls, 0.1 s at 100 kHz: the bound that the header gives.
    {"pll_a_never_by_default", 0x20U, 0U, true, false, true, LOL_A, DEFAULT_POLLS,
     si5351_result::not_locked, repeated(0x20U, 250U)},
    {"pll_b_never_is_not_pll_a", 0x80U, 0U, true, false, true, LOL_A, DEFAULT_POLLS,
     si5351_result::done, status_polls({0x40U})},
    {"pll_b_never_of_both", 0x80U, 0U, true, false, true, LOL_A | LOL_B, 3U,
     si5351_result::not_locked, repeated(0x40U, 3U)},
    {"pll_a_never_of_both", 0x20U, 0U, true, false, true, LOL_A | LOL_B, 3U,
     si5351_result::not_locked, repeated(0x20U, 3U)},
    // A chip that starts up again has lost what it was given.
    {"starting_up_again", 0x20U, 0U, false, true, true, LOL_A, 3U, si5351_result::starting_up,
     repeated(0x80U, 3U)},
    {"starting_up_again_while_unlocked", 0x20U, 0U, true, true, true, LOL_A, 3U,
     si5351_result::starting_up, repeated(0xA0U, 3U)},
    {"no_polls", 0x20U, 0U, false, false, true, LOL_A, 0U, si5351_result::not_locked, {}},
    {"absent",
     0x20U,
     0U,
     false,
     false,
     false,
     LOL_A,
     DEFAULT_POLLS,
     si5351_result::no_answer,
     {{'w', {0U}}}},
};

void PrintTo(const wait_locked_row& row, std::ostream* out)
{
    *out << row.name;
}

class WaitLocked : public testing::TestWithParam<wait_locked_row> {};

TEST_P(WaitLocked, PollsTheStatusWithinItsBound)
{
    model_bus bus;
    bus.lock_reads = GetParam().lock_reads;
    bus.never_locks = GetParam().never_locks;
    const register_write reset = {177U, GetParam().reset};
    // The reset has to be answered, so the chip is made absent or busy only after it; the absent
    // row would otherwise stop at this ASSERT.
    ASSERT_EQ(si5351_write(si5351_at(bus), &reset, 1U), si5351_result::done);
    // The reset's own transaction is dropped, which leaves the polls alone to compare with the
    // row.
    bus.log.clear();
    bus.busy = GetParam().busy;
    bus.present = GetParam().present;
    const si5351_result result =
        GetParam().polls == DEFAULT_POLLS
            ? si5351_wait_locked(si5351_at(bus), GetParam().lock_bits)
            : si5351_wait_locked(si5351_at(bus), GetParam().lock_bits,
                                 static_cast<std::uint16_t>(GetParam().polls));
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(bus.log, GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(I2c, WaitLocked, testing::ValuesIn(wait_locked_rows),
                         gtest_support::row_name<wait_locked_row>);

// Setting output 0 to 10 MHz on PLL A, register 3 holding 0x5A, with the
// wait for the lock: the same writes, then the status polled until PLL A
// has locked (bit 5 clear), and only then output 0 enabled.
const std::vector<transaction> ten_mhz_written = {
    ten_mhz_on_output_0.begin(),
    ten_mhz_on_output_0.begin() + 8,
};
// The last three transactions: register 3's number, its read, and the write that clears output 0's
// bit.
const std::vector<transaction> output_0_enabled = {
    ten_mhz_on_output_0.begin() + 8,
    ten_mhz_on_output_0.end(),
};

struct set_locked_row {
    const char* name;
    unsigned lock_reads;
    bool never_locks;
    int polls;
    si5351_result result;
    std::vector<transaction> log;
    // Tells whether the output was enabled: 0x5A is the starting value restored, 0x5B still has
    // output 0's disable bit set.
    std::uint8_t register_3;
};

// Built at start-up from the two halves above, so those must stay defined before this table:
// objects in one source file are initialised in the order they are written.
const set_locked_row set_locked_rows[] = {
    {"locked_at_once", 0U, false, DEFAULT_POLLS, si5351_result::done,
     joined(joined(ten_mhz_written, status_polls({0x00U})), output_0_enabled), 0x5AU},
    {"locked_after_3_polls", 3U, false, DEFAULT_POLLS, si5351_result::done,
     joined(joined(ten_mhz_written, status_polls({0x20U, 0x20U, 0x20U, 0x00U})), output_0_enabled),
     0x5AU},
    // The output stays disabled: it would give no steady clock.
    {"never_locked", 0U, true, 6U, si5351_result::not_locked,
     joined(ten_mhz_written, repeated(0x20U, 6U)), 0x5BU},
    {"never_locked_by_default", 0U, true, DEFAULT_POLLS, si5351_result::not_locked,
     joined(ten_mhz_written, repeated(0x20U, 250U)), 0x5BU},
};

void PrintTo(const set_locked_row& row, std::ostream* out)
{
    *out << row.name;
}

class SetLocked : public testing::TestWithParam<set_locked_row> {};

TEST_P(SetLocked, EnablesTheOutputOnceItsPllHasLocked)
{
    model_bus bus = with_register_3(0x5AU);
    bus.lock_reads = GetParam().lock_reads;
    bus.never_locks = GetParam().never_locks;
    const output_writes_list writes = output_writes(ten_mhz, {0U, PLL_A, DRIVE_8MA});
    const si5351_result result =
        GetParam().polls == DEFAULT_POLLS
            ? si5351_set_output_locked(si5351_at(bus), writes)
            : si5351_set_output_locked(si5351_at(bus), writes,
                                       static_cast<std::uint16_t>(GetParam().polls));
    EXPECT_EQ(result, GetParam().result);
    // The order in the log is the point: an output enabled before the lock would leave the same
    // registers in the rows that succeed.
    EXPECT_EQ(bus.log, GetParam().log);
    EXPECT_EQ(bus.registers[3], GetParam().register_3);
}

INSTANTIATE_TEST_SUITE_P(I2c, SetLocked, testing::ValuesIn(set_locked_rows),
                         gtest_support::row_name<set_locked_row>);

TEST(I2c, SetLockedOnPllBWaitsForPllB)
{
    model_bus bus = with_register_3(0x00U);
    // One unlocked read makes two polls, 4 transactions. With 8 before them and 3 to enable, the
    // log holds 15.
    bus.lock_reads = 1U;
    EXPECT_EQ(
        si5351_set_output_locked(si5351_at(bus), output_writes(ten_mhz, {5U, PLL_B, DRIVE_2MA})),
        si5351_result::done);
    ASSERT_EQ(bus.log.size(), 15U);
    EXPECT_EQ(bus.log[7], (transaction{'w', {177U, 0x80U}}));
    // The first poll must see 0x40, PLL B's bit. A call that waited for PLL A would take that
    // status as locked and stop after one poll.
    EXPECT_EQ(std::vector<transaction>(bus.log.begin() + 8, bus.log.begin() + 12),
              status_polls({0x40U, 0x00U}));
    EXPECT_EQ(bus.log[14], (transaction{'w', {3U, 0x00U}}));
}

// A chip that stops answering at any transaction, the polls included:
// si5351_result::no_answer, and nothing after it.
class NackLocked : public testing::TestWithParam<unsigned> {};

TEST_P(NackLocked, StopsTheRestUnwritten)
{
    model_bus bus = with_register_3(0x5AU);
    // Two unlocked reads put several polls in the sequence, so failures at 9 to 14 land on both
    // halves of a first, a middle and a last poll.
    bus.lock_reads = 2U;
    bus.nack_at = GetParam();
    EXPECT_EQ(
        si5351_set_output_locked(si5351_at(bus), output_writes(ten_mhz, {0U, PLL_A, DRIVE_8MA})),
        si5351_result::no_answer);
    EXPECT_EQ(bus.log.size(), GetParam());
}

// 8 transactions of writes, 3 polls of 2, 3 to enable.
INSTANTIATE_TEST_SUITE_P(I2c, NackLocked, testing::Range(1U, 18U),
                         [](const testing::TestParamInfo<unsigned>& row) {
                             return "at_transaction_" + std::to_string(row.param);
                         });

// A result cannot be read as a bool: `if (si5351_set_output(chip, w))`
// does not compile, whichever value success has.
static_assert(!std::is_convertible<si5351_result, bool>::value,
              "a result does not convert to bool");
// The integer is checked too, as a result that converted to one could still be compared with 0 or
// added up unnoticed.
static_assert(!std::is_convertible<si5351_result, int>::value, "nor to an integer");

// One I2C call on a chip, its lists made beforehand.
using i2c_call = std::function<si5351_result(const si5351_chip<model_bus>&)>;

struct call_row {
    const char* name;
    // Each lambda has a type of its own; std::function lets them share one table. It must return a
    // si5351_result, which is why the retune rows pick .result out of what they get.
    i2c_call call;
};

void PrintTo(const call_row& row, std::ostream* out)
{
    *out << row.name;
}

const clock_output output_0 = {0U, PLL_A, DRIVE_8MA};
const clock_output output_6 = {6U, PLL_A, DRIVE_8MA};

// A request with output 0 at the given frequency from a 25 MHz reference. The other five are at 0
// Hz and no output lags, so the frequency alone decides between a good and a failed plan.
outputs_request request_of(std::uint32_t output_0_hz)
{
    return outputs_request{
        hertz(25000000U),
        {hertz(output_0_hz), {0U}, {0U}, {0U}, {0U}, {0U}},
        {NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING}};
}

// Lists that are not ok, from a plan that failed (its blocks hold P3 = 0)
// or for output 6: each call refuses them before anything goes on the bus.
const call_row refused_rows[] = {
    {"set_output_of_a_failed_plan",
     [](const si5351_chip<model_bus>& chip) {
         return si5351_set_output(chip, output_writes(NO_PLAN, output_0));
     }},
    {"set_output_locked_of_a_failed_plan",
     [](const si5351_chip<model_bus>& chip) {
         return si5351_set_output_locked(chip, output_writes(NO_PLAN, output_0));
     }},
    {"retune_to_a_failed_plan",
     [](const si5351_chip<model_bus>& chip) {
         return si5351_retune(chip, output_writes(ten_mhz, output_0),
                              output_writes(NO_PLAN, output_0))
             .result;
     }},
    {"retune_from_and_to_a_failed_plan",
     [](const si5351_chip<model_bus>& chip) {
         // Two equal lists differ in nothing, so a retune that looked for changes first could
         // report success. The next list's ok has to be checked before that.
         return si5351_retune(chip, output_writes(NO_PLAN, output_0),
                              output_writes(NO_PLAN, output_0))
             .result;
     }},
    {"configure_of_a_failed_plan",
     [](const si5351_chip<model_bus>& chip) {
         // 1000 Hz is the request that gives no plan; the drive and the crystal are those of the
         // configure row that succeeds further down.
         return si5351_configure(chip,
                                 configuration_writes(plan_outputs(request_of(1000U)), DRIVE_8MA,
                                                      crystal_reference(CRYSTAL_LOAD_10PF)));
     }},
    {"configure_from_clkin_above_100_mhz",
     [](const si5351_chip<model_bus>& chip) {
         // The plan is a good one here, as the same 10 MHz request succeeds from a crystal further
         // down. The reference alone is at fault, 1 Hz above 100 MHz.
         return si5351_configure(
             chip, configuration_writes(plan_outputs(request_of(10000000U)), DRIVE_8MA,
                                        clkin_reference(100000001U)));
     }},
    {"set_output_of_output_6",
     [](const si5351_chip<model_bus>& chip) {
         return si5351_set_output(chip, output_writes(ten_mhz, output_6));
     }},
    {"set_output_locked_of_output_6",
     [](const si5351_chip<model_bus>& chip) {
         return si5351_set_output_locked(chip, output_writes(ten_mhz, output_6));
     }},
    {"retune_of_output_6",
     [](const si5351_chip<model_bus>& chip) {
         // A current list that is not ok calls for writing everything, but the refusal of the next
         // list goes before that.
         return si5351_retune(chip, output_writes(NO_PLAN, output_6),
                              output_writes(ten_mhz, output_6))
             .result;
     }},
    {"enable_output_6",
     [](const si5351_chip<model_bus>& chip) {
         // There is no list and so no ok flag in this call: the output number itself has to be
         // checked.
         return si5351_enable_output(chip, 6U, output_state::enabled);
     }},
};

class Refused : public testing::TestWithParam<call_row> {};

TEST_P(Refused, PutsNothingOnTheBus)
{
    // With all bits set, a mistaken enabling would clear one and show in the last check.
    model_bus bus = with_register_3(0xFFU);
    EXPECT_EQ(GetParam().call(si5351_at(bus)), si5351_result::refused);
    EXPECT_TRUE(bus.log.empty());
    EXPECT_EQ(bus.registers[3], 0xFFU);
}

INSTANTIATE_TEST_SUITE_P(I2c, Refused, testing::ValuesIn(refused_rows),
                         gtest_support::row_name<call_row>);

// Every call, to a chip whose A0 pin is high: each of its transactions goes
// to the record's address, 0x61, and none to 0x60, which nothing answers.
const call_row every_call_rows[] = {
    {"read",
     [](const si5351_chip<model_bus>& chip) {
         std::uint8_t value = 0U;
         return si5351_read(chip, 3U, value);
     }},
    {"write",
     [](const si5351_chip<model_bus>& chip) {
         const register_write write = {3U, 0x01U};
         return si5351_write(chip, &write, 1U);
     }},
    {"ready", [](const si5351_chip<model_bus>& chip) { return si5351_ready(chip); }},
    {"enable_output",
     [](const si5351_chip<model_bus>& chip) {
         return si5351_enable_output(chip, 2U, output_state::disabled);
     }},
    {"set_output",
     [](const si5351_chip<model_bus>& chip) {
         return si5351_set_output(chip, output_writes(ten_mhz, output_0));
     }},
    {"set_output_locked",
     [](const si5351_chip<model_bus>& chip) {
         return si5351_set_output_locked(chip, output_writes(ten_mhz, output_0));
     }},
    {"retune_in_full",
     [](const si5351_chip<model_bus>& chip) {
         // A current list that is not ok forces the full write, which takes the retune through its
         // longest path.
         return si5351_retune(chip, output_writes(NO_PLAN, output_0),
                              output_writes(ten_mhz, output_0))
             .result;
     }},
    {"retune_by_the_pll",
     [](const si5351_chip<model_bus>& chip) {
         // The action is dropped with .result, so this row checks where the traffic goes and not
         // how much of the list was written.
         return si5351_retune(chip, output_writes(ten_mhz, output_0),
                              output_writes(plan_retune(ten_mhz, 25000000U, 10025000U), output_0))
             .result;
     }},
    {"wait_ready", [](const si5351_chip<model_bus>& chip) { return si5351_wait_ready(chip); }},
    {"wait_locked",
     [](const si5351_chip<model_bus>& chip) { return si5351_wait_locked(chip, LOL_A | LOL_B); }},
    {"configure",
     [](const si5351_chip<model_bus>& chip) {
         return si5351_configure(
             chip, configuration_writes(plan_outputs(request_of(10000000U)), DRIVE_8MA,
                                        crystal_reference(CRYSTAL_LOAD_10PF)));
     }},
};

// A separate fixture from Refused, though the row type is the same: tests and their rows are tied
// together by the fixture's name.
class AtItsAddress : public testing::TestWithParam<call_row> {};

TEST_P(AtItsAddress, EveryTransactionGoesToTheRecordsAddress)
{
    model_bus bus;
    bus.chip_address = 0x61U;
    // The address is given twice, to the model and to the record. A call that fell back on the
    // default address would get no_answer, as the model answers at 0x61 alone.
    EXPECT_EQ(GetParam().call(si5351_at(bus, 0x61U)), si5351_result::done);
    // Without this, a call that sent nothing would pass the next line, where two empty lists are
    // equal.
    EXPECT_FALSE(bus.addresses.empty());
    // As many copies of 0x61 as there are logged transactions, so one sent elsewhere shows even if
    // the call went on after it.
    EXPECT_EQ(bus.addresses, std::vector<std::uint8_t>(bus.log.size(), 0x61U));
}

INSTANTIATE_TEST_SUITE_P(I2c, AtItsAddress, testing::ValuesIn(every_call_rows),
                         gtest_support::row_name<call_row>);

// The usual address is 0x60: a chip at 0x61 does not answer there.
TEST(I2c, TheDefaultAddressIs0x60)
{
    model_bus bus;
    bus.chip_address = 0x61U;
    EXPECT_EQ(si5351_ready(si5351_at(bus)), si5351_result::no_answer);
    // The address of an unanswered transaction is recorded too. One entry shows that the call
    // tried once at 0x60 and then stopped.
    EXPECT_EQ(bus.addresses, std::vector<std::uint8_t>{SI5351_ADDRESS});
    EXPECT_EQ(si5351_at(bus).address, 0x60U);
}

}  // namespace
