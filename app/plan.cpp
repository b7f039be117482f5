// fracdiv-plan's plan of a request: plan_clock_exact in millihertz (or
// plan_clock, whose feedback denominator is fixed, in whole hertz) and
// output_writes for one output, or
// plan_outputs and configuration_writes for the whole chip. No I/O.

#include <array>
#include <cstddef>
#include <cstdint>

#include "library.h"
#include "plan_cli.h"
#include "slot.h"

namespace plan_cli {
namespace {

// The first count writes of a header's list, in order.
template <std::size_t N>
// NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays,modernize-avoid-c-arrays): the header's
write_list writes_of(const register_write (&list)[N], std::size_t count)
{
    write_list writes;
    for (std::size_t i = 0U; i < count && i < N; ++i) {
        slot(writes.item, writes.count++) = slot(list, i);
    }
    return writes;
}

// Whole hertz of a frequency that parse left whole.
std::uint32_t whole_hertz(frequency f)
{
    return static_cast<std::uint32_t>(f.millihertz / 1000U);
}

plan_result plan_chip(const request& wanted)
{
    const chip_request& chip = wanted.chip;
    plan_result result;
    outputs_request asked{};
    asked.reference = hertz(whole_hertz(pll_reference(wanted)));
    // NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): outputs 0 to 5
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        asked.lags[n] = slot(chip.lags, n);
        asked.output[n] = hertz(slot(chip.output_hz, n));
    }
    // NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
    result.chip = plan_outputs(asked);
    result.ok = result.chip.ok;
    const configuration_writes_list writes = configuration_writes(
        result.chip, chip.drive,
        chip.clkin ? clkin_reference(whole_hertz(wanted.reference)) : crystal_reference(chip.load));
    result.writes = writes_of(writes.write, writes.count);
    return result;
}

plan_result plan_one(const request& wanted)
{
    const output_request& q = wanted.one;
    plan_result result;
    result.one = plan_of(wanted, wanted.reference);
    result.ok = result.one.ok;
    if (!result.ok) {
        return result;
    }
    result.writes =
        writes_of(output_writes(result.one, {q.output, q.pll, q.drive}).write, OUTPUT_WRITE_COUNT);
    return result;
}

}  // namespace

clock_plan plan_of(const request& wanted, frequency reference)
{
    const output_request& q = wanted.one;
    if (!q.fixed_denominator) {
        return plan_clock_exact(reference, q.wanted);
    }
    // plan_clock takes whole hertz alone.
    if (reference.millihertz % 1000U != 0U || q.wanted.millihertz % 1000U != 0U) {
        return NO_PLAN;
    }
    clock_plan plan = plan_clock(whole_hertz(reference), whole_hertz(q.wanted));
    plan.output_numerator *= 1000U;
    return plan;
}

std::uint8_t clkin_code(frequency clkin)
{
    // The code of the whole hertz at or above clkin: /1 for 40 MHz and
    // less, and so on.
    return clkin_divider_code(static_cast<std::uint32_t>((clkin.millihertz + 999U) / 1000U));
}

frequency clkin_pll(frequency clkin)
{
    // The whole chip's plan takes whole hertz.
    const std::uint64_t divisor = std::uint64_t{1000U} << clkin_code(clkin);
    return clkin < hertz(CLKIN_MIN_HZ) || clkin > hertz(CLKIN_MAX_HZ) ||
                   clkin.millihertz % divisor != 0U
               ? frequency{0U}
               : frequency{clkin.millihertz >> clkin_code(clkin)};
}

frequency pll_reference(const request& wanted)
{
    return wanted.whole_chip && wanted.chip.clkin ? clkin_pll(wanted.reference) : wanted.reference;
}

bool in_millihertz(const request& wanted)
{
    return wanted.calibrate != calibration::none || wanted.nominal.millihertz % 1000U != 0U ||
           (!wanted.whole_chip && wanted.one.wanted.millihertz % 1000U != 0U);
}

plan_result plan(const request& wanted)
{
    return wanted.whole_chip ? plan_chip(wanted) : plan_one(wanted);
}

}  // namespace plan_cli
