// The calibrations' checks on the targets, a program of their own (checks.h,
// FRACDIV_FREQUENCY_CHECKS) whose report is held against the host's: the
// hand-picked rows of frequency_cases.h, then a sample of each call with
// every result in a digest, so that the 128-bit steps, built from 64-bit
// halves on the small cores, give the host's results there; then the
// calibration record's rows (record_cases.h), the faults of each stored row
// that go unseen, and a sample of records written and read back, their
// bytes in a digest.
//
//   frequency <row>: ok                 or  frequency <row>: FAIL
//   sample of <n> calibrations: digest <hex>
//   sample of <n> readings: digest <hex>
//   record <row>: ok                    or  record <row>: FAIL
//   faults unseen in <n> stored records: <count>
//   sample of <n> records: <count> read otherwise, digest <hex>
//   pass                                or  fail

#ifndef FRACDIV_TESTS_TARGETS_FREQUENCY_CHECKS_H
#define FRACDIV_TESTS_TARGETS_FREQUENCY_CHECKS_H

#include <stdint.h>

#include "../frequency_cases.h"
#include "../record_cases.h"
#include "support/text.h"

namespace frequency_checks {

using namespace fracdiv;
using namespace fracdiv::literals;

// The literals, read by each core's compiler as by the host's.
static_assert(7.0740005_MHz == millihertz(7074000500U) && 10_MHz == millihertz(10000000000U) &&
                  1.465_Hz == millihertz(1465U) && 25_kHz == millihertz(25000000U) &&
                  14097100_Hz == millihertz(14097100000U) &&
                  18446744073709551.615_Hz == millihertz(UINT64_MAX),
              "a literal is not its exact millihertz");

constexpr uint32_t SAMPLE_CALIBRATIONS = 1024U;
constexpr uint32_t SAMPLE_READINGS = 512U;
constexpr uint32_t SAMPLE_RECORDS = 256U;

template <typename Put>
class reporter {
public:
    explicit reporter(Put put) : put_(put) {}

    bool run()
    {
        rows("frequency ", frequency_cases::calibrated_rows);
        rows("frequency ", frequency_cases::calibrated_from_rows);
        cases::sample random;
        cases::digest results;
        for (uint32_t i = 0U; i < SAMPLE_CALIBRATIONS; ++i) {
            const frequency_cases::calibration x = frequency_cases::next_calibration(random, i);
            add(results, calibrated(millihertz(x.nominal), x.ppb));
        }
        sample(SAMPLE_CALIBRATIONS, " calibrations: digest ", results.value());
        cases::digest readings;
        for (uint32_t i = 0U; i < SAMPLE_READINGS; ++i) {
            const frequency_cases::reading x = frequency_cases::next_reading(random, i);
            add(readings, calibrated_from(millihertz(x.reference), millihertz(x.achieved),
                                          millihertz(x.measured)));
        }
        sample(SAMPLE_READINGS, " readings: digest ", readings.value());
        records();
        text(passed_ ? "pass" : "fail");
        line();
        return passed_;
    }

private:
    // Each row's line; its row_holds is its cases' own, found by the row's
    // namespace.
    template <typename Row, unsigned N>
    void rows(const char* what, const Row (&table)[N])
    {
        for (const Row& in_table : table) {
            const Row row = cases::read_row(in_table);
            const bool held = row_holds(row);
            passed_ = passed_ && held;
            text(what);
            text(row.name);
            text(held ? ": ok" : ": FAIL");
            line();
        }
    }

    // The record's rows, each stored row's faults, and a sample written and
    // read back.
    void records()
    {
        rows("record ", record_cases::record_rows);
        uint32_t stored = 0U;
        uint32_t unseen = 0U;
        for (const record_cases::record_row& in_table : record_cases::record_rows) {
            const record_cases::record_row row = cases::read_row(in_table);
            if (row.status == calibration_status::stored) {
                ++stored;
                unseen += record_cases::faults_unseen(row);
            }
        }
        passed_ = passed_ && unseen == 0U;
        text("faults unseen in ");
        put_number(put_, stored);
        text(" stored records: ");
        put_number(put_, unseen);
        line();
        cases::sample random;
        cases::digest written;
        uint32_t otherwise = 0U;
        for (uint32_t i = 0U; i < SAMPLE_RECORDS; ++i) {
            const calibration_record record = record_cases::next_record(random, i);
            uint8_t bytes[CALIBRATION_RECORD_SIZE] = {};
            calibration_bytes(record, bytes);
            for (const uint8_t byte : bytes) {
                written.add(byte);
            }
            otherwise += record_cases::round_trip_holds(record, bytes) ? 0U : 1U;
        }
        passed_ = passed_ && otherwise == 0U;
        text("sample of ");
        put_number(put_, SAMPLE_RECORDS);
        text(" records: ");
        put_number(put_, otherwise);
        text(" read otherwise, digest ");
        put_number(put_, written.value(), 16U);
        line();
    }

    static void add(cases::digest& results, frequency f)
    {
        results.add(static_cast<uint32_t>(f.millihertz));
        results.add(static_cast<uint32_t>(f.millihertz >> 32U));
    }

    void sample(uint32_t count, const char* what, uint32_t digest)
    {
        text("sample of ");
        put_number(put_, count);
        text(what);
        put_number(put_, digest, 16U);
        line();
    }

    void text(const char* s) { put_text(put_, s); }
    void line() { put_('\n'); }

    Put put_;
    bool passed_ = true;
};

}  // namespace frequency_checks

// Prints the calibrations' lines; true when all of them held.
template <typename Put>
bool run_frequency_checks(Put put)
{
    return frequency_checks::reporter<Put>(put).run();
}

#endif
