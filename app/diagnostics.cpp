// fracdiv-plan's error lines: each problem with the arguments, and each
// request with no plan, as the one line that says so.

#include "diagnostics.h"

#include <array>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "emit.h"
#include "library.h"
#include "options.h"
#include "plan_cli.h"
#include "slot.h"
#include "values.h"

namespace plan_cli {
namespace {

// The start of every error line.
void put_program(std::FILE* err)
{
    std::fprintf(err, "%s: ", program_name);
}

// An argument in an error line, as it stands but for control characters,
// written as \n, \t or \xHH, so that the error stays on one line.
void put_argument(std::FILE* err, std::string_view text)
{
    // Bytes of 0x80 and above fall to the last branch and go out as they stand, so UTF-8 text
    // stays readable. The cast to unsigned char comes first because a plain char may be signed,
    // and such a byte would then be negative. A byte of 0x1B, below 0x20, is written as the four
    // characters \x1B.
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

// The option as the person wrote it: "-o", or "--output" or a prefix of it.
void put_option(std::FILE* err, const problem& error)
{
    // A letter of '\0' marks an option given in its long form, whose text is then in given. The
    // two characters of a short name have no terminator, so the view is built with an explicit
    // length.
    if (error.letter != '\0') {
        const std::array<char, 2> short_name = {'-', error.letter};
        put_quoted(err, std::string_view(short_name.data(), short_name.size()));
    } else {
        put_quoted(err, error.given);
    }
}

// What is wrong with an option of these kinds, after its name.
const char* misused_option(problem::kind what)
{
    // Each text begins with a space because report puts it straight after the quoted option. The
    // default stands for needs_outputs, the one other kind that report sends here, so a further
    // kind routed this way would need a case of its own.
    switch (what) {
        case problem::kind::takes_no_value:
            return " takes no value";
        case problem::kind::needs_value:
            return " needs a value";
        case problem::kind::not_with_outputs:
            return " does not go with N=FREQUENCY operands";
        default:
            return " needs N=FREQUENCY operands";
    }
}

// What is wrong with a quadrature pair, after its value.
void put_pair_fault(std::FILE* err, const problem& error)
{
    // What first and second hold depends on the fault. For lags_twice second is the output that
    // lags and first the one it follows, while for lagging_lagged first is the one that lags. Keep
    // the arguments in these orders, or the sentence names the pair backwards.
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

// An extra operand, and what was meant: a unit after a space, or several
// outputs.
void put_extra_operand(std::FILE* err, const problem& error)
{
    std::fputs("extra operand ", err);
    put_quoted(err, error.given);
    // unit_of needs somewhere to put the scale and the places, but only its answer matters here:
    // whether the extra operand is a unit by itself.
    std::uint64_t scale = 0U;
    unsigned places = 0U;
    if (unit_of(error.given, scale, places)) {
        // The two arguments are joined again inside one pair of quotes: with 7.074 before it and a
        // unit MHz as the extra operand, the hint ends in '7.074 MHz'.
        std::fputs(": a unit after a space needs quotes, as in '", err);
        put_argument(err, error.previous);
        std::fputc(' ', err);
        put_argument(err, error.given);
        std::fputc('\'', err);
    } else if (error.several_count != 0U) {
        // Each as N=FREQUENCY, quoted where it holds a space.
        std::fputs(" (several outputs:", err);
        // The operands are numbered from 0 in the order they are held, as a suggestion of what
        // could be typed. Two of them, 10MHz and 7 MHz, give 0=10MHz '1=7 MHz'.
        for (std::size_t n = 0U; n < error.several_count; ++n) {
            const std::string_view frequency = slot(error.several, n);
            const bool quoted = frequency.find(' ') != std::string_view::npos;
            // Both formats take the one size_t, so the choice changes only the opening quote. The
            // closing one is written after the frequency under the same condition, and the two
            // must stay in step.
            std::fprintf(err, quoted ? " '%zu=" : " %zu=", n);
            put_argument(err, frequency);
            std::fputs(quoted ? "'" : "", err);
        }
        std::fputc(')', err);
    }
}

// A problem's frequency in hertz: "2499 Hz", or to the millihertz where
// it has any: "2499.500 Hz".
void put_problem_frequency(std::FILE* err, const problem& error)
{
    // The frequency is split in two: value has the whole hertz and millihertz the thousandths left
    // over. The fraction is padded to three digits, so 2499 and 5 print as 2499.005 Hz and not as
    // 2499.5 Hz.
    if (error.millihertz == 0U) {
        std::fprintf(err, "%" PRIu32 " Hz", error.value);
    } else {
        std::fprintf(err, "%" PRIu32 ".%03" PRIu32 " Hz", error.value, error.millihertz);
    }
}

// A value that is not one of its rule, or outside its range.
void put_bad_value(std::FILE* err, const problem& error)
{
    const value_rule& rule = slot(rules, error.rule);
    std::fprintf(err, "invalid %s ", rule.subject);
    put_quoted(err, error.given);
    // NO_OUTPUT marks a value that belongs to no numbered output, and then neither the output's
    // number nor the hint about turning it off is printed.
    const bool of_output = error.output != problem::NO_OUTPUT;
    if (of_output) {
        std::fprintf(err, " for output %u", static_cast<unsigned>(error.output));
    }
    if (error.what == problem::kind::out_of_range) {
        // A number beyond 32 bits does not fit value, so the line gives the limit MAX_HZ in its
        // place and leaves value and millihertz unread.
        if (error.beyond_32_bits) {
            std::fprintf(err, ": more than %" PRIu32 " Hz is outside ", MAX_HZ);
        } else {
            std::fputs(": ", err);
            put_problem_frequency(err, error);
            std::fputs(" is outside ", err);
        }
        put_range(err, error.rule);
        // A frequency of exactly 0 for an output reads as an attempt to switch it off, so the line
        // says how that is done. Both parts must be 0, since 0.5 Hz has a value of 0 too, and
        // beyond_32_bits is tested first because value means nothing when it is set.
        if (of_output && !error.beyond_32_bits && error.value == 0U && error.millihertz == 0U) {
            std::fprintf(err, ": to turn output %u off, leave it out",
                         static_cast<unsigned>(error.output));
        }
    } else if (error.why != nullptr) {
        // A reason found while the value was read is more exact than the rule's range, so it is
        // printed instead. Without one, the line falls back on what the rule accepts, and on its
        // unit where it has one.
        std::fprintf(err, ": %s", error.why);
    } else {
        std::fputs(": not ", err);
        put_range(err, error.rule);
        if (rule.unit != nullptr) {
            std::fprintf(err, " (%s)", rule.unit);
        }
    }
}

// After a CLKIN frequency that the PLLs cannot take: its divider.
void put_not_whole_at_the_plls(std::FILE* err, const problem& error)
{
    // The multiplication is done in 64 bits, as hertz times 1000 passes 32 bits from about 4.3 MHz
    // up. clkin_code gives the divider as a power of two, so a code of 2 prints 4. A frequency of
    // 50000000001 mHz, divided by 2, would leave half a millihertz.
    std::fprintf(
        err, " divided by %u for the PLLs is not a whole millihertz",
        1U << clkin_code(frequency{std::uint64_t{error.value} * 1000U + error.millihertz}));
}

// Where the chip has quadrature pairs, what they take, and the lowest
// frequency that this allows where a pair is below it.
void put_quadrature_limits(std::FILE* err, const request& wanted)
{
    const chip_request& chip = wanted.chip;
    bool paired = false;
    frequency below_lowest{0U};
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        if (slot(chip.lags, n) == NOT_LAGGING) {
            continue;
        }
        paired = true;
        const frequency f = slot(chip.output, n);
        // Asks whether f is below the lowest VCO divided by the largest divider, by multiplying
        // instead, so that nothing is lost to rounding. With a lowest VCO of 600 Hz and a divider
        // of 100, 5999 mHz gives 599900 against 600000 and is too low, while 6000 mHz is not.
        // Where several pairs are too low, the last one found is named.
        if (f.millihertz * QUADRATURE_DIVIDER_MAX < std::uint64_t{PLAN_VCO_MIN_HZ} * 1000U) {
            below_lowest = f;
        }
    }
    if (!paired) {
        return;
    }
    std::fprintf(
        err, " (a quadrature pair takes an even divider from %" PRIu32 " to %" PRIu32 ", and R 1",
        QUADRATURE_DIVIDER_MIN, QUADRATURE_DIVIDER_MAX);
    // A frequency of 0 means that no pair was too low; the divider limits are then printed alone,
    // and the bracket opened above is closed either way.
    if (below_lowest != frequency{0U}) {
        std::fputs(": ", err);
        put_frequency(err, wanted, below_lowest);
        std::fputs(" is below its lowest, ", err);
        put_hertz(err, PLAN_VCO_MIN_HZ);
        std::fprintf(err, " / %" PRIu32 " = ", QUADRATURE_DIVIDER_MAX);
        // The quotient is seldom whole, so it is printed as an exact fraction: 600 over 126 would
        // be 4 + 16/21 Hz.
        print_exact(err, PLAN_VCO_MIN_HZ, QUADRATURE_DIVIDER_MAX);
    }
    std::fputc(')', err);
}

}  // namespace

// Each case writes its part without a newline, and the text after the switch ends the line. The
// switch has no default, so a new kind needs its own case or only the program's name and the
// pointer to --help come out.
int report(std::FILE* err, const problem& error)
{
    put_program(err);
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
            // Drops the leading "--", as the names in options are held without it. given must have
            // at least these two characters, since remove_prefix does not check.
            prefix.remove_prefix(2U);
            // The first match follows a colon and later ones follow "or", so two matches print as
            // ": --x or --y".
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
        case problem::kind::needs_value:
        case problem::kind::not_with_outputs:
        case problem::kind::needs_outputs:
            std::fputs("option ", err);
            put_option(err, error);
            std::fputs(misused_option(error.what), err);
            break;
        case problem::kind::not_with_option:
            std::fputs("option ", err);
            put_option(err, error);
            std::fputs(" does not go with ", err);
            put_quoted(err, error.previous);
            break;
        case problem::kind::clkin_not_whole:
            std::fputs("invalid reference ", err);
            put_quoted(err, error.given);
            std::fputs(": ", err);
            put_problem_frequency(err, error);
            put_not_whole_at_the_plls(err, error);
            break;
        case problem::kind::calibrated_out_of_range:
        case problem::kind::calibrated_not_whole:
            std::fputs("the reference corrected by ", err);
            put_option(err, error);
            std::fputs(", ", err);
            // value and millihertz hold the corrected reference here, not a number that was typed,
            // so it is shown to the millihertz even when it is whole.
            put_millihertz(err, frequency{std::uint64_t{error.value} * 1000U + error.millihertz});
            if (error.what == problem::kind::calibrated_not_whole) {
                // No space follows this comma because the text of put_not_whole_at_the_plls begins
                // with one.
                std::fputc(',', err);
                put_not_whole_at_the_plls(err, error);
            } else {
                std::fputs(", is outside ", err);
                put_range(err, error.rule);
            }
            break;
        case problem::kind::missing_operand:
            std::fputs("missing FREQUENCY", err);
            break;
        case problem::kind::extra_operand:
            put_extra_operand(err, error);
            break;
        case problem::kind::bad_value:
        case problem::kind::out_of_range:
            put_bad_value(err, error);
            break;
        case problem::kind::mixed_operands:
            std::fputs("operand ", err);
            put_quoted(err, error.given);
            std::fputs(" names no output, beside ", err);
            put_quoted(err, error.previous);
            std::fputs(": give each output as N=FREQUENCY, or one FREQUENCY alone", err);
            break;
        case problem::kind::output_twice:
            // For this kind value is the number of the output, not a frequency. The earlier
            // operand is named first.
            std::fprintf(err, "output %" PRIu32 " given twice: ", error.value);
            put_quoted(err, error.previous);
            std::fputs(" and ", err);
            put_quoted(err, error.given);
            break;
        case problem::kind::bad_quadrature:
            std::fputs("invalid quadrature ", err);
            put_quoted(err, error.given);
            put_pair_fault(err, error);
            break;
    }
    std::fprintf(err, "\nTry '%s --help'.\n", program_name);
    return 2;
}

int report_no_plan(std::FILE* err, const request& wanted)
{
    put_program(err);
    if (wanted.whole_chip) {
        const chip_request& chip = wanted.chip;
        std::fputs("no plan for ", err);
        put_outputs(err, wanted);
        std::fputs(" from a ", err);
        put_frequency(err, wanted, wanted.reference);
        std::fputs(" reference", err);
        // With CLKIN the PLLs run from the divided reference, so both frequencies are shown: the
        // limits apply to the second, but the first is what was asked for.
        if (chip.clkin) {
            std::fputs(" (", err);
            put_frequency(err, wanted, pll_reference(wanted));
            std::fputs(" at the PLLs)", err);
        }
        std::fputs(": no choice of their PLLs and dividers gives them all", err);
        put_quadrature_limits(err, wanted);
    } else {
        // For --measured, the nominal reference may be the one without a plan.
        const bool nominal = wanted.reference == frequency{0U};
        std::fputs("no plan for ", err);
        put_frequency(err, wanted, wanted.one.wanted);
        std::fputs(nominal ? " from the reference given, " : " from a ", err);
        put_frequency(err, wanted, nominal ? wanted.nominal : wanted.reference);
        std::fputs(nominal ? ", for --measured" : " reference", err);
        const frequency planned = nominal ? wanted.nominal : wanted.reference;
        // The fixed denominator is blamed only when one of the two frequencies has a part below a
        // hertz, such as 7074000500 mHz, which leaves 500. If both are whole hertz, the option is
        // not the cause and the VCO range is given instead.
        if (wanted.one.fixed_denominator &&
            (wanted.one.wanted.millihertz % 1000U != 0U || planned.millihertz % 1000U != 0U)) {
            std::fputs(": with --fixed-denominator, plans take whole hertz", err);
        } else {
            std::fputs(": no divider gives it a VCO of ", err);
            put_hertz(err, PLAN_VCO_MIN_HZ);
            std::fputs(" to ", err);
            put_hertz(err, PLAN_VCO_MAX_HZ);
        }
    }
    std::fputc('\n', err);
    // Status 1 tells a request without a plan from the status 2 of a bad argument.
    return 1;
}

}  // namespace plan_cli
