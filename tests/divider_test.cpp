// The divider arithmetic: a table of known rows, checked at compile time and
// at run time, and properties checked by cross-multiplication, which shares
// no division with the code under test.

#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "divider/divider.h"

// Found by argument-dependent lookup: in the records' own, global namespace.
constexpr bool operator==(divider_ratio x, divider_ratio y)
{
    return x.a == y.a && x.b == y.b && x.c == y.c;
}

constexpr bool operator==(divider_params x, divider_params y)
{
    return x.p1 == y.p1 && x.p2 == y.p2 && x.p3 == y.p3;
}

std::ostream& operator<<(std::ostream& out, divider_ratio r)
{
    return out << r.a << " + " << r.b << " / " << r.c;
}

std::ostream& operator<<(std::ostream& out, divider_params p)
{
    return out << "p1=" << p.p1 << " p2=" << p.p2 << " p3=" << p.p3;
}

namespace {

constexpr std::uint32_t C = FRAC_DENOMINATOR;
constexpr std::uint32_t DIVISOR = 50000000U;

static_assert(C == 1048575U, "the denominator is 2^20 - 1, not 2^20");
static_assert(make_divider_ratio(300000000U, DIVISOR) == divider_ratio{6U, 0U, C});
static_assert(encode_divider_params({6U, 0U, C}) == divider_params{256U, 0U, C});

// Expected values worked out by hand from the definitions.
struct ratio_row {
    const char* name;
    std::uint32_t dividend;
    std::uint32_t divisor;
    divider_ratio ratio;
    divider_params params;
};

constexpr ratio_row ratio_rows[] = {
    {"built_in", 300000000U, DIVISOR, {6U, 0U, C}, {256U, 0U, C}},
    {"exact_a4_gives_p1_0", 200000000U, DIVISOR, {4U, 0U, C}, {0U, 0U, C}},
    {"divisor_2_keeps_c", 9U, 2U, {4U, 524287U, C}, {63U, 1048511U, C}},
    {"divisor_3_keeps_c", 14U, 3U, {4U, 699050U, C}, {85U, 349525U, C}},
    {"half_remainder_truncates", 225000000U, DIVISOR, {4U, 524287U, C}, {63U, 1048511U, C}},
    {"largest_remainder_needs_64_bits",
     349999999U,
     DIVISOR,
     {6U, 1048574U, C},
     {383U, 1048447U, C}},
    {"dividend_below_divisor", 25000000U, DIVISOR, {0U, 524287U, C}, {4294966847U, 1048511U, C}},
    {"a_3_wraps_p1", 150000000U, DIVISOR, {3U, 0U, C}, {4294967168U, 0U, C}},
    {"zero_dividend", 0U, 1U, {0U, 0U, C}, {4294966784U, 0U, C}},
    {"a_2_to_25_wraps_128a", 33554432U, 1U, {33554432U, 0U, C}, {4294966784U, 0U, C}},
    {"largest_dividend", UINT32_MAX, 1U, {UINT32_MAX, 0U, C}, {4294966656U, 0U, C}},
    {"largest_fraction",
     UINT32_MAX - 1U,
     UINT32_MAX,
     {0U, 1048574U, C},
     {4294966911U, 1048447U, C}},
    {"largest_operands", UINT32_MAX, UINT32_MAX, {1U, 0U, C}, {4294966912U, 0U, C}},
    {"divisor_0_gives_largest_ratio",
     123U,
     0U,
     {UINT32_MAX, C - 1U, C},
     {4294966783U, 1048447U, C}},
};

// Ratios that make_divider_ratio never makes.
struct encode_row {
    const char* name;
    divider_ratio ratio;
    divider_params params;
};

constexpr encode_row encode_rows[] = {
    {"c_0_has_no_fraction", {5U, 7U, 0U}, {128U, 0U, 0U}},
    {"c_0_and_a_0", {0U, 0U, 0U}, {4294966784U, 0U, 0U}},
    {"b_above_c_carries_into_p1", {4U, 10U, 3U}, {426U, 2U, 3U}},
    {"b_equal_c_is_next_integer", {4U, C, C}, {128U, 0U, C}},
    {"b_2_to_25_wraps_128b", {4U, 33554432U, C}, {0U, 0U, C}},
};

constexpr bool all_rows_hold_at_compile_time()
{
    bool hold = true;
    for (const ratio_row& row : ratio_rows) {
        const divider_ratio ratio = make_divider_ratio(row.dividend, row.divisor);
        hold = hold && ratio == row.ratio && encode_divider_params(ratio) == row.params;
    }
    for (const encode_row& row : encode_rows) {
        hold = hold && encode_divider_params(row.ratio) == row.params;
    }
    return hold;
}
static_assert(all_rows_hold_at_compile_time());

void PrintTo(const ratio_row& row, std::ostream* out)
{
    *out << row.name;
}
void PrintTo(const encode_row& row, std::ostream* out)
{
    *out << row.name;
}

template <typename Row>
std::string row_name(const testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

class RatioRows : public testing::TestWithParam<ratio_row> {};

TEST_P(RatioRows, MakesRatioAndEncodesIt)
{
    const ratio_row& row = GetParam();
    const divider_ratio ratio = make_divider_ratio(row.dividend, row.divisor);
    EXPECT_EQ(ratio, row.ratio);
    EXPECT_EQ(encode_divider_params(ratio), row.params);
}

INSTANTIATE_TEST_SUITE_P(Divider, RatioRows, testing::ValuesIn(ratio_rows), row_name<ratio_row>);

class EncodeRows : public testing::TestWithParam<encode_row> {};

TEST_P(EncodeRows, EncodesRatioOutsideTheMadeOnes)
{
    EXPECT_EQ(encode_divider_params(GetParam().ratio), GetParam().params);
}

INSTANTIATE_TEST_SUITE_P(Divider, EncodeRows, testing::ValuesIn(encode_rows), row_name<encode_row>);

// Checks one pair against its definitions; returns false at the first
// property that fails and says which.
::testing::AssertionResult holds(std::uint32_t dividend, std::uint32_t divisor)
{
    const divider_ratio ratio = make_divider_ratio(dividend, divisor);
    const divider_params params = encode_divider_params(ratio);
    const auto fail = [&](const char* what) {
        return ::testing::AssertionFailure() << what << " for " << dividend << " / " << divisor
                                             << ": " << ratio << ", " << params;
    };
    // Every product below stays under 2^53: exact in 64 bits.
    const std::uint64_t whole = std::uint64_t{ratio.a} * divisor;
    if (whole > dividend || dividend - whole >= divisor) {
        return fail("a is not the quotient");
    }
    const std::uint64_t r = dividend - whole;
    if (ratio.c != C) {
        return fail("c is not the fixed denominator");
    }
    if (ratio.b >= C) {
        return fail("b is not below c");
    }
    // b/c <= r/divisor < (b + 1)/c
    if (std::uint64_t{ratio.b} * divisor > r * C ||
        r * C >= (ratio.b + std::uint64_t{1}) * divisor) {
        return fail("b/c is not r/divisor truncated");
    }
    if (params.p2 >= C || params.p3 != C) {
        return fail("p2 is not below c or p3 is not c");
    }
    // The parameters decode to the ratio: (p1 + 512)c + p2 = 128(ac + b).
    if (ratio.a >= 4U && ratio.a < (1U << 25U)) {
        const std::uint64_t encoded = (params.p1 + std::uint64_t{512}) * C + params.p2;
        const std::uint64_t scaled = 128U * (std::uint64_t{ratio.a} * C + ratio.b);
        if (encoded != scaled) {
            return fail("the parameters do not decode to the ratio");
        }
    }
    return ::testing::AssertionSuccess();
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

// splitmix64: a fixed seed, so that a failure can be run again.
class sample {
public:
    std::uint32_t next()
    {
        state_ += 0x9E3779B97F4A7C15U;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9U;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBU;
        return static_cast<std::uint32_t>((z ^ (z >> 31U)) >> 32U);
    }

private:
    std::uint64_t state_ = 0x5EED;
};

TEST(DividerProperties, OperandPairsAcrossTheWhole32BitRange)
{
    sample random;
    for (std::uint32_t i = 0U; i < 20000000U / FRACDIV_SWEEP_STRIDE; ++i) {
        const std::uint32_t dividend = random.next();
        // Divisors of every magnitude, not only the large ones that a
        // uniform draw gives: shift right by 0 to 31 bits.
        const std::uint32_t divisor = random.next() >> (i % 32U);
        if (divisor != 0U) {
            const auto result = holds(dividend, divisor);
            ASSERT_TRUE(result);
        }
    }
}

}  // namespace
