// The flash programs' operands: values that the compiler cannot know, of 32
// bits for hertz or 64 for a frequency.

#ifndef FRACDIV_BENCH_AVR_OPERANDS_H
#define FRACDIV_BENCH_AVR_OPERANDS_H

#include <stdint.h>

#include "plan/frequency.h"

// An operand's bits, whichever its type.
constexpr uint64_t bits(uint32_t hz)
{
    return hz;
}
constexpr uint64_t bits(fracdiv::frequency f)
{
    return f.millihertz;
}

#endif
