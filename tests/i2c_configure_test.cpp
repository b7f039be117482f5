// The whole chip's configuration over I2C, through the modelled bus: every
// run of registers in bursts, the outputs enabled once the PLLs have locked.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "i2c/i2c.h"
#include "model_bus.h"
#include "registers/configuration.h"
#include "registers/registers.h"

using namespace fracdiv;

namespace {

// A configuration of the whole chip, written by hand in the order that
// configuration_writes gives: outputs 0 and 2 on PLL A, output 1 on PLL B
// when with_pll_b, else off. Each block's bytes are its register's number,
// so that a byte out of place shows.
configuration_writes_list configuration(bool with_pll_b)
{
    std::vector<register_write> writes = {{3U, 0xFFU}, {15U, 0x00U}};
    for (unsigned r = 16U; r < 24U; ++r) {
        writes.push_back({static_cast<std::uint8_t>(r), 0x80U});
    }
    writes.push_back({183U, 0xD2U});
    writes.push_back({149U, 0x00U});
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
    list.ok = true;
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
    {'w', {15U, 0x00U, 0x80U, 0x80U, 0x80U, 0x80U, 0x80U, 0x80U, 0x80U, 0x80U}},
    {'w', {183U, 0xD2U}},
    {'w', {149U, 0x00U}},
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
    {'w', {15U, 0x00U, 0x80U, 0x80U, 0x80U, 0x80U, 0x80U, 0x80U, 0x80U, 0x80U}},
    {'w', {183U, 0xD2U}},
    {'w', {149U, 0x00U}},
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
    {"pll_a_locked_at_once", false, 0U, false, DEFAULT_POLLS, si5351_result::done,
     joined(joined(pll_a_configured, status_polls({0x00U})), {{'w', {3U, 0xFAU}}}), 0xFAU},
    {"pll_a_after_3_polls", false, 3U, false, DEFAULT_POLLS, si5351_result::done,
     joined(joined(pll_a_configured, status_polls({0x20U, 0x20U, 0x20U, 0x00U})),
            {{'w', {3U, 0xFAU}}}),
     0xFAU},
    {"both_after_2_polls", true, 2U, false, DEFAULT_POLLS, si5351_result::done,
     joined(joined(both_configured, status_polls({0x60U, 0x60U, 0x00U})), {{'w', {3U, 0xF8U}}}),
     0xF8U},
    // The outputs stay disabled: they would give no steady clock.
    {"pll_a_never", false, 0U, true, 5U, si5351_result::not_locked,
     joined(pll_a_configured, repeated(0x20U, 5U)), 0xFFU},
    {"both_never_by_default", true, 0U, true, DEFAULT_POLLS, si5351_result::not_locked,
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
            ? si5351_configure(si5351_at(bus), writes)
            : si5351_configure(si5351_at(bus), writes,
                               static_cast<std::uint16_t>(GetParam().polls));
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
    ASSERT_EQ(si5351_configure(si5351_at(bus), writes), si5351_result::done);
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
    writes.ok = true;
    writes.write[0] = {3U, 0xFEU};
    writes.write[1] = {4U, 0x01U};
    writes.count = 2U;
    EXPECT_EQ(si5351_configure(si5351_at(bus), writes), si5351_result::done);
    EXPECT_EQ(bus.log, (std::vector<transaction>{{'w', {3U, 0xFEU, 0x01U}}}));
}

// A count beyond the list's room writes the room and no more.
TEST(I2c, ConfigureWritesNoMoreThanTheListHolds)
{
    model_bus bus;
    configuration_writes_list writes{};
    writes.ok = true;
    std::uint8_t next = 100U;
    for (register_write& w : writes.write) {
        w = {next++, 1U};
    }
    writes.count = 200U;
    EXPECT_EQ(si5351_configure(si5351_at(bus), writes), si5351_result::done);
    EXPECT_EQ(bus.registers.at(100U + CONFIGURATION_WRITE_COUNT - 1U), 1U);
    EXPECT_EQ(bus.registers.at(100U + CONFIGURATION_WRITE_COUNT), 0U);
    std::size_t values = 0U;
    for (const transaction& t : bus.log) {
        values += t.bytes.size() - 1U;
    }
    EXPECT_EQ(values, CONFIGURATION_WRITE_COUNT);
}

// A chip that stops answering at any transaction, the polls included:
// si5351_result::no_answer, and nothing after it; every output still disabled.
class NackConfigure : public testing::TestWithParam<unsigned> {};

TEST_P(NackConfigure, StopsTheRestUnwritten)
{
    model_bus bus;
    bus.registers[3] = 0x00U;
    bus.lock_reads = 2U;
    bus.nack_at = GetParam();
    EXPECT_EQ(si5351_configure(si5351_at(bus), configuration(true)), si5351_result::no_answer);
    EXPECT_EQ(bus.log.size(), GetParam());
    EXPECT_EQ(bus.registers[3], GetParam() == 1U ? 0x00U : 0xFFU);
}

// 9 bursts, 3 polls of 2, the last write.
INSTANTIATE_TEST_SUITE_P(I2c, NackConfigure, testing::Range(1U, 17U),
                         [](const testing::TestParamInfo<unsigned>& row) {
                             return "at_transaction_" + std::to_string(row.param);
                         });

}  // namespace
