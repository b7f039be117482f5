// The library as fracdiv-plan uses it: every header it takes names from,
// in one place.

#ifndef FRACDIV_APP_LIBRARY_H
#define FRACDIV_APP_LIBRARY_H

#include <cstdint>

#include "divider/divider.h"
#include "plan/outputs.h"
#include "plan/plan.h"
#include "registers/configuration.h"
#include "registers/registers.h"

namespace plan_cli {

// The dividers that a quadrature pair takes, as the whole chip's plan
// holds them.
constexpr std::uint32_t QUADRATURE_MIN_DIVIDER = fracdiv_detail::OUTPUTS_QUADRATURE_MIN_DIVIDER;
constexpr std::uint32_t QUADRATURE_MAX_DIVIDER = fracdiv_detail::OUTPUTS_QUADRATURE_MAX_DIVIDER;

}  // namespace plan_cli

#endif
