// Setting a Si5351 output, or the whole chip, over I2C from a list of register
// writes, or retuning an output from one list to the next, through any bus
// object with the calls of Arduino's Wire:
//
//   bus.beginTransmission(address); bus.write(byte); bus.endTransmission()
//   (0 when the chip acknowledged everything); bus.requestFrom(address, n)
//   (the bytes received); bus.read()
//
// The chip is named once, as a record of the bus and its 7-bit address:
// si5351_at(Wire) for the usual 0x60, si5351_at(Wire, 0x61) for a part whose
// A0 pin is high (a factory-programmed part may answer at another). Every
// call takes that record first and sends everything to its address.
//
// The chip advances its register address with each byte, so a run of
// consecutive registers goes as one burst. It ignores writes while it starts
// up (bit 7 of register 0 set). Every call returns a si5351_result, a scoped
// enum that does not convert to bool: compare it with si5351_result::done.
// A call stops with no_answer as soon as the chip fails to answer, and leaves
// the rest unwritten; a call given a list that is not ok (from a plan that is
// not ok, or for an output that is not 0 to 5), or an output that is not 0
// to 5, returns refused before anything goes on the bus.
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

// The chip's usual I2C address (7 bits), with its A0 pin low.
constexpr uint8_t SI5351_ADDRESS = 0x60U;
// Register 0, the device status: bit 7 is set until the chip has started.
constexpr uint8_t DEVICE_STATUS = 0U;
constexpr uint8_t SYS_INIT = 0x80U;
// Its bits of the PLLs' loss of lock, set while that PLL has not locked.
constexpr uint8_t LOL_B = 0x40U;
constexpr uint8_t LOL_A = 0x20U;

// A chip: the bus it is on and its address there.
template <typename Bus>
struct si5351_chip {
    Bus& bus;
    uint8_t address;
};

// The chip on bus at address, SI5351_ADDRESS where none is given.
template <typename Bus>
constexpr si5351_chip<Bus> si5351_at(Bus& bus, uint8_t address = SI5351_ADDRESS) noexcept
{
    return si5351_chip<Bus>{bus, address};
}

// What a call comes to: done; the chip did not answer (a write that it did
// not acknowledge stops the call there); still starting up (si5351_ready,
// or when a wait's polls ran out); a PLL not locked when a wait's polls ran
// out; refused, with nothing on the bus: a list that is not ok, or an output
// that is not 0 to 5.
enum class si5351_result : uint8_t { done, no_answer, starting_up, not_locked, refused };

// Reads one register into value: done, or no_answer with value as it was.
template <typename Bus>
si5351_result si5351_read(const si5351_chip<Bus>& chip, uint8_t address, uint8_t& value)
{
    chip.bus.beginTransmission(chip.address);
    chip.bus.write(address);
    if (chip.bus.endTransmission() != 0U || chip.bus.requestFrom(chip.address, uint8_t{1U}) != 1U) {
        return si5351_result::no_answer;
    }
    value = static_cast<uint8_t>(chip.bus.read());
    return si5351_result::done;
}

// The most registers that one burst writes: Wire's buffer on AVR holds 32
// bytes, the register's address and the values, and drops what does not fit.
// 24 is three whole blocks, so a run that starts at a block keeps each block
// in one burst.
constexpr uint8_t SI5351_BURST_REGISTERS = 24U;

// Writes count writes, each run of consecutive registers as one burst, or as
// bursts of SI5351_BURST_REGISTERS where the run is longer: done, or
// no_answer at the first burst that the chip does not acknowledge.
template <typename Bus>
si5351_result si5351_write(const si5351_chip<Bus>& chip, const register_write* writes,
                           uint8_t count)
{
    // NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): a list that firmware keeps
    uint8_t i = 0U;
    while (i < count) {
        chip.bus.beginTransmission(chip.address);
        chip.bus.write(writes[i].address);
        uint8_t next = writes[i].address;
        const auto full = static_cast<uint8_t>(next + SI5351_BURST_REGISTERS);
        for (; i < count && writes[i].address == next; ++i, ++next) {
            if (next == full) {
                break;
            }
            chip.bus.write(writes[i].value);
        }
        // NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)
        if (chip.bus.endTransmission() != 0U) {
            return si5351_result::no_answer;
        }
    }
    return si5351_result::done;
}

// Reads the chip's status once: done when it has finished its start-up,
// starting_up while it has not (it ignores writes meanwhile), or no_answer.
template <typename Bus>
si5351_result si5351_ready(const si5351_chip<Bus>& chip)
{
    uint8_t status = SYS_INIT;
    if (si5351_read(chip, DEVICE_STATUS, status) != si5351_result::done) {
        return si5351_result::no_answer;
    }
    return (status & SYS_INIT) == 0U ? si5351_result::done : si5351_result::starting_up;
}

// Whether si5351_enable_output turns an output on or off.
enum class output_state : uint8_t { disabled, enabled };

// Enables output n (0 to 5) or disables it: clears or sets bit n of
// register 3 and keeps the other outputs' bits as they are. refused, with
// nothing on the bus, for any n from OUTPUT_COUNT on.
template <typename Bus>
si5351_result si5351_enable_output(const si5351_chip<Bus>& chip, uint8_t n, output_state state)
{
    if (n >= OUTPUT_COUNT) {
        return si5351_result::refused;
    }
    uint8_t disabled = 0U;
    if (si5351_read(chip, OUTPUT_ENABLE_CONTROL, disabled) != si5351_result::done) {
        return si5351_result::no_answer;
    }
    const auto bit = static_cast<uint8_t>(1U << n);
    const bool enabled = state == output_state::enabled;
    const register_write write = {OUTPUT_ENABLE_CONTROL,
                                  static_cast<uint8_t>(enabled ? disabled & ~bit : disabled | bit)};
    return si5351_write(chip, &write, 1U);
}

namespace detail {

// A list that an I2C call may write: ok, and for an output from 0 to 5.
constexpr bool writes_taken(const output_writes_list& writes) noexcept
{
    return writes.ok && writes.output < OUTPUT_COUNT;
}

// The loss-of-lock bits of the PLLs that a write of reset to register 177
// resets.
constexpr uint8_t lock_bits_of_reset(uint8_t reset) noexcept
{
    return static_cast<uint8_t>(((reset & PLL_A_RESET) != 0U ? LOL_A : 0U) |
                                ((reset & PLL_B_RESET) != 0U ? LOL_B : 0U));
}

}  // namespace detail

// Sets the output of writes (output_writes): disables it, writes the list
// (the PLL's block, the output's block, its control register, the PLL's
// reset), then enables it. refused, with nothing on the bus, for a list that
// is not ok; no_answer as soon as the chip fails to answer. The chip must
// have finished its start-up (si5351_wait_ready).
template <typename Bus>
si5351_result si5351_set_output(const si5351_chip<Bus>& chip, const output_writes_list& writes)
{
    if (!detail::writes_taken(writes)) {
        return si5351_result::refused;
    }
    si5351_result result = si5351_enable_output(chip, writes.output, output_state::disabled);
    if (result == si5351_result::done) {
        result = si5351_write(chip, &writes.write[0], OUTPUT_WRITE_COUNT);
    }
    return result == si5351_result::done
               ? si5351_enable_output(chip, writes.output, output_state::enabled)
               : result;
}

// What si5351_retune did: nothing (the lists write the same), the changed
// run of the PLL's block alone, or the whole list with the PLL's reset.
enum class retune_action : uint8_t { unchanged, pll_run, full_write };

// Its result, and what it did (or set out to do, where the chip stopped
// answering).
struct si5351_retuned {
    si5351_result result;
    retune_action action;
};

// Takes the output of next from current, the writes the chip holds, both
// lists from output_writes for the same output, PLL and drive
// (writes_change_of). Where only the PLL's block changed, writes its changed
// run as one burst and nothing else (pll_run): the output stays enabled and
// the PLL is not reset, so that it follows the new feedback ratio without a
// break. Where nothing changed, nothing (unchanged). Where the output's
// block or its control register changed, the lists are for another output
// or PLL, or current is not ok (what the chip holds is not known),
// si5351_set_output(chip, next) (full_write). refused, with nothing on the
// bus, for a next that is not ok. After a result other than done the chip
// holds neither list, as far as the caller can know: the next change must
// be a full write, as one from a current list that is not ok is.
template <typename Bus>
si5351_retuned si5351_retune(const si5351_chip<Bus>& chip, const output_writes_list& current,
                             const output_writes_list& next)
{
    if (!detail::writes_taken(next)) {
        return si5351_retuned{si5351_result::refused, retune_action::unchanged};
    }
    const writes_change change = writes_change_of(current, next);
    if (!current.ok || change.output_changed) {
        return si5351_retuned{si5351_set_output(chip, next), retune_action::full_write};
    }
    return si5351_retuned{si5351_write(chip, pll_run_writes(next, change), change.count),
                          change.count == 0U ? retune_action::unchanged : retune_action::pll_run};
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

// The default bounds: 1000 polls, 0.4 s at 100 kHz, for the start-up;
// 250 polls, 0.1 s at 100 kHz, for the PLLs to lock after their reset.
constexpr uint16_t SI5351_READY_POLLS = 1000U;
constexpr uint16_t SI5351_LOCK_POLLS = 250U;

// Reads register 0 until the chip has finished its start-up, polls times at
// most: done, no_answer, or starting_up when every poll found it starting
// (with polls 0, at once and with nothing on the bus).
template <typename Bus>
si5351_result si5351_wait_ready(const si5351_chip<Bus>& chip, uint16_t polls = SI5351_READY_POLLS)
{
    for (uint16_t i = 0U; i < polls; ++i) {
        const si5351_result status = si5351_ready(chip);
        if (status != si5351_result::starting_up) {
            return status;
        }
    }
    return si5351_result::starting_up;
}

// Reads register 0 until the loss-of-lock bits in lock_bits (LOL_A, LOL_B or
// both) are clear, with the start-up over, polls times at most: done,
// no_answer, or, when the polls ran out, starting_up if the last one found
// the chip starting up again (it has lost what it was given) and not_locked
// otherwise (with polls 0, at once and with nothing on the bus).
template <typename Bus>
si5351_result si5351_wait_locked(const si5351_chip<Bus>& chip, uint8_t lock_bits,
                                 uint16_t polls = SI5351_LOCK_POLLS)
{
    const auto waited = static_cast<uint8_t>(SYS_INIT | (lock_bits & (LOL_A | LOL_B)));
    uint8_t status = 0U;
    for (uint16_t i = 0U; i < polls; ++i) {
        if (si5351_read(chip, DEVICE_STATUS, status) != si5351_result::done) {
            return si5351_result::no_answer;
        }
        if ((status & waited) == 0U) {
            return si5351_result::done;
        }
    }
    return (status & SYS_INIT) != 0U ? si5351_result::starting_up : si5351_result::not_locked;
}

// Sets the output of writes as si5351_set_output does, but waits for its
// PLL to lock after the reset, polls times at most, before enabling the
// output: an output that would give no steady clock stays disabled, and the
// call returns not_locked (or starting_up, as si5351_wait_locked).
// no_answer as soon as the chip fails to answer, with the rest unwritten;
// refused, with nothing on the bus, for a list that is not ok. The chip must
// have finished its start-up (si5351_wait_ready).
template <typename Bus>
si5351_result si5351_set_output_locked(const si5351_chip<Bus>& chip,
                                       const output_writes_list& writes,
                                       uint16_t polls = SI5351_LOCK_POLLS)
{
    if (!detail::writes_taken(writes)) {
        return si5351_result::refused;
    }
    if (si5351_enable_output(chip, writes.output, output_state::disabled) != si5351_result::done ||
        si5351_write(chip, &writes.write[0], OUTPUT_WRITE_COUNT) != si5351_result::done) {
        return si5351_result::no_answer;
    }
    const si5351_result locked = si5351_wait_locked(
        chip, detail::lock_bits_of_reset(writes.write[OUTPUT_WRITE_COUNT - 1U].value), polls);
    if (locked != si5351_result::done) {
        return locked;
    }
    return si5351_enable_output(chip, writes.output, output_state::enabled);
}

// Writes a configuration of the whole chip (configuration_writes), each run
// of registers in bursts as si5351_write does: the writes up to the PLLs'
// reset (register 177) first, then, once the PLLs that it resets have
// locked, polls times at most, the rest, which enables the outputs (a list
// with no reset is written whole, with no wait). A PLL that does not lock
// leaves the outputs as the list left them before the reset, disabled, and
// gives not_locked (or starting_up, as si5351_wait_locked); no_answer as
// soon as the chip fails to answer, with the rest unwritten, every output
// still disabled where the list disables them first. Writes past
// CONFIGURATION_WRITE_COUNT are none; a list that is not ok, as a plan that
// is not ok gives, is refused with nothing on the bus. The chip must have
// finished its start-up (si5351_wait_ready).
template <typename Bus>
si5351_result si5351_configure(const si5351_chip<Bus>& chip,
                               const configuration_writes_list& writes,
                               uint16_t polls = SI5351_LOCK_POLLS)
{
    if (!writes.ok) {
        return si5351_result::refused;
    }
    const uint8_t count =
        writes.count < CONFIGURATION_WRITE_COUNT ? writes.count : CONFIGURATION_WRITE_COUNT;
    uint8_t before_lock = 0U;  // the writes up to the last reset
    uint8_t lock_bits = 0U;
    for (uint8_t i = 0U; i < count; ++i) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): i is below the count
        const register_write& write = writes.write[i];
        if (write.address == PLL_RESET) {
            before_lock = static_cast<uint8_t>(i + 1U);
            lock_bits = static_cast<uint8_t>(lock_bits | detail::lock_bits_of_reset(write.value));
        }
    }
    if (si5351_write(chip, &writes.write[0], before_lock) != si5351_result::done) {
        return si5351_result::no_answer;
    }
    if (before_lock != 0U) {
        const si5351_result locked = si5351_wait_locked(chip, lock_bits, polls);
        if (locked != si5351_result::done) {
            return locked;
        }
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): the rest of the list
    const register_write* const rest = &writes.write[0] + before_lock;
    return si5351_write(chip, rest, static_cast<uint8_t>(count - before_lock));
}

}  // namespace fracdiv

#endif
