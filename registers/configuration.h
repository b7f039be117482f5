// The writes that set the whole chip from a plan of every output
// (plan/outputs.h): every output disabled and powered down first, the
// crystal's load capacitance, the blocks of the used PLLs and of the outputs
// that are on, the phases, the output control registers, the reset of the
// used PLLs, and last the outputs that are on enabled.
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

// The most writes a plan takes: register 3, the 8 control registers and the
// load, 2 PLL blocks and 6 output blocks of 8, 6 phases, 6 controls, the
// reset and register 3 again.
constexpr uint8_t CONFIGURATION_WRITE_COUNT = 88U;

// The writes, in order: write[0] to write[count - 1]. A list that is not ok,
// from a plan that is not ok, has no writes, and si5351_configure refuses it.
struct configuration_writes_list {
    bool ok;
    register_write write[CONFIGURATION_WRITE_COUNT];
    uint8_t count;
};

// The writes that set the chip to plan, each output that is on with the
// given drive strength, and the crystal's load capacitance: register 3 <-
// 0xFF; 16 to 23 <- 0x80; 183 <- load; PLL A's block if it is used, then PLL
// B's; the block of each output that is on, in output order; 165 to 170 <-
// each output's phase (0 when off); 16 to 21 <- each output's control
// (powered up, its mode, its PLL, its own multisynth, the drive; 0x80 when
// off); 177 <- the reset of the PLLs used; 3 <- bit n clear for each output
// that is on and set for the rest (outputs 6 and 7 stay disabled). A plan
// that is not ok gives a list that is not ok, with no writes (count 0).
// NOLINTNEXTLINE(readability-function-cognitive-complexity): the writes in order
[[gnu::noinline]] inline configuration_writes_list configuration_writes(const outputs_plan& plan,
                                                                        output_drive drive,
                                                                        crystal_load load) noexcept
{
    configuration_writes_list list{};
    if (!plan.ok) {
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
    for (uint8_t n = 0U; n < CONTROL_REGISTER_COUNT; ++n) {
        put(output_control_address(n), OUTPUT_POWERED_DOWN);
    }
    put(CRYSTAL_LOAD, load);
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
