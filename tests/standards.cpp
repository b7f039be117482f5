// The headers as callers of every standard from C++11 on see them: each
// build of this file folds every case table at compile time, and
// instantiates the I2C calls for a bus with Wire's calls.

#include <fracdiv.h>

#include <stddef.h>

#include "closest_cases.h"
#include "divider_cases.h"
#include "frequency_cases.h"
#include "plan_cases.h"
#include "record_cases.h"
#include "retune_cases.h"

// Most of this is settled by the compiler: the assertions fold the tables, frequency literals and
// operators into constants, so a wrong value stops the build and nothing has to run. The write
// list for 10 MHz is also built as a constant, then serves twice, as the subject of assertions and
// as the data passed to the I2C calls. Those calls are templates on the bus, so a stub with one
// byte of state is enough to have their bodies compiled.
static_assert(cases::rows_hold(cases::ratio_rows), "a ratio row fails at compile time");
static_assert(cases::rows_hold(cases::encode_rows), "an encode row fails at compile time");
static_assert(cases::rows_hold(closest_cases::closest_rows),
              "a closest ratio row fails at compile time");
static_assert(plan_cases::rows_hold(plan_cases::plan_rows), "a plan row fails at compile time");
static_assert(plan_cases::rows_hold(plan_cases::plan_refused_rows),
              "a refused plan row fails at compile time");
static_assert(plan_cases::rows_hold(plan_cases::exact_plan_rows),
              "an exact plan row fails at compile time");
static_assert(plan_cases::rows_hold(plan_cases::exact_plan_refused_rows),
              "a refused exact plan row fails at compile time");
static_assert(plan_cases::rows_hold(plan_cases::pack_rows), "a pack row fails at compile time");
static_assert(plan_cases::rows_hold(plan_cases::check_rows), "a check row fails at compile time");
static_assert(retune_cases::rows_hold(retune_cases::retune_rows),
              "a retune row fails at compile time");

namespace {

// The literals, read from their digits: each its exact millihertz.
struct literal_row {
    frequency value;
    // Written as a plain integer, so the expected value does not pass through the literal
    // operators under test.
    uint64_t millihertz;
};

// 7.0740005 MHz is 7.0740005 * 10^9 = 7074000500 mHz. The UINT64_MAX rows need all 64 bits, more
// than a double's 53-bit significand holds, so a conversion through double would fail them. Zeros
// past the last millihertz digit are accepted.
constexpr literal_row literal_rows[] = {
    {10_MHz, 10000000000U},
    {7.0740005_MHz, 7074000500U},
    {1.465_Hz, 1465U},
    {25_kHz, 25000000U},
    {14097100_Hz, 14097100000U},
    {2.5_kHz, 2500000U},
    {200_MHz, 200000000000U},
    {27.000001_MHz, 27000001000U},
    {0.999999999_MHz, 999999999U},
    {0.001_Hz, 1U},
    {0.000001_kHz, 1U},
    {0_Hz, 0U},
    {0_MHz, 0U},
    {0.5_Hz, 500U},
    {.5_Hz, 500U},
    {5._kHz, 5000000U},
    {1.4640_Hz, 1464U},
    {7.07400050000_MHz, 7074000500U},
    {18446744073709551.615_Hz, UINT64_MAX},
    {18446744073709.551615_kHz, UINT64_MAX},
    {18446744073.709551615_MHz, UINT64_MAX},
    {18446744073_MHz, 18446744073000000000U},
};

// A single return statement, since C++11 allows a constexpr function little more.
constexpr bool row_holds(const literal_row& row)
{
    return row.value.millihertz == row.millihertz;
}
static_assert(cases::rows_hold(literal_rows), "a literal is not its exact millihertz");

// UINT64_MAX / 1000 is 18446744073709551 Hz, the most whole hertz whose millihertz fit 64 bits.
// One hertz more gives the zero frequency, not a wrapped value, so zero can mean either 0 Hz or
// too large.
static_assert(hertz(UINT64_MAX / 1000U) == millihertz(UINT64_MAX / 1000U * 1000U) &&
                  hertz(UINT64_MAX / 1000U + 1U) == frequency{0U} && hertz(0U) == 0_Hz &&
                  hertz(14097100U) == 14097100_Hz &&
                  millihertz(UINT64_MAX) == frequency{UINT64_MAX},
              "hertz and millihertz");
// 1 Hz and 1.001 Hz are one millihertz apart, the smallest step, so a comparison in whole hertz
// would fail here.
static_assert(1_Hz < 1.001_Hz && !(1.001_Hz < 1_Hz) && !(1_Hz < 1_Hz) && 1_Hz <= 1_Hz &&
                  !(1.001_Hz <= 1_Hz) && 1.001_Hz > 1_Hz && !(1_Hz > 1_Hz) && 1_Hz >= 1_Hz &&
                  !(1_Hz >= 1.001_Hz) && 1_kHz == 1000_Hz && !(1_kHz == 1001_Hz) &&
                  1_kHz != 1001_Hz && !(1_MHz != 1000_kHz),
              "the comparisons");
// 25 MHz * 12345 / 10^9 is 308.625 Hz, added; -1000000 ppb is -0.1 %, which takes off 25 kHz.
static_assert(calibrated(25_MHz, int32_t{12345}) == 25000308.625_Hz &&
                  calibrated(25_MHz, int64_t{-1000000}) == 24.975_MHz,
              "calibrated, at compile time, of either width of ppb");

static_assert(cases::rows_hold(frequency_cases::calibrated_rows),
              "a calibrated row fails at compile time");

static_assert(record_cases::rows_read(record_cases::record_rows),
              "a calibration record's row reads otherwise at compile time");

}  // namespace

namespace {

// A bus with the calls of Arduino's Wire, and their types: non-const, as a
// bus object is.
class stub_bus {
public:
    void beginTransmission(uint8_t address) { last_ = address; }
    size_t write(uint8_t byte)
    {
        last_ = byte;
        return 1U;
    }
    // Wire returns 0 for success: a nonzero last byte gives that, a zero one gives 1.
    uint8_t endTransmission() { return take() == 0U ? 1U : 0U; }
    uint8_t requestFrom(uint8_t address, uint8_t count)
    {
        last_ = address;
        return count;
    }
    int read() { return take(); }

private:
    // Reading clears the byte, so a second read with no write between returns 0.
    uint8_t take()
    {
        const uint8_t value = last_;
        last_ = 0U;
        return value;
    }

    uint8_t last_ = 0U;
};

// Static storage makes the list's address a constant, which the pointer comparison below needs.
constexpr output_writes_list ten_mhz_writes =
    output_writes(plan_clock(25000000UL, 10000000UL), {5U, PLL_B, DRIVE_2MA});
static_assert(ten_mhz_writes.ok && ten_mhz_writes.output == 5U,
              "the list carries its output, and is ok");
// The second case has a good plan, so only the output number can refuse it: 5 passes, 6 does not.
static_assert(!output_writes(NO_PLAN, {0U, PLL_A, DRIVE_8MA}).ok &&
                  !output_writes(plan_clock(25000000UL, 10000000UL), {6U, PLL_A, DRIVE_8MA}).ok,
              "a list of a failed plan, or for output 6, is not ok");
// What changes between two lists, at compile time: nothing between a list
// and itself, so no run.
constexpr writes_change no_change = writes_change_of(ten_mhz_writes, ten_mhz_writes);
static_assert(!no_change.output_changed && no_change.first == 0U && no_change.count == 0U &&
                  pll_run_writes(ten_mhz_writes, no_change) == &ten_mhz_writes.write[0],
              "a list changes nothing from itself");

}  // namespace

// Every I2C call, once; external, so that each is compiled.
bool i2c_calls(uint8_t n)
{
    stub_bus bus;
    // An explicit address here; the wait for ready below leaves it out, so both forms compile.
    const si5351_chip<stub_bus> chip = si5351_at(bus, 0x61U);
    uint8_t value = 0U;
    // The chain stops at the first unexpected result when run, yet all its calls are instantiated.
    const si5351_result done = si5351_result::done;
    return si5351_ready(chip) == done && si5351_read(chip, DEVICE_STATUS, value) == done &&
           si5351_write(chip, &ten_mhz_writes.write[0], OUTPUT_WRITE_COUNT) == done &&
           si5351_enable_output(chip, n, output_state::enabled) == done &&
           si5351_set_output(chip, ten_mhz_writes) == done &&
           si5351_retune(chip, ten_mhz_writes, ten_mhz_writes).action == retune_action::unchanged &&
           si5351_wait_ready(si5351_at(bus)) == done &&
           si5351_wait_locked(chip, LOL_A | LOL_B, 1U) == done &&
           si5351_set_output_locked(chip, ten_mhz_writes) == done &&
           si5351_configure(chip, configuration_writes_list{}) == si5351_result::refused;
}
