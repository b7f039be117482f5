// Calibration on the host: the hand-picked rows of frequency_cases.h and a
// large pseudo-random sample, each against the exact fraction worked out
// here in the compiler's 128-bit integers and rounded half up. (A 32-bit
// host has no 128-bit type: there the rows are held to their tables'
// results alone.)

#include <cstdint>
#include <ostream>

#include <gtest/gtest.h>

#include "frequency_cases.h"
#include "gtest_support.h"
#include "plan/frequency.h"

namespace fracdiv {
std::ostream& operator<<(std::ostream& out, frequency f)
{
    return out << f.millihertz << " mHz";
}
}  // namespace fracdiv

namespace frequency_cases {
// gtest shows a row by its name; found by lookup in the rows' namespace.
void PrintTo(const calibrated_row& row, std::ostream* out)
{
    *out << static_cast<const char*>(row.name);
}
void PrintTo(const calibrated_from_row& row, std::ostream* out)
{
    *out << static_cast<const char*>(row.name);
}
}  // namespace frequency_cases

namespace {

using namespace fracdiv;
using frequency_cases::calibrated_from_row;
using frequency_cases::calibrated_row;
using gtest_support::row_name;

constexpr std::uint32_t SAMPLE_SIZE = 1000000U;

#ifdef __SIZEOF_INT128__
__extension__ using u128 = unsigned __int128;

// x / y to the nearest whole number, a remainder of exactly half going up;
// 0 where that passes 2^64 - 1.
std::uint64_t rounded_half_up(u128 x, u128 y)
{
    const u128 quotient = x / y + (2U * (x % y) >= y ? 1U : 0U);
    return quotient > UINT64_MAX ? 0U : static_cast<std::uint64_t>(quotient);
}

std::uint64_t calibrated_oracle(std::uint64_t nominal, std::int64_t ppb)
{
    if (ppb < -1000000 || ppb > 1000000) {
        return 0U;
    }
    return rounded_half_up(u128{nominal} * static_cast<std::uint64_t>(1000000000 + ppb),
                           1000000000U);
}

std::uint64_t calibrated_from_oracle(std::uint64_t reference, std::uint64_t achieved,
                                     std::uint64_t measured)
{
    return achieved == 0U ? 0U : rounded_half_up(u128{reference} * measured, achieved);
}
#endif

class CalibratedRows : public testing::TestWithParam<calibrated_row> {};

TEST_P(CalibratedRows, GiveTheWorkedResult)
{
    const calibrated_row& row = GetParam();
#ifdef __SIZEOF_INT128__
    ASSERT_EQ(row.result, calibrated_oracle(row.nominal, row.ppb)) << "the row's own result";
#endif
    EXPECT_EQ(calibrated(millihertz(row.nominal), row.ppb), millihertz(row.result));
}

INSTANTIATE_TEST_SUITE_P(Frequency, CalibratedRows,
                         testing::ValuesIn(frequency_cases::calibrated_rows),
                         row_name<calibrated_row>);

class CalibratedFromRows : public testing::TestWithParam<calibrated_from_row> {};

TEST_P(CalibratedFromRows, GiveTheWorkedResult)
{
    const calibrated_from_row& row = GetParam();
#ifdef __SIZEOF_INT128__
    ASSERT_EQ(row.result, calibrated_from_oracle(row.reference, row.achieved, row.measured))
        << "the row's own result";
#endif
    EXPECT_EQ(calibrated_from(millihertz(row.reference), millihertz(row.achieved),
                              millihertz(row.measured)),
              millihertz(row.result));
}

INSTANTIATE_TEST_SUITE_P(Frequency, CalibratedFromRows,
                         testing::ValuesIn(frequency_cases::calibrated_from_rows),
                         row_name<calibrated_from_row>);

#ifdef __SIZEOF_INT128__
TEST(FrequencySample, CalibratedIsTheExactFractionRounded)
{
    cases::sample random;
    std::uint32_t wrong = 0U;
    for (std::uint32_t i = 0U; i < SAMPLE_SIZE; ++i) {
        const frequency_cases::calibration x = frequency_cases::next_calibration(random, i);
        const std::uint64_t expected = calibrated_oracle(x.nominal, x.ppb);
        if (calibrated(millihertz(x.nominal), x.ppb) != millihertz(expected) && wrong++ < 8U) {
            ADD_FAILURE() << x.nominal << " mHz at " << x.ppb << " ppb: not " << expected;
        }
    }
    EXPECT_EQ(wrong, 0U);
}

TEST(FrequencySample, CalibratedFromIsTheExactFractionRounded)
{
    cases::sample random;
    std::uint32_t wrong = 0U;
    for (std::uint32_t i = 0U; i < SAMPLE_SIZE; ++i) {
        const frequency_cases::reading x = frequency_cases::next_reading(random, i);
        const std::uint64_t expected = calibrated_from_oracle(x.reference, x.achieved, x.measured);
        if (calibrated_from(millihertz(x.reference), millihertz(x.achieved),
                            millihertz(x.measured)) != millihertz(expected) &&
            wrong++ < 8U) {
            ADD_FAILURE() << x.reference << " * " << x.measured << " / " << x.achieved << ": not "
                          << expected;
        }
    }
    EXPECT_EQ(wrong, 0U);
}
#endif

}  // namespace
