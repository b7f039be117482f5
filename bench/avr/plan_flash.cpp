// The flash that one frequency change adds to a program: built with
// WITH_CALL 0 and 1, the two differ by PLAN (plan_clock, or
// plan_clock_exact), both encode_divider_params, both register blocks and
// the helpers they need. With MILLIHERTZ 1 the operands are frequencies
// (64 bits) and PLAN plan_clock_exact of two frequencies.

#include <stdint.h>

#include "operands.h"
#include "plan/plan.h"
#include "registers/registers.h"

using namespace fracdiv;

#ifndef PLAN
#define PLAN plan_clock
#endif

// Results that the compiler must keep.
volatile uint8_t bytes[17];

int main()
{
    const auto reference_hz = reference_operand();
    const auto output_hz = output_operand();
#if WITH_CALL
    const clock_plan plan = PLAN(reference_hz, output_hz);
    const multisynth_registers pll = pll_registers(encode_divider_params(plan.pll));
    const multisynth_registers out =
        output_registers(encode_divider_params(plan.output), plan.r_div_log2,
                         plan.divide_by_4 ? DIVIDE_BY_4 : DIVIDE_BY_RATIO);
    for (uint8_t i = 0U; i < 8U; ++i) {
        bytes[i] = pll.value[i];
        bytes[8U + i] = out.value[i];
    }
    bytes[16] = plan.ok ? 1U : 0U;
#else
    for (uint8_t i = 0U; i < 8U; ++i) {
        bytes[i] = static_cast<uint8_t>(bits(reference_hz) >> i);
        bytes[8U + i] = static_cast<uint8_t>(bits(output_hz) >> i);
    }
    bytes[16] = 0U;
#endif
    for (;;) {}
}
