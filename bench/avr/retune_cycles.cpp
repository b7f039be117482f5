// Cycles of one retune step on an ATmega328P: plan_retune from the plan the
// chip holds, then the PLL's block packed as the writes would pack it
// (pll_registers(encode_divider_params(plan.pll))), a line per step:
// "<cycles> <reference> <from> <output> <name>".

#include "measure.h"
#include "plan/plan.h"
#include "registers/registers.h"

using namespace fracdiv;

namespace {

struct step {
    const char* name;
    uint32_t reference_hz;
    uint32_t from_hz;  // the plan held is plan_clock_exact's for this output
    uint32_t output_hz;
};

// Close steps in the 40 m and 20 m bands from 25 and 27 MHz, which keep the
// divider, exact or by a closest fraction; then steps where the divider
// must change: out of the VCO's range, across R's change at 500 kHz, into
// the divide-by-4 mode, and to the output whose fresh plan tries most
// candidates from 25 MHz.
const step steps[] = {
    {"ft8_40_m_up_10_hz", 25000000U, 7074000U, 7074010U},
    {"ft8_40_m_up_1_hz", 25000000U, 7074000U, 7074001U},
    {"ft8_40_m_down_1_hz", 25000000U, 7074000U, 7073999U},
    {"ft8_40_m_up_1_khz", 25000000U, 7074000U, 7075000U},
    {"40_m_from_27_mhz_up_10_hz", 27000000U, 7074000U, 7074010U},
    {"40_m_from_27_mhz_up_1_hz", 27000000U, 7074000U, 7074001U},
    {"40_m_from_27_mhz_up_1_khz", 27000000U, 7074000U, 7075000U},
    {"ft8_20_m_up_10_hz", 25000000U, 14074000U, 14074010U},
    {"ft8_20_m_up_1_hz", 25000000U, 14074000U, 14074001U},
    {"ft8_20_m_up_1_khz", 25000000U, 14074000U, 14075000U},
    {"20_m_from_27_mhz_up_10_hz", 27000000U, 14074000U, 14074010U},
    {"20_m_from_27_mhz_up_1_hz", 27000000U, 14074000U, 14074001U},
    {"20_m_from_27_mhz_down_1_hz", 27000000U, 14074000U, 14073999U},
    {"20_m_from_27_mhz_up_1_khz", 27000000U, 14074000U, 14075000U},
    {"vco_above_900_mhz", 25000000U, 7074000U, 10500000U},
    {"vco_above_900_mhz_by_100_hz", 25000000U, 6000000U, 9000001U},
    {"r_changes_below_500_khz", 25000000U, 500000U, 499999U},
    {"to_divide_by_4", 25000000U, 150000000U, 150000001U},
    {"to_most_candidates_25_mhz", 25000000U, 700000U, 623701U},
};

// The plan held reaches the call through an empty asm statement, as the
// operands do, so that the compiler cannot fold the step; it is copied
// before the first reading, so that the copy is not counted.
uint16_t cycles_of_retune(const clock_plan& held, uint32_t reference_hz, uint32_t output_hz)
{
    clock_plan current = held;
    __asm__ volatile("" : "+m"(current));
    TCNT1 = 0U;
    TIFR1 = _BV(TOV1);
    const uint16_t start = TCNT1;
    __asm__ volatile("" : "+r"(reference_hz), "+r"(output_hz));
    const clock_plan plan = plan_retune(current, reference_hz, output_hz);
    const multisynth_registers pll = pll_registers(encode_divider_params(plan.pll));
    __asm__ volatile("" : : "m"(pll), "m"(plan) : "memory");
    const uint16_t end = TCNT1;
    return (TIFR1 & _BV(TOV1)) != 0U ? 0xFFFFU : static_cast<uint16_t>(end - start);
}

void put_value(uint32_t value)
{
    put_number(serial_put, value);
    serial_put(' ');
}

}  // namespace

int main()
{
    serial_begin();
    start_cycle_counter();
    const uint16_t overhead = cycles_of_nothing();
    for (const step& s : steps) {
        const uint16_t cycles = cycles_of_retune(plan_clock_exact(s.reference_hz, s.from_hz),
                                                 s.reference_hz, s.output_hz);
        put_value(cycles == 0xFFFFU ? cycles : static_cast<uint16_t>(cycles - overhead));
        put_value(s.reference_hz);
        put_value(s.from_hz);
        put_value(s.output_hz);
        put_text(serial_put, s.name);
        serial_put('\n');
    }
    stop();
}
