// Sweep: divider parameters for ratios known only at run time, as a tuning
// knob or a serial command gives them. Tunes an output from 7.000 MHz to
// 7.100 MHz in 10 kHz steps below an 800 MHz PLL and prints, for each step,
// the output frequency in hertz and P1, P2 and P3, at 115200 baud.
//
// What a call costs in cycles and flash on an Uno: docs/benchmark.md.

#include <fracdiv.h>

const uint32_t PLL_HZ = 800000000UL;
const uint32_t FIRST_HZ = 7000000UL;
const uint32_t LAST_HZ = 7100000UL;
const uint32_t STEP_HZ = 10000UL;

uint32_t output_hz = FIRST_HZ;

void setup()
{
    Serial.begin(115200);
}

void loop()
{
    if (output_hz > LAST_HZ) {
        return;
    }
    const divider_params params = encode_divider_params(make_divider_ratio(PLL_HZ, output_hz));
    Serial.print(output_hz);
    Serial.print(' ');
    Serial.print(params.p1);
    Serial.print(' ');
    Serial.print(params.p2);
    Serial.print(' ');
    Serial.print(params.p3);
    Serial.print('\n');
    output_hz += STEP_HZ;
}
