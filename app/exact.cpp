// 128-bit products and quotients, enough for the error of any output that
// fracdiv-plan plans, and that error in ppb.

#include "exact.h"

#include <cstdint>

namespace plan_cli {
namespace {

// x * k, below 2^128.
wide times(const wide& x, std::uint64_t k)
{
    // The high half of product(x.low, k) is the carry into the upper word. Anything past 128 bits
    // is lost, so callers must keep within the limit.
    wide p = product(x.low, k);
    p.high += x.high * k;
    return p;
}

// x / y, which must fit 64 bits, leaving x % y in x; y below 2^127.
std::uint64_t divide(wide& x, const wide& y)
{
    wide rest;
    std::uint64_t quotient = 0U;
    for (unsigned i = 0U; i < 128U; ++i) {
        // Long division in binary, from the top bit down. rest is below y before each step, so
        // doubling it stays within 128 bits only while y is below 2^127.
        const unsigned bit = 127U - i;
        const std::uint64_t next = (bit >= 64U ? x.high >> (bit - 64U) : x.low >> bit) & 1U;
        // The high word must be shifted first, while the top bit of the low word is still there to
        // move up.
        rest.high = rest.high << 1U | rest.low >> 63U;
        rest.low = rest.low << 1U | next;
        quotient <<= 1U;
        if (!below(rest, y)) {
            rest = minus(rest, y);
            quotient |= 1U;
        }
    }
    x = rest;
    return quotient;
}

}  // namespace

bool below(const wide& x, const wide& y)
{
    return x.high < y.high || (x.high == y.high && x.low < y.low);
}

wide minus(const wide& x, const wide& y)
{
    wide d;
    // Borrows one when the low words would wrap; x must not be below y.
    d.high = x.high - y.high - (x.low < y.low ? 1U : 0U);
    d.low = x.low - y.low;
    return d;
}

std::uint64_t rounded_quotient(wide x, std::uint64_t y)
{
    const std::uint64_t quotient = divide(x, wide{0U, y});
    // divide leaves the remainder in x. Comparing it with y less itself tests for a half without
    // doubling, which could overflow: 7 / 2 leaves 1, 1 >= 1, so 4.
    return quotient + (x.low >= y - x.low ? 1U : 0U);
}

wide product(std::uint64_t x, std::uint64_t y)
{
    constexpr std::uint64_t half = 0xFFFFFFFFU;
    const std::uint64_t low_low = (x & half) * (y & half);
    const std::uint64_t low_high = (x & half) * (y >> 32U);
    const std::uint64_t high_low = (x >> 32U) * (y & half);
    // Three numbers below 2^32 cannot overflow 64 bits, and what passes 32 bits is carried into
    // p.high.
    const std::uint64_t middle = (low_low >> 32U) + (low_high & half) + (high_low & half);
    wide p;
    p.high = (x >> 32U) * (y >> 32U) + (low_high >> 32U) + (high_low >> 32U) + (middle >> 32U);
    p.low = middle << 32U | (low_low & half);
    return p;
}

ppb_error error_of(const wide& achieved, std::uint64_t denominator, std::uint64_t wanted)
{
    ppb_error e;
    // Scaling wanted by the denominator avoids a division: the relative error is off / scaled.
    const wide scaled = product(denominator, wanted);
    e.above = below(scaled, achieved);
    const wide off = e.above ? minus(achieved, scaled) : minus(scaled, achieved);
    e.exact = off.high == 0U && off.low == 0U;
    wide rest = times(off, 1000000000U);
    e.ppb = divide(rest, scaled);
    // The remainder times 1000 gives the next three digits, cut off and not rounded.
    rest = times(rest, 1000U);
    e.thousandths = divide(rest, scaled);
    return e;
}

ppb_error ppb_from(std::uint64_t x, std::uint64_t from)
{
    ppb_error e;
    e.above = x > from;
    e.exact = x == from;
    // |x - from| * 10^12 / from thousandths, a half rounded up: below 2^104.
    wide scaled = product(e.above ? x - from : from - x, 1000000000000U);
    const std::uint64_t half = from / 2U;
    // The carry must be found before the addition below changes scaled.low.
    scaled.high += scaled.low > ~half ? 1U : 0U;
    scaled.low += half;
    const std::uint64_t thousandths = divide(scaled, wide{0U, from});
    // Splitting after rounding lets it carry: 1999.6 thousandths become 2000, or 2.000 ppb.
    e.ppb = thousandths / 1000U;
    e.thousandths = thousandths % 1000U;
    return e;
}

}  // namespace plan_cli
