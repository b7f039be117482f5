// Tune: sets CLK0 of a Si5351 to each frequency typed on the serial port at
// 115200 baud, a line each, in hertz, to the millihertz ("7074000" or
// "7074000.5"), as the tuning of a VFO would, and corrects the crystal from
// a counter's reading. The board works out each plan itself, from the one
// the chip holds (plan_retune): while the output's divider can stay, a step
// changes the PLL's feedback alone, and only the registers of it that
// change are written, with no reset of the PLL and the output left on, so
// the output does not stop. It answers each line with one line: "ok ..."
// once the chip is set, saying whether the step was retuned or took a new
// divider and a PLL reset, or "error: ..." for a line that is not a
// frequency the chip can give (empty, not digits, too long, finer than a
// millihertz, out of range, no plan); then it leaves the chip, and the plan
// the next line starts from, as they were. After a write that the chip does
// not answer, the next line writes everything: what the chip holds is not
// known.
//
// "cal MEASURED" takes what a counter reads for the output now set, in hertz
// to the millihertz: the reference that makes the plan's output read so is
// kept in EEPROM, and the output is retuned from it. "cal clear" goes back
// to the nominal crystal. At the start the sketch says, in one line, which
// reference it plans from: the one kept, or the nominal crystal where EEPROM
// holds none (or one that is damaged, or another crystal's).
//
// Wiring as for SetFrequency. This breakout's crystal is 27 MHz.

#include <EEPROM.h>
#include <Wire.h>
#include <fracdiv.h>

const uint32_t CRYSTAL_HZ = 27000000UL;
const frequency CRYSTAL = hertz(CRYSTAL_HZ);
// "cal " and the digits of 200000000.000, the highest output to the
// millihertz; a longer line is too long.
const uint8_t LINE_SIZE = 17;
// Digits of 200000000, before the point.
const uint8_t MAX_DIGITS = 9;

// What a frequency in a line reads as (declared before the first function,
// as the IDE puts its declarations of the functions there).
enum class reading : uint8_t { ok, empty, not_digits, too_long, finer };

char line[LINE_SIZE];
uint8_t length = 0;
bool too_long = false;
// The reference the plans are made from: the nominal crystal, or the one
// kept in EEPROM.
frequency reference = CRYSTAL;
// The plan the chip holds; none before the first write, and none after a
// write that the chip did not answer. wanted is its frequency.
clock_plan held = NO_PLAN;
frequency wanted = {0};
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

// f in hertz, with three decimals where it has a fraction of a hertz or
// always is true.
void print_frequency(frequency f, bool always)
{
    const uint16_t fraction = static_cast<uint16_t>(f.millihertz % 1000U);
    Serial.print(static_cast<uint32_t>(f.millihertz / 1000U));
    if (always || fraction != 0) {
        Serial.print('.');
        Serial.print(static_cast<char>('0' + fraction / 100));
        Serial.print(static_cast<char>('0' + fraction / 10 % 10));
        Serial.print(static_cast<char>('0' + fraction % 10));
    }
    Serial.print(F(" Hz"));
}

// What line[from] to the end says: a frequency in hertz, digits and after
// a point up to three decimals.
reading read_frequency(uint8_t from, frequency& f)
{
    uint64_t value = 0;
    uint8_t digits = 0;
    uint8_t places = 0;
    bool point = false;
    for (uint8_t i = from; i < length; ++i) {
        if (line[i] == '.' && !point) {
            point = true;
            continue;
        }
        if (line[i] < '0' || line[i] > '9') {
            return reading::not_digits;
        }
        if (point ? ++places > 3 : ++digits > MAX_DIGITS) {
            return point ? reading::finer : reading::too_long;
        }
        value = value * 10 + static_cast<uint8_t>(line[i] - '0');
    }
    if (digits + places == 0) {
        return from >= length ? reading::empty : reading::not_digits;
    }
    // Down to the millihertz: "7074000.5" is 7074000500 mHz.
    for (; places < 3; ++places) {
        value *= 10;
    }
    f = millihertz(value);
    return reading::ok;
}

// Replies to a reading that is not ok; true for one that is.
bool read_ok(reading r)
{
    if (r == reading::empty) {
        reply(F("error: empty"));
    } else if (r == reading::not_digits) {
        reply(F("error: not digits"));
    } else if (r == reading::too_long) {
        reply(F("error: too long"));
    } else if (r == reading::finer) {
        reply(F("error: finer than a millihertz"));
    }
    return r == reading::ok;
}

// Waits for the chip's start-up, the first time; false, with the reply,
// where it never ends or no chip answers.
bool ready()
{
    if (chip_ready) {
        return true;
    }
    const si5351_result result = si5351_wait_ready(chip);
    if (result == si5351_result::no_answer) {
        reply(F("error: no Si5351 answers at 0x60"));
        return false;
    }
    if (result != si5351_result::done) {
        reply(F("error: the Si5351 never finished its start-up"));
        return false;
    }
    chip_ready = true;
    return true;
}

// Writes plan for f, from the one the chip holds (where it holds none, the
// whole list); true where the chip answered, false, with the reply, where
// it did not.
bool write_plan(const clock_plan& plan, frequency f, si5351_retuned& written)
{
    written = si5351_retune(chip, output_writes(held, CLK0), output_writes(plan, CLK0));
    if (written.result != si5351_result::done) {
        held = NO_PLAN;
        reply(F("error: the Si5351 stopped answering"));
        return false;
    }
    held = plan;
    wanted = f;
    return true;
}

// The end of an "ok" line: "CLK0 <frequency>, " and whether the output's
// divider was written and the PLL reset, the PLL's run alone was written,
// or nothing.
void print_written(const clock_plan& plan, frequency f, const si5351_retuned& written)
{
    Serial.print(F("CLK0 "));
    print_frequency(f, false);
    if (written.action == retune_action::full_write) {
        Serial.print(F(", divider "));
        Serial.print(plan.output.a);
        Serial.print(F(", PLL reset\n"));
    } else if (written.action == retune_action::unchanged) {
        Serial.print(F(", unchanged\n"));
    } else {
        Serial.print(F(", retuned\n"));
    }
}

void tune(frequency f)
{
    if (f < hertz(PLAN_OUTPUT_MIN_HZ) || f > hertz(PLAN_OUTPUT_MAX_HZ)) {
        reply(F("error: out of range, 2500 to 200000000 Hz"));
        return;
    }
    // The whole plan first: a frequency without one writes nothing.
    const clock_plan plan = plan_retune(held, reference, f);
    if (!plan.ok) {
        reply(F("error: no plan"));
        return;
    }
    si5351_retuned written = {si5351_result::done, retune_action::unchanged};
    if (ready() && write_plan(plan, f, written)) {
        Serial.print(F("ok "));
        print_written(plan, f, written);
    }
}

// The record's bytes into EEPROM, where the sketches keep it.
void keep(const uint8_t (&bytes)[CALIBRATION_RECORD_SIZE])
{
    for (uint8_t i = 0; i < CALIBRATION_RECORD_SIZE; ++i) {
        EEPROM.update(CALIBRATION_EEPROM_ADDRESS + i, bytes[i]);
    }
}

// Plans from r from now on, and retunes the output, if one is set, from it
// (a plan held means the chip has started).
void use_reference(frequency r, const __FlashStringHelper* kind)
{
    reference = r;
    const clock_plan plan = held.ok ? plan_retune(held, reference, wanted) : NO_PLAN;
    si5351_retuned written = {si5351_result::done, retune_action::unchanged};
    if (plan.ok && !write_plan(plan, wanted, written)) {
        return;
    }
    Serial.print(F("ok "));
    Serial.print(kind);
    Serial.print(F(" reference "));
    print_frequency(reference, true);
    if (plan.ok) {
        Serial.print(F(": "));
        print_written(plan, wanted, written);
    } else {
        Serial.print('\n');
    }
}

// "cal clear", or "cal MEASURED": the output set now reads MEASURED.
void calibrate()
{
    if (length == 9 && strncmp(line + 4, "clear", 5) == 0) {
        uint8_t blank[CALIBRATION_RECORD_SIZE];
        memset(blank, 0xFF, sizeof blank);
        keep(blank);
        use_reference(CRYSTAL, F("nominal"));
        return;
    }
    frequency measured = {0};
    if (!read_ok(read_frequency(4, measured))) {
        return;
    }
    if (!held.ok) {
        reply(F("error: no output to calibrate"));
        return;
    }
    // The plan's output, numerator / denominator mHz, to the nearest
    // millihertz.
    const uint64_t whole = held.output_numerator / held.output_denominator;
    const uint64_t rest = held.output_numerator % held.output_denominator;
    const frequency achieved = millihertz(whole + (rest >= held.output_denominator - rest ? 1 : 0));
    const frequency corrected = calibrated_from(reference, achieved, measured);
    if (corrected < hertz(PLAN_REFERENCE_MIN_HZ) || corrected > hertz(PLAN_REFERENCE_MAX_HZ)) {
        reply(F("error: reference out of range, 10000000 to 40000000 Hz"));
        return;
    }
    uint8_t bytes[CALIBRATION_RECORD_SIZE];
    calibration_bytes({CRYSTAL, corrected}, bytes);
    keep(bytes);
    use_reference(corrected, F("calibrated"));
}

void handle_line()
{
    if (too_long) {
        reply(F("error: too long"));
        return;
    }
    if (length >= 3 && strncmp(line, "cal", 3) == 0 && (length == 3 || line[3] == ' ')) {
        calibrate();
        return;
    }
    frequency f = {0};
    if (read_ok(read_frequency(0, f))) {
        tune(f);
    }
}

void setup()
{
    Serial.begin(115200);
    Wire.begin();
    uint8_t bytes[CALIBRATION_RECORD_SIZE];
    for (uint8_t i = 0; i < CALIBRATION_RECORD_SIZE; ++i) {
        bytes[i] = EEPROM.read(CALIBRATION_EEPROM_ADDRESS + i);
    }
    const calibration_read kept = calibration_of(bytes, CRYSTAL);
    reference = kept.reference;
    Serial.print(kept.status == calibration_status::stored ? F("calibrated") : F("nominal"));
    Serial.print(F(" reference "));
    print_frequency(reference, true);
    if (kept.status == calibration_status::blank) {
        Serial.print(F(": no calibration stored"));
    } else if (kept.status == calibration_status::corrupt) {
        Serial.print(F(": the stored calibration is corrupt"));
    } else if (kept.status == calibration_status::foreign) {
        Serial.print(F(": the stored calibration is another crystal's"));
    }
    Serial.print('\n');
}

void loop()
{
    while (Serial.available() > 0) {
        const char c = static_cast<char>(Serial.read());
        if (c == '\n') {
            handle_line();
            length = 0;
            too_long = false;
        } else if (c == '\r') {
            // A line may end with "\r\n".
        } else if (length < LINE_SIZE) {
            line[length++] = c;
        } else {
            too_long = true;
        }
    }
}
