// Tune: sets CLK0 of a Si5351 to each frequency typed on the serial port at
// 115200 baud, a line each, in hertz as digits ("7074000"), as the tuning
// of a VFO would. The board works out each plan itself, from the one the
// chip holds (plan_retune): while the output's divider can stay, a step
// changes the PLL's feedback alone, and only the registers of it that
// change are written, with no reset of the PLL and the output left on, so
// the output does not stop. It answers each line with one line: "ok ..."
// once the chip is set, saying whether the step was retuned or took a new
// divider and a PLL reset, or "error: ..." for a line that is not a
// frequency the chip can give (empty, not digits, too long, out of range,
// no plan); then it leaves the chip, and the plan the next line starts
// from, as they were. After a write that the chip does not answer, the
// next line writes everything: what the chip holds is not known.
//
// Wiring as for SetFrequency. This breakout's crystal is 27 MHz.

#include <Wire.h>
#include <fracdiv.h>

const uint32_t CRYSTAL_HZ = 27000000UL;
// Digits of 200000000, the highest output.
const uint8_t MAX_DIGITS = 9;

char line[MAX_DIGITS + 1];
uint8_t length = 0;
bool too_long = false;
// The plan the chip holds; none before the first write, and none after a
// write that the chip did not answer.
clock_plan held = NO_PLAN;
// Waited for until the chip has finished its start-up, then no more.
bool chip_ready = false;
// CLK0 on PLL A at 8 mA, on the Si5351 on Wire at 0x60.
const clock_output CLK0 = {0, PLL_A, DRIVE_8MA};
const auto chip = si5351_at(Wire);

void reply(const __FlashStringHelper* text)
{
    Serial.print(text);
    Serial.print('\n');
}

// Writes plan, from the one the chip holds; where it holds none (held is
// not ok), the whole list. Says whether the chip answered, and whether the
// output's divider was written and the PLL reset, the PLL's run alone was
// written, or nothing.
si5351_retuned write_plan(const clock_plan& plan)
{
    return si5351_retune(chip, output_writes(held, CLK0), output_writes(plan, CLK0));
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
    // The whole plan first: a frequency without one (a crystal outside
    // 10 MHz to 40 MHz has none) writes nothing.
    const clock_plan plan = plan_retune(held, CRYSTAL_HZ, hz);
    if (!plan.ok) {
        reply(F("error: no plan"));
        return;
    }
    if (!chip_ready) {
        const si5351_result ready = si5351_wait_ready(chip);
        if (ready == si5351_result::no_answer) {
            reply(F("error: no Si5351 answers at 0x60"));
            return;
        }
        if (ready != si5351_result::done) {
            reply(F("error: the Si5351 never finished its start-up"));
            return;
        }
        chip_ready = true;
    }
    const si5351_retuned written = write_plan(plan);
    if (written.result != si5351_result::done) {
        held = NO_PLAN;
        reply(F("error: the Si5351 stopped answering"));
        return;
    }
    held = plan;
    Serial.print(F("ok CLK0 "));
    Serial.print(hz);
    if (written.action == retune_action::full_write) {
        Serial.print(F(" Hz, divider "));
        Serial.print(plan.output.a);
        Serial.print(F(", PLL reset\n"));
    } else if (written.action == retune_action::unchanged) {
        Serial.print(F(" Hz, unchanged\n"));
    } else {
        Serial.print(F(" Hz, retuned\n"));
    }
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
