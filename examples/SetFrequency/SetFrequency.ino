// SetFrequency: sets CLK0 of a Si5351 breakout to 10 MHz from its 25 MHz
// crystal over I2C, then prints one line at 115200 baud: "ok ..." when done,
// "error: ..." when the chip does not answer, never finishes its start-up or
// its PLL never locks.
//
// Wiring on an Uno: SDA to A4, SCL to A5, GND to GND, and the breakout's
// supply (its own regulator makes the chip's 3.3 V) to 5V.
//
// The plan and its register writes are worked out when the sketch is
// compiled. The sketch waits until the chip has finished its start-up,
// disables CLK0, writes PLL A's block, CLK0's block, its control register,
// spread spectrum off and PLL A's reset, waits until PLL A has locked, then enables CLK0. Each
// wait is bounded: 1000 polls of the chip's status for the start-up, 250
// for the lock, some 0.4 s and 0.1 s at Wire's 100 kHz.

#include <Wire.h>
#include <fracdiv.h>

constexpr uint32_t CRYSTAL_HZ = 25000000UL;
constexpr uint32_t WANTED_HZ = 10000000UL;

constexpr clock_plan PLAN = plan_clock_exact(CRYSTAL_HZ, WANTED_HZ);
static_assert(PLAN.ok, "10 MHz has a plan from a 25 MHz crystal");
// CLK0 on PLL A at 8 mA, on the Si5351 on Wire at 0x60.
constexpr output_writes_list WRITES = output_writes(PLAN, {0, PLL_A, DRIVE_8MA});
const auto chip = si5351_at(Wire);

void setup()
{
    Serial.begin(115200);
    Wire.begin();
    // The chip ignores writes until its start-up is over.
    const si5351_result ready = si5351_wait_ready(chip);
    if (ready == si5351_result::no_answer) {
        Serial.print(F("error: no Si5351 answers at 0x60\n"));
        return;
    }
    if (ready != si5351_result::done) {
        Serial.print(F("error: the Si5351 never finished its start-up\n"));
        return;
    }
    const si5351_result set = si5351_set_output_locked(chip, WRITES);
    if (set == si5351_result::not_locked) {
        Serial.print(F("error: PLL A never locked, CLK0 left disabled\n"));
        return;
    }
    if (set != si5351_result::done) {
        Serial.print(F("error: the Si5351 stopped answering\n"));
        return;
    }
    Serial.print(F("ok CLK0 "));
    Serial.print(WANTED_HZ);
    Serial.print(F(" Hz\n"));
}

void loop() {}
