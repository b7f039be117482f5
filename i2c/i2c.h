// Setting a Si5351 output, or the whole chip, over I2C from a list of register
// writes, or retuning an output from one list to the next, through any bus
// object with the calls of Arduino's Wire:
//
//   bus.beginTransmission(address); bus.write(byte); bus.endTransmission()
//   (0 when the chip acknowledged everything); bus.requestFrom(address, n)
//   (the bytes received); bus.read()
//
// The chip advances its register address with each byte, so a run of
// consecutive registers goes as one burst. It ignores writes while it starts
// up (bit 7 of register 0 set). Every call returns false (si5351_ready:
// SI5351_NOT_ANSWERING; the waits and the calls that wait: a si5351_result)
// as soon as the chip fails to answer, and leaves the rest unwritten; the
// calls that take an output refuse any but 0 to 5 before anything goes on
// the bus.
//
// Header-only, C++11, <stdint.h> alone: the bus type is a template
// parameter, so this header needs no Arduino header of its own.

#ifndef FRACDIV_I2C_I2C_H
#define FRACDIV_I2C_I2C_H

#include <stdint.h>

#include "chip/chip.h"
#include "registers/configuration.h"
#include "registers/registers.h"

namespace fracdiv {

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

// The most registers that one burst writes: Wire's buffer on AVR holds 32
// bytes, the register's address and the values, and drops what does not fit.
// 24 is three whole blocks, so a run that starts at a block keeps each block
// in one burst.
constexpr uint8_t SI5351_BURST_REGISTERS = 24U;

// Writes count writes, each run of consecutive registers as one burst, or as
// bursts of SI5351_BURST_REGISTERS where the run is longer.
template <typename Bus>
bool si5351_write(Bus& bus, const register_write* writes, uint8_t count)
{
    // NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): a list that firmware keeps
    uint8_t i = 0U;
    while (i < count) {
        bus.beginTransmission(SI5351_ADDRESS);
        bus.write(writes[i].address);
        uint8_t next = writes[i].address;
        const auto full = static_cast<uint8_t>(next + SI5351_BURST_REGISTERS);
        for (; i < count && writes[i].address == next; ++i, ++next) {
            if (next == full) {
                break;
            }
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

// Waiting for the chip, bounded.
//
// Register 0 also holds the PLLs' loss of lock: LOL_B (bit 6) and LOL_A
// (bit 5) are set while that PLL has not locked, as it has not for a while
// after its reset (register 177). The waits below read register 0 again and
// again, up to a number of polls that the caller gives: no delay is needed
// between them, as each poll is a 1-byte write and a 1-byte read on the bus,
// some 40 bit times, 0.4 ms at 100 kHz (0.1 ms at 400 kHz). So a poll count is
// a time bound, and a chip that never finishes starting up or never locks
// ends the wait with that outcome instead of hanging it.

constexpr uint8_t LOL_B = 0x40U;
constexpr uint8_t LOL_A = 0x20U;

// The default bounds: 1000 polls, 0.4 s at 100 kHz, for the start-up;
// 250 polls, 0.1 s at 100 kHz, for the PLLs to lock after their reset.
constexpr uint16_t SI5351_READY_POLLS = 1000U;
constexpr uint16_t SI5351_LOCK_POLLS = 250U;

// What a wait, or a call that waits, comes to: done; the chip did not
// answer (a write that it did not acknowledge stops the call there); still
// starting up when the polls ran out; a PLL not locked when they ran out;
// an output that is not 0 to 5, refused with nothing on the bus.
enum si5351_result : uint8_t {
    SI5351_DONE,
    SI5351_NO_ANSWER,
    SI5351_NOT_READY,
    SI5351_NOT_LOCKED,
    SI5351_NO_SUCH_OUTPUT
};

// Reads register 0 until the chip has finished its start-up, polls times at
// most: SI5351_DONE, SI5351_NO_ANSWER, or SI5351_NOT_READY when every poll
// found it starting (with polls 0, at once and with nothing on the bus).
template <typename Bus>
si5351_result si5351_wait_ready(Bus& bus, uint16_t polls = SI5351_READY_POLLS)
{
    for (uint16_t i = 0U; i < polls; ++i) {
        const si5351_status status = si5351_ready(bus);
        if (status != SI5351_STARTING) {
            return status == SI5351_READY ? SI5351_DONE : SI5351_NO_ANSWER;
        }
    }
    return SI5351_NOT_READY;
}

// The loss-of-lock bits of the PLLs that a write of reset to register 177
// resets.
constexpr uint8_t lock_bits_of_reset(uint8_t reset) noexcept
{
    return static_cast<uint8_t>(((reset & PLL_A_RESET) != 0U ? LOL_A : 0U) |
                                ((reset & PLL_B_RESET) != 0U ? LOL_B : 0U));
}

// Reads register 0 until the loss-of-lock bits in lock_bits (LOL_A, LOL_B or
// both) are clear, with the start-up over, polls times at most:
// SI5351_DONE, SI5351_NO_ANSWER, or, when the polls ran out,
// SI5351_NOT_READY if the last one found the chip starting up again (it
// has lost what it was given) and SI5351_NOT_LOCKED otherwise (with polls
// 0, at once and with nothing on the bus).
template <typename Bus>
si5351_result si5351_wait_locked(Bus& bus, uint8_t lock_bits, uint16_t polls = SI5351_LOCK_POLLS)
{
    const auto waited = static_cast<uint8_t>(SYS_INIT | (lock_bits & (LOL_A | LOL_B)));
    uint8_t status = 0U;
    for (uint16_t i = 0U; i < polls; ++i) {
        if (!si5351_read(bus, DEVICE_STATUS, status)) {
            return SI5351_NO_ANSWER;
        }
        if ((status & waited) == 0U) {
            return SI5351_DONE;
        }
    }
    return (status & SYS_INIT) != 0U ? SI5351_NOT_READY : SI5351_NOT_LOCKED;
}

// Sets the output of writes as si5351_set_output does, but waits for its
// PLL to lock after the reset, polls times at most, before enabling the
// output: an output that would give no steady clock stays disabled, and the
// call returns SI5351_NOT_LOCKED (or SI5351_NOT_READY, as
// si5351_wait_locked). SI5351_NO_ANSWER as soon as the chip fails to
// answer, with the rest unwritten; SI5351_NO_SUCH_OUTPUT, with nothing on
// the bus, for a list whose output is not 0 to 5. The chip must have
// finished its start-up (si5351_wait_ready).
template <typename Bus>
si5351_result si5351_set_output_locked(Bus& bus, const output_writes_list& writes,
                                       uint16_t polls = SI5351_LOCK_POLLS)
{
    if (writes.output >= OUTPUT_COUNT) {
        return SI5351_NO_SUCH_OUTPUT;
    }
    if (!si5351_enable_output(bus, writes.output, false) ||
        !si5351_write(bus, &writes.write[0], OUTPUT_WRITE_COUNT)) {
        return SI5351_NO_ANSWER;
    }
    const si5351_result locked = si5351_wait_locked(
        bus, lock_bits_of_reset(writes.write[OUTPUT_WRITE_COUNT - 1U].value), polls);
    if (locked != SI5351_DONE) {
        return locked;
    }
    return si5351_enable_output(bus, writes.output, true) ? SI5351_DONE : SI5351_NO_ANSWER;
}

// Writes a configuration of the whole chip (configuration_writes), each run
// of registers in bursts as si5351_write does: the writes up to the PLLs'
// reset (register 177) first, then, once the PLLs that it resets have
// locked, polls times at most, the rest, which enables the outputs (a list
// with no reset is written whole, with no wait). A PLL that does not lock
// leaves the outputs as the list left them before the reset, disabled, and
// gives SI5351_NOT_LOCKED (or SI5351_NOT_READY, as si5351_wait_locked);
// SI5351_NO_ANSWER as soon as the chip fails to answer, with the rest
// unwritten, every output still disabled where the list disables them first.
// Writes past CONFIGURATION_WRITE_COUNT are none; an empty list, as a plan
// that is not ok gives, writes nothing and gives SI5351_DONE. The chip must
// have finished its start-up (si5351_wait_ready).
template <typename Bus>
si5351_result si5351_configure(Bus& bus, const configuration_writes_list& writes,
                               uint16_t polls = SI5351_LOCK_POLLS)
{
    const uint8_t count =
        writes.count < CONFIGURATION_WRITE_COUNT ? writes.count : CONFIGURATION_WRITE_COUNT;
    uint8_t before_lock = 0U;  // the writes up to the last reset
    uint8_t lock_bits = 0U;
    for (uint8_t i = 0U; i < count; ++i) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): i is below the count
        const register_write& write = writes.write[i];
        if (write.address == PLL_RESET) {
            before_lock = static_cast<uint8_t>(i + 1U);
            lock_bits = static_cast<uint8_t>(lock_bits | lock_bits_of_reset(write.value));
        }
    }
    if (!si5351_write(bus, &writes.write[0], before_lock)) {
        return SI5351_NO_ANSWER;
    }
    if (before_lock != 0U) {
        const si5351_result locked = si5351_wait_locked(bus, lock_bits, polls);
        if (locked != SI5351_DONE) {
            return locked;
        }
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): the rest of the list
    const register_write* const rest = &writes.write[0] + before_lock;
    return si5351_write(bus, rest, static_cast<uint8_t>(count - before_lock)) ? SI5351_DONE
                                                                              : SI5351_NO_ANSWER;
}

}  // namespace fracdiv

#endif
