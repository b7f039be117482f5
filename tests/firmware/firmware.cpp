// The headers in firmware for a core with no C library (and, on the
// Cortex-M0+, no hardware divider): the case tables folded at compile time,
// and calls at run time with operands that the compiler cannot see.

#include "../divider_cases.h"
#include "../plan_cases.h"
#include "divider/divider.h"
#include "plan/plan.h"
#include "registers/registers.h"

using namespace fracdiv;

static_assert(cases::rows_hold(cases::ratio_rows), "a ratio row fails on this core's compiler");
static_assert(cases::rows_hold(cases::encode_rows), "an encode row fails on this core's compiler");
static_assert(plan_cases::rows_hold(plan_cases::plan_rows),
              "a plan row fails on this core's compiler");
static_assert(plan_cases::rows_hold(plan_cases::plan_refused_rows),
              "a refused plan row fails on this core's compiler");
static_assert(plan_cases::rows_hold(plan_cases::pack_rows),
              "a pack row fails on this core's compiler");
static_assert(plan_cases::rows_hold(plan_cases::check_rows),
              "a check row fails on this core's compiler");

extern "C" void divider_params_for(uint32_t dividend, uint32_t divisor,
                                   divider_params* params) noexcept
{
    *params = encode_divider_params(make_divider_ratio(dividend, divisor));
}

// One frequency change: the plan and both blocks.
extern "C" bool blocks_for(uint32_t reference_hz, uint32_t output_hz, multisynth_registers* pll,
                           multisynth_registers* output) noexcept
{
    const clock_plan plan = plan_clock(reference_hz, output_hz);
    *pll = pll_registers(encode_divider_params(plan.pll));
    *output = output_registers(encode_divider_params(plan.output), plan.r_div_log2,
                               plan.divide_by_4 ? DIVIDE_BY_4 : DIVIDE_BY_RATIO);
    return plan.ok;
}
