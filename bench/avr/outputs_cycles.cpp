// Cycles of one whole-chip configuration on an ATmega328P: plan_outputs and
// configuration_writes for a request of three outputs, a line per request:
// "<cycles> <reference> <output 0> <output 1> <output 2> <name>", each
// frequency in hertz, with its millihertz after a point where it has any.
// Built with MILLIHERTZ_ROWS 0, the requests in whole hertz, which the
// search takes in 32-bit hertz; with 1, those from calibrated references or
// with fractions of a hertz, which it takes in 64-bit millihertz.

#include <avr/io.h>
#include <avr/pgmspace.h>
#include <stdint.h>
#include <string.h>

#include "long_count.h"
#include "plan/outputs.h"
#include "registers/configuration.h"

using namespace fracdiv;

namespace {

struct configuration {
    char name[40];
    uint64_t reference;  // millihertz
    uint64_t output[3];  // millihertz
    uint8_t lags[3];     // NOT_LAGGING, or the output that this one lags
};

constexpr uint8_t N = NOT_LAGGING;

constexpr uint64_t hz(uint64_t n)
{
    return n * MILLIHERTZ_PER_HZ;
}

// A crystal's nominal frequency in hertz off by ppb, in millihertz.
constexpr uint64_t crystal(uint64_t nominal_hz, int64_t ppb)
{
    return calibrated(hertz(nominal_hz), ppb).millihertz;
}

#if !MILLIHERTZ_ROWS

// Common sets of outputs, one of each kind that the search treats apart,
// then the slowest found. A set costs more the more candidate VCOs its
// outputs have (about 300 MHz / 2m each) and the more of them it must test
// for an exact PLL. Over 15000 random sets of three from 10, 20, 24, 25, 26,
// 27, 30 and 40 MHz crystals, and 27000 from references between 10 and 40
// MHz, the slowest were outputs below 3906.25 Hz (R = 128) from a crystal
// and, from references with a large prime factor (13924931 Hz is prime),
// outputs whose VCOs make few PLLs exact, or none.
const configuration configurations[] PROGMEM = {
    {"mhz_outputs", hz(25000000U), {hz(10000000U), hz(12000000U), hz(7074000U)}, {N, N, N}},
    {"ft8_bands_from_27_mhz",
     hz(27000000U),
     {hz(14074000U), hz(7074000U), hz(10136000U)},
     {N, N, N}},
    {"watch_crystal", hz(25000000U), {hz(32768U), hz(10000000U), hz(27000000U)}, {N, N, N}},
    {"quadrature_pair", hz(25000000U), {hz(7074000U), hz(7074000U), hz(10000000U)}, {N, 0U, N}},
    {"quadrature_pair_from_27_mhz",
     hz(27000000U),
     {hz(14074000U), hz(14074000U), hz(100000000U)},
     {N, 0U, N}},
    {"two_above_150_mhz",
     hz(25000000U),
     {hz(200000000U), hz(160000000U), hz(10000000U)},
     {N, N, N}},
    {"audio", hz(25000000U), {hz(24576000U), hz(22579200U), hz(12000000U)}, {N, N, N}},
    {"audio_from_27_mhz", hz(27000000U), {hz(24576000U), hz(22579200U), hz(12288000U)}, {N, N, N}},
    {"three_odd_outputs", hz(25000000U), {hz(10000019U), hz(33333337U), hz(144000001U)}, {N, N, N}},
    {"slowest_from_a_crystal", hz(30000000U), {hz(3620U), hz(3776U), hz(3352U)}, {N, N, N}},
    {"slowest_found", hz(13924931U), {hz(1127663U), hz(12965013U), hz(13162971U)}, {N, N, N}},
};
#else
// From calibrated references (a crystal's error of 12345 ppb, 27 MHz's
// -2100 ppb, near-nominal ones of 1 to 50 ppb either way), and outputs with
// fractions of a hertz from whole and calibrated references. Almost no V
// makes the PLL exact from such a reference, so that the search forms the
// closest fractions that tell which outputs are within half a millihertz.
const configuration configurations[] PROGMEM = {
    {"mhz_outputs_25_mhz_12345_ppb",
     crystal(25000000U, 12345),
     {hz(10000000U), hz(12000000U), hz(7074000U)},
     {N, N, N}},
    {"ft8_bands_27_mhz_minus_2100_ppb",
     crystal(27000000U, -2100),
     {hz(14074000U), hz(7074000U), hz(10136000U)},
     {N, N, N}},
    {"mhz_outputs_25_mhz_1_ppb",
     crystal(25000000U, 1),
     {hz(10000000U), hz(12000000U), hz(7074000U)},
     {N, N, N}},
    {"mhz_outputs_25_mhz_minus_1_ppb",
     crystal(25000000U, -1),
     {hz(10000000U), hz(12000000U), hz(7074000U)},
     {N, N, N}},
    {"ft8_bands_27_mhz_50_ppb",
     crystal(27000000U, 50),
     {hz(14074000U), hz(7074000U), hz(10136000U)},
     {N, N, N}},
    {"audio_25_mhz_minus_20_ppb",
     crystal(25000000U, -20),
     {hz(24576000U), hz(22579200U), hz(12000000U)},
     {N, N, N}},
    {"watch_crystal_26_mhz_minus_7_ppb",
     crystal(26000000U, -7),
     {hz(32768U), hz(10000000U), hz(27000000U)},
     {N, N, N}},
    {"quadrature_pair_25_mhz_12345_ppb",
     crystal(25000000U, 12345),
     {hz(7074000U) + 500U, hz(7074000U) + 500U, hz(10000000U)},
     {N, 0U, N}},
    {"two_above_150_mhz_40_mhz_minus_3_ppb",
     crystal(40000000U, -3),
     {hz(200000000U), hz(160000000U), hz(10000000U)},
     {N, N, N}},
    {"ft8_tones_from_25_mhz",
     hz(25000000U),
     {hz(14075562U) + 500U, hz(7075562U) + 500U, hz(10137562U) + 500U},
     {N, N, N}},
    {"millihertz_outputs_25_mhz_12345_ppb",
     crystal(25000000U, 12345),
     {hz(10000000U) + 1U, hz(12000000U) + 500U, hz(7074000U) + 250U},
     {N, N, N}},
    {"low_outputs_30_mhz_12_ppb",
     crystal(30000000U, 12),
     {hz(3620U), hz(3776U), hz(3352U)},
     {N, N, N}},
    {"odd_outputs_10_mhz_minus_50_ppb",
     crystal(10000000U, -50),
     {hz(10000019U), hz(33333337U) + 333U, hz(144000001U)},
     {N, N, N}},
};
#endif

// The request reaches the calls, and their writes leave them, through asm
// statements that the compiler cannot see into.
uint32_t cycles_of_configuration(const outputs_request& request)
{
    const uint16_t start = start_counting();
    outputs_request copy = request;
    __asm__ volatile("" : : "m"(copy) : "memory");
    const outputs_plan plan = plan_outputs(copy);
    const configuration_writes_list writes =
        configuration_writes(plan, DRIVE_8MA, crystal_reference(CRYSTAL_LOAD_10PF));
    __asm__ volatile("" : : "m"(writes) : "memory");
    return cycles_since(start);
}

// A frequency in hertz, with its millihertz after a point where it has any.
void put_space_hertz(uint64_t millihertz)
{
    serial_put(' ');
    put_number(serial_put, static_cast<uint32_t>(millihertz / MILLIHERTZ_PER_HZ));
    const auto fraction = static_cast<uint32_t>(millihertz % MILLIHERTZ_PER_HZ);
    if (fraction != 0U) {
        serial_put('.');
        for (uint32_t digit = 100U; digit != 0U; digit /= 10U) {
            serial_put(static_cast<char>('0' + fraction / digit % 10U));
        }
    }
}

}  // namespace

int main()
{
    serial_begin();
    start_cycle_counter();
    const uint32_t overhead = cycles_of_nothing_long();
    for (const configuration& row : configurations) {
        configuration c;
        memcpy_P(&c, &row, sizeof c);
        outputs_request request{};
        request.reference = frequency{c.reference};
        for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
            request.lags[n] = NOT_LAGGING;
        }
        for (uint8_t n = 0U; n < 3U; ++n) {
            request.output[n] = frequency{c.output[n]};
            request.lags[n] = c.lags[n];
        }
        put_number(serial_put, cycles_of_configuration(request) - overhead);
        put_space_hertz(c.reference);
        for (uint8_t n = 0U; n < 3U; ++n) {
            put_space_hertz(c.output[n]);
        }
        serial_put(' ');
        put_text(serial_put, c.name);
        serial_put('\n');
    }
    stop();
}
