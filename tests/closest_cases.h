// The closest ratios' cases: a table of quotients with the largest ratio at
// most and the smallest at least each (c from 1 to 1048575), worked out by
// trying every c, and a check that a pair of results brackets its quotient
// with no fraction of such a c between them, by the Farey-neighbour property
// and cross-multiplication alone. Shared by the host's suite and the checks
// that run on the targets: C++11 with <stdint.h> alone.

#ifndef FRACDIV_TESTS_CLOSEST_CASES_H
#define FRACDIV_TESTS_CLOSEST_CASES_H

#include <stdint.h>

#include "divider/closest.h"
#include "divider/divider.h"
#include "divider_cases.h"
#include "table.h"
#include "wide.h"

namespace closest_cases {

using namespace fracdiv;

using cases::read_row;
using cases::same;

constexpr uint32_t C = FRAC_DENOMINATOR;

// Both results for operands outside the accepted ones: a denominator of 0, a
// whole part above 2^32 - 1, or an 'above' that would be 2^32. The same
// value is a quotient's own ratio too (outside_value_as_a_quotient).
constexpr divider_ratio OUTSIDE = {0xFFFFFFFFU, C - 1U, C};

struct closest_row {
    char name[cases::NAME_SIZE];
    uint64_t numerator;
    uint64_t denominator;
    divider_ratio below;
    divider_ratio above;
};

constexpr closest_row closest_rows[] CASES_TABLE = {
    // name, numerator, denominator, the largest ratio at most their quotient,
    // the smallest at least it.
    // clang-format off
    {"whole_number", 48U, 2U, {24U, 0U, 1U}, {24U, 0U, 1U}},
    {"zero", 0U, 7U, {0U, 0U, 1U}, {0U, 0U, 1U}},
    {"one_half", 1U, 2U, {0U, 1U, 2U}, {0U, 1U, 2U}},
    // 15 + 524288/1048575, its operands times 5.
    {"exact_only_at_c_1048575", 81264565U, 5242875U, {15U, 524288U, C}, {15U, 524288U, C}},
    // 8 + 1/2^20 and 90 + 524288/1048577: exact only with a c too large.
    {"exact_at_c_1048576_takes_neighbours", 8388609U, 1048576U, {8U, 0U, 1U}, {8U, 1U, C}},
    {"exact_at_c_1048577_takes_neighbours", 94896218U, 1048577U, {90U, 524287U, C}, {90U, 1U, 2U}},
    // The same after a last partial quotient of 2 or 3: 2/1048575 is [0; 524287, 2],
    // 3/2^20 is [0; 349525, 3].
    {"exact_c_1048575_after_a_small_quotient", 2U, C, {0U, 2U, C}, {0U, 2U, C}},
    {"exact_c_1048576_after_a_small_quotient", 8388611U, 1048576U, {8U, 2U, 699051U}, {8U, 1U, 349525U}},
    // 2^33 / (1048575 * 2^33): a partial quotient of 1048575 in 64 bits, which just fits.
    {"one_over_1048575_from_53_bit_operands", 0x200000000ULL, 0x1FFFFE00000000ULL, {0U, 1U, C}, {0U, 1U, C}},
    // 8 - 2^-50, 15 + 3/2^49, 90 - 10^-14.
    {"just_below_8", 0x1FFFFFFFFFFFFFULL, 0x4000000000000ULL, {7U, C - 1U, C}, {8U, 0U, 1U}},
    {"just_above_15", 0x1E000000000003ULL, 0x2000000000000ULL, {15U, 0U, 1U}, {15U, 1U, C}},
    {"just_below_90", 0x1FF973CAFA7FFFULL, 0x5AF3107A4000ULL, {89U, C - 1U, C}, {90U, 0U, 1U}},
    // 2048 + 2^40 / (3 * 2^40 + 1), just below 2048 + 1/3.
    {"just_below_2048_and_a_third", 0x18010000000800ULL, 0x30000000001ULL, {2048U, 349524U, 1048573U}, {2048U, 1U, 3U}},
    {"fraction_2_to_minus_53", 0x20000000000001ULL, 0x20000000000000ULL, {1U, 0U, 1U}, {1U, 1U, C}},
    {"fraction_just_below_1", 0x1FFFFFFFFFFFFFULL, 0x20000000000000ULL, {0U, C - 1U, C}, {1U, 0U, 1U}},
    {"quotient_2_to_minus_53", 1U, 0x20000000000000ULL, {0U, 0U, 1U}, {0U, 1U, C}},
    {"above_is_the_next_whole_number", 0x29FFFFFFFFFFULL, 0x10000000000ULL, {41U, C - 1U, C}, {42U, 0U, 1U}},
    // F(78) / F(77): the longest chain of partial quotients, each 1.
    {"golden_ratio_from_fibonacci", 0x1FC6E116668E68ULL, 0x13A3A1C2360515ULL, {1U, 317811U, 514229U}, {1U, 514229U, 832040U}},
    {"pi_over_2_to_48", 0x3243F6A8885A3ULL, 0x1000000000000ULL, {3U, 140914U, 995207U}, {3U, 51669U, 364913U}},
    {"square_root_of_2_over_2_to_52", 0x16A09E667F3BCCULL, 0x10000000000000ULL, {1U, 275807U, 665857U}, {1U, 195025U, 470832U}},
    {"feedback_7074_khz_from_25_mhz", 608364000U, 25000000U, {24U, 2091U, 6250U}, {24U, 2091U, 6250U}},
    {"feedback_150000001_hz_from_27_mhz", 600000004U, 27000000U, {22U, 166667U, 750001U}, {22U, 166665U, 749992U}},
    // (2^64 - 1) / (2^32 + 1) = 2^32 - 1.
    {"largest_whole_part_exact", 0xFFFFFFFFFFFFFFFFULL, 0x100000001ULL, {0xFFFFFFFFU, 0U, 1U}, {0xFFFFFFFFU, 0U, 1U}},
    // S = 2^32 - 1/1048575, the largest ratio: 3S -+ 1 over 3 * 1048575.
    {"just_below_the_outside_value", 0x2FFFFCFFFFFFFCULL, 3145725U, {0xFFFFFFFFU, 786430U, 786431U}, {0xFFFFFFFFU, 786431U, 786432U}},
    {"just_above_the_outside_value", 0x2FFFFCFFFFFFFEULL, 3145725U, {0xFFFFFFFFU, C - 1U, C}, OUTSIDE},
    {"outside_value_as_a_quotient", 0xFFFFEFFFFFFFFULL, C, {0xFFFFFFFFU, C - 1U, C}, {0xFFFFFFFFU, C - 1U, C}},
    // 2^32 - 2^-32: 'above' would be 2^32.
    {"above_would_be_2_to_32", 0xFFFFFFFFFFFFFFFFULL, 0x100000000ULL, {0xFFFFFFFFU, C - 1U, C}, OUTSIDE},
    {"largest_operands", 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFFFFFULL, {1U, 0U, 1U}, {1U, 0U, 1U}},
    {"whole_part_2_to_32_is_outside", 0x100000000ULL, 1U, OUTSIDE, OUTSIDE},
    {"whole_part_2_to_32_and_a_third", 0x300000001ULL, 3U, OUTSIDE, OUTSIDE},
    {"largest_numerator_over_1_is_outside", 0xFFFFFFFFFFFFFFFFULL, 1U, OUTSIDE, OUTSIDE},
    {"denominator_0_is_outside", 5U, 0U, OUTSIDE, OUTSIDE},
    {"zero_over_zero_is_outside", 0U, 0U, OUTSIDE, OUTSIDE},
    // clang-format on
};

constexpr bool row_holds(const closest_row& row)
{
    return same(closest_ratio_below(row.numerator, row.denominator), row.below) &&
           same(closest_ratio_above(row.numerator, row.denominator), row.above);
}

// The first property that a pair of results for numerator / denominator
// breaks; closest_rule_text says each.
enum closest_rule : uint8_t {
    CLOSEST_HELD,
    CLOSEST_OUTSIDE_NOT_MARKED,
    CLOSEST_NOT_IN_LOWEST_TERMS,
    CLOSEST_ABOVE_2_TO_32_NOT_MARKED,
    CLOSEST_NOT_AROUND_THE_QUOTIENT,
    CLOSEST_EXACT_BUT_NOT_BOTH,
    CLOSEST_FRACTION_BETWEEN,
};

// Only the host reports them by their text.
inline const char* closest_rule_text(closest_rule rule)
{
    switch (rule) {
        case CLOSEST_HELD:
            return "the properties held";
        case CLOSEST_OUTSIDE_NOT_MARKED:
            return "operands outside the accepted ones, but not both results 2^32 - 1 + "
                   "1048574/1048575";
        case CLOSEST_NOT_IN_LOWEST_TERMS:
            return "a result is not in lowest terms with b < c and c from 1 to 1048575";
        case CLOSEST_ABOVE_2_TO_32_NOT_MARKED:
            return "'above' would be 2^32, but the results are not both 2^32 - 1 + 1048574/1048575";
        case CLOSEST_NOT_AROUND_THE_QUOTIENT:
            return "'below' exceeds the quotient or 'above' falls short of it";
        case CLOSEST_EXACT_BUT_NOT_BOTH:
            return "one result is the quotient, the other is not";
        case CLOSEST_FRACTION_BETWEEN:
            return "a fraction with c up to 1048575 lies between 'below' and 'above'";
    }
    return "an unknown property";
}

inline uint32_t gcd(uint32_t x, uint32_t y)
{
    while (y != 0U) {
        const uint32_t rest = x % y;
        x = y;
        y = rest;
    }
    return x;
}

// a + b/c with 1 <= c <= C, b < c and no common factor of b and c (so a
// whole number is over 1).
inline bool in_lowest_terms(divider_ratio ratio)
{
    return ratio.c >= 1U && ratio.c <= C && ratio.b < ratio.c && gcd(ratio.b, ratio.c) == 1U;
}

// a*c + b, below 2^52.
inline uint64_t numerator_of(divider_ratio ratio)
{
    return uint64_t{ratio.a} * ratio.c + ratio.b;
}

// The properties of below and above for x = numerator / denominator.
// Fractions with denominators up to C that are adjacent in their ordered
// sequence (the Farey sequence of that order, extended to every whole part)
// are exactly the pairs p/q < p'/q' with p'q - pq' = 1 and q + q' > C: no
// fraction of such a denominator lies strictly between them. So 'below'
// and 'above' are the closest to x from each side when either both are x,
// or they are adjacent and x lies strictly between them. Every product is
// formed in full (wide.h): the operands may have 64 bits.
inline closest_rule closest_failure(uint64_t numerator, uint64_t denominator, divider_ratio below,
                                    divider_ratio above)
{
    using cases::product;
    if (denominator == 0U || numerator / denominator > 0xFFFFFFFFU) {
        return same(below, OUTSIDE) && same(above, OUTSIDE) ? CLOSEST_HELD
                                                            : CLOSEST_OUTSIDE_NOT_MARKED;
    }
    if (!in_lowest_terms(below) || !in_lowest_terms(above)) {
        return CLOSEST_NOT_IN_LOWEST_TERMS;
    }
    // Above the largest ratio, 2^32 - 1/C, the next is 2^32 itself: 'below'
    // is the largest ratio, 'above' is marked as outside.
    if (product(numerator_of(OUTSIDE), denominator) < product(numerator, C)) {
        return same(below, OUTSIDE) && same(above, OUTSIDE) ? CLOSEST_HELD
                                                            : CLOSEST_ABOVE_2_TO_32_NOT_MARKED;
    }
    const cases::wide below_times_denominator = product(numerator_of(below), denominator);
    const cases::wide x_times_below_c = product(numerator, below.c);
    const cases::wide above_times_denominator = product(numerator_of(above), denominator);
    const cases::wide x_times_above_c = product(numerator, above.c);
    if (x_times_below_c < below_times_denominator || above_times_denominator < x_times_above_c) {
        return CLOSEST_NOT_AROUND_THE_QUOTIENT;
    }
    if (x_times_below_c == below_times_denominator || x_times_above_c == above_times_denominator) {
        return same(below, above) ? CLOSEST_HELD : CLOSEST_EXACT_BUT_NOT_BOTH;
    }
    return product(numerator_of(above), below.c) ==
                       cases::successor(product(numerator_of(below), above.c)) &&
                   uint64_t{below.c} + above.c > C
               ? CLOSEST_HELD
               : CLOSEST_FRACTION_BETWEEN;
}

// The operands of a sample's i-th quotient, shared by the host and the
// targets: a denominator of 1 to 53 bits, a whole part of 0 to 32 bits at
// most 53 bits in all, and a remainder below the denominator, so that
// every magnitude of the quotient and of the operands up to 2^53 comes up.
struct operands {
    uint64_t numerator;
    uint64_t denominator;
};

inline uint64_t bits(cases::sample& random, unsigned count)
{
    const uint64_t value = uint64_t{random.next()} << 32U | random.next();
    return count == 0U ? 0U : value >> (64U - count);
}

inline operands next_operands(cases::sample& random)
{
    const auto denominator_bits = static_cast<unsigned>(1U + random.next() % 53U);
    const unsigned most = 53U - denominator_bits < 32U ? 53U - denominator_bits : 32U;
    const auto whole_bits = static_cast<unsigned>(random.next() % (most + 1U));
    const uint64_t top = uint64_t{1} << (denominator_bits - 1U);
    const uint64_t denominator = bits(random, denominator_bits) | top;
    const uint64_t whole = bits(random, whole_bits);
    return operands{whole * denominator + bits(random, 64U) % denominator, denominator};
}

}  // namespace closest_cases

#endif
