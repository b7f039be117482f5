// fracdiv-plan's options: what they are called, what they take, what
// --help says of them.

#ifndef FRACDIV_APP_OPTIONS_H
#define FRACDIV_APP_OPTIONS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace plan_cli {

enum class option_id : std::uint8_t {
    reference,
    output,
    pll,
    drive,
    format,
    quadrature,
    crystal_load,
    clkin,
    ppb,
    measured,
    fixed_denominator,
    help,
    version,
    count
};

constexpr std::size_t OPTION_COUNT = static_cast<std::size_t>(option_id::count);

// The options: what they are called, what they take, what --help says.
struct option_entry {
    option_id id;
    char letter;             // '\0': a long name alone
    const char* name;        // the long name, without "--"
    const char* value_name;  // nullptr: takes no value
    std::size_t rule;        // the rule of its value, or NO_RULE
    std::int64_t initial;    // its value where no option sets it (a pair's: none)
    // After the option in --help: "{range}" and "{default}" stand for the
    // rule's range or keywords and for the initial value, "{denominator}"
    // for FRAC_DENOMINATOR; a line feed goes on under the same column.
    const char* help;
};

extern const std::array<option_entry, OPTION_COUNT> options;

// The long option that name is, or else the one it is a prefix of; nullptr
// for none, or for more than one (ambiguous then true).
const option_entry* long_option(std::string_view name, bool& ambiguous);

const option_entry* short_option(char letter);

// --help's text.
void print_usage(std::FILE* out);

}  // namespace plan_cli

#endif
