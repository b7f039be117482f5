// Beacon: sends a 4-tone beacon on CLK0 of a Si5351, as a narrow-band
// beacon on the amateur bands does. Tone n, 0 to 3, is BASE + n * 12000/8192
// Hz, the tones 1.46484375 Hz apart, each rounded to the millihertz; each
// symbol of the message (SYMBOLS, in symbols.h) sends one tone for
// 8192/12000 s, some 0.683 s. A transmission sends every symbol, then turns
// CLK0 off; the first starts at power-up, and each next one 120 s after the
// start of the one before.
//
// The tones change without a click: the four lie within 4.4 Hz, so
// plan_retune keeps the output's divider for each of them and changes PLL
// A's feedback alone, which si5351_retune writes as one burst, with no reset
// of the PLL and the output left on. Each symbol's plan and writes are worked
// out during the symbol before, so that its write goes on the bus as the
// symbol starts. The starts are counted from the transmission's start, n *
// 8192/12000 s each, in whole microseconds, so they do not drift however long
// the message. Between them the board sleeps.
//
// It plans from the reference that the Tune sketch stored in EEPROM for this
// board (the calibration record), or from the crystal's nominal 27 MHz where
// none is stored, and prints at 115200 baud which it took and the four
// tones, then a line as each transmission starts, or "error: ..." when the
// chip fails (no chip, never started, PLL A never locked, stopped
// answering). A transmission that the chip fails is given up there, and at
// its end the chip is set up again, CLK0 off first, for the next one.
//
// Wiring as for SetFrequency. This breakout's crystal is 27 MHz, as Tune's.

#include <EEPROM.h>
#include <Wire.h>
#include <avr/sleep.h>
#include <fracdiv.h>

#include "symbols.h"

const uint32_t CRYSTAL_HZ = 27000000UL;
// Tone 0, the lowest.
constexpr frequency BASE = 14.0971_MHz;
// From the start of one transmission to the start of the next.
const uint32_t PERIOD_US = 120000000UL;

const uint8_t SYMBOL_COUNT = sizeof(SYMBOLS);
static_assert(sizeof(SYMBOLS) >= 1U && sizeof(SYMBOLS) <= 175U,
              "a transmission of 1 to 175 symbols, which fits within the 120 s period");

// CLK0 on PLL A at 8 mA, on the Si5351 on Wire at 0x60; its bit in
// register 3, the output disable bits.
const clock_output CLK0 = {0, PLL_A, DRIVE_8MA};
const uint8_t CLK0_DISABLED = 0x01;
const auto chip = si5351_at(Wire);

// The reference planned from, from EEPROM or the nominal crystal.
frequency reference = hertz(CRYSTAL_HZ);
// Whether tone 0 has a plan from it: without one nothing is sent.
bool planned = false;
// The plan the chip holds and its writes: none before the first set-up, and
// none after a failure, when what it holds is not known.
clock_plan held = NO_PLAN;
output_writes_list held_writes = output_writes(NO_PLAN, CLK0);
// The next tone's plan and writes, worked out ahead.
clock_plan next = NO_PLAN;
output_writes_list next_writes = output_writes(NO_PLAN, CLK0);
// Register 3 with CLK0 on, the other outputs' bits as the set-up read them.
uint8_t enables = 0x00;

// The transmission: its start, the next symbol to start (SYMBOL_COUNT: the
// transmission's end), whether CLK0 is on for it, and its number.
uint32_t start_us = 0;
uint8_t symbol = 0;
bool sending = false;
uint16_t transmission = 0;

// Tone n: BASE + n * 12000/8192 Hz, rounded to the nearest millihertz.
frequency tone(uint8_t n)
{
    return millihertz(BASE.millihertz + (uint32_t{n} * 12000000UL + 4096U) / 8192U);
}

// The start of symbol n, from the transmission's start: n * 8192/12000 s,
// n * 8192000 / 12 us rounded down, each counted from the start itself, so
// that the parts of a microsecond left out do not add up.
uint32_t symbol_start_us(uint8_t n)
{
    return uint32_t{n} * 8192000UL / 12U;
}

void print_frequency(frequency f)
{
    Serial.print(static_cast<uint32_t>(f.millihertz / 1000U));
    Serial.print('.');
    const auto part = static_cast<uint16_t>(f.millihertz % 1000U);
    if (part < 100U) {
        Serial.print('0');
    }
    if (part < 10U) {
        Serial.print('0');
    }
    Serial.print(part);
    Serial.print(F(" Hz"));
}

void report(si5351_result result)
{
    if (result == si5351_result::starting_up) {
        Serial.print(F("error: the Si5351 never finished its start-up\n"));
    } else if (result == si5351_result::not_locked) {
        Serial.print(F("error: PLL A never locked\n"));
    } else {
        Serial.print(F("error: the Si5351 stopped answering\n"));
    }
}

// The reference from the calibration record in EEPROM, or the nominal
// crystal; says which.
void read_reference()
{
    uint8_t bytes[CALIBRATION_RECORD_SIZE];
    for (uint8_t i = 0; i < CALIBRATION_RECORD_SIZE; ++i) {
        bytes[i] = EEPROM.read(CALIBRATION_EEPROM_ADDRESS + i);
    }
    const calibration_read read = calibration_of(bytes, hertz(CRYSTAL_HZ));
    reference = read.reference;
    Serial.print(F("reference "));
    print_frequency(reference);
    if (read.status == calibration_status::stored) {
        Serial.print(F(", calibrated\n"));
    } else if (read.status == calibration_status::blank) {
        Serial.print(F(", nominal: no calibration stored\n"));
    } else if (read.status == calibration_status::corrupt) {
        Serial.print(F(", nominal: the calibration stored is corrupt\n"));
    } else {
        Serial.print(F(", nominal: the calibration stored is for another crystal\n"));
    }
}

// Works out the plan and writes of the tone of symbol n, from the plan the
// chip holds (or, where it holds none, from tone 0's, whose divider every
// tone keeps: they all lie above it, within 4.4 Hz).
void work_out(uint8_t n)
{
    const uint8_t s = pgm_read_byte(&SYMBOLS[n]);
    next = plan_retune(held.ok ? held : plan_clock_exact(reference, tone(0)), reference, tone(s));
    next_writes = output_writes(next, CLK0);
}

// Sets the chip up from nothing to next_writes with CLK0 off: waits for its
// start-up, reads register 3 (the other outputs' bits are kept), disables
// CLK0, writes the whole list and waits for PLL A to lock after its reset.
si5351_result set_up()
{
    si5351_result result = si5351_wait_ready(chip);
    if (result == si5351_result::no_answer) {
        Serial.print(F("error: no Si5351 answers at 0x60\n"));
        return result;
    }
    uint8_t disabled = 0;
    if (result == si5351_result::done) {
        result = si5351_read(chip, OUTPUT_ENABLE_CONTROL, disabled);
    }
    if (result == si5351_result::done) {
        enables = static_cast<uint8_t>(disabled & ~CLK0_DISABLED);
        const register_write off = {OUTPUT_ENABLE_CONTROL,
                                    static_cast<uint8_t>(disabled | CLK0_DISABLED)};
        result = si5351_write(chip, &off, 1);
    }
    if (result == si5351_result::done) {
        result = si5351_write(chip, &next_writes.write[0], OUTPUT_WRITE_COUNT);
    }
    if (result == si5351_result::done) {
        result = si5351_wait_locked(chip, LOL_A);
    }
    if (result != si5351_result::done) {
        report(result);
    }
    return result;
}

// Puts the first symbol's tone on the chip with CLK0 off, for the next
// transmission to turn on: from the plan the chip holds, PLL A's changed run
// alone, which leaves CLK0 off; where it holds none, the whole set-up.
void prepare()
{
    work_out(0);
    const bool kept = held.ok && !writes_change_of(held_writes, next_writes).output_changed;
    const si5351_result result =
        kept ? si5351_retune(chip, held_writes, next_writes).result : set_up();
    if (kept && result != si5351_result::done) {
        report(result);
    }
    if (result == si5351_result::done) {
        held = next;
        held_writes = next_writes;
    } else {
        held = NO_PLAN;
        held_writes = output_writes(NO_PLAN, CLK0);
    }
}

// Sleeps until micros() reaches due, in the idle mode, which the timer's
// interrupt ends every 1.024 ms, while more than 2 ms are left; then reads
// the clock until due, so that the write starts on time.
void wait_until(uint32_t due)
{
    while (static_cast<int32_t>(due - micros()) > 2000) {
        set_sleep_mode(SLEEP_MODE_IDLE);
        sleep_mode();
    }
    while (static_cast<int32_t>(due - micros()) > 0) {}
}

// Starts symbol `symbol`: the first turns CLK0 on, its tone already on the
// chip; each other one writes the retune worked out during the symbol
// before: PLL A's changed run alone, or nothing for the same tone again.
void start_symbol()
{
    si5351_result result = si5351_result::done;
    if (symbol == 0) {
        sending = held.ok;
        ++transmission;
        if (!sending) {
            Serial.print(F("transmission "));
            Serial.print(transmission);
            Serial.print(F(" not sent\n"));
            return;
        }
        const register_write on = {OUTPUT_ENABLE_CONTROL, enables};
        result = si5351_write(chip, &on, 1);
        if (result == si5351_result::done) {
            Serial.print(F("transmission "));
            Serial.print(transmission);
            Serial.print('\n');
        }
    } else if (sending) {
        result = si5351_retune(chip, held_writes, next_writes).result;
        if (result == si5351_result::done) {
            held = next;
            held_writes = next_writes;
        }
    }
    if (result != si5351_result::done) {
        report(result);
        sending = false;
        held = NO_PLAN;
        held_writes = output_writes(NO_PLAN, CLK0);
    }
}

// After the last symbol: CLK0 off, the next transmission's first tone put
// on the chip, and the next start 120 s after this one's.
void end_transmission()
{
    if (sending) {
        const register_write off = {OUTPUT_ENABLE_CONTROL,
                                    static_cast<uint8_t>(enables | CLK0_DISABLED)};
        if (si5351_write(chip, &off, 1) != si5351_result::done) {
            held = NO_PLAN;
            held_writes = output_writes(NO_PLAN, CLK0);
        }
        sending = false;
    }
    prepare();
    // A board with a GPS or a clock would set start_us here to the start of
    // the next even minute of its time, rather than the period on from this
    // start.
    start_us += PERIOD_US;
    symbol = 0;
}

void setup()
{
    Serial.begin(115200);
    Wire.begin();
    read_reference();
    planned = plan_clock_exact(reference, tone(0)).ok;
    if (!planned) {
        Serial.print(F("error: no plan for the tones from this reference\n"));
        return;
    }
    for (uint8_t n = 0; n < 4; ++n) {
        Serial.print(F("tone "));
        Serial.print(n);
        Serial.print(' ');
        print_frequency(tone(n));
        Serial.print('\n');
    }
    prepare();
    // The first transmission starts now, at power-up; a board with a GPS or
    // a clock would set start_us here to the start of the next even minute
    // of its time instead.
    start_us = micros();
}

void loop()
{
    if (!planned) {
        return;
    }
    wait_until(start_us + symbol_start_us(symbol));
    if (symbol == SYMBOL_COUNT) {
        end_transmission();
        return;
    }
    start_symbol();
    ++symbol;
    if (sending && symbol < SYMBOL_COUNT) {
        work_out(symbol);
    }
}
