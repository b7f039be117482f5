// fracdiv-plan's option table, the lookup of an option by its name or
// letter, and the usage that --help prints from the table.

#include "options.h"

#include <array>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "library.h"
#include "plan_cli.h"
#include "values.h"

namespace plan_cli {
namespace {

// Holds one table of options that serves both reading and documentation. The argument parser finds
// a row by long name or letter, then takes from it whether a value follows and which rule reads
// that value. The usage printer walks the same rows, so a row added or changed here alters what is
// accepted and what --help shows together. Nothing here changes at run time, and the lookups
// return pointers into the table that stay valid for the whole run.
constexpr std::uint32_t DEFAULT_REFERENCE_HZ = 25000000U;

}  // namespace

// The array's size comes from option_id::count, so a new option needs both an enumerator and a
// row: a surplus row does not compile, but a missing one leaves a last entry with a null name,
// which the loops below would turn into a string_view. The reference's initial value is in hertz,
// though its values are read in millihertz. A rule may stand without a value name, as for clkin,
// where it supplies {range}.
const std::array<option_entry, OPTION_COUNT> options = {{
    {option_id::reference, 'r', "reference", "HZ", REFERENCE_RULE, DEFAULT_REFERENCE_HZ,
     "the reference at the PLL's input, {range}\n(default {default}); with --clkin, CLKIN's,\n"
     "10 MHz to 100 MHz"},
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
    {option_id::clkin, '\0', "clkin", nullptr, CLKIN_RULE, 0U,
     "with N=FREQUENCY operands: the reference is a\nclock into CLKIN, {range}, which "
     "the PLLs\ntake divided by 1, 2 or 4 to 40 MHz or less,\na whole millihertz"},
    {option_id::ppb, '\0', "ppb", "N", PPB_RULE, 0,
     "the reference is N parts per billion off the one\ngiven (above it for N > 0), {range};\n"
     "the plan is made from it corrected"},
    {option_id::measured, '\0', "measured", "HZ", MEASURED_RULE, 0,
     "with FREQUENCY: what the output measured in the\nplan from the reference given; the plan "
     "is made\nfrom the reference that makes it read so"},
    {option_id::fixed_denominator, '\0', "fixed-denominator", nullptr, NO_RULE, 0U,
     "the plan whose feedback ratio has c = {denominator},\nnever above FREQUENCY, in whole hertz "
     "(default:\nthe exact plan)"},
    {option_id::help, 'h', "help", nullptr, NO_RULE, 0U, "show this help and exit"},
    {option_id::version, 'V', "version", nullptr, NO_RULE, 0U, "show the version and exit"},
}};

// An exact name wins over prefixes wherever it stands in the table, so the scan cannot stop at the
// first prefix match. For example, "me" gives measured, while "p" fits both pll and ppb and gives
// nullptr with ambiguous true.
const option_entry* long_option(std::string_view name, bool& ambiguous)
{
    ambiguous = false;
    const option_entry* found = nullptr;
    // Every name starts with the empty string, so without this test an argument such as "--=5"
    // would be reported as ambiguous rather than unknown.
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
            // Once a second match sets this it stays true for later ones, since found is never
            // cleared; only an exact name resets it.
            ambiguous = found != nullptr;
            found = &o;
        }
    }
    return ambiguous ? nullptr : found;
}

const option_entry* short_option(char letter)
{
    for (const option_entry& o : options) {
        // Rows with a long name alone hold '\0' as their letter, so that value must never count as
        // a match. Case matters: 'V' is version, 'v' is nothing.
        if (o.letter != '\0' && o.letter == letter) {
            return &o;
        }
    }
    return nullptr;
}

// Results of the writes are not checked here; a failed one remains in the stream's error flag for
// the caller to look at.
void print_usage(std::FILE* out)
{
    std::fprintf(out, "Usage: %s [OPTION]... FREQUENCY\n  or:  %s [OPTION]... N=FREQUENCY...\n",
                 program_name, program_name);
    std::fputs(
        "Print the Si5351 register writes that set an output to FREQUENCY, or those\n"
        "that set the whole chip: each output N given as N=FREQUENCY (N 0 to 5, each\n"
        "once), all planned together on PLL A and PLL B, the others powered down.\n"
        "\n"
        "FREQUENCY and HZ are hertz to the millihertz: digits, whole hertz (7074000),\n"
        "or a decimal number with a unit, Hz, kHz or MHz in any case, attached or\n"
        "after one space (7.074MHz, '7.074 MHz', 7074kHz, 7074000.5Hz);\n"
        "mHz, millihertz, is refused. With a fraction of a hertz, --ppb or\n"
        "--measured, frequencies are shown to the millihertz.\n"
        "The plan is exact wherever an even output divider allows it: its feedback\n",
        out);
    std::fprintf(out, "ratio a + b/c takes any c up to %" PRIu32 ". Outputs are ",
                 FRAC_DENOMINATOR);
    put_range(out, FREQUENCY_RULE);
    std::fputs(".\n\n", out);
    // The descriptions start two columns after the longest option.
    const auto width = [](const option_entry& o) {
        // The 8 is the length of "  -r, --", and of the six spaces and "--" that replace it where
        // there is no letter; the 1 is the equals sign. So --reference=HZ takes 8 + 9 + 1 + 2 =
        // 20. This must change along with the printing below.
        return 8U + std::string_view(o.name).size() +
               (o.value_name == nullptr ? 0U : 1U + std::string_view(o.value_name).size());
    };
    std::size_t column = 0U;
    for (const option_entry& o : options) {
        column = width(o) > column ? width(o) : column;
    }
    // With --fixed-denominator the longest at 25, descriptions start after 27 characters.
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
        // An empty string padded to a width prints just the spaces, 7 for --reference=HZ. The
        // width is at least 2, so the unsigned subtraction cannot wrap; the cast is there because
        // * takes an int.
        std::fprintf(out, "%*s", static_cast<int>(column - width(o)), "");
        // Consumes the text from the front, a placeholder or a character at a time. Each
        // remove_prefix count is its placeholder's length, braces included, and an unrecognized
        // brace is printed as it stands. Rows with NO_RULE must use neither {range} nor {default},
        // which are printed through the rule.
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
        "--output, --pll, --measured and --fixed-denominator go with FREQUENCY alone,\n"
        "and --measured not with --ppb; the drive sets every output. --clkin is for\n"
        "a part with a CLKIN pin, fed by an external oscillator or a 10 MHz\n"
        "reference, and not with --crystal-load: the part with a crystal alone has\n"
        "no CLKIN.\n"
        "\n"
        "Exit status: 0 when the writes were printed, 1 when there is no plan (for\n"
        "FREQUENCY, with --fixed-denominator alone, or for --measured none from the\n"
        "reference given) or the output could not be written, 2 for a bad argument\n"
        "(a reference corrected to outside its range too).\n",
        out);
}

}  // namespace plan_cli
