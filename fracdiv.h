// fracdiv: #include <fracdiv.h> in a sketch. It includes <fracdiv.hpp>, every
// header below, and brings the names of the namespace fracdiv and its
// literals in, so that a sketch writes plan_clock(...), PLL_A and 10_MHz as
// they are; host and firmware code
// that keeps its namespaces clean includes <fracdiv.hpp> and writes
// fracdiv::plan_clock(...). The steps that the functions are built from are
// in fracdiv::detail, which this brings in no further: they are not for
// callers, and may change.
//
// chip/chip.h: the chip's counts (OUTPUT_COUNT, PLL_COUNT), its PLLs
// (pll_select), the ranges of the reference, the VCO and the outputs, and the
// dividers and register fields it accepts.
// divider/divider.h: make_divider_ratio(dividend, divisor) writes a divider
// ratio as a + b/c with c = FRAC_DENOMINATOR (1048575);
// encode_divider_params(ratio) gives the multisynth parameters P1, P2 and P3
// of the Si5351 family.
// divider/closest.h: closest_ratio_below(n, d) and closest_ratio_above(n, d),
// the closest ratios to n / d with any c up to 1048575.
// plan/plan.h: plan_clock(reference_hz, output_hz), the dividers for a
// wanted output frequency; plan_clock_exact, the same with any feedback
// denominator, exact wherever the chip can be; plan_retune, a new output by
// the PLL alone.
// plan/frequency.h: a frequency to the millihertz, from hertz(n),
// millihertz(n) or the literals 10_MHz, 7.0740005_MHz, 25_kHz and 1.465_Hz
// (in fracdiv::literals, brought in here too); calibrated(nominal, ppb) and
// calibrated_from(reference, achieved, measured), a reference corrected.
// calibration/record.h: the bytes of a calibrated reference as a sketch keeps
// it in EEPROM, calibration_bytes(record, bytes), and what they hold,
// calibration_of(bytes, nominal): stored, blank, corrupt or foreign.
// plan/outputs.h: plan_outputs(request), the PLLs, dividers and phases of
// every output at once.
// registers/registers.h: the chip's register bytes for them, and the list
// of writes that sets an output (output_writes(plan, output), for a
// clock_output record), which says whether it is ok.
// registers/configuration.h: configuration_writes(plan, drive, reference),
// the writes that set the whole chip from a plan of every output and its
// reference, a crystal_reference(load) or a clkin_reference(hz).
// i2c/i2c.h: those writes over I2C, through Wire or any bus like it, to the
// chip that si5351_at(bus) or si5351_at(bus, address) names; each call gives
// a si5351_result, and refuses a list that is not ok with nothing on the bus.

#ifndef FRACDIV_H
#define FRACDIV_H

#include "fracdiv.hpp"

using namespace fracdiv;
using namespace fracdiv::literals;

#endif
