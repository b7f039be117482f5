// Clocks: sets three outputs of a Si5351 breakout from its 25 MHz crystal
// over I2C: CLK0 to 24.576 MHz and CLK1 to 22.5792 MHz, 512 times the audio
// rates 48 kHz and 44.1 kHz, and CLK2 to 12 MHz. The board plans them
// itself, as a sketch would for frequencies it is given, then prints a line
// for each output at 115200 baud (its frequency, its PLL, its multisynth's
// mode and whether the frequency is exact) and a last line: "ok" once the
// chip is set, or "error: ..." (no plan, no chip, the chip never finishes
// its start-up, a PLL never locks, the chip stopped answering).
//
// Wiring as for SetFrequency.
//
// The sketch waits until the chip has finished its start-up, then writes
// the whole configuration: every output disabled, the PLLs on the crystal,
// every output powered down, the crystal's load, spread spectrum off, the
// PLLs' blocks, the outputs' blocks, their phases and controls, the PLLs'
// reset; once the PLLs have locked it enables the
// outputs. Each wait is bounded: 1000 polls of the chip's status for the
// start-up, 250 for the lock, some 0.4 s and 0.1 s at Wire's 100 kHz. A PLL
// that never locks leaves every output disabled.

#include <Wire.h>
#include <fracdiv.h>

const uint32_t CRYSTAL_HZ = 25000000UL;
// The Si5351 on Wire, at 0x60.
const auto chip = si5351_at(Wire);
// 0 for an output that stays off.
const uint32_t WANTED_HZ[OUTPUT_COUNT] = {24576000UL, 22579200UL, 12000000UL, 0UL, 0UL, 0UL};

void print_output(uint8_t n, const output_setting& output)
{
    Serial.print(F("CLK"));
    Serial.print(n);
    Serial.print(' ');
    Serial.print(WANTED_HZ[n]);
    Serial.print(output.pll_b ? F(" Hz, PLL B, ") : F(" Hz, PLL A, "));
    Serial.print(output.integer_mode ? F("integer, ") : F("fractional, "));
    Serial.print(output.exact ? F("exact\n") : F("not exact\n"));
}

void setup()
{
    Serial.begin(115200);
    Wire.begin();
    outputs_request request = {hertz(CRYSTAL_HZ), {}, {}};
    for (uint8_t n = 0; n < OUTPUT_COUNT; ++n) {
        request.output[n] = hertz(WANTED_HZ[n]);
        request.lags[n] = NOT_LAGGING;
    }
    const outputs_plan plan = plan_outputs(request);
    if (!plan.ok) {
        Serial.print(F("error: no plan for these outputs\n"));
        return;
    }
    for (uint8_t n = 0; n < OUTPUT_COUNT; ++n) {
        if (plan.output[n].on) {
            print_output(n, plan.output[n]);
        }
    }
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
    switch (si5351_configure(
        chip, configuration_writes(plan, DRIVE_8MA, crystal_reference(CRYSTAL_LOAD_10PF)))) {
        case si5351_result::done:
            Serial.print(F("ok\n"));
            break;
        case si5351_result::not_locked:
            Serial.print(F("error: a PLL never locked, the outputs left disabled\n"));
            break;
        case si5351_result::starting_up:
            Serial.print(F("error: the Si5351 started up again, the outputs left disabled\n"));
            break;
        default:
            Serial.print(F("error: the Si5351 stopped answering\n"));
            break;
    }
}

void loop() {}
