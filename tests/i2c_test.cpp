// The I2C writes on the host, through a bus that models the chip as the
// simulator harness does: registers whose address advances with each byte,
// a status that reads busy until told otherwise (or for a number of reads),
// loss-of-lock bits that a PLL's reset sets for a number of reads (or for
// good), and a log of transactions. Setting an output, reading the status,
// the output numbers, retuning an output from one list of writes to the
// next, the bounded waits and the whole chip's configuration.

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "i2c/i2c.h"
#include "plan/plan.h"
#include "registers/configuration.h"
#include "registers/registers.h"

namespace {

// One transaction: "w" and the bytes written (the register first), or "r"
// and the bytes read.
struct transaction {
    char kind;
    std::vector<unsigned> bytes;
    bool operator==(const transaction& other) const
    {
        return kind == other.kind && bytes == other.bytes;
    }
};

void PrintTo(const transaction& t, std::ostream* out)
{
    *out << t.kind;
    for (const unsigned b : t.bytes) {
        *out << ' ' << b;
    }
}

// All of it in the open: the tests set the chip up and read what it got.
struct model_bus {
    std::array<std::uint8_t, 256> registers{};
    bool busy = false;
    bool present = true;
    unsigned nack_at = 0U;         // the transaction that the chip does not acknowledge, from 1
    unsigned starting_reads = 0U;  // status reads that find the start-up still on
    unsigned lock_reads = 0U;      // status reads after a PLL's reset that find it unlocked
    bool never_locks = false;      // a reset PLL stays unlocked
    std::vector<transaction> log;

    void beginTransmission(std::uint8_t address)
    {
        address_ = address;
        log.push_back({'w', {}});
    }
    // Wire's buffer on AVR: 32 bytes a transmission, and what does not fit
    // is dropped.
    std::size_t write(std::uint8_t byte)
    {
        if (log.back().bytes.size() == 32U) {
            return 0U;
        }
        log.back().bytes.push_back(byte);
        return 1U;
    }
    std::uint8_t endTransmission()
    {
        const transaction& t = log.back();
        if (!answers()) {
            return 2U;
        }
        pointer_ = static_cast<std::uint8_t>(t.bytes.at(0));
        for (std::size_t i = 1U; i < t.bytes.size(); ++i) {
            if (pointer_ == 177U) {
                reset(static_cast<std::uint8_t>(t.bytes[i]));
            }
            registers.at(pointer_++) = static_cast<std::uint8_t>(t.bytes[i]);
        }
        return 0U;
    }
    std::uint8_t requestFrom(std::uint8_t address, std::uint8_t count)
    {
        address_ = address;
        log.push_back({'r', {}});
        if (!answers()) {
            return 0U;
        }
        for (std::uint8_t i = 0U; i < count; ++i) {
            const std::uint8_t value = pointer_ == 0U ? status() : registers.at(pointer_);
            ++pointer_;
            log.back().bytes.push_back(value);
            unread_.push_back(value);
        }
        return count;
    }
    int read()
    {
        if (unread_.empty()) {
            return -1;
        }
        const int value = unread_.front();
        unread_.erase(unread_.begin());
        return value;
    }

    bool answers() const { return present && address_ == SI5351_ADDRESS && log.size() != nack_at; }

    // Register 177: bit 5 resets PLL A, whose loss of lock is bit 5 of the
    // status; bit 7 resets PLL B, whose loss of lock is bit 6.
    void reset(std::uint8_t value)
    {
        unlocked_ = static_cast<std::uint8_t>(unlocked_ | ((value & 0x20U) != 0U ? 0x20U : 0x00U) |
                                              ((value & 0x80U) != 0U ? 0x40U : 0x00U));
        unlocked_reads_ = lock_reads;
    }
    // Register 0: bit 7 while the start-up lasts, then the PLLs unlocked.
    std::uint8_t status()
    {
        std::uint8_t value = 0x00U;
        if (busy || starting_reads > 0U) {
            value = 0x80U;
            starting_reads -= starting_reads > 0U ? 1U : 0U;
        }
        if (!never_locks && unlocked_reads_ == 0U) {
            unlocked_ = 0x00U;
        }
        unlocked_reads_ -= unlocked_reads_ > 0U ? 1U : 0U;
        return static_cast<std::uint8_t>(value | unlocked_);
    }

    std::uint8_t address_ = 0U;
    std::uint8_t pointer_ = 0U;
    std::vector<int> unread_;
    std::uint8_t unlocked_ = 0U;
    unsigned unlocked_reads_ = 0U;
};

constexpr clock_plan ten_mhz = plan_clock(25000000U, 10000000U);

// What setting output 0 to 10 MHz on PLL A sends, register 3 holding 0x5A.
const std::vector<transaction> ten_mhz_on_output_0 = {
    {'w', {3U}},
    {'r', {0x5AU}},
    {'w', {3U, 0x5BU}},
    {'w', {26U, 0xFFU, 0xFFU, 0x00U, 0x0AU, 0x00U, 0xF0U, 0x00U, 0x00U}},
    {'w', {42U, 0x00U, 0x01U, 0x00U, 0x1CU, 0x00U, 0x00U, 0x00U, 0x00U}},
    {'w', {16U, 0x4FU}},
    {'w', {177U, 0x20U}},
    {'w', {3U}},
    {'r', {0x5BU}},
    {'w', {3U, 0x5AU}},
};

TEST(I2c, SetsAnOutputInBurstsBetweenDisablingAndEnablingIt)
{
    model_bus bus;
    bus.registers[3] = 0x5AU;
    EXPECT_TRUE(si5351_set_output(bus, output_writes(ten_mhz, 0U, PLL_A, DRIVE_8MA)));
    EXPECT_EQ(bus.log, ten_mhz_on_output_0);
    EXPECT_EQ(bus.registers[3], 0x5AU);
}

TEST(I2c, OutputFiveOnPllBTouchesItsOwnBitsAndRegisters)
{
    model_bus bus;
    bus.registers[3] = 0x00U;
    EXPECT_TRUE(si5351_set_output(bus, output_writes(ten_mhz, 5U, PLL_B, DRIVE_2MA)));
    ASSERT_EQ(bus.log.size(), 10U);
    EXPECT_EQ(bus.log[2], (transaction{'w', {3U, 0x20U}}));
    EXPECT_EQ(bus.log[3].bytes.at(0), 34U);
    EXPECT_EQ(bus.log[4].bytes.at(0), 82U);
    EXPECT_EQ(bus.log[5], (transaction{'w', {21U, 0x6CU}}));
    EXPECT_EQ(bus.log[6], (transaction{'w', {177U, 0x80U}}));
    EXPECT_EQ(bus.log[9], (transaction{'w', {3U, 0x00U}}));
}

// A run longer than a transmission holds goes in bursts of three whole
// blocks at most; a run of 40 registers from PLL A's block to output 2's.
TEST(I2c, LongRunsGoInBurstsThatTheBufferHolds)
{
    std::vector<register_write> run;
    for (unsigned r = 26U; r < 66U; ++r) {
        run.push_back({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(r + 100U)});
    }
    run.push_back({16U, 0x4FU});
    model_bus bus;
    EXPECT_TRUE(si5351_write(bus, run.data(), static_cast<std::uint8_t>(run.size())));
    const auto burst = [](unsigned first, unsigned last) {
        transaction t{'w', {first}};
        for (unsigned r = first; r <= last; ++r) {
            t.bytes.push_back(r + 100U);
        }
        return t;
    };
    EXPECT_EQ(bus.log,
              (std::vector<transaction>{burst(26U, 49U), burst(50U, 65U), {'w', {16U, 0x4FU}}}));
}

// A chip that stops answering at any transaction: false, and nothing after it.
class Nack : public testing::TestWithParam<unsigned> {};

TEST_P(Nack, StopsTheRestUnwritten)
{
    model_bus bus;
    bus.registers[3] = 0x5AU;
    bus.nack_at = GetParam();
    EXPECT_FALSE(si5351_set_output(bus, output_writes(ten_mhz, 0U, PLL_A, DRIVE_8MA)));
    EXPECT_EQ(bus.log.size(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(I2c, Nack, testing::Range(1U, 11U),
                         [](const testing::TestParamInfo<unsigned>& row) {
                             return "at_transaction_" + std::to_string(row.param);
                         });

struct ready_row {
    const char* name;
    bool present;
    bool busy;
    si5351_status status;
};

const ready_row ready_rows[] = {
    {"started", true, false, SI5351_READY},
    {"starting_up", true, true, SI5351_STARTING},
    {"absent", false, false, SI5351_NOT_ANSWERING},
};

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
    EXPECT_EQ(si5351_ready(bus), GetParam().status);
    ASSERT_FALSE(bus.log.empty());
    EXPECT_EQ(bus.log[0], (transaction{'w', {DEVICE_STATUS}}));
    EXPECT_LE(bus.log.size(), 2U);
}

INSTANTIATE_TEST_SUITE_P(I2c, Ready, testing::ValuesIn(ready_rows),
                         [](const testing::TestParamInfo<ready_row>& row) {
                             return std::string(row.param.name);
                         });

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
};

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

model_bus with_register_3(std::uint8_t value)
{
    model_bus bus;
    bus.registers[3] = value;
    return bus;
}

TEST_P(OutputNumber, DisablingTakesOnlyAnOutput)
{
    model_bus bus = with_register_3(0x40U);
    EXPECT_EQ(si5351_enable_output(bus, GetParam().n, false), GetParam().taken);
    EXPECT_EQ(bus.registers[3], GetParam().disabled);
    EXPECT_EQ(bus.log.empty(), !GetParam().taken);
}

TEST_P(OutputNumber, EnablingTakesOnlyAnOutput)
{
    model_bus bus = with_register_3(0xFFU);
    EXPECT_EQ(si5351_enable_output(bus, GetParam().n, true), GetParam().taken);
    EXPECT_EQ(bus.registers[3], GetParam().enabled);
    EXPECT_EQ(bus.log.empty(), !GetParam().taken);
}

// Output n disabled first, its control register written, enabled last.
void expect_output_set(const model_bus& bus, const output_row& row)
{
    ASSERT_EQ(bus.log.size(), 10U);
    EXPECT_EQ(bus.log[2], (transaction{'w', {3U, row.disabled}}));
    EXPECT_EQ(bus.log[5], (transaction{'w', {16U + row.n, 0x4FU}}));
    EXPECT_EQ(bus.registers[3], 0x40U);
}

// The list carries its output, and the call takes it from there.
TEST_P(OutputNumber, SettingTakesTheListsOutputAndOnlyAnOutput)
{
    model_bus bus = with_register_3(0x40U);
    const output_writes_list writes = output_writes(ten_mhz, GetParam().n, PLL_A, DRIVE_8MA);
    EXPECT_EQ(writes.output, GetParam().n);
    EXPECT_EQ(si5351_set_output(bus, writes), GetParam().taken);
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
    ASSERT_EQ(bus.log.size(), 12U);
    EXPECT_EQ(bus.log[2], (transaction{'w', {3U, row.disabled}}));
    EXPECT_EQ(bus.log[5], (transaction{'w', {16U + row.n, 0x4FU}}));
    EXPECT_EQ(bus.log[7], (transaction{'w', {0U}}));
    EXPECT_EQ(bus.registers[3], 0x40U);
}

// The same for the call that waits for the lock: the PLL locks at its first
// poll, and a refused output is told apart from a chip that does not answer.
TEST_P(OutputNumber, SettingLockedTakesTheListsOutputAndOnlyAnOutput)
{
    model_bus bus = with_register_3(0x40U);
    const output_writes_list writes = output_writes(ten_mhz, GetParam().n, PLL_A, DRIVE_8MA);
    const si5351_result result = si5351_set_output_locked(bus, writes);
    EXPECT_EQ(result, GetParam().taken ? SI5351_DONE : SI5351_NO_SUCH_OUTPUT);
    if (GetParam().taken) {
        expect_output_set_locked(bus, GetParam());
    } else {
        EXPECT_TRUE(bus.log.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(I2c, OutputNumber, testing::ValuesIn(output_rows),
                         [](const testing::TestParamInfo<output_row>& row) {
                             return std::string(row.param.name);
                         });

// The waits. Each poll is a write of the status register's address and a
// read of one byte; a wait never writes anything else.
std::vector<transaction> status_poll(std::uint8_t value)
{
    return {{'w', {0U}}, {'r', {value}}};
}

std::vector<transaction> status_polls(const std::vector<std::uint8_t>& values)
{
    std::vector<transaction> polls;
    for (const std::uint8_t value : values) {
        for (const transaction& t : status_poll(value)) {
            polls.push_back(t);
        }
    }
    return polls;
}

std::vector<transaction> repeated(std::uint8_t value, unsigned count)
{
    return status_polls(std::vector<std::uint8_t>(count, value));
}

std::vector<transaction> joined(std::vector<transaction> first,
                                const std::vector<transaction>& rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// The call's own bound where a row gives none.
constexpr int DEFAULT_POLLS = -1;

struct wait_ready_row {
    const char* name;
    bool present;
    bool busy;                // for good
    unsigned starting_reads;  // or for this many reads
    unsigned nack_at;
    int polls;
    si5351_result result;
    std::vector<transaction> log;
};

const wait_ready_row wait_ready_rows[] = {
    {"started", true, false, 0U, 0U, DEFAULT_POLLS, SI5351_DONE, status_polls({0x00U})},
    {"started_after_3_polls", true, false, 3U, 0U, DEFAULT_POLLS, SI5351_DONE,
     status_polls({0x80U, 0x80U, 0x80U, 0x00U})},
    {"started_at_the_last_poll", true, false, 9U, 0U, 10U, SI5351_DONE,
     joined(repeated(0x80U, 9U), status_polls({0x00U}))},
    {"one_poll_too_few", true, false, 10U, 0U, 10U, SI5351_NOT_READY, repeated(0x80U, 10U)},
    {"never_started", true, true, 0U, 0U, 25U, SI5351_NOT_READY, repeated(0x80U, 25U)},
    // 1000 polls, 0.4 s at 100 kHz: the bound that the header gives.
    {"never_started_by_default", true, true, 0U, 0U, DEFAULT_POLLS, SI5351_NOT_READY,
     repeated(0x80U, 1000U)},
    {"no_polls", true, false, 0U, 0U, 0U, SI5351_NOT_READY, {}},
    {"absent", false, false, 0U, 0U, DEFAULT_POLLS, SI5351_NO_ANSWER, {{'w', {0U}}}},
    {"gone_while_starting", true, true, 0U, 5U, DEFAULT_POLLS, SI5351_NO_ANSWER,
     joined(repeated(0x80U, 2U), {{'w', {0U}}})},
    {"gone_at_a_read", true, true, 0U, 4U, DEFAULT_POLLS, SI5351_NO_ANSWER,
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
    const si5351_result result =
        GetParam().polls == DEFAULT_POLLS
            ? si5351_wait_ready(bus)
            : si5351_wait_ready(bus, static_cast<std::uint16_t>(GetParam().polls));
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(bus.log, GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(I2c, WaitReady, testing::ValuesIn(wait_ready_rows),
                         [](const testing::TestParamInfo<wait_ready_row>& row) {
                             return std::string(row.param.name);
                         });

// Register 0 while PLL A (0x20), PLL B (0x40) or both are unlocked, and
// while the chip starts up (0x80).
struct wait_locked_row {
    const char* name;
    std::uint8_t reset;  // written to register 177 first
    unsigned lock_reads;
    bool never_locks;
    bool busy;
    bool present;
    std::uint8_t lock_bits;
    int polls;
    si5351_result result;
    std::vector<transaction> log;
};

const wait_locked_row wait_locked_rows[] = {
    {"pll_a_locked", 0x20U, 0U, false, false, true, LOL_A, DEFAULT_POLLS, SI5351_DONE,
     status_polls({0x00U})},
    {"pll_a_after_4_polls", 0x20U, 4U, false, false, true, LOL_A, DEFAULT_POLLS, SI5351_DONE,
     joined(repeated(0x20U, 4U), status_polls({0x00U}))},
    {"pll_b_after_4_polls", 0x80U, 4U, false, false, true, LOL_B, DEFAULT_POLLS, SI5351_DONE,
     joined(repeated(0x40U, 4U), status_polls({0x00U}))},
    {"both_after_2_polls", 0xA0U, 2U, false, false, true, LOL_A | LOL_B, DEFAULT_POLLS, SI5351_DONE,
     status_polls({0x60U, 0x60U, 0x00U})},
    {"locked_at_the_last_poll", 0x20U, 7U, false, false, true, LOL_A, 8U, SI5351_DONE,
     joined(repeated(0x20U, 7U), status_polls({0x00U}))},
    {"one_poll_too_few", 0x20U, 8U, false, false, true, LOL_A, 8U, SI5351_NOT_LOCKED,
     repeated(0x20U, 8U)},
    {"pll_a_never", 0x20U, 0U, true, false, true, LOL_A, 30U, SI5351_NOT_LOCKED,
     repeated(0x20U, 30U)},
    // 250 polls, 0.1 s at 100 kHz: the bound that the header gives.
    {"pll_a_never_by_default", 0x20U, 0U, true, false, true, LOL_A, DEFAULT_POLLS,
     SI5351_NOT_LOCKED, repeated(0x20U, 250U)},
    {"pll_b_never_is_not_pll_a", 0x80U, 0U, true, false, true, LOL_A, DEFAULT_POLLS, SI5351_DONE,
     status_polls({0x40U})},
    {"pll_b_never_of_both", 0x80U, 0U, true, false, true, LOL_A | LOL_B, 3U, SI5351_NOT_LOCKED,
     repeated(0x40U, 3U)},
    {"pll_a_never_of_both", 0x20U, 0U, true, false, true, LOL_A | LOL_B, 3U, SI5351_NOT_LOCKED,
     repeated(0x20U, 3U)},
    // A chip that starts up again has lost what it was given.
    {"starting_up_again", 0x20U, 0U, false, true, true, LOL_A, 3U, SI5351_NOT_READY,
     repeated(0x80U, 3U)},
    {"starting_up_again_while_unlocked", 0x20U, 0U, true, true, true, LOL_A, 3U, SI5351_NOT_READY,
     repeated(0xA0U, 3U)},
    {"no_polls", 0x20U, 0U, false, false, true, LOL_A, 0U, SI5351_NOT_LOCKED, {}},
    {"absent",
     0x20U,
     0U,
     false,
     false,
     false,
     LOL_A,
     DEFAULT_POLLS,
     SI5351_NO_ANSWER,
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
    ASSERT_TRUE(si5351_write(bus, &reset, 1U));
    bus.log.clear();
    bus.busy = GetParam().busy;
    bus.present = GetParam().present;
    const si5351_result result =
        GetParam().polls == DEFAULT_POLLS
            ? si5351_wait_locked(bus, GetParam().lock_bits)
            : si5351_wait_locked(bus, GetParam().lock_bits,
                                 static_cast<std::uint16_t>(GetParam().polls));
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(bus.log, GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(I2c, WaitLocked, testing::ValuesIn(wait_locked_rows),
                         [](const testing::TestParamInfo<wait_locked_row>& row) {
                             return std::string(row.param.name);
                         });

// Setting output 0 to 10 MHz on PLL A, register 3 holding 0x5A, with the
// wait for the lock: the same writes, then the status polled until PLL A
// has locked (bit 5 clear), and only then output 0 enabled.
const std::vector<transaction> ten_mhz_written = {
    ten_mhz_on_output_0.begin(),
    ten_mhz_on_output_0.begin() + 7,
};
const std::vector<transaction> output_0_enabled = {
    ten_mhz_on_output_0.begin() + 7,
    ten_mhz_on_output_0.end(),
};

struct set_locked_row {
    const char* name;
    unsigned lock_reads;
    bool never_locks;
    int polls;
    si5351_result result;
    std::vector<transaction> log;
    std::uint8_t register_3;
};

const set_locked_row set_locked_rows[] = {
    {"locked_at_once", 0U, false, DEFAULT_POLLS, SI5351_DONE,
     joined(joined(ten_mhz_written, status_polls({0x00U})), output_0_enabled), 0x5AU},
    {"locked_after_3_polls", 3U, false, DEFAULT_POLLS, SI5351_DONE,
     joined(joined(ten_mhz_written, status_polls({0x20U, 0x20U, 0x20U, 0x00U})), output_0_enabled),
     0x5AU},
    // The output stays disabled: it would give no steady clock.
    {"never_locked", 0U, true, 6U, SI5351_NOT_LOCKED, joined(ten_mhz_written, repeated(0x20U, 6U)),
     0x5BU},
    {"never_locked_by_default", 0U, true, DEFAULT_POLLS, SI5351_NOT_LOCKED,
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
    const output_writes_list writes = output_writes(ten_mhz, 0U, PLL_A, DRIVE_8MA);
    const si5351_result result =
        GetParam().polls == DEFAULT_POLLS
            ? si5351_set_output_locked(bus, writes)
            : si5351_set_output_locked(bus, writes, static_cast<std::uint16_t>(GetParam().polls));
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(bus.log, GetParam().log);
    EXPECT_EQ(bus.registers[3], GetParam().register_3);
}

INSTANTIATE_TEST_SUITE_P(I2c, SetLocked, testing::ValuesIn(set_locked_rows),
                         [](const testing::TestParamInfo<set_locked_row>& row) {
                             return std::string(row.param.name);
                         });

TEST(I2c, SetLockedOnPllBWaitsForPllB)
{
    model_bus bus = with_register_3(0x00U);
    bus.lock_reads = 1U;
    EXPECT_EQ(si5351_set_output_locked(bus, output_writes(ten_mhz, 5U, PLL_B, DRIVE_2MA)),
              SI5351_DONE);
    ASSERT_EQ(bus.log.size(), 14U);
    EXPECT_EQ(bus.log[6], (transaction{'w', {177U, 0x80U}}));
    EXPECT_EQ(std::vector<transaction>(bus.log.begin() + 7, bus.log.begin() + 11),
              status_polls({0x40U, 0x00U}));
    EXPECT_EQ(bus.log[13], (transaction{'w', {3U, 0x00U}}));
}

// A chip that stops answering at any transaction, the polls included:
// SI5351_NO_ANSWER, and nothing after it.
class NackLocked : public testing::TestWithParam<unsigned> {};

TEST_P(NackLocked, StopsTheRestUnwritten)
{
    model_bus bus = with_register_3(0x5AU);
    bus.lock_reads = 2U;
    bus.nack_at = GetParam();
    EXPECT_EQ(si5351_set_output_locked(bus, output_writes(ten_mhz, 0U, PLL_A, DRIVE_8MA)),
              SI5351_NO_ANSWER);
    EXPECT_EQ(bus.log.size(), GetParam());
}

// 7 transactions of writes, 3 polls of 2, 3 to enable.
INSTANTIATE_TEST_SUITE_P(I2c, NackLocked, testing::Range(1U, 17U),
                         [](const testing::TestParamInfo<unsigned>& row) {
                             return "at_transaction_" + std::to_string(row.param);
                         });

// A configuration of the whole chip, written by hand in the order that
// configuration_writes gives: outputs 0 and 2 on PLL A, output 1 on PLL B
// when with_pll_b, else off. Each block's bytes are its register's number,
// so that a byte out of place shows.
configuration_writes_list configuration(bool with_pll_b)
{
    std::vector<register_write> writes = {{3U, 0xFFU}};
    for (unsigned r = 16U; r < 24U; ++r) {
        writes.push_back({static_cast<std::uint8_t>(r), 0x80U});
    }
    writes.push_back({183U, 0xD2U});
    std::vector<unsigned> blocks = {26U};
    if (with_pll_b) {
        blocks.push_back(34U);
    }
    blocks.push_back(42U);
    if (with_pll_b) {
        blocks.push_back(50U);
    }
    blocks.push_back(58U);
    for (const unsigned first : blocks) {
        for (unsigned r = first; r < first + 8U; ++r) {
            writes.push_back({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(r)});
        }
    }
    for (unsigned r = 165U; r < 171U; ++r) {
        writes.push_back({static_cast<std::uint8_t>(r), 0x00U});
    }
    const std::vector<std::uint8_t> controls = {
        0x0FU, with_pll_b ? std::uint8_t{0x6FU} : std::uint8_t{0x80U}, 0x4FU, 0x80U, 0x80U, 0x80U};
    for (unsigned n = 0U; n < 6U; ++n) {
        writes.push_back({static_cast<std::uint8_t>(16U + n), controls[n]});
    }
    writes.push_back({177U, with_pll_b ? std::uint8_t{0xA0U} : std::uint8_t{0x20U}});
    writes.push_back({3U, with_pll_b ? std::uint8_t{0xF8U} : std::uint8_t{0xFAU}});
    configuration_writes_list list{};
    std::copy(writes.begin(), writes.end(), std::begin(list.write));
    list.count = static_cast<std::uint8_t>(writes.size());
    return list;
}

std::vector<unsigned> block_bytes(unsigned first, unsigned last)
{
    std::vector<unsigned> bytes = {first};
    for (unsigned r = first; r <= last; ++r) {
        bytes.push_back(r);
    }
    return bytes;
}

// What the configuration on PLL A alone sends before the wait: each run
// of registers as one burst.
const std::vector<transaction> pll_a_configured = {
    {'w', {3U, 0xFFU}},
    {'w', {16U, 0x80U, 0x80U, 0x80U, 0x80U, 0x80U, 0x80U, 0x80U, 0x80U}},
    {'w', {183U, 0xD2U}},
    {'w', block_bytes(26U, 33U)},
    {'w', block_bytes(42U, 49U)},
    {'w', block_bytes(58U, 65U)},
    {'w', {165U, 0U, 0U, 0U, 0U, 0U, 0U}},
    {'w', {16U, 0x0FU, 0x80U, 0x4FU, 0x80U, 0x80U, 0x80U}},
    {'w', {177U, 0x20U}},
};

// With PLL B too, registers 26 to 65 run on: bursts of three blocks.
const std::vector<transaction> both_configured = {
    {'w', {3U, 0xFFU}},
    {'w', {16U, 0x80U, 0x80U, 0x80U, 0x80U, 0x80U, 0x80U, 0x80U, 0x80U}},
    {'w', {183U, 0xD2U}},
    {'w', block_bytes(26U, 49U)},
    {'w', block_bytes(50U, 65U)},
    {'w', {165U, 0U, 0U, 0U, 0U, 0U, 0U}},
    {'w', {16U, 0x0FU, 0x6FU, 0x4FU, 0x80U, 0x80U, 0x80U}},
    {'w', {177U, 0xA0U}},
};

struct configure_row {
    const char* name;
    bool with_pll_b;
    unsigned lock_reads;
    bool never_locks;
    int polls;
    si5351_result result;
    std::vector<transaction> log;
    std::uint8_t register_3;
};

const configure_row configure_rows[] = {
    {"pll_a_locked_at_once", false, 0U, false, DEFAULT_POLLS, SI5351_DONE,
     joined(joined(pll_a_configured, status_polls({0x00U})), {{'w', {3U, 0xFAU}}}), 0xFAU},
    {"pll_a_after_3_polls", false, 3U, false, DEFAULT_POLLS, SI5351_DONE,
     joined(joined(pll_a_configured, status_polls({0x20U, 0x20U, 0x20U, 0x00U})),
            {{'w', {3U, 0xFAU}}}),
     0xFAU},
    {"both_after_2_polls", true, 2U, false, DEFAULT_POLLS, SI5351_DONE,
     joined(joined(both_configured, status_polls({0x60U, 0x60U, 0x00U})), {{'w', {3U, 0xF8U}}}),
     0xF8U},
    // The outputs stay disabled: they would give no steady clock.
    {"pll_a_never", false, 0U, true, 5U, SI5351_NOT_LOCKED,
     joined(pll_a_configured, repeated(0x20U, 5U)), 0xFFU},
    {"both_never_by_default", true, 0U, true, DEFAULT_POLLS, SI5351_NOT_LOCKED,
     joined(both_configured, repeated(0x60U, 250U)), 0xFFU},
};

void PrintTo(const configure_row& row, std::ostream* out)
{
    *out << row.name;
}

class Configure : public testing::TestWithParam<configure_row> {};

TEST_P(Configure, EnablesTheOutputsOnceThePllsHaveLocked)
{
    model_bus bus;
    bus.lock_reads = GetParam().lock_reads;
    bus.never_locks = GetParam().never_locks;
    const configuration_writes_list writes = configuration(GetParam().with_pll_b);
    const si5351_result result =
        GetParam().polls == DEFAULT_POLLS
            ? si5351_configure(bus, writes)
            : si5351_configure(bus, writes, static_cast<std::uint16_t>(GetParam().polls));
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(bus.log, GetParam().log);
    EXPECT_EQ(bus.registers[3], GetParam().register_3);
}

INSTANTIATE_TEST_SUITE_P(I2c, Configure, testing::ValuesIn(configure_rows),
                         [](const testing::TestParamInfo<configure_row>& row) {
                             return std::string(row.param.name);
                         });

// Every register of the list holds its value afterwards.
TEST(I2c, ConfigureLeavesEveryRegisterAsTheListSays)
{
    model_bus bus;
    const configuration_writes_list writes = configuration(true);
    ASSERT_EQ(si5351_configure(bus, writes), SI5351_DONE);
    std::array<int, 256> last{};
    last.fill(-1);
    unsigned i = 0U;
    for (const register_write& w : writes.write) {
        if (i++ < writes.count) {
            last.at(w.address) = w.value;
        }
    }
    for (unsigned r = 0U; r < 256U; ++r) {
        EXPECT_EQ(last.at(r) < 0 ? 0 : last.at(r), bus.registers.at(r)) << "register " << r;
    }
}

// A list with no PLL reset is written whole, with no wait.
TEST(I2c, ConfigureWithNoResetDoesNotWait)
{
    model_bus bus;
    bus.never_locks = true;
    configuration_writes_list writes{};
    writes.write[0] = {3U, 0xFEU};
    writes.write[1] = {4U, 0x01U};
    writes.count = 2U;
    EXPECT_EQ(si5351_configure(bus, writes), SI5351_DONE);
    EXPECT_EQ(bus.log, (std::vector<transaction>{{'w', {3U, 0xFEU, 0x01U}}}));
}

// A count beyond the list's room writes the room and no more.
TEST(I2c, ConfigureWritesNoMoreThanTheListHolds)
{
    model_bus bus;
    configuration_writes_list writes{};
    std::uint8_t next = 100U;
    for (register_write& w : writes.write) {
        w = {next++, 1U};
    }
    writes.count = 200U;
    EXPECT_EQ(si5351_configure(bus, writes), SI5351_DONE);
    EXPECT_EQ(bus.registers.at(100U + CONFIGURATION_WRITE_COUNT - 1U), 1U);
    EXPECT_EQ(bus.registers.at(100U + CONFIGURATION_WRITE_COUNT), 0U);
    std::size_t values = 0U;
    for (const transaction& t : bus.log) {
        values += t.bytes.size() - 1U;
    }
    EXPECT_EQ(values, CONFIGURATION_WRITE_COUNT);
}

// A chip that stops answering at any transaction, the polls included:
// SI5351_NO_ANSWER, and nothing after it; every output still disabled.
class NackConfigure : public testing::TestWithParam<unsigned> {};

TEST_P(NackConfigure, StopsTheRestUnwritten)
{
    model_bus bus;
    bus.registers[3] = 0x00U;
    bus.lock_reads = 2U;
    bus.nack_at = GetParam();
    EXPECT_EQ(si5351_configure(bus, configuration(true)), SI5351_NO_ANSWER);
    EXPECT_EQ(bus.log.size(), GetParam());
    EXPECT_EQ(bus.registers[3], GetParam() == 1U ? 0x00U : 0xFFU);
}

// 8 bursts, 3 polls of 2, the last write.
INSTANTIATE_TEST_SUITE_P(I2c, NackConfigure, testing::Range(1U, 16U),
                         [](const testing::TestParamInfo<unsigned>& row) {
                             return "at_transaction_" + std::to_string(row.param);
                         });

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
    return output_writes(plan, 0U, PLL_A, drive);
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
    bool ok;
    std::vector<transaction> traffic;  // register 3 holding 0x5A
};

const retune_row retune_rows[] = {
    {"same_plan", on_0(exact_10_025_mhz), on_0(exact_10_025_mhz), {false, 0U, 0U}, true, {}},
    {"step_keeping_p3_from_p1_low_to_p2_low",
     on_0(exact_10_025_mhz),
     on_0(exact_10_075_mhz),
     {false, 4U, 4U},
     true,
     {{'w', {30U, 0x17U, 0x00U, 0x00U, 0x02U}}}},
    {"step_changing_p3_from_p3_low",
     on_0(exact_10_mhz),
     on_0(exact_10_025_mhz),
     {false, 1U, 7U},
     true,
     {{'w', {27U, 0x32U, 0x00U, 0x0AU, 0x07U, 0x00U, 0x00U, 0x22U}}}},
    {"first_register_alone",
     on_0(exact_10_025_mhz),
     with_value(on_0(exact_10_025_mhz), 0U, 0x01U),
     {false, 0U, 1U},
     true,
     {{'w', {26U, 0x01U}}}},
    {"last_register_alone",
     on_0(exact_10_025_mhz),
     with_value(on_0(exact_10_025_mhz), 7U, 0x23U),
     {false, 7U, 1U},
     true,
     {{'w', {33U, 0x23U}}}},
    {"step_on_output_5_and_pll_b",
     output_writes(exact_10_025_mhz, 5U, PLL_B, DRIVE_8MA),
     output_writes(exact_10_075_mhz, 5U, PLL_B, DRIVE_8MA),
     {false, 4U, 4U},
     true,
     {{'w', {38U, 0x17U, 0x00U, 0x00U, 0x02U}}}},
    {"divider_change", on_0(exact_7_mhz), on_0(ten_mhz), {true, 0U, 8U}, true, ten_mhz_on_output_0},
    {"output_block_alone_changed",
     on_0(ten_mhz),
     with_value(on_0(ten_mhz), 8U, 0x01U),
     {true, 0U, 0U},
     true,
     ten_mhz_with(4U, 1U, 0x01U)},
    {"drive_change",
     on_0(ten_mhz),
     on_0(ten_mhz, DRIVE_2MA),
     {true, 0U, 0U},
     true,
     ten_mhz_with(5U, 1U, 0x4CU)},
    {"from_pll_b",
     output_writes(ten_mhz, 0U, PLL_B, DRIVE_8MA),
     on_0(ten_mhz),
     {true, 0U, 8U},
     true,
     ten_mhz_on_output_0},
    {"from_output_2",
     output_writes(ten_mhz, 2U, PLL_A, DRIVE_8MA),
     on_0(ten_mhz),
     {true, 0U, 8U},
     true,
     ten_mhz_on_output_0},
    {"output_6_unchanged",
     output_writes(ten_mhz, 6U, PLL_A, DRIVE_8MA),
     output_writes(ten_mhz, 6U, PLL_A, DRIVE_8MA),
     {false, 0U, 0U},
     false,
     {}},
    {"output_6_step",
     output_writes(exact_10_025_mhz, 6U, PLL_A, DRIVE_8MA),
     output_writes(exact_10_075_mhz, 6U, PLL_A, DRIVE_8MA),
     {false, 4U, 4U},
     false,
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
    si5351_set_output(bus, GetParam().current);
    bus.log.clear();
    EXPECT_EQ(si5351_retune(bus, GetParam().current, GetParam().next), GetParam().ok);
    EXPECT_EQ(bus.log, GetParam().traffic);
    if (GetParam().ok) {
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

// A chip that stops answering while it is retuned from 10025000 Hz: false,
// and nothing after the transaction it did not answer.
struct retune_nack_row {
    const char* name;
    output_writes_list next;
    bool present;
    unsigned nack_at;
    std::size_t transactions;
};

const retune_nack_row retune_nack_rows[] = {
    {"step_at_its_burst", on_0(exact_10_075_mhz), true, 1U, 1U},
    {"step_with_no_chip", on_0(exact_10_075_mhz), false, 0U, 1U},
    {"divider_change_at_reading_register_3", on_0(exact_7_mhz), true, 2U, 2U},
    {"divider_change_at_the_pll_block", on_0(exact_7_mhz), true, 4U, 4U},
    {"divider_change_at_enabling", on_0(exact_7_mhz), true, 10U, 10U},
    {"divider_change_with_no_chip", on_0(exact_7_mhz), false, 0U, 1U},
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
    ASSERT_TRUE(si5351_set_output(bus, current));
    bus.log.clear();
    bus.present = GetParam().present;
    bus.nack_at = GetParam().nack_at;
    EXPECT_FALSE(si5351_retune(bus, current, GetParam().next));
    EXPECT_EQ(bus.log.size(), GetParam().transactions);
}

INSTANTIATE_TEST_SUITE_P(I2c, RetuneNack, testing::ValuesIn(retune_nack_rows),
                         [](const testing::TestParamInfo<retune_nack_row>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
