// The writes that set the whole chip from a plan of every output
// (plan/outputs.h) and its reference: every output disabled and powered
// down first, the PLLs' input, the crystal's load capacitance, spread
// spectrum off, the blocks of the used PLLs and of the outputs that are on,
// the phases, the output control registers, the reset of the used PLLs, and
// last the outputs that are on enabled.
//
// Header-only and freestanding, C++11: <stdint.h> alone, no allocation,
// every function noexcept.

#ifndef FRACDIV_REGISTERS_CONFIGURATION_H
#define FRACDIV_REGISTERS_CONFIGURATION_H

#include <stdint.h>

#include "chip/chip.h"
#include "divider/divider.h"
#include "plan/outputs.h"
#include "registers/registers.h"

namespace fracdiv {

// Register 183, the crystal's load capacitance: bits 7:6 are 01b for 6 pF,
// 10b for 8 pF and 11b for 10 pF (the chip's default); bits 5:0 must be
// written 010010b.
constexpr uint8_t CRYSTAL_LOAD = 183U;
enum crystal_load : uint8_t {
    CRYSTAL_LOAD_6PF = 0x52U,
    CRYSTAL_LOAD_8PF = 0x92U,
    CRYSTAL_LOAD_10PF = 0xD2U
};

// Register 15, the PLLs' input: bits 7:6 the CLKIN divider's code (00b
// divides by 1, 01b by 2, 10b by 4, 11b by 8), bit 3 PLL B's input and bit 2
// PLL A's (0 the crystal, 1 CLKIN), the other bits 0. 0x00, the crystal for
// both, is the chip's value from power-up.
constexpr uint8_t PLL_INPUT_SOURCE = 15U;
constexpr uint8_t PLL_A_CLKIN = 0x04U;
constexpr uint8_t PLL_B_CLKIN = 0x08U;

// The CLKIN divider's code, 0 to 3 for any clkin_hz: the smallest of /1, /2,
// /4 and /8 that brings clkin_hz to PLAN_REFERENCE_MAX_HZ (40 MHz) or less,
// 3 where none does. Within CLKIN_MIN_HZ to CLKIN_MAX_HZ it is 0 to 2: /8 is
// never needed there.
constexpr uint8_t clkin_divider_code(uint32_t clkin_hz) noexcept
{
    return clkin_hz <= PLAN_REFERENCE_MAX_HZ        ? uint8_t{0U}
           : clkin_hz <= 2U * PLAN_REFERENCE_MAX_HZ ? uint8_t{1U}
           : clkin_hz <= 4U * PLAN_REFERENCE_MAX_HZ ? uint8_t{2U}
                                                    : uint8_t{3U};
}

// The frequency at the PLLs from clkin_hz on CLKIN, in whole hertz: clkin_hz
// divided by 2^clkin_divider_code(clkin_hz), 10 MHz to 40 MHz; 0 where
// clkin_hz lies outside CLKIN_MIN_HZ to CLKIN_MAX_HZ or its divided value is
// not a whole hertz (every plan refuses a 0 Hz reference).
constexpr uint32_t clkin_pll_hz(uint32_t clkin_hz) noexcept
{
    return clkin_hz < CLKIN_MIN_HZ || clkin_hz > CLKIN_MAX_HZ ||
                   (clkin_hz & ((1UL << clkin_divider_code(clkin_hz)) - 1U)) != 0U
               ? 0U
               : clkin_hz >> clkin_divider_code(clkin_hz);
}

// The whole hertz at or above a frequency: what the CLKIN divider's code is
// chosen from for a CLKIN with a fraction of a hertz. A frequency past 32
// bits of hertz gives 0.
constexpr uint32_t clkin_ceiling_hz(frequency clkin) noexcept
{
    return clkin.millihertz > (static_cast<uint64_t>(0xFFFFFFFFU) * MILLIHERTZ_PER_HZ)
               ? 0U
               : static_cast<uint32_t>((clkin.millihertz + MILLIHERTZ_PER_HZ - 1U) /
                                       MILLIHERTZ_PER_HZ);
}

// The frequency at the PLLs from clkin on CLKIN, to the millihertz: clkin
// divided by 2^clkin_divider_code of clkin_ceiling_hz(clkin); frequency{0}
// where clkin lies outside CLKIN_MIN_HZ to CLKIN_MAX_HZ or its divided value
// is not a whole millihertz.
constexpr frequency clkin_pll(frequency clkin) noexcept
{
    return clkin.millihertz < CLKIN_MIN_HZ * MILLIHERTZ_PER_HZ ||
                   clkin.millihertz > CLKIN_MAX_HZ * MILLIHERTZ_PER_HZ ||
                   (clkin.millihertz &
                    ((1ULL << clkin_divider_code(clkin_ceiling_hz(clkin))) - 1U)) != 0U
               ? frequency{0U}
               : frequency{clkin.millihertz >> clkin_divider_code(clkin_ceiling_hz(clkin))};
}

// Where the PLLs take their reference from, and what it is: a crystal with
// its load capacitance, or a clock into CLKIN (a part with a CLKIN pin)
// with its frequency, CLKIN_MIN_HZ to CLKIN_MAX_HZ, in whole hertz (the
// whole hertz at or above it, where it has a fraction: the divider's code
// is all that is taken from it). Made by crystal_reference and
// clkin_reference; load is unused with CLKIN, and clkin_hz with a crystal.
enum class reference_input : uint8_t { crystal, clkin };
struct chip_reference {
    reference_input input;
    crystal_load load;
    uint32_t clkin_hz;
};

constexpr chip_reference crystal_reference(crystal_load load) noexcept
{
    return chip_reference{reference_input::crystal, load, 0U};
}

constexpr chip_reference clkin_reference(uint32_t clkin_hz) noexcept
{
    return chip_reference{reference_input::clkin, CRYSTAL_LOAD_10PF, clkin_hz};
}

// CLKIN as a frequency: its whole hertz at or above it, or 0, which the
// writes refuse, where clkin_pll refuses it.
constexpr chip_reference clkin_reference(frequency clkin) noexcept
{
    return clkin_reference(clkin_pll(clkin) == frequency{0U} ? 0U : clkin_ceiling_hz(clkin));
}

// Output n's phase register, for n from 0 to 5: its initial phase offset in
// quarters of a VCO period, 7 bits.
constexpr uint8_t output_phase_address(uint8_t n) noexcept
{
    return static_cast<uint8_t>(165U + n);
}

// The output control registers are 16 to 23, of outputs 0 to 7; bit 7
// powers an output down.
constexpr uint8_t CONTROL_REGISTER_COUNT = 8U;
constexpr uint8_t OUTPUT_POWERED_DOWN = 0x80U;
// Register 3's value with every output disabled.
constexpr uint8_t EVERY_OUTPUT_DISABLED = 0xFFU;

// The most writes a plan takes: register 3, the PLLs' input, the 8 control
// registers, the load and spread spectrum, 2 PLL blocks and 6 output blocks
// of 8, 6 phases, 6 controls, the reset and register 3 again. With CLKIN
// there is no load: 89 at most.
constexpr uint8_t CONFIGURATION_WRITE_COUNT = 90U;

// The writes, in order: write[0] to write[count - 1]. A list that is not ok,
// from a plan that is not ok, has no writes, and si5351_configure refuses it.
struct configuration_writes_list {
    bool ok;
    register_write write[CONFIGURATION_WRITE_COUNT];
    uint8_t count;
};

// The writes that set the chip to plan, each output that is on with the
// given drive strength, from reference: register 3 <- 0xFF; 15 <- the PLLs'
// input (0x00 from a crystal, 0x0C | code << 6 from CLKIN, both PLLs on it
// through the divider of clkin_divider_code); 16 to 23 <- 0x80; 183 <-
// reference.load (from a crystal alone: with CLKIN there may be none); 149
// <- 0x00, spread spectrum off; PLL A's block if it is used, then PLL B's;
// the block of each output that is on, in output order; 165 to 170 <- each
// output's phase (0 when off); 16 to 21 <- each output's control (powered
// up, its mode, its PLL, its own multisynth, the drive; 0x80 when off); 177
// <- the reset of the PLLs used; 3 <- bit n clear for each output that is on
// and set for the rest (outputs 6 and 7 stay disabled). plan is the one made
// from the frequency at the PLLs: the crystal's, or clkin_pll of the CLKIN
// frequency. A plan that is not ok, or a CLKIN reference outside 10 MHz to
// 100 MHz, or an input that is neither, gives a list that is not ok, with
// no writes (count 0).
// NOLINTNEXTLINE(readability-function-cognitive-complexity): the writes in order
[[gnu::noinline]] inline configuration_writes_list configuration_writes(
    const outputs_plan& plan, output_drive drive, const chip_reference& reference) noexcept
{
    configuration_writes_list list{};
    const bool clkin = reference.input == reference_input::clkin;
    if (!plan.ok || (clkin ? reference.clkin_hz < CLKIN_MIN_HZ || reference.clkin_hz > CLKIN_MAX_HZ
                           : reference.input != reference_input::crystal)) {
        return list;
    }
    list.ok = true;
    // NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): at most
    // CONFIGURATION_WRITE_COUNT writes, each index an output or a PLL
    const auto put = [&list](uint8_t address, uint8_t value) {
        list.write[list.count] = register_write{address, value};
        ++list.count;
    };
    put(OUTPUT_ENABLE_CONTROL, EVERY_OUTPUT_DISABLED);
    // 15 to 23 in one burst.
    put(PLL_INPUT_SOURCE,
        clkin ? static_cast<uint8_t>((clkin_divider_code(reference.clkin_hz) << 6U) | PLL_A_CLKIN |
                                     PLL_B_CLKIN)
              : uint8_t{0U});
    for (uint8_t n = 0U; n < CONTROL_REGISTER_COUNT; ++n) {
        put(output_control_address(n), OUTPUT_POWERED_DOWN);
    }
    if (!clkin) {
        put(CRYSTAL_LOAD, reference.load);
    }
    put(SPREAD_SPECTRUM, 0x00U);
    // The PLLs' blocks, then the outputs', from one packing: a PLL's block
    // is an output's with no R divider and no divide-by-4 mode.
    uint8_t disabled = EVERY_OUTPUT_DISABLED;
    for (uint8_t i = 0U; i < PLL_COUNT + OUTPUT_COUNT; ++i) {
        const bool pll = i < PLL_COUNT;
        const auto n = static_cast<uint8_t>(i - PLL_COUNT);
        const output_setting& o = plan.output[pll ? 0U : n];
        const divider_ratio& ratio = pll ? plan.pll[i] : o.divider;
        if (pll ? plan.pll_used[i] : o.on) {
            const multisynth_registers block =
                output_registers(encode_divider_params(ratio), pll ? 0U : o.r_div_log2,
                                 !pll && o.divide_by_4 ? DIVIDE_BY_4 : DIVIDE_BY_RATIO);
            const uint8_t first =
                pll ? (i == 0U ? PLL_A_REGISTERS : PLL_B_REGISTERS) : output_registers_address(n);
            for (uint8_t j = 0U; j < 8U; ++j) {
                put(static_cast<uint8_t>(first + j), block.value[j]);
            }
            disabled = pll ? disabled : static_cast<uint8_t>(disabled & ~(1U << n));
        }
    }
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        put(output_phase_address(n), plan.output[n].on ? plan.output[n].phase : 0U);
    }
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const output_setting& o = plan.output[n];
        put(output_control_address(n),
            o.on ? output_control(o.integer_mode ? INTEGER_MODE : FRACTIONAL_MODE,
                                  o.pll_b ? PLL_B : PLL_A, drive)
                 : OUTPUT_POWERED_DOWN);
    }
    put(PLL_RESET, static_cast<uint8_t>((plan.pll_used[0] ? PLL_A_RESET : 0U) |
                                        (plan.pll_used[1] ? PLL_B_RESET : 0U)));
    put(OUTPUT_ENABLE_CONTROL, disabled);
    // NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
    return list;
}

}  // namespace fracdiv

#endif
