// The Si5351 family's facts that every other header takes: its counts of
// outputs and PLLs, the PLL an output takes its VCO from, the ranges of the
// reference, the VCO, the outputs and the multisynths, the dividers they
// accept and the widths of the register fields that hold them.
//
// Header-only and freestanding, C++11: <stdint.h> alone, constants only.

#ifndef FRACDIV_CHIP_CHIP_H
#define FRACDIV_CHIP_CHIP_H

#include <stdint.h>

namespace fracdiv {

// The outputs are 0 to 5: every function that takes an output n takes one
// below OUTPUT_COUNT. The addresses for any other n are no output's; the
// I2C calls (i2c/i2c.h) refuse it.
constexpr uint8_t OUTPUT_COUNT = 6U;
// PLL A and PLL B.
constexpr uint8_t PLL_COUNT = 2U;

// The PLL that drives an output; a plan's records index their PLLs by it.
enum pll_select : uint8_t { PLL_A, PLL_B };

// The chip's ranges, in hertz.
constexpr uint32_t PLAN_REFERENCE_MIN_HZ = 10000000U;
constexpr uint32_t PLAN_REFERENCE_MAX_HZ = 40000000U;
// A reference into the CLKIN pin (on a part that has one): 10 MHz to
// 100 MHz, divided by 1, 2, 4 or 8 on its way to the PLLs, which take 10 MHz
// to 40 MHz (PLAN_REFERENCE_MIN_HZ to PLAN_REFERENCE_MAX_HZ) as from a
// crystal.
constexpr uint32_t CLKIN_MIN_HZ = 10000000U;
constexpr uint32_t CLKIN_MAX_HZ = 100000000U;
constexpr uint32_t PLAN_OUTPUT_MIN_HZ = 2500U;
constexpr uint32_t PLAN_OUTPUT_MAX_HZ = 200000000U;
constexpr uint32_t PLAN_VCO_MIN_HZ = 600000000U;
constexpr uint32_t PLAN_VCO_MAX_HZ = 900000000U;
constexpr uint32_t PLAN_MULTISYNTH_MIN_HZ = 500000U;
// Above this, an output multisynth works in the divide-by-4 mode.
constexpr uint32_t PLAN_DIVIDE_BY_4_ABOVE_HZ = 150000000U;

// A PLL's feedback ratio lies within 15 to 90.
constexpr uint32_t PLL_RATIO_MIN = 15U;
constexpr uint32_t PLL_RATIO_MAX = 90U;
// An output divider is 4 in the divide-by-4 mode, else an even integer
// from 6, or a fraction above OUTPUT_FRACTIONAL_MIN, up to
// OUTPUT_DIVIDER_MAX.
constexpr uint32_t OUTPUT_FRACTIONAL_MIN = 8U;
constexpr uint32_t OUTPUT_DIVIDER_MAX = 2048U;
// The even dividers of an output of a quadrature pair, whose phase
// register (7 bits) holds its divider.
constexpr uint32_t QUADRATURE_DIVIDER_MIN = 10U;
constexpr uint32_t QUADRATURE_DIVIDER_MAX = 126U;

// The widths of the fields: P1 has 18 bits, P2 and P3 20, R's log2 3.
constexpr uint32_t P1_LIMIT = 1UL << 18U;
constexpr uint32_t P2_LIMIT = 1UL << 20U;
constexpr uint32_t P3_LIMIT = 1UL << 20U;
constexpr uint8_t R_DIV_LOG2_LIMIT = 8U;

}  // namespace fracdiv

#endif
