// The closest ratios on the host: the hand-worked table, a search over
// every c from 1 to 1048575 for the table and for a pseudo-random sample of
// quotients, and the Farey-neighbour check of the results for a larger
// sample of operands of every magnitude.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "closest_cases.h"
#include "divider/closest.h"
#include "divider_cases.h"
#include "gtest_support.h"
#include "wide.h"

using namespace fracdiv;

// Found by argument-dependent lookup: in the record's own namespace.
namespace fracdiv {
constexpr bool operator==(divider_ratio x, divider_ratio y)
{
    return cases::same(x, y);
}

std::ostream& operator<<(std::ostream& out, divider_ratio r)
{
    return out << r.a << " + " << r.b << " / " << r.c;
}
}  // namespace fracdiv

namespace closest_cases {
void PrintTo(const closest_row& row, std::ostream* out)
{
    *out << static_cast<const char*>(row.name);
}
}  // namespace closest_cases

namespace {

using closest_cases::C;
using closest_cases::closest_row;
using closest_cases::OUTSIDE;

struct closest_pair {
    divider_ratio below;
    divider_ratio above;
};

// Both results by trying every c from 1 to C: floor(x * c) / c and
// ceil(x * c) / c for x = numerator / denominator, the largest of the
// first and the smallest of the second kept. Only a strictly better
// fraction replaces the one kept, so the first c that gives the best value
// is its denominator in lowest terms. With x = whole + rest / denominator,
// rest * c = s * denominator + t is carried from one c to the next, exactly
// and in 64 bits; the fractions s / c then compare by products below
// 2^40.
closest_pair search_every_c(std::uint64_t numerator, std::uint64_t denominator)
{
    if (denominator == 0U || numerator / denominator > 0xFFFFFFFFU) {
        return {OUTSIDE, OUTSIDE};
    }
    const std::uint64_t whole = numerator / denominator;
    const std::uint64_t rest = numerator % denominator;
    std::uint64_t s = 0U;
    std::uint64_t t = 0U;
    std::uint64_t below_b = 0U;  // 0/1 is floor(x * 1) / 1 less the whole part
    std::uint64_t below_c = 1U;
    std::uint64_t above_b = 1U;  // 1/1 is at least every ceil(x * c) / c
    std::uint64_t above_c = 1U;
    for (std::uint64_t c = 1U; c <= C; ++c) {
        if (t >= denominator - rest) {
            t -= denominator - rest;
            ++s;
        } else {
            t += rest;
        }
        if (s * below_c > below_b * c) {
            below_b = s;
            below_c = c;
        }
        const std::uint64_t up = t == 0U ? s : s + 1U;
        if (up * above_c < above_b * c) {
            above_b = up;
            above_c = c;
        }
    }
    const divider_ratio below{static_cast<std::uint32_t>(whole),
                              static_cast<std::uint32_t>(below_b),
                              static_cast<std::uint32_t>(below_c)};
    if (above_b == above_c) {
        // 1/1: the next whole number, if the record holds it.
        return {below, whole == 0xFFFFFFFFU
                           ? OUTSIDE
                           : divider_ratio{static_cast<std::uint32_t>(whole + 1U), 0U, 1U}};
    }
    return {below,
            {static_cast<std::uint32_t>(whole), static_cast<std::uint32_t>(above_b),
             static_cast<std::uint32_t>(above_c)}};
}

using gtest_support::row_name;

class ClosestRows : public testing::TestWithParam<closest_row> {};

TEST_P(ClosestRows, AreTheHandWorkedOnesAndWhatTheSearchFinds)
{
    const closest_row& row = GetParam();
    const divider_ratio below = closest_ratio_below(row.numerator, row.denominator);
    const divider_ratio above = closest_ratio_above(row.numerator, row.denominator);
    EXPECT_EQ(below, row.below);
    EXPECT_EQ(above, row.above);
    const closest_pair searched = search_every_c(row.numerator, row.denominator);
    EXPECT_EQ(searched.below, row.below) << "the table's 'below' is not the search's";
    EXPECT_EQ(searched.above, row.above) << "the table's 'above' is not the search's";
    const closest_cases::closest_rule rule =
        closest_cases::closest_failure(row.numerator, row.denominator, below, above);
    EXPECT_EQ(rule, closest_cases::CLOSEST_HELD) << closest_cases::closest_rule_text(rule);
}

INSTANTIATE_TEST_SUITE_P(Closest, ClosestRows, testing::ValuesIn(closest_cases::closest_rows),
                         row_name<closest_row>);

// Runs check(i) for i from 0 to count - 1 on every core of the host; the
// first failure (the lowest i) is kept, with its message.
template <typename Check>
std::string on_every_core(std::uint32_t count, Check check)
{
    std::atomic<std::uint32_t> next{0U};
    std::mutex merge;
    std::uint32_t failing = UINT32_MAX;
    std::string failure;
    const auto work = [&] {
        for (std::uint32_t i = next.fetch_add(1U); i < count; i = next.fetch_add(1U)) {
            std::string message = check(i);
            if (!message.empty()) {
                const std::lock_guard<std::mutex> lock(merge);
                if (i < failing) {
                    failing = i;
                    failure = std::move(message);
                }
            }
        }
    };
    gtest_support::run_on_every_core(work);
    return failure;
}

std::string describe(const closest_cases::operands& x, const std::string& what)
{
    return std::to_string(x.numerator) + " / " + std::to_string(x.denominator) + ": " + what;
}

std::string text(divider_ratio r)
{
    return std::to_string(r.a) + " + " + std::to_string(r.b) + " / " + std::to_string(r.c);
}

// The sample's first quotients, each searched over every c (about 2 * 10^6
// steps each).
constexpr std::uint32_t SEARCHED_SAMPLE = 384U;

std::vector<closest_cases::operands> sample_of(std::uint32_t count)
{
    cases::sample random;
    std::vector<closest_cases::operands> all;
    all.reserve(count);
    for (std::uint32_t i = 0U; i < count; ++i) {
        all.push_back(closest_cases::next_operands(random));
    }
    return all;
}

TEST(ClosestSample, IsWhatTryingEveryCGives)
{
    const std::vector<closest_cases::operands> sample = sample_of(SEARCHED_SAMPLE);
    const std::string failure = on_every_core(SEARCHED_SAMPLE, [&](std::uint32_t i) {
        const closest_cases::operands x = sample[i];
        const divider_ratio below = closest_ratio_below(x.numerator, x.denominator);
        const divider_ratio above = closest_ratio_above(x.numerator, x.denominator);
        const closest_pair searched = search_every_c(x.numerator, x.denominator);
        if (!cases::same(below, searched.below) || !cases::same(above, searched.above)) {
            return describe(x, "got " + text(below) + " and " + text(above) +
                                   ", the search gives " + text(searched.below) + " and " +
                                   text(searched.above));
        }
        const closest_cases::closest_rule rule =
            closest_cases::closest_failure(x.numerator, x.denominator, below, above);
        return rule == closest_cases::CLOSEST_HELD
                   ? std::string()
                   : describe(x, closest_cases::closest_rule_text(rule));
    });
    EXPECT_EQ(failure, "");
}

// The Farey check alone, cheap enough for many more quotients: the sample
// (which the search above starts), then operands of 1 to 64 bits each,
// many of them outside the accepted ones.
constexpr std::uint32_t CHECKED_SAMPLE = 1U << 18U;

TEST(ClosestSample, NothingLiesBetweenBelowAndAbove)
{
    const std::vector<closest_cases::operands> sample = sample_of(CHECKED_SAMPLE);
    std::vector<closest_cases::operands> any(CHECKED_SAMPLE);
    cases::sample random;
    for (closest_cases::operands& x : any) {
        const unsigned numerator_bits = 1U + random.next() % 64U;
        const unsigned denominator_bits = 1U + random.next() % 64U;
        x = {closest_cases::bits(random, numerator_bits),
             closest_cases::bits(random, denominator_bits)};
    }
    const std::string failure = on_every_core(2U * CHECKED_SAMPLE, [&](std::uint32_t i) {
        const closest_cases::operands x = i < CHECKED_SAMPLE ? sample[i] : any[i - CHECKED_SAMPLE];
        const closest_cases::closest_rule rule = closest_cases::closest_failure(
            x.numerator, x.denominator, closest_ratio_below(x.numerator, x.denominator),
            closest_ratio_above(x.numerator, x.denominator));
        return rule == closest_cases::CLOSEST_HELD
                   ? std::string()
                   : describe(x, closest_cases::closest_rule_text(rule));
    });
    EXPECT_EQ(failure, "");
}

#ifdef __SIZEOF_INT128__
__extension__ using u128 = unsigned __int128;

cases::wide wide_of(u128 x)
{
    return cases::wide{static_cast<std::uint64_t>(x >> 64U), static_cast<std::uint64_t>(x)};
}

// The checks' products, against the compiler's own 128-bit type where it
// has one.
TEST(Wide, ProductsAreExact)
{
    const auto check = [](std::uint64_t x, std::uint64_t y) {
        EXPECT_TRUE(cases::product(x, y) == wide_of(u128{x} * y)) << x << " * " << y;
        EXPECT_TRUE(cases::successor(cases::product(x, y)) == wide_of(u128{x} * y + 1U))
            << x << " * " << y << " + 1";
    };
    const std::uint64_t edges[] = {0U, 1U, 0xFFFFFFFFU, 0x100000000U, UINT64_MAX - 1U, UINT64_MAX};
    for (const std::uint64_t x : edges) {
        for (const std::uint64_t y : edges) {
            check(x, y);
        }
    }
    cases::sample random;
    for (unsigned i = 0U; i < 4096U; ++i) {
        check(closest_cases::bits(random, 1U + i % 64U),
              closest_cases::bits(random, 64U - i % 64U));
    }
}

#endif

}  // namespace
