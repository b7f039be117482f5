// fracdiv-plan in three steps, apart from main so that the tests and the
// fuzz targets can call them: parse turns the arguments into one record of
// settings and a list of requests, plan works out the dividers and the
// register writes without any I/O, and emit prints the writes in the chosen
// format. run does all three and reports what goes wrong. A FREQUENCY
// operand sets one output; N=FREQUENCY operands set the whole chip, every
// output planned at once.

#ifndef FRACDIV_APP_PLAN_CLI_H
#define FRACDIV_APP_PLAN_CLI_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "plan/outputs.h"
#include "plan/plan.h"
#include "registers/configuration.h"
#include "registers/registers.h"

namespace plan_cli {

using namespace fracdiv;

// Reads a frequency in whole hertz: digits ("7074000"), or a decimal number
// with a unit, Hz, kHz or MHz in any case, attached or after one space
// ("7.074MHz", "7.074 MHz", "7074kHz"). "mHz", millihertz, is refused
// rather than read as megahertz. On success sets hz and returns nullptr;
// otherwise returns why the text is not such a frequency (hz is then left
// alone).
const char* parse_hz(const char* text, std::uint32_t& hz);

enum class format : std::uint8_t { text, csv, c };

// What a run does: print the writes, the usage or the version.
enum class action : std::uint8_t { plan, help, version };

struct settings {
    action act = action::plan;
    std::uint32_t reference_hz = 0U;
    format form = format::text;
    // plan_clock, whose feedback ratio keeps c = FRAC_DENOMINATOR, in place
    // of plan_clock_exact.
    bool fixed_denominator = false;
    // N=FREQUENCY operands: every output at once (plan_outputs), the
    // writes configuration_writes', with the crystal's load and each
    // output's lag (lags[n] = m: output n is 90 degrees behind output m).
    bool whole_chip = false;
    crystal_load load = CRYSTAL_LOAD_10PF;
    std::array<std::uint8_t, OUTPUT_COUNT> lags{
        {NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING}};
};

// One output to set to a frequency.
struct request {
    std::uint32_t frequency_hz = 0U;
    std::uint8_t output = 0U;
    pll_select pll = PLL_A;
    output_drive drive = DRIVE_8MA;
};

// A chip has OUTPUT_COUNT outputs: no run sets more.
constexpr std::size_t MAX_REQUESTS = OUTPUT_COUNT;

struct request_list {
    std::array<request, MAX_REQUESTS> item{};
    std::size_t count = 0U;
    auto begin() const { return item.cbegin(); }
    auto end() const { return std::next(item.cbegin(), static_cast<std::ptrdiff_t>(count)); }
};

// Why the arguments are not sound, for the one line that says so.
struct problem {
    enum class kind : std::uint8_t {
        none,
        unknown_option,    // the option: a long one as given, value and all
        ambiguous_option,  // the option: "--name", a prefix of more than one
        takes_no_value,    // the option: "--name=..." given a value
        needs_value,       // the option, at the end of the arguments
        missing_operand,
        extra_operand,     // given: the operand; previous: the one before it
        bad_value,         // given: the value; why: what parse_hz found, or nullptr
        out_of_range,      // given: the value; value: what it reads as, in hertz
        mixed_operands,    // given: a FREQUENCY operand; previous: an N=FREQUENCY one
        output_twice,      // given: the operand; previous: the one before for its output
        not_with_outputs,  // the option, beside N=FREQUENCY operands
        needs_outputs,     // the option, without N=FREQUENCY operands
        bad_quadrature,    // given: the value; fault: what is wrong with it
    };
    // What is wrong with a quadrature pair M,N, of outputs first and second.
    enum class pair_fault : std::uint8_t {
        lags_itself,  // M = N
        not_given,    // output first has no N=FREQUENCY operand
        frequencies_differ,
        lags_twice,      // output second already lags output first
        lagging_lagged,  // output first lags output second itself
    };
    kind what = kind::none;
    // The option as written: a short one's letter, or else a long one.
    char letter = '\0';
    std::string_view given;
    std::string_view previous;
    std::size_t rule = 0U;  // what the value is: an index into the rules of values
    const char* why = nullptr;
    std::uint32_t value = 0U;
    pair_fault fault = pair_fault::lags_itself;
    unsigned first = 0U;
    unsigned second = 0U;
};

// What parse makes of an argument list: sound when error.what is none.
struct arguments {
    settings set;
    request_list requests;
    problem error;
};

// Reads argv[1] to argv[argc - 1]: options (short ones alone or clustered,
// "-oVALUE" or "-o VALUE", long ones or a unique prefix of one, "--name=VALUE"
// or "--name VALUE"), operands anywhere among them, "--" ending the options.
// The first fault found is the one reported.
arguments parse(int argc, const char* const* argv);

// The writes that set the outputs: every request's in turn, or the whole
// chip's.
constexpr std::size_t MAX_WRITES = MAX_REQUESTS * OUTPUT_WRITE_COUNT > CONFIGURATION_WRITE_COUNT
                                       ? MAX_REQUESTS* OUTPUT_WRITE_COUNT
                                       : CONFIGURATION_WRITE_COUNT;

struct write_list {
    std::array<register_write, MAX_WRITES> item{};
    std::size_t count = 0U;
    auto begin() const { return item.cbegin(); }
    auto end() const { return std::next(item.cbegin(), static_cast<std::ptrdiff_t>(count)); }
};

// The plans for the requests and their writes; ok false, with the first
// request that has no plan, when any has none. For the whole chip, its
// plan in chip, ok false when it has none.
struct plan_result {
    bool ok = false;
    std::size_t failed = 0U;
    std::array<clock_plan, MAX_REQUESTS> plans{};
    outputs_plan chip{};
    write_list writes;
};

plan_result plan(const settings& set, const request_list& requests);

// Prints a result that is ok in the format of set, with every write of the
// list, on out.
void emit(std::FILE* out, const settings& set, const request_list& requests,
          const plan_result& result);

// The whole program but for the final flush of out: parses the arguments,
// writes the report on out, or one error line (and for a usage error, a
// pointer to --help) on err. Returns the exit status: 0, 1 when there is no
// plan, 2 for a usage error or a bad value. Nothing is written on out
// unless the status is 0. Keeps no state from one call to the next.
int run(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace plan_cli

#endif
