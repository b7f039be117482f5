// fracdiv-plan's report of a plan, in each format.

#ifndef FRACDIV_APP_EMIT_H
#define FRACDIV_APP_EMIT_H

#include <cstdio>

#include "plan_cli.h"

namespace plan_cli {

// The outputs of the whole chip, as a comment names them: "0=10000000 Hz,
// 1=10000000 Hz 90 degrees behind 0".
void put_outputs(std::FILE* out, const chip_request& chip);

}  // namespace plan_cli

#endif
