// Tune: sets CLK0 of a Si5351 to each frequency typed on the serial port at
// 115200 baud, a line each, in hertz as digits ("7074000"). The board works
// out each plan itself. It answers each line with one line: "ok ..." once
// the chip is set, or "error: ..." for a line that is not a frequency the
// chip can give (empty, not digits, too long, out of range, no plan); then
// it leaves the chip as it was.
//
// Wiring as for SetFrequency. This breakout's crystal is 27 MHz: from it a
// few outputs just above 150 MHz have no plan.

#include <Wire.h>
#include <fracdiv.h>

const uint32_t CRYSTAL_HZ = 27000000UL;
// Digits of 200000000, the highest output.
const uint8_t MAX_DIGITS = 9;

char line[MAX_DIGITS + 1];
uint8_t length = 0;
bool too_long = false;
// Waited for until the chip has finished its start-up, then no more.
bool chip_ready = false;

void reply(const __FlashStringHelper* text)
{
    Serial.print(text);
    Serial.print('\n');
}

void tune()
{
    if (too_long) {
        reply(F("error: too long"));
        return;
    }
    if (length == 0) {
        reply(F("error: empty"));
        return;
    }
    uint32_t hz = 0;
    for (uint8_t i = 0; i < length; ++i) {
        if (line[i] < '0' || line[i] > '9') {
            reply(F("error: not digits"));
            return;
        }
        hz = hz * 10 + static_cast<uint8_t>(line[i] - '0');
    }
    if (hz < PLAN_OUTPUT_MIN_HZ || hz > PLAN_OUTPUT_MAX_HZ) {
        reply(F("error: out of range, 2500 to 200000000 Hz"));
        return;
    }
    // The whole plan first: a frequency without one writes nothing.
    const clock_plan plan = plan_clock(CRYSTAL_HZ, hz);
    if (!plan.ok) {
        reply(F("error: no plan"));
        return;
    }
    if (!chip_ready) {
        const si5351_result ready = si5351_wait_ready(Wire);
        if (ready == SI5351_NO_ANSWER) {
            reply(F("error: no Si5351 answers at 0x60"));
            return;
        }
        if (ready != SI5351_DONE) {
            reply(F("error: the Si5351 never finished its start-up"));
            return;
        }
        chip_ready = true;
    }
    if (!si5351_set_output(Wire, output_writes(plan, 0, PLL_A, DRIVE_8MA))) {
        reply(F("error: the Si5351 stopped answering"));
        return;
    }
    Serial.print(F("ok CLK0 "));
    Serial.print(hz);
    Serial.print(F(" Hz\n"));
}

void setup()
{
    Serial.begin(115200);
    Wire.begin();
}

void loop()
{
    while (Serial.available() > 0) {
        const char c = static_cast<char>(Serial.read());
        if (c == '\n') {
            tune();
            length = 0;
            too_long = false;
        } else if (c == '\r') {
            // A line may end with "\r\n".
        } else if (length < MAX_DIGITS) {
            line[length++] = c;
        } else {
            too_long = true;
        }
    }
}
