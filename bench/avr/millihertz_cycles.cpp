// Cycles of one millihertz frequency change on an ATmega328P:
// plan_clock_exact of two frequencies, both encode_divider_params and both
// register blocks, for every calibrated reference and output of the table,
// a line each: "<cycles> <candidates> <reference> <output>", the
// frequencies in hertz to the millihertz. The candidates are the dividers
// the plan walks: up to the one it takes where that one is exact (the walk
// for an exact one stops there), every candidate otherwise (the walk for an
// exact one covers them all before the walk for one within half a
// millihertz starts).

#include <stdint.h>
#include <string.h>

#include "long_count.h"
#include "millihertz_table.h"
#include "plan/plan.h"
#include "registers/registers.h"

using namespace fracdiv;

namespace {

uint32_t candidates_walked(const clock_plan& plan, frequency output)
{
    if (!plan.ok) {
        return 0U;
    }
    const uint64_t m = output.millihertz << plan.r_div_log2;
    const uint32_t first = detail::plan_first_divider_of(m);
    const uint32_t last = plan.exact ? plan.output.a
                                     : detail::plan_last_divider<uint64_t>(
                                           m, first, PLAN_VCO_MAX_HZ * MILLIHERTZ_PER_HZ);
    return (last - first) / 2U + 1U;
}

}  // namespace

int main()
{
    serial_begin();
    start_cycle_counter();
    const uint32_t overhead = cycles_of_nothing_long();
    for_each_case([overhead](frequency reference, frequency output) {
        clock_plan plan{};
        put_number(serial_put, cycles_of([&] {
                                   plan = change_of<frequency, plan_clock_exact>(reference, output);
                               }) - overhead);
        put_space_number(candidates_walked(plan, output));
        put_space_frequency(reference);
        put_space_frequency(output);
        serial_put('\n');
    });
    stop();
}
