// Registers 15 and 149 read back from a register image, from the register
// table alone and not from the code that writes them:
//
//   15, the PLLs' input: bits 7:6 the CLKIN divider's code (00 /1, 01 /2,
//       10 /4, 11 /8), bit 3 PLL B's input and bit 2 PLL A's input (0 the
//       crystal, 1 CLKIN), bits 5:4 and 1:0 reserved, 0;
//   149, spread spectrum: bit 7 on; the spread's parameters in 149 to 161
//       do nothing while it is clear.
//
// And the frequency that each PLL takes, from the board's crystal and the
// signal on CLKIN. Shared by the host's suite and chip_check: C++11 with
// <stdint.h> alone.

#ifndef FRACDIV_TESTS_INPUT_REGISTERS_H
#define FRACDIV_TESTS_INPUT_REGISTERS_H

#include <stdint.h>

namespace input_registers {

constexpr unsigned INPUT_REGISTER = 15U;
constexpr unsigned SPREAD_REGISTER = 149U;

struct decoded_inputs {
    bool pll_a_clkin;
    bool pll_b_clkin;
    uint8_t clkin_divider;  // 1, 2, 4 or 8
    bool reserved_set;      // one of bits 5:4 and 1:0 of register 15
    bool spread_spectrum;
};

constexpr decoded_inputs decode_inputs(uint8_t input, uint8_t spread)
{
    return decoded_inputs{
        (input & 0x04U) != 0U, (input & 0x08U) != 0U,  static_cast<uint8_t>(1U << (input >> 6U)),
        (input & 0x33U) != 0U, (spread & 0x80U) != 0U,
    };
}

// The same from an image, which any container of the 256 registers' values
// indexes by address (at()).
template <typename Image>
decoded_inputs inputs_of(const Image& image)
{
    return decode_inputs(static_cast<uint8_t>(image.at(INPUT_REGISTER)),
                         static_cast<uint8_t>(image.at(SPREAD_REGISTER)));
}

// What the board gives the chip: the crystal's frequency and the signal on
// CLKIN, 0 for one that it has not.
struct board_inputs {
    uint32_t crystal_hz;
    uint32_t clkin_hz;
};

// The frequency at PLL A (pll_b false) or B, as numerator / divider hertz:
// the crystal, or CLKIN over its divider; a numerator of 0 where the input
// the register picks has no signal.
struct pll_input {
    uint32_t numerator;
    uint8_t divider;
};

constexpr pll_input input_of(const decoded_inputs& inputs, bool pll_b, const board_inputs& board)
{
    return (pll_b ? inputs.pll_b_clkin : inputs.pll_a_clkin)
               ? pll_input{board.clkin_hz, inputs.clkin_divider}
               : pll_input{board.crystal_hz, 1U};
}

}  // namespace input_registers

#endif
