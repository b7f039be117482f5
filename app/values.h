// The values that fracdiv-plan's options and operands take: frequencies,
// numbers, keywords and pairs, each read by its rule, and shown as --help
// and the error lines give them.

#ifndef FRACDIV_APP_VALUES_H
#define FRACDIV_APP_VALUES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "plan_cli.h"

namespace plan_cli {

constexpr std::uint32_t MAX_HZ = 0xFFFFFFFFU;

// The most parts per billion that --ppb takes either way, as calibrated does.
constexpr std::int64_t PPB_LIMIT = 1000000;

bool same_in_any_case(std::string_view x, std::string_view y);

// Not compare or substr, which may throw: the program does without the
// C++ runtime.
bool starts_with(std::string_view text, std::string_view prefix);

// A unit, in any case, its scale in millihertz and the places of a
// fraction it takes down to the millihertz; false for any other text.
bool unit_of(std::string_view unit, std::uint64_t& scale, unsigned& places);

// parse_frequency, of any text.
const char* read_frequency(std::string_view all, frequency& read);

// What read_frequency says of a number of hertz whose whole part 32 bits
// do not hold.
extern const char* const BEYOND_32_BITS;

// What it says of a fraction with a nonzero digit below the millihertz.
extern const char* const FINER_THAN_A_MILLIHERTZ;

// The values that options and the operand take, and how each is read.
enum class value_kind : std::uint8_t {
    hertz,          // read_frequency, then within least to most hertz
    number,         // digits, leading zeros allowed, within least to most
    signed_number,  // the same after a sign or none
    choice,         // one of the rule's keywords in any case; a number as digits
    pair,           // "M,N": two numbers as digits, each within least to most
};

enum rule_index : std::size_t {
    FREQUENCY_RULE,
    REFERENCE_RULE,
    OUTPUT_RULE,
    PLL_RULE,
    DRIVE_RULE,
    FORMAT_RULE,
    QUADRATURE_RULE,
    CRYSTAL_LOAD_RULE,
    CLKIN_RULE,
    PPB_RULE,
    MEASURED_RULE,
    RULE_COUNT,
    NO_RULE = RULE_COUNT,
};

struct value_rule {
    const char* subject;  // "invalid <subject> '<value>'"
    value_kind kind;
    std::int64_t least;
    std::int64_t most;
    // A unit that may follow a number, in any case, attached or after one
    // space; nullptr for none.
    const char* unit;
};

extern const std::array<value_rule, RULE_COUNT> rules;

// A pair's value: the two outputs, M in the high byte.
constexpr std::uint32_t pair_value(std::uint32_t leading, std::uint32_t lagging)
{
    return leading << 8U | lagging;
}

// Reads a value by the rule of that index, a frequency in millihertz;
// false, with the problem set, when it is bad.
bool read_value(std::size_t index, std::string_view text, std::int64_t& value, problem& error);

// Sets a problem's value and millihertz to a frequency.
void set_frequency(problem& error, frequency f);

// Hertz in the largest unit that is not above them: "2.5 kHz", "200 MHz".
void put_hertz(std::FILE* out, std::uint32_t hz);

// A frequency in hertz to the millihertz, three places: "7074000.500 Hz".
void put_millihertz(std::FILE* out, frequency f);

// "<least> to <most>", or a rule's keywords: "A or B", "text, csv or c".
void put_range(std::FILE* out, std::size_t index);

// A value of the rule, as --help shows it.
void put_value(std::FILE* out, std::size_t index, std::int64_t value);

}  // namespace plan_cli

#endif
