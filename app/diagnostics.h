// fracdiv-plan's error lines: a problem with the arguments, or a request
// with no plan, as the one line on standard error that says what is wrong.

#ifndef FRACDIV_APP_DIAGNOSTICS_H
#define FRACDIV_APP_DIAGNOSTICS_H

#include <cstdio>

#include "plan_cli.h"

namespace plan_cli {

// The line that names the argument, then the pointer to --help. Returns
// status 2.
int report(std::FILE* err, const problem& error);

// The line that says why the request has no plan. Returns status 1.
int report_no_plan(std::FILE* err, const request& wanted);

}  // namespace plan_cli

#endif
