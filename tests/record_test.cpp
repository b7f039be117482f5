// The calibration record on the host: the hand-worked rows of
// record_cases.h, each stored row's every flipped bit and lost byte, and a
// sample of records written and read back, each also held to a checksum
// worked out here, apart from the header.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "calibration/record.h"
#include "gtest_support.h"
#include "record_cases.h"

namespace record_cases {
// gtest shows a row by its name; found by lookup in the row's namespace.
void PrintTo(const record_row& row, std::ostream* out)
{
    *out << static_cast<const char*>(row.name);
}
}  // namespace record_cases

namespace {

using namespace fracdiv;
using gtest_support::row_name;
using record_cases::record_row;

constexpr std::uint32_t SAMPLE_SIZE = 200000U;

// CRC-8 of the first 17 bytes, x^8 + x^2 + x + 1, from 0xFF: the remainder
// of the message, its first byte complemented, times x^8, by the
// polynomial, worked a byte at a time through a table of the remainders.
std::uint8_t checksum_oracle(const std::uint8_t (&bytes)[CALIBRATION_RECORD_SIZE])
{
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> remainders(256U);
        for (unsigned byte = 0U; byte < 256U; ++byte) {
            unsigned r = byte << 8U;
            for (unsigned bit = 15U; bit >= 8U; --bit) {
                if (((r >> bit) & 1U) != 0U) {
                    r ^= 0x107U << (bit - 8U);
                }
            }
            remainders[byte] = static_cast<std::uint8_t>(r);
        }
        return remainders;
    }();
    std::uint8_t crc = 0xFFU;
    for (std::size_t i = 0U; i + 1U < CALIBRATION_RECORD_SIZE; ++i) {
        crc = table[crc ^ bytes[i]];
    }
    return crc;
}

std::vector<record_row> rows_where(bool (*keep)(const record_row&))
{
    std::vector<record_row> kept;
    for (const record_row& row : record_cases::record_rows) {
        if (keep(row)) {
            kept.push_back(row);
        }
    }
    return kept;
}

class RecordRows : public testing::TestWithParam<record_row> {};

TEST_P(RecordRows, ReadAsWorked)
{
    const record_row& row = GetParam();
    const calibration_read read = calibration_of(row.bytes, millihertz(row.nominal));
    EXPECT_EQ(read.status, row.status);
    EXPECT_EQ(read.reference.millihertz, row.reference);
}

INSTANTIATE_TEST_SUITE_P(Record, RecordRows, testing::ValuesIn(record_cases::record_rows),
                         row_name<record_row>);

// The rows whose bytes are a record as written.
class WrittenRows : public testing::TestWithParam<record_row> {};

TEST_P(WrittenRows, AreTheRecordsBytes)
{
    const record_row& row = GetParam();
    ASSERT_EQ(checksum_oracle(row.bytes), row.bytes[CALIBRATION_RECORD_SIZE - 1U])
        << "the row's own checksum";
    std::uint8_t bytes[CALIBRATION_RECORD_SIZE] = {};
    calibration_bytes({millihertz(row.written_nominal), millihertz(row.written_reference)}, bytes);
    EXPECT_EQ(std::vector<std::uint8_t>(std::begin(bytes), std::end(bytes)),
              std::vector<std::uint8_t>(std::begin(row.bytes), std::end(row.bytes)));
}

INSTANTIATE_TEST_SUITE_P(Record, WrittenRows,
                         testing::ValuesIn(rows_where([](const record_row& row) {
                             return row.written_nominal != 0U;
                         })),
                         row_name<record_row>);

// The stored rows, every bit of which flipped alone, and every byte of
// which zeroed or erased, reads as corrupt.
class StoredRows : public testing::TestWithParam<record_row> {};

TEST_P(StoredRows, ReadCorruptWithAnyBitFlippedOrByteLost)
{
    EXPECT_EQ(record_cases::faults_unseen(GetParam()), 0U);
}

INSTANTIATE_TEST_SUITE_P(Record, StoredRows,
                         testing::ValuesIn(rows_where([](const record_row& row) {
                             return row.status == calibration_status::stored;
                         })),
                         row_name<record_row>);

// Each record's bytes: the version, the two frequencies little-endian at
// their places, the checksum; and read back, the record.
TEST(RecordSample, ReadsBackWhatWasWritten)
{
    cases::sample random;
    std::uint32_t wrong = 0U;
    for (std::uint32_t i = 0U; i < SAMPLE_SIZE; ++i) {
        const calibration_record record = record_cases::next_record(random, i);
        std::uint8_t bytes[CALIBRATION_RECORD_SIZE] = {};
        calibration_bytes(record, bytes);
        const std::vector<std::uint8_t> written(std::begin(bytes), std::end(bytes));
        std::uint64_t nominal = 0U;
        std::uint64_t reference = 0U;
        for (std::size_t k = 8U; k-- > 0U;) {
            nominal = (nominal << 8U) | written.at(1U + k);
            reference = (reference << 8U) | written.at(9U + k);
        }
        const bool held = bytes[0] == CALIBRATION_VERSION && nominal == record.nominal.millihertz &&
                          reference == record.reference.millihertz &&
                          checksum_oracle(bytes) == bytes[CALIBRATION_RECORD_SIZE - 1U] &&
                          record_cases::round_trip_holds(record, bytes);
        if (!held && wrong++ < 8U) {
            ADD_FAILURE() << "nominal " << record.nominal.millihertz << " mHz, reference "
                          << record.reference.millihertz << " mHz";
        }
    }
    EXPECT_EQ(wrong, 0U);
}

}  // namespace
