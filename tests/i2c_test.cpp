// The I2C writes on the host, through a bus that models the chip as the
// simulator harness does: registers whose address advances with each byte,
// a status that reads busy until told otherwise, and a log of transactions.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "i2c/i2c.h"
#include "plan/plan.h"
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
    unsigned nack_at = 0U;  // the transaction that the chip does not acknowledge, from 1
    std::vector<transaction> log;

    void beginTransmission(std::uint8_t address)
    {
        address_ = address;
        log.push_back({'w', {}});
    }
    std::size_t write(std::uint8_t byte)
    {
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
            const std::uint8_t value =
                pointer_ == 0U ? (busy ? 0x80U : 0x00U) : registers.at(pointer_);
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

    std::uint8_t address_ = 0U;
    std::uint8_t pointer_ = 0U;
    std::vector<int> unread_;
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

INSTANTIATE_TEST_SUITE_P(I2c, OutputNumber, testing::ValuesIn(output_rows),
                         [](const testing::TestParamInfo<output_row>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
