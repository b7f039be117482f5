// ClkinReference: sets two outputs of a Si5351 over I2C from a 10 MHz
// reference on its CLKIN pin instead of a crystal: CLK0 to 12.288 MHz, 256
// times the audio rate 48 kHz, and CLK1 to 27 MHz. Use it where the part
// has a CLKIN pin and the board feeds it an external oscillator or a
// GPS-disciplined 10 MHz reference, whose accuracy the outputs then share;
// the part with a crystal alone has no CLKIN, and takes Clocks instead.
// The board plans the outputs from the frequency at the PLLs (CLKIN
// divided by 1, 2, 4 or 8 to 40 MHz or less: 10 MHz as it is), then prints
// a line for each output at 115200 baud (its frequency, its PLL, its
// multisynth's mode, whether it is exact) and a last line: "ok" once the
// chip is set, or "error: ..." with what failed.
//
// Wiring as for SetFrequency, and the reference into CLKIN. The writes are
// Clocks' but for the input: both PLLs on CLKIN, and no crystal's load.

#include <Wire.h>
#include <fracdiv.h>

const uint32_t CLKIN_HZ = 10000000UL;
// The Si5351 on Wire, at 0x60.
const auto chip = si5351_at(Wire);
// The outputs from the frequency at the PLLs, 0 Hz for one that stays off;
// none lags another.
const outputs_request REQUEST = {
    hertz(clkin_pll_hz(CLKIN_HZ)),
    {hertz(12288000UL), hertz(27000000UL), {0U}, {0U}, {0U}, {0U}},
    {NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING}};

// What went wrong in the configuration, for a result other than done.
const __FlashStringHelper* problem(si5351_result result)
{
    switch (result) {
        case si5351_result::refused:
            return F("the configuration was refused, nothing written");
        case si5351_result::not_locked:
            return F("a PLL never locked, the outputs left disabled");
        case si5351_result::starting_up:
            return F("the Si5351 started up again, the outputs left disabled");
        default:
            return F("the Si5351 stopped answering");
    }
}

void setup()
{
    Serial.begin(115200);
    Wire.begin();
    const outputs_plan plan = plan_outputs(REQUEST);
    if (!plan.ok) {
        Serial.print(F("error: no plan for these outputs\n"));
        return;
    }
    for (uint8_t n = 0; n < OUTPUT_COUNT; ++n) {
        const output_setting& output = plan.output[n];
        if (output.on) {
            Serial.print(F("CLK"));
            Serial.print(n);
            Serial.print(' ');
            Serial.print(static_cast<uint32_t>(REQUEST.output[n].millihertz / MILLIHERTZ_PER_HZ));
            Serial.print(output.pll_b ? F(" Hz, PLL B, ") : F(" Hz, PLL A, "));
            Serial.print(output.integer_mode ? F("integer, ") : F("fractional, "));
            Serial.print(output.exact ? F("exact\n") : F("not exact\n"));
        }
    }
    // The chip ignores writes until its start-up is over.
    const si5351_result ready = si5351_wait_ready(chip);
    if (ready != si5351_result::done) {
        Serial.print(ready == si5351_result::no_answer
                         ? F("error: no Si5351 answers at 0x60\n")
                         : F("error: the Si5351 never finished its start-up\n"));
        return;
    }
    const si5351_result set =
        si5351_configure(chip, configuration_writes(plan, DRIVE_8MA, clkin_reference(CLKIN_HZ)));
    if (set == si5351_result::done) {
        Serial.print(F("ok\n"));
    } else {
        Serial.print(F("error: "));
        Serial.print(problem(set));
        Serial.print('\n');
    }
}

void loop() {}
