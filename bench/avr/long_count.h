// Cycles of a call that may run for many of Timer1's 65536-cycle periods:
// an interrupt counts the overflows, so that a count takes 32 bits. Each
// interrupt adds its own few dozen cycles to what is measured: under 0.1%.
// For a program of one source: the interrupt's handler is defined here.

#ifndef FRACDIV_BENCH_AVR_LONG_COUNT_H
#define FRACDIV_BENCH_AVR_LONG_COUNT_H

#include <avr/interrupt.h>
#include <avr/io.h>
#include <stdint.h>

#include "measure.h"

namespace {

volatile uint16_t overflows;

}  // namespace

ISR(TIMER1_OVF_vect)
{
    overflows = static_cast<uint16_t>(overflows + 1U);
}

namespace {

// The cycles from start to now, interrupts off: an overflow that is pending
// while TCNT1 has wrapped to a low count is not counted yet.
inline uint32_t cycles_since(uint16_t start)
{
    cli();
    const uint16_t end = TCNT1;
    uint32_t wraps = overflows;
    if ((TIFR1 & _BV(TOV1)) != 0U && end < 0x8000U) {
        ++wraps;
    }
    TIMSK1 = 0U;
    return (wraps << 16U) + end - start;
}

inline uint16_t start_counting()
{
    TCNT1 = 0U;
    TIFR1 = _BV(TOV1);
    overflows = 0U;
    TIMSK1 = _BV(TOIE1);
    sei();
    return TCNT1;
}

// The cycles of call(), which passes its operands and results through asm
// statements that the compiler cannot see into.
template <typename Call>
uint32_t cycles_of(Call call)
{
    const uint16_t start = start_counting();
    call();
    return cycles_since(start);
}

// What the counting itself costs.
inline uint32_t cycles_of_nothing_long()
{
    return cycles_of([] { __asm__ volatile("" : : : "memory"); });
}

inline void put_space_number(uint32_t value)
{
    serial_put(' ');
    put_number(serial_put, value);
}

// A frequency as hertz with three decimals: "7074000.500".
inline void put_space_frequency(frequency f)
{
    put_space_number(static_cast<uint32_t>(f.millihertz / MILLIHERTZ_PER_HZ));
    serial_put('.');
    const auto thousandths = static_cast<uint16_t>(f.millihertz % MILLIHERTZ_PER_HZ);
    serial_put(static_cast<char>('0' + thousandths / 100U));
    serial_put(static_cast<char>('0' + thousandths / 10U % 10U));
    serial_put(static_cast<char>('0' + thousandths % 10U));
}

}  // namespace

#endif
