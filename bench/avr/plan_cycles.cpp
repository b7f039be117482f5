// Cycles of one frequency change on an ATmega328P: plan_clock, both
// encode_divider_params and both register blocks, a line per output:
// "<cycles> <reference> <output> <name>".

#include "measure.h"
#include "plan/plan.h"
#include "registers/registers.h"

using namespace fracdiv;

namespace {

struct change {
    const char* name;
    uint32_t reference_hz;
    uint32_t output_hz;
};

// The edges of the plan's rule and common outputs, and the slowest found by
// measuring 4000 outputs of every magnitude, and 4000 whose first divider
// aims just above 600 MHz, from references of 10, 25, 27 and 40 MHz: a
// second divider, with R = 128, cost most.
const change changes[] = {
    {"ten_mhz", 25000000U, 10000000U},           {"ft8_40_m", 25000000U, 7074000U},
    {"lowest_output", 25000000U, 2500U},         {"r_2", 25000000U, 300000U},
    {"at_150_mhz", 25000000U, 150000000U},       {"divide_by_4", 25000000U, 150000001U},
    {"highest_output", 25000000U, 200000000U},   {"second_divider", 27000000U, 100000000U},
    {"no_plan", 27000000U, 150000001U},          {"from_27_mhz", 27000000U, 14200000U},
    {"slowest_random_25_mhz", 25000000U, 7369U}, {"slowest_random_10_mhz", 10000000U, 4903U},
    {"slowest_found", 27000000U, 3750U},
};

}  // namespace

int main()
{
    serial_begin();
    start_cycle_counter();
    const uint16_t overhead = cycles_of_nothing();
    for (const change& c : changes) {
        put_row(cycles_of_change<plan_clock>(c.reference_hz, c.output_hz), overhead, c.reference_hz,
                c.output_hz, c.name);
    }
    stop();
}
