// Cycles of one exact frequency change on an ATmega328P: plan_clock_exact,
// both encode_divider_params and both register blocks, a line per output:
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

// Common outputs and the edges of the rule, then the slowest found: an
// output's cost grows with the candidates tried before the first exact one
// and with the steps of a closest fraction. Over every output from 2.5 kHz
// to 200 MHz from references of 10, 24, 25, 26, 27, 30 and 40 MHz, no
// output tries more than 20 candidates; from each reference, the one that
// tries most is here.
const change changes[] = {
    {"ten_mhz", 25000000U, 10000000U},
    {"ft8_40_m", 25000000U, 7074000U},
    {"ft8_20_m_from_27_mhz", 27000000U, 14074000U},
    {"usb_12_mhz", 25000000U, 12000000U},
    {"audio_24_576_mhz", 25000000U, 24576000U},
    {"audio_22_5792_mhz", 27000000U, 22579200U},
    {"one_mhz_from_10_mhz", 10000000U, 1000000U},
    {"watch_crystal", 25000000U, 32768U},
    {"lowest_output", 25000000U, 2500U},
    {"highest_output", 25000000U, 200000000U},
    {"divide_by_4_inexact", 27000000U, 150000001U},
    {"inexact_at_divider_6", 25000000U, 144000001U},
    {"inexact_divide_by_4", 27000000U, 199999997U},
    {"most_candidates_10_mhz", 10000000U, 503357U},
    {"most_candidates_25_mhz", 25000000U, 623701U},
    {"most_candidates_26_mhz", 26000000U, 622407U},
    {"most_candidates_27_mhz", 27000000U, 567109U},
    {"most_candidates_40_mhz", 40000000U, 516353U},
};

}  // namespace

int main()
{
    serial_begin();
    start_cycle_counter();
    const uint16_t overhead = cycles_of_nothing();
    for (const change& c : changes) {
        put_row(cycles_of_change<plan_clock_exact>(c.reference_hz, c.output_hz), overhead,
                c.reference_hz, c.output_hz, c.name);
    }
    stop();
}
