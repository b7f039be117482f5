// fracdiv-plan's report of a plan, in each format.

#ifndef FRACDIV_APP_EMIT_H
#define FRACDIV_APP_EMIT_H

#include <cstdint>
#include <cstdio>

#include "plan_cli.h"

namespace plan_cli {

// numerator / denominator hertz, exactly: whole, or whole + n/d reduced.
void print_exact(std::FILE* out, std::uint64_t numerator, std::uint64_t denominator);

// A frequency of the request: whole hertz, "7074000 Hz", or where the
// request is shown to the millihertz, "7074000.500 Hz".
void put_frequency(std::FILE* out, const request& wanted, frequency f);

// The outputs of the whole chip, as a comment names them: "0=10000000 Hz,
// 1=10000000 Hz 90 degrees behind 0", each by put_frequency.
void put_outputs(std::FILE* out, const request& wanted);

}  // namespace plan_cli

#endif
