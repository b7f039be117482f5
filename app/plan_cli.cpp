// fracdiv-plan: the register writes that set an Si5351 output to a
// frequency, planned by plan_clock and packed by the register helpers.

#include "plan_cli.h"

#include <getopt.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "plan/plan.h"
#include "registers/registers.h"

#ifndef FRACDIV_VERSION
#error "FRACDIV_VERSION is set by the build, from the project's version"
#endif

namespace plan_cli {
namespace {

constexpr std::uint32_t MAX_HZ = 0xFFFFFFFFU;

enum class format { text, csv, c };

struct options {
    std::uint32_t reference_hz = 25000000U;
    std::uint8_t output = 0U;
    bool pll_b = false;
    output_drive drive = DRIVE_8MA;
    format form = format::text;
    std::uint32_t frequency_hz = 0U;
};

const char* const usage =
    "Usage: fracdiv-plan [OPTION]... FREQUENCY\n"
    "Print the Si5351 register writes that set an output to FREQUENCY.\n"
    "\n"
    "FREQUENCY and HZ are whole hertz: digits (7074000), or a decimal number\n"
    "with a unit, Hz, kHz or MHz in any case, attached or after one space\n"
    "(7.074MHz, '7.074 MHz', 7074kHz). Outputs are 2.5 kHz to 200 MHz.\n"
    "\n"
    "  -r, --reference=HZ   the reference at the PLL's input, 10 MHz to 40 MHz\n"
    "                       (default 25 MHz)\n"
    "  -o, --output=N       the output, 0 to 5 (default 0)\n"
    "  -p, --pll=A|B        the PLL that drives it (default A)\n"
    "  -d, --drive=MA       its drive strength in mA: 2, 4, 6 or 8 (default 8)\n"
    "  -f, --format=FORMAT  text (the default), csv or c\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "Exit status: 0 when the writes were printed, 1 when FREQUENCY has no plan\n"
    "or the output could not be written, 2 for a bad argument.\n";

// argv[i], from the platform's array.
const char* argument(char** argv, int i)
{
    return argv[i];  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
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
            std::fprintf(err, "\\x%02X", c);
        } else {
            std::fputc(c, err);
        }
    }
}

// "fracdiv-plan: <before>'<argument>'", the start of an error line.
void put_error(std::FILE* err, const char* before, const char* argument)
{
    std::fprintf(err, "fracdiv-plan: %s'", before);
    put_argument(err, argument);
    std::fputc('\'', err);
}

// "fracdiv-plan: invalid <what> '<text>'".
void put_invalid(std::FILE* err, const char* what, const char* text)
{
    std::fprintf(err, "fracdiv-plan: invalid %s '", what);
    put_argument(err, text);
    std::fputc('\'', err);
}

// One error line about a value, then status 2.
int bad_value(std::FILE* err, const char* what, const char* text, const char* why)
{
    put_invalid(err, what, text);
    std::fprintf(err, ": %s\n", why);
    return 2;
}

int usage_error(std::FILE* err)
{
    std::fputs("Try 'fracdiv-plan --help'.\n", err);
    return 2;
}

// A frequency within [least, most], or status 2 with the range named.
int parse_in_range(std::FILE* err, const char* what, const char* text, std::uint32_t least,
                   std::uint32_t most, const char* range, std::uint32_t& hz)
{
    std::uint32_t value = 0U;
    const char* why = parse_hz(text, value);
    if (why != nullptr) {
        return bad_value(err, what, text, why);
    }
    if (value < least || value > most) {
        put_invalid(err, what, text);
        std::fprintf(err, ": %u Hz is outside %s\n", value, range);
        return 2;
    }
    hz = value;
    return 0;
}

int parse_option(int option, const char* value, options& o, std::FILE* err)
{
    const std::string_view text(value);
    switch (option) {
        case 'r':
            return parse_in_range(err, "reference", value, PLAN_REFERENCE_MIN_HZ,
                                  PLAN_REFERENCE_MAX_HZ, "10 MHz to 40 MHz", o.reference_hz);
        case 'o':
            if (text.size() != 1U || text[0] < '0' || text[0] > '5') {
                return bad_value(err, "output", value, "not 0 to 5");
            }
            o.output = static_cast<std::uint8_t>(text[0] - '0');
            return 0;
        case 'p':
            if (text.size() != 1U || (lower(text[0]) != 'a' && lower(text[0]) != 'b')) {
                return bad_value(err, "PLL", value, "not A or B");
            }
            o.pll_b = lower(text[0]) == 'b';
            return 0;
        case 'd':
            if (text == "2") {
                o.drive = DRIVE_2MA;
            } else if (text == "4") {
                o.drive = DRIVE_4MA;
            } else if (text == "6") {
                o.drive = DRIVE_6MA;
            } else if (text == "8") {
                o.drive = DRIVE_8MA;
            } else {
                return bad_value(err, "drive", value, "not 2, 4, 6 or 8 (mA)");
            }
            return 0;
        case 'f':
            if (text == "text") {
                o.form = format::text;
            } else if (text == "csv") {
                o.form = format::csv;
            } else if (text == "c") {
                o.form = format::c;
            } else {
                return bad_value(err, "format", value, "not text, csv or c");
            }
            return 0;
        default:
            return 2;
    }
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
        std::fprintf(out, "%llu Hz", static_cast<unsigned long long>(whole));
        return;
    }
    const std::uint64_t common = gcd(rest, denominator);
    std::fprintf(out, "%llu + %llu/%llu Hz", static_cast<unsigned long long>(whole),
                 static_cast<unsigned long long>(rest / common),
                 static_cast<unsigned long long>(denominator / common));
}

void print_text(std::FILE* out, const options& o, const clock_plan& plan,
                const output_writes_list& writes)
{
    const char pll = o.pll_b ? 'B' : 'A';
    std::fprintf(out, "%u Hz on output %u from a %u Hz reference\n", o.frequency_hz, o.output,
                 o.reference_hz);
    std::fprintf(out, "  PLL %c      feedback %u + %u/%u, VCO ", pll, plan.pll.a, plan.pll.b,
                 plan.pll.c);
    print_exact(out, plan.output_numerator, plan.pll.c);
    std::fprintf(out, "\n  output %u   divider %u%s, R %u\n", o.output, plan.output.a,
                 plan.divide_by_4 ? " (divide-by-4 mode)" : "", 1U << plan.r_div_log2);
    std::fputs("  achieved   ", out);
    print_exact(out, plan.output_numerator, plan.output_denominator);
    // The shortfall, wanted - achieved, times the denominator: below the
    // reference. wanted * denominator is below 2^52, as wanted * d * R is
    // the VCO aimed at.
    const std::uint64_t scaled = std::uint64_t{o.frequency_hz} * plan.output_denominator;
    const std::uint64_t short_by = scaled - plan.output_numerator;
    const std::uint64_t ppb = short_by * 1000000000U / scaled;
    const std::uint64_t thousandths = short_by * 1000000000U % scaled * 1000U / scaled;
    if (short_by == 0U) {
        std::fputs(", error 0 ppb\n", out);
    } else {
        std::fprintf(out, ", error -%llu.%03llu ppb\n", static_cast<unsigned long long>(ppb),
                     static_cast<unsigned long long>(thousandths));
    }
    std::fputs("register writes, address value:\n", out);
    for (const register_write& w : writes.write) {
        std::fprintf(out, "  %u 0x%02X\n", w.address, w.value);
    }
    std::fprintf(out,
                 "Then enable output %u: clear bit %u of register 3, its output disable bits.\n"
                 "PLL %c is shared: its new feedback changes every output that it drives.\n",
                 o.output, o.output, pll);
}

void print_writes(std::FILE* out, const options& o, const clock_plan& plan,
                  const output_writes_list& writes)
{
    if (o.form == format::csv) {
        std::fputs("address,value\n", out);
        for (const register_write& w : writes.write) {
            std::fprintf(out, "%u,0x%02X\n", w.address, w.value);
        }
        return;
    }
    std::fprintf(out,
                 "/* fracdiv-plan: %u Hz on output %u from %u Hz: PLL %c %u + %u/%u, "
                 "divider %u%s, R %u */\n"
                 "static const unsigned char si5351_writes[%u][2] = {\n",
                 o.frequency_hz, o.output, o.reference_hz, o.pll_b ? 'B' : 'A', plan.pll.a,
                 plan.pll.b, plan.pll.c, plan.output.a, plan.divide_by_4 ? " divide-by-4" : "",
                 1U << plan.r_div_log2, static_cast<unsigned>(OUTPUT_WRITE_COUNT));
    for (const register_write& w : writes.write) {
        std::fprintf(out, "    {%u, 0x%02X},\n", w.address, w.value);
    }
    std::fputs("};\n", out);
}

}  // namespace

const char* parse_hz(const char* text, std::uint32_t& hz)
{
    const std::string_view all(text);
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

int run(int argc, char** argv, std::FILE* out, std::FILE* err)
{
    static const std::array<option, 8> long_options = {{
        {"reference", required_argument, nullptr, 'r'},
        {"output", required_argument, nullptr, 'o'},
        {"pll", required_argument, nullptr, 'p'},
        {"drive", required_argument, nullptr, 'd'},
        {"format", required_argument, nullptr, 'f'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    }};
    options o;
    bool help = false;
    bool version = false;
    optind = 0;  // glibc: start afresh, whatever an earlier run left
    opterr = 0;  // the messages below, in this program's form
    for (;;) {
        const int option = getopt_long(argc, argv, ":r:o:p:d:f:hV", long_options.data(), nullptr);
        if (option == -1) {
            break;
        }
        const char* given = argument(argv, optind - 1);
        if (option == '?') {
            const std::array<char, 3> short_option = {'-', static_cast<char>(optopt), '\0'};
            put_error(err, "unknown option ", optopt != 0 ? short_option.data() : given);
            std::fputc('\n', err);
            return usage_error(err);
        }
        if (option == ':') {
            put_error(err, "option ", given);
            std::fputs(" needs a value\n", err);
            return usage_error(err);
        }
        if (option == 'h') {
            help = true;
        } else if (option == 'V') {
            version = true;
        } else if (parse_option(option, optarg, o, err) != 0) {
            return usage_error(err);
        }
    }
    if (help) {
        std::fputs(usage, out);
        return 0;
    }
    if (version) {
        std::fputs("fracdiv-plan " FRACDIV_VERSION "\n", out);
        return 0;
    }
    if (optind >= argc) {
        std::fputs("fracdiv-plan: missing FREQUENCY\n", err);
        return usage_error(err);
    }
    if (optind + 1 < argc) {
        put_error(err, "extra operand ", argument(argv, optind + 1));
        std::fputc('\n', err);
        return usage_error(err);
    }
    if (parse_in_range(err, "frequency", argument(argv, optind), PLAN_OUTPUT_MIN_HZ,
                       PLAN_OUTPUT_MAX_HZ, "2.5 kHz to 200 MHz", o.frequency_hz) != 0) {
        return usage_error(err);
    }

    const clock_plan plan = plan_clock(o.reference_hz, o.frequency_hz);
    if (!plan.ok) {
        std::fprintf(err,
                     "fracdiv-plan: no plan for %u Hz from a %u Hz reference: no divider gives "
                     "it a VCO of 600 MHz to 900 MHz\n",
                     o.frequency_hz, o.reference_hz);
        return 1;
    }
    const output_writes_list writes =
        output_writes(plan, o.output, o.pll_b ? PLL_B : PLL_A, o.drive);
    if (o.form == format::text) {
        print_text(out, o, plan, writes);
    } else {
        print_writes(out, o, plan, writes);
    }
    return 0;
}

}  // namespace plan_cli
