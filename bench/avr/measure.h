// Cycles that one call of the run-time path costs on an ATmega328P, counted
// by Timer1 at the CPU clock.

#ifndef FRACDIV_BENCH_AVR_MEASURE_H
#define FRACDIV_BENCH_AVR_MEASURE_H

#include <avr/io.h>
#include <stdint.h>

#include "divider/divider.h"
#include "plan/plan.h"
#include "registers/registers.h"
#include "support/avr/serial.h"
#include "support/text.h"

using namespace fracdiv;

// Timer1 counts every CPU cycle; a call is far shorter than its 65536-cycle
// period, so one subtraction of two readings is exact.
inline void start_cycle_counter()
{
    TCCR1A = 0U;
    TCCR1B = _BV(CS10);
}

// The compiler may not fold or move the call: the operands reach it, and
// its result leaves it, through empty asm statements that it cannot see
// into, and those stay in order with the timer's volatile readings.
inline uint16_t cycles_of_call(uint32_t dividend, uint32_t divisor)
{
    const uint16_t start = TCNT1;
    __asm__ volatile("" : "+r"(dividend), "+r"(divisor));
    const divider_params params = encode_divider_params(make_divider_ratio(dividend, divisor));
    __asm__ volatile("" : : "r"(params.p1), "r"(params.p2), "r"(params.p3));
    const uint16_t end = TCNT1;
    return static_cast<uint16_t>(end - start);
}

// One frequency change: a plan by plan_of (plan_clock or plan_clock_exact,
// of whole hertz or of frequencies), both encode_divider_params and both
// register blocks. The operands reach the calls, and their results leave
// them, through asm statements that the compiler cannot see into (whole
// hertz in registers, a frequency in memory); the plan is the caller's to
// keep.
inline void unseen(uint32_t& hz)
{
    __asm__ volatile("" : "+r"(hz));
}

inline void unseen(frequency& f)
{
    __asm__ volatile("" : "+m"(f));
}

template <typename F, clock_plan (*plan_of)(F, F)>
inline clock_plan change_of(F reference, F output)
{
    unseen(reference);
    unseen(output);
    const clock_plan plan = plan_of(reference, output);
    const multisynth_registers pll = pll_registers(encode_divider_params(plan.pll));
    const multisynth_registers out =
        output_registers(encode_divider_params(plan.output), plan.r_div_log2,
                         plan.divide_by_4 ? DIVIDE_BY_4 : DIVIDE_BY_RATIO);
    __asm__ volatile("" : : "m"(pll), "m"(out), "r"(plan.ok) : "memory");
    return plan;
}

// The cycles of one change in whole hertz. Timer1 starts from 0 and sets
// its overflow flag at 65536: a change that takes longer shows as 65535,
// above every limit, rather than as what is left over.
template <clock_plan (*plan_of)(uint32_t, uint32_t)>
uint16_t cycles_of_change(uint32_t reference_hz, uint32_t output_hz)
{
    TCNT1 = 0U;
    TIFR1 = _BV(TOV1);
    const uint16_t start = TCNT1;
    change_of<uint32_t, plan_of>(reference_hz, output_hz);
    const uint16_t end = TCNT1;
    return (TIFR1 & _BV(TOV1)) != 0U ? 0xFFFFU : static_cast<uint16_t>(end - start);
}

// The same readings around nothing: what the measurement itself costs.
inline uint16_t cycles_of_nothing()
{
    const uint16_t start = TCNT1;
    __asm__ volatile("");
    const uint16_t end = TCNT1;
    return static_cast<uint16_t>(end - start);
}

// One line of a benchmark's table: "<cycles> <x> <y> <name>", the cycles
// less the measurement's own, overhead (65535 stays as it is).
inline void put_row(uint16_t cycles, uint16_t overhead, uint32_t x, uint32_t y, const char* name)
{
    put_number(serial_put, cycles == 0xFFFFU ? cycles : static_cast<uint16_t>(cycles - overhead));
    serial_put(' ');
    put_number(serial_put, x);
    serial_put(' ');
    put_number(serial_put, y);
    serial_put(' ');
    put_text(serial_put, name);
    serial_put('\n');
}

#endif
