// Exact products of two 64-bit values, for the checks that cross-multiply
// quotients of 64-bit operands: 32-bit halves, so that a core with no
// 128-bit type (AVR, 32-bit x86, the Cortex-M0) forms them the same way.
// C++11 with <stdint.h> alone, like the tables that use it.

#ifndef FRACDIV_TESTS_WIDE_H
#define FRACDIV_TESTS_WIDE_H

#include <stdint.h>

namespace cases {

// high * 2^64 + low.
struct wide {
    uint64_t high;
    uint64_t low;
};

inline wide product(uint64_t x, uint64_t y)
{
    const uint64_t mask = 0xFFFFFFFFU;
    const uint64_t low_low = (x & mask) * (y & mask);
    const uint64_t low_high = (x & mask) * (y >> 32U);
    const uint64_t high_low = (x >> 32U) * (y & mask);
    // Three terms below 2^32 each: no carry is lost.
    const uint64_t middle = (low_low >> 32U) + (low_high & mask) + (high_low & mask);
    return wide{(x >> 32U) * (y >> 32U) + (low_high >> 32U) + (high_low >> 32U) + (middle >> 32U),
                (middle << 32U) | (low_low & mask)};
}

inline bool operator<(wide x, wide y)
{
    return x.high < y.high || (x.high == y.high && x.low < y.low);
}

inline bool operator==(wide x, wide y)
{
    return x.high == y.high && x.low == y.low;
}

// x + 1, carried into the high half.
inline wide successor(wide x)
{
    return wide{x.low + 1U == 0U ? x.high + 1U : x.high, x.low + 1U};
}

}  // namespace cases

#endif
