// The flash programs' operands: a reference and an output that the
// compiler cannot know, of 32 bits for whole hertz or, built with
// MILLIHERTZ 1, 64 for frequencies.

#ifndef FRACDIV_BENCH_AVR_OPERANDS_H
#define FRACDIV_BENCH_AVR_OPERANDS_H

#include <stdint.h>

#include "plan/frequency.h"

#if MILLIHERTZ
using operand = fracdiv::frequency;
volatile uint64_t frequencies[2];
#else
using operand = uint32_t;
volatile uint32_t frequencies[2];
#endif

inline operand reference_operand()
{
    return operand{frequencies[0]};
}
inline operand output_operand()
{
    return operand{frequencies[1]};
}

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
