// The calibrations' hand-picked cases and their pseudo-random sample, shared
// by the host's suite and the targets' checks, so C++11. Each row's result
// was worked out apart from the header, as an exact fraction rounded half
// up; the host's suite holds every row and the sample to a working of its
// own in 128-bit integers.

#ifndef FRACDIV_TESTS_FREQUENCY_CASES_H
#define FRACDIV_TESTS_FREQUENCY_CASES_H

#include <stdint.h>

#include "divider_cases.h"
#include "plan/frequency.h"
#include "table.h"

namespace frequency_cases {

using namespace fracdiv;

// calibrated(nominal, ppb), in millihertz.
struct calibrated_row {
    char name[cases::NAME_SIZE];
    uint64_t nominal;
    int64_t ppb;
    uint64_t result;
};

constexpr calibrated_row calibrated_rows[] CASES_TABLE = {
    {"example_25_MHz_up_12345", 25000000000U, 12345, 25000308625U},
    {"nominal_unchanged_at_0", 27000000000U, 0, 27000000000U},
    {"half_goes_up", 25000001000U, 500000, 25012501001U},
    {"negative_half_goes_up_too", 25000001000U, -500000, 24987501000U},
    {"just_below_half_goes_down", 10499999999U, 1, 10500000009U},
    {"negative_just_past_half_goes_down", 10500000001U, -1, 10499999990U},
    {"negative_ppb_10_MHz", 10000000000U, -2500, 9999975000U},
    {"negative_ppb_40_MHz", 40000000000U, -987654, 39960493840U},
    {"limit_plus_1000000", 25000000000U, 1000000, 25025000000U},
    {"limit_minus_1000000", 25000000000U, -1000000, 24975000000U},
    {"over_plus_1000001", 25000000000U, 1000001, 0U},
    {"over_minus_1000001", 25000000000U, -1000001, 0U},
    {"fractional_hertz_nominal", 14097100123U, 777, 14097111076U},
    {"largest_nominal_down_fits", 18446744073709551615U, -1, 18446744055262807541U},
    {"largest_nominal_up_does_not_fit", 18446744073709551615U, 1, 0U},
    {"zero_nominal", 0U, 1000000, 0U},
};

// calibrated_from(reference, achieved, measured), in millihertz.
struct calibrated_from_row {
    char name[cases::NAME_SIZE];
    uint64_t reference;
    uint64_t achieved;
    uint64_t measured;
    uint64_t result;
};

constexpr calibrated_from_row calibrated_from_rows[] CASES_TABLE = {
    {"reads_high_by_4_in_10_MHz", 25000000000U, 10000000000U, 10000004000U, 25000010000U},
    {"reads_low_by_1_mHz", 25000000000U, 7074000500U, 7074000499U, 24999999996U},
    {"reads_as_planned", 27000000000U, 14097100000U, 14097100000U, 27000000000U},
    {"reads_high_by_1000_ppm", 10000000000U, 100000000000U, 100100000000U, 10010000000U},
    {"reads_low_by_1000_ppm", 40000000000U, 2500000U, 2497500U, 39960000000U},
    {"far_apart_2500_Hz_read_200_MHz", 27000000000U, 2500000U, 200000000000U, 2160000000000000U},
    {"far_apart_200_MHz_read_2500_Hz", 27000000000U, 200000000000U, 2500000U, 337500U},
    {"half_of_a_wide_product_goes_up", 25000000001U, 2000000000U, 1000000000U, 12500000001U},
    {"two_thirds_goes_up", 25000000001U, 3U, 1U, 8333333334U},
    {"one_third_goes_down", 25000000000U, 3U, 1U, 8333333333U},
    {"largest_of_all_three", 18446744073709551615U, 18446744073709551615U, 18446744073709551615U,
     18446744073709551615U},
    {"largest_quotient_rounds_down", 311U, 3U, 177942868878227186U, 18446744073709551615U},
    {"largest_quotient_rounds_up_past", 253921U, 2U, 145295143558111U, 0U},
    {"result_past_64_bits", 18446744073709551615U, 1U, 2U, 0U},
    {"achieved_0", 25000000000U, 0U, 10000000000U, 0U},
    {"measured_0", 25000000000U, 10000000000U, 0U, 0U},
};

constexpr bool row_holds(const calibrated_row& row)
{
    return calibrated(millihertz(row.nominal), row.ppb) == millihertz(row.result);
}

inline bool row_holds(const calibrated_from_row& row)
{
    return calibrated_from(millihertz(row.reference), millihertz(row.achieved),
                           millihertz(row.measured)) == millihertz(row.result);
}

inline uint64_t next_64(cases::sample& random)
{
    const uint64_t high = random.next();
    return (high << 32U) | random.next();
}

// The i-th draw of the calibrations' sample: references of the chip's 10 to
// 40 MHz, to the millihertz, every other one with any ppb up to the limits
// and a little past them, the rest with a nominal of every magnitude.
struct calibration {
    uint64_t nominal;
    int64_t ppb;
};

inline calibration next_calibration(cases::sample& random, uint32_t i)
{
    const uint64_t chip = 10000000000U + next_64(random) % 30000000001U;
    const uint64_t any = next_64(random) >> (i % 64U);
    const int64_t ppb = static_cast<int64_t>(random.next() % 2000021U) - 1000010;
    return calibration{i % 2U == 0U ? chip : any, ppb};
}

// The i-th draw of the references' sample: a reference of 10 to 40 MHz, an
// output of every magnitude up to about 275 MHz, read near it (within a
// few hundred ppm) three times in four, anywhere up to 2^(64 - i % 64) the
// fourth.
struct reading {
    uint64_t reference;
    uint64_t achieved;
    uint64_t measured;
};

inline reading next_reading(cases::sample& random, uint32_t i)
{
    const uint64_t reference = 10000000000U + next_64(random) % 30000000001U;
    const uint64_t achieved = next_64(random) >> (26U + i % 36U);
    const uint64_t off = achieved / 4096U;
    const uint64_t near = achieved - off + (off == 0U ? 0U : next_64(random) % (2U * off + 1U));
    return reading{reference, achieved, i % 4U == 3U ? next_64(random) >> (i % 64U) : near};
}

}  // namespace frequency_cases

#endif
