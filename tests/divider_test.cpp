// The divider arithmetic on the host: the case table, checked at compile
// time and at run time, and its properties over every remainder of the
// built-in divisor and over millions of operand pairs.

#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "divider/divider.h"
#include "divider_cases.h"
#include "gtest_support.h"

using namespace fracdiv;

// Found by argument-dependent lookup: in the records' own namespace.
namespace fracdiv {
constexpr bool operator==(divider_ratio x, divider_ratio y)
{
    return cases::same(x, y);
}

constexpr bool operator==(divider_params x, divider_params y)
{
    return cases::same(x, y);
}

std::ostream& operator<<(std::ostream& out, divider_ratio r)
{
    return out << r.a << " + " << r.b << " / " << r.c;
}

std::ostream& operator<<(std::ostream& out, divider_params p)
{
    return out << "p1=" << p.p1 << " p2=" << p.p2 << " p3=" << p.p3;
}
}  // namespace fracdiv

// gtest shows a row by its name; found by lookup in the rows' namespace.
namespace cases {
void PrintTo(const ratio_row& row, std::ostream* out)
{
    *out << static_cast<const char*>(row.name);
}
void PrintTo(const encode_row& row, std::ostream* out)
{
    *out << static_cast<const char*>(row.name);
}
}  // namespace cases

namespace {

using cases::C;
using cases::DIVISOR;
using cases::encode_row;
using cases::ratio_row;

static_assert(C == 1048575U, "the denominator is 2^20 - 1, not 2^20");

using gtest_support::row_name;

class RatioRows : public testing::TestWithParam<ratio_row> {};

TEST_P(RatioRows, MakesRatioAndEncodesIt)
{
    const ratio_row& row = GetParam();
    const divider_ratio ratio = make_divider_ratio(row.dividend, row.divisor);
    EXPECT_EQ(ratio, row.ratio);
    EXPECT_EQ(encode_divider_params(ratio), row.params);
}

INSTANTIATE_TEST_SUITE_P(Divider, RatioRows, testing::ValuesIn(cases::ratio_rows),
                         row_name<ratio_row>);

class EncodeRows : public testing::TestWithParam<encode_row> {};

TEST_P(EncodeRows, EncodesRatioOutsideTheMadeOnes)
{
    EXPECT_EQ(encode_divider_params(GetParam().ratio), GetParam().params);
}

INSTANTIATE_TEST_SUITE_P(Divider, EncodeRows, testing::ValuesIn(cases::encode_rows),
                         row_name<encode_row>);

// Checks one pair against its definitions and says which property fails.
::testing::AssertionResult holds(std::uint32_t dividend, std::uint32_t divisor)
{
    const divider_ratio ratio = make_divider_ratio(dividend, divisor);
    const divider_params params = encode_divider_params(ratio);
    const char* failure = cases::property_failure(dividend, divisor, ratio, params);
    if (failure == nullptr) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << failure << " for " << dividend << " / " << divisor << ": " << ratio << ", " << params;
}

#ifndef FRACDIV_SWEEP_STRIDE
#define FRACDIV_SWEEP_STRIDE 1
#endif

TEST(DividerProperties, EveryRemainderOfTheBuiltInDivisor)
{
    for (std::uint32_t r = 0U; r < DIVISOR; r += FRACDIV_SWEEP_STRIDE) {
        const auto result = holds(6U * DIVISOR + r, DIVISOR);
        ASSERT_TRUE(result);
    }
    ASSERT_TRUE(holds(6U * DIVISOR + DIVISOR - 1U, DIVISOR));
}

TEST(DividerProperties, OperandPairsAcrossTheWhole32BitRange)
{
    cases::sample random;
    for (std::uint32_t i = 0U; i < 20000000U / FRACDIV_SWEEP_STRIDE; ++i) {
        const std::uint32_t dividend = random.next();
        const std::uint32_t divisor = random.next_divisor(i);
        if (divisor != 0U) {
            const auto result = holds(dividend, divisor);
            ASSERT_TRUE(result);
        }
    }
}

}  // namespace
