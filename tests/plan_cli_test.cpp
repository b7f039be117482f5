// fracdiv-plan's steps in-process: argument lists through plan_cli::parse
// and plan_cli::run, on temporary files, to exact standard output, standard
// error and status; each problem's one line apart from the arguments that
// make it; the request and plan records; its csv read back through the plan
// tests' block decoder; the README's and the man page's examples. The built
// program itself for what only it shows: its exit status and real streams,
// and write faults for each format.

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/diagnostics.h"
#include "app/exact.h"
#include "app/plan_cli.h"
#include "app/values.h"
#include "child.h"
#include "divider_cases.h"
#include "fracdiv_version.h"
#include "gtest_support.h"
#include "plan/plan.h"
#include "plan_cases.h"
#include "wide.h"

using namespace fracdiv;
using namespace fracdiv::literals;

namespace {

using child::destination;
using child::outcome;

// The built program, run as a child with its standard output on where.
outcome run_program(const std::vector<std::string>& args, destination where = destination::pipe)
{
    // The path of the built program is a macro that the build must define, so the test depends on
    // that program having been built first. The child gets the arguments without the program's
    // name, just as run below takes them, so one list of words can be given to both and their
    // outcomes compared.
    return child::run_program(FRACDIV_PLAN_PATH, where, args);
}

// What a temporary file holds, from its start; the file is closed.
std::string contents(std::FILE* file)
{
    // The stream has just been written, so its position is at the end. Rewinding both moves it to
    // the start and makes the change from writing to reading legal, which C requires of a stream
    // open for update.
    std::string text;
    std::rewind(file);
    // The character is kept as an int until it is known not to be EOF. Held in a char, a byte of
    // 0xFF could compare equal to EOF and end the text early.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text += static_cast<char>(c);
    }
    // Closing a file from tmpfile also deletes it, so this function can be called once for each
    // file, and the caller must not touch the pointer afterwards.
    std::fclose(file);
    return text;
}

// The words as argv: the program's name first, a null pointer last.
struct argument_vector {
    // The strings own the characters and argv points into them, so the strings must neither move
    // nor change size once argv is filled. A copy of this struct would hold pointers into the
    // object it was copied from, so the helpers below build it in place and pass it on by its
    // members.
    std::vector<std::string> words;
    std::vector<char*> argv;
    explicit argument_vector(const std::vector<std::string>& args) : words(args)
    {
        // The name goes in before any pointer is taken. An insertion at the front shifts every
        // string and may reallocate the vector, and a short string keeps its characters inside
        // itself, so pointers taken earlier would no longer lead to the right words.
        words.insert(words.begin(), "fracdiv-plan");
        // The loop takes each word by reference, because data() of a copy would point into a
        // temporary that is gone at the end of the turn. The reference is not const, since argv
        // needs char* and not const char*.
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        // C promises main that argv[argc] is null, and option parsers may rely on it when an
        // option at the end lacks its value, as in the row with --reference last.
        argv.push_back(nullptr);
    }
    // The count comes from the words and not from argv, whose closing null pointer is not an
    // argument. For the single argument 10MHz it is 2, while argv holds three pointers.
    int argc() const { return static_cast<int>(words.size()); }
};

// The same, in-process: plan_cli::run with both streams on temporary files.
outcome run(const std::vector<std::string>& args)
{
    // The vector must live until plan_cli::run returns, since argv points into it. The outcome
    // holds strings of its own, so nothing in it depends on the vector afterwards.
    argument_vector vector(args);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    outcome result;
    if (out == nullptr || err == nullptr) {
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // one. The failure is therefore added by hand, and the caller goes on with a default
        // outcome in a test that is already marked as failed.
        ADD_FAILURE() << "tmpfile";
        return result;
    }
    // The function under test has to leave both streams open, because contents rewinds and reads
    // them afterwards. Flushing and closing the real standard output is the program's part, which
    // the Program and WriteFaults tests cover.
    result.status = plan_cli::run(vector.argc(), vector.argv.data(), out, err);
    result.out = contents(out);
    result.err = contents(err);
    return result;
}

plan_cli::arguments parsed(const std::vector<std::string>& args)
{
    // The words die with this local vector when the function returns. The tests that call this
    // therefore look at the problem's kind and at the request's values, and leave the text of a
    // problem to run, which prints it while the words are still alive.
    argument_vector vector(args);
    return plan_cli::parse(vector.argc(), vector.argv.data());
}

using bytes = std::vector<unsigned>;

// The csv for blocks at pll_first and output_first, the control register at
// control_address, spread spectrum off (149 <- 0x00) and the reset of the
// PLL.
std::string csv(unsigned pll_first, const bytes& pll, unsigned output_first, const bytes& output,
                unsigned control_address, unsigned control, unsigned reset)
{
    // The text comes out as one header and 19 writes: eight for the PLL's block, eight for the
    // output's, the control, spread spectrum and the reset. decode_csv further down checks the
    // same count and the same two last places.
    std::string text = "address,value\n";
    std::array<char, 32> line{};
    const auto add = [&](unsigned address, unsigned value) {
        // The address is decimal and the value two upper-case hex digits after 0x, so 177 and 32
        // give 177,0x20. Even the largest unsigned values take 22 characters with the newline,
        // which leaves room for the terminator in 32.
        std::snprintf(line.data(), line.size(), "%u,0x%02X\n", address, value);
        text += line.data();
    };
    // Using at() means that a block laid out by hand with fewer than eight bytes throws, where an
    // unchecked index would compare the program's output with whatever lies beyond the vector.
    for (unsigned i = 0U; i < 8U; ++i) {
        add(pll_first + i, pll.at(i));
    }
    for (unsigned i = 0U; i < 8U; ++i) {
        add(output_first + i, output.at(i));
    }
    // The control is written after both blocks and the reset after everything else. The rows
    // compare whole texts, so a change in the order of the program's writes shows up here even
    // when all the values stay the same.
    add(control_address, control);
    add(149U, 0x00U);
    add(177U, reset);
    return text;
}

// 10 MHz from 25 MHz: divider 60, R 1, a VCO of 600 MHz. The exact plan's
// feedback ratio is 600 / 25 = 24 in lowest terms, 24 + 0/1 (P1 2560, P2 0,
// P3 1); with the fixed denominator it is 24 + 0/1048575 (P3 0xFFFFF).
const bytes pll_10_mhz = {0x00, 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00};
// A block holds the low 16 bits of P3 first, then P1 in three bytes, then a byte shared by the top
// four bits of P3 and of P2, then the low 16 bits of P2. With P3 at 0xFFFFF this gives FF FF at
// the start and F0 in the shared byte, while P1 stays 0xA00 as in the exact plan.
const bytes pll_10_mhz_fixed = {0xFF, 0xFF, 0x00, 0x0A, 0x00, 0xF0, 0x00, 0x00};
// An output's multisynth uses the same parameters as a PLL's feedback: P1 = 128 * 60 - 512 = 7168
// = 0x1C00, with P2 0 and P3 1 since the divider is whole.
const bytes output_10_mhz = {0x00, 0x01, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x00};
// These strings are built when the program starts, in the order in which they are defined here, so
// the byte blocks that they use must stay above them. Moved below, a block would still be an empty
// vector at this point and at() would throw before any test ran.
const std::string csv_10_mhz = csv(26U, pll_10_mhz, 42U, output_10_mhz, 16U, 0x4FU, 0x20U);
const std::string csv_10_mhz_fixed =
    csv(26U, pll_10_mhz_fixed, 42U, output_10_mhz, 16U, 0x4FU, 0x20U);

// The whole chip's csv, in the order that the register table asks for:
// every output disabled (3 <- 0xFF), the PLLs' input (15 <- input: 0x00 for
// the crystal), every output powered down (16 to 23 <- 0x80), the crystal's
// load (183, not written for NO_LOAD), spread spectrum off (149 <- 0x00),
// the blocks given (PLL A's at 26, B's at 34, output n's at 42 + 8n), the
// phases (165 to 170), the controls (16 to 21), the PLLs' reset (177) and
// the outputs enabled (3).
struct block_at {
    // The address of the block's first register; the other seven follow it. The six outputs'
    // blocks are eight apart from 42, so output 5's starts at 42 + 8 * 5 = 82.
    unsigned first;
    bytes value;
};

// One more than the largest value that a register can hold, so it can never be taken for a load
// byte that a row really expects.
constexpr unsigned NO_LOAD = 0x100U;

std::string chip_csv(unsigned load, const std::vector<block_at>& blocks, const bytes& phases,
                     const bytes& controls, unsigned reset, unsigned enabled,
                     unsigned input = 0x00U)
{
    // With a crystal the list has 26 writes and eight more for each block, so one output on one
    // PLL, which takes two blocks, gives 42. From CLKIN it is one write shorter, because the load
    // is left out.
    std::string text = "address,value\n";
    std::array<char, 32> line{};
    const auto add = [&](unsigned address, unsigned value) {
        std::snprintf(line.data(), line.size(), "%u,0x%02X\n", address, value);
        text += line.data();
    };
    // Register 3 is written twice, first here with every bit set and then as the last write of all
    // with the bits of the wanted outputs clear. No output is enabled while the dividers behind it
    // are being changed.
    add(3U, 0xFFU);
    add(15U, input);
    // Eight control registers are powered down although the plan has six outputs. The controls
    // further down write 16 to 21 again, so 22 and 23 keep the 0x80 that they get here.
    for (unsigned n = 0U; n < 8U; ++n) {
        add(16U + n, 0x80U);
    }
    // The load belongs to a crystal, so a plan from CLKIN must not write the register at all. The
    // absence of the line is what is expected then, not a line with some neutral value.
    if (load != NO_LOAD) {
        add(183U, load);
    }
    add(149U, 0x00U);
    // The blocks are printed as the caller lists them, so the caller must give them in the
    // program's order: PLL A's, then PLL B's, then the outputs' by rising number, with a PLL that
    // drives nothing left out.
    for (const block_at& block : blocks) {
        for (unsigned i = 0U; i < 8U; ++i) {
            add(block.first + i, block.value.at(i));
        }
    }
    // All six phases are written, with 0 for an output that lags nothing or is not used, so a
    // phase left in the chip by an earlier setup cannot survive the new one.
    for (unsigned n = 0U; n < 6U; ++n) {
        add(165U + n, phases.at(n));
    }
    // The controls come after the blocks and phases, so an output is powered up when its divider
    // is already in place. An output that was not asked for gets the power-down value a second
    // time.
    for (unsigned n = 0U; n < 6U; ++n) {
        add(16U + n, controls.at(n));
    }
    // The reset value has one bit for each PLL in use: 0x20 for A, 0x80 for B, and so 0xA0 where
    // the plan takes both.
    add(177U, reset);
    // The bits are inverted, a clear bit meaning that the output is enabled. For outputs 0 and 1
    // the value is 0xFF with bits 0 and 1 cleared, 0xFC; bits 6 and 7 stay set in every row.
    add(3U, enabled);
    return text;
}

// Output control bytes: bit 7 powers down, bit 6 the integer mode, bit 5
// PLL B, bits 3:2 = 11 the output's own multisynth, bits 1:0 the drive
// (11 for 8 mA, 00 for 2 mA).
constexpr unsigned OFF = 0x80U;
// Put together from the bits above: 0x40 for the integer mode, 0x0C for the output's own
// multisynth and 0x03 for 8 mA make 0x4F. PLL A is the absence of bit 5.
constexpr unsigned INTEGER_A_8MA = 0x4FU;
// The same with bit 5 added, 0x4F + 0x20 = 0x6F. output_holds uses that bit to find out which
// PLL's block it has to decode for an output.
constexpr unsigned INTEGER_B_8MA = 0x6FU;
// Bit 6 is clear although the divider may be whole. The quadrature rows expect it on both outputs
// of a pair, the lagging one and the one that it lags.
constexpr unsigned FRACTIONAL_A_8MA = 0x0FU;
// The drive fills the two lowest bits, so 2 mA is 0x4C beside 0x4F for 8 mA; 4 mA and 6 mA give
// 0x4D and 0x4E in the rows for --drive.
constexpr unsigned INTEGER_A_2MA = 0x4CU;
// Load capacitance bytes: bits 7:6 01, 10, 11 for 6, 8, 10 pF over 010010.
constexpr unsigned LOAD_6PF = 0x52U;
// The two top bits carry the choice and the other six are the fixed pattern: 0x80 + 0x12 = 0x92
// for 8 pF, and 0xC0 + 0x12 = 0xD2 for 10 pF, which is what a row without --crystal-load expects.
constexpr unsigned LOAD_8PF = 0x92U;
constexpr unsigned LOAD_10PF = 0xD2U;

// 10 MHz alone on output 0: plan_clock_exact's plan, VCO 600 MHz on PLL A,
// divider 60; output 0 enabled alone (3 <- 11111110).
const std::string chip_10_mhz =
    chip_csv(LOAD_10PF, {{26U, pll_10_mhz}, {42U, output_10_mhz}}, {0, 0, 0, 0, 0, 0},
             {INTEGER_A_8MA, OFF, OFF, OFF, OFF, OFF}, 0x20U, 0xFEU);

// 7.074 MHz from 25 MHz, exactly: VCO 608.364 MHz = 25 MHz * (24 + 2091/6250)
// with divider 86. P1 = 3072 + floor(267648 / 6250) - 512 = 2602 = 0xA2A,
// P2 = 267648 - 42 * 6250 = 5148 = 0x141C, P3 = 6250 = 0x186A; the divider's
// P1 = 128 * 86 - 512 = 0x2900.
const bytes pll_7074_khz = {0x18, 0x6A, 0x00, 0x0A, 0x2A, 0x00, 0x14, 0x1C};
// A whole divider leaves P2 at 0 and P3 at 1, so P1 alone tells one output block from another
// here. Divider 60 has 0x1C00 and divider 86 has 0x2900.
const bytes output_86 = {0x00, 0x01, 0x00, 0x29, 0x00, 0x00, 0x00, 0x00};
// 10 MHz on output 0 and 7.074 MHz on output 1: on one PLL one of them
// would take a fractional divider, so output 1 takes PLL B, and both have
// an even integer divider.
const std::string chip_10_mhz_7074_khz = chip_csv(
    LOAD_10PF, {{26U, pll_10_mhz}, {34U, pll_7074_khz}, {42U, output_10_mhz}, {50U, output_86}},
    {0, 0, 0, 0, 0, 0}, {INTEGER_A_8MA, INTEGER_B_8MA, OFF, OFF, OFF, OFF}, 0xA0U, 0xFCU);

// 10 MHz, divider 60, from a reference corrected to 24.999 MHz (25 MHz
// -40000 ppb): feedback 600 / 24.999 = 24 + 24/24999 = 24 + 8/8333, P1 =
// 128 * 24 + floor(1024 / 8333) - 512 = 2560 = 0xA00, P2 = 1024 = 0x400, P3
// = 8333 = 0x208D; or to 24 MHz (where 25 MHz's plan measured 9.6 MHz):
// feedback 25 + 0/1, P1 = 128 * 25 - 512 = 2688 = 0xA80; or to 25.001 MHz
// (+40000 ppb): feedback 600 / 25.001 = 23 + 24977/25001, P1 = 128 * 23 +
// floor(3197056 / 25001) - 512 = 2559 = 0x9FF, P2 = 3197056 - 127 * 25001 =
// 21929 = 0x55A9, P3 = 25001 = 0x61A9.
const std::string csv_10_mhz_from_24999_khz = csv(
    26U, {0x20, 0x8D, 0x00, 0x0A, 0x00, 0x00, 0x04, 0x00}, 42U, output_10_mhz, 16U, 0x4FU, 0x20U);
// Here P1 falls to 0x9FF, one below the 0xA00 of the ratio 24, because the ratio drops just under
// 24. The large P2 of 0x55A9 over P3 0x61A9 makes up the rest, so this case catches a wrong floor
// in the split between P1 and P2.
const std::string csv_10_mhz_from_25001_khz = csv(
    26U, {0x61, 0xA9, 0x00, 0x09, 0xFF, 0x00, 0x55, 0xA9}, 42U, output_10_mhz, 16U, 0x4FU, 0x20U);
// 7074000.5 Hz with divider 100 and a feedback of 28 + 148001/500000. The numbers are worked out
// beside the row half_a_hertz in the table below, and the rows for several outputs use the same
// PLL block.
const std::string csv_7074000_5_hz =
    csv(26U, {0xA1, 0x20, 0x00, 0x0C, 0x25, 0x76, 0xC6, 0xE0}, 42U,
        {0x00, 0x01, 0x00, 0x30, 0x00, 0x00, 0x00, 0x00}, 16U, 0x4FU, 0x20U);
// The ratio from 24 MHz is whole, so P2 and P3 go back to 0 and 1, and only P1 differs from the
// plan for an uncorrected 25 MHz.
const std::string csv_10_mhz_from_24_mhz = csv(
    26U, {0x00, 0x01, 0x00, 0x0A, 0x80, 0x00, 0x00, 0x00}, 42U, output_10_mhz, 16U, 0x4FU, 0x20U);

// 10 MHz from 25 MHz as above, but on output 5 (its block at 82, its
// control at 21), on PLL B (its block at 34; control bit 5, reset bit 7),
// at 2 mA (control bits 1:0 00).
const std::string csv_10_mhz_on_output_5 =
    csv(26U, pll_10_mhz, 82U, output_10_mhz, 21U, 0x4FU, 0x20U);
const std::string csv_10_mhz_on_pll_b = csv(34U, pll_10_mhz, 42U, output_10_mhz, 16U, 0x6FU, 0x80U);
const std::string csv_10_mhz_at_2_ma = csv(26U, pll_10_mhz, 42U, output_10_mhz, 16U, 0x4CU, 0x20U);

// From CLKIN: register 15 0x0C (both PLLs on CLKIN) with the divider's
// code in bits 7:6, and no load. 100 MHz is divided by 4 (code 10b): 25 MHz
// at the PLLs, as from the crystal above. From 10 MHz undivided, 10 MHz on
// output 0 takes PLL A at 600 MHz, feedback 60 + 0/1, the bytes of divider
// 60; 7.074 MHz on output 1 PLL B at 608.364 MHz, feedback 60 + 2091/2500
// (P1 = 7680 + floor(267648 / 2500) - 512 = 7275 = 0x1C6B, P2 = 267648 -
// 107 * 2500 = 148 = 0x94, P3 = 2500 = 0x9C4), divider 86.
constexpr unsigned CLKIN_UNDIVIDED = 0x0CU;
// Made up of 0x0C for both PLLs on CLKIN and the divider's code 2 in bits 7:6: 0x80 + 0x0C = 0x8C.
// input_as_asked builds the same byte from a row's two frequencies.
constexpr unsigned CLKIN_BY_4 = 0x8CU;
const std::string chip_10_mhz_from_clkin_100_mhz =
    chip_csv(NO_LOAD, {{26U, pll_10_mhz}, {42U, output_10_mhz}}, {0, 0, 0, 0, 0, 0},
             {INTEGER_A_8MA, OFF, OFF, OFF, OFF, OFF}, 0x20U, 0xFEU, CLKIN_BY_4);
// The denominator is 2500 and not the 6250 of the plan from 25 MHz, since 608.364 / 10 in lowest
// terms is 60 + 2091/2500. The VCO and the output's divider are the same in both plans.
const bytes pll_7074_khz_from_10_mhz = {0x09, 0xC4, 0x00, 0x1C, 0x6B, 0x00, 0x00, 0x94};
const std::string chip_10_mhz_7074_khz_from_clkin_10_mhz = chip_csv(
    NO_LOAD,
    {{26U, output_10_mhz}, {34U, pll_7074_khz_from_10_mhz}, {42U, output_10_mhz}, {50U, output_86}},
    {0, 0, 0, 0, 0, 0}, {INTEGER_A_8MA, INTEGER_B_8MA, OFF, OFF, OFF, OFF}, 0xA0U, 0xFCU,
    CLKIN_UNDIVIDED);

// 10 MHz alone on output 0 of the whole chip, with a crystal load of 8 pF.
const std::string chip_10_mhz_at_8_pf =
    chip_csv(LOAD_8PF, {{26U, pll_10_mhz}, {42U, output_10_mhz}}, {0, 0, 0, 0, 0, 0},
             {INTEGER_A_8MA, OFF, OFF, OFF, OFF, OFF}, 0x20U, 0xFEU);

// Output 1 90 degrees behind output 0, both at 10 MHz: they share PLL A at
// its lowest VCO, 600 MHz, divider 60 (10 to 126, R 1), both with bit 6
// clear; the lagging output's phase is 60 (0x3C) quarters of a VCO period,
// a quarter of its period.
std::string quadrature_10_mhz(unsigned load)
{
    // At 600 MHz one period of 10 MHz lasts 60 VCO periods, so a quarter of it is 15 periods, or
    // 60 of the quarter periods in which the register counts. The phase therefore equals the
    // divider, a fact that lags_behind uses to check a pair of any frequency.
    return chip_csv(load, {{26U, pll_10_mhz}, {42U, output_10_mhz}, {50U, output_10_mhz}},
                    {0, 0x3C, 0, 0, 0, 0}, {FRACTIONAL_A_8MA, FRACTIONAL_A_8MA, OFF, OFF, OFF, OFF},
                    0x20U, 0xFCU);
}

// The c format of the same writes as a csv, after the comment's text.
std::string c_array(const std::string& comment, const std::string& csv_text)
{
    // The expected array is made from the expected csv, so a row states its register values once,
    // and the two formats cannot drift apart in the table.
    std::istringstream lines(csv_text);
    std::string line;
    std::getline(lines, line);  // the csv's header
    std::string rows;
    unsigned count = 0U;
    while (std::getline(lines, line)) {
        // The line is split at its comma and closed up again with braces, so 16,0x4F turns into
        // {16, 0x4F}, behind four spaces. The value keeps its text, hex digits included.
        const std::size_t comma = line.find(',');
        rows += "    {" + line.substr(0, comma) + ", " + line.substr(comma + 1U) + "},\n";
        ++count;
    }
    // The rows are collected first because the array's declaration, which stands before them,
    // names their number. For a single output's plan that is 19.
    return "/* fracdiv-plan: " + comment + " */\nstatic const unsigned char si5351_writes[" +
           std::to_string(count) + "][2] = {\n" + rows + "};\n";
}

// Built from csv_10_mhz, and so placed after it, since objects in one source file are initialised
// from top to bottom.
const std::string c_10_mhz = c_array(
    "10000000 Hz on output 0 from 25000000 Hz: PLL A 24 + 0/1, divider 60, R 1", csv_10_mhz);

// The text format: the plan's lines, the writes of a csv, then the notes
// for output 0 on PLL A.
std::string text_of(const std::string& plan_lines, const std::string& csv_text)
{
    // The closing note names output 0, bit 0 and PLL A outright. A row may use this helper only
    // for a plan on those two, and the text of any other output would need a note of its own.
    std::istringstream lines(csv_text);
    std::string line;
    std::getline(lines, line);  // the csv's header
    std::string text = plan_lines + "register writes, address value:\n";
    while (std::getline(lines, line)) {
        // One character takes the place of one, so the comma of 16,0x4F turns into the space of 16
        // 0x4F and the rest of the line stays as it was, two spaces further in.
        text += "  " + line.replace(line.find(','), 1U, " ") + "\n";
    }
    return text +
           "Then enable output 0: clear bit 0 of register 3, its output disable bits.\n"
           "PLL A is shared: its new feedback changes every output that it drives.\n";
}

// The whole chip's text: the plan's lines, the writes of a csv, then the
// note for the outputs not given, where there are any.
std::string chip_text_of(const std::string& plan_lines, const std::string& csv_text, bool note)
{
    // The lines are laid out as for a single output, but the closing part differs: the whole
    // chip's writes end by enabling the outputs themselves, so the reader is not told to do it.
    // The one remark left concerns outputs that were not asked for.
    std::istringstream lines(csv_text);
    std::string line;
    std::getline(lines, line);  // the csv's header
    std::string text = plan_lines + "register writes, address value:\n";
    while (std::getline(lines, line)) {
        text += "  " + line.replace(line.find(','), 1U, " ") + "\n";
    }
    return text + (note ? "The outputs not given are powered down and stay disabled.\n" : "");
}

// It ends in a newline, so it closes the line of each message that it is added to. The rows that
// use it do so inside a lambda, because joining two strings needs a time when this one is already
// built.
const std::string not_a_frequency =
    "not whole hertz as digits, or a decimal number with Hz, kHz or MHz\n";

// The tests add this after the message when the status is 2. A row therefore gives the one line
// about the problem and leaves this one out.
const std::string try_help = "Try 'fracdiv-plan --help'.\n";

// A row's expected stream: a literal, or one of the texts laid out above,
// by its address. The table is constant data, built at no run time.
class expected_text {
public:
    // A string literal could also become a std::string and match the two constructors below, but
    // turning an array into a pointer is the better conversion, so a literal always lands here and
    // no temporary is made.
    constexpr expected_text(const char* literal) : literal_(literal) {}
    // The address is stored and not the text. The address of an object at namespace scope is known
    // at compile time, so the table can hold it before the string itself has been built, and the
    // string is read when a test runs.
    constexpr expected_text(const std::string& laid_out) : laid_out_(&laid_out) {}
    expected_text(std::string&&) = delete;  // a temporary would not outlive the table
    // One laid out for this row alone, when the test reads it.
    template <typename Lay_out,
              typename = std::enable_if_t<std::is_convertible<Lay_out, std::string (*)()>::value>>
    constexpr expected_text(Lay_out lay_out) : lay_out_(lay_out)
    {
    }

    std::string str() const
    {
        // Exactly one of the three sources was given at construction. The function is asked first,
        // then the laid-out text, and the literal is what is left, with the empty string as its
        // default.
        if (lay_out_ != nullptr) {
            return lay_out_();
        }
        return laid_out_ != nullptr ? *laid_out_ : std::string(literal_);
    }

private:
    // The defaults let each constructor set its own member alone. The two null pointers below are
    // how str() knows that the text is in neither of the other places.
    const char* literal_ = "";
    const std::string* laid_out_ = nullptr;
    // The constructor for this takes the lambda's own type and not a function pointer. Turning a
    // lambda into a pointer is already one user-defined conversion, and filling an element of the
    // table allows no second one, so a constructor taking the pointer would not accept a lambda
    // written in place.
    std::string (*lay_out_)() = nullptr;
};

// A row with more words than this does not compile. One with fewer is filled up with null
// pointers, and these are what ends the list in arguments_of.
constexpr std::size_t most_arguments = 24;

struct cli_row {
    // The name is meant for the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores, which GoogleTest demands of a parameter's name.
    const char* name;
    const char* args[most_arguments];  // up to the first null
    // 0 for a plan, the help or the version, 1 for a valid request that has no plan, and 2 for a
    // usage error or a bad value. The test uses this number to decide which of the steps must have
    // failed.
    int status;
    // Ignored where the status is 2, since the test then expects nothing on standard output
    // whatever stands here. For the other statuses it is compared in full.
    expected_text out;
    expected_text err;  // for status 2, the line before try_help
};

// Each row is run through the whole program in-process and then through its steps apart. Comparing
// the streams exactly makes wording, spacing and the order of writes part of what is tested, so a
// change to any message has to be made here too. A row with empty braces for its arguments passes
// the program's name alone.
const cli_row cli_rows[] = {
    // Forms of the same frequency.
    {"digits", {"-f", "csv", "10000000"}, 0, csv_10_mhz, ""},
    {"megahertz_attached", {"--format=csv", "10MHz"}, 0, csv_10_mhz, ""},
    {"megahertz_after_a_space", {"--format=csv", "10 MHz"}, 0, csv_10_mhz, ""},
    {"unit_in_any_case", {"--format=csv", "10mhz"}, 0, csv_10_mhz, ""},
    {"megahertz_in_upper_case", {"--format=csv", "10MHZ"}, 0, csv_10_mhz, ""},
    {"megahertz_with_a_lower_case_z", {"--format=csv", "10 Mhz"}, 0, csv_10_mhz, ""},
    {"millihertz_refused",
     {"7.074mHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '7.074mHz': mHz is millihertz, which is not taken: give "
     "hertz, to three places (megahertz is MHz)\n"},
    {"millihertz_after_a_space_refused",
     {"10000 mHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '10000 mHz': mHz is millihertz, which is not taken: give "
     "hertz, to three places (megahertz is MHz)\n"},
    {"reference_in_millihertz_refused",
     {"-r", "27mHz", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid reference '27mHz': mHz is millihertz, which is not taken: give "
     "hertz, to three places (megahertz is MHz)\n"},
    {"kilohertz_with_a_fraction", {"--format=csv", "10000.000 kHz"}, 0, csv_10_mhz, ""},
    {"hertz", {"--format=csv", "10000000Hz"}, 0, csv_10_mhz, ""},
    {"fraction_below_a_millihertz",
     {"--format=csv", "9.999999999999MHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '9.999999999999MHz': finer than a millihertz\n"},
    {"zeros_past_the_hertz", {"--format=csv", "10.0000000000MHz"}, 0, csv_10_mhz, ""},
    {"leading_zeros", {"--format=csv", "0010MHz"}, 0, csv_10_mhz, ""},
    // Options, anywhere; the last of a repeated one holds.
    {"option_after_the_operand", {"10MHz", "--format", "csv"}, 0, csv_10_mhz, ""},
    {"end_of_options", {"-fcsv", "--", "10MHz"}, 0, csv_10_mhz, ""},
    {"last_format_holds", {"-f", "text", "-f", "csv", "10MHz"}, 0, csv_10_mhz, ""},
    {"operand_between_options", {"-f", "csv", "10MHz", "-o", "5"}, 0, csv_10_mhz_on_output_5, ""},
    {"long_option_abbreviated", {"--form=csv", "10MHz"}, 0, csv_10_mhz, ""},
    {"long_option_abbreviated_value_apart",
     {"--ou", "5", "--form", "csv", "10MHz"},
     0,
     csv_10_mhz_on_output_5,
     ""},
    {"cluster_of_flag_and_option",
     {"-Vfcsv", "10MHz"},
     0,
     "fracdiv-plan " FRACDIV_VERSION "\n",
     ""},
    {"cluster_of_flag_and_bad_value",
     {"-Vfjson", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid format 'json': not text, csv or c\n"},
    {"value_that_looks_like_an_option",
     {"-r", "-1", "10MHz"},
     2,
     "",
     [] { return "fracdiv-plan: invalid reference '-1': " + not_a_frequency; }},
    {"option_after_the_end_of_options_is_an_operand",
     {"--", "-10MHz"},
     2,
     "",
     [] { return "fracdiv-plan: invalid frequency '-10MHz': " + not_a_frequency; }},
    {"dash_alone_is_an_operand",
     {"-"},
     2,
     "",
     [] { return "fracdiv-plan: invalid frequency '-': " + not_a_frequency; }},
    {"output_5", {"-f", "csv", "-o", "5", "10MHz"}, 0, csv_10_mhz_on_output_5, ""},
    {"pll_b", {"--format=csv", "--pll=B", "10MHz"}, 0, csv_10_mhz_on_pll_b, ""},
    {"pll_b_in_lower_case", {"--format=csv", "-p", "b", "10MHz"}, 0, csv_10_mhz_on_pll_b, ""},
    {"drive_2_ma", {"-fcsv", "-d2", "10MHz"}, 0, csv_10_mhz_at_2_ma, ""},
    {"drive_with_its_unit",
     {"-fcsv", "--drive=4mA", "10MHz"},
     0,
     [] { return csv(26U, pll_10_mhz, 42U, output_10_mhz, 16U, 0x4DU, 0x20U); },
     ""},
    {"drive_with_its_unit_after_a_space_in_any_case",
     {"-fcsv", "-d", "2 MA", "10MHz"},
     0,
     csv_10_mhz_at_2_ma,
     ""},
    {"drive_with_leading_zeros",
     {"-fcsv", "--drive=006", "10MHz"},
     0,
     [] { return csv(26U, pll_10_mhz, 42U, output_10_mhz, 16U, 0x4EU, 0x20U); },
     ""},
    {"output_with_a_leading_zero",
     {"-fcsv", "--output=01", "10MHz"},
     0,
     [] { return csv(26U, pll_10_mhz, 50U, output_10_mhz, 17U, 0x4FU, 0x20U); },
     ""},
    {"output_with_two_digits", {"-fcsv", "--output=05", "10MHz"}, 0, csv_10_mhz_on_output_5, ""},
    {"format_in_upper_case", {"-f", "CSV", "10MHz"}, 0, csv_10_mhz, ""},
    {"format_c_in_upper_case", {"--format=C", "10MHz"}, 0, c_10_mhz, ""},
    {"format_c", {"-fc", "10MHz"}, 0, c_10_mhz, ""},
    {"pll_a_in_lower_case", {"-fcsv", "-pa", "10MHz"}, 0, csv_10_mhz, ""},
    {"drive_6_ma_output_3_pll_b",
     {"-fcsv", "--drive=6", "-o3", "-pB", "10MHz"},
     0,
     [] { return csv(34U, pll_10_mhz, 66U, output_10_mhz, 19U, 0x6EU, 0x80U); },
     ""},
    // The exact plan, worked out from its rule in plan/plan.h.
    // 100 MHz from 27 MHz: divider 6, VCO 600 MHz, 600 / 27 = 22 + 2/9:
    // P1 = 128 * 22 + 28 - 512 = 0x91C, P2 = 256 - 28 * 9 = 4, P3 = 9.
    {"reference_27_mhz",
     {"-f", "csv", "-r", "27 MHz", "100MHz"},
     0,
     [] {
         // The output's divider of 6 gives P1 = 128 * 6 - 512 = 256 = 0x100, P2 0 and P3 1. The
         // feedback's P2 of 4 and P3 of 9 are small because the exact plan keeps the ratio in
         // lowest terms.
         return csv(26U, {0x00, 0x09, 0x00, 0x09, 0x1C, 0x00, 0x00, 0x04}, 42U,
                    {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, 16U, 0x4FU, 0x20U);
     },
     ""},
    // 2.5 kHz: R 128, 320 kHz, divider 1876, VCO 600.32 MHz, 24 + 8/625:
    // P1 = 3072 + 1 - 512 = 0xA01, P2 = 1024 - 625 = 0x18F, P3 = 0x271.
    {"r_128_at_2_5_khz",
     {"-f", "csv", "2.5kHz"},
     0,
     [] {
         // The third byte of the output's block, 0x73, holds two things. Its upper part is 7, for
         // R = 2^7 = 128, and its lower two bits are the top of P1 = 128 * 1876 - 512 = 239616 =
         // 0x3A800, whose other bytes, A8 and 00, follow.
         return csv(26U, {0x02, 0x71, 0x00, 0x0A, 0x01, 0x00, 0x01, 0x8F}, 42U,
                    {0x00, 0x01, 0x73, 0xA8, 0x00, 0x00, 0x00, 0x00}, 16U, 0x4FU, 0x20U);
     },
     ""},
    // 200 MHz: divide-by-4, VCO 800 MHz, 32 + 0/1.
    {"divide_by_4_at_200_mhz",
     {"-f", "csv", "200MHz"},
     0,
     [] {
         // Divide-by-4 is a mode and not a ratio: 0x0C sets its two bits in the third byte and P1
         // stays 0, though 128 * 4 - 512 would give 0 as well. The feedback of 32 has P1 = 128 *
         // 32 - 512 = 3584 = 0xE00.
         return csv(26U, {0x00, 0x01, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00}, 42U,
                    {0x00, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00}, 16U, 0x4FU, 0x20U);
     },
     ""},
    // 150000001 Hz from 27 MHz: divide-by-4, 600000004 / 27000000 =
    // 22 + 1500001/6750000, whose c is too large; the nearest ratio with c
    // up to 1048575 is 22 + 166667/750001, just below: P1 = 2816 + 28 - 512
    // = 0x91C, P2 = 21333376 - 28 * 750001 = 0x51624, P3 = 0xB71B1.
    {"exact_plan_where_the_fixed_denominator_has_none",
     {"-f", "csv", "-r", "27000000", "150000001"},
     0,
     [] {
         // The sixth byte, 0xB5, joins the top four bits of P3 0xB71B1 and of P2 0x51624. The same
         // request with --fixed-denominator has no plan, which a later row expects with status 1.
         return csv(26U, {0x71, 0xB1, 0x00, 0x09, 0x1C, 0xB5, 0x16, 0x24}, 42U,
                    {0x00, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00}, 16U, 0x4FU, 0x20U);
     },
     ""},
    // Exact, the error 0; above the wanted output, a + before it. 100000001
    // Hz from 27 MHz: 600000006 / 27000000 = 22 + 1000001/4500000, nearest
    // 22 + 111111/499999 (its VCO 600000006 + 6/499999 Hz) from above:
    // P1 = 2816 + 28 - 512 = 0x91C, P2 = 14222208 - 28 * 499999 = 0x3641C,
    // P3 = 0x7A11F.
    {"text_exact",
     {"10MHz"},
     0,
     [] {
         // An exact plan is printed with a plain 0 as its error and no sign. The rows after this
         // one show the other forms, where a sign is kept even if the digits after it are all
         // zero.
         return text_of(
             "10000000 Hz on output 0 from a 25000000 Hz reference\n"
             "  PLL A      feedback 24 + 0/1, VCO 600000000 Hz\n"
             "  output 0   divider 60, R 1\n"
             "  achieved   10000000 Hz, error 0 ppb\n",
             csv_10_mhz);
     },
     ""},
    {"text_above_the_wanted_output",
     {"-r", "27MHz", "100000001"},
     0,
     [] {
         // The output is 1/499999 Hz too high, about 0.00002 ppb of 100 MHz, so three decimals
         // show nothing. The plus sign is then the only hint that the plan is not exact, and this
         // row holds the program to printing it.
         return text_of(
             "100000001 Hz on output 0 from a 27000000 Hz reference\n"
             "  PLL A      feedback 22 + 111111/499999, VCO 600000006 + 6/499999 Hz\n"
             "  output 0   divider 6, R 1\n"
             "  achieved   100000001 + 1/499999 Hz, error +0.000 ppb\n",
             csv(26U, {0xA1, 0x1F, 0x00, 0x09, 0x1C, 0x73, 0x64, 0x1C}, 42U,
                 {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, 16U, 0x4FU, 0x20U));
     },
     ""},
    // Below: 123456789 Hz from 25 MHz, 740740734 / 25000000, nearest
    // 29 + 432437/686812 from below: P1 = 3712 + 80 - 512 = 0xCD0, P2 =
    // 55351936 - 80 * 686812 = 0x635C0, P3 = 0xA7ADC.
    {"text_below_the_wanted_output",
     {"123456789"},
     0,
     [] {
         // The VCO falls 2/171703 Hz short of 740740734 Hz. Divided by 6 that is 1/515109 Hz,
         // which is why the achieved output is written as 123456788 + 515108/515109 Hz and the
         // error as -0.000.
         return text_of(
             "123456789 Hz on output 0 from a 25000000 Hz reference\n"
             "  PLL A      feedback 29 + 432437/686812, VCO 740740733 + 171701/171703 Hz\n"
             "  output 0   divider 6, R 1\n"
             "  achieved   123456788 + 515108/515109 Hz, error -0.000 ppb\n",
             csv(26U, {0x7A, 0xDC, 0x00, 0x0C, 0xD0, 0xA6, 0x35, 0xC0}, 42U,
                 {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, 16U, 0x4FU, 0x20U));
     },
     ""},
    // --fixed-denominator: plan_clock's plan, c = 1048575, as before.
    {"fixed_denominator", {"-fcsv", "--fixed-denominator", "10MHz"}, 0, csv_10_mhz_fixed, ""},
    {"fixed_denominator_abbreviated", {"--fi", "-fcsv", "10MHz"}, 0, csv_10_mhz_fixed, ""},
    {"format_abbreviated_past_the_ambiguity", {"--fo=csv", "10MHz"}, 0, csv_10_mhz, ""},
    {"text_with_a_fixed_denominator",
     {"--fixed-denominator", "7.074MHz"},
     0,
     [] {
         // The output is 42000/601183 Hz, about 0.06986 Hz, too low, which is 9.8759 ppb of 7.074
         // MHz. The text says 9.875, so the error is cut and not rounded, and output_holds below
         // relies on the same rule for several outputs.
         return text_of(
             "7074000 Hz on output 0 from a 25000000 Hz reference\n"
             "  PLL A      feedback 24 + 350811/1048575, VCO 608363993 + 13867/13981 Hz\n"
             "  output 0   divider 86, R 1\n"
             "  achieved   7073999 + 559183/601183 Hz, error -9.875 ppb\n",
             csv(26U, {0xFF, 0xFF, 0x00, 0x0A, 0x2A, 0xFD, 0x2D, 0xAA}, 42U,
                 {0x00, 0x01, 0x00, 0x29, 0x00, 0x00, 0x00, 0x00}, 16U, 0x4FU, 0x20U));
     },
     ""},
    {"reference_27_mhz_second_divider_with_a_fixed_denominator",
     {"-f", "csv", "-r", "27 MHz", "--fixed-denominator", "100MHz"},
     0,
     [] {
         // With the fixed denominator the plan takes divider 8 (P1 = 128 * 8 - 512 = 0x200) and a
         // VCO of 800 MHz, where the exact plan above takes 6 and 600 MHz. The feedback is 29 +
         // 660213/1048575, close to 800 / 27 = 29 + 17/27.
         return csv(26U, {0xFF, 0xFF, 0x00, 0x0C, 0xD0, 0xF9, 0x7A, 0xD0}, 42U,
                    {0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00}, 16U, 0x4FU, 0x20U);
     },
     ""},
    {"r_128_at_2_5_khz_with_a_fixed_denominator",
     {"-f", "csv", "--fixed-denominator", "2.5kHz"},
     0,
     [] {
         // The divider and R are those of the exact plan. The fraction 8/625 would be 13421.76
         // parts of 1048575, and the bytes hold 13421: P1 = 3072 + 1 - 512 = 0xA01 and P2 = 128 *
         // 13421 - 1048575 = 669313 = 0xA3681.
         return csv(26U, {0xFF, 0xFF, 0x00, 0x0A, 0x01, 0xFA, 0x36, 0x81}, 42U,
                    {0x00, 0x01, 0x73, 0xA8, 0x00, 0x00, 0x00, 0x00}, 16U, 0x4FU, 0x20U);
     },
     ""},
    {"divide_by_4_at_200_mhz_with_a_fixed_denominator",
     {"-f", "csv", "--fixed-denominator", "200MHz"},
     0,
     [] {
         // A whole ratio is exact with either denominator, so P1 is the same 0xE00. The difference
         // from the exact plan's bytes is P3, now 0xFFFFF in the first two bytes and the upper
         // half of the sixth.
         return csv(26U, {0xFF, 0xFF, 0x00, 0x0E, 0x00, 0xF0, 0x00, 0x00}, 42U,
                    {0x00, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00}, 16U, 0x4FU, 0x20U);
     },
     ""},
    {"version", {"--version"}, 0, "fracdiv-plan " FRACDIV_VERSION "\n", ""},
    {"version_short", {"-V", "10MHz"}, 0, "fracdiv-plan " FRACDIV_VERSION "\n", ""},
    {"version_abbreviated", {"--vers"}, 0, "fracdiv-plan " FRACDIV_VERSION "\n", ""},
    // N=FREQUENCY operands: the whole chip.
    {"outputs_one", {"-fcsv", "0=10MHz"}, 0, chip_10_mhz, ""},
    {"outputs_unit_after_a_space", {"-fcsv", "0=10 MHz"}, 0, chip_10_mhz, ""},
    {"outputs_with_a_leading_zero", {"--format=csv", "00=10000kHz"}, 0, chip_10_mhz, ""},
    {"outputs_after_the_end_of_options", {"-fcsv", "--", "0=10MHz"}, 0, chip_10_mhz, ""},
    {"outputs_two_plls", {"-fcsv", "0=10MHz", "1=7.074MHz"}, 0, chip_10_mhz_7074_khz, ""},
    {"outputs_in_any_order", {"-fcsv", "1=7074kHz", "0=10000000"}, 0, chip_10_mhz_7074_khz, ""},
    {"crystal_load_6",
     {"-fcsv", "--crystal-load=6", "0=10MHz"},
     0,
     [] {
         // The same plan as chip_10_mhz, with the byte of register 183 changed and nothing else,
         // so a load that leaked into another register would show.
         return chip_csv(LOAD_6PF, {{26U, pll_10_mhz}, {42U, output_10_mhz}}, {0, 0, 0, 0, 0, 0},
                         {INTEGER_A_8MA, OFF, OFF, OFF, OFF, OFF}, 0x20U, 0xFEU);
     },
     ""},
    {"crystal_load_8_with_its_unit",
     {"-fcsv", "--crystal-load=8pF", "0=10MHz"},
     0,
     chip_10_mhz_at_8_pf,
     ""},
    {"crystal_load_abbreviated_unit_after_a_space_in_any_case",
     {"-fcsv", "--cr", "8 PF", "0=10MHz"},
     0,
     chip_10_mhz_at_8_pf,
     ""},
    {"crystal_load_10_with_a_leading_zero",
     {"-fcsv", "--crystal-load=010", "0=10MHz"},
     0,
     chip_10_mhz,
     ""},
    // A quadrature pair, as quadrature_10_mhz lays it out, at any outputs.
    {"quadrature",
     {"-fcsv", "--quadrature=0,1", "--crystal-load", "6", "0=10MHz", "1=10MHz"},
     0,
     [] { return quadrature_10_mhz(LOAD_6PF); },
     ""},
    {"quadrature_lagging_the_higher_output_value_apart",
     {"-fcsv", "--quad", "03,1", "3=10MHz", "1=10MHz"},
     0,
     [] {
         // The first number of the pair is the output that is followed, so output 1 lags output 3
         // here and its phase is the second of the six. 0xF5 is 11110101 in binary, with bits 1
         // and 3 clear for the two outputs.
         return chip_csv(LOAD_10PF, {{26U, pll_10_mhz}, {50U, output_10_mhz}, {66U, output_10_mhz}},
                         {0, 0x3C, 0, 0, 0, 0},
                         {OFF, FRACTIONAL_A_8MA, OFF, FRACTIONAL_A_8MA, OFF, OFF}, 0x20U, 0xF5U);
     },
     ""},
    // 200 MHz takes the divide-by-4 mode, VCO 800 MHz = 25 MHz * 32; 100 MHz
    // divides it by 8 (P1 = 1024 - 512 = 0x200) on the same PLL. The drive
    // is every output's.
    {"outputs_divide_by_4_and_drive_2_ma",
     {"-fcsv", "-d2", "0=200MHz", "2=100MHz"},
     0,
     [] {
         // Outputs 0 and 2 are enabled by 0xFA, 11111010 in binary. Output 1 lies between them
         // unused, which tests that blocks and controls follow the output's number and not its
         // place among the operands.
         return chip_csv(LOAD_10PF,
                         {{26U, {0x00, 0x01, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00}},
                          {42U, {0x00, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00}},
                          {58U, {0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00}}},
                         {0, 0, 0, 0, 0, 0}, {INTEGER_A_2MA, OFF, INTEGER_A_2MA, OFF, OFF, OFF},
                         0x20U, 0xFAU);
     },
     ""},
    {"outputs_c",
     {"-fc", "0=10MHz"},
     0,
     [] {
         // The comment for the whole chip states what was asked for, with the load and the drive,
         // whereas the one for a single output also gives the ratio and the divider.
         return c_array("0=10000000 Hz from 25000000 Hz, crystal load 10 pF, drive 8 mA",
                        chip_10_mhz);
     },
     ""},
    {"outputs_c_quadrature",
     {"--quadrature=0,1", "--format=c", "0=10MHz", "1=10MHz", "--crystal-load=6"},
     0,
     [] {
         // The load is given after the operands here, and the lag is told in the comment beside
         // the output that has it. Both outputs name the same frequency, as a pair must.
         return c_array(
             "0=10000000 Hz, 1=10000000 Hz 90 degrees behind 0 from 25000000 Hz, crystal load "
             "6 pF, drive 8 mA",
             quadrature_10_mhz(LOAD_6PF));
     },
     ""},
    {"outputs_text_two_plls",
     {"0=10MHz", "1=7.074MHz"},
     0,
     [] {
         // Two facts are shown for each output: what it achieves on its first line, and the PLL,
         // divider, R, mode and phase on its second. claim_of reads the same two lines back for
         // the rows of ChipCsv.
         return chip_text_of(
             "outputs from a 25000000 Hz reference, crystal load 10 pF, drive 8 mA\n"
             "  PLL A      feedback 24 + 0/1, VCO 600000000 Hz\n"
             "  PLL B      feedback 24 + 2091/6250, VCO 608364000 Hz\n"
             "  output 0   10000000 Hz, exact\n"
             "             PLL A, divider 60, R 1, integer, phase 0\n"
             "  output 1   7074000 Hz, exact\n"
             "             PLL B, divider 86, R 1, integer, phase 0\n",
             chip_10_mhz_7074_khz, true);
     },
     ""},
    {"outputs_text_quadrature",
     {"--quadrature=0,1", "0=10MHz", "1=10MHz"},
     0,
     [] {
         // The text gives the phase in decimal, 60, where the register's byte is 0x3C. Both
         // outputs say fractional though their divider is whole, since the word follows the mode
         // bit and not the ratio.
         return chip_text_of(
             "outputs from a 25000000 Hz reference, crystal load 10 pF, drive 8 mA\n"
             "  PLL A      feedback 24 + 0/1, VCO 600000000 Hz\n"
             "  output 0   10000000 Hz, exact\n"
             "             PLL A, divider 60, R 1, fractional, phase 0\n"
             "  output 1   10000000 Hz, 90 degrees behind output 0, exact\n"
             "             PLL A, divider 60, R 1, fractional, phase 60\n",
             quadrature_10_mhz(LOAD_10PF), true);
     },
     ""},
    // From CLKIN: the divider and the frequency at the PLLs said.
    {"outputs_text_from_clkin_10_mhz",
     {"--clkin", "-r", "10MHz", "0=10MHz", "1=7.074MHz"},
     0,
     [] {
         // From CLKIN the heading leaves out the crystal load and says what the PLLs receive. Both
         // feedback ratios are larger than from 25 MHz, as the same VCO frequencies are reached
         // from 10 MHz.
         return chip_text_of(
             "outputs from a 10000000 Hz reference, CLKIN divided by 1: 10000000 Hz at the "
             "PLLs, drive 8 mA\n"
             "  PLL A      feedback 60 + 0/1, VCO 600000000 Hz\n"
             "  PLL B      feedback 60 + 2091/2500, VCO 608364000 Hz\n"
             "  output 0   10000000 Hz, exact\n"
             "             PLL A, divider 60, R 1, integer, phase 0\n"
             "  output 1   7074000 Hz, exact\n"
             "             PLL B, divider 86, R 1, integer, phase 0\n",
             chip_10_mhz_7074_khz_from_clkin_10_mhz, true);
     },
     ""},
    {"outputs_from_clkin_100_mhz_divided_by_4",
     {"-r", "100MHz", "--clkin", "-fcsv", "0=10MHz"},
     0,
     chip_10_mhz_from_clkin_100_mhz,
     ""},
    {"outputs_c_from_clkin_100_mhz",
     {"-fc", "--clk", "--reference=100MHz", "0=10MHz"},
     0,
     [] {
         // The comment names 100000000 Hz as the reference, which is what the user gave, and then
         // the 25 MHz at the PLLs, from which the ratios in the writes were worked out.
         return c_array(
             "0=10000000 Hz from 100000000 Hz, CLKIN divided by 4: 25000000 Hz at the PLLs, "
             "drive 8 mA",
             chip_10_mhz_from_clkin_100_mhz);
     },
     ""},
    // One output: plan_clock_exact's plan, as above (2.5 kHz: R 128,
    // divider 1876, 24 + 8/625; 100000001 Hz from 27 MHz: above by less than
    // a thousandth of a ppb).
    {"outputs_text_r_128",
     {"-d", "2", "0=2.5kHz"},
     0,
     [] {
         // The request for a whole chip with one output gives the blocks of the single plan at 2.5
         // kHz. What differs is the frame around them and, through -d, the two lowest bits of the
         // control.
         return chip_text_of(
             "outputs from a 25000000 Hz reference, crystal load 10 pF, drive 2 mA\n"
             "  PLL A      feedback 24 + 8/625, VCO 600320000 Hz\n"
             "  output 0   2500 Hz, exact\n"
             "             PLL A, divider 1876, R 128, integer, phase 0\n",
             chip_csv(LOAD_10PF,
                      {{26U, {0x02, 0x71, 0x00, 0x0A, 0x01, 0x00, 0x01, 0x8F}},
                       {42U, {0x00, 0x01, 0x73, 0xA8, 0x00, 0x00, 0x00, 0x00}}},
                      {0, 0, 0, 0, 0, 0}, {INTEGER_A_2MA, OFF, OFF, OFF, OFF, OFF}, 0x20U, 0xFEU),
             true);
     },
     ""},
    {"outputs_text_above_the_wanted_output",
     {"-r", "27MHz", "5=100000001"},
     0,
     [] {
         // Output 5 alone puts its block at 82 and its control in the last of the six places, and
         // clears bit 5 of register 3, 0xFF - 0x20 = 0xDF. The signed zero of the single plan
         // appears here too.
         return chip_text_of(
             "outputs from a 27000000 Hz reference, crystal load 10 pF, drive 8 mA\n"
             "  PLL A      feedback 22 + 111111/499999, VCO 600000006 + 6/499999 Hz\n"
             "  output 5   100000001 Hz, error +0.000 ppb\n"
             "             PLL A, divider 6, R 1, integer, phase 0\n",
             chip_csv(LOAD_10PF,
                      {{26U, {0xA1, 0x1F, 0x00, 0x09, 0x1C, 0x73, 0x64, 0x1C}},
                       {82U, {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}}},
                      {0, 0, 0, 0, 0, 0}, {OFF, OFF, OFF, OFF, OFF, INTEGER_A_8MA}, 0x20U, 0xDFU),
             true);
     },
     ""},
    {"six_outputs_on_one_pll",
     {"-fcsv", "0=10MHz", "1=10MHz", "2=10MHz", "3=10MHz", "4=10MHz", "5=10MHz"},
     0,
     [] {
         // Seven blocks make this the longest list of writes in the table, 26 + 7 * 8 = 82.
         // Register 3 ends at 0xC0, because the two bits above the six outputs are never cleared.
         return chip_csv(LOAD_10PF,
                         {{26U, pll_10_mhz},
                          {42U, output_10_mhz},
                          {50U, output_10_mhz},
                          {58U, output_10_mhz},
                          {66U, output_10_mhz},
                          {74U, output_10_mhz},
                          {82U, output_10_mhz}},
                         {0, 0, 0, 0, 0, 0},
                         {INTEGER_A_8MA, INTEGER_A_8MA, INTEGER_A_8MA, INTEGER_A_8MA, INTEGER_A_8MA,
                          INTEGER_A_8MA},
                         0x20U, 0xC0U);
     },
     ""},
    // No plan: status 1, one line.
    {"outputs_no_plan_three_above_150_mhz",
     {"0=150000001", "1=160MHz", "2=170MHz"},
     1,
     "",
     "fracdiv-plan: no plan for 0=150000001 Hz, 1=160000000 Hz, 2=170000000 Hz from a 25000000 "
     "Hz reference: no choice of their PLLs and dividers gives them all\n"},
    {"outputs_no_plan_quadrature_at_1_mhz",
     {"--quadrature=0,1", "0=1MHz", "1=1MHz"},
     1,
     "",
     "fracdiv-plan: no plan for 0=1000000 Hz, 1=1000000 Hz 90 degrees behind 0 from a 25000000 "
     "Hz reference: no choice of their PLLs and dividers gives them all (a quadrature pair "
     "takes an even divider from 10 to 126, and R 1: 1000000 Hz is below its lowest, 600 MHz / "
     "126 = 4761904 + 16/21 Hz)\n"},
    {"outputs_no_plan_quadrature_a_hertz_below_its_lowest",
     {"--quadrature=2,0", "0=4761904", "2=4761904", "1=10MHz"},
     1,
     "",
     "fracdiv-plan: no plan for 0=4761904 Hz 90 degrees behind 2, 1=10000000 Hz, 2=4761904 Hz "
     "from a 25000000 Hz reference: no choice of their PLLs and dividers gives them all (a "
     "quadrature pair takes an even divider from 10 to 126, and R 1: 4761904 Hz is below its "
     "lowest, 600 MHz / 126 = 4761904 + 16/21 Hz)\n"},
    {"no_plan_from_27_mhz_with_a_fixed_denominator",
     {"--fixed-denominator", "-r", "27000000", "150000001"},
     1,
     "",
     "fracdiv-plan: no plan for 150000001 Hz from a 27000000 Hz reference: no divider gives it "
     "a VCO of 600 MHz to 900 MHz\n"},
    // Usage errors and bad values: status 2, nothing on stdout.
    {"no_operand", {}, 2, "", "fracdiv-plan: missing FREQUENCY\n"},
    {"extra_operand",
     {"10MHz", "20MHz"},
     2,
     "",
     "fracdiv-plan: extra operand '20MHz' (several outputs: 0=10MHz 1=20MHz)\n"},
    {"extra_operands_as_several_outputs",
     {"-fcsv", "10MHz", "20 MHz", "7074000"},
     2,
     "",
     "fracdiv-plan: extra operand '20 MHz' (several outputs: 0=10MHz '1=20 MHz' 2=7074000)\n"},
    {"extra_operand_that_is_no_frequency",
     {"10MHz", "20"},
     2,
     "",
     "fracdiv-plan: extra operand '20'\n"},
    {"extra_operands_beyond_the_outputs",
     {"1MHz", "2MHz", "3MHz", "4MHz", "5MHz", "6MHz", "7MHz"},
     2,
     "",
     "fracdiv-plan: extra operand '2MHz'\n"},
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
     {"7.0740000001MHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '7.0740000001MHz': finer than a millihertz\n"},
    {"half_a_millihertz",
     {"2500.0005Hz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '2500.0005Hz': finer than a millihertz\n"},
    {"overflow_at_2_to_32",
     {"4294967296"},
     2,
     "",
     "fracdiv-plan: invalid frequency '4294967296': more than 4294967295 Hz is outside 2.5 kHz "
     "to 200 MHz\n"},
    {"reference_overflow",
     {"-r", "4294967296", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid reference '4294967296': more than 4294967295 Hz is outside 10 MHz "
     "to 40 MHz\n"},
    {"overflow_after_the_unit",
     {"4294.967296MHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '4294.967296MHz': more than 4294967295 Hz is outside 2.5 "
     "kHz to 200 MHz\n"},
    {"overflow_of_many_digits",
     {"99999999999999999999999"},
     2,
     "",
     "fracdiv-plan: invalid frequency '99999999999999999999999': more than 4294967295 Hz is "
     "outside 2.5 kHz to 200 MHz\n"},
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
    {"output_10",
     {"--output=10", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid output '10': not 0 to 5\n"},
    {"output_of_many_digits",
     {"--output=000000000000000000001x", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid output '000000000000000000001x': not 0 to 5\n"},
    {"output_beyond_32_bits",
     {"--output=4294967296", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid output '4294967296': not 0 to 5\n"},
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
    {"drive_with_another_unit",
     {"--drive=8mW", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid drive '8mW': not 2, 4, 6 or 8 (mA)\n"},
    {"drive_unit_alone",
     {"--drive=mA", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid drive 'mA': not 2, 4, 6 or 8 (mA)\n"},
    {"drive_unit_after_two_spaces",
     {"--drive=8  mA", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid drive '8  mA': not 2, 4, 6 or 8 (mA)\n"},
    {"drive_0",
     {"-d0", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid drive '0': not 2, 4, 6 or 8 (mA)\n"},
    {"format_json",
     {"--format=json", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid format 'json': not text, csv or c\n"},
    {"format_prefix",
     {"--format=cs", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid format 'cs': not text, csv or c\n"},
    {"pll_with_leading_zero",
     {"--pll=0B", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid PLL '0B': not A or B\n"},
    // Each option error names the option as it was given.
    {"ambiguous_long_option",
     {"--f=csv", "10MHz"},
     2,
     "",
     "fracdiv-plan: ambiguous option '--f': --format or --fixed-denominator\n"},
    {"fixed_denominator_given_a_value",
     {"--fixed-denominator=yes", "10MHz"},
     2,
     "",
     "fracdiv-plan: option '--fixed-denominator' takes no value\n"},
    {"flag_given_a_value",
     {"--version=1"},
     2,
     "",
     "fracdiv-plan: option '--version' takes no value\n"},
    {"help_given_a_value", {"--help=x"}, 2, "", "fracdiv-plan: option '--help' takes no value\n"},
    {"abbreviated_flag_given_a_value",
     {"--vers=", "10MHz"},
     2,
     "",
     "fracdiv-plan: option '--vers' takes no value\n"},
    {"value_missing_at_the_end_of_a_cluster",
     {"-Vo"},
     2,
     "",
     "fracdiv-plan: option '-o' needs a value\n"},
    {"short_option_without_its_value",
     {"10MHz", "-r"},
     2,
     "",
     "fracdiv-plan: option '-r' needs a value\n"},
    {"abbreviated_option_without_its_value",
     {"10MHz", "--ref"},
     2,
     "",
     "fracdiv-plan: option '--ref' needs a value\n"},
    {"unknown_letter_in_a_cluster", {"-Vx"}, 2, "", "fracdiv-plan: unknown option '-x'\n"},
    {"unknown_long_option_alone",
     {"--frobnicate", "10MHz"},
     2,
     "",
     "fracdiv-plan: unknown option '--frobnicate'\n"},
    {"longer_than_a_long_option",
     {"--formats=csv", "10MHz"},
     2,
     "",
     "fracdiv-plan: unknown option '--formats=csv'\n"},
    {"long_option_without_a_name",
     {"--=csv", "10MHz"},
     2,
     "",
     "fracdiv-plan: unknown option '--=csv'\n"},
    {"control_byte_in_an_option",
     {"-\x1b", "10MHz"},
     2,
     "",
     "fracdiv-plan: unknown option '-\\x1B'\n"},
    // A unit typed after a space, unquoted, is an operand of its own.
    {"unit_after_a_space_unquoted",
     {"7.074", "MHz"},
     2,
     "",
     "fracdiv-plan: extra operand 'MHz': a unit after a space needs quotes, as in '7.074 MHz'\n"},
    {"unit_in_any_case_after_a_space_unquoted",
     {"-fcsv", "7074", "khz"},
     2,
     "",
     "fracdiv-plan: extra operand 'khz': a unit after a space needs quotes, as in '7074 khz'\n"},
    // N=FREQUENCY operands and the options that go with one kind alone.
    {"frequency_beside_outputs",
     {"10MHz", "1=20MHz"},
     2,
     "",
     "fracdiv-plan: operand '10MHz' names no output, beside '1=20MHz': give each output as "
     "N=FREQUENCY, or one FREQUENCY alone\n"},
    {"outputs_beside_a_frequency",
     {"1=20MHz", "0=5MHz", "10MHz"},
     2,
     "",
     "fracdiv-plan: operand '10MHz' names no output, beside '1=20MHz': give each output as "
     "N=FREQUENCY, or one FREQUENCY alone\n"},
    {"output_given_twice",
     {"1=10MHz", "0=5MHz", "1=20MHz"},
     2,
     "",
     "fracdiv-plan: output 1 given twice: '1=10MHz' and '1=20MHz'\n"},
    {"output_given_twice_with_a_leading_zero",
     {"1=10MHz", "01=10MHz"},
     2,
     "",
     "fracdiv-plan: output 1 given twice: '1=10MHz' and '01=10MHz'\n"},
    {"seventh_output",
     {"0=1MHz", "1=1MHz", "2=1MHz", "3=1MHz", "4=1MHz", "5=1MHz", "5=2MHz", "0=3MHz"},
     2,
     "",
     "fracdiv-plan: output 5 given twice: '5=1MHz' and '5=2MHz'\n"},
    {"output_6_operand", {"6=10MHz"}, 2, "", "fracdiv-plan: invalid output '6': not 0 to 5\n"},
    {"output_not_a_digit", {"a=10MHz"}, 2, "", "fracdiv-plan: invalid output 'a': not 0 to 5\n"},
    {"output_missing_before_the_equals",
     {"=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid output '': not 0 to 5\n"},
    {"output_a_frequency",
     {"10MHz=1"},
     2,
     "",
     "fracdiv-plan: invalid output '10MHz': not 0 to 5\n"},
    {"output_frequency_missing",
     {"0="},
     2,
     "",
     "fracdiv-plan: invalid frequency '' for output 0: empty\n"},
    {"output_frequency_bad",
     {"0=10MHz", "1=7.5.3"},
     2,
     "",
     [] { return "fracdiv-plan: invalid frequency '7.5.3' for output 1: " + not_a_frequency; }},
    {"output_frequency_with_a_second_equals",
     {"0=1=10MHz"},
     2,
     "",
     [] { return "fracdiv-plan: invalid frequency '1=10MHz' for output 0: " + not_a_frequency; }},
    {"output_frequency_out_of_range",
     {"2=1kHz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '1kHz' for output 2: 1000 Hz is outside 2.5 kHz to 200 "
     "MHz\n"},
    {"output_at_0_hz",
     {"1=10MHz", "3=0Hz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '0Hz' for output 3: 0 Hz is outside 2.5 kHz to 200 MHz: to "
     "turn output 3 off, leave it out\n"},
    {"output_frequency_beyond_32_bits",
     {"4=4294967296"},
     2,
     "",
     "fracdiv-plan: invalid frequency '4294967296' for output 4: more than 4294967295 Hz is "
     "outside 2.5 kHz to 200 MHz\n"},
    {"fixed_denominator_with_outputs",
     {"--fixed-denominator", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: option '--fixed-denominator' does not go with N=FREQUENCY operands\n"},
    {"fixed_denominator_abbreviated_with_outputs",
     {"0=10MHz", "--fix"},
     2,
     "",
     "fracdiv-plan: option '--fix' does not go with N=FREQUENCY operands\n"},
    {"output_option_with_outputs",
     {"-o", "0", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: option '-o' does not go with N=FREQUENCY operands\n"},
    {"pll_option_with_outputs",
     {"--pll=B", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: option '--pll' does not go with N=FREQUENCY operands\n"},
    {"quadrature_without_outputs",
     {"--quadrature=0,1", "10MHz"},
     2,
     "",
     "fracdiv-plan: option '--quadrature' needs N=FREQUENCY operands\n"},
    {"crystal_load_without_outputs",
     {"10MHz", "--crystal=6"},
     2,
     "",
     "fracdiv-plan: option '--crystal' needs N=FREQUENCY operands\n"},
    {"crystal_load_12",
     {"--crystal-load=12", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid crystal load '12': not 6, 8 or 10 (pF)\n"},
    {"crystal_load_in_farads",
     {"--crystal-load=10F", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid crystal load '10F': not 6, 8 or 10 (pF)\n"},
    {"crystal_load_unit_alone",
     {"--crystal-load=pF", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid crystal load 'pF': not 6, 8 or 10 (pF)\n"},
    {"crystal_load_needs_a_value",
     {"0=10MHz", "--crystal-load"},
     2,
     "",
     "fracdiv-plan: option '--crystal-load' needs a value\n"},
    // CLKIN: N=FREQUENCY operands alone, no crystal load, 10 MHz to 100 MHz
    // wherever --clkin stands, whole hertz at the PLLs.
    {"clkin_with_a_frequency",
     {"--clkin", "10MHz"},
     2,
     "",
     "fracdiv-plan: option '--clkin' needs N=FREQUENCY operands\n"},
    {"clkin_with_crystal_load",
     {"--crystal-load=8", "0=10MHz", "--clkin"},
     2,
     "",
     "fracdiv-plan: option '--crystal-load' does not go with '--clkin'\n"},
    {"clkin_with_crystal_load_both_abbreviated",
     {"--clk", "--crys=6", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: option '--crys' does not go with '--clk'\n"},
    {"clkin_takes_no_value",
     {"--clkin=10MHz", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: option '--clkin' takes no value\n"},
    {"clkin_below_10_mhz",
     {"-r", "9MHz", "--clkin", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid reference '9MHz': 9000000 Hz is outside 10 MHz to 100 MHz\n"},
    {"clkin_above_100_mhz",
     {"-r", "101MHz", "--clkin", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid reference '101MHz': 101000000 Hz is outside 10 MHz to 100 MHz\n"},
    {"above_40_mhz_without_clkin",
     {"-r", "100MHz", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid reference '100MHz': 100000000 Hz is outside 10 MHz to 40 MHz\n"},
    {"clkin_not_whole_at_the_plls",
     {"--clkin", "-r", "50000000.001Hz", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid reference '50000000.001Hz': 50000000.001 Hz divided by 2 for the PLLs "
     "is not a whole millihertz\n"},
    {"clkin_corrected_not_whole_at_the_plls",
     {"--clkin", "-r", "45MHz", "--ppb=1", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: the reference corrected by '--ppb', 45000000.045 Hz, divided by 2 for the "
     "PLLs is not a whole millihertz\n"},
    {"clkin_corrected_out_of_range",
     {"--clkin", "-r", "100MHz", "--ppb=1", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: the reference corrected by '--ppb', 100000000.100 Hz, is outside 10 MHz to "
     "100 MHz\n"},
    {"quadrature_not_a_pair",
     {"--quadrature=0;1", "0=10MHz", "1=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid quadrature '0;1': not M,N, two outputs 0 to 5\n"},
    {"quadrature_output_6",
     {"--quadrature=0,6", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid quadrature '0,6': not M,N, two outputs 0 to 5\n"},
    {"quadrature_of_three",
     {"--quadrature=0,1,2", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid quadrature '0,1,2': not M,N, two outputs 0 to 5\n"},
    {"quadrature_without_m",
     {"--quadrature=,1", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid quadrature ',1': not M,N, two outputs 0 to 5\n"},
    {"quadrature_with_a_space",
     {"--quadrature=0, 1", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid quadrature '0, 1': not M,N, two outputs 0 to 5\n"},
    {"quadrature_lagging_itself",
     {"--quadrature=1,1", "0=10MHz", "1=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid quadrature '1,1': an output does not lag itself\n"},
    {"quadrature_lagging_output_not_given",
     {"--quadrature=0,3", "0=10MHz", "1=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid quadrature '0,3': output 3 is not given (3=FREQUENCY)\n"},
    {"quadrature_lagged_output_not_given",
     {"--quadrature=4,1", "0=10MHz", "1=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid quadrature '4,1': output 4 is not given (4=FREQUENCY)\n"},
    {"quadrature_at_different_frequencies",
     {"--quadrature=0,1", "0=10MHz", "1=20MHz"},
     2,
     "",
     "fracdiv-plan: invalid quadrature '0,1': outputs 0 and 1 are at different frequencies\n"},
    {"quadrature_lagging_twice",
     {"--quadrature=0,2", "--quadrature=1,2", "0=10MHz", "1=10MHz", "2=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid quadrature '1,2': output 2 already lags output 0\n"},
    {"quadrature_the_same_pair_twice",
     {"--quadrature=0,1", "--quadrature=0,1", "0=10MHz", "1=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid quadrature '0,1': output 1 already lags output 0\n"},
    {"quadrature_lagging_output_lagged",
     {"--quadrature=0,1", "--quadrature=1,2", "0=10MHz", "1=10MHz", "2=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid quadrature '1,2': output 1 lags output 0, and an output that lags "
     "is lagged by none\n"},
    {"quadrature_lagged_output_lagging_later",
     {"--quadrature=1,2", "--quadrature=0,1", "0=10MHz", "1=10MHz", "2=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid quadrature '1,2': output 1 lags output 0, and an output that lags "
     "is lagged by none\n"},
    {"quadrature_many_times",
     {"--quadrature=0,1", "--quadrature=0,2", "--quadrature=0,3", "--quadrature=0,4",
      "--quadrature=0,5", "--quadrature=0,5", "--quadrature=0,5", "--quadrature=0,5", "0=10MHz",
      "1=10MHz", "2=10MHz", "3=10MHz", "4=10MHz", "5=10MHz"},
     2,
     "",
     "fracdiv-plan: invalid quadrature '0,5': output 5 already lags output 0\n"},
    // A reference corrected by --ppb, or from what the output measured,
    // and the plan from it, with its frequencies to the millihertz.
    {"ppb_zero_shown_to_the_millihertz",
     {"--ppb=0", "10MHz"},
     0,
     [] { return text_of("reference  25000000.000 Hz, +0 ppb from 25000000.000 Hz\n"
             "10000000.000 Hz on output 0 from a 25000000.000 Hz reference\n"
             "  PLL A      feedback 24 + 0/1, VCO 600000000.000 Hz\n"
             "  output 0   divider 60, R 1\n"
             "  achieved   10000000.000 Hz, error 0 Hz\n",
             csv_10_mhz); },
     ""},
    {"ppb_below", {"-fcsv", "--ppb", "-40000", "10MHz"}, 0, csv_10_mhz_from_24999_khz, ""},
    {"ppb_below_as_text",
     {"--ppb=-040000", "10MHz"},
     0,
     [] { return text_of("reference  24999000.000 Hz, -40000 ppb from 25000000.000 Hz\n"
             "10000000.000 Hz on output 0 from a 24999000.000 Hz reference\n"
             "  PLL A      feedback 24 + 8/8333, VCO 600000000.000 Hz\n"
             "  output 0   divider 60, R 1\n"
             "  achieved   10000000.000 Hz, error 0 Hz\n",
             csv_10_mhz_from_24999_khz); },
     ""},
    {"ppb_below_as_c",
     {"-fc", "--ppb=-40000", "10MHz"},
     0,
     [] { return c_array("10000000.000 Hz on output 0 from 24999000.000 Hz, -40000 ppb from 25000000.000 Hz: "
             "PLL A 24 + 8/8333, divider 60, R 1, achieved 10000000.000 Hz, error 0 Hz",
             csv_10_mhz_from_24999_khz); },
     ""},
    {"ppb_above", {"-fcsv", "--ppb=40000", "10MHz"}, 0, csv_10_mhz_from_25001_khz, ""},
    {"ppb_with_a_plus_sign", {"-fcsv", "--ppb=+40000", "10MHz"}, 0, csv_10_mhz_from_25001_khz, ""},
    {"measured_below",
     {"--measured=9.6MHz", "10MHz"},
     0,
     [] { return text_of("reference  24000000.000 Hz, -40000000.000 ppb from 25000000.000 Hz: output 0 "
             "measured 9600000.000 Hz, planned 10000000.000 Hz\n"
             "10000000.000 Hz on output 0 from a 24000000.000 Hz reference\n"
             "  PLL A      feedback 25 + 0/1, VCO 600000000.000 Hz\n"
             "  output 0   divider 60, R 1\n"
             "  achieved   10000000.000 Hz, error 0 Hz\n",
             csv_10_mhz_from_24_mhz); },
     ""},
    {"measured_below_as_csv",
     {"--format=csv", "--meas", "9600000", "10MHz"},
     0,
     csv_10_mhz_from_24_mhz,
     ""},
    {"measured_without_a_nominal_plan",
     {"-r", "27MHz", "--fixed-denominator", "--measured=150MHz", "150000001"},
     1,
     "",
     "fracdiv-plan: no plan for 150000001.000 Hz from the reference given, 27000000.000 Hz, for "
     "--measured: no divider gives it a VCO of 600 MHz to 900 MHz\n"},
    // plan_clock's 7.074 MHz from 25 MHz: 24 + 350811/1048575 (P1 = 3072 +
    // floor(44903808 / 1048575) - 512 = 2602 = 0xA2A, P2 = 44903808 - 42 *
    // 1048575 = 863658 = 0xD2DAA), divider 86: 25 MHz * (24 + 350811/1048575)
    // / 86 = 7073999.930137... Hz, -69.862... mHz off, -0.070 Hz rounded.
    {"fixed_denominator_error_to_the_millihertz",
     {"-fc", "--fixed-denominator", "--ppb=0", "7074kHz"},
     0,
     [] { return c_array("7074000.000 Hz on output 0 from 25000000.000 Hz, +0 ppb from 25000000.000 Hz: PLL A "
             "24 + 350811/1048575, divider 86, R 1, achieved 7073999.930 Hz, error -0.070 Hz",
             csv(26U, {0xFF, 0xFF, 0x00, 0x0A, 0x2A, 0xFD, 0x2D, 0xAA}, 42U, output_86, 16U, 0x4FU,
                 0x20U)); },
     ""},
    // 100000001 Hz from 27 MHz, as docs/planning.md shows it: 27 MHz * (22 +
    // 111111/499999) / 6 = 100000001 + 1/499999 Hz, above by 0.000002 mHz.
    {"error_above_by_less_than_half_a_millihertz",
     {"-fc", "-r", "27MHz", "--ppb=0", "100000001"},
     0,
     [] { return c_array("100000001.000 Hz on output 0 from 27000000.000 Hz, +0 ppb from 27000000.000 Hz: "
             "PLL A 22 + 111111/499999, divider 6, R 1, achieved 100000001.000 Hz, error +0.000 Hz",
             csv(26U, {0xA1, 0x1F, 0x00, 0x09, 0x1C, 0x73, 0x64, 0x1C}, 42U,
                 {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, 16U, 0x4FU, 0x20U)); },
     ""},
    // 7074000.5 Hz from 25 MHz: no candidate from 86 to 98 gives a ratio
    // with c <= 1048575; 100 gives 707.40005 MHz / 25 MHz = 28 + 148001/500000
    // (P1 = 3584 + floor(18944128 / 500000) - 512 = 3109 = 0xC25, P2 =
    // 18944128 - 37 * 500000 = 444128 = 0x6C6E0, P3 = 500000 = 0x7A120),
    // divider 100 (P1 = 12288 = 0x3000).
    {"half_a_hertz", {"--format=csv", "7074000.5Hz"}, 0, csv_7074000_5_hz, ""},
    {"half_a_hertz_as_text",
     {"7074000.500Hz"},
     0,
     [] { return text_of("7074000.500 Hz on output 0 from a 25000000.000 Hz reference\n"
             "  PLL A      feedback 28 + 148001/500000, VCO 707400050.000 Hz\n"
             "  output 0   divider 100, R 1\n"
             "  achieved   7074000.500 Hz, error 0 Hz\n",
             csv_7074000_5_hz); },
     ""},
    // 9 MHz from 27 MHz is exact, 27 MHz * (22 + 2/3) / 68; measured
    // 9000000.005 Hz, the reference is 27000000.015 Hz, 15 mHz / 27 MHz =
    // +0.5555... ppb, and from it no ratio with c <= 1048575 is nearer than
    // 22 + 2/3: 9000000.005 Hz again.
    {"measured_to_the_millihertz",
     {"-r", "27MHz", "--measured=9000000.005Hz", "9MHz"},
     0,
     [] { return text_of("reference  27000000.015 Hz, +0.556 ppb from 27000000.000 Hz: output 0 measured "
             "9000000.005 Hz, planned 9000000.000 Hz\n"
             "9000000.000 Hz on output 0 from a 27000000.015 Hz reference\n"
             "  PLL A      feedback 22 + 2/3, VCO 612000000.340 Hz\n"
             "  output 0   divider 68, R 1\n"
             "  achieved   9000000.005 Hz, error +0.005 Hz\n",
             csv(26U, {0x00, 0x03, 0x00, 0x09, 0x55, 0x00, 0x00, 0x01}, 42U,
                 {0x00, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00}, 16U, 0x4FU, 0x20U)); },
     ""},
    {"fixed_denominator_of_a_fraction",
     {"--fixed-denominator", "7074000.5Hz"},
     1,
     "",
     "fracdiv-plan: no plan for 7074000.500 Hz from a 25000000.000 Hz reference: with "
     "--fixed-denominator, plans take whole hertz\n"},
    {"ppb_above_the_most",
     {"--ppb=1000001", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid ppb '1000001': not -1000000 to 1000000\n"},
    {"ppb_below_the_least",
     {"--ppb=-1000001", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid ppb '-1000001': not -1000000 to 1000000\n"},
    {"ppb_of_two_signs",
     {"--ppb=+-3", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid ppb '+-3': not -1000000 to 1000000\n"},
    {"ppb_sign_alone",
     {"--ppb=-", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid ppb '-': not -1000000 to 1000000\n"},
    {"ppb_with_a_fraction",
     {"--ppb=1.5", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid ppb '1.5': not -1000000 to 1000000\n"},
    {"ppb_with_a_unit",
     {"--ppb=12ppb", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid ppb '12ppb': not -1000000 to 1000000\n"},
    {"ppb_corrects_below_the_range",
     {"-r", "10MHz", "--ppb=-1", "10MHz"},
     2,
     "",
     "fracdiv-plan: the reference corrected by '--ppb', 9999999.990 Hz, is outside 10 MHz to "
     "40 MHz\n"},
    {"ppb_corrects_above_the_range",
     {"-r", "40MHz", "--ppb=1", "10MHz"},
     2,
     "",
     "fracdiv-plan: the reference corrected by '--ppb', 40000000.040 Hz, is outside 10 MHz to "
     "40 MHz\n"},
    {"measured_corrects_above_the_range",
     {"-r", "40MHz", "--measured=10000001Hz", "10MHz"},
     2,
     "",
     "fracdiv-plan: the reference corrected by '--measured', 40000004.000 Hz, is outside 10 MHz "
     "to 40 MHz\n"},
    {"measured_with_ppb",
     {"--ppb=3", "--measured=10MHz", "10MHz"},
     2,
     "",
     "fracdiv-plan: option '--measured' does not go with '--ppb'\n"},
    {"measured_with_ppb_after_it",
     {"--measured=10MHz", "--ppb=3", "10MHz"},
     2,
     "",
     "fracdiv-plan: option '--measured' does not go with '--ppb'\n"},
    {"measured_with_outputs",
     {"--measured=10MHz", "0=10MHz"},
     2,
     "",
     "fracdiv-plan: option '--measured' does not go with N=FREQUENCY operands\n"},
    {"measured_finer_than_a_millihertz",
     {"--measured=10.0000000001MHz", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid measured frequency '10.0000000001MHz': finer than a millihertz\n"},
    {"measured_out_of_range",
     {"--measured=2499.999Hz", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid measured frequency '2499.999Hz': 2499.999 Hz is outside 2.5 kHz to "
     "200 MHz\n"},
    {"measured_in_millihertz_refused",
     {"--measured=10000000000mHz", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid measured frequency '10000000000mHz': mHz is millihertz, which is not "
     "taken: give hertz, to three places (megahertz is MHz)\n"},
    {"finer_than_a_millihertz_for_an_output",
     {"0=7074000.0005Hz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '7074000.0005Hz' for output 0: finer than a millihertz\n"},
    {"reference_finer_than_a_millihertz",
     {"-r", "25.0000000001MHz", "10MHz"},
     2,
     "",
     "fracdiv-plan: invalid reference '25.0000000001MHz': finer than a millihertz\n"},
    {"frequency_just_below_the_range",
     {"2499.999Hz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '2499.999Hz': 2499.999 Hz is outside 2.5 kHz to 200 MHz\n"},
    {"frequency_just_above_the_range",
     {"200000000.001Hz"},
     2,
     "",
     "fracdiv-plan: invalid frequency '200000000.001Hz': 200000000.001 Hz is outside 2.5 kHz to "
     "200 MHz\n"},
    // N=FREQUENCY operands to the millihertz: 7074000.5 Hz takes PLL A at
    // 707.40005 MHz, 28 + 148001/500000, as it does alone, with divider 100;
    // 14.0971 MHz PLL B at 620.2724 MHz, 24 + 50681/62500 (P1 = 3072 +
    // floor(6487168 / 62500) - 512 = 2663 = 0xA67, P2 = 6487168 - 103 *
    // 62500 = 49668 = 0xC204, P3 = 62500 = 0xF424), divider 44 (P1 = 5120 =
    // 0x1400).
    {"outputs_with_fractions_of_a_hertz",
     {"0=7074000.5Hz", "1=14.0971MHz"},
     0,
     [] {
         // One frequency with a fraction of a hertz changes the form of the whole text: the
         // reference and the whole-hertz output get three decimals as well, and the word exact
         // gives way to the achieved frequency with error 0 Hz.
         return chip_text_of(
             "outputs from a 25000000.000 Hz reference, crystal load 10 pF, drive 8 mA\n"
             "  PLL A      feedback 28 + 148001/500000, VCO 707400050.000 Hz\n"
             "  PLL B      feedback 24 + 50681/62500, VCO 620272400.000 Hz\n"
             "  output 0   7074000.500 Hz, achieved 7074000.500 Hz, error 0 Hz\n"
             "             PLL A, divider 100, R 1, integer, phase 0\n"
             "  output 1   14097100.000 Hz, achieved 14097100.000 Hz, error 0 Hz\n"
             "             PLL B, divider 44, R 1, integer, phase 0\n",
             chip_csv(LOAD_10PF,
                      {{26U, {0xA1, 0x20, 0x00, 0x0C, 0x25, 0x76, 0xC6, 0xE0}},
                       {34U, {0xF4, 0x24, 0x00, 0x0A, 0x67, 0x00, 0xC2, 0x04}},
                       {42U, {0x00, 0x01, 0x00, 0x30, 0x00, 0x00, 0x00, 0x00}},
                       {50U, {0x00, 0x01, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00}}},
                      {0, 0, 0, 0, 0, 0}, {INTEGER_A_8MA, INTEGER_B_8MA, OFF, OFF, OFF, OFF},
                      0xA0U, 0xFCU),
             true);
     },
     ""},
    // --ppb with N=FREQUENCY operands: from 25000308.625 Hz, 10 MHz at 600
    // MHz takes 23 + 1008894/1009193 (P1 = 2944 + 127 - 512 = 0x9FF, P2 =
    // 129138432 - 127 * 1009193 = 0xFD0A9, P3 = 0xF6629), 7.074 MHz at
    // 608.364 MHz 24 + 51845/155104 (P1 = 0xA2A, P2 = 0x1DBC0, P3 =
    // 0x25DE0); each within half a millihertz, neither exact.
    {"outputs_from_a_reference_corrected_by_ppb",
     {"--ppb=12345", "0=10MHz", "1=7074kHz"},
     0,
     [] {
         // 12345 ppb of 25 MHz is 308.625 Hz, so the corrected reference is a whole number of
         // millihertz. The two errors are too small for three decimals, yet they keep their signs,
         // one above and one below, which tells them from the plain 0 of an exact plan.
         return chip_text_of(
             "outputs from a 25000308.625 Hz reference, +12345 ppb from 25000000.000 Hz, crystal "
             "load 10 pF, drive 8 mA\n"
             "  PLL A      feedback 23 + 1008894/1009193, VCO 600000000.000 Hz\n"
             "  PLL B      feedback 24 + 51845/155104, VCO 608364000.000 Hz\n"
             "  output 0   10000000.000 Hz, achieved 10000000.000 Hz, error +0.000 Hz\n"
             "             PLL A, divider 60, R 1, integer, phase 0\n"
             "  output 1   7074000.000 Hz, achieved 7074000.000 Hz, error -0.000 Hz\n"
             "             PLL B, divider 86, R 1, integer, phase 0\n",
             chip_csv(LOAD_10PF,
                      {{26U, {0x66, 0x29, 0x00, 0x09, 0xFF, 0xFE, 0xD0, 0xA9}},
                       {34U, {0x5D, 0xE0, 0x00, 0x0A, 0x2A, 0x21, 0xDB, 0xC0}},
                       {42U, output_10_mhz},
                       {50U, output_86}},
                      {0, 0, 0, 0, 0, 0}, {INTEGER_A_8MA, INTEGER_B_8MA, OFF, OFF, OFF, OFF},
                      0xA0U, 0xFCU),
             true);
     },
     ""},
    {"outputs_c_to_the_millihertz",
     {"-fc", "0=7074000.5Hz", "1=14.0971MHz"},
     0,
     [] {
         // The same plan as outputs_with_fractions_of_a_hertz, in the other format. The comment
         // gives the wanted frequencies to the millihertz and leaves out the achieved ones.
         return c_array("0=7074000.500 Hz, 1=14097100.000 Hz from 25000000.000 Hz, crystal load "
                        "10 pF, drive 8 mA",
                        chip_csv(LOAD_10PF,
                                 {{26U, {0xA1, 0x20, 0x00, 0x0C, 0x25, 0x76, 0xC6, 0xE0}},
                                  {34U, {0xF4, 0x24, 0x00, 0x0A, 0x67, 0x00, 0xC2, 0x04}},
                                  {42U, {0x00, 0x01, 0x00, 0x30, 0x00, 0x00, 0x00, 0x00}},
                                  {50U, {0x00, 0x01, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00}}},
                                 {0, 0, 0, 0, 0, 0},
                                 {INTEGER_A_8MA, INTEGER_B_8MA, OFF, OFF, OFF, OFF}, 0xA0U, 0xFCU));
     },
     ""},
    // From 24999999.825 Hz (-7 ppb) no candidate below divider 68 brings 10
    // MHz within half a millihertz: PLL A at 680 MHz, 27 + 209715/1048574
    // (P1 = 3456 + 25 - 512 = 0xB99, P2 = 0x999B2, P3 = 0xFFFFE), divider
    // 68 (P1 = 0x2000), 10000000.000123 Hz.
    {"outputs_c_corrected_by_ppb",
     {"-fc", "--ppb=-7", "0=10MHz"},
     0,
     [] {
         // 7 ppb of 25 MHz is 0.175 Hz, which makes the reference 24999999.825 Hz. The divider of
         // 68 gives P1 = 128 * 68 - 512 = 8192 = 0x2000, where the uncorrected plan for 10 MHz has
         // divider 60.
         return c_array("0=10000000.000 Hz from 24999999.825 Hz, -7 ppb from 25000000.000 Hz, "
                        "crystal load 10 pF, drive 8 mA",
                        chip_csv(LOAD_10PF,
                                 {{26U, {0xFF, 0xFE, 0x00, 0x0B, 0x99, 0xF9, 0x99, 0xB2}},
                                  {42U, {0x00, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00}}},
                                 {0, 0, 0, 0, 0, 0}, {INTEGER_A_8MA, OFF, OFF, OFF, OFF, OFF}, 0x20U,
                                 0xFEU));
     },
     ""},
};

// GoogleTest finds this by the row's type, so it has to stand in the same namespace. Without it a
// failing test would print the row as raw bytes instead of its name.
void PrintTo(const cli_row& row, std::ostream* out)
{
    *out << row.name;
}

std::vector<std::string> arguments_of(const cli_row& row)
{
    // The words are copied into strings, which argument_vector copies once more, since the parser
    // takes char* and must not be handed the table's constant literals.
    std::vector<std::string> words;
    for (const char* word : row.args) {
        // A null pointer ends the list, but an empty string does not: the row named empty passes
        // one argument without characters and expects an answer about it.
        if (word == nullptr) {
            break;
        }
        words.emplace_back(word);
    }
    return words;
}

class Arguments : public testing::TestWithParam<cli_row> {};

TEST_P(Arguments, ExactStreamsAndStatus)
{
    const cli_row& row = GetParam();
    const std::vector<std::string> args = arguments_of(row);
    // The first part runs the arguments as a user would. The second part, below, parses them
    // afresh and asks each step alone, so a wrong status can be traced to the step that caused it.
    const outcome result = run(args);
    EXPECT_EQ(result.status, row.status);
    // A usage error or a bad value: nothing on stdout, and the pointer to --help.
    EXPECT_EQ(result.out, row.status == 2 ? "" : row.out.str());
    // Where the status is 0 or 1 the row holds the complete text of standard error, so an
    // unexpected pointer to the help after a missing plan would fail here.
    EXPECT_EQ(result.err, row.status == 2 ? row.err.str() + try_help : row.err.str());
    // The steps: parse finds a problem for status 2 alone, and plan has
    // none for status 1 alone.
    const plan_cli::arguments steps = parsed(args);
    // This holds in both directions: a row with status 0 or 1 must parse without a problem, so a
    // bad value cannot slip through parsing and turn up later as a plan that does not exist.
    EXPECT_EQ(steps.error.what != plan_cli::problem::kind::none, row.status == 2);
    // The rows that ask for the version also have status 0, but their request holds nothing to
    // plan, so they stop before this check.
    if (row.status != 2 && steps.wanted.act == plan_cli::action::plan) {
        EXPECT_EQ(plan_cli::plan(steps.wanted).ok, row.status == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Plan, Arguments, testing::ValuesIn(cli_rows),
                         gtest_support::row_name<cli_row>);

// Each problem's wording apart from the arguments that make it: the one
// line that report writes, then the pointer to --help, and status 2.
using kind = plan_cli::problem::kind;
using pair_fault = plan_cli::problem::pair_fault;

// The name of the test, by the same rules as in cli_row. The message itself is compared, so two
// problems of the same kind that are worded differently need a row each.
struct problem_row {
    const char* name;
    // A function and not a finished problem, so that each one is built when its own test runs and
    // the table stays a list of plain pointers.
    plan_cli::problem (*make)();
    // The message alone, without the program's name before it or the pointer to the help after it.
    // The test adds both, as every report has them.
    const char* line;
};

plan_cli::problem of(kind what)
{
    // Everything that a row does not set keeps its default, so a row shows which members its
    // message needs. The helpers below build on one another, each adding the members for one group
    // of kinds.
    plan_cli::problem p;
    p.what = what;
    return p;
}

plan_cli::problem given(kind what, std::string_view text, std::string_view previous = {})
{
    // The text is the argument as the user typed it, abbreviations included. The second one is an
    // earlier operand that the message brings in: the frequency before a unit standing alone, the
    // operand of the other kind, or the first use of the same output.
    plan_cli::problem p = of(what);
    p.given = text;
    p.previous = previous;
    return p;
}

plan_cli::problem lettered(kind what, char letter)
{
    // A short option is kept as its letter, because in a cluster there is no argument that reads
    // the same: for -Vx the message has to name -x.
    plan_cli::problem p = of(what);
    p.letter = letter;
    return p;
}

plan_cli::problem value(kind what, std::size_t rule, std::string_view text, std::uint32_t hz = 0U,
                        const char* why = nullptr)
{
    // The rule selects the noun of the message, its list of accepted values or its range. Where no
    // reason is passed, as for the PLL C, the words after the colon come from that rule: not A or
    // B.
    plan_cli::problem p = given(what, text);
    p.rule = rule;
    p.value = hz;
    p.why = why;
    return p;
}

plan_cli::problem of_output(plan_cli::problem p, std::uint8_t output)
{
    // The problem is taken by value, changed and returned, so the call can be wrapped around any
    // other helper. The number adds the words for output N to the message.
    p.output = output;
    return p;
}

plan_cli::problem pair(pair_fault fault, unsigned first, unsigned second)
{
    // The quoted text is 0,1 in every row while the two numbers differ from it, for example 2 and
    // 4. That shows that the sentence after the colon takes its outputs from these members and
    // does not read them out of the text.
    plan_cli::problem p = value(kind::bad_quadrature, plan_cli::QUADRATURE_RULE, "0,1");
    p.fault = fault;
    p.first = first;
    p.second = second;
    return p;
}

// Where the table above reaches a message through arguments, this one sets the members directly. A
// wrong line that shows up here is a matter of the wording, and one that shows up only above is a
// matter of parsing.
const problem_row problem_rows[] = {
    {"unknown_short_option", [] { return lettered(kind::unknown_option, 'x'); },
     "unknown option '-x'"},
    {"unknown_long_option", [] { return given(kind::unknown_option, "--frequency=7"); },
     "unknown option '--frequency=7'"},
    {"ambiguous_option", [] { return given(kind::ambiguous_option, "--f"); },
     "ambiguous option '--f': --format or --fixed-denominator"},
    {"takes_no_value", [] { return given(kind::takes_no_value, "--vers"); },
     "option '--vers' takes no value"},
    {"needs_value", [] { return lettered(kind::needs_value, 'o'); }, "option '-o' needs a value"},
    {"missing_operand", [] { return of(kind::missing_operand); }, "missing FREQUENCY"},
    {"extra_operand", [] { return given(kind::extra_operand, "x", "10MHz"); }, "extra operand 'x'"},
    {"extra_operand_a_unit_after_a_space", [] { return given(kind::extra_operand, "mhz", "10"); },
     "extra operand 'mhz': a unit after a space needs quotes, as in '10 mhz'"},
    {"extra_operand_of_several_outputs",
     [] {
         // The list starts with the operand that was accepted and goes on with the extra ones. The
         // message numbers them from 0 and puts quotes around 1=20 MHz, which a shell would
         // otherwise split at the space.
         plan_cli::problem p = given(kind::extra_operand, "20 MHz", "10MHz");
         p.several = {"10MHz", "20 MHz", "7074000"};
         // The count has to agree with the list, since it tells how many of its entries were
         // filled. The expected line has exactly these three.
         p.several_count = 3U;
         return p;
     },
     "extra operand '20 MHz' (several outputs: 0=10MHz '1=20 MHz' 2=7074000)"},
    {"control_characters_written_out", [] { return given(kind::extra_operand, "a\tb\n\x01\x7F"); },
     "extra operand 'a\\tb\\n\\x01\\x7F'"},
    {"bad_value_and_why",
     [] { return value(kind::bad_value, plan_cli::FREQUENCY_RULE, "", 0U, "empty"); },
     "invalid frequency '': empty"},
    {"bad_keyword", [] { return value(kind::bad_value, plan_cli::PLL_RULE, "C"); },
     "invalid PLL 'C': not A or B"},
    {"bad_keyword_with_a_unit", [] { return value(kind::bad_value, plan_cli::DRIVE_RULE, "3"); },
     "invalid drive '3': not 2, 4, 6 or 8 (mA)"},
    {"bad_number", [] { return value(kind::bad_value, plan_cli::OUTPUT_RULE, "6"); },
     "invalid output '6': not 0 to 5"},
    {"bad_pair", [] { return value(kind::bad_value, plan_cli::QUADRATURE_RULE, "0"); },
     "invalid quadrature '0': not M,N, two outputs 0 to 5"},
    {"bad_value_of_an_output",
     [] { return of_output(value(kind::bad_value, plan_cli::FREQUENCY_RULE, "x", 0U, "why"), 4U); },
     "invalid frequency 'x' for output 4: why"},
    {"out_of_range",
     [] { return value(kind::out_of_range, plan_cli::REFERENCE_RULE, "9MHz", 9000000U); },
     "invalid reference '9MHz': 9000000 Hz is outside 10 MHz to 40 MHz"},
    {"out_of_range_beyond_32_bits",
     [] {
         // The value stays 0 here, because a number beyond 32 bits does not fit in it. The flag
         // makes the message say more than 4294967295 Hz, where the 0 by itself would read as 0
         // Hz.
         plan_cli::problem p = value(kind::out_of_range, plan_cli::FREQUENCY_RULE, "5GHz");
         p.beyond_32_bits = true;
         return p;
     },
     "invalid frequency '5GHz': more than 4294967295 Hz is outside 2.5 kHz to 200 MHz"},
    {"no_hertz", [] { return value(kind::out_of_range, plan_cli::FREQUENCY_RULE, "0"); },
     "invalid frequency '0': 0 Hz is outside 2.5 kHz to 200 MHz"},
    {"no_hertz_for_an_output",
     [] { return of_output(value(kind::out_of_range, plan_cli::FREQUENCY_RULE, "0"), 2U); },
     "invalid frequency '0' for output 2: 0 Hz is outside 2.5 kHz to 200 MHz: to turn output 2 "
     "off, leave it out"},
    {"too_few_hertz_for_an_output",
     [] { return of_output(value(kind::out_of_range, plan_cli::FREQUENCY_RULE, "1", 1U), 0U); },
     "invalid frequency '1' for output 0: 1 Hz is outside 2.5 kHz to 200 MHz"},
    {"mixed_operands", [] { return given(kind::mixed_operands, "10MHz", "1=20MHz"); },
     "operand '10MHz' names no output, beside '1=20MHz': give each output as N=FREQUENCY, or one "
     "FREQUENCY alone"},
    {"output_twice",
     [] {
         // The later operand is the given one and the earlier the previous one, but the message
         // puts them in the order in which they were typed.
         plan_cli::problem p = given(kind::output_twice, "01=2MHz", "1=1MHz");
         // For this kind the member holds the output's number and not a frequency. It is the
         // number as parsed, so 01 is reported as output 1.
         p.value = 1U;
         return p;
     },
     "output 1 given twice: '1=1MHz' and '01=2MHz'"},
    {"not_with_outputs", [] { return lettered(kind::not_with_outputs, 'p'); },
     "option '-p' does not go with N=FREQUENCY operands"},
    {"needs_outputs", [] { return given(kind::needs_outputs, "--crystal-load"); },
     "option '--crystal-load' needs N=FREQUENCY operands"},
    {"out_of_range_to_the_millihertz",
     [] {
         // The fraction is held apart from the whole hertz and printed with three digits, so 2499
         // and 5 come out as 2499.005 and not as 2499.5.
         plan_cli::problem p = value(kind::out_of_range, plan_cli::FREQUENCY_RULE, "x", 2499U);
         p.millihertz = 5U;
         return p;
     },
     "invalid frequency 'x': 2499.005 Hz is outside 2.5 kHz to 200 MHz"},
    {"no_millihertz_for_an_output",
     [] {
         // The whole hertz are 0, but the frequency is not. The advice to leave the output out,
         // which the row for no hertz expects, must therefore not appear.
         plan_cli::problem p =
             of_output(value(kind::out_of_range, plan_cli::FREQUENCY_RULE, "0.001Hz"), 2U);
         p.millihertz = 1U;
         return p;
     },
     "invalid frequency '0.001Hz' for output 2: 0.001 Hz is outside 2.5 kHz to 200 MHz"},
    {"calibrated_out_of_range",
     [] {
         // Here the text is the option that brought the correction, as typed, and not a value. The
         // frequency is the result of the correction, which the user never wrote down and so has
         // to be told.
         plan_cli::problem p = given(kind::calibrated_out_of_range, "--pp");
         p.value = 40000000U;
         p.millihertz = 40U;
         // The rule supplies the range at the end of the sentence. With the one for CLKIN, as in a
         // row further down, the same kind of problem ends at 100 MHz instead of 40 MHz.
         p.rule = plan_cli::REFERENCE_RULE;
         return p;
     },
     "the reference corrected by '--pp', 40000000.040 Hz, is outside 10 MHz to 40 MHz"},
    {"calibrated_out_of_range_whole",
     [] {
         // The thousandths are left at 0 and still appear as .000. A corrected reference is
         // printed to the millihertz throughout, unlike a whole number of hertz that the user
         // gave.
         plan_cli::problem p = given(kind::calibrated_out_of_range, "--measured");
         p.value = 9999999U;
         p.rule = plan_cli::REFERENCE_RULE;
         return p;
     },
     "the reference corrected by '--measured', 9999999.000 Hz, is outside 10 MHz to 40 MHz"},
    {"calibrated_clkin_out_of_range",
     [] {
         // A thousandth of a hertz above the top of the range is enough to be refused, and the
         // message shows all three decimals so that the reason can be seen.
         plan_cli::problem p = given(kind::calibrated_out_of_range, "--ppb");
         p.value = 100000000U;
         p.millihertz = 1U;
         p.rule = plan_cli::CLKIN_RULE;
         return p;
     },
     "the reference corrected by '--ppb', 100000000.001 Hz, is outside 10 MHz to 100 MHz"},
    {"calibrated_clkin_not_whole",
     [] {
         // Above 80 MHz the divider is 4, and 80000000.002 Hz holds 80000000002 mHz, which leaves
         // 2 when divided by 4. The message works out the divider from the frequency, since the
         // row sets no member for it.
         plan_cli::problem p = given(kind::calibrated_not_whole, "--ppb");
         p.value = 80000000U;
         p.millihertz = 2U;
         return p;
     },
     "the reference corrected by '--ppb', 80000000.002 Hz, divided by 4 for the PLLs is not a "
     "whole millihertz"},
    {"pair_lags_itself", [] { return pair(pair_fault::lags_itself, 1U, 1U); },
     "invalid quadrature '0,1': an output does not lag itself"},
    {"pair_not_given", [] { return pair(pair_fault::not_given, 3U, 0U); },
     "invalid quadrature '0,1': output 3 is not given (3=FREQUENCY)"},
    {"pair_frequencies_differ", [] { return pair(pair_fault::frequencies_differ, 2U, 4U); },
     "invalid quadrature '0,1': outputs 2 and 4 are at different frequencies"},
    {"pair_lags_twice", [] { return pair(pair_fault::lags_twice, 2U, 4U); },
     "invalid quadrature '0,1': output 4 already lags output 2"},
    {"pair_lagging_lagged", [] { return pair(pair_fault::lagging_lagged, 2U, 4U); },
     "invalid quadrature '0,1': output 2 lags output 4, and an output that lags is lagged by none"},
};

void PrintTo(const problem_row& row, std::ostream* out)
{
    *out << row.name;
}

class Problems : public testing::TestWithParam<problem_row> {};

TEST_P(Problems, ReportedInOneLine)
{
    const problem_row& row = GetParam();
    std::FILE* err = std::tmpfile();
    // The file is checked first because report and contents both use it without a check of their
    // own. In a test body, which returns nothing, ASSERT may be used.
    ASSERT_NE(err, nullptr);
    // The return value is the exit status, so a caller can report a problem and end with the same
    // expression.
    EXPECT_EQ(plan_cli::report(err, row.make()), 2);
    // The comparison covers the whole file, so a second line about the problem or a missing
    // newline would fail, whatever the first line says.
    EXPECT_EQ(contents(err), std::string("fracdiv-plan: ") + row.line + "\n" + try_help);
}

INSTANTIATE_TEST_SUITE_P(Plan, Problems, testing::ValuesIn(problem_rows),
                         gtest_support::row_name<problem_row>);

// The program itself: its exit status and its real streams are run's, once
// standard output is flushed and closed, for each status and kind of report.
struct program_row {
    // Also the name of the test. Unlike the tables above, this one holds vectors and is built when
    // the program starts.
    const char* name;
    std::vector<std::string> args;
    int status;
};

// A choice of rows and not the whole table, since each one starts a process. Together they cover
// the three statuses, a single output and the whole chip, and the requests that print without
// planning.
const program_row program_rows[] = {
    {"csv", {"--format=csv", "10MHz"}, 0},
    {"text", {"-r", "27MHz", "100000001"}, 0},
    {"whole_chip_c", {"-fc", "--quadrature=0,1", "0=10MHz", "1=10MHz", "2=7.074MHz"}, 0},
    {"help", {"--help"}, 0},
    {"version", {"-V"}, 0},
    {"no_plan", {"-r", "27MHz", "--fixed-denominator", "150000001"}, 1},
    {"whole_chip_without_a_plan", {"0=150000001", "1=160MHz", "2=170MHz"}, 1},
    {"usage_error", {"--bogus", "10MHz"}, 2},
    {"bad_value", {"0=0Hz"}, 2},
    {"no_operand", {}, 2},
};

void PrintTo(const program_row& row, std::ostream* out)
{
    *out << row.name;
}

class Program : public testing::TestWithParam<program_row> {};

TEST_P(Program, ExitsAndWritesAsRunDoes)
{
    const program_row& row = GetParam();
    // Both get the same words, and the in-process outcome serves as the expected text. What the
    // words should print is settled by the table of Arguments; here it is enough that the two
    // agree.
    const outcome program = run_program(row.args);
    const outcome in_process = run(row.args);
    EXPECT_EQ(program.status, row.status);
    // A process ended by a signal has no exit status of its own, so the signal is compared apart
    // from it. 0 stands for a normal exit.
    EXPECT_EQ(program.signal, 0);
    EXPECT_EQ(in_process.status, row.status);
    EXPECT_EQ(program.out, in_process.out);
    EXPECT_EQ(program.err, in_process.err);
    // What each status writes, and where.
    EXPECT_EQ(program.out.empty(), row.status != 0);
    // Together with the line above this says that success writes to standard output alone and
    // failure to standard error alone. The check of the documents' examples leans on it when it
    // joins the two streams.
    EXPECT_EQ(program.err.empty(), row.status == 0);
}

INSTANTIATE_TEST_SUITE_P(Plan, Program, testing::ValuesIn(program_rows),
                         gtest_support::row_name<program_row>);

TEST(PlanHelp, ListsTheFormsAndOptions)
{
    // The unknown option stands after --help, so the test shows that the remaining arguments are
    // still read once the help has been asked for.
    const outcome result = run({"--help", "--bogus-after-help"});
    // An unknown option is a usage error even beside --help.
    EXPECT_EQ(result.status, 2);
    const outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the text begins with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: fracdiv-plan [OPTION]... FREQUENCY\n", 0), 0U);
    // Fragments are looked for instead of the full text, so the help can be reworded without a
    // change here as long as the forms, options, ranges and defaults stay in it. The fragment is
    // added to the message to show which one is gone.
    for (const char* shown :
         {"7074000", "7.074MHz", "'7.074 MHz'", "7074kHz", "--reference=HZ", "--output=N",
          "--pll=A|B", "--drive=MA", "--format=FORMAT", "--version", "mHz, millihertz",
          // The ranges and defaults, as the plan's and the chip's constants give them.
          "Outputs are 2.5 kHz to 200 MHz.", "10 MHz to 40 MHz", "(default 25 MHz)",
          "the output, 0 to 5 (default 0)", "2, 4, 6 or 8 (default 8)",
          "text, csv or c (default text)", "(default A)"}) {
        EXPECT_NE(help.out.find(shown), std::string::npos) << shown;
    }
}

// Every line fits 80 columns; the options' descriptions start in one
// column, and a description's next lines go on under it.
testing::AssertionResult laid_out(const std::string& help)
{
    std::istringstream lines(help);
    // 0 means that no option has been met yet. It can serve as that mark because a description
    // always starts further right than the option before it.
    std::size_t column = 0U;
    for (std::string line; std::getline(lines, line);) {
        // For a blank line this is npos, which the conditions below exclude by name. A line that
        // is not indented gives 0 and is a heading or plain text, free of the column.
        const std::size_t first = line.find_first_not_of(' ');
        const bool option = first != 0U && first != std::string::npos && line[first] == '-';
        // The description of an option begins after the first gap of two spaces, so a single space
        // inside the option's own text does not count as the gap. On any other line the text
        // itself is the start.
        const std::size_t start =
            option ? line.find_first_not_of(' ', line.find("  ", first)) : first;
        // Indented lines before the first option are free, since the column is still 0 then. From
        // there on every indented line has to start its description in the same column, be it a
        // new option or the continuation of one.
        if (line.size() > 80U ||
            (first != 0U && first != std::string::npos && column != 0U && start != column)) {
            return testing::AssertionFailure() << "out of place: '" << line << "'";
        }
        // Once set it does not change in value, because a later option that started elsewhere has
        // already been turned down by the check above.
        column = option ? start : column;
    }
    // A text without any option would otherwise pass with nothing compared, and so would the empty
    // output of a run that failed.
    if (column == 0U) {
        return testing::AssertionFailure() << "no option";
    }
    return testing::AssertionSuccess();
}

TEST(PlanHelp, FitsAndAligns)
{
    EXPECT_TRUE(laid_out(run({"--help"}).out));
}

// The steps apart: the record that parsing fills, a plan that is a value,
// and the formats over a list of writes of any length.
TEST(PlanSteps, ParsingFillsTheSettingsAndTheRequest)
{
    // With a single frequency every other setting keeps its default, and the checks below write
    // these down: a reference of 25 MHz, the text format, output 0, PLL A and 8 mA.
    const plan_cli::arguments defaults = parsed({"10MHz"});
    EXPECT_EQ(defaults.error.what, plan_cli::problem::kind::none);
    EXPECT_EQ(defaults.wanted.act, plan_cli::action::plan);
    EXPECT_EQ(defaults.wanted.reference, 25_MHz);
    EXPECT_EQ(defaults.wanted.form, plan_cli::format::text);
    // The request has one part for a single output and one for the whole chip, and this flag says
    // which of them counts. It is asserted because the checks of the single output mean nothing
    // otherwise.
    ASSERT_FALSE(defaults.wanted.whole_chip);
    const plan_cli::output_request& first = defaults.wanted.one;
    EXPECT_EQ(first.wanted, 10_MHz);
    EXPECT_EQ(first.output, 0U);
    EXPECT_EQ(first.pll, PLL_A);
    EXPECT_EQ(first.drive, DRIVE_8MA);
    EXPECT_FALSE(first.fixed_denominator);

    const plan_cli::arguments given =
        parsed({"-r", "27MHz", "-o3", "--pll", "b", "-d", "2mA", "--format=C", "7074kHz"});
    // This second list gives every setting a value other than its default, in mixed forms: a
    // letter with its value attached, values apart, a unit, and upper and lower case. A setting
    // that was dropped would show as the default checked above.
    EXPECT_EQ(given.error.what, plan_cli::problem::kind::none);
    EXPECT_EQ(given.wanted.reference, 27_MHz);
    EXPECT_EQ(given.wanted.form, plan_cli::format::c);
    ASSERT_FALSE(given.wanted.whole_chip);
    const plan_cli::output_request& one = given.wanted.one;
    EXPECT_EQ(one.wanted, 7074_kHz);
    EXPECT_EQ(one.output, 3U);
    EXPECT_EQ(one.pll, PLL_B);
    EXPECT_EQ(one.drive, DRIVE_2MA);

    // The help wins over the version although it comes second, so the two are ranked and not taken
    // in order.
    EXPECT_EQ(parsed({"--version", "--help"}).wanted.act, plan_cli::action::help);
    // The operand would be refused as a frequency, but once the version is asked for it is not
    // looked at. A bad value of an option is different, as the row for the cluster -Vfjson shows.
    EXPECT_EQ(parsed({"-V", "7.5.3"}).wanted.act, plan_cli::action::version);
}

TEST(PlanSteps, ParsingFillsTheWholeChipsRequest)
{
    // The two frequencies are written in different units and must still count as equal, or the
    // pair would be refused as being at different frequencies.
    const plan_cli::arguments chip =
        parsed({"-d", "2", "--crystal-load=6", "--quadrature=3,1", "3=7.074MHz", "1=7074kHz"});
    EXPECT_EQ(chip.error.what, plan_cli::problem::kind::none);
    ASSERT_TRUE(chip.wanted.whole_chip);
    // The place in the array is the output's number, so the operands' order does not matter. A
    // frequency of zero stands for an output that was not given, which is why 0=0Hz has to be
    // refused as an operand.
    const std::array<frequency, OUTPUT_COUNT> wanted = {
        {{0U}, 7074_kHz, {0U}, 7074_kHz, {0U}, {0U}}};
    EXPECT_EQ(chip.wanted.chip.output, wanted);
    // The entry belongs to the output that lags and holds the one that it follows: for 3,1 the
    // second place holds 3. Output 3 itself has no mark, since it lags nothing.
    const std::array<std::uint8_t, OUTPUT_COUNT> lags = {NOT_LAGGING, 3U,          NOT_LAGGING,
                                                         NOT_LAGGING, NOT_LAGGING, NOT_LAGGING};
    EXPECT_EQ(chip.wanted.chip.lags, lags);
    EXPECT_EQ(chip.wanted.chip.drive, DRIVE_2MA);
    EXPECT_EQ(chip.wanted.chip.load, CRYSTAL_LOAD_6PF);
}

TEST(PlanSteps, NoPlanIsAValue)
{
    // With the fixed denominator, 150000001 Hz from 27 MHz has none.
    plan_cli::request wanted;
    // The request is filled by hand, without the parser, so the test shows that planning depends
    // on these values alone and prints nothing.
    wanted.reference = 27_MHz;
    wanted.one = {150000001_Hz, 1U, PLL_A, DRIVE_8MA, true};
    const plan_cli::plan_result none = plan_cli::plan(wanted);
    // Both the outcome as a whole and the single output's plan say that there is none, and the
    // list of writes is empty, so a caller that went on regardless would have no register values
    // to send.
    EXPECT_FALSE(none.ok);
    EXPECT_FALSE(none.one.ok);
    EXPECT_EQ(none.writes.count, 0U);
    // Only the wanted frequency changes, while the output, the PLL, the drive and the fixed
    // denominator stay. That lays the earlier failure on the frequency and not on some other part
    // of the request.
    wanted.one.wanted = 20_MHz;
    const plan_cli::plan_result one = plan_cli::plan(wanted);
    EXPECT_TRUE(one.ok);
    EXPECT_TRUE(one.one.ok);
    EXPECT_EQ(one.writes.count, OUTPUT_WRITE_COUNT);
}

// A corrected reference's ppb from the nominal one, to the nearest
// thousandth, a half away from zero: 1/6 of a part is 166666666.666...
// ppb, 1/8192 is 122070.3125 ppb exactly.
std::string ppb_shown(const plan_cli::ppb_error& e)
{
    // The members are joined into one string so that one comparison covers them all and a failure
    // shows them together. The casts are there because the type behind a 64-bit integer differs
    // between platforms, while the format asks for unsigned long long.
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), "%s%c%llu.%03llu", e.exact ? "exact " : "",
                  e.above ? '+' : '-', static_cast<unsigned long long>(e.ppb),
                  static_cast<unsigned long long>(e.thousandths));
    return text.data();
}

TEST(PlanSteps, PpbFromTheNominalIsRoundedToTheNearestThousandth)
{
    struct expected {
        // The corrected value and the nominal one that it is compared with. The result depends on
        // their ratio, so small numbers can stand for frequencies where they make the expected
        // digits easy to follow.
        std::uint64_t x;
        std::uint64_t from;
        const char* ppb;
    };
    // 1/8192 is 122070.3125 ppb, a tie at the fourth decimal, and both signs must give .313, so
    // rounding goes by the size and not towards larger numbers. In the pair 40000000000 and
    // 10000000000 the difference times 10^12 is 3 * 10^22, more than 64 bits hold. Equal values
    // count as exact and not as above, hence the minus sign in the last string.
    for (const expected& e :
         {expected{7U, 6U, "+166666666.667"}, expected{5U, 6U, "-166666666.667"},
          expected{8193U, 8192U, "+122070.313"}, expected{8191U, 8192U, "-122070.313"},
          expected{25000001000U, 25000000000U, "+40.000"},
          expected{24000000000U, 25000000000U, "-40000000.000"},
          expected{40000000000U, 10000000000U, "+3000000000.000"},
          expected{25000000000U, 25000000000U, "exact -0.000"}}) {
        EXPECT_EQ(ppb_shown(plan_cli::ppb_from(e.x, e.from)), e.ppb) << e.x << " from " << e.from;
    }
}

// What emit prints for a request planned, from a temporary file.
std::string emitted(const plan_cli::request& wanted, const plan_cli::plan_result& result)
{
    std::FILE* file = std::tmpfile();
    // The function returns a string, so ASSERT cannot be used. The failure is recorded and the
    // null pointer is then caught by hand, before anything is written to it.
    EXPECT_NE(file, nullptr);
    if (file == nullptr) {
        return "";
    }
    // The format is taken from the request, so the caller sets it there before each call. The plan
    // is passed in ready made and is the same for all three.
    plan_cli::emit(file, wanted, result);
    return contents(file);
}

// The writes of a list as each format lays them out: text, csv and c.
std::array<std::string, 3> layouts_of(const plan_cli::write_list& writes)
{
    // Held in the order text, csv and c. The lines are formatted here a second time, independent
    // of the program, so that the list of writes and not a stored text decides what is expected.
    std::array<std::string, 3> shown;
    std::array<char, 32> line{};
    for (const register_write& w : writes) {
        // The members are widened first, since the format reads an unsigned int. It also keeps
        // them from ever being treated as characters.
        const unsigned address = w.address;
        const unsigned value = w.value;
        std::snprintf(line.data(), line.size(), "  %u 0x%02X\n", address, value);
        shown[0] += line.data();
        std::snprintf(line.data(), line.size(), "%u,0x%02X\n", address, value);
        shown[1] += line.data();
        std::snprintf(line.data(), line.size(), "    {%u, 0x%02X},\n", address, value);
        shown[2] += line.data();
    }
    return shown;
}

TEST(PlanSteps, EachFormatPrintsTheWholeListOfWrites)
{
    // One request of each kind, with settings other than the defaults. Their lists differ in
    // length, which the test needs in order to show that no format assumes a fixed number of
    // writes.
    plan_cli::request one;
    one.reference = 25_MHz;
    one.one = {7074_kHz, 3U, PLL_B, DRIVE_2MA, false};
    plan_cli::request chip;
    chip.reference = 25_MHz;
    chip.whole_chip = true;
    // Outputs 0, 2 and 5 are given and the three others are left at zero, so the list has gaps
    // between the outputs and one output in the divide-by-4 mode.
    chip.chip.output = {{10_MHz, {0U}, 7074_kHz, {0U}, {0U}, 200_MHz}};
    // The request is copied for each turn, because its format is changed three times below.
    for (plan_cli::request wanted : {one, chip}) {
        // Planned once and printed three times. If a format changed the plan, the writes expected
        // from this result would no longer match what is printed.
        const plan_cli::plan_result result = plan_cli::plan(wanted);
        ASSERT_TRUE(result.ok);
        const std::array<std::string, 3> shown = layouts_of(result.writes);
        // The number in the array's brackets has to be that of the rows. A number too small would
        // not compile for the user, and one too large would leave zero rows at the end.
        const std::string count = "[" + std::to_string(result.writes.count) + "][2] = {\n";
        wanted.form = plan_cli::format::text;
        const std::string text = emitted(wanted, result);
        EXPECT_NE(text.find("register writes, address value:\n" + shown[0]), std::string::npos)
            << text;
        wanted.form = plan_cli::format::csv;
        // The csv is nothing but a header and the writes, so it can be compared as a whole. The
        // other two formats are searched for the writes instead, as they have words of their own
        // around them.
        EXPECT_EQ(emitted(wanted, result), "address,value\n" + shown[1]);
        wanted.form = plan_cli::format::c;
        const std::string c = emitted(wanted, result);
        EXPECT_NE(c.find("static const unsigned char si5351_writes" + count + shown[2] + "};\n"),
                  std::string::npos)
            << c;
    }
}

// The csv read back: its two blocks decoded as the register table says,
// and the frequency they give, for the plan's achieved one; 19 writes, the
// last spread spectrum off (149 <- 0x00) and then the PLL's reset (177).
plan_cases::block_output decode_csv(const std::string& text, std::uint32_t reference_hz)
{
    // This reads the text as a stranger to the program would, from the register table alone. The
    // plan's own numbers play no part until the caller compares the result with them.
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    if (line != "address,value") {
        return {};
    }
    multisynth_registers pll{};
    multisynth_registers out{};
    unsigned count = 0U;
    std::vector<std::pair<unsigned, unsigned>> writes;
    while (std::getline(lines, line)) {
        unsigned address = 0U;
        unsigned value = 0U;
        // The pattern wants the decimal address, the comma and the 0x, and takes two hex digits. A
        // line that does not fit ends the reading with an empty result.
        if (std::sscanf(line.c_str(), "%u,0x%2X", &address, &value) != 2) {
            return {};
        }
        // NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index): within the blocks
        if (address >= 26U && address < 34U) {
            // The bounds in the condition keep the index within eight bytes. The blocks looked for
            // are those of PLL A and of output 0, so the csv has to come from a run without --pll
            // or --output.
            pll.value[address - 26U] = static_cast<std::uint8_t>(value);
        } else if (address >= 42U && address < 50U) {
            out.value[address - 42U] = static_cast<std::uint8_t>(value);
        }
        // NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
        writes.emplace_back(address, value);
        // Every line is counted, also those outside the two blocks, so a write too many or too few
        // is noticed below even if both blocks are complete.
        ++count;
    }
    plan_cases::block_output result = plan_cases::output_of(reference_hz, pll, out);
    // The count is tested before the two places are read, so at() is never asked for a write that
    // is not there. Places 0 to 15 are the blocks and 16 the control, which puts spread spectrum
    // at 17 and the reset at 18.
    result.ok = result.ok && count == 19U && writes.at(17U) == std::make_pair(149U, 0x00U) &&
                writes.at(18U).first == 177U;
    return result;
}

// The csv for output_hz from reference_hz gives the plan's achieved output:
// plan_clock_exact's, or with --fixed-denominator plan_clock's.
testing::AssertionResult csv_gives_the_plan(std::uint32_t reference_hz, std::uint32_t output_hz,
                                            bool fixed_denominator)
{
    // The library's planner gives the expected value. What is tested is the way from it to the
    // csv: the choice of planner by the option, the packing into bytes, the addresses and the
    // printing.
    const clock_plan plan = fixed_denominator ? plan_clock(reference_hz, output_hz)
                                              : plan_clock_exact(reference_hz, output_hz);
    // Both frequencies are passed as plain digits, so no unit or fraction is involved and the
    // parsed values are the very numbers given to the planner above.
    std::vector<std::string> args = {"--format=csv", "--reference=" + std::to_string(reference_hz),
                                     std::to_string(output_hz)};
    if (fixed_denominator) {
        args.emplace_back("--fixed-denominator");
    }
    const outcome result = run(args);
    // The program must also agree that there is no plan. It has to end with status 1 then, and a
    // plan offered where the library finds none is a failure too.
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
    for (const bool fixed_denominator : {false, true}) {
        for (const std::uint32_t reference_hz : {25000000U, 27000000U}) {
            for (unsigned i = 0U; i < 100U; ++i) {
                // Outputs of every magnitude from 2.5 kHz to 200 MHz.
                const std::uint32_t output_hz = 2500U + (random.next() >> (i % 16U)) % 199997501U;
                EXPECT_TRUE(csv_gives_the_plan(reference_hz, output_hz, fixed_denominator))
                    << output_hz << " Hz" << (fixed_denominator ? ", fixed denominator" : "");
            }
        }
    }
}

// The whole chip read back from its csv alone, as the register table
// gives it: the image that the writes leave, each used PLL's block at 26
// or 34, output n's block at 42 + 8n, its control at 16 + n (bit 7 powered
// down, bit 6 the integer mode, bit 5 PLL B), its phase at 165 + n, its
// enable bit n of register 3 (clear: enabled), the load at 183 and the
// resets at 177.
struct chip_image {
    // Doubles as the result of the reading: the first thing found wrong is described here and ends
    // the decoding, and the test asserts that it is empty before it uses the values.
    std::string fault;  // empty when the csv is sound and in the table's order
    // Indexed by the register's address and holding the last value written to it, so registers 3
    // and 16 to 21 show their final state and not the first one. A register that is never written
    // reads as 0.
    std::array<unsigned, 256> value{};
    // Kept apart because the value of register 183 cannot tell a load that was never written from
    // one written as 0.
    bool wrote_load = false;  // register 183 written: a crystal
};

chip_image decode_chip_csv(const std::string& text)
{
    chip_image image;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    if (line != "address,value") {
        image.fault = "no csv header";
        return image;
    }
    std::vector<std::pair<unsigned, unsigned>> writes;
    while (std::getline(lines, line)) {
        unsigned address = 0U;
        unsigned value = 0U;
        // The address is bounded before it is used as an index, so a wrong csv ends as a fault
        // with the line in its message and not as an exception from at().
        if (std::sscanf(line.c_str(), "%u,0x%2X", &address, &value) != 2 || address > 255U) {
            image.fault = "not a write: " + line;
            return image;
        }
        writes.emplace_back(address, value);
        image.value.at(address) = value;
    }
    // Disabled first, the PLLs' input, powered down, the load where there
    // is a crystal, spread spectrum off, the blocks and phases, the
    // controls, the resets, and last the outputs enabled.
    const auto in = [](unsigned a, unsigned first, unsigned last) {
        return a >= first && a <= last;
    };
    // The first ten places are register 3, register 15 and the eight power-downs. Place 10 then
    // holds either the load or, from CLKIN, the write for spread spectrum. The length is tested
    // first, for a text that ends before it.
    image.wrote_load = writes.size() > 10U && writes.at(10U).first == 183U;
    const std::size_t head = image.wrote_load ? 12U : 11U;  // the writes before the blocks
    // The 14 are six phases, six controls, the reset and the last write of register 3. Testing the
    // length first is what makes the fixed places below safe to read.
    if (writes.size() < head + 14U || writes.front() != std::make_pair(3U, 0xFFU) ||
        writes.at(1U).first != 15U || writes.back().first != 3U ||
        writes.at(writes.size() - 2U).first != 177U) {
        image.fault = "out of order";
        return image;
    }
    if (writes.at(head - 1U) != std::make_pair(149U, 0x00U)) {
        image.fault = "spread spectrum is not off before the PLLs' blocks";
        return image;
    }
    // Places 2 to 9 must be registers 16 to 23 in this order, so the address is the place plus 14.
    // The reading relies on the list itself here, since the image holds the later values of 16 to
    // 21.
    for (unsigned i = 2U; i <= 9U; ++i) {
        if (writes.at(i) != std::make_pair(14U + i, 0x80U)) {
            image.fault = "an output is not powered down first";
            return image;
        }
    }
    // The last eight writes are the six controls, the reset and the enabling. For the 42 writes of
    // one output the controls thus start at place 34.
    const std::size_t controls = writes.size() - 8U;
    for (std::size_t i = head; i < writes.size() - 2U; ++i) {
        const unsigned a = writes.at(i).first;
        // The range 26 to 89 takes in both PLLs' blocks and the six outputs': 42 + 8 * 5 + 7 = 89.
        // The order among these writes is left open, as the exact texts in the first table already
        // settle it.
        const bool block_or_phase = in(a, 26U, 89U) || in(a, 165U, 170U);
        // Before the controls any address of a block or a phase will do. From there on each place
        // has one address, so a control missing or written twice is found by its place.
        if (i < controls ? !block_or_phase : a != 16U + (i - controls)) {
            image.fault = "write " + std::to_string(i) + " out of place";
            return image;
        }
    }
    return image;
}

// A multisynth's ratio from its parameters: ((P1 + 512) * P3 + P2) / (128 * P3),
// or 4 in the divide-by-4 mode.
void ratio_of(const plan_cases::decoded_block& block, std::uint64_t& numerator,
              std::uint64_t& denominator)
{
    // In this mode the parameters play no part, so it has to be asked about first. Both of its
    // bits must be set, which makes 3.
    if (block.divby4 == 3U) {
        numerator = 4U;
        denominator = 1U;
        return;
    }
    // For divider 60 the parameters 7168, 0 and 1 give (7168 + 512) * 1 + 0 = 7680 over 128, which
    // is 60. The fraction is not reduced, and P3 must not be 0, which output_holds makes sure of
    // before it calls this.
    numerator = plan_cases::scaled_ratio(block);
    denominator = std::uint64_t{128U} * block.p3;
}

// x * k, where the product stays below 2^128.
cases::wide times(cases::wide x, std::uint64_t k)
{
    // The lower half gives a full 128-bit product and the upper half is added at its place. What
    // would go beyond 128 bits is lost without a sign, so the caller has to keep the product small
    // enough.
    cases::wide p = cases::product(x.low, k);
    p.high += x.high * k;
    return p;
}

cases::wide difference(cases::wide x, cases::wide y)
{
    // The first value must not be the smaller one, or the result wraps round. The 1 is the borrow,
    // taken from the upper half when the lower halves cannot be subtracted without it.
    return cases::wide{x.high - y.high - (x.low < y.low ? 1U : 0U), x.low - y.low};
}

// What the text says of output n: its PLL, mode, phase, lag and error.
struct output_claim {
    // Set last, when both lines have been read and an error or the word exact was there. A claim
    // that stops halfway therefore stays unfound, whatever else has been filled in.
    bool found = false;
    // 0xFF stands for no lag, the same mark as in chip_request, so the two can be compared
    // directly.
    unsigned lags = 0xFFU;
    bool exact = false;
    char sign = '\0';
    std::uint64_t thousandths = 0U;  // the error cut to a thousandth of a ppb
    char pll = '\0';
    bool integer = false;
    unsigned phase = 0U;
};

output_claim claim_of(const std::string& text, unsigned n)
{
    output_claim claim;
    // The two spaces before and the three after belong to what is searched for. They keep the
    // heading of an output from being confused with the words behind output 0 in the line of
    // another one.
    const std::string head = "  output " + std::to_string(n) + "   ";
    const std::size_t at = text.find(head);
    if (at == std::string::npos) {
        return claim;
    }
    // Each output has two lines, the frequency with its lag and error on the first, and the PLL,
    // divider, mode and phase on the second.
    std::istringstream lines(text.substr(at));
    std::string first;
    std::string second;
    std::getline(lines, first);
    std::getline(lines, second);
    const std::size_t behind = first.find("90 degrees behind output ");
    if (behind != std::string::npos) {
        // The phrase is 25 characters long, so the number starts right after it. The conversion
        // stops by itself at the comma that follows.
        claim.lags = static_cast<unsigned>(std::stoul(first.substr(behind + 25U)));
    }
    const std::size_t error = first.find("error ");
    // The word is looked for at the very end of the line, with its comma. The length is tested
    // first, since the subtraction would wrap round on a shorter line.
    claim.exact = first.size() >= 7U && first.substr(first.size() - 7U) == ", exact";
    if (error != std::string::npos) {
        unsigned long long ppb = 0U;
        unsigned cut = 0U;
        const std::string said = first.substr(error);
        // Three parts must be read: the sign, the whole ppb and three decimals. The form used for
        // millihertz, which gives the error in Hz, does not fit and leaves the claim unfound, so
        // the rows for this test use whole hertz and no --ppb.
        if (std::sscanf(said.c_str(), "error %c%llu.%3u ppb", &claim.sign, &ppb, &cut) != 3) {
            return claim;
        }
        // Joined into one whole number, so that the comparison needs no fractions: 9.875 ppb is
        // 9875 thousandths.
        claim.thousandths = ppb * 1000U + cut;
    }
    const std::size_t r = second.find(", R ");
    std::array<char, 16> mode{};
    // The position is tested before the line is cut there, as a cut beyond the end would throw. R
    // itself is read and dropped, because the image gives it and output_holds takes it from there.
    if (r == std::string::npos ||
        std::sscanf(second.c_str(), " PLL %c, divider", &claim.pll) != 1 ||
        std::sscanf(second.substr(r).c_str(), ", R %*u, %15[a-z], phase %u", mode.data(),
                    &claim.phase) != 2) {
        return claim;
    }
    claim.integer = std::string(mode.data()) == "integer";
    // One of the two must have been read from the first line. A line with neither would otherwise
    // pass as a claim of an error of 0.
    claim.found = claim.exact || claim.sign != '\0';
    return claim;
}

struct chip_row {
    const char* name;
    // The frequency of the crystal, or of CLKIN before its divider. It is passed to the program as
    // --reference by the test, so the arguments of the row must not hold one.
    std::uint32_t reference_hz;
    // request_of knows exactly the spellings used in these rows and passes over any other. An
    // option in a new spelling must be taught to it as well, or the image will be compared with
    // the wrong request.
    std::vector<std::string> args;    // N=FREQUENCY operands as digits, and options
    // A row with --clkin must set this. input_as_asked doubles it until it reaches the reference,
    // and from 0 it would never get there.
    std::uint32_t clkin_pll_hz = 0U;  // with --clkin, the frequency at the PLLs
};

// The register values are not written down for these rows, unlike in the first table. They are
// decoded and checked against the request and the text, which allows plans here that would be long
// to work out by hand.
const chip_row chip_rows[] = {
    {"two_plls", 25000000U, {"0=10000000", "1=7074000"}},
    {"quadrature_and_another",
     25000000U,
     {"0=10000000", "2=10000000", "3=7074000", "--quadrature=0,2", "--drive=4"}},
    {"two_quadrature_pairs",
     25000000U,
     {"0=12000000", "1=12000000", "2=30000000", "3=30000000", "--quadrature=0,1",
      "--quadrature=2,3"}},
    {"inexact_from_27_mhz", 27000000U, {"0=100000001", "1=123456789", "4=7074000"}},
    {"four_from_26_mhz",
     26000000U,
     {"1=14200000", "2=28400000", "3=3500000", "5=50000000", "--crystal-load=8"}},
    {"six_outputs",
     25000000U,
     {"0=1000000", "1=2000000", "2=3000000", "3=4000000", "4=5000000", "5=6500000"}},
    {"errors_of_both_signs", 27000000U, {"0=150000001", "1=150000001", "2=49999999", "3=33333333"}},
    {"below_on_both_plls", 25000000U, {"0=123456789", "1=98765431", "2=3333331"}},
    {"lowest_and_highest", 27000000U, {"0=2500", "1=200000000", "--crystal-load=6"}},
    {"odd_reference", 38400000U, {"0=7074000", "1=10000000", "2=14074000", "-d2"}},
    // CLKIN: undivided from 10 MHz, by 2 above 40 MHz, by 4 above 80 MHz.
    {"clkin_10_mhz", 10000000U, {"--clkin", "0=10000000", "1=7074000"}, 10000000U},
    {"clkin_52_mhz_by_2", 52000000U, {"--clkin", "0=14200000", "2=28400000"}, 26000000U},
    {"clkin_100_mhz_by_4",
     100000000U,
     {"0=10000000", "1=7074000", "5=123456789", "--clkin"},
     25000000U},
};

void PrintTo(const chip_row& row, std::ostream* out)
{
    *out << row.name;
}

// The frequency at the PLLs: the crystal's, or the one from CLKIN.
std::uint32_t pll_reference_of(const chip_row& row)
{
    // The feedback multiplies what arrives at the PLLs, so for CLKIN the frequency after the
    // divider has to be used. With 100 MHz divided by 4 the calculation goes on from 25 MHz.
    return row.clkin_pll_hz != 0U ? row.clkin_pll_hz : row.reference_hz;
}

class ChipCsv : public testing::TestWithParam<chip_row> {};

// What a row asks for, read from its arguments: the outputs wanted, the
// lags, the drive's bits and the load's byte.
struct chip_request {
    // 0 means that the output was not asked for, and it is then expected to be off.
    std::array<std::uint32_t, 6> wanted{};
    std::array<unsigned, 6> lags = {0xFFU, 0xFFU, 0xFFU, 0xFFU, 0xFFU, 0xFFU};
    // The defaults are the bits for 8 mA and the byte for 10 pF, which a row gets that does not
    // name a drive or a load.
    unsigned drive = 3U;
    unsigned load = 0xD2U;
    bool clkin = false;
};

chip_request request_of(const chip_row& row)
{
    // The arguments are read a second time here, by other means than the program's own parser, so
    // the two cannot share a mistake.
    chip_request q;
    for (const std::string& a : row.args) {
        unsigned m = 0U;
        unsigned n = 0U;
        unsigned long hz = 0U;
        if (std::sscanf(a.c_str(), "--quadrature=%u,%u", &m, &n) == 2) {
            // The first number is the output that is followed and the second the one that lags, so
            // 0,2 is stored under 2.
            q.lags.at(n) = m;
        } else if (a == "--drive=4" || a == "-d2") {
            // The register's code for the drive and not the milliamperes: 0 for 2 mA and 1 for 4
            // mA.
            q.drive = a == "-d2" ? 0U : 1U;
        } else if (a == "--clkin") {
            q.clkin = true;
        } else if (a == "--crystal-load=8" || a == "--crystal-load=6") {
            q.load = a == "--crystal-load=8" ? 0x92U : 0x52U;
        } else if (std::sscanf(a.c_str(), "%u=%lu", &n, &hz) == 2) {
            // The number is read into an unsigned long, as the format demands, and then narrowed.
            // The rows stay at 200 MHz or below, so nothing is cut off.
            q.wanted.at(n) = static_cast<std::uint32_t>(hz);
        }
    }
    return q;
}

// Output n as the image gives it, against what the text says of it.
testing::AssertionResult output_holds(const chip_image& image, const output_claim& claim,
                                      std::uint32_t reference_hz, std::uint32_t wanted_hz,
                                      unsigned n, unsigned drive)
{
    // The control register is the link between the two sides: it tells the PLL, the mode and the
    // drive of the output, and the PLL in turn tells which feedback block belongs to it.
    const unsigned control = image.value.at(16U + n);
    const bool pll_b = (control & 0x20U) != 0U;
    // The four lowest bits are compared as one, the output's own multisynth together with the
    // drive. The text does not repeat the drive for each output, so it comes from the request.
    if (claim.pll != (pll_b ? 'B' : 'A') || claim.integer != ((control & 0x40U) != 0U) ||
        (control & 0x0FU) != (0x0CU | drive) || claim.phase != image.value.at(165U + n)) {
        return testing::AssertionFailure()
               << "control 0x" << std::hex << control << std::dec << ", phase "
               << image.value.at(165U + n) << ": not what the text says";
    }
    const plan_cases::decoded_block pll =
        plan_cases::decode(plan_cases::block_at(image.value, pll_b ? 34U : 26U));
    const plan_cases::decoded_block out =
        plan_cases::decode(plan_cases::block_at(image.value, 42U + 8U * n));
    // Both ratios have P3 in their denominator, so a block that was never written, and reads as
    // zeros, is caught here.
    if (pll.p3 == 0U || out.p3 == 0U) {
        return testing::AssertionFailure() << "P3 is 0";
    }
    std::uint64_t pll_n = 0U;
    std::uint64_t pll_d = 0U;
    std::uint64_t out_n = 0U;
    std::uint64_t out_d = 0U;
    ratio_of(pll, pll_n, pll_d);
    ratio_of(out, out_n, out_d);
    // achieved = reference * (pll_n / pll_d) / (out_n / out_d * R), here
    // achieved_scaled / (pll_d * out_n * R), against wanted_scaled.
    const cases::wide achieved = cases::product(reference_hz * pll_n, out_d);
    // For 10 MHz from 25 MHz with feedback 24 and divider 60 the left side is 25000000 * 3072 *
    // 128 and the right 10000000 * 128 * 7680, both 9830400000000. Multiplying out keeps every
    // value whole, so exact can be tested for equality, and two 64-bit halves hold the products.
    const cases::wide scaled =
        cases::product((std::uint64_t{wanted_hz} << out.r_div_log2) * pll_d, out_n);
    // Where the text says exact the two sides must be equal to the last digit. There is no
    // tolerance, since an error too small for the decimals is printed with a sign and not as
    // exact.
    if (claim.exact) {
        return achieved == scaled ? testing::AssertionSuccess()
                                  : testing::AssertionFailure() << "not exact";
    }
    // The smaller side is always subtracted from the larger, as difference needs, and the
    // direction is kept apart for comparison with the sign.
    const bool above = scaled < achieved;
    const cases::wide off = above ? difference(achieved, scaled) : difference(scaled, achieved);
    // Within a ppm, so that the products below stay under 2^128.
    if (claim.sign != (above ? '+' : '-') || !(times(off, 1U << 20U) < scaled)) {
        return testing::AssertionFailure() << "off the other way, or by more than a ppm";
    }
    // A thousandth of a ppb is 10^-12, so with this factor the error is counted in the unit of the
    // claim.
    const cases::wide e = times(off, 1000000000000U);
    if (e < times(scaled, claim.thousandths) || !(e < times(scaled, claim.thousandths + 1U))) {
        return testing::AssertionFailure() << "not off by " << claim.thousandths / 1000U << "."
                                           << claim.thousandths % 1000U << " ppb";
    }
    return testing::AssertionSuccess();
}

// 90 degrees behind output m: the same PLL and output block, an even and
// whole divider with R 1, and a phase of that divider.
testing::AssertionResult lags_behind(const chip_image& image, unsigned n, unsigned m)
{
    // The block of the lagging output alone is decoded, since the one that it follows must have
    // the same eight bytes.
    const plan_cases::decoded_block out =
        plan_cases::decode(plan_cases::block_at(image.value, 42U + 8U * n));
    std::uint64_t out_n = 0U;
    std::uint64_t out_d = 0U;
    ratio_of(out, out_n, out_d);
    bool same_block = true;
    // The bytes are compared before decoding, so two blocks that give the same ratio with
    // different parameters would not pass.
    for (unsigned i = 0U; i < 8U; ++i) {
        same_block =
            same_block && image.value.at(42U + 8U * n + i) == image.value.at(42U + 8U * m + i);
    }
    // The PLL bit must agree because a phase between outputs means something only on a common VCO.
    // The output that is followed has phase 0, and R must be 1, since a further divider would
    // stretch the period that the phase is a quarter of.
    if (!same_block || (image.value.at(16U + m) & 0x20U) != (image.value.at(16U + n) & 0x20U) ||
        image.value.at(165U + m) != 0U || out.r_div_log2 != 0U ||
        std::uint64_t{image.value.at(165U + n)} * out_d != out_n) {
        return testing::AssertionFailure() << n << " is not 90 degrees behind " << m;
    }
    return testing::AssertionSuccess();
}

// Output n of the image against the request and the text: enabled and
// powered up where given, else off; as the text says of it; lagging where
// asked.
testing::AssertionResult output_as_asked(const chip_image& image, const std::string& text,
                                         const chip_row& row, const chip_request& q, unsigned n)
{
    // An output is off in two registers, disabled by its bit in register 3 and powered down by its
    // control. Both have to agree with the request.
    const bool on = q.wanted.at(n) != 0U;
    // The shift binds more strongly than the mask, so this takes bit n. A clear bit means enabled,
    // which is why it is compared with 0, while a control of exactly 0x80 means off.
    if (((image.value.at(3U) >> n & 1U) == 0U) != on || (image.value.at(16U + n) == 0x80U) == on) {
        return testing::AssertionFailure() << n << (on ? " is off" : " is on");
    }
    // An output that is off does not appear in the text, so no claim is looked for and the
    // calculation is skipped.
    const output_claim claim = on ? claim_of(text, n) : output_claim{};
    if (on && (!claim.found || claim.lags != q.lags.at(n))) {
        return testing::AssertionFailure() << n << " not in the text as asked:\n" << text;
    }
    const testing::AssertionResult held =
        on ? output_holds(image, claim, pll_reference_of(row), q.wanted.at(n), n, q.drive)
           : testing::AssertionSuccess();
    if (!held) {
        return testing::AssertionFailure() << n << ": " << held.message();
    }
    // The pair is checked after the output itself has been found right, so its P3 is already known
    // not to be 0.
    return q.lags.at(n) != 0xFFU ? lags_behind(image, n, q.lags.at(n))
                                 : testing::AssertionSuccess();
}

// The PLLs' input: from a crystal register 15 0x00 and the load written;
// from CLKIN no load, and register 15 0x0C (both PLLs on CLKIN) with the
// divider's code in bits 7:6, 2^code the row's CLKIN over the frequency at
// the PLLs that the row gives.
testing::AssertionResult input_as_asked(const chip_image& image, const chip_row& row,
                                        const chip_request& q)
{
    // The three conditions belong together: the input register at 0, a load written at all, and
    // the load that was asked for.
    if (!q.clkin) {
        return image.value.at(15U) == 0x00U && image.wrote_load && image.value.at(183U) == q.load
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure()
                         << "register 15 0x" << std::hex << image.value.at(15U) << ", load 0x"
                         << image.value.at(183U);
    }
    unsigned code = 0U;
    // The smallest power of two is sought that brings the PLLs' frequency up to the reference: 25
    // MHz, 50 MHz, 100 MHz gives code 2 for a CLKIN of 100 MHz. The widening to 64 bits leaves
    // room for the doubling.
    while ((std::uint64_t{row.clkin_pll_hz} << code) < row.reference_hz) {
        ++code;
    }
    // The loop can overshoot when the two frequencies are not a power of two apart, so equality is
    // tested after it. That guards against a slip in the row as well as in the program.
    if ((std::uint64_t{row.clkin_pll_hz} << code) != row.reference_hz || image.wrote_load ||
        image.value.at(15U) != (0x0CU | code << 6U)) {
        return testing::AssertionFailure() << "register 15 0x" << std::hex << image.value.at(15U)
                                           << (image.wrote_load ? ", a load written" : "");
    }
    return testing::AssertionSuccess();
}

// Every output as asked, the PLLs' input and the load, and each used PLL
// reset.
testing::AssertionResult chip_holds(const chip_image& image, const std::string& text,
                                    const chip_row& row, const chip_request& q)
{
    const testing::AssertionResult input = input_as_asked(image, row, q);
    if (!input) {
        return input;
    }
    // Collected from the outputs that are in use and the PLLs they are on, so resetting a PLL that
    // drives nothing counts as wrong just like forgetting one.
    unsigned resets = 0U;
    for (unsigned n = 0U; n < 6U; ++n) {
        const testing::AssertionResult held = output_as_asked(image, text, row, q, n);
        if (!held) {
            return held;
        }
        if (q.wanted.at(n) != 0U) {
            // Bit 5 of the control tells PLL B, whose reset is 0x80, from PLL A with 0x20. Several
            // outputs on one PLL set the same bit again.
            resets |= (image.value.at(16U + n) & 0x20U) != 0U ? 0x80U : 0x20U;
        }
    }
    if (image.value.at(177U) != resets) {
        return testing::AssertionFailure() << "reset 0x" << std::hex << image.value.at(177U);
    }
    return testing::AssertionSuccess();
}

// The csv decodes to every output given, on the PLL, mode and phase that
// the text names, at the wanted frequency exactly where the text says
// exact, and else off it by the text's error: e cut to a thousandth of a
// ppb when T <= e * 10^12 < T + 1 for T thousandths, cross-multiplied.
TEST_P(ChipCsv, DecodesToTheWantedOutputs)
{
    const chip_row& row = GetParam();
    std::vector<std::string> args = row.args;
    // The reference is added here and not in the rows, so the number that the calculation uses and
    // the one that the program gets have a single source.
    args.push_back("--reference=" + std::to_string(row.reference_hz));
    // The same request is run twice, once for what the program says and once for the registers
    // that it would write. The format is added in between and nothing else changes.
    const outcome text = run(args);
    args.emplace_back("--format=csv");
    const outcome csv_run = run(args);
    ASSERT_EQ(text.status, 0) << text.err;
    ASSERT_EQ(csv_run.status, 0) << csv_run.err;
    const chip_image image = decode_chip_csv(csv_run.out);
    // The image is only good for checking when it was read to the end, so a fault stops the test
    // here and shows the csv.
    ASSERT_EQ(image.fault, "") << csv_run.out;
    EXPECT_TRUE(chip_holds(image, text.out, row, request_of(row))) << csv_run.out;
}

INSTANTIATE_TEST_SUITE_P(Plan, ChipCsv, testing::ValuesIn(chip_rows),
                         gtest_support::row_name<chip_row>);

// Write faults, for each format: as fracdiv does.
struct fault_row {
    const char* name;
    destination where;
    // -1 stands for no exit status, in the row where a signal ends the program. Every other fault
    // has to give 1 and not 0, so that a script notices the lost output.
    int status;
    int signal;
    // The errno value from which the expected message is built. 0 means that nothing is expected
    // on standard error, because a program killed by a signal does not get to report.
    int error;
};

// The two rows without a reader differ in how SIGPIPE is treated: by default it kills the writer,
// and when ignored the write itself fails with EPIPE. With line buffering a full device can fail
// during the printing, and otherwise perhaps not before the final flush, so both moments are
// covered.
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
    // Each format prints through its own code, so each one is put through the fault. The frequency
    // has a plan, which means that the status can come from nothing but the writing.
    for (const char* form : {"text", "csv", "c"}) {
        const outcome result = run_program({std::string("--format=") + form, "7074kHz"}, row.where);
        EXPECT_EQ(result.status, row.status) << form;
        EXPECT_EQ(result.signal, row.signal) << form;
        EXPECT_EQ(result.err, row.error != 0 ? child::write_error("fracdiv-plan", row.error) : "")
            << form;
    }
}

INSTANTIATE_TEST_SUITE_P(Plan, WriteFaults, testing::ValuesIn(fault_rows),
                         gtest_support::row_name<fault_row>);

// The examples of the README and docs/planning.md: each "$ fracdiv-plan ..."
// line, run, must print the lines that follow it there, up to the end of its
// block.
std::vector<std::string> words_of(const std::string& command)
{
    // A small part of a shell's rules, enough for the examples: words are split at spaces, and
    // single quotes keep them together. Double quotes, backslashes and variables have no meaning
    // here, so a documented example must not depend on them.
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    // True once the word has begun, which its length cannot tell: an empty pair of quotes is a
    // word without characters and has to be passed on.
    bool any = false;
    for (const char c : command) {
        // A quote changes the state and is itself dropped, without ending the word. A quoted part
        // may therefore follow other text directly, as in --quadrature='0,1'.
        if (c == '\'') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            // Several spaces in a row give no empty words, since nothing has begun between them.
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
    // The last word has no space after it, so it is added here.
    if (any) {
        words.push_back(word);
    }
    return words;
}

using example_list = std::vector<std::pair<std::string, std::string>>;

// The "$ fracdiv-plan ..." lines of a document's blocks, from a line that
// starts with open to one that starts with close, each with the lines that
// follow it up to the block's end or the next "$ ". A man page's lines are
// read as groff prints them: \- is -, \e a backslash.
example_list examples_in(const char* path, const std::string& open, const std::string& close,
                         bool man)
{
    std::ifstream document(path);
    // A path that does not lead to a file fails here and the function goes on to return an empty
    // list, which the callers then turn down by the number of examples.
    EXPECT_TRUE(document) << path;
    example_list examples;
    bool in_block = false;
    bool collecting = false;  // the lines of the last example's output
    for (std::string line; std::getline(document, line);) {
        // Each backslash and the character after it are replaced by a single character. The
        // position then moves on past it, so a backslash that came from \e is not taken for the
        // start of another escape. Every escape other than \e is read as a minus, so the examples
        // must hold no others.
        for (std::size_t at = 0U; man && (at = line.find('\\', at)) != std::string::npos; ++at) {
            line.replace(at, 2U, at + 1U < line.size() && line[at + 1U] == 'e' ? "\\" : "-");
        }
        // What is looked for depends on the state, as a Markdown block opens and closes with the
        // same mark. Matching the start of the line alone also accepts an opening mark with a
        // language behind it.
        if (line.rfind(in_block ? close : open, 0) == 0) {
            in_block = !in_block;
            // The output of the last example ends with its block, so text between blocks is not
            // added to it.
            collecting = false;
        } else if (in_block && line.rfind("$ fracdiv-plan", 0) == 0) {
            // The two characters of the prompt are cut off and the command begins with the
            // program's name. Its expected output starts empty and grows line by line below.
            examples.emplace_back(line.substr(2), "");
            collecting = true;
        } else if (in_block && line.rfind("$ ", 0) == 0) {
            // Another command may stand in the same block. Its lines are left out, for they are
            // not output of the program under test.
            collecting = false;
        } else if (collecting) {
            // The newline that getline removed is put back, so the result can be compared with the
            // program's streams byte for byte.
            examples.back().second += line + "\n";
        }
    }
    return examples;
}

void expect_each_prints_what_is_shown(const example_list& examples)
{
    for (const auto& [command, shown] : examples) {
        std::vector<std::string> words = words_of(command);
        // The first word is the program's name, which run puts in front by itself. Left in, it
        // would be taken as the first operand.
        words.erase(words.begin());
        const outcome result = run(words);
        // Errors show standard error; the rest, standard output.
        EXPECT_EQ(result.out + result.err, shown) << command;
    }
}

TEST(PlanReadme, ExamplesPrintWhatTheReadmeShows)
{
    const example_list examples = examples_in(FRACDIV_README, "```", "```", false);
    // Without this a changed mark or prompt in the document would leave nothing to run, and the
    // test would pass without having compared anything.
    ASSERT_GE(examples.size(), 1U) << "the README shows no example";
    expect_each_prints_what_is_shown(examples);
}

TEST(PlanReadme, ExamplesPrintWhatThePlanningPageShows)
{
    const example_list examples = examples_in(FRACDIV_PLANNING, "```", "```", false);
    // The planning page has to yield at least three examples, so the test also fails when some of
    // its blocks are no longer recognised.
    ASSERT_GE(examples.size(), 3U) << "docs/planning.md shows fewer examples than it should";
    expect_each_prints_what_is_shown(examples);
}

TEST(PlanManPage, ExamplesPrintWhatThePageShows)
{
    // The blocks are marked with .EX and .EE here, and the last argument turns on the reading of
    // the page's escapes, without which an option like \-\-format would not be recognised by the
    // program.
    const example_list examples = examples_in(FRACDIV_MAN_PAGE, ".EX", ".EE", true);
    ASSERT_GE(examples.size(), 1U) << "the man page shows no example";
    expect_each_prints_what_is_shown(examples);
}

}  // namespace
