// The library as fracdiv-plan uses it: every header it takes names from,
// in one place.

#ifndef FRACDIV_APP_LIBRARY_H
#define FRACDIV_APP_LIBRARY_H

#include "chip/chip.h"
#include "divider/divider.h"
#include "plan/frequency.h"
#include "plan/outputs.h"
#include "plan/plan.h"
#include "registers/configuration.h"
#include "registers/registers.h"

namespace plan_cli {

using namespace fracdiv;

}  // namespace plan_cli

#endif
