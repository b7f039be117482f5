// fracdiv-plan's plan of a request: plan_clock_exact in millihertz (or
// plan_clock, whose feedback denominator is fixed, in whole hertz) and
// output_writes for one output, or plan_outputs in millihertz and
// configuration_writes for the whole chip. No I/O.

#include <algorithm>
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
    asked.reference = pll_reference(wanted);
    // NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): outputs 0 to 5
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        asked.lags[n] = slot(chip.lags, n);
        asked.output[n] = slot(chip.output, n);
    }
    // NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
    result.chip = plan_outputs(asked);
    result.ok = result.chip.ok;
    const configuration_writes_list writes = configuration_writes(
        result.chip, chip.drive,
        chip.clkin ? clkin_reference(wanted.reference) : crystal_reference(chip.load));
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
    return clkin_divider_code(clkin_ceiling_hz(clkin));
}

frequency pll_reference(const request& wanted)
{
    return wanted.whole_chip && wanted.chip.clkin ? clkin_pll(wanted.reference) : wanted.reference;
}

bool in_millihertz(const request& wanted)
{
    if (wanted.calibrate != calibration::none || wanted.nominal.millihertz % 1000U != 0U ||
        pll_reference(wanted).millihertz % 1000U != 0U) {
        return true;
    }
    if (!wanted.whole_chip) {
        return wanted.one.wanted.millihertz % 1000U != 0U;
    }
    return std::any_of(wanted.chip.output.begin(), wanted.chip.output.end(),
                       [](frequency f) { return f.millihertz % 1000U != 0U; });
}

plan_result plan(const request& wanted)
{
    return wanted.whole_chip ? plan_chip(wanted) : plan_one(wanted);
}

}  // namespace plan_cli
