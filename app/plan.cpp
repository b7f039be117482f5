// fracdiv-plan's plan of a request: plan_clock_exact (or plan_clock, whose
// feedback denominator is fixed) and output_writes for one output, or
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

plan_result plan_chip(const request& wanted)
{
    const chip_request& chip = wanted.chip;
    plan_result result;
    outputs_request asked{};
    asked.reference_hz = pll_reference_hz(wanted);
    // NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): outputs 0 to 5
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        asked.lags[n] = slot(chip.lags, n);
        asked.output_hz[n] = slot(chip.output_hz, n);
    }
    // NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
    result.chip = plan_outputs(asked);
    result.ok = result.chip.ok;
    const configuration_writes_list writes = configuration_writes(
        result.chip, chip.drive,
        chip.clkin ? clkin_reference(wanted.reference_hz) : crystal_reference(chip.load));
    result.writes = writes_of(writes.write, writes.count);
    return result;
}

plan_result plan_one(const request& wanted)
{
    const output_request& q = wanted.one;
    plan_result result;
    result.one = q.fixed_denominator ? plan_clock(wanted.reference_hz, q.frequency_hz)
                                     : plan_clock_exact(wanted.reference_hz, q.frequency_hz);
    result.ok = result.one.ok;
    if (!result.ok) {
        return result;
    }
    result.writes =
        writes_of(output_writes(result.one, {q.output, q.pll, q.drive}).write, OUTPUT_WRITE_COUNT);
    return result;
}

}  // namespace

std::uint32_t pll_reference_hz(const request& wanted)
{
    return wanted.whole_chip && wanted.chip.clkin ? clkin_pll_hz(wanted.reference_hz)
                                                  : wanted.reference_hz;
}

plan_result plan(const request& wanted)
{
    return wanted.whole_chip ? plan_chip(wanted) : plan_one(wanted);
}

}  // namespace plan_cli
