// fracdiv-plan end to end: argument lists to exact standard output,
// standard error and status; its csv read back through the plan tests'
// block decoder; write faults for each format; the README's examples.

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child.h"
#include "divider_cases.h"
#include "fracdiv_version.h"
#include "plan/plan.h"
#include "plan_cases.h"

namespace {

using child::destination;
using child::outcome;

outcome run(const std::vector<std::string>& args, destination where = destination::pipe)
{
    return child::run_program(FRACDIV_PLAN_PATH, where, args);
}

using bytes = std::vector<unsigned>;

// The csv for blocks at pll_first and output_first, the control register at
// control_address and the reset of the PLL.
std::string csv(unsigned pll_first, const bytes& pll, unsigned output_first, const bytes& output,
                unsigned control_address, unsigned control, unsigned reset)
{
    std::string text = "address,value\n";
    std::array<char, 32> line{};
    const auto add = [&](unsigned address, unsigned value) {
        std::snprintf(line.data(), line.size(), "%u,0x%02X\n", address, value);
        text += line.data();
    };
    for (unsigned i = 0U; i < 8U; ++i) {
        add(pll_first + i, pll.at(i));
    }
    for (unsigned i = 0U; i < 8U; ++i) {
        add(output_first + i, output.at(i));
    }
    add(control_address, control);
    add(177U, reset);
    return text;
}

// 10 MHz from 25 MHz: feedback 24 + 0/c, divider 60, R 1.
const bytes pll_10_mhz = {0xFF, 0xFF, 0x00, 0x0A, 0x00, 0xF0, 0x00, 0x00};
const bytes output_10_mhz = {0x00, 0x01, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x00};
const std::string csv_10_mhz = csv(26U, pll_10_mhz, 42U, output_10_mhz, 16U, 0x4FU, 0x20U);

template <typename Row>
std::string row_name(const testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

const std::string try_help = "Try 'fracdiv-plan --help'.\n";

struct cli_row {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;  // for status 2, the line before try_help
};

const cli_row cli_rows[] = {
    // Forms of the same frequency.
    {"digits", {"-f", "csv", "10000000"}, 0, csv_10_mhz, ""},
    {"megahertz_attached", {"--format=csv", "10MHz"}, 0, csv_10_mhz, ""},
    {"megahertz_after_a_space", {"--format=csv", "10 MHz"}, 0, csv_10_mhz, ""},
    {"unit_in_any_case", {"--format=csv", "10mhz"}, 0, csv_10_mhz, ""},
    {"kilohertz_with_a_fraction", {"--format=csv", "10000.000 kHz"}, 0, csv_10_mhz, ""},
    {"hertz", {"--format=csv", "10000000Hz"}, 0, csv_10_mhz, ""},
    {"fraction_below_a_hertz",
     {"--format=csv", "9.999999999999MHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '9.999999999999MHz': not a whole number of hertz\n"},
    {"zeros_past_the_hertz", {"--format=csv", "10.0000000000MHz"}, 0, csv_10_mhz, ""},
    {"leading_zeros", {"--format=csv", "0010MHz"}, 0, csv_10_mhz, ""},
    // Options, anywhere; the last of a repeated one holds.
    {"option_after_the_operand", {"10MHz", "--format", "csv"}, 0, csv_10_mhz, ""},
    {"end_of_options", {"-fcsv", "--", "10MHz"}, 0, csv_10_mhz, ""},
    {"last_format_holds", {"-f", "text", "-f", "csv", "10MHz"}, 0, csv_10_mhz, ""},
    {"output_5",
     {"-f", "csv", "-o", "5", "10MHz"},
     0,
     csv(26U, pll_10_mhz, 82U, output_10_mhz, 21U, 0x4FU, 0x20U),
     ""},
    {"pll_b",
     {"--format=csv", "--pll=B", "10MHz"},
     0,
     csv(34U, pll_10_mhz, 42U, output_10_mhz, 16U, 0x6FU, 0x80U),
     ""},
    {"pll_b_in_lower_case",
     {"--format=csv", "-p", "b", "10MHz"},
     0,
     csv(34U, pll_10_mhz, 42U, output_10_mhz, 16U, 0x6FU, 0x80U),
     ""},
    {"drive_2_ma",
     {"-fcsv", "-d2", "10MHz"},
     0,
     csv(26U, pll_10_mhz, 42U, output_10_mhz, 16U, 0x4CU, 0x20U),
     ""},
    {"drive_6_ma_output_3_pll_b",
     {"-fcsv", "--drive=6", "-o3", "-pB", "10MHz"},
     0,
     csv(34U, pll_10_mhz, 66U, output_10_mhz, 19U, 0x6EU, 0x80U),
     ""},
    {"reference_27_mhz_second_divider",
     {"-f", "csv", "-r", "27 MHz", "100MHz"},
     0,
     csv(26U, {0xFF, 0xFF, 0x00, 0x0C, 0xD0, 0xF9, 0x7A, 0xD0}, 42U,
         {0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00}, 16U, 0x4FU, 0x20U),
     ""},
    {"r_128_at_2_5_khz",
     {"-f", "csv", "2.5kHz"},
     0,
     csv(26U, {0xFF, 0xFF, 0x00, 0x0A, 0x01, 0xFA, 0x36, 0x81}, 42U,
         {0x00, 0x01, 0x73, 0xA8, 0x00, 0x00, 0x00, 0x00}, 16U, 0x4FU, 0x20U),
     ""},
    {"divide_by_4_at_200_mhz",
     {"-f", "csv", "200MHz"},
     0,
     csv(26U, {0xFF, 0xFF, 0x00, 0x0E, 0x00, 0xF0, 0x00, 0x00}, 42U,
         {0x00, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00}, 16U, 0x4FU, 0x20U),
     ""},
    {"version", {"--version"}, 0, "fracdiv-plan " FRACDIV_VERSION "\n", ""},
    {"version_short", {"-V", "10MHz"}, 0, "fracdiv-plan " FRACDIV_VERSION "\n", ""},
    // No plan: status 1, one line.
    {"no_plan_from_27_mhz",
     {"-r", "27000000", "150000001"},
     1,
     "",
     "fracdiv-plan: no plan for 150000001 Hz from a 27000000 Hz reference: no divider gives it "
     "a VCO of 600 MHz to 900 MHz\n"},
    // Usage errors and bad values: status 2, nothing on stdout.
    {"no_operand", {}, 2, "", "fracdiv-plan: missing FREQUENCY\n"},
    {"extra_operand", {"10MHz", "20MHz"}, 2, "", "fracdiv-plan: extra operand '20MHz'\n"},
    {"empty", {""}, 2, "", "fracdiv-plan: invalid frequency '': empty\n"},
    {"plus_sign",
     {"+10MHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '+10MHz': not whole hertz as digits, or a decimal number "
     "with Hz, kHz or MHz\n"},
    {"minus_sign_is_an_option", {"-10MHz"}, 2, "", "fracdiv-plan: unknown option '-1'\n"},
    {"space_before",
     {" 10MHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency ' 10MHz': not whole hertz as digits, or a decimal number "
     "with Hz, kHz or MHz\n"},
    {"space_after",
     {"10MHz "},
     2,
     "",
     "fracdiv-plan: invalid frequency '10MHz ': not whole hertz as digits, or a decimal number "
     "with Hz, kHz or MHz\n"},
    {"two_spaces",
     {"10  MHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '10  MHz': not whole hertz as digits, or a decimal number "
     "with Hz, kHz or MHz\n"},
    {"tab_written_as_an_escape",
     {"10\tMHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '10\\tMHz': not whole hertz as digits, or a decimal "
     "number with Hz, kHz or MHz\n"},
    {"newline_kept_off_the_line",
     {"10\nMHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '10\\nMHz': not whole hertz as digits, or a decimal "
     "number with Hz, kHz or MHz\n"},
    {"control_byte_in_an_operand",
     {"10MHz", "\x1b[2J"},
     2,
     "",
     "fracdiv-plan: extra operand '\\x1B[2J'\n"},
    {"hexadecimal",
     {"0x10"},
     2,
     "",
     "fracdiv-plan: invalid frequency '0x10': not whole hertz as digits, or a decimal number "
     "with Hz, kHz or MHz\n"},
    {"exponent",
     {"1e7"},
     2,
     "",
     "fracdiv-plan: invalid frequency '1e7': not whole hertz as digits, or a decimal number "
     "with Hz, kHz or MHz\n"},
    {"two_points",
     {"7.5.3"},
     2,
     "",
     "fracdiv-plan: invalid frequency '7.5.3': not whole hertz as digits, or a decimal number "
     "with Hz, kHz or MHz\n"},
    {"no_digit_before_the_point",
     {".5MHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '.5MHz': not whole hertz as digits, or a decimal number "
     "with Hz, kHz or MHz\n"},
    {"no_digit_after_the_point",
     {"5.MHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '5.MHz': not whole hertz as digits, or a decimal number "
     "with Hz, kHz or MHz\n"},
    {"unknown_unit",
     {"1GHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '1GHz': not whole hertz as digits, or a decimal number "
     "with Hz, kHz or MHz\n"},
    {"unit_alone",
     {"MHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency 'MHz': not whole hertz as digits, or a decimal number "
     "with Hz, kHz or MHz\n"},
    {"decimal_without_unit",
     {"7.074"},
     2,
     "",
     "fracdiv-plan: invalid frequency '7.074': a decimal number needs a unit: Hz, kHz or MHz\n"},
    {"too_many_digits_after_the_point",
     {"7.0740001MHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '7.0740001MHz': not a whole number of hertz\n"},
    {"half_a_hertz",
     {"2500.5Hz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '2500.5Hz': not a whole number of hertz\n"},
    {"overflow_at_2_to_32",
     {"4294967296"},
     2,
     "",
     "fracdiv-plan: invalid frequency '4294967296': more than 4294967295 Hz, the most that 32 "
     "bits hold\n"},
    {"overflow_after_the_unit",
     {"4294.967296MHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '4294.967296MHz': more than 4294967295 Hz, the most that "
     "32 bits hold\n"},
    {"overflow_of_many_digits",
     {"99999999999999999999999"},
     2,
     "",
     "fracdiv-plan: invalid frequency '99999999999999999999999': more than 4294967295 Hz, the "
     "most that 32 bits hold\n"},
    {"largest_32_bits_out_of_range",
     {"4294967295"},
     2,
     "",
     "fracdiv-plan: invalid frequency '4294967295': 4294967295 Hz is outside 2.5 kHz to 200 "
     "MHz\n"},
    {"below_range",
     {"2499"},
     2,
     "",
     "fracdiv-plan: invalid frequency '2499': 2499 Hz is outside 2.5 kHz to 200 MHz\n"},
    {"above_range",
     {"200.000001MHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '200.000001MHz': 200000001 Hz is outside 2.5 kHz to 200 "
     "MHz\n"},
    {"unknown_long_option",
     {"--frequency=7", "10MHz"},
     2,
     "",
     "fracdiv-plan: unknown option '--frequency=7'\n"},
    {"unknown_short_option", {"-x", "10MHz"}, 2, "", "fracdiv-plan: unknown option '-x'\n"},
    {"option_without_its_value",
     {"10MHz", "--reference"},
     2,
     "",
     "fracdiv-plan: option '--reference' needs a value\n"},
    {"reference_below_range",
     {"-r", "9.999999MHz", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid reference '9.999999MHz': 9999999 Hz is outside 10 MHz to 40 MHz\n"},
    {"reference_above_range",
     {"--reference=40000001", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid reference '40000001': 40000001 Hz is outside 10 MHz to 40 MHz\n"},
    {"reference_not_a_number",
     {"--reference=crystal", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid reference 'crystal': not whole hertz as digits, or a decimal number "
     "with Hz, kHz or MHz\n"},
    {"output_6", {"-o", "6", "10MHz"}, 2, "", "fracdiv-plan: invalid output '6': not 0 to 5\n"},
    {"output_with_two_digits",
     {"--output=05", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid output '05': not 0 to 5\n"},
    {"output_empty",
     {"--output=", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid output '': not 0 to 5\n"},
    {"pll_c", {"--pll=C", "10MHz"}, 2, "", "fracdiv-plan: invalid PLL 'C': not A or B\n"},
    {"pll_ab", {"--pll=AB", "10MHz"}, 2, "", "fracdiv-plan: invalid PLL 'AB': not A or B\n"},
    {"drive_3",
     {"-d", "3", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid drive '3': not 2, 4, 6 or 8 (mA)\n"},
    {"drive_with_unit",
     {"--drive=8mA", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid drive '8mA': not 2, 4, 6 or 8 (mA)\n"},
    {"format_json",
     {"--format=json", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid format 'json': not text, csv or c\n"},
    {"format_in_upper_case",
     {"-f", "CSV", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid format 'CSV': not text, csv or c\n"},
};

void PrintTo(const cli_row& row, std::ostream* out)
{
    *out << row.name;
}

class Arguments : public testing::TestWithParam<cli_row> {};

TEST_P(Arguments, ExactStreamsAndStatus)
{
    const cli_row& row = GetParam();
    const outcome result = run(row.args);
    EXPECT_EQ(result.status, row.status);
    // A usage error or a bad value: nothing on stdout, and the pointer to --help.
    EXPECT_EQ(result.out, row.status == 2 ? "" : row.out);
    EXPECT_EQ(result.err, row.status == 2 ? row.err + try_help : row.err);
}

INSTANTIATE_TEST_SUITE_P(Plan, Arguments, testing::ValuesIn(cli_rows), row_name<cli_row>);

TEST(PlanHelp, ListsTheFormsAndOptions)
{
    const outcome result = run({"--help", "--bogus-after-help"});
    // An unknown option is a usage error even beside --help.
    EXPECT_EQ(result.status, 2);
    const outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: fracdiv-plan [OPTION]... FREQUENCY\n", 0), 0U);
    for (const char* shown :
         {"7074000", "7.074MHz", "'7.074 MHz'", "7074kHz", "--reference=HZ", "--output=N",
          "--pll=A|B", "--drive=MA", "--format=FORMAT", "--version"}) {
        EXPECT_NE(help.out.find(shown), std::string::npos) << shown;
    }
}

// The csv read back: its two blocks decoded as the register table says,
// and the frequency they give, for the plan's achieved one.
plan_cases::block_output decode_csv(const std::string& text, std::uint32_t reference_hz)
{
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    if (line != "address,value") {
        return {};
    }
    multisynth_registers pll{};
    multisynth_registers out{};
    unsigned count = 0U;
    while (std::getline(lines, line)) {
        unsigned address = 0U;
        unsigned value = 0U;
        if (std::sscanf(line.c_str(), "%u,0x%2X", &address, &value) != 2) {
            return {};
        }
        // NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): within the blocks
        if (address >= 26U && address < 34U) {
            pll.value[address - 26U] = static_cast<std::uint8_t>(value);
        } else if (address >= 42U && address < 50U) {
            out.value[address - 42U] = static_cast<std::uint8_t>(value);
        }
        // NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
        ++count;
    }
    plan_cases::block_output result = plan_cases::output_of(reference_hz, pll, out);
    result.ok = result.ok && count == 18U;
    return result;
}

// The csv for output_hz from reference_hz gives the plan's achieved output.
testing::AssertionResult csv_gives_the_plan(std::uint32_t reference_hz, std::uint32_t output_hz)
{
    const clock_plan plan = plan_clock(reference_hz, output_hz);
    const outcome result = run(
        {"--format=csv", "--reference=" + std::to_string(reference_hz), std::to_string(output_hz)});
    if (result.status != (plan.ok ? 0 : 1)) {
        return testing::AssertionFailure() << "status " << result.status << ": " << result.err;
    }
    if (!plan.ok) {
        return testing::AssertionSuccess();
    }
    const plan_cases::block_output decoded = decode_csv(result.out, reference_hz);
    // numerator / denominator against the plan's, both times 128.
    if (!decoded.ok || decoded.numerator != plan.output_numerator * 128U ||
        decoded.denominator != plan.output_denominator * 128U) {
        return testing::AssertionFailure() << "the csv decodes to " << decoded.numerator << " / "
                                           << decoded.denominator << ":\n"
                                           << result.out;
    }
    return testing::AssertionSuccess();
}

TEST(PlanCsv, DecodesToThePlansAchievedFrequency)
{
    cases::sample random;
    for (const std::uint32_t reference_hz : {25000000U, 27000000U}) {
        for (unsigned i = 0U; i < 100U; ++i) {
            // Outputs of every magnitude from 2.5 kHz to 200 MHz.
            const std::uint32_t output_hz = 2500U + (random.next() >> (i % 16U)) % 199997501U;
            EXPECT_TRUE(csv_gives_the_plan(reference_hz, output_hz)) << output_hz << " Hz";
        }
    }
}

// Write faults, for each format: as fracdiv does.
struct fault_row {
    const char* name;
    destination where;
    int status;
    int signal;
    int error;
};

const fault_row fault_rows[] = {
    {"full_device", destination::full_device, 1, 0, ENOSPC},
    {"line_buffered_full_device", destination::line_buffered_full_device, 1, 0, ENOSPC},
    {"closed", destination::closed, 1, 0, EBADF},
    {"no_reader", destination::no_reader, -1, SIGPIPE, 0},
    {"no_reader_sigpipe_ignored", destination::no_reader_sigpipe_ignored, 1, 0, EPIPE},
};

void PrintTo(const fault_row& row, std::ostream* out)
{
    *out << row.name;
}

class WriteFaults : public testing::TestWithParam<fault_row> {};

TEST_P(WriteFaults, EachFormatFailsHonestly)
{
    const fault_row& row = GetParam();
    for (const char* form : {"text", "csv", "c"}) {
        const outcome result = run({std::string("--format=") + form, "7074kHz"}, row.where);
        EXPECT_EQ(result.status, row.status) << form;
        EXPECT_EQ(result.signal, row.signal) << form;
        EXPECT_EQ(result.err, row.error != 0 ? child::write_error("fracdiv-plan", row.error) : "")
            << form;
    }
}

INSTANTIATE_TEST_SUITE_P(Plan, WriteFaults, testing::ValuesIn(fault_rows), row_name<fault_row>);

// The README's examples: each "$ fracdiv-plan ..." line, run, must print
// the lines that follow it in the README, up to the end of its block.
std::vector<std::string> words_of(const std::string& command)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool any = false;
    for (const char c : command) {
        if (c == '\'') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) {
                words.push_back(word);
            }
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) {
        words.push_back(word);
    }
    return words;
}

TEST(PlanReadme, ExamplesPrintWhatTheReadmeShows)
{
    std::ifstream readme(FRACDIV_README);
    ASSERT_TRUE(readme) << FRACDIV_README;
    std::string line;
    std::vector<std::pair<std::string, std::string>> examples;
    bool in_block = false;
    bool collecting = false;  // the lines of the last example's output
    while (std::getline(readme, line)) {
        if (line.rfind("```", 0) == 0) {
            in_block = !in_block;
            collecting = false;
        } else if (in_block && line.rfind("$ fracdiv-plan", 0) == 0) {
            examples.emplace_back(line.substr(2), "");
            collecting = true;
        } else if (in_block && line.rfind("$ ", 0) == 0) {
            collecting = false;
        } else if (collecting) {
            examples.back().second += line + "\n";
        }
    }
    ASSERT_GE(examples.size(), 3U) << "the README shows fewer examples than it should";
    for (const auto& [command, shown] : examples) {
        std::vector<std::string> words = words_of(command);
        words.erase(words.begin());
        const outcome result = run(words);
        // Errors show standard error; the rest, standard output.
        EXPECT_EQ(result.out + result.err, shown) << command;
    }
}

}  // namespace
