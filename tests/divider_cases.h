// The divider header's cases: a table of rows worked out by hand from the
// definitions, properties checked by cross-multiplication (which shares no
// division with the code under test) and a pseudo-random sample of operand
// pairs. Shared by the host's suite and the checks that run on the targets,
// so it is C++11 with <stdint.h> alone, like the header.

#ifndef FRACDIV_TESTS_DIVIDER_CASES_H
#define FRACDIV_TESTS_DIVIDER_CASES_H

#include <stdint.h>

#include "divider/divider.h"
#include "table.h"

namespace cases {

using namespace fracdiv;

constexpr uint32_t C = FRAC_DENOMINATOR;
constexpr uint32_t DIVISOR = 50000000U;

constexpr bool same(divider_ratio x, divider_ratio y)
{
    return x.a == y.a && x.b == y.b && x.c == y.c;
}

constexpr bool same(divider_params x, divider_params y)
{
    return x.p1 == y.p1 && x.p2 == y.p2 && x.p3 == y.p3;
}

struct ratio_row {
    char name[NAME_SIZE];
    uint32_t dividend;
    uint32_t divisor;
    divider_ratio ratio;
    divider_params params;
};

constexpr ratio_row ratio_rows[] CASES_TABLE = {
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
    {"largest_dividend", 0xFFFFFFFFU, 1U, {0xFFFFFFFFU, 0U, C}, {4294966656U, 0U, C}},
    {"largest_fraction", 0xFFFFFFFEU, 0xFFFFFFFFU, {0U, 1048574U, C}, {4294966911U, 1048447U, C}},
    {"largest_operands", 0xFFFFFFFFU, 0xFFFFFFFFU, {1U, 0U, C}, {4294966912U, 0U, C}},
    {"divisor_0_gives_largest_ratio",
     123U,
     0U,
     {0xFFFFFFFFU, C - 1U, C},
     {4294966783U, 1048447U, C}},
};

// Ratios that make_divider_ratio never makes.
struct encode_row {
    char name[NAME_SIZE];
    divider_ratio ratio;
    divider_params params;
};

constexpr encode_row encode_rows[] CASES_TABLE = {
    {"c_0_has_no_fraction", {5U, 7U, 0U}, {128U, 0U, 0U}},
    {"c_0_and_a_0", {0U, 0U, 0U}, {4294966784U, 0U, 0U}},
    {"b_above_c_carries_into_p1", {4U, 10U, 3U}, {426U, 2U, 3U}},
    {"b_equal_c_is_next_integer", {4U, C, C}, {128U, 0U, C}},
    {"b_2_to_25_wraps_128b", {4U, 33554432U, C}, {0U, 0U, C}},
    // A quotient of 128b by c wider than a 16-bit int, as on AVR.
    {"small_c_gives_a_32_bit_quotient", {4U, 1000000U, 3U}, {42666666U, 2U, 3U}},
};

constexpr bool row_holds(const ratio_row& row)
{
    return same(make_divider_ratio(row.dividend, row.divisor), row.ratio) &&
           same(encode_divider_params(make_divider_ratio(row.dividend, row.divisor)), row.params);
}

constexpr bool row_holds(const encode_row& row)
{
    return same(encode_divider_params(row.ratio), row.params);
}

// Every row of a table, at compile time: C++11 allows recursion, not loops.
template <typename Row, unsigned N>
constexpr bool rows_hold(const Row (&rows)[N], unsigned i = 0U)
{
    return i == N || (row_holds(rows[i]) && rows_hold(rows, i + 1U));
}

// The first property of dividend / divisor (divisor not 0) that its ratio
// and parameters break, or nullptr when they hold. Every product stays
// under 2^53: exact in 64 bits.
inline const char* property_failure(uint32_t dividend, uint32_t divisor, divider_ratio ratio,
                                    divider_params params)
{
    const uint64_t whole = uint64_t{ratio.a} * divisor;
    if (whole > dividend || dividend - whole >= divisor) {
        return "a is not the quotient";
    }
    const uint64_t r = dividend - whole;
    if (ratio.c != C) {
        return "c is not the fixed denominator";
    }
    if (ratio.b >= C) {
        return "b is not below c";
    }
    // b/c <= r/divisor < (b + 1)/c
    if (uint64_t{ratio.b} * divisor > r * C || r * C >= (ratio.b + uint64_t{1}) * divisor) {
        return "b/c is not r/divisor truncated";
    }
    if (params.p2 >= C || params.p3 != C) {
        return "p2 is not below c or p3 is not c";
    }
    // The parameters decode to the ratio: (p1 + 512)c + p2 = 128(ac + b).
    if (ratio.a >= 4U && ratio.a < (uint32_t{1} << 25U)) {
        const uint64_t encoded = (params.p1 + uint64_t{512}) * C + params.p2;
        const uint64_t scaled = 128U * (uint64_t{ratio.a} * C + ratio.b);
        if (encoded != scaled) {
            return "the parameters do not decode to the ratio";
        }
    }
    return nullptr;
}

// splitmix64 from a fixed seed: the same pairs on every core, and a failure
// can be run again.
class sample {
public:
    uint32_t next()
    {
        state_ += 0x9E3779B97F4A7C15U;
        uint64_t z = state_;
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9U;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBU;
        return static_cast<uint32_t>((z ^ (z >> 31U)) >> 32U);
    }

    // Divisors of every magnitude, not only the large ones that a uniform
    // draw gives: the i-th is shifted right by i mod 32 bits.
    uint32_t next_divisor(uint32_t i) { return next() >> (i % 32U); }

private:
    uint64_t state_ = 0x5EEDU;
};

// FNV-1a over the bytes of 32-bit values, least significant first, so that
// cores of either byte order agree.
class digest {
public:
    void add(uint32_t value)
    {
        for (unsigned shift = 0U; shift < 32U; shift += 8U) {
            hash_ = (hash_ ^ ((value >> shift) & 0xFFU)) * 16777619U;
        }
    }
    void add(divider_ratio ratio)
    {
        add(ratio.a);
        add(ratio.b);
        add(ratio.c);
    }
    void add(divider_params params)
    {
        add(params.p1);
        add(params.p2);
        add(params.p3);
    }
    uint32_t value() const { return hash_; }

private:
    uint32_t hash_ = 2166136261U;
};

}  // namespace cases

#endif
