// The Si5351 family's register bytes for a plan: the 8-byte parameter
// blocks of the PLLs' feedback multisynths and of the output multisynths,
// the output control register, checks that a caller can apply to ratios and
// parameters of their own before packing them, the list of writes that
// sets an output from a plan, and what changes from one such list to the
// next.
//
// A block is 8 consecutive registers:
//
//   +0  P3[15:8]
//   +1  P3[7:0]
//   +2  bit 7: 0; bits 6:4: R divider, log2 R (outputs; 0 for a PLL);
//       bits 3:2: DIVBY4 (outputs; 0 for a PLL); bits 1:0: P1[17:16]
//   +3  P1[15:8]
//   +4  P1[7:0]
//   +5  bits 7:4: P3[19:16]; bits 3:0: P2[19:16]
//   +6  P2[15:8]
//   +7  P2[7:0]
//
// Header-only and freestanding, C++11: <stdint.h> alone, every function a
// constexpr return expression, the same at compile time and at run time.
// The steps that the functions below are built from are in the namespace
// fracdiv::detail: they are not for callers, and may change.

#ifndef FRACDIV_REGISTERS_REGISTERS_H
#define FRACDIV_REGISTERS_REGISTERS_H

#include <stdint.h>

#include "chip/chip.h"
#include "divider/divider.h"
#include "plan/plan.h"

namespace fracdiv {

// The first register of each block.
constexpr uint8_t PLL_A_REGISTERS = 26U;
constexpr uint8_t PLL_B_REGISTERS = 34U;
// Output n's block, for n from 0 to 5 (below OUTPUT_COUNT).
constexpr uint8_t output_registers_address(uint8_t n) noexcept
{
    return static_cast<uint8_t>(42U + 8U * n);
}

// Output n's control register, for n from 0 to 5.
constexpr uint8_t output_control_address(uint8_t n) noexcept
{
    return static_cast<uint8_t>(16U + n);
}

// Register 3 disables output n while its bit n is 1.
constexpr uint8_t OUTPUT_ENABLE_CONTROL = 3U;
// Register 177 resets PLL A with bit 5 and PLL B with bit 7.
constexpr uint8_t PLL_RESET = 177U;
constexpr uint8_t PLL_A_RESET = 0x20U;
constexpr uint8_t PLL_B_RESET = 0x80U;
// Register 149 turns spread spectrum on with bit 7 (SSC_EN), which a newer
// part may have set from power-up: the lists that set an output from scratch
// write it 0x00, so that the spread-spectrum parameters in 149 to 161 do
// nothing.
constexpr uint8_t SPREAD_SPECTRUM = 149U;
constexpr uint8_t SSC_EN = 0x80U;

// The bytes of one block's 8 registers, in order.
struct multisynth_registers {
    uint8_t value[8];
};

namespace detail {

// Packs a block. Each field keeps the low bits that it has room for: a
// parameter that does not fit (params_fit false) or an r_div_log2 above 7
// loses its high bits, and never reaches a neighbouring field.
constexpr multisynth_registers pack_multisynth(divider_params params, uint8_t r_div_log2,
                                               bool divide_by_4) noexcept
{
    // Each byte is taken out whole before its bits are placed: a small core
    // moves bytes for free and shifts a 32-bit value a bit at a time.
    return multisynth_registers{{
        static_cast<uint8_t>(params.p3 >> 8U),
        static_cast<uint8_t>(params.p3),
        static_cast<uint8_t>(((r_div_log2 & 0x07U) << 4U) | (divide_by_4 ? 0x0CU : 0x00U) |
                             (static_cast<uint8_t>(params.p1 >> 16U) & 0x03U)),
        static_cast<uint8_t>(params.p1 >> 8U),
        static_cast<uint8_t>(params.p1),
        static_cast<uint8_t>(((static_cast<uint8_t>(params.p3 >> 16U) & 0x0FU) << 4U) |
                             (static_cast<uint8_t>(params.p2 >> 16U) & 0x0FU)),
        static_cast<uint8_t>(params.p2 >> 8U),
        static_cast<uint8_t>(params.p2),
    }};
}

}  // namespace detail

// A PLL's feedback block: no R divider and no divide-by-4 mode.
constexpr multisynth_registers pll_registers(divider_params params) noexcept
{
    return detail::pack_multisynth(params, 0U, false);
}

// How an output multisynth divides: by its ratio, or in the divide-by-4
// mode (register bits DIVBY4), where the ratio is 4 exactly.
enum output_divide : uint8_t { DIVIDE_BY_RATIO, DIVIDE_BY_4 };

// An output's block. In the divide-by-4 mode the chip takes P1 = 0, P2 = 0
// and P3 = 1, what encode_divider_params gives for the divider 4 + 0/1.
constexpr multisynth_registers output_registers(divider_params params, uint8_t r_div_log2,
                                                output_divide divide) noexcept
{
    return detail::pack_multisynth(params, r_div_log2, divide == DIVIDE_BY_4);
}

// The checks, for ratios and parameters that a caller makes.

// A feedback ratio from 15 to 90, with 0 <= b < c.
constexpr bool pll_ratio_in_range(divider_ratio ratio) noexcept
{
    return ratio.c != 0U && ratio.b < ratio.c && ratio.a >= PLL_RATIO_MIN &&
           (ratio.a < PLL_RATIO_MAX || (ratio.a == PLL_RATIO_MAX && ratio.b == 0U));
}

// An output divider, with 0 <= b < c: 4 exactly in the divide-by-4 mode;
// otherwise 6 or 8 as integers, or any value above 8 up to 2048 (a fraction
// of the fixed denominator above 8 is 8 + 1/1048575 at least).
constexpr bool output_ratio_in_range(divider_ratio ratio, output_divide divide) noexcept
{
    return ratio.c != 0U && ratio.b < ratio.c &&
           (divide == DIVIDE_BY_4
                ? ratio.a == 4U && ratio.b == 0U
                : (ratio.b == 0U && (ratio.a == 6U || ratio.a == 8U)) ||
                      (ratio.a >= OUTPUT_FRACTIONAL_MIN && ratio.a < OUTPUT_DIVIDER_MAX &&
                       (ratio.a > OUTPUT_FRACTIONAL_MIN || ratio.b != 0U)) ||
                      (ratio.a == OUTPUT_DIVIDER_MAX && ratio.b == 0U));
}

// Parameters that fit their fields, with a denominator that is not 0.
constexpr bool params_fit(divider_params params) noexcept
{
    return params.p1 < P1_LIMIT && params.p2 < P2_LIMIT && params.p3 < P3_LIMIT && params.p3 != 0U;
}

// An output's drive strength: the low 2 bits of its control register.
enum output_drive : uint8_t { DRIVE_2MA = 0U, DRIVE_4MA = 1U, DRIVE_6MA = 2U, DRIVE_8MA = 3U };

// An output multisynth's mode: bit 6 of its output's control register. The
// integer mode takes an even integer divider (4 included) alone.
enum multisynth_mode : uint8_t { FRACTIONAL_MODE, INTEGER_MODE };

// An output's control register: powered up (bit 7 clear), the multisynth's
// mode (bit 6), the PLL (bit 5: B set, A clear), not inverted (bit 4 clear),
// its own multisynth as source (bits 3:2 = 11b) and the drive strength.
constexpr uint8_t output_control(multisynth_mode mode, pll_select pll, output_drive drive) noexcept
{
    return static_cast<uint8_t>((mode == INTEGER_MODE ? 0x40U : 0x00U) |
                                (pll == PLL_B ? 0x20U : 0x00U) | 0x0CU |
                                (static_cast<uint8_t>(drive) & 0x03U));
}

// An output as output_writes sets it: its number n, 0 to 5, the PLL that
// drives it and its drive strength, named once and passed whole.
struct clock_output {
    uint8_t n;
    pll_select pll;
    output_drive drive;
};

// One register write: the value for the register at address.
struct register_write {
    uint8_t address;
    uint8_t value;
};

constexpr uint8_t OUTPUT_WRITE_COUNT = 19U;

// The writes that set an output from a plan, in the order the chip takes
// them: the PLL's feedback block (8 registers), the output's block (8), the
// output's control register, spread spectrum off (register 149 <- 0x00),
// then the reset of that PLL (register 177). Register 15 is left as it is:
// the PLLs take the crystal, as from power-up.
// output is the output they set, the one that si5351_set_output disables
// and enables around them. A list that is not ok (from a plan that is not
// ok, or for an output that is not 0 to 5) is never written: the I2C calls
// refuse it.
struct output_writes_list {
    bool ok;
    uint8_t output;
    register_write write[OUTPUT_WRITE_COUNT];
};

namespace detail {

// The list for output n from the blocks and bytes it is made of.
constexpr output_writes_list output_writes_of(bool ok, uint8_t n, uint8_t pll_first,
                                              const multisynth_registers& pll,
                                              const multisynth_registers& output, uint8_t control,
                                              uint8_t reset) noexcept
{
    return output_writes_list{
        ok,
        n,  // output
        {
            {pll_first, pll.value[0]},
            {static_cast<uint8_t>(pll_first + 1U), pll.value[1]},
            {static_cast<uint8_t>(pll_first + 2U), pll.value[2]},
            {static_cast<uint8_t>(pll_first + 3U), pll.value[3]},
            {static_cast<uint8_t>(pll_first + 4U), pll.value[4]},
            {static_cast<uint8_t>(pll_first + 5U), pll.value[5]},
            {static_cast<uint8_t>(pll_first + 6U), pll.value[6]},
            {static_cast<uint8_t>(pll_first + 7U), pll.value[7]},
            {output_registers_address(n), output.value[0]},
            {static_cast<uint8_t>(output_registers_address(n) + 1U), output.value[1]},
            {static_cast<uint8_t>(output_registers_address(n) + 2U), output.value[2]},
            {static_cast<uint8_t>(output_registers_address(n) + 3U), output.value[3]},
            {static_cast<uint8_t>(output_registers_address(n) + 4U), output.value[4]},
            {static_cast<uint8_t>(output_registers_address(n) + 5U), output.value[5]},
            {static_cast<uint8_t>(output_registers_address(n) + 6U), output.value[6]},
            {static_cast<uint8_t>(output_registers_address(n) + 7U), output.value[7]},
            {output_control_address(n), control},
            {SPREAD_SPECTRUM, 0x00U},
            {PLL_RESET, reset},
        },
    };
}

// An initializer missing from the list above would leave a write of 0 to
// register 0 at its end, silently: every write of a list must be to a
// register other than 0, and the last one the PLL's reset.
constexpr bool writes_all_given(const output_writes_list& list, uint8_t i = 0U) noexcept
{
    // NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): i is below the count
    return i == OUTPUT_WRITE_COUNT ? list.write[OUTPUT_WRITE_COUNT - 1U].address == PLL_RESET
                                   : list.write[i].address != 0U &&
                                         writes_all_given(list, static_cast<uint8_t>(i + 1U));
    // NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
}

static_assert(writes_all_given(output_writes_of(true, static_cast<uint8_t>(OUTPUT_COUNT - 1U),
                                                PLL_B_REGISTERS, multisynth_registers{},
                                                multisynth_registers{}, 0U, PLL_B_RESET)),
              "output_writes_of leaves a write out, or does not end with the PLL's reset");

}  // namespace detail

// The writes that set output.n (0 to 5) from plan, on output.pll, with
// output.drive. The output is powered up in the integer mode, which every
// plan's output divider allows (an even integer, 4 included), with its own
// multisynth as its source. The list keeps n as it is given, and is ok
// where the plan is ok and n is 0 to 5; otherwise (its blocks hold zeros
// with no plan, which the chip must not be given) every I2C call refuses
// it.
constexpr output_writes_list output_writes(const clock_plan& plan,
                                           const clock_output& output) noexcept
{
    return detail::output_writes_of(
        plan.ok && output.n < OUTPUT_COUNT, output.n,
        output.pll == PLL_B ? PLL_B_REGISTERS : PLL_A_REGISTERS,
        pll_registers(encode_divider_params(plan.pll)),
        output_registers(encode_divider_params(plan.output), plan.r_div_log2,
                         plan.divide_by_4 ? DIVIDE_BY_4 : DIVIDE_BY_RATIO),
        output_control(INTEGER_MODE, output.pll, output.drive),
        output.pll == PLL_B ? PLL_B_RESET : PLL_A_RESET);
}

// The PLL's block is the first PLL_BLOCK_WRITES writes of a list, from its
// first register up.
constexpr uint8_t PLL_BLOCK_WRITES = 8U;

// What the chip needs to go from one list of writes to the next for the same
// output, PLL and drive: whether the output's block or its control register
// changed, which takes the whole list, and the run of the PLL's block from
// its first changed register to its last. first is the run's index in the
// lists, 0 to 7 (its register is PLL_A_REGISTERS or PLL_B_REGISTERS plus
// first), and count its length; where no register of the block changed,
// both are 0.
struct writes_change {
    bool output_changed;
    uint8_t first;
    uint8_t count;
};

namespace detail {

constexpr bool same_write(const register_write& x, const register_write& y) noexcept
{
    return x.address == y.address && x.value == y.value;
}

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): each index is below the count

// Whether any write from i on differs between the lists.
constexpr bool writes_differ_from(const output_writes_list& x, const output_writes_list& y,
                                  uint8_t i) noexcept
{
    return i < OUTPUT_WRITE_COUNT && (!same_write(x.write[i], y.write[i]) ||
                                      writes_differ_from(x, y, static_cast<uint8_t>(i + 1U)));
}

// The first write of the PLL's block from i on whose value differs, or
// PLL_BLOCK_WRITES for none.
constexpr uint8_t pll_change_first(const output_writes_list& x, const output_writes_list& y,
                                   uint8_t i = 0U) noexcept
{
    return i == PLL_BLOCK_WRITES || x.write[i].value != y.write[i].value
               ? i
               : pll_change_first(x, y, static_cast<uint8_t>(i + 1U));
}

// One past the last write of the PLL's block below end whose value differs,
// or 0 for none.
constexpr uint8_t pll_change_end(const output_writes_list& x, const output_writes_list& y,
                                 uint8_t end = PLL_BLOCK_WRITES) noexcept
{
    return end == 0U || x.write[end - 1U].value != y.write[end - 1U].value
               ? end
               : pll_change_end(x, y, static_cast<uint8_t>(end - 1U));
}

// NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)

// The change with the run from first up to end, none when end is not above
// first.
constexpr writes_change writes_change_with_run(bool output_changed, uint8_t first,
                                               uint8_t end) noexcept
{
    return writes_change{output_changed, first < end ? first : uint8_t{0U},
                         first < end ? static_cast<uint8_t>(end - first) : uint8_t{0U}};
}

}  // namespace detail

// The change from current, the writes the chip holds, to next (both from
// output_writes for the same output, PLL and drive). Lists for different
// outputs or PLLs are a change of the output, with the whole PLL block as
// the run: nothing that current set carries over.
constexpr writes_change writes_change_of(const output_writes_list& current,
                                         const output_writes_list& next) noexcept
{
    return current.output != next.output || current.write[0].address != next.write[0].address
               ? writes_change{true, 0U, PLL_BLOCK_WRITES}
               : detail::writes_change_with_run(
                     detail::writes_differ_from(current, next, PLL_BLOCK_WRITES),
                     detail::pll_change_first(current, next),
                     detail::pll_change_end(current, next));
}

// The first of the run's writes in next: the run is change.count writes of
// consecutive registers from there.
constexpr const register_write* pll_run_writes(const output_writes_list& next,
                                               const writes_change& change) noexcept
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): first is below 8
    return &next.write[change.first];
}

}  // namespace fracdiv

#endif
