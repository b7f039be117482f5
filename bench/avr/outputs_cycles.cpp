// Cycles of one whole-chip configuration on an ATmega328P: plan_outputs and
// configuration_writes for a request of three outputs, a line per request:
// "<cycles> <reference> <output 0> <output 1> <output 2> <name>".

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
    char name[32];
    uint32_t reference_hz;
    uint32_t output_hz[3];
    uint8_t lags[3];  // NOT_LAGGING, or the output that this one lags
};

constexpr uint8_t N = NOT_LAGGING;

// Common sets of outputs, one of each kind that the search treats apart,
// then the slowest found. A set costs more the more candidate VCOs its
// outputs have (about 300 MHz / 2m each) and the more of them it must test
// for an exact PLL. Over 15000 random sets of three from 10, 20, 24, 25, 26,
// 27, 30 and 40 MHz crystals, and 27000 from references between 10 and 40
// MHz, the slowest were outputs below 3906.25 Hz (R = 128) from a crystal
// and, from references with a large prime factor (13924931 Hz is prime),
// outputs whose VCOs make few PLLs exact, or none.
const configuration configurations[] PROGMEM = {
    {"mhz_outputs", 25000000U, {10000000U, 12000000U, 7074000U}, {N, N, N}},
    {"ft8_bands_from_27_mhz", 27000000U, {14074000U, 7074000U, 10136000U}, {N, N, N}},
    {"watch_crystal", 25000000U, {32768U, 10000000U, 27000000U}, {N, N, N}},
    {"quadrature_pair", 25000000U, {7074000U, 7074000U, 10000000U}, {N, 0U, N}},
    {"quadrature_pair_from_27_mhz", 27000000U, {14074000U, 14074000U, 100000000U}, {N, 0U, N}},
    {"two_above_150_mhz", 25000000U, {200000000U, 160000000U, 10000000U}, {N, N, N}},
    {"audio", 25000000U, {24576000U, 22579200U, 12000000U}, {N, N, N}},
    {"audio_from_27_mhz", 27000000U, {24576000U, 22579200U, 12288000U}, {N, N, N}},
    {"three_odd_outputs", 25000000U, {10000019U, 33333337U, 144000001U}, {N, N, N}},
    {"slowest_from_a_crystal", 30000000U, {3620U, 3776U, 3352U}, {N, N, N}},
    {"slowest_found", 13924931U, {1127663U, 12965013U, 13162971U}, {N, N, N}},
};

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
        request.reference_hz = c.reference_hz;
        for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
            request.lags[n] = NOT_LAGGING;
        }
        for (uint8_t n = 0U; n < 3U; ++n) {
            request.output_hz[n] = c.output_hz[n];
            request.lags[n] = c.lags[n];
        }
        put_number(serial_put, cycles_of_configuration(request) - overhead);
        put_space_number(c.reference_hz);
        for (uint8_t n = 0U; n < 3U; ++n) {
            put_space_number(c.output_hz[n]);
        }
        serial_put(' ');
        put_text(serial_put, c.name);
        serial_put('\n');
    }
    stop();
}
