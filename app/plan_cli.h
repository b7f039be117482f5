// fracdiv-plan in steps, apart from main so that the tests and the fuzz
// targets can call them: parse turns the arguments into a request (or the
// problem with them), plan works out the dividers and the register writes
// without any I/O, and emit prints the writes in the chosen format. run
// does all three and reports what goes wrong. A FREQUENCY operand sets one
// output; N=FREQUENCY operands set the whole chip, every output planned at
// once.

#ifndef FRACDIV_APP_PLAN_CLI_H
#define FRACDIV_APP_PLAN_CLI_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "library.h"

namespace plan_cli {

// The program's name, as its usage and its messages give it.
constexpr const char* program_name = "fracdiv-plan";

// Reads a frequency in hertz to the millihertz: digits, whole hertz
// ("7074000"), or a decimal number with a unit, Hz, kHz or MHz in any case,
// attached or after one space ("7.074MHz", "7.074 MHz", "7074000.5Hz"), its
// places down to the millihertz (zeros past it are taken, any other digit
// is finer than a millihertz and refused), its whole hertz within 32 bits.
// "mHz", millihertz, is refused rather than read as megahertz. On success
// sets read and returns nullptr; otherwise returns why the text is not such
// a frequency (read is then left alone).
const char* parse_hz(const char* text, frequency& read);

enum class format : std::uint8_t { text, csv, c };

// What a run does: print the writes, the usage or the version.
enum class action : std::uint8_t { plan, help, version };

// A FREQUENCY operand: one output at a frequency.
struct output_request {
    frequency wanted{0U};
    std::uint8_t output = 0U;
    pll_select pll = PLL_A;
    output_drive drive = DRIVE_8MA;
    // plan_clock, whose feedback ratio keeps c = FRAC_DENOMINATOR, in place
    // of plan_clock_exact.
    bool fixed_denominator = false;
};

// N=FREQUENCY operands: every output at once (plan_outputs), the writes
// configuration_writes', with one drive for them all, the crystal's load
// or a reference into CLKIN (clkin), and each output's lag (lags[n] = m:
// output n is 90 degrees behind output m).
struct chip_request {
    std::array<frequency, OUTPUT_COUNT> output{};  // 0: not given, powered down
    std::array<std::uint8_t, OUTPUT_COUNT> lags{
        {NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING, NOT_LAGGING}};
    output_drive drive = DRIVE_8MA;
    crystal_load load = CRYSTAL_LOAD_10PF;
    bool clkin = false;
};

// How the reference given is corrected: not at all, by --ppb, or from
// --measured, what one output reads from the nominal reference's plan.
enum class calibration : std::uint8_t { none, ppb, measured };

// What the arguments ask for: the settings of every run, and one output's
// request or the whole chip's, as whole_chip says.
struct request {
    action act = action::plan;
    // The reference that the plan takes: the one given (the crystal's, or
    // CLKIN's for chip.clkin), or that one corrected.
    frequency reference{0U};
    // The reference as given, and its correction: ppb parts per billion, or
    // the one that makes the output read measured where the nominal plan
    // gives achieved (its achieved output to the nearest millihertz).
    frequency nominal{0U};
    calibration calibrate = calibration::none;
    std::int32_t ppb = 0;
    frequency measured{0U};
    frequency achieved{0U};
    format form = format::text;
    bool whole_chip = false;
    output_request one;
    chip_request chip;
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
        extra_operand,            // given: the operand; previous: the one before it;
                                  // several: the frequencies given, where all are
        bad_value,                // given: the value; why: what parse_hz found, or nullptr
        out_of_range,             // given: the value; value and millihertz: what it reads
                                  // as, in hertz, unless beyond_32_bits
        mixed_operands,           // given: a FREQUENCY operand; previous: an N=FREQUENCY one
        output_twice,             // given: the operand; previous: the one before for its output
        not_with_outputs,         // the option, beside N=FREQUENCY operands
        needs_outputs,            // the option, without N=FREQUENCY operands
        not_with_option,          // the option, beside the one in previous as written
        clkin_not_whole,          // given: the reference; value and millihertz: it in
                                  // hertz (corrected, where it is), whose division for
                                  // the PLLs leaves a fraction of a millihertz
        bad_quadrature,           // given: the value; fault: what is wrong with it
        calibrated_out_of_range,  // given: the calibrating option as written;
                                  // value and millihertz: the corrected reference;
                                  // rule: the range it is outside
        calibrated_not_whole,     // given: the calibrating option as written;
                                  // value and millihertz: the corrected CLKIN, whose
                                  // division for the PLLs leaves a fraction of a
                                  // millihertz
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
    // The output of an N=FREQUENCY operand whose frequency is bad, or
    // NO_OUTPUT.
    static constexpr std::uint8_t NO_OUTPUT = 0xFFU;
    std::uint8_t output = NO_OUTPUT;
    // The option as written: a short one's letter, or else a long one.
    char letter = '\0';
    std::string_view given;
    std::string_view previous;
    std::size_t rule = 0U;  // what the value is: an index into the rules of values
    const char* why = nullptr;
    std::uint32_t value = 0U;
    std::uint32_t millihertz = 0U;  // a frequency's below value hertz, 0 to 999
    bool beyond_32_bits = false;
    // FREQUENCY operands, one too many, that could each set an output.
    std::array<std::string_view, OUTPUT_COUNT> several{};
    std::size_t several_count = 0U;
    pair_fault fault = pair_fault::lags_itself;
    unsigned first = 0U;
    unsigned second = 0U;
};

// What parse makes of an argument list: sound when error.what is none.
struct arguments {
    request wanted;
    problem error;
};

// Reads argv[1] to argv[argc - 1]: options (short ones alone or clustered,
// "-oVALUE" or "-o VALUE", long ones or a unique prefix of one, "--name=VALUE"
// or "--name VALUE"), operands anywhere among them, "--" ending the options.
// The first fault found is the one reported.
arguments parse(int argc, const char* const* argv);

// The frequency at the PLLs: the reference, or for the whole chip from
// CLKIN, CLKIN's divided (frequency{0} for one that clkin_pll refuses).
frequency pll_reference(const request& wanted);

// The code of the CLKIN divider that clkin takes.
std::uint8_t clkin_code(frequency clkin);

// Whether a request is shown to the millihertz: a fraction of a hertz in a
// frequency, the reference or CLKIN's divided, or a calibrated reference.
bool in_millihertz(const request& wanted);

// The writes that set one output, or the whole chip.
constexpr std::size_t MAX_WRITES =
    OUTPUT_WRITE_COUNT > CONFIGURATION_WRITE_COUNT ? OUTPUT_WRITE_COUNT : CONFIGURATION_WRITE_COUNT;

struct write_list {
    std::array<register_write, MAX_WRITES> item{};
    std::size_t count = 0U;
    auto begin() const { return item.cbegin(); }
    auto end() const { return std::next(item.cbegin(), static_cast<std::ptrdiff_t>(count)); }
};

// A request planned: one output's plan, or the whole chip's, and their
// writes; ok false when there is none.
struct plan_result {
    bool ok = false;
    clock_plan one{};
    outputs_plan chip{};
    write_list writes;
};

plan_result plan(const request& wanted);

// One output's plan from a reference: plan_clock_exact's, or with
// fixed_denominator plan_clock's, its achieved output in millihertz.
clock_plan plan_of(const request& wanted, frequency reference);

// Prints a result that is ok in the format of the request, with every
// write of the list, on out.
void emit(std::FILE* out, const request& wanted, const plan_result& result);

// The whole program but for the final flush of out: parses the arguments,
// writes the report on out, or one error line (and for a usage error, a
// pointer to --help) on err. Returns the exit status: 0, 1 when there is no
// plan, 2 for a usage error or a bad value. Nothing is written on out
// unless the status is 0. Keeps no state from one call to the next.
int run(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace plan_cli

#endif
