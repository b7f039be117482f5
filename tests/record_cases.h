// The calibration record's hand-worked cases and its sample, shared by the
// host's suite and the targets' checks, so C++11. Each row's bytes were
// worked out apart from the header, from the layout that
// calibration/record.h gives (its CRC-8 a bit at a time, by its rule); a row
// says what reading them for its nominal crystal gives, and, where the bytes
// are a record as written, the record that calibration_bytes turns into
// them.

#ifndef FRACDIV_TESTS_RECORD_CASES_H
#define FRACDIV_TESTS_RECORD_CASES_H

#include <stdint.h>

#include "calibration/record.h"
#include "divider_cases.h"
#include "table.h"

namespace record_cases {

using namespace fracdiv;

// The bytes, read for nominal (mHz), give status and reference (mHz); they
// are what calibration_bytes writes for {written_nominal, written_reference}
// unless written_nominal is 0 (bytes changed by hand: blank, flipped, or of
// another version).
struct record_row {
    char name[cases::NAME_SIZE];
    uint8_t bytes[CALIBRATION_RECORD_SIZE];
    uint64_t nominal;
    calibration_status status;
    uint64_t reference;
    uint64_t written_nominal;
    uint64_t written_reference;
};

constexpr record_row record_rows[] CASES_TABLE = {
    {"stored_25_MHz_up",
     {0x01, 0x00, 0xBA, 0x1D, 0xD2, 0x05, 0x00, 0x00, 0x00, 0x40, 0x9C, 0x1F, 0xD2, 0x05, 0x00,
      0x00, 0x00, 0x2B},
     25000000000U,
     calibration_status::stored,
     25000123456U,
     25000000000U,
     25000123456U},
    {"stored_27_MHz_down",
     {0x01, 0x00, 0x4E, 0x53, 0x49, 0x06, 0x00, 0x00, 0x00, 0x2C, 0xE8, 0x46, 0x49, 0x06, 0x00,
      0x00, 0x00, 0xB6},
     27000000000U,
     calibration_status::stored,
     26999187500U,
     27000000000U,
     26999187500U},
    {"stored_at_10_MHz",
     {0x01, 0x00, 0xBA, 0x1D, 0xD2, 0x05, 0x00, 0x00, 0x00, 0x00, 0xE4, 0x0B, 0x54, 0x02, 0x00,
      0x00, 0x00, 0xAE},
     25000000000U,
     calibration_status::stored,
     10000000000U,
     25000000000U,
     10000000000U},
    {"stored_at_40_MHz",
     {0x01, 0x00, 0xBA, 0x1D, 0xD2, 0x05, 0x00, 0x00, 0x00, 0x00, 0x90, 0x2F, 0x50, 0x09, 0x00,
      0x00, 0x00, 0x76},
     25000000000U,
     calibration_status::stored,
     40000000000U,
     25000000000U,
     40000000000U},
    {"blank",
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF},
     25000000000U,
     calibration_status::blank,
     25000000000U,
     0U,
     0U},
    {"zeroed",
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00},
     25000000000U,
     calibration_status::corrupt,
     25000000000U,
     0U,
     0U},
    {"blank_but_one_bit",
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF},
     25000000000U,
     calibration_status::corrupt,
     25000000000U,
     0U,
     0U},
    {"flipped_bit_in_version",
     {0x03, 0x00, 0xBA, 0x1D, 0xD2, 0x05, 0x00, 0x00, 0x00, 0x40, 0x9C, 0x1F, 0xD2, 0x05, 0x00,
      0x00, 0x00, 0x2B},
     25000000000U,
     calibration_status::corrupt,
     25000000000U,
     0U,
     0U},
    {"flipped_bit_in_nominal",
     {0x01, 0x00, 0xBA, 0x1D, 0xC2, 0x05, 0x00, 0x00, 0x00, 0x40, 0x9C, 0x1F, 0xD2, 0x05, 0x00,
      0x00, 0x00, 0x2B},
     25000000000U,
     calibration_status::corrupt,
     25000000000U,
     0U,
     0U},
    {"flipped_bit_in_reference",
     {0x01, 0x00, 0xBA, 0x1D, 0xD2, 0x05, 0x00, 0x00, 0x00, 0x40, 0x9C, 0x1F, 0x52, 0x05, 0x00,
      0x00, 0x00, 0x2B},
     25000000000U,
     calibration_status::corrupt,
     25000000000U,
     0U,
     0U},
    {"flipped_bit_in_checksum",
     {0x01, 0x00, 0xBA, 0x1D, 0xD2, 0x05, 0x00, 0x00, 0x00, 0x40, 0x9C, 0x1F, 0xD2, 0x05, 0x00,
      0x00, 0x00, 0x2A},
     25000000000U,
     calibration_status::corrupt,
     25000000000U,
     0U,
     0U},
    {"reference_bytes_swapped",
     {0x01, 0x00, 0xBA, 0x1D, 0xD2, 0x05, 0x00, 0x00, 0x00, 0x9C, 0x40, 0x1F, 0xD2, 0x05, 0x00,
      0x00, 0x00, 0x2B},
     25000000000U,
     calibration_status::corrupt,
     25000000000U,
     0U,
     0U},
    {"version_2",
     {0x02, 0x00, 0xBA, 0x1D, 0xD2, 0x05, 0x00, 0x00, 0x00, 0x40, 0x9C, 0x1F, 0xD2, 0x05, 0x00,
      0x00, 0x00, 0x39},
     25000000000U,
     calibration_status::foreign,
     25000000000U,
     0U,
     0U},
    {"version_0",
     {0x00, 0x00, 0xBA, 0x1D, 0xD2, 0x05, 0x00, 0x00, 0x00, 0x40, 0x9C, 0x1F, 0xD2, 0x05, 0x00,
      0x00, 0x00, 0x25},
     25000000000U,
     calibration_status::foreign,
     25000000000U,
     0U,
     0U},
    {"nominal_27_MHz_read_for_25",
     {0x01, 0x00, 0x4E, 0x53, 0x49, 0x06, 0x00, 0x00, 0x00, 0x2C, 0xE8, 0x46, 0x49, 0x06, 0x00,
      0x00, 0x00, 0xB6},
     25000000000U,
     calibration_status::foreign,
     25000000000U,
     27000000000U,
     26999187500U},
    {"nominal_25_MHz_read_for_27",
     {0x01, 0x00, 0xBA, 0x1D, 0xD2, 0x05, 0x00, 0x00, 0x00, 0x40, 0x9C, 0x1F, 0xD2, 0x05, 0x00,
      0x00, 0x00, 0x2B},
     27000000000U,
     calibration_status::foreign,
     27000000000U,
     25000000000U,
     25000123456U},
    {"reference_below_10_MHz",
     {0x01, 0x00, 0xBA, 0x1D, 0xD2, 0x05, 0x00, 0x00, 0x00, 0xFF, 0xE3, 0x0B, 0x54, 0x02, 0x00,
      0x00, 0x00, 0x66},
     25000000000U,
     calibration_status::corrupt,
     25000000000U,
     25000000000U,
     9999999999U},
    {"reference_above_40_MHz",
     {0x01, 0x00, 0xBA, 0x1D, 0xD2, 0x05, 0x00, 0x00, 0x00, 0x01, 0x90, 0x2F, 0x50, 0x09, 0x00,
      0x00, 0x00, 0x65},
     25000000000U,
     calibration_status::corrupt,
     25000000000U,
     25000000000U,
     40000000001U},
    {"reference_0",
     {0x01, 0x00, 0xBA, 0x1D, 0xD2, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0xD8},
     25000000000U,
     calibration_status::corrupt,
     25000000000U,
     25000000000U,
     0U},
    {"reference_high_byte_set",
     {0x01, 0x00, 0xBA, 0x1D, 0xD2, 0x05, 0x00, 0x00, 0x00, 0x40, 0x9C, 0x1F, 0xD2, 0x05, 0x00,
      0x00, 0x01, 0x2C},
     25000000000U,
     calibration_status::corrupt,
     25000000000U,
     25000000000U,
     72057619038051392U},
};

constexpr bool read_holds(const record_row& row)
{
    return calibration_of(row.bytes, millihertz(row.nominal)).status == row.status &&
           calibration_of(row.bytes, millihertz(row.nominal)).reference ==
               millihertz(row.reference);
}

template <unsigned N>
constexpr bool rows_read(const record_row (&rows)[N], unsigned i = 0U)
{
    return i == N || (read_holds(rows[i]) && rows_read(rows, i + 1U));
}

inline bool same_bytes(const uint8_t (&x)[CALIBRATION_RECORD_SIZE],
                       const uint8_t (&y)[CALIBRATION_RECORD_SIZE])
{
    for (uint8_t i = 0U; i < CALIBRATION_RECORD_SIZE; ++i) {
        if (x[i] != y[i]) {
            return false;
        }
    }
    return true;
}

inline bool written_holds(const record_row& row)
{
    if (row.written_nominal == 0U) {
        return true;
    }
    uint8_t bytes[CALIBRATION_RECORD_SIZE] = {};
    calibration_bytes({millihertz(row.written_nominal), millihertz(row.written_reference)}, bytes);
    return same_bytes(bytes, row.bytes);
}

inline bool row_holds(const record_row& row)
{
    return read_holds(row) && written_holds(row);
}

// How many of the faults of a stored record go unseen: every bit flipped
// alone, and every byte zeroed or erased to 0xFF (where it was not
// already); each must read as corrupt, the reference the nominal.
inline uint32_t faults_unseen(const record_row& row)
{
    uint32_t unseen = 0U;
    // NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): at and i are below the size
    for (uint8_t at = 0U; at < CALIBRATION_RECORD_SIZE; ++at) {
        for (uint16_t fault = 0U; fault < 10U; ++fault) {
            uint8_t bytes[CALIBRATION_RECORD_SIZE] = {};
            for (uint8_t i = 0U; i < CALIBRATION_RECORD_SIZE; ++i) {
                bytes[i] = row.bytes[i];
            }
            const uint8_t was = bytes[at];
            bytes[at] = static_cast<uint8_t>(fault < 8U    ? was ^ (1U << fault)
                                             : fault == 8U ? 0x00U
                                                           : 0xFFU);
            const calibration_read read = calibration_of(bytes, millihertz(row.nominal));
            if (bytes[at] != was && (read.status != calibration_status::corrupt ||
                                     read.reference != millihertz(row.nominal))) {
                ++unseen;
            }
        }
    }
    // NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
    return unseen;
}

inline uint64_t next_64(cases::sample& random)
{
    const uint64_t high = random.next();
    return (high << 32U) | random.next();
}

// The i-th record of the sample: a nominal of 10 to 40 MHz, to the
// millihertz, and a reference anywhere in 10 to 40 MHz, the limits
// included every 64th draw.
inline calibration_record next_record(cases::sample& random, uint32_t i)
{
    const uint64_t span = 30000000001U;
    const uint64_t nominal = 10000000000U + next_64(random) % span;
    const uint64_t reference = i % 64U == 0U   ? 10000000000U
                               : i % 64U == 1U ? 40000000000U
                                               : 10000000000U + next_64(random) % span;
    return calibration_record{millihertz(nominal), millihertz(reference)};
}

// Whether a record's bytes read back as stored, with its reference, for its
// nominal, and as foreign for a nominal a millihertz off, or 2^32 mHz off.
inline bool round_trip_holds(const calibration_record& record,
                             const uint8_t (&bytes)[CALIBRATION_RECORD_SIZE])
{
    const calibration_read read = calibration_of(bytes, record.nominal);
    const uint64_t n = record.nominal.millihertz;
    return read.status == calibration_status::stored && read.reference == record.reference &&
           calibration_of(bytes, millihertz(n + 1U)).status == calibration_status::foreign &&
           calibration_of(bytes, millihertz(n - 1U)).status == calibration_status::foreign &&
           calibration_of(bytes, millihertz(n ^ (uint64_t{1} << 32U))).status ==
               calibration_status::foreign;
}

}  // namespace record_cases

#endif
