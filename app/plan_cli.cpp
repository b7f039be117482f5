// fracdiv-plan: the register writes that set an Si5351 output to a
// frequency, planned by plan_clock_exact (or plan_clock, whose feedback
// denominator is fixed) and packed by the register helpers; or those that
// set the whole chip, every output planned at once by plan_outputs.

#include "plan_cli.h"

#include <array>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "fracdiv_version.h"
#include "plan/outputs.h"
#include "plan/plan.h"
#include "registers/configuration.h"
#include "registers/registers.h"

namespace plan_cli {
namespace {

constexpr std::uint32_t MAX_HZ = 0xFFFFFFFFU;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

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

// Not compare or substr, which may throw: the program does without the
// C++ runtime.
bool starts_with(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::string_view(text.data(), prefix.size()) == prefix;
}

bool all_digits(std::string_view text)
{
    for (const char c : text) {
        if (!is_digit(c)) {
            return false;
        }
    }
    return !text.empty();
}

// The element at index i of an array, which the caller keeps below N.
template <typename T, std::size_t N>
T& slot(std::array<T, N>& array, std::size_t i)
{
    return *std::next(array.begin(), static_cast<std::ptrdiff_t>(i));
}

template <typename T, std::size_t N>
const T& slot(const std::array<T, N>& array, std::size_t i)
{
    return *std::next(array.cbegin(), static_cast<std::ptrdiff_t>(i));
}

// The same, of a header's record: its arrays are C's.
template <typename T, std::size_t N>
// NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays,modernize-avoid-c-arrays): the header's
const T& slot(const T (&array)[N], std::size_t i)
{
    return *std::next(std::cbegin(array), static_cast<std::ptrdiff_t>(i));
}

// argv[i], from the platform's array.
const char* argument(const char* const* argv, int i)
{
    return argv[i];  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
}

// A unit, in any case, and the places of a fraction it takes in whole
// hertz; false for any other text.
bool unit_of(std::string_view unit, std::uint32_t& scale, unsigned& places)
{
    const char prefix = unit.size() == 3U ? lower(unit[0]) : '\0';
    if ((unit.size() != 2U && prefix != 'k' && prefix != 'm') ||
        lower(unit[unit.size() - 2U]) != 'h' || lower(unit[unit.size() - 1U]) != 'z') {
        return false;
    }
    scale = prefix == 'k' ? 1000U : prefix == 'm' ? 1000000U : 1U;
    places = prefix == 'k' ? 3U : prefix == 'm' ? 6U : 0U;
    return true;
}

// Adds a fraction's digits of a unit of scale hertz to value: its first
// places digits are hertz; false when any after them is not 0.
bool add_fraction(std::string_view fraction, std::uint32_t scale, unsigned places,
                  std::uint64_t& value)
{
    std::uint32_t place = scale;
    for (std::size_t k = 0U; k < fraction.size(); ++k) {
        const auto digit = static_cast<unsigned>(fraction[k] - '0');
        if (k < places) {
            place /= 10U;
            value += std::uint64_t{digit} * place;
        } else if (digit != 0U) {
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
        if (value > MAX_HZ) {
            return MAX_HZ;
        }
    }
    return static_cast<std::uint32_t>(value);
}

// The values that options and the operand take, and how each is read.
enum class value_kind : std::uint8_t {
    hertz,   // parse_hz, then within least to most
    number,  // digits, leading zeros allowed, within least to most
    choice,  // one of the rule's keywords in any case; a number as digits
    pair,    // "M,N": two numbers as digits, each within least to most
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
    RULE_COUNT,
    NO_RULE = RULE_COUNT,
};

struct value_rule {
    const char* subject;  // "invalid <subject> '<value>'"
    value_kind kind;
    std::uint32_t least;
    std::uint32_t most;
    // A unit that may follow a number, in any case, attached or after one
    // space; nullptr for none.
    const char* unit;
};

const std::array<value_rule, RULE_COUNT> rules = {{
    {"frequency", value_kind::hertz, PLAN_OUTPUT_MIN_HZ, PLAN_OUTPUT_MAX_HZ, nullptr},
    {"reference", value_kind::hertz, PLAN_REFERENCE_MIN_HZ, PLAN_REFERENCE_MAX_HZ, nullptr},
    {"output", value_kind::number, 0U, OUTPUT_COUNT - 1U, nullptr},
    {"PLL", value_kind::choice, 0U, 0U, nullptr},
    {"drive", value_kind::choice, 0U, 0U, "mA"},
    {"format", value_kind::choice, 0U, 0U, nullptr},
    {"quadrature", value_kind::pair, 0U, OUTPUT_COUNT - 1U, nullptr},
    {"crystal load", value_kind::choice, 0U, 0U, "pF"},
}};

// The keywords of the choices, each rule's in the order shown.
struct keyword {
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

enum class option_id : std::uint8_t {
    reference,
    output,
    pll,
    drive,
    format,
    quadrature,
    crystal_load,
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
    std::uint32_t initial;   // its value where no option sets it (a pair's: none)
    // After the option in --help: "{range}" and "{default}" stand for the
    // rule's range or keywords and for the initial value, "{denominator}"
    // for FRAC_DENOMINATOR; a line feed goes on under the same column.
    const char* help;
};

constexpr std::uint32_t DEFAULT_REFERENCE_HZ = 25000000U;

const std::array<option_entry, OPTION_COUNT> options = {{
    {option_id::reference, 'r', "reference", "HZ", REFERENCE_RULE, DEFAULT_REFERENCE_HZ,
     "the reference at the PLL's input, {range}\n(default {default})"},
    {option_id::output, 'o', "output", "N", OUTPUT_RULE, 0U,
     "the output, {range} (default {default})"},
    {option_id::pll, 'p', "pll", "A|B", PLL_RULE, PLL_A,
     "the PLL that drives it (default {default})"},
    {option_id::drive, 'd', "drive", "MA", DRIVE_RULE, DRIVE_8MA,
     "its drive strength in mA: {range} (default {default})"},
    {option_id::format, 'f', "format", "FORMAT", FORMAT_RULE,
     static_cast<std::uint32_t>(format::text), "{range} (default {default})"},
    {option_id::quadrature, '\0', "quadrature", "M,N", QUADRATURE_RULE, 0U,
     "with N=FREQUENCY operands: output N 90 degrees\nbehind output M, both at one frequency; may "
     "be\nrepeated"},
    {option_id::crystal_load, '\0', "crystal-load", "PF", CRYSTAL_LOAD_RULE, CRYSTAL_LOAD_10PF,
     "with N=FREQUENCY operands: the crystal's load\ncapacitance in pF, {range} (default "
     "{default})"},
    {option_id::fixed_denominator, '\0', "fixed-denominator", nullptr, NO_RULE, 0U,
     "the plan whose feedback ratio has c = {denominator},\nnever above FREQUENCY (default: the "
     "exact plan)"},
    {option_id::help, 'h', "help", nullptr, NO_RULE, 0U, "show this help and exit"},
    {option_id::version, 'V', "version", nullptr, NO_RULE, 0U, "show the version and exit"},
}};

// A pair's value: the two outputs, M in the high byte.
constexpr std::uint32_t pair_value(std::uint32_t leading, std::uint32_t lagging)
{
    return leading << 8U | lagging;
}

// A quadrature pair as given: output lagging 90 degrees behind output leading.
struct quadrature_pair {
    std::uint8_t leading = 0U;
    std::uint8_t lagging = 0U;
    std::string_view given;
};

// What parse gathers on its way, besides the record it fills.
struct reading {
    arguments parsed;
    request next;
    // The pairs in order; those past OUTPUT_COUNT + 1 are not kept: where no
    // output lags twice there are OUTPUT_COUNT at most, so the kept ones
    // show the fault of a longer list.
    std::array<quadrature_pair, OUTPUT_COUNT + 1U> pairs{};
    std::size_t pair_count = 0U;
    // Each option as it was last written, for the errors of options that
    // go only with one kind of operand.
    std::array<bool, OPTION_COUNT> given{};
    std::array<problem, OPTION_COUNT> written{};
};

void apply(option_id id, std::uint32_t value, std::string_view text, reading& r)
{
    settings& set = r.parsed.set;
    request& next = r.next;
    switch (id) {
        case option_id::reference:
            set.reference_hz = value;
            break;
        case option_id::output:
            next.output = static_cast<std::uint8_t>(value);
            break;
        case option_id::pll:
            next.pll = static_cast<pll_select>(value);
            break;
        case option_id::drive:
            next.drive = static_cast<output_drive>(value);
            break;
        case option_id::format:
            set.form = static_cast<format>(value);
            break;
        case option_id::quadrature:
            if (r.pair_count < r.pairs.size()) {
                slot(r.pairs, r.pair_count++) = {static_cast<std::uint8_t>(value >> 8U),
                                                 static_cast<std::uint8_t>(value & 0xFFU), text};
            }
            break;
        case option_id::crystal_load:
            set.load = static_cast<crystal_load>(value);
            break;
        case option_id::fixed_denominator:
            set.fixed_denominator = true;
            break;
        case option_id::help:
            set.act = action::help;
            break;
        case option_id::version:
            // --help wins, wherever it stands.
            if (set.act != action::help) {
                set.act = action::version;
            }
            break;
        case option_id::count:
            break;
    }
}

// The values that no option sets: each option's initial one, but for a
// pair's, which adds to a list.
void apply_initial_values(reading& r)
{
    for (const option_entry& o : options) {
        if (o.value_name != nullptr && slot(rules, o.rule).kind != value_kind::pair) {
            apply(o.id, o.initial, {}, r);
        }
    }
}

// Applies an option as it was written.
void take(const option_entry& o, const problem& written, std::uint32_t value, std::string_view text,
          reading& r)
{
    const auto index = static_cast<std::size_t>(o.id);
    slot(r.given, index) = true;
    slot(r.written, index) = written;
    apply(o.id, value, text, r);
}

// Text without a unit that the rule allows after a number, and the space
// before it.
std::string_view without_unit(std::string_view text, const value_rule& rule)
{
    if (rule.unit == nullptr) {
        return text;
    }
    const std::string_view unit(rule.unit);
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
    if (number.size() > 1U && number.back() == ' ') {
        number.remove_suffix(1U);
    }
    return number;
}

const char* read_hz(std::string_view all, std::uint32_t& hz);

// A number of the rule: digits, leading zeros allowed (number_of reads
// them as the value they are), within its range.
bool number_in(std::string_view word, const value_rule& rule, std::uint32_t& value)
{
    if (!all_digits(word)) {
        return false;
    }
    const std::uint32_t n = number_of(word);
    if (n < rule.least || n > rule.most) {
        return false;
    }
    value = n;
    return true;
}

// "M,N": two numbers of the rule.
bool pair_in(std::string_view text, const value_rule& rule, std::uint32_t& value)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return false;
    }
    std::string_view leading = text;
    leading.remove_suffix(text.size() - comma);
    std::string_view lagging = text;
    lagging.remove_prefix(comma + 1U);
    std::uint32_t m = 0U;
    std::uint32_t n = 0U;
    if (!number_in(leading, rule, m) || !number_in(lagging, rule, n)) {
        return false;
    }
    value = pair_value(m, n);
    return true;
}

// Reads a value by its rule; false, with the problem set, when it is bad.
bool read_value(std::size_t index, std::string_view text, std::uint32_t& value, problem& error)
{
    const value_rule& rule = slot(rules, index);
    error.rule = index;
    error.given = text;
    if (rule.kind == value_kind::pair) {
        error.what = pair_in(text, rule, value) ? problem::kind::none : problem::kind::bad_value;
        return error.what == problem::kind::none;
    }
    if (rule.kind == value_kind::hertz) {
        std::uint32_t hz = 0U;
        error.why = read_hz(text, hz);
        if (error.why != nullptr) {
            error.what = problem::kind::bad_value;
            return false;
        }
        if (hz < rule.least || hz > rule.most) {
            error.what = problem::kind::out_of_range;
            error.value = hz;
            return false;
        }
        value = hz;
        return true;
    }
    std::string_view word = without_unit(text, rule);
    if (rule.kind == value_kind::number && number_in(word, rule, value)) {
        return true;
    }
    if (all_digits(word)) {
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
    error.what = problem::kind::bad_value;
    return false;
}

// The long option that name is, or else the one it is a prefix of; nullptr
// for none, or for more than one (ambiguous then true).
const option_entry* long_option(std::string_view name, bool& ambiguous)
{
    ambiguous = false;
    const option_entry* found = nullptr;
    if (name.empty()) {
        return nullptr;
    }
    for (const option_entry& o : options) {
        const std::string_view full(o.name);
        if (full == name) {
            ambiguous = false;
            return &o;
        }
        if (starts_with(full, name)) {
            ambiguous = found != nullptr;
            found = &o;
        }
    }
    return ambiguous ? nullptr : found;
}

const option_entry* short_option(char letter)
{
    for (const option_entry& o : options) {
        if (o.letter != '\0' && o.letter == letter) {
            return &o;
        }
    }
    return nullptr;
}

// One FREQUENCY a run, or N=FREQUENCY operands, one for each output given.
constexpr std::size_t FREQUENCY_OPERANDS = 1U;

// The operands, in order: the FREQUENCY ones up to the first extra one, and
// the N=FREQUENCY ones (they hold '=', which no frequency does) up to
// OUTPUT_COUNT + 1: more than OUTPUT_COUNT give an output twice, and the
// kept ones show it.
struct operand_list {
    std::array<const char*, FREQUENCY_OPERANDS + 1U> item{};
    std::size_t count = 0U;
    std::array<const char*, OUTPUT_COUNT + 1U> output{};
    std::size_t output_count = 0U;
    void add(const char* operand)
    {
        if (std::string_view(operand).find('=') != std::string_view::npos) {
            if (output_count < output.size()) {
                slot(output, output_count++) = operand;
            }
        } else if (count < item.size()) {
            slot(item, count++) = operand;
        }
    }
};

// An option found in an argument: nullptr when there is nothing more to
// do with it; its value when attached; how it was written, for an error.
struct option_use {
    const option_entry* option = nullptr;
    const char* value = nullptr;
    problem written;
};

// "--name", "--name=VALUE", or a unique prefix of a name in either form;
// error set when it is none of these.
option_use read_long(const char* word, problem& error)
{
    option_use use;
    const std::string_view text(word);
    std::string_view name = text;
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos) {
        name.remove_suffix(text.size() - equals);
        use.value = std::next(word, static_cast<std::ptrdiff_t>(equals + 1U));
    }
    use.written.given = name;
    std::string_view bare = name;
    bare.remove_prefix(2U);
    bool ambiguous = false;
    use.option = long_option(bare, ambiguous);
    if (use.option == nullptr) {
        error.what = ambiguous ? problem::kind::ambiguous_option : problem::kind::unknown_option;
        error.given = ambiguous ? name : text;
    } else if (use.option->value_name == nullptr && use.value != nullptr) {
        error = use.written;
        error.what = problem::kind::takes_no_value;
        use.option = nullptr;
    }
    return use;
}

// "-abc": options without a value are applied in turn; the first that
// takes one ends the cluster, with the rest of it as its value if any.
// The error is set for a letter that is no option.
option_use read_cluster(const char* word, reading& r)
{
    option_use use;
    const std::string_view text(word);
    for (std::size_t j = 1U; j < text.size(); ++j) {
        use.written.letter = text[j];
        use.option = short_option(text[j]);
        if (use.option == nullptr) {
            r.parsed.error = use.written;
            r.parsed.error.what = problem::kind::unknown_option;
            return use;
        }
        if (use.option->value_name != nullptr) {
            if (j + 1U < text.size()) {
                use.value = std::next(word, static_cast<std::ptrdiff_t>(j + 1U));
            }
            return use;
        }
        take(*use.option, use.written, 0U, {}, r);
    }
    use.option = nullptr;
    return use;
}

// The first of the options that go only with the other kind of operand,
// as written: what, and true; false where none was given.
bool misplaced_option(const reading& r, std::initializer_list<option_id> ids, problem::kind what,
                      problem& error)
{
    for (const option_id id : ids) {
        const auto index = static_cast<std::size_t>(id);
        if (slot(r.given, index)) {
            error = slot(r.written, index);
            error.what = what;
            return true;
        }
    }
    return false;
}

// The one request that a FREQUENCY operand makes, with the options' settings.
void read_frequency(const operand_list& operands, reading& r)
{
    problem& error = r.parsed.error;
    if (operands.count > FREQUENCY_OPERANDS) {
        error.what = problem::kind::extra_operand;
        error.given = slot(operands.item, FREQUENCY_OPERANDS);
        error.previous = slot(operands.item, FREQUENCY_OPERANDS - 1U);
        return;
    }
    if (misplaced_option(r, {option_id::quadrature, option_id::crystal_load},
                         problem::kind::needs_outputs, error)) {
        return;
    }
    request next = r.next;
    if (read_value(FREQUENCY_RULE, slot(operands.item, 0U), next.frequency_hz, error)) {
        slot(r.parsed.requests.item, r.parsed.requests.count++) = next;
    }
}

// Sets a pair's fault, with the outputs it names; returns false.
bool pair_fails(problem& error, const quadrature_pair& pair, problem::pair_fault fault,
                unsigned first, unsigned second)
{
    error.what = problem::kind::bad_quadrature;
    error.given = pair.given;
    error.fault = fault;
    error.first = first;
    error.second = second;
    return false;
}

// The lags that the pairs give the outputs given at hz (0 for one not
// given); false, with the first fault, where they are unsound: every pair
// is held to its outputs, then to the lags of them all.
bool read_pairs(const reading& r, const std::array<std::uint32_t, OUTPUT_COUNT>& hz,
                std::array<std::uint8_t, OUTPUT_COUNT>& lags, problem& error)
{
    using fault = problem::pair_fault;
    for (std::size_t i = 0U; i < r.pair_count; ++i) {
        const quadrature_pair& pair = slot(r.pairs, i);
        const unsigned m = pair.leading;
        const unsigned n = pair.lagging;
        if (m == n) {
            return pair_fails(error, pair, fault::lags_itself, m, n);
        }
        for (const unsigned output : {m, n}) {
            if (slot(hz, output) == 0U) {
                return pair_fails(error, pair, fault::not_given, output, 0U);
            }
        }
        if (slot(hz, m) != slot(hz, n)) {
            return pair_fails(error, pair, fault::frequencies_differ, m, n);
        }
        if (slot(lags, n) != NOT_LAGGING) {
            return pair_fails(error, pair, fault::lags_twice, slot(lags, n), n);
        }
        slot(lags, n) = pair.leading;
    }
    for (std::size_t i = 0U; i < r.pair_count; ++i) {
        const quadrature_pair& pair = slot(r.pairs, i);
        if (slot(lags, pair.leading) != NOT_LAGGING) {
            return pair_fails(error, pair, fault::lagging_lagged, pair.leading,
                              slot(lags, pair.leading));
        }
    }
    return true;
}

// The requests that N=FREQUENCY operands make, one for each output, and
// the lags of the quadrature pairs.
void read_outputs(const operand_list& operands, reading& r)
{
    problem& error = r.parsed.error;
    if (operands.count != 0U) {
        error.what = problem::kind::mixed_operands;
        error.given = slot(operands.item, 0U);
        error.previous = slot(operands.output, 0U);
        return;
    }
    if (misplaced_option(r, {option_id::output, option_id::pll, option_id::fixed_denominator},
                         problem::kind::not_with_outputs, error)) {
        return;
    }
    std::array<const char*, OUTPUT_COUNT> given_as{};
    std::array<std::uint32_t, OUTPUT_COUNT> hz{};
    for (std::size_t i = 0U; i < operands.output_count; ++i) {
        const std::string_view operand = slot(operands.output, i);
        const std::size_t equals = operand.find('=');
        std::string_view output = operand;
        output.remove_suffix(operand.size() - equals);
        std::string_view frequency = operand;
        frequency.remove_prefix(equals + 1U);
        request next = r.next;
        std::uint32_t n = 0U;
        if (!read_value(OUTPUT_RULE, output, n, error)) {
            return;
        }
        if (slot(given_as, n) != nullptr) {
            error.what = problem::kind::output_twice;
            error.given = operand;
            error.previous = slot(given_as, n);
            error.value = n;
            return;
        }
        slot(given_as, n) = slot(operands.output, i);
        if (!read_value(FREQUENCY_RULE, frequency, next.frequency_hz, error)) {
            return;
        }
        next.output = static_cast<std::uint8_t>(n);
        slot(hz, n) = next.frequency_hz;
        slot(r.parsed.requests.item, r.parsed.requests.count++) = next;
    }
    settings& set = r.parsed.set;
    set.whole_chip = true;
    if (!read_pairs(r, hz, set.lags, error)) {
        r.parsed.requests.count = 0U;
    }
}

// The requests that the operands make.
void read_operands(const operand_list& operands, reading& r)
{
    if (operands.count == 0U && operands.output_count == 0U) {
        r.parsed.error.what = problem::kind::missing_operand;
    } else if (operands.output_count == 0U) {
        read_frequency(operands, r);
    } else {
        read_outputs(operands, r);
    }
}

// An argument in an error line, as it stands but for control characters,
// written as \n, \t or \xHH, so that the error stays on one line.
void put_argument(std::FILE* err, std::string_view text)
{
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\n') {
            std::fputs("\\n", err);
        } else if (c == '\t') {
            std::fputs("\\t", err);
        } else if (c < 0x20U || c == 0x7FU) {
            std::fprintf(err, "\\x%02X", static_cast<unsigned>(c));
        } else {
            std::fputc(c, err);
        }
    }
}

void put_quoted(std::FILE* err, std::string_view text)
{
    std::fputc('\'', err);
    put_argument(err, text);
    std::fputc('\'', err);
}

// Hertz in the largest unit that is not above them: "2.5 kHz", "200 MHz".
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
        while (rest != 0U) {
            scale /= 10U;
            std::fputc('0' + static_cast<int>(rest / scale), out);
            rest %= scale;
        }
    }
    std::fprintf(out, " %s", unit);
}

// "<least> to <most>", or a rule's keywords: "A or B", "text, csv or c".
void put_range(std::FILE* out, std::size_t index)
{
    const value_rule& rule = slot(rules, index);
    if (rule.kind == value_kind::hertz) {
        put_hertz(out, rule.least);
        std::fputs(" to ", out);
        put_hertz(out, rule.most);
        return;
    }
    if (rule.kind == value_kind::number) {
        std::fprintf(out, "%" PRIu32 " to %" PRIu32, rule.least, rule.most);
        return;
    }
    if (rule.kind == value_kind::pair) {
        std::fprintf(out, "M,N, two outputs %" PRIu32 " to %" PRIu32, rule.least, rule.most);
        return;
    }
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

// A value of the rule, as --help shows it.
void put_value(std::FILE* out, std::size_t index, std::uint32_t value)
{
    const value_rule& rule = slot(rules, index);
    if (rule.kind == value_kind::hertz) {
        put_hertz(out, value);
        return;
    }
    for (const keyword& k : keywords) {
        if (k.rule == index && k.value == value) {
            std::fputs(k.name, out);
            return;
        }
    }
    std::fprintf(out, "%" PRIu32, value);
}

// The option as the person wrote it: "-o", or "--output" or a prefix of it.
void put_option(std::FILE* err, const problem& error)
{
    if (error.letter != '\0') {
        const std::array<char, 2> short_name = {'-', error.letter};
        put_quoted(err, std::string_view(short_name.data(), short_name.size()));
    } else {
        put_quoted(err, error.given);
    }
}

// What is wrong with a quadrature pair, after its value.
void put_pair_fault(std::FILE* err, const problem& error)
{
    switch (error.fault) {
        case problem::pair_fault::lags_itself:
            std::fputs(": an output does not lag itself", err);
            break;
        case problem::pair_fault::not_given:
            std::fprintf(err, ": output %u is not given (%u=FREQUENCY)", error.first, error.first);
            break;
        case problem::pair_fault::frequencies_differ:
            std::fprintf(err, ": outputs %u and %u are at different frequencies", error.first,
                         error.second);
            break;
        case problem::pair_fault::lags_twice:
            std::fprintf(err, ": output %u already lags output %u", error.second, error.first);
            break;
        case problem::pair_fault::lagging_lagged:
            std::fprintf(err,
                         ": output %u lags output %u, and an output that lags is lagged by none",
                         error.first, error.second);
            break;
    }
}

// The one printer of the arguments' faults: a line that names the argument,
// then the pointer to --help. Returns status 2.
int report(std::FILE* err, const problem& error)
{
    std::fputs("fracdiv-plan: ", err);
    switch (error.what) {
        case problem::kind::none:
            break;
        case problem::kind::unknown_option:
            std::fputs("unknown option ", err);
            put_option(err, error);
            break;
        case problem::kind::ambiguous_option: {
            std::fputs("ambiguous option ", err);
            put_option(err, error);
            std::string_view prefix = error.given;
            prefix.remove_prefix(2U);
            const char* separator = ": ";
            for (const option_entry& o : options) {
                if (starts_with(o.name, prefix)) {
                    std::fprintf(err, "%s--%s", separator, o.name);
                    separator = " or ";
                }
            }
            break;
        }
        case problem::kind::takes_no_value:
            std::fputs("option ", err);
            put_option(err, error);
            std::fputs(" takes no value", err);
            break;
        case problem::kind::needs_value:
            std::fputs("option ", err);
            put_option(err, error);
            std::fputs(" needs a value", err);
            break;
        case problem::kind::missing_operand:
            std::fputs("missing FREQUENCY", err);
            break;
        case problem::kind::extra_operand: {
            std::fputs("extra operand ", err);
            put_quoted(err, error.given);
            std::uint32_t scale = 0U;
            unsigned places = 0U;
            if (unit_of(error.given, scale, places)) {
                std::fputs(": a unit after a space needs quotes, as in '", err);
                put_argument(err, error.previous);
                std::fputc(' ', err);
                put_argument(err, error.given);
                std::fputc('\'', err);
            }
            break;
        }
        case problem::kind::bad_value:
        case problem::kind::out_of_range: {
            const value_rule& rule = slot(rules, error.rule);
            std::fprintf(err, "invalid %s ", rule.subject);
            put_quoted(err, error.given);
            if (error.what == problem::kind::out_of_range) {
                std::fprintf(err, ": %" PRIu32 " Hz is outside ", error.value);
                put_range(err, error.rule);
            } else if (error.why != nullptr) {
                std::fprintf(err, ": %s", error.why);
            } else {
                std::fputs(": not ", err);
                put_range(err, error.rule);
                if (rule.unit != nullptr) {
                    std::fprintf(err, " (%s)", rule.unit);
                }
            }
            break;
        }
        case problem::kind::mixed_operands:
            std::fputs("operand ", err);
            put_quoted(err, error.given);
            std::fputs(" names no output, beside ", err);
            put_quoted(err, error.previous);
            std::fputs(": give each output as N=FREQUENCY, or one FREQUENCY alone", err);
            break;
        case problem::kind::output_twice:
            std::fprintf(err, "output %" PRIu32 " given twice: ", error.value);
            put_quoted(err, error.previous);
            std::fputs(" and ", err);
            put_quoted(err, error.given);
            break;
        case problem::kind::not_with_outputs:
            std::fputs("option ", err);
            put_option(err, error);
            std::fputs(" does not go with N=FREQUENCY operands", err);
            break;
        case problem::kind::needs_outputs:
            std::fputs("option ", err);
            put_option(err, error);
            std::fputs(" needs N=FREQUENCY operands", err);
            break;
        case problem::kind::bad_quadrature:
            std::fputs("invalid quadrature ", err);
            put_quoted(err, error.given);
            put_pair_fault(err, error);
            break;
    }
    std::fputs("\nTry 'fracdiv-plan --help'.\n", err);
    return 2;
}

void print_usage(std::FILE* out)
{
    std::fputs(
        "Usage: fracdiv-plan [OPTION]... FREQUENCY\n"
        "  or:  fracdiv-plan [OPTION]... N=FREQUENCY...\n"
        "Print the Si5351 register writes that set an output to FREQUENCY, or those\n"
        "that set the whole chip: each output N given as N=FREQUENCY (N 0 to 5, each\n"
        "once), all planned together on PLL A and PLL B, the others powered down.\n"
        "\n"
        "FREQUENCY and HZ are whole hertz: digits (7074000), or a decimal number\n"
        "with a unit, Hz, kHz or MHz in any case, attached or after one space\n"
        "(7.074MHz, '7.074 MHz', 7074kHz); mHz, millihertz, is refused.\n"
        "The plan is exact wherever an even output divider allows it: its feedback\n",
        out);
    std::fprintf(out, "ratio a + b/c takes any c up to %" PRIu32 ". Outputs are ",
                 FRAC_DENOMINATOR);
    put_range(out, FREQUENCY_RULE);
    std::fputs(".\n\n", out);
    // The descriptions start two columns after the longest option.
    const auto width = [](const option_entry& o) {
        return 8U + std::string_view(o.name).size() +
               (o.value_name == nullptr ? 0U : 1U + std::string_view(o.value_name).size());
    };
    std::size_t column = 0U;
    for (const option_entry& o : options) {
        column = width(o) > column ? width(o) : column;
    }
    column += 2U;
    for (const option_entry& o : options) {
        if (o.letter != '\0') {
            std::fprintf(out, "  -%c, --%s", o.letter, o.name);
        } else {
            std::fprintf(out, "      --%s", o.name);
        }
        if (o.value_name != nullptr) {
            std::fprintf(out, "=%s", o.value_name);
        }
        std::fprintf(out, "%*s", static_cast<int>(column - width(o)), "");
        for (std::string_view help(o.help); !help.empty();) {
            if (starts_with(help, "{range}")) {
                put_range(out, o.rule);
                help.remove_prefix(7U);
            } else if (starts_with(help, "{default}")) {
                put_value(out, o.rule, o.initial);
                help.remove_prefix(9U);
            } else if (starts_with(help, "{denominator}")) {
                std::fprintf(out, "%" PRIu32, FRAC_DENOMINATOR);
                help.remove_prefix(13U);
            } else if (help[0] == '\n') {
                std::fprintf(out, "\n%*s", static_cast<int>(column), "");
                help.remove_prefix(1U);
            } else {
                std::fputc(help[0], out);
                help.remove_prefix(1U);
            }
        }
        std::fputc('\n', out);
    }
    std::fputs(
        "\n"
        "Keywords are taken in any case (-p b, -f CSV), numbers with leading zeros\n"
        "(-o 01) and the drive and the load with or without a unit (-d 8mA, 10pF).\n"
        "--output, --pll and --fixed-denominator go with FREQUENCY alone; the drive\n"
        "sets every output.\n"
        "\n"
        "Exit status: 0 when the writes were printed, 1 when there is no plan (for\n"
        "FREQUENCY, with --fixed-denominator alone) or the output could not be\n"
        "written, 2 for a bad argument.\n",
        out);
}

std::uint64_t gcd(std::uint64_t x, std::uint64_t y)
{
    while (y != 0U) {
        const std::uint64_t r = x % y;
        x = y;
        y = r;
    }
    return x;
}

// numerator / denominator hertz, exactly: whole, or whole + n/d reduced.
void print_exact(std::FILE* out, std::uint64_t numerator, std::uint64_t denominator)
{
    const std::uint64_t whole = numerator / denominator;
    const std::uint64_t rest = numerator % denominator;
    if (rest == 0U) {
        std::fprintf(out, "%" PRIu64 " Hz", whole);
        return;
    }
    const std::uint64_t common = gcd(rest, denominator);
    std::fprintf(out, "%" PRIu64 " + %" PRIu64 "/%" PRIu64 " Hz", whole, rest / common,
                 denominator / common);
}

char pll_name(const request& q)
{
    return q.pll == PLL_B ? 'B' : 'A';
}

unsigned r_of(const clock_plan& p)
{
    return 1U << p.r_div_log2;
}

void print_text(std::FILE* out, const settings& set, const request_list& requests,
                const plan_result& result)
{
    std::size_t i = 0U;
    for (const request& q : requests) {
        const clock_plan& p = slot(result.plans, i++);
        std::fprintf(out, "%" PRIu32 " Hz on output %u from a %" PRIu32 " Hz reference\n",
                     q.frequency_hz, static_cast<unsigned>(q.output), set.reference_hz);
        std::fprintf(out, "  PLL %c      feedback %" PRIu32 " + %" PRIu32 "/%" PRIu32 ", VCO ",
                     pll_name(q), p.pll.a, p.pll.b, p.pll.c);
        print_exact(out, p.output_numerator, p.pll.c);
        std::fprintf(out, "\n  output %u   divider %" PRIu32 "%s, R %u\n",
                     static_cast<unsigned>(q.output), p.output.a,
                     p.divide_by_4 ? " (divide-by-4 mode)" : "", r_of(p));
        std::fputs("  achieved   ", out);
        print_exact(out, p.output_numerator, p.output_denominator);
        // The error, achieved - wanted, times the denominator: its size is
        // below the reference, as the feedback ratio is within 1/c of the
        // one aimed at. wanted * denominator is below 2^52, as wanted * d *
        // R is the VCO aimed at.
        const std::uint64_t scaled = std::uint64_t{q.frequency_hz} * p.output_denominator;
        const bool above = p.output_numerator > scaled;
        const std::uint64_t off = above ? p.output_numerator - scaled : scaled - p.output_numerator;
        const std::uint64_t ppb = off * 1000000000U / scaled;
        const std::uint64_t thousandths = off * 1000000000U % scaled * 1000U / scaled;
        if (off == 0U) {
            std::fputs(", error 0 ppb\n", out);
        } else {
            std::fprintf(out, ", error %c%" PRIu64 ".%03" PRIu64 " ppb\n", above ? '+' : '-', ppb,
                         thousandths);
        }
    }
    std::fputs("register writes, address value:\n", out);
    for (const register_write& w : result.writes) {
        std::fprintf(out, "  %u 0x%02X\n", static_cast<unsigned>(w.address),
                     static_cast<unsigned>(w.value));
    }
    for (const request& q : requests) {
        std::fprintf(out,
                     "Then enable output %u: clear bit %u of register 3, its output disable bits.\n"
                     "PLL %c is shared: its new feedback changes every output that it drives.\n",
                     static_cast<unsigned>(q.output), static_cast<unsigned>(q.output), pll_name(q));
    }
}

void print_csv(std::FILE* out, const write_list& writes)
{
    std::fputs("address,value\n", out);
    for (const register_write& w : writes) {
        std::fprintf(out, "%u,0x%02X\n", static_cast<unsigned>(w.address),
                     static_cast<unsigned>(w.value));
    }
}

void print_c(std::FILE* out, const settings& set, const request_list& requests,
             const plan_result& result)
{
    std::size_t i = 0U;
    for (const request& q : requests) {
        const clock_plan& p = slot(result.plans, i++);
        std::fprintf(
            out,
            "/* fracdiv-plan: %" PRIu32 " Hz on output %u from %" PRIu32 " Hz: PLL %c %" PRIu32
            " + %" PRIu32 "/%" PRIu32 ", divider %" PRIu32 "%s, R %u */\n",
            q.frequency_hz, static_cast<unsigned>(q.output), set.reference_hz, pll_name(q), p.pll.a,
            p.pll.b, p.pll.c, p.output.a, p.divide_by_4 ? " divide-by-4" : "", r_of(p));
    }
    std::fprintf(out, "static const unsigned char si5351_writes[%zu][2] = {\n",
                 result.writes.count);
    for (const register_write& w : result.writes) {
        std::fprintf(out, "    {%u, 0x%02X},\n", static_cast<unsigned>(w.address),
                     static_cast<unsigned>(w.value));
    }
    std::fputs("};\n", out);
}

// 128 bits, for an output of the whole chip: its achieved frequency's
// numerator and denominator take up to 77 bits, the error's scaled
// numerator 107.
struct wide {
    std::uint64_t high = 0U;
    std::uint64_t low = 0U;
};

wide product(std::uint64_t x, std::uint64_t y)
{
    constexpr std::uint64_t half = 0xFFFFFFFFU;
    const std::uint64_t low_low = (x & half) * (y & half);
    const std::uint64_t low_high = (x & half) * (y >> 32U);
    const std::uint64_t high_low = (x >> 32U) * (y & half);
    const std::uint64_t middle = (low_low >> 32U) + (low_high & half) + (high_low & half);
    wide p;
    p.high = (x >> 32U) * (y >> 32U) + (low_high >> 32U) + (high_low >> 32U) + (middle >> 32U);
    p.low = middle << 32U | (low_low & half);
    return p;
}

// x * k, below 2^128.
wide times(const wide& x, std::uint64_t k)
{
    wide p = product(x.low, k);
    p.high += x.high * k;
    return p;
}

bool below(const wide& x, const wide& y)
{
    return x.high < y.high || (x.high == y.high && x.low < y.low);
}

// x - y, with y not above x.
wide minus(const wide& x, const wide& y)
{
    wide d;
    d.high = x.high - y.high - (x.low < y.low ? 1U : 0U);
    d.low = x.low - y.low;
    return d;
}

// x / y, which must fit 64 bits, leaving x % y in x; y below 2^127.
std::uint64_t divide(wide& x, const wide& y)
{
    wide rest;
    std::uint64_t quotient = 0U;
    for (unsigned i = 0U; i < 128U; ++i) {
        const unsigned bit = 127U - i;
        const std::uint64_t next = (bit >= 64U ? x.high >> (bit - 64U) : x.low >> bit) & 1U;
        rest.high = rest.high << 1U | rest.low >> 63U;
        rest.low = rest.low << 1U | next;
        quotient <<= 1U;
        if (!below(rest, y)) {
            rest = minus(rest, y);
            quotient |= 1U;
        }
    }
    x = rest;
    return quotient;
}

// A ratio's numerator over its c: a * c + b.
std::uint64_t numerator_of(const divider_ratio& r)
{
    return std::uint64_t{r.a} * r.c + r.b;
}

// "a", or "a + b/c".
void put_ratio(std::FILE* out, const divider_ratio& r)
{
    std::fprintf(out, "%" PRIu32, r.a);
    if (r.b != 0U) {
        std::fprintf(out, " + %" PRIu32 "/%" PRIu32, r.b, r.c);
    }
}

// What each output of the whole chip is wanted at: 0 for one not given.
std::array<std::uint32_t, OUTPUT_COUNT> wanted_of(const request_list& requests)
{
    std::array<std::uint32_t, OUTPUT_COUNT> wanted{};
    for (const request& q : requests) {
        slot(wanted, q.output) = q.frequency_hz;
    }
    return wanted;
}

output_drive drive_of(const request_list& requests)
{
    return requests.count == 0U ? DRIVE_8MA : slot(requests.item, 0U).drive;
}

// "exact", or the error of output n of the plan from wanted_hz in ppb, cut
// to a thousandth, signed. The achieved output is reference * (pll's
// numerator / its c) / (divider's numerator / its c * R).
void put_output_error(std::FILE* out, std::uint32_t reference_hz, const outputs_plan& chip,
                      const output_setting& o, std::uint32_t wanted_hz)
{
    const divider_ratio& pll = slot(chip.pll, o.pll_b ? 1U : 0U);
    const wide achieved = product(reference_hz * numerator_of(pll), o.divider.c);
    const std::uint64_t denominator = (pll.c * numerator_of(o.divider)) << o.r_div_log2;
    const wide scaled = product(denominator, wanted_hz);
    const bool above = below(scaled, achieved);
    const wide off = above ? minus(achieved, scaled) : minus(scaled, achieved);
    if (off.high == 0U && off.low == 0U) {
        std::fputs("exact", out);
        return;
    }
    wide rest = times(off, 1000000000U);
    const std::uint64_t ppb = divide(rest, scaled);
    rest = times(rest, 1000U);
    const std::uint64_t thousandths = divide(rest, scaled);
    std::fprintf(out, "error %c%" PRIu64 ".%03" PRIu64 " ppb", above ? '+' : '-', ppb, thousandths);
}

void print_chip_text(std::FILE* out, const settings& set, const request_list& requests,
                     const plan_result& result)
{
    const outputs_plan& chip = result.chip;
    const std::array<std::uint32_t, OUTPUT_COUNT> wanted = wanted_of(requests);
    std::fprintf(out, "outputs from a %" PRIu32 " Hz reference, crystal load ", set.reference_hz);
    put_value(out, CRYSTAL_LOAD_RULE, set.load);
    std::fputs(" pF, drive ", out);
    put_value(out, DRIVE_RULE, drive_of(requests));
    std::fputs(" mA\n", out);
    for (std::size_t k = 0U; k < 2U; ++k) {
        const divider_ratio& pll = slot(chip.pll, k);
        if (slot(chip.pll_used, k)) {
            std::fprintf(out, "  PLL %c      feedback %" PRIu32 " + %" PRIu32 "/%" PRIu32 ", VCO ",
                         k == 0U ? 'A' : 'B', pll.a, pll.b, pll.c);
            print_exact(out, set.reference_hz * numerator_of(pll), pll.c);
            std::fputc('\n', out);
        }
    }
    bool all_given = true;
    for (unsigned n = 0U; n < OUTPUT_COUNT; ++n) {
        const output_setting& o = slot(chip.output, n);
        all_given = all_given && o.on;
        if (!o.on) {
            continue;
        }
        std::fprintf(out, "  output %u   %" PRIu32 " Hz, ", n, slot(wanted, n));
        const std::uint8_t leading = slot(set.lags, n);
        if (leading != NOT_LAGGING) {
            std::fprintf(out, "90 degrees behind output %u, ", static_cast<unsigned>(leading));
        }
        put_output_error(out, set.reference_hz, chip, o, slot(wanted, n));
        std::fprintf(out, "\n             PLL %c, divider ", o.pll_b ? 'B' : 'A');
        put_ratio(out, o.divider);
        std::fprintf(out, "%s, R %u, %s, phase %u\n", o.divide_by_4 ? " (divide-by-4 mode)" : "",
                     1U << o.r_div_log2, o.integer_mode ? "integer" : "fractional",
                     static_cast<unsigned>(o.phase));
    }
    std::fputs("register writes, address value:\n", out);
    for (const register_write& w : result.writes) {
        std::fprintf(out, "  %u 0x%02X\n", static_cast<unsigned>(w.address),
                     static_cast<unsigned>(w.value));
    }
    if (!all_given) {
        std::fputs("The outputs not given are powered down and stay disabled.\n", out);
    }
}

// The outputs of the whole chip, as a comment names them: "0=10000000 Hz,
// 1=10000000 Hz 90 degrees behind 0".
void put_outputs(std::FILE* out, const settings& set, const request_list& requests)
{
    const std::array<std::uint32_t, OUTPUT_COUNT> wanted = wanted_of(requests);
    const char* separator = "";
    for (unsigned n = 0U; n < OUTPUT_COUNT; ++n) {
        if (slot(wanted, n) != 0U) {
            std::fprintf(out, "%s%u=%" PRIu32 " Hz", separator, n, slot(wanted, n));
            if (slot(set.lags, n) != NOT_LAGGING) {
                std::fprintf(out, " 90 degrees behind %u",
                             static_cast<unsigned>(slot(set.lags, n)));
            }
            separator = ", ";
        }
    }
}

void print_chip_c(std::FILE* out, const settings& set, const request_list& requests,
                  const plan_result& result)
{
    std::fputs("/* fracdiv-plan: ", out);
    put_outputs(out, set, requests);
    std::fprintf(out, " from %" PRIu32 " Hz, crystal load ", set.reference_hz);
    put_value(out, CRYSTAL_LOAD_RULE, set.load);
    std::fputs(" pF, drive ", out);
    put_value(out, DRIVE_RULE, drive_of(requests));
    std::fputs(" mA */\n", out);
    std::fprintf(out, "static const unsigned char si5351_writes[%zu][2] = {\n",
                 result.writes.count);
    for (const register_write& w : result.writes) {
        std::fprintf(out, "    {%u, 0x%02X},\n", static_cast<unsigned>(w.address),
                     static_cast<unsigned>(w.value));
    }
    std::fputs("};\n", out);
}
}  // namespace

const char* parse_hz(const char* text, std::uint32_t& hz)
{
    return read_hz(text, hz);
}

namespace {

const char* read_hz(std::string_view all, std::uint32_t& hz)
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
        fraction.remove_prefix(++i);
        for (; i < all.size() && is_digit(all[i]); ++i) {}
        fraction.remove_suffix(all.size() - i);
        if (fraction.empty()) {
            return not_a_frequency;
        }
    }
    std::uint32_t scale = 1U;
    unsigned places = 0U;
    // Not substr, which may throw: the program does without the C++ runtime.
    std::string_view unit = all;
    unit.remove_prefix(i);
    if (unit.empty()) {
        if (point) {
            return "a decimal number needs a unit: Hz, kHz or MHz";
        }
    } else {
        if (unit[0] == ' ') {
            unit.remove_prefix(1U);
        }
        // Units are read in any case, but this one says millihertz.
        if (unit == "mHz") {
            return "mHz is millihertz, which is not taken: whole hertz only (megahertz is MHz)";
        }
        if (!unit_of(unit, scale, places)) {
            return not_a_frequency;
        }
    }
    std::uint64_t value = whole * scale;
    if (!add_fraction(fraction, scale, places, value)) {
        return "not a whole number of hertz";
    }
    if (value > MAX_HZ) {
        return "more than 4294967295 Hz, the most that 32 bits hold";
    }
    hz = static_cast<std::uint32_t>(value);
    return nullptr;
}

}  // namespace

arguments parse(int argc, const char* const* argv)
{
    reading r;
    arguments& parsed = r.parsed;
    apply_initial_values(r);
    operand_list operands;
    bool options_ended = false;
    for (int i = 1; i < argc && parsed.error.what == problem::kind::none; ++i) {
        const char* const word = argument(argv, i);
        const std::string_view text(word);
        if (options_ended || text.size() < 2U || text[0] != '-') {
            operands.add(word);
            continue;
        }
        if (text == "--") {
            options_ended = true;
            continue;
        }
        option_use use = text[1] == '-' ? read_long(word, parsed.error) : read_cluster(word, r);
        if (use.option == nullptr) {
            continue;
        }
        if (use.option->value_name == nullptr) {
            take(*use.option, use.written, 0U, {}, r);
            continue;
        }
        if (use.value == nullptr) {
            if (i + 1 >= argc) {
                parsed.error = use.written;
                parsed.error.what = problem::kind::needs_value;
                continue;
            }
            use.value = argument(argv, ++i);
        }
        std::uint32_t value = 0U;
        if (read_value(use.option->rule, use.value, value, parsed.error)) {
            take(*use.option, use.written, value, use.value, r);
        }
    }
    if (parsed.error.what == problem::kind::none && parsed.set.act == action::plan) {
        read_operands(operands, r);
    }
    return parsed;
}

plan_result plan(const settings& set, const request_list& requests)
{
    plan_result result;
    if (set.whole_chip) {
        outputs_request wanted{};
        wanted.reference_hz = set.reference_hz;
        // NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): outputs 0 to 5
        for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
            wanted.lags[n] = slot(set.lags, n);
        }
        for (const request& q : requests) {
            wanted.output_hz[q.output] = q.frequency_hz;
        }
        // NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
        result.chip = plan_outputs(wanted);
        result.ok = result.chip.ok;
        const configuration_writes_list writes =
            configuration_writes(result.chip, drive_of(requests), set.load);
        for (std::size_t i = 0U; i < writes.count; ++i) {
            // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): below count
            slot(result.writes.item, result.writes.count++) = writes.write[i];
        }
        return result;
    }
    result.ok = true;
    std::size_t i = 0U;
    for (const request& q : requests) {
        const clock_plan p = set.fixed_denominator
                                 ? plan_clock(set.reference_hz, q.frequency_hz)
                                 : plan_clock_exact(set.reference_hz, q.frequency_hz);
        slot(result.plans, i) = p;
        if (!p.ok) {
            result.ok = false;
            result.failed = i;
            return result;
        }
        const output_writes_list writes = output_writes(p, {q.output, q.pll, q.drive});
        for (const register_write& w : writes.write) {
            slot(result.writes.item, result.writes.count++) = w;
        }
        ++i;
    }
    return result;
}

void emit(std::FILE* out, const settings& set, const request_list& requests,
          const plan_result& result)
{
    switch (set.form) {
        case format::text:
            if (set.whole_chip) {
                print_chip_text(out, set, requests, result);
            } else {
                print_text(out, set, requests, result);
            }
            return;
        case format::csv:
            print_csv(out, result.writes);
            return;
        case format::c:
            if (set.whole_chip) {
                print_chip_c(out, set, requests, result);
            } else {
                print_c(out, set, requests, result);
            }
            return;
    }
}

int run(int argc, char** argv, std::FILE* out, std::FILE* err)
{
    const arguments parsed = parse(argc, argv);
    if (parsed.error.what != problem::kind::none) {
        return report(err, parsed.error);
    }
    switch (parsed.set.act) {
        case action::help:
            print_usage(out);
            return 0;
        case action::version:
            std::fputs("fracdiv-plan " FRACDIV_VERSION "\n", out);
            return 0;
        case action::plan:
            break;
    }
    const plan_result result = plan(parsed.set, parsed.requests);
    if (!result.ok && parsed.set.whole_chip) {
        std::fputs("fracdiv-plan: no plan for ", err);
        put_outputs(err, parsed.set, parsed.requests);
        std::fprintf(err,
                     " from a %" PRIu32
                     " Hz reference: no choice of their PLLs and dividers gives them all",
                     parsed.set.reference_hz);
        for (const std::uint8_t leading : parsed.set.lags) {
            if (leading != NOT_LAGGING) {
                std::fputs(" (a quadrature pair takes an even divider from 10 to 126, and R 1)",
                           err);
                break;
            }
        }
        std::fputc('\n', err);
        return 1;
    }
    if (!result.ok) {
        const request& q = slot(parsed.requests.item, result.failed);
        std::fprintf(err,
                     "fracdiv-plan: no plan for %" PRIu32 " Hz from a %" PRIu32
                     " Hz reference: no divider gives it a VCO of ",
                     q.frequency_hz, parsed.set.reference_hz);
        put_hertz(err, PLAN_VCO_MIN_HZ);
        std::fputs(" to ", err);
        put_hertz(err, PLAN_VCO_MAX_HZ);
        std::fputc('\n', err);
        return 1;
    }
    emit(out, parsed.set, parsed.requests, result);
    return 0;
}

}  // namespace plan_cli
