// Setting a Si5351 output over I2C from a list of register writes, or
// retuning it from one list to the next, through any bus object with the
// calls of Arduino's Wire:
//
//   bus.beginTransmission(address); bus.write(byte); bus.endTransmission()
//   (0 when the chip acknowledged everything); bus.requestFrom(address, n)
//   (the bytes received); bus.read()
//
// The chip advances its register address with each byte, so a run of
// consecutive registers goes as one burst. It ignores writes while it starts
// up (bit 7 of register 0 set). Every call returns false (si5351_ready:
// SI5351_NOT_ANSWERING) as soon as the chip fails to answer, and leaves the
// rest unwritten; the calls that take an output refuse any but 0 to 5
// before anything goes on the bus.
//
// Header-only, C++11, <stdint.h> alone: the bus type is a template
// parameter, so this header needs no Arduino header of its own.

#ifndef I2C_I2C_H
#define I2C_I2C_H

#include <stdint.h>

#include "registers/registers.h"

// The chip's I2C address (7 bits).
constexpr uint8_t SI5351_ADDRESS = 0x60U;
// Register 0, the device status: bit 7 is set until the chip has started.
constexpr uint8_t DEVICE_STATUS = 0U;
constexpr uint8_t SYS_INIT = 0x80U;

// Reads one register into value.
template <typename Bus>
bool si5351_read(Bus& bus, uint8_t address, uint8_t& value)
{
    bus.beginTransmission(SI5351_ADDRESS);
    bus.write(address);
    if (bus.endTransmission() != 0U || bus.requestFrom(SI5351_ADDRESS, uint8_t{1U}) != 1U) {
        return false;
    }
    value = static_cast<uint8_t>(bus.read());
    return true;
}

// Writes count writes, each run of consecutive registers as one burst.
template <typename Bus>
bool si5351_write(Bus& bus, const register_write* writes, uint8_t count)
{
    // NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): a list that firmware keeps
    uint8_t i = 0U;
    while (i < count) {
        bus.beginTransmission(SI5351_ADDRESS);
        bus.write(writes[i].address);
        uint8_t next = writes[i].address;
        for (; i < count && writes[i].address == next; ++i, ++next) {
            bus.write(writes[i].value);
        }
        // NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)
        if (bus.endTransmission() != 0U) {
            return false;
        }
    }
    return true;
}

// What si5351_ready finds: the chip has finished its start-up, is still
// starting up (it ignores writes meanwhile), or does not answer.
enum si5351_status : uint8_t { SI5351_READY, SI5351_STARTING, SI5351_NOT_ANSWERING };

// Reads the chip's status once.
template <typename Bus>
si5351_status si5351_ready(Bus& bus)
{
    uint8_t status = SYS_INIT;
    if (!si5351_read(bus, DEVICE_STATUS, status)) {
        return SI5351_NOT_ANSWERING;
    }
    return (status & SYS_INIT) == 0U ? SI5351_READY : SI5351_STARTING;
}

// Enables output n (0 to 5) or disables it: clears or sets bit n of
// register 3 and keeps the other outputs' bits as they are. False, with
// nothing on the bus, for any n from OUTPUT_COUNT on.
template <typename Bus>
bool si5351_enable_output(Bus& bus, uint8_t n, bool enabled)
{
    uint8_t disabled = 0U;
    if (n >= OUTPUT_COUNT || !si5351_read(bus, OUTPUT_ENABLE_CONTROL, disabled)) {
        return false;
    }
    const auto bit = static_cast<uint8_t>(1U << n);
    const register_write write = {OUTPUT_ENABLE_CONTROL,
                                  static_cast<uint8_t>(enabled ? disabled & ~bit : disabled | bit)};
    return si5351_write(bus, &write, 1U);
}

// Sets the output of writes (output_writes): disables it, writes the list
// (the PLL's block, the output's block, its control register, the PLL's
// reset), then enables it. False, with nothing on the bus, for a list whose
// output is not 0 to 5: disabling it comes first, and refuses it. The chip
// must have finished its start-up (si5351_ready).
template <typename Bus>
bool si5351_set_output(Bus& bus, const output_writes_list& writes)
{
    return si5351_enable_output(bus, writes.output, false) &&
           si5351_write(bus, &writes.write[0], OUTPUT_WRITE_COUNT) &&
           si5351_enable_output(bus, writes.output, true);
}

// Takes the output of next from current, the writes the chip holds, both
// lists from output_writes for the same output, PLL and drive
// (writes_change_of). Where only the PLL's block changed, writes its changed
// run as one burst and nothing else: the output stays enabled and the PLL
// is not reset, so that it follows the new feedback ratio without a break.
// Where nothing changed, nothing. Where the output's block or its control
// register changed, or the lists are for another output or PLL,
// si5351_set_output(bus, next). False, with nothing on the bus, for a list
// whose output is not 0 to 5. After false the chip holds neither list, as
// far as the caller can know: the next change must be si5351_set_output.
template <typename Bus>
bool si5351_retune(Bus& bus, const output_writes_list& current, const output_writes_list& next)
{
    const writes_change change = writes_change_of(current, next);
    if (change.output_changed) {
        return si5351_set_output(bus, next);
    }
    return next.output < OUTPUT_COUNT &&
           si5351_write(bus, pll_run_writes(next, change), change.count);
}

#endif
