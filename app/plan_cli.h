// fracdiv-plan's argument handling and report, apart from main so that the
// tests and the fuzz targets can call them.

#ifndef FRACDIV_APP_PLAN_CLI_H
#define FRACDIV_APP_PLAN_CLI_H

#include <cstdint>
#include <cstdio>

namespace plan_cli {

// Reads a frequency in whole hertz: digits ("7074000"), or a decimal number
// with a unit, Hz, kHz or MHz in any case, attached or after one space
// ("7.074MHz", "7.074 MHz", "7074kHz"). On success sets hz and returns
// nullptr; otherwise returns why the text is not such a frequency (hz is
// then left alone).
const char* parse_hz(const char* text, std::uint32_t& hz);

// The whole program but for the final flush of out: parses the arguments,
// writes the report on out, or one error line (and for a usage error, a
// pointer to --help) on err. Returns the exit status: 0, 1 when there is no
// plan, 2 for a usage error or a bad value. Nothing is written on out
// unless the status is 0. May be called again: it resets getopt_long.
int run(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace plan_cli

#endif
