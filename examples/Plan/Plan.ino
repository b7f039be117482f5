// Plan: the register writes that set output 0 (CLK0) of a Si5351 to a
// wanted frequency from a 25 MHz crystal, printed on the serial port at
// 115200 baud, a write a line as "<register> 0x<value>":
//
//   PLL A's feedback block (registers 26 to 33), output 0's block (42 to 49),
//   output 0's control register (16), spread spectrum off (149), then the
//   reset of PLL A (177).
//
// output_writes lists them in that order; a sketch that drives the chip
// writes the same bytes over I2C. The plan is worked out by the board itself
// here, as it would be for a frequency that changes while the sketch runs:
// the exact plan, which gives 7.074 MHz exactly as 25 MHz * (24 + 2091/6250)
// / 86.

#include <fracdiv.h>

const uint32_t CRYSTAL_HZ = 25000000UL;
const uint32_t WANTED_HZ = 7074000UL;

void setup()
{
    Serial.begin(115200);
    const clock_plan plan = plan_clock_exact(CRYSTAL_HZ, WANTED_HZ);
    if (!plan.ok) {
        Serial.print(F("no plan\n"));
        return;
    }
    // Output 0 on PLL A at 8 mA.
    const output_writes_list writes = output_writes(plan, {0, PLL_A, DRIVE_8MA});
    for (uint8_t i = 0; i < OUTPUT_WRITE_COUNT; ++i) {
        Serial.print(writes.write[i].address);
        Serial.print(F(" 0x"));
        if (writes.write[i].value < 0x10U) {
            Serial.print('0');
        }
        Serial.print(writes.write[i].value, HEX);
        Serial.print('\n');
    }
}

void loop() {}
