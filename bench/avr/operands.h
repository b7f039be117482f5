// The flash programs' operands: a reference and an output that the
// compiler cannot know, of 32 bits for whole hertz or, built with
// MILLIHERTZ 1, 64 for frequencies.

#ifndef FRACDIV_BENCH_AVR_OPERANDS_H
#define FRACDIV_BENCH_AVR_OPERANDS_H

#include <stdint.h>

#include "plan/frequency.h"

#if MILLIHERTZ
volatile uint64_t frequencies[2];

inline fracdiv::frequency reference_operand()
{
    return fracdiv::frequency{frequencies[0]};
}
inline fracdiv::frequency output_operand()
{
    return fracdiv::frequency{frequencies[1]};
}
#else
volatile uint32_t frequencies[2];

inline uint32_t reference_operand()
{
    return frequencies[0];
}
inline uint32_t output_operand()
{
    return frequencies[1];
}
#endif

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
