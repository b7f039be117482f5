// The values of fracdiv-plan's options and operands: how each is read by
// its rule, and how --help and the error lines show it.

#include "values.h"

#include <array>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "library.h"
#include "slot.h"

namespace plan_cli {
namespace {

// A plain comparison with ASCII digits: it depends on no locale, and a negative char is just not a
// digit.
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Empty text is false, so a lone sign is refused once number_in has removed it.
bool all_digits(std::string_view text)
{
    for (const char c : text) {
        if (!is_digit(c)) {
            return false;
        }
    }
    return !text.empty();
}

// Adds a fraction's digits of a unit of scale millihertz to value: its
// first places digits are millihertz; false when any after them is not 0.
bool add_fraction(std::string_view fraction, std::uint64_t scale, unsigned places,
                  std::uint64_t& value)
{
    // The scale has to be 10 to the power of places, as unit_of gives them, so that place comes
    // down to 1 at the last digit kept. For "5" in kHz, place goes from 1000000 to 100000 and
    // value grows by 500000 millihertz.
    std::uint64_t place = scale;
    for (std::size_t k = 0U; k < fraction.size(); ++k) {
        const auto digit = static_cast<unsigned>(fraction[k] - '0');
        if (k < places) {
            place /= 10U;
            value += digit * place;
        } else if (digit != 0U) {
            // Zeros past the last place are accepted: "1.5000 Hz" reads as "1.500 Hz" does. On
            // false, value may already hold part of the sum, so the caller must drop it.
            return false;
        }
    }
    return true;
}

// Digits, leading zeros and all; more than 32 bits hold reads as MAX_HZ.
std::uint32_t number_of(std::string_view digits)
{
    std::uint64_t value = 0U;
    for (const char c : digits) {
        value = value * 10U + static_cast<unsigned>(c - '0');
        // Tested after each digit, so value is at most 32 bits wide before the next multiplication
        // and cannot overflow 64, however long the text.
        if (value > MAX_HZ) {
            return MAX_HZ;
        }
    }
    return static_cast<std::uint32_t>(value);
}

// The keywords of the choices, each rule's in the order shown.
struct keyword {
    // Both read_value and put_value match on the rule as well as the keyword, so "6" and "8" can
    // stand under drive and crystal load alike.
    std::size_t rule;
    const char* name;
    std::uint8_t value;
};

const std::array<keyword, 12> keywords = {{
    {PLL_RULE, "A", PLL_A},
    {PLL_RULE, "B", PLL_B},
    {DRIVE_RULE, "2", DRIVE_2MA},
    {DRIVE_RULE, "4", DRIVE_4MA},
    {DRIVE_RULE, "6", DRIVE_6MA},
    {DRIVE_RULE, "8", DRIVE_8MA},
    {FORMAT_RULE, "text", static_cast<std::uint8_t>(format::text)},
    {FORMAT_RULE, "csv", static_cast<std::uint8_t>(format::csv)},
    {FORMAT_RULE, "c", static_cast<std::uint8_t>(format::c)},
    {CRYSTAL_LOAD_RULE, "6", CRYSTAL_LOAD_6PF},
    {CRYSTAL_LOAD_RULE, "8", CRYSTAL_LOAD_8PF},
    {CRYSTAL_LOAD_RULE, "10", CRYSTAL_LOAD_10PF},
}};

// Text without a unit that the rule allows after a number, and the space
// before it.
std::string_view without_unit(std::string_view text, const value_rule& rule)
{
    if (rule.unit == nullptr) {
        return text;
    }
    const std::string_view unit(rule.unit);
    // Text no longer than the unit holds no number: "mA" alone comes back whole and then matches
    // no keyword.
    if (text.size() <= unit.size()) {
        return text;
    }
    std::string_view rest = text;
    rest.remove_prefix(text.size() - unit.size());
    if (!same_in_any_case(rest, unit)) {
        return text;
    }
    std::string_view number = text;
    number.remove_suffix(unit.size());
    // One space goes, no more: "8  mA" leaves "8 ", which matches nothing. The size test keeps "
    // mA" from becoming empty text.
    if (number.size() > 1U && number.back() == ' ') {
        number.remove_suffix(1U);
    }
    return number;
}

// A number of the rule: digits, leading zeros allowed (number_of reads
// them as the value they are), after a sign for a signed rule, within its
// range.
bool number_in(std::string_view word, const value_rule& rule, std::int64_t& value)
{
    bool negative = false;
    if (rule.kind == value_kind::signed_number && !word.empty() &&
        (word[0] == '+' || word[0] == '-')) {
        negative = word[0] == '-';
        // One sign at most is removed: in "+-5" the minus stays and all_digits refuses it.
        word.remove_prefix(1U);
    }
    if (!all_digits(word)) {
        return false;
    }
    // A 32-bit magnitude held in 64 signed bits can be negated without overflow.
    const std::int64_t magnitude = number_of(word);
    const std::int64_t n = negative ? -magnitude : magnitude;
    if (n < rule.least || n > rule.most) {
        return false;
    }
    value = n;
    return true;
}

// "M,N": two numbers of the rule.
bool pair_in(std::string_view text, const value_rule& rule, std::int64_t& value)
{
    // The split is at the first comma, so "0,1,2" leaves "1,2" as the second number, which is
    // refused; so is a space after the comma.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return false;
    }
    std::string_view leading = text;
    leading.remove_suffix(text.size() - comma);
    std::string_view lagging = text;
    lagging.remove_prefix(comma + 1U);
    // Both halves are read into locals, so value stays as it was when either is bad.
    std::int64_t m = 0;
    std::int64_t n = 0;
    if (!number_in(leading, rule, m) || !number_in(lagging, rule, n)) {
        return false;
    }
    value = pair_value(static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(n));
    return true;
}

}  // namespace

bool same_in_any_case(std::string_view x, std::string_view y)
{
    if (x.size() != y.size()) {
        return false;
    }
    for (std::size_t i = 0U; i < x.size(); ++i) {
        if (lower(x[i]) != lower(y[i])) {
            return false;
        }
    }
    return true;
}

bool starts_with(std::string_view text, std::string_view prefix)
{
    // The size is tested first because the view covers prefix.size() characters of text, which
    // must all exist.
    return text.size() >= prefix.size() && std::string_view(text.data(), prefix.size()) == prefix;
}

bool unit_of(std::string_view unit, std::uint64_t& scale, unsigned& places)
{
    const char prefix = unit.size() == 3U ? lower(unit[0]) : '\0';
    // The order of these tests matters: anything but two letters, or three starting with k or m,
    // returns before the indexing, where size() - 2U would wrap for shorter text.
    if ((unit.size() != 2U && prefix != 'k' && prefix != 'm') ||
        lower(unit[unit.size() - 2U]) != 'h' || lower(unit[unit.size() - 1U]) != 'z') {
        return false;
    }
    // Scale and places must change together: scale is 10 to the power of places, which
    // add_fraction relies on.
    scale = prefix == 'k' ? 1000000U : prefix == 'm' ? 1000000000U : 1000U;
    places = prefix == 'k' ? 6U : prefix == 'm' ? 9U : 3U;
    return true;
}

// Rows are found by position, so they must stay in the order of rule_index. Limits of hertz rules
// are in whole hertz, though read_value yields millihertz; the limits of a choice are not used.
const std::array<value_rule, RULE_COUNT> rules = {{
    {"frequency", value_kind::hertz, PLAN_OUTPUT_MIN_HZ, PLAN_OUTPUT_MAX_HZ, nullptr},
    {"reference", value_kind::hertz, PLAN_REFERENCE_MIN_HZ, PLAN_REFERENCE_MAX_HZ, nullptr},
    {"output", value_kind::number, 0, OUTPUT_COUNT - 1U, nullptr},
    {"PLL", value_kind::choice, 0, 0, nullptr},
    {"drive", value_kind::choice, 0, 0, "mA"},
    {"format", value_kind::choice, 0, 0, nullptr},
    {"quadrature", value_kind::pair, 0, OUTPUT_COUNT - 1U, nullptr},
    {"crystal load", value_kind::choice, 0, 0, "pF"},
    {"reference", value_kind::hertz, CLKIN_MIN_HZ, CLKIN_MAX_HZ, nullptr},
    {"ppb", value_kind::signed_number, -PPB_LIMIT, PPB_LIMIT, nullptr},
    {"measured frequency", value_kind::hertz, PLAN_OUTPUT_MIN_HZ, PLAN_OUTPUT_MAX_HZ, nullptr},
}};

// read_value recognises this message by its address, not its text, so read_frequency must return
// this very pointer.
const char* const BEYOND_32_BITS = "more than 4294967295 Hz, the most that 32 bits hold";

const char* const FINER_THAN_A_MILLIHERTZ = "finer than a millihertz";

const char* parse_hz(const char* text, frequency& read)
{
    return read_frequency(text, read);
}

// Reads whole digits, an optional fraction and an optional unit, then adds them up in millihertz:
// "7074.0005 kHz" is 7074000000 + 500. Returns nullptr on success; otherwise a message, with read
// left unchanged.
const char* read_frequency(std::string_view all, frequency& read)
{
    if (all.empty()) {
        return "empty";
    }
    const char* const not_a_frequency =
        "not whole hertz as digits, or a decimal number with Hz, kHz or MHz";
    std::size_t i = 0U;
    // Saturates just above 32 bits: enough to tell what does not fit.
    std::uint64_t whole = 0U;
    for (; i < all.size() && is_digit(all[i]); ++i) {
        whole = whole * 10U + static_cast<unsigned>(all[i] - '0');
        if (whole > MAX_HZ) {
            // Once here the value stays here, since a further digit makes it too large again; it
            // also keeps the product with the scale below within 64 bits.
            whole = std::uint64_t{MAX_HZ} + 1U;
        }
    }
    if (i == 0U) {
        return not_a_frequency;
    }
    std::string_view fraction;
    bool point = false;
    if (i < all.size() && all[i] == '.') {
        point = true;
        fraction = all;
        // Steps past the point, so that both the fraction and the loop below start at its first
        // digit.
        fraction.remove_prefix(++i);
        for (; i < all.size() && is_digit(all[i]); ++i) {}
        fraction.remove_suffix(all.size() - i);
        if (fraction.empty()) {
            return not_a_frequency;
        }
    }
    std::uint64_t scale = 1000U;
    unsigned places = 0U;
    // Not substr, which may throw: the program does without the C++ runtime.
    std::string_view unit = all;
    unit.remove_prefix(i);
    if (unit.empty()) {
        if (point) {
            return "a decimal number needs a unit: Hz, kHz or MHz";
        }
    } else {
        // A single space is allowed. "7 " then leaves an empty unit, which unit_of refuses.
        if (unit[0] == ' ') {
            unit.remove_prefix(1U);
        }
        // Units are read in any case, but this one says millihertz.
        if (unit == "mHz") {
            return "mHz is millihertz, which is not taken: give hertz, to three places "
                   "(megahertz is MHz)";
        }
        // Has to follow the mHz test: unit_of ignores case and would take mHz for megahertz.
        if (!unit_of(unit, scale, places)) {
            return not_a_frequency;
        }
    }
    // At most (2^32) * 10^9 + 10^9 - 1 millihertz: within 64 bits.
    std::uint64_t value = whole * scale;
    if (!add_fraction(fraction, scale, places, value)) {
        return FINER_THAN_A_MILLIHERTZ;
    }
    // The 999 lets a fraction follow the largest whole hertz: 4294967295.999 Hz passes, while
    // 4294.967296 MHz, one millihertz more, does not.
    if (value > std::uint64_t{MAX_HZ} * 1000U + 999U) {
        return BEYOND_32_BITS;
    }
    read = frequency{value};
    return nullptr;
}

// The index must be below RULE_COUNT. The problem's rule and given text are set even on success,
// and value is written only on success.
bool read_value(std::size_t index, std::string_view text, std::int64_t& value, problem& error)
{
    const value_rule& rule = slot(rules, index);
    error.rule = index;
    error.given = text;
    if (rule.kind == value_kind::pair) {
        error.what = pair_in(text, rule, value) ? problem::kind::none : problem::kind::bad_value;
        return error.what == problem::kind::none;
    }
    if (rule.kind == value_kind::hertz) {
        frequency read{0U};
        error.why = read_frequency(text, read);
        if (error.why == BEYOND_32_BITS) {
            error.what = problem::kind::out_of_range;
            error.beyond_32_bits = true;
            return false;
        }
        if (error.why != nullptr) {
            error.what = problem::kind::bad_value;
            return false;
        }
        const auto millihertz = static_cast<std::int64_t>(read.millihertz);
        // Limits are scaled to millihertz rather than the reading rounded to hertz, so one
        // millihertz past either end is out of range.
        if (millihertz < rule.least * 1000 || millihertz > rule.most * 1000) {
            error.what = problem::kind::out_of_range;
            set_frequency(error, read);
            return false;
        }
        value = millihertz;
        return true;
    }
    std::string_view word = without_unit(text, rule);
    if (rule.kind != value_kind::choice && number_in(word, rule, value)) {
        return true;
    }
    if (all_digits(word)) {
        // Lets a choice written with leading zeros match its keyword, "08" as "8"; the last digit
        // is kept, so "00" becomes "0".
        while (word.size() > 1U && word[0] == '0') {
            word.remove_prefix(1U);
        }
    }
    if (rule.kind == value_kind::choice) {
        for (const keyword& k : keywords) {
            if (k.rule == index && same_in_any_case(word, k.name)) {
                value = k.value;
                return true;
            }
        }
    }
    // Numbers outside their range end here too, as bad_value; out_of_range is kept for
    // frequencies.
    error.what = problem::kind::bad_value;
    return false;
}

void set_frequency(problem& error, frequency f)
{
    // The quotient fits 32 bits for what read_frequency accepts: 7074000500 splits into 7074000
    // and 500.
    error.value = static_cast<std::uint32_t>(f.millihertz / 1000U);
    error.millihertz = static_cast<std::uint32_t>(f.millihertz % 1000U);
}

void put_hertz(std::FILE* out, std::uint32_t hz)
{
    std::uint32_t scale = 1U;
    const char* unit = "Hz";
    if (hz >= 1000000U) {
        scale = 1000000U;
        unit = "MHz";
    } else if (hz >= 1000U) {
        scale = 1000U;
        unit = "kHz";
    }
    std::fprintf(out, "%" PRIu32, hz / scale);
    std::uint32_t rest = hz % scale;
    if (rest != 0U) {
        std::fputc('.', out);
        // Prints digits until nothing is left, so inner zeros stay and trailing ones go. For 2500
        // Hz, "2" is followed by rest 500 at scale 100, giving "2.5 kHz". The rest is always below
        // scale, so it reaches 0 by scale 1.
        while (rest != 0U) {
            scale /= 10U;
            std::fputc('0' + static_cast<int>(rest / scale), out);
            rest %= scale;
        }
    }
    std::fprintf(out, " %s", unit);
}

void put_range(std::FILE* out, std::size_t index)
{
    const value_rule& rule = slot(rules, index);
    if (rule.kind == value_kind::hertz) {
        put_hertz(out, static_cast<std::uint32_t>(rule.least));
        std::fputs(" to ", out);
        put_hertz(out, static_cast<std::uint32_t>(rule.most));
        return;
    }
    if (rule.kind == value_kind::number || rule.kind == value_kind::signed_number) {
        std::fprintf(out, "%" PRId64 " to %" PRId64, rule.least, rule.most);
        return;
    }
    if (rule.kind == value_kind::pair) {
        std::fprintf(out, "M,N, two outputs %" PRId64 " to %" PRId64, rule.least, rule.most);
        return;
    }
    // Keywords are counted first, because " or " goes before the last one: with three, the second
    // follows ", " and the third " or ".
    std::size_t count = 0U;
    for (const keyword& k : keywords) {
        count += k.rule == index ? 1U : 0U;
    }
    std::size_t shown = 0U;
    for (const keyword& k : keywords) {
        if (k.rule == index) {
            std::fputs(shown == 0U ? "" : shown + 1U == count ? " or " : ", ", out);
            std::fputs(k.name, out);
            ++shown;
        }
    }
}

void put_value(std::FILE* out, std::size_t index, std::int64_t value)
{
    const value_rule& rule = slot(rules, index);
    if (rule.kind == value_kind::hertz) {
        // The value is taken as whole hertz that fit 32 bits, not as the millihertz that
        // read_value yields.
        put_hertz(out, static_cast<std::uint32_t>(value));
        return;
    }
    for (const keyword& k : keywords) {
        if (k.rule == index && k.value == value) {
            std::fputs(k.name, out);
            return;
        }
    }
    // Reached by number rules, which have no keywords, and by a choice's value that no keyword
    // has.
    std::fprintf(out, "%" PRId64, value);
}

void put_millihertz(std::FILE* out, frequency f)
{
    // The padding to three digits keeps the places right: 7074000005 shows as "7074000.005 Hz".
    std::fprintf(out, "%" PRIu64 ".%03" PRIu64 " Hz", f.millihertz / 1000U, f.millihertz % 1000U);
}

}  // namespace plan_cli
