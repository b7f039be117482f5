// The calibrated references and millihertz outputs that the millihertz
// benchmarks plan: crystals of 10, 25, 26, 27 and 40 MHz calibrated from
// nominal by up to ±30 ppm, near-nominal ones among them (a few ppb off,
// where the ratios next to round frequencies have small denominators and
// the walk goes furthest), and outputs from the lowest to the highest, the
// beacon and digital-mode frequencies users set, and fractions of a hertz.

#ifndef FRACDIV_BENCH_AVR_MILLIHERTZ_TABLE_H
#define FRACDIV_BENCH_AVR_MILLIHERTZ_TABLE_H

#include <avr/pgmspace.h>
#include <stdint.h>

#include "plan/frequency.h"

namespace {

struct calibration {
    uint32_t nominal_hz;
    int32_t ppb;
};

const calibration calibrations[] PROGMEM = {
    {25000000U, 12345}, {25000000U, -2100}, {25000000U, 1},     {25000000U, -1},
    {25000000U, 47},    {27000000U, -2100}, {27000000U, 30000}, {27000000U, -3},
    {26000000U, 1745},  {10000000U, -800},  {40000000U, 12},
};

// In millihertz.
const uint64_t outputs[] PROGMEM = {
    2500000ULL,       // the lowest output
    137500000ULL,     // 2200 m
    475700500ULL,     // 630 m, half a hertz up
    7074000000ULL,    // FT8, 40 m
    7074000500ULL,    // and half a hertz up
    10000000000ULL,   // a round 10 MHz
    14097101465ULL,   // a beacon tone
    28126000001ULL,   // a millihertz above a round frequency
    50313000000ULL,   // FT8, 6 m
    95000000123ULL,   // one divider left, 8
    144489000000ULL,  // FT8, 2 m
    150000000001ULL,  // the divide-by-4 mode
    199999999999ULL,  // below the highest
};

constexpr uint8_t CALIBRATION_COUNT = sizeof calibrations / sizeof calibrations[0];
constexpr uint8_t OUTPUT_ROWS = sizeof outputs / sizeof outputs[0];

inline frequency reference_of(uint8_t i)
{
    calibration c;
    memcpy_P(&c, &calibrations[i], sizeof c);
    return calibrated(hertz(c.nominal_hz), c.ppb);
}

inline frequency output_of(uint8_t i)
{
    uint64_t mhz = 0U;
    memcpy_P(&mhz, &outputs[i], sizeof mhz);
    return millihertz(mhz);
}

// row(reference, output) for every calibrated reference and output.
template <typename Row>
void for_each_case(Row row)
{
    for (uint8_t i = 0U; i < CALIBRATION_COUNT; ++i) {
        const frequency reference = reference_of(i);
        for (uint8_t k = 0U; k < OUTPUT_ROWS; ++k) {
            row(reference, output_of(k));
        }
    }
}

}  // namespace

#endif
