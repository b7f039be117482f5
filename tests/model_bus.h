// A bus that models the chip as the simulator harness does, for the I2C
// tests on the host: registers whose address advances with each byte, a
// status that reads busy until told otherwise (or for a number of reads),
// loss-of-lock bits that a PLL's reset sets for a number of reads (or for
// good), and a log of transactions; and the traffic that the tests share.
#ifndef FRACDIV_TESTS_MODEL_BUS_H
#define FRACDIV_TESTS_MODEL_BUS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "i2c/i2c.h"
#include "plan/plan.h"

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

// The calls' results and what a retune did, by name where a test fails.
namespace fracdiv {
inline void PrintTo(si5351_result result, std::ostream* out)
{
    static const std::array<const char*, 5> names = {
        {"done", "no_answer", "starting_up", "not_locked", "refused"}};
    *out << names.at(static_cast<std::size_t>(result));
}
inline void PrintTo(retune_action action, std::ostream* out)
{
    static const std::array<const char*, 3> names = {{"unchanged", "pll_run", "full_write"}};
    *out << names.at(static_cast<std::size_t>(action));
}
inline bool operator==(const si5351_retuned& x, const si5351_retuned& y)
{
    return x.result == y.result && x.action == y.action;
}
inline void PrintTo(const si5351_retuned& retuned, std::ostream* out)
{
    PrintTo(retuned.result, out);
    *out << ", ";
    PrintTo(retuned.action, out);
}
}  // namespace fracdiv

inline void PrintTo(const transaction& t, std::ostream* out)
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
    std::uint8_t chip_address = fracdiv::SI5351_ADDRESS;  // the one it answers at
    std::vector<transaction> log;
    std::vector<std::uint8_t> addresses;  // each transaction's, in the log's order

    void beginTransmission(std::uint8_t address)
    {
        address_ = address;
        addresses.push_back(address);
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
        addresses.push_back(address);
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

    bool answers() const { return present && address_ == chip_address && log.size() != nack_at; }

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

constexpr fracdiv::clock_plan ten_mhz = fracdiv::plan_clock(25000000U, 10000000U);

// What setting output 0 to 10 MHz on PLL A sends, register 3 holding 0x5A.
inline const std::vector<transaction> ten_mhz_on_output_0 = {
    {'w', {3U}},
    {'r', {0x5AU}},
    {'w', {3U, 0x5BU}},
    {'w', {26U, 0xFFU, 0xFFU, 0x00U, 0x0AU, 0x00U, 0xF0U, 0x00U, 0x00U}},
    {'w', {42U, 0x00U, 0x01U, 0x00U, 0x1CU, 0x00U, 0x00U, 0x00U, 0x00U}},
    {'w', {16U, 0x4FU}},
    {'w', {149U, 0x00U}},
    {'w', {177U, 0x20U}},
    {'w', {3U}},
    {'r', {0x5BU}},
    {'w', {3U, 0x5AU}},
};

// The waits. Each poll is a write of the status register's address and a
// read of one byte; a wait never writes anything else.
inline std::vector<transaction> status_poll(std::uint8_t value)
{
    return {{'w', {0U}}, {'r', {value}}};
}

inline std::vector<transaction> status_polls(const std::vector<std::uint8_t>& values)
{
    std::vector<transaction> polls;
    for (const std::uint8_t value : values) {
        for (const transaction& t : status_poll(value)) {
            polls.push_back(t);
        }
    }
    return polls;
}

inline std::vector<transaction> repeated(std::uint8_t value, unsigned count)
{
    return status_polls(std::vector<std::uint8_t>(count, value));
}

inline std::vector<transaction> joined(std::vector<transaction> first,
                                       const std::vector<transaction>& rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// A chip whose register 3 holds value.
inline model_bus with_register_3(std::uint8_t value)
{
    model_bus bus;
    bus.registers[3] = value;
    return bus;
}

// The waits' own bound where a test gives none.
constexpr int DEFAULT_POLLS = -1;

#endif
