// Cycles of one millihertz retune step on an ATmega328P: plan_retune of two
// frequencies from the plan the chip holds, plan_clock_exact's for the
// output before the step, then the PLL's block packed as the writes would
// pack it, a line per step: "<cycles> <reference> <from> <output>", the
// frequencies in hertz to the millihertz. The steps are those of a beacon
// and a tuning knob: a 4-tone shift of 1.465 Hz, a millihertz, 10 Hz and
// 1 kHz, from every calibrated reference and output of the table below
// 150 MHz.

#include <stdint.h>

#include "long_count.h"
#include "millihertz_table.h"
#include "plan/plan.h"
#include "registers/registers.h"

using namespace fracdiv;

namespace {

const uint32_t steps_mhz[] = {1465U, 1U, 10000U, 1000000U};

// One step from the plan held, which reaches the call through an asm
// statement, as the operands do, so that the compiler cannot fold it.
void step(clock_plan current, frequency reference, frequency output)
{
    __asm__ volatile("" : "+m"(current), "+m"(reference), "+m"(output));
    const clock_plan plan = plan_retune(current, reference, output);
    const multisynth_registers pll = pll_registers(encode_divider_params(plan.pll));
    __asm__ volatile("" : : "m"(pll), "m"(plan) : "memory");
}

}  // namespace

int main()
{
    serial_begin();
    start_cycle_counter();
    const uint32_t overhead = cycles_of_nothing_long();
    for_each_case([overhead](frequency reference, frequency from) {
        if (from.millihertz >= PLAN_DIVIDE_BY_4_ABOVE_HZ * MILLIHERTZ_PER_HZ) {
            return;
        }
        const clock_plan held = plan_clock_exact(reference, from);
        for (const uint32_t mhz : steps_mhz) {
            const frequency output = millihertz(from.millihertz + mhz);
            put_number(serial_put, cycles_of([&] { step(held, reference, output); }) - overhead);
            put_space_frequency(reference);
            put_space_frequency(from);
            put_space_frequency(output);
            serial_put('\n');
        }
    });
    stop();
}
