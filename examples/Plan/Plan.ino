// Plan: the register writes that set output 0 (CLK0) of a Si5351 to a
// wanted frequency from a 25 MHz crystal, printed on the serial port at
// 115200 baud, a write a line as "<register> 0x<value>":
//
//   PLL A's feedback block (registers 26 to 33), output 0's block (42 to 49),
//   output 0's control register (16), then the reset of PLL A (177).
//
// A sketch that drives the chip writes the same bytes over I2C; the plan is
// worked out by the board itself here, as it would be for a frequency that
// changes while the sketch runs.

#include <fracdiv.h>

const uint32_t CRYSTAL_HZ = 25000000UL;
const uint32_t WANTED_HZ = 7074000UL;

void print_write(uint8_t address, uint8_t value)
{
    Serial.print(address);
    Serial.print(F(" 0x"));
    if (value < 0x10U) {
        Serial.print('0');
    }
    Serial.print(value, HEX);
    Serial.print('\n');
}

void print_block(uint8_t first, const multisynth_registers& block)
{
    for (uint8_t i = 0; i < 8; ++i) {
        print_write(first + i, block.value[i]);
    }
}

void setup()
{
    Serial.begin(115200);
    const clock_plan plan = plan_clock(CRYSTAL_HZ, WANTED_HZ);
    if (!plan.ok) {
        Serial.print(F("no plan\n"));
        return;
    }
    print_block(PLL_A_REGISTERS, pll_registers(encode_divider_params(plan.pll)));
    print_block(output_registers_address(0), output_registers(encode_divider_params(plan.output),
                                                              plan.r_div_log2, plan.divide_by_4));
    // Every plan's output divider is an even integer: the integer mode.
    print_write(output_control_address(0), output_control(true, false, DRIVE_8MA));
    print_write(PLL_RESET, PLL_A_RESET);
}

void loop() {}
