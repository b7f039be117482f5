// A calibrated reference as a sketch keeps it, in 18 bytes of EEPROM from
// CALIBRATION_EEPROM_ADDRESS on: the record's bytes, and what a sketch reads
// back from them. The header touches no EEPROM itself; a sketch reads and
// writes the bytes with the Arduino EEPROM library, so that two sketches of
// the same board share one record.
//
//   byte 0       CALIBRATION_VERSION
//   bytes 1-8    the nominal crystal, in millihertz, little-endian
//   bytes 9-16   the calibrated reference, in millihertz, little-endian
//   byte 17      the checksum of bytes 0 to 16: CRC-8, polynomial
//                x^8 + x^2 + x + 1 (0x07), from 0xFF, most significant bit
//                first
//
// A CRC catches every flipped bit, and every burst of 8 bits or fewer; from
// 0xFF, the CRC of 17 zero bytes is not 0, so a zeroed record is caught too.
// A fresh EEPROM reads 0xFF throughout, which is blank rather than corrupt.
//
// Header-only and freestanding, C++11: <stdint.h> and the project's headers
// alone. calibration_of and its steps are constexpr return expressions;
// calibration_bytes fills an array, which C++11's constexpr cannot.

#ifndef FRACDIV_CALIBRATION_RECORD_H
#define FRACDIV_CALIBRATION_RECORD_H

#include <stdint.h>

#include "chip/chip.h"
#include "plan/frequency.h"

namespace fracdiv {

constexpr uint8_t CALIBRATION_VERSION = 1U;
// version, nominal (8 bytes, little-endian mHz), reference (8 bytes), checksum
constexpr uint8_t CALIBRATION_RECORD_SIZE = 18U;
// Where the sketches keep it.
constexpr uint16_t CALIBRATION_EEPROM_ADDRESS = 0U;

// The nominal crystal that the board's sketch names, and the reference
// measured for it.
struct calibration_record {
    frequency nominal;
    frequency reference;
};

// stored: the record is this board's, and its reference is in 10 MHz to
// 40 MHz; blank: every byte 0xFF, a fresh EEPROM; corrupt: a checksum that
// does not hold, or a reference outside the chip's range; foreign: another
// version, or another nominal crystal than the sketch's.
enum class calibration_status : uint8_t { stored, blank, corrupt, foreign };

// What a sketch reads: the status, and the reference to plan from, which is
// the nominal crystal unless the record was stored.
struct calibration_read {
    calibration_status status;
    frequency reference;
};

// The steps, in fracdiv::detail.
namespace detail {

constexpr uint8_t CALIBRATION_NOMINAL_AT = 1U;
constexpr uint8_t CALIBRATION_REFERENCE_AT = 9U;
constexpr uint8_t CALIBRATION_CHECKSUM_AT = 17U;

// The CRC after `bits` more bits of the byte already folded into crc.
constexpr uint8_t calibration_crc_bits(uint8_t crc, uint8_t bits) noexcept
{
    return bits == 0U
               ? crc
               : calibration_crc_bits(static_cast<uint8_t>(static_cast<unsigned>(crc << 1U) ^
                                                           ((crc & 0x80U) != 0U ? 0x07U : 0x00U)),
                                      static_cast<uint8_t>(bits - 1U));
}

// The CRC of bytes[at] to bytes[CALIBRATION_CHECKSUM_AT - 1], from crc.
constexpr uint8_t calibration_crc(const uint8_t (&bytes)[CALIBRATION_RECORD_SIZE], uint8_t at,
                                  uint8_t crc) noexcept
{
    return at == CALIBRATION_CHECKSUM_AT
               ? crc
               : calibration_crc(bytes, static_cast<uint8_t>(at + 1U),
                                 calibration_crc_bits(static_cast<uint8_t>(crc ^ bytes[at]), 8U));
}

constexpr uint8_t calibration_checksum(const uint8_t (&bytes)[CALIBRATION_RECORD_SIZE]) noexcept
{
    return calibration_crc(bytes, 0U, 0xFFU);
}

// The 8 bytes from bytes[at] on as a little-endian number; count, the bytes
// still to read, 8 at first.
constexpr uint64_t calibration_number(const uint8_t (&bytes)[CALIBRATION_RECORD_SIZE], uint8_t at,
                                      uint8_t count = 8U) noexcept
{
    return count == 0U ? 0U
                       : (calibration_number(bytes, static_cast<uint8_t>(at + 1U),
                                             static_cast<uint8_t>(count - 1U))
                          << 8U) |
                             bytes[at];
}

// Whether bytes[at] on are all 0xFF.
constexpr bool calibration_blank(const uint8_t (&bytes)[CALIBRATION_RECORD_SIZE],
                                 uint8_t at = 0U) noexcept
{
    return at == CALIBRATION_RECORD_SIZE ||
           (bytes[at] == 0xFFU && calibration_blank(bytes, static_cast<uint8_t>(at + 1U)));
}

// Whether a reference is one that the chip plans from: 10 MHz to 40 MHz.
constexpr bool calibration_in_range(uint64_t reference) noexcept
{
    return reference >= uint64_t{PLAN_REFERENCE_MIN_HZ} * 1000U &&
           reference <= uint64_t{PLAN_REFERENCE_MAX_HZ} * 1000U;
}

// The status of bytes whose checksum holds.
constexpr calibration_status calibration_status_of(const uint8_t (&bytes)[CALIBRATION_RECORD_SIZE],
                                                   frequency nominal) noexcept
{
    return bytes[0] != CALIBRATION_VERSION ||
                   calibration_number(bytes, CALIBRATION_NOMINAL_AT) != nominal.millihertz
               ? calibration_status::foreign
           : calibration_in_range(calibration_number(bytes, CALIBRATION_REFERENCE_AT))
               ? calibration_status::stored
               : calibration_status::corrupt;
}

constexpr calibration_read calibration_read_of(calibration_status status,
                                               const uint8_t (&bytes)[CALIBRATION_RECORD_SIZE],
                                               frequency nominal) noexcept
{
    return calibration_read{status,
                            status == calibration_status::stored
                                ? frequency{calibration_number(bytes, CALIBRATION_REFERENCE_AT)}
                                : nominal};
}

// Puts n into bytes[at] to bytes[at + 7], least significant byte first.
inline void calibration_put(uint8_t (&bytes)[CALIBRATION_RECORD_SIZE], uint8_t at,
                            uint64_t n) noexcept
{
    for (uint8_t i = 0U; i < 8U; ++i) {
        bytes[at + i] = static_cast<uint8_t>(n >> (8U * i));
    }
}

}  // namespace detail

// The 18 bytes of the record, to be written from CALIBRATION_EEPROM_ADDRESS.
inline void calibration_bytes(const calibration_record& record,
                              uint8_t (&bytes)[CALIBRATION_RECORD_SIZE]) noexcept
{
    bytes[0] = CALIBRATION_VERSION;
    detail::calibration_put(bytes, detail::CALIBRATION_NOMINAL_AT, record.nominal.millihertz);
    detail::calibration_put(bytes, detail::CALIBRATION_REFERENCE_AT, record.reference.millihertz);
    bytes[detail::CALIBRATION_CHECKSUM_AT] = detail::calibration_checksum(bytes);
}

// The record in bytes, read for a board whose crystal is nominal: blank,
// corrupt (checksum first: a flipped bit anywhere, even in the version, is
// corrupt), foreign, or stored with its reference; the reference to plan
// from is nominal unless the record is stored.
constexpr calibration_read calibration_of(const uint8_t (&bytes)[CALIBRATION_RECORD_SIZE],
                                          frequency nominal) noexcept
{
    return detail::calibration_read_of(
        detail::calibration_blank(bytes) ? calibration_status::blank
        : detail::calibration_checksum(bytes) != bytes[detail::CALIBRATION_CHECKSUM_AT]
            ? calibration_status::corrupt
            : detail::calibration_status_of(bytes, nominal),
        bytes, nominal);
}

}  // namespace fracdiv

#endif
