// fracdiv-plan's arguments read into a request: the options, in clusters
// or long and abbreviated, and the operands of one kind or the other; the
// first fault found stops the reading.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "library.h"
#include "options.h"
#include "plan_cli.h"
#include "slot.h"
#include "values.h"

namespace plan_cli {
namespace {

// A quadrature pair as given: output lagging 90 degrees behind output leading.
struct quadrature_pair {
    std::uint8_t leading = 0U;
    std::uint8_t lagging = 0U;
    std::string_view given;
};

// What parse gathers on its way, besides the record it fills.
struct reading {
    arguments parsed;
    // The drive, for one output or every one.
    output_drive drive = DRIVE_8MA;
    // The pairs in order; those past OUTPUT_COUNT + 1 are not kept: where no
    // output lags twice there are OUTPUT_COUNT at most, so the kept ones
    // show the fault of a longer list.
    std::array<quadrature_pair, OUTPUT_COUNT + 1U> pairs{};
    std::size_t pair_count = 0U;
    // Each option as it was last written, for the errors of options that
    // go only with one kind of operand.
    std::array<bool, OPTION_COUNT> given{};
    std::array<problem, OPTION_COUNT> written{};
    // The reference as given, read once every option is: its range is
    // CLKIN's where --clkin stands anywhere among them.
    const char* reference = nullptr;
};

bool given(const reading& r, option_id id)
{
    return slot(r.given, static_cast<std::size_t>(id));
}

// Applies an option's value: a frequency in millihertz, but the
// reference's initial one, in hertz.
void apply(option_id id, std::int64_t value, std::string_view text, reading& r)
{
    request& set = r.parsed.wanted;
    output_request& one = set.one;
    const auto small = static_cast<std::uint8_t>(value);
    switch (id) {
        case option_id::reference:
            set.nominal = hertz(static_cast<std::uint64_t>(value));
            break;
        case option_id::output:
            one.output = small;
            break;
        case option_id::pll:
            one.pll = static_cast<pll_select>(small);
            break;
        case option_id::drive:
            r.drive = static_cast<output_drive>(small);
            break;
        case option_id::format:
            set.form = static_cast<format>(small);
            break;
        case option_id::quadrature:
            if (r.pair_count < r.pairs.size()) {
                slot(r.pairs, r.pair_count++) = {static_cast<std::uint8_t>(value >> 8U), small,
                                                 text};
            }
            break;
        case option_id::crystal_load:
            set.chip.load = static_cast<crystal_load>(small);
            break;
        case option_id::clkin:
            set.chip.clkin = true;
            break;
        case option_id::ppb:
            set.ppb = static_cast<std::int32_t>(value);
            break;
        case option_id::measured:
            set.measured = frequency{static_cast<std::uint64_t>(value)};
            break;
        case option_id::fixed_denominator:
            one.fixed_denominator = true;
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
void take(const option_entry& o, const problem& written, std::int64_t value, std::string_view text,
          reading& r)
{
    const auto index = static_cast<std::size_t>(o.id);
    slot(r.given, index) = true;
    slot(r.written, index) = written;
    apply(o.id, value, text, r);
}

// One FREQUENCY a run, or N=FREQUENCY operands, one for each output given.
constexpr std::size_t FREQUENCY_OPERANDS = 1U;

// The operands, in order: the FREQUENCY ones up to OUTPUT_COUNT + 1 (more
// than one are the several outputs that the error shows, if there are
// OUTPUT_COUNT at most), and the N=FREQUENCY ones (they hold '=', which no frequency does) up to
// OUTPUT_COUNT + 1: more than OUTPUT_COUNT give an output twice, and the
// kept ones show it.
struct operand_list {
    std::array<const char*, OUTPUT_COUNT + 1U> item{};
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

// FREQUENCY operands, more than one, that are each a frequency of an
// output, as the several outputs that they could be.
void several_outputs(const operand_list& operands, problem& error)
{
    if (operands.count > OUTPUT_COUNT) {
        return;
    }
    for (std::size_t i = 0U; i < operands.count; ++i) {
        std::int64_t millihertz = 0;
        problem scratch;
        if (!read_value(FREQUENCY_RULE, slot(operands.item, i), millihertz, scratch)) {
            return;
        }
    }
    for (std::size_t i = 0U; i < operands.count; ++i) {
        slot(error.several, i) = slot(operands.item, i);
    }
    error.several_count = operands.count;
}

// The one output that a FREQUENCY operand sets, with the options' settings.
void read_frequency(const operand_list& operands, reading& r)
{
    problem& error = r.parsed.error;
    if (operands.count > FREQUENCY_OPERANDS) {
        error.what = problem::kind::extra_operand;
        error.given = slot(operands.item, FREQUENCY_OPERANDS);
        error.previous = slot(operands.item, FREQUENCY_OPERANDS - 1U);
        several_outputs(operands, error);
        return;
    }
    if (misplaced_option(r, {option_id::quadrature, option_id::crystal_load, option_id::clkin},
                         problem::kind::needs_outputs, error)) {
        return;
    }
    if (given(r, option_id::ppb) &&
        misplaced_option(r, {option_id::measured}, problem::kind::not_with_option, error)) {
        error.previous = slot(r.written, static_cast<std::size_t>(option_id::ppb)).given;
        return;
    }
    output_request& one = r.parsed.wanted.one;
    one.drive = r.drive;
    std::int64_t millihertz = 0;
    if (read_value(FREQUENCY_RULE, slot(operands.item, 0U), millihertz, error)) {
        one.wanted = frequency{static_cast<std::uint64_t>(millihertz)};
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
bool read_pairs(const reading& r, const std::array<frequency, OUTPUT_COUNT>& hz,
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
            if (slot(hz, output) == frequency{0U}) {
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

// The whole chip that N=FREQUENCY operands set, an output each, and the
// lags of the quadrature pairs.
void read_outputs(const operand_list& operands, reading& r)
{
    problem& error = r.parsed.error;
    if (operands.count != 0U) {
        error.what = problem::kind::mixed_operands;
        error.given = slot(operands.item, 0U);
        error.previous = slot(operands.output, 0U);
        return;
    }
    if (misplaced_option(
            r,
            {option_id::output, option_id::pll, option_id::measured, option_id::fixed_denominator},
            problem::kind::not_with_outputs, error)) {
        return;
    }
    if (given(r, option_id::clkin) &&
        misplaced_option(r, {option_id::crystal_load}, problem::kind::not_with_option, error)) {
        error.previous = slot(r.written, static_cast<std::size_t>(option_id::clkin)).given;
        return;
    }
    chip_request& chip = r.parsed.wanted.chip;
    std::array<const char*, OUTPUT_COUNT> given_as{};
    for (std::size_t i = 0U; i < operands.output_count; ++i) {
        const std::string_view operand = slot(operands.output, i);
        const std::size_t equals = operand.find('=');
        std::string_view output = operand;
        output.remove_suffix(operand.size() - equals);
        std::string_view wanted = operand;
        wanted.remove_prefix(equals + 1U);
        std::int64_t number = 0;
        if (!read_value(OUTPUT_RULE, output, number, error)) {
            return;
        }
        const auto n = static_cast<std::uint32_t>(number);
        if (slot(given_as, n) != nullptr) {
            error.what = problem::kind::output_twice;
            error.given = operand;
            error.previous = slot(given_as, n);
            error.value = n;
            return;
        }
        slot(given_as, n) = slot(operands.output, i);
        std::int64_t millihertz = 0;
        if (!read_value(FREQUENCY_RULE, wanted, millihertz, error)) {
            error.output = static_cast<std::uint8_t>(n);
            return;
        }
        slot(chip.output, n) = frequency{static_cast<std::uint64_t>(millihertz)};
    }
    r.parsed.wanted.whole_chip = true;
    chip.drive = r.drive;
    read_pairs(r, chip.output, chip.lags, error);
}

// The reference, given or not: 10 MHz to 40 MHz from a crystal, 10 MHz to
// 100 MHz into CLKIN, whose divided value must be whole millihertz.
void read_reference(reading& r)
{
    problem& error = r.parsed.error;
    frequency& nominal = r.parsed.wanted.nominal;
    const bool clkin = given(r, option_id::clkin);
    std::int64_t millihertz = 0;
    if (r.reference != nullptr) {
        if (!read_value(clkin ? CLKIN_RULE : REFERENCE_RULE, r.reference, millihertz, error)) {
            return;
        }
        nominal = frequency{static_cast<std::uint64_t>(millihertz)};
    }
    if (clkin && clkin_pll(nominal) == frequency{0U}) {
        error.what = problem::kind::clkin_not_whole;
        error.given = r.reference;
        set_frequency(error, nominal);
    }
}

// Whether a reference can be planned from: 10 MHz to 40 MHz.
bool reference_in_range(frequency reference)
{
    return reference >= hertz(PLAN_REFERENCE_MIN_HZ) && reference <= hertz(PLAN_REFERENCE_MAX_HZ);
}

// The reference that the plan takes: the one given, or corrected by --ppb
// or from --measured (the nominal plan's achieved output, rounded to the
// nearest millihertz, reads measured); a correction that leaves 10 MHz to
// 40 MHz (CLKIN's 10 MHz to 100 MHz) is refused, and so is a CLKIN
// corrected to a frequency whose division for the PLLs is no whole
// millihertz. Where the nominal reference has no plan, none.
void read_calibration(reading& r)
{
    request& wanted = r.parsed.wanted;
    problem& error = r.parsed.error;
    wanted.reference = wanted.nominal;
    option_id by = option_id::ppb;
    if (given(r, option_id::ppb)) {
        wanted.calibrate = calibration::ppb;
        wanted.reference = calibrated(wanted.nominal, wanted.ppb);
    } else if (given(r, option_id::measured) && !wanted.whole_chip) {
        by = option_id::measured;
        wanted.calibrate = calibration::measured;
        const clock_plan nominal = plan_of(wanted, wanted.nominal);
        if (!nominal.ok) {
            wanted.reference = frequency{0U};
            return;
        }
        wanted.achieved = frequency{(nominal.output_numerator + nominal.output_denominator / 2U) /
                                    nominal.output_denominator};
        wanted.reference = calibrated_from(wanted.nominal, wanted.achieved, wanted.measured);
    } else {
        return;
    }
    const bool clkin = wanted.whole_chip && wanted.chip.clkin;
    if (clkin ? wanted.reference < hertz(CLKIN_MIN_HZ) || wanted.reference > hertz(CLKIN_MAX_HZ)
              : !reference_in_range(wanted.reference)) {
        error = slot(r.written, static_cast<std::size_t>(by));
        error.what = problem::kind::calibrated_out_of_range;
        error.rule = clkin ? CLKIN_RULE : REFERENCE_RULE;
        set_frequency(error, wanted.reference);
    } else if (clkin && clkin_pll(wanted.reference) == frequency{0U}) {
        error = slot(r.written, static_cast<std::size_t>(by));
        error.what = problem::kind::calibrated_not_whole;
        set_frequency(error, wanted.reference);
    }
}

// The request that the operands make.
void read_operands(const operand_list& operands, reading& r)
{
    if (operands.count == 0U && operands.output_count == 0U) {
        r.parsed.error.what = problem::kind::missing_operand;
    } else if (operands.output_count == 0U) {
        read_frequency(operands, r);
    } else {
        read_outputs(operands, r);
    }
    if (r.parsed.error.what == problem::kind::none) {
        read_calibration(r);
    }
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
        std::int64_t value = 0;
        if (use.option->id == option_id::reference) {
            r.reference = use.value;
            take(*use.option, use.written, value, use.value, r);
        } else if (read_value(use.option->rule, use.value, value, parsed.error)) {
            take(*use.option, use.written, value, use.value, r);
        }
    }
    if (parsed.error.what == problem::kind::none) {
        read_reference(r);
    }
    if (parsed.error.what == problem::kind::none && parsed.wanted.act == action::plan) {
        read_operands(operands, r);
    }
    return parsed;
}

}  // namespace plan_cli
