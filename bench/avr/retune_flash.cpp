// The flash that one retune step adds to a program: built with WITH_CALL 0
// and 1, the two differ by plan_retune, the PLL block's
// encode_divider_params and pll_registers, and the helpers they need. With
// MILLIHERTZ 1 the reference and the output are frequencies (64 bits).

#include <stdint.h>

#include "operands.h"
#include "plan/plan.h"
#include "registers/registers.h"

using namespace fracdiv;

// Operands that the compiler cannot know (the plan held; the reference and
// the new output are operands.h's), and results it must keep.
volatile uint32_t operands[6];
volatile uint8_t bytes[9];

int main()
{
    const clock_plan current = {operands[0] != 0U,
                                {operands[1], operands[2], operands[3]},
                                {operands[4], 0U, 1U},
                                static_cast<uint8_t>(operands[5]),
                                false,
                                0U,
                                0U,
                                false,
                                false};
    const auto reference = reference_operand();
    const auto output = output_operand();
#if WITH_CALL
    const clock_plan plan = plan_retune(current, reference, output);
    const multisynth_registers pll = pll_registers(encode_divider_params(plan.pll));
    for (uint8_t i = 0U; i < 8U; ++i) {
        bytes[i] = pll.value[i];
    }
    bytes[8] = plan.ok ? 1U : 0U;
#else
    for (uint8_t i = 0U; i < 8U; ++i) {
        bytes[i] = static_cast<uint8_t>((bits(reference) >> i) ^ (bits(output) >> i) ^
                                        current.pll.a ^ current.pll.b ^ current.pll.c ^
                                        current.output.a ^ current.r_div_log2);
    }
    bytes[8] = current.ok ? 1U : 0U;
#endif
    for (;;) {}
}
