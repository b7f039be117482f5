// Checks what a sketch did to the modelled Si5351, from the log that
// simavr_run --chip writes, against the rules of setting an output:
//
//   chip_check set LOG REFERENCE_HZ OUTPUT_HZ BUSY_UNTIL REGISTER_3
//   chip_check tune LOG INPUT REFERENCE_HZ REGISTER_3 [START_MHZ] [near]
//   chip_check none LOG
//   chip_check unlocked LOG REGISTER_3
//   chip_check clocks LOG REFERENCE_HZ BUSY_UNTIL LOAD HZ0 [HZ1 ... HZ5]
//   chip_check clkin LOG CLKIN_HZ BUSY_UNTIL HZ0 [HZ1 ... HZ5]
//   chip_check beacon LOG REFERENCE_MHZ BASE_MHZ REGISTER_3 TRANSMISSIONS SYMBOL...
//
// The modelled chip comes up with spread spectrum on (register 149 0x80), as
// newer parts do; every run that sets the chip (set, tune, clocks, clkin)
// must leave it off, with register 15's reserved bits clear. Registers 15
// and 149 are read with input_registers.h, the register table's decoder.
//
// set: the sketch waited for the chip's start-up (no write before cycle
// BUSY_UNTIL), then made one sequence of writes: register 3 with output 0's
// disable bit set and the other bits as they were (REGISTER_3), PLL A's
// block as one burst, output 0's block as one burst, its control register,
// 149 <- 0x00 (spread spectrum off), PLL A's reset, register 3 with the bit
// clear again, once the status read PLL A locked; and CLK0's frequency,
// decoded from the final register image alone (PLL A on the crystal, as
// register 15 gives it), is the plan's achieved one.
//
// none: the sketch read the chip's status and wrote nothing, as for a chip
// that never finishes its start-up.
//
// unlocked: for a PLL that never locks, the last write is the PLLs' reset,
// after which the sketch only read the status, each time with a reset PLL
// unlocked, and gave up: register 3 in the image is REGISTER_3, its outputs
// as disabled as the sketch left them before the reset.
//
// tune: the sketch's first line says the reference it plans from:
// "calibrated reference <START_MHZ as hertz to the millihertz> Hz", or, where
// START_MHZ is not given, "nominal reference <REFERENCE_HZ> Hz...", the
// nominal crystal. Then each line of INPUT has one reply, and the writes
// since the reply before are those the reply names:
//   "ok ..., divider D, PLL reset": one such sequence, after which output
//     0's divider is D;
//   "ok ..., retuned": the changed run of PLL A's block alone, as one burst
//     from its first changed register to its last: no write to register 3,
//     177 or any other;
//   "ok ..., unchanged": none;
//   "error: the Si5351 stopped answering": any (those before the one that
//     the chip did not answer), and the next "ok" is a whole sequence;
//   any other "error: ...": none.
// A line is a frequency, to the millihertz, or "cal clear" or "cal
// MEASURED": answered ok, "cal clear" makes the reference the nominal
// crystal ("ok nominal reference ..."), and "cal MEASURED" makes it the
// reference * MEASURED / CLK0's frequency before the line, rounded to the
// millihertz, each rounded half up ("ok calibrated reference ..."); each
// is followed by ": " and the step of the output's retune from it, where an
// output is set, and by nothing, with no write, where none is. After each
// "ok" with a step, CLK0 decodes to the frequency last set by the rule from
// the reference in use, for the divider and R that the image holds (see
// vco_ratio), and, with near, within half a millihertz of it. What each step
// cost on the bus is printed on stdout.
//
// clocks: the sketch waited for the chip's start-up, then configured every
// output in one sequence: register 3 <- 0xFF (all disabled), 15 <- 0x00
// (both PLLs on the crystal), 16 to 23 <- 0x80 (powered down), 15 to 23 in
// one burst, 183 <- LOAD (the crystal's load), 149 <- 0x00 (spread spectrum
// off), PLL A's block if an output runs on it, then PLL B's, the block of each output that is on,
// in output order, 165 to 170 <- 0 (no output lags), the controls 16 to 21,
// 177 <- the reset of the PLLs in use, and, once the status read them
// locked, register 3 with the bits of the outputs that are on clear; each
// block in one burst. Output n is on where HZn is given and not 0: in the
// final image it is powered up, enabled, on its own multisynth, and its
// frequency, decoded from the bytes alone (its PLL from bit 5 of its
// control, the PLL's input from register 15, the PLL's block, its block,
// R), is HZn exactly, from 10 MHz to 40 MHz at the PLL, a legal VCO and
// dividers, in integer mode only with an even integer divider. Each line
// the sketch prints that begins "CLKn " says the PLL and the mode that the
// image gives the output, and "exact".
//
// clkin: as clocks, for a board with no crystal and a signal of CLKIN_HZ on
// CLKIN: register 15 <- 0x0C | code << 6 (both PLLs on CLKIN, its divider's
// code the smallest of 0 to 3 for /1 to /8 that brings CLKIN_HZ to 40 MHz or
// less) and no write of 183; each output's frequency is decoded from
// CLKIN_HZ over the divider that the image's register 15 gives.
//
// beacon: a 4-tone beacon on CLK0 from a crystal of REFERENCE_MHZ
// millihertz, tone n BASE_MHZ + n * 12000/8192 Hz rounded to the nearest
// millihertz, the message SYMBOL... (each 0 to 3), TRANSMISSIONS of it in
// the log. The set-up, up to the first write of register 3 that enables
// CLK0, writes nothing but register 3 while CLK0 is enabled, and resets PLL
// A. That write starts the first transmission; each next one starts 120 s
// after the one before, and in each, symbol n (from 0) starts n * 8192/12000
// s after its start, and its end after the last symbol. Each change starts
// within 1 ms of its time (the cycle of its transaction's start, at 16 MHz)
// and is one transaction: at a transmission's start, register 3 <- REGISTER_3
// with CLK0's bit clear; at each symbol whose tone differs from the one
// before, PLL A's block alone, no reset, after which CLK0, decoded from the
// image (PLL A on the crystal, its block, CLK0's block, R), is within half a
// millihertz of the symbol's tone (as at the start, for the first symbol);
// none for the same tone again, and nothing else during a transmission; at
// its end, register 3 <- REGISTER_3 with CLK0's bit set. Between
// transmissions, and after the last, only PLL A's block may be written (the
// next one's first tone, with CLK0 off). What each change put on the bus, and
// how far CLK0 is from its tone, is printed on stdout.
//
// Status 0 when every check held; otherwise 1, with what broke on stderr.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "../input_registers.h"
#include "../plan_cases.h"
#include "plan/plan.h"
#include "registers/registers.h"

using namespace fracdiv;

namespace {

__extension__ using wide = unsigned __int128;

struct event {
    unsigned long long cycle = 0U;
    std::string kind;  // start, stop, write, read, unanswered, serial
    unsigned reg = 0U;
    unsigned value = 0U;
    std::string text;
    unsigned transaction = 0U;  // writes and reads: the start..stop they are in
};

struct chip_log {
    std::vector<event> events;
    std::vector<std::uint8_t> image;
};

bool read_log(const char* path, chip_log& log)
{
    std::ifstream in(path);
    std::string line;
    unsigned transaction = 0U;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        event e;
        std::string first;
        words >> first;
        if (first == "image") {
            unsigned byte = 0U;
            while (words >> std::hex >> byte) {
                log.image.push_back(static_cast<std::uint8_t>(byte));
            }
            continue;
        }
        e.cycle = std::stoull(first);
        words >> e.kind;
        if (e.kind == "start") {
            ++transaction;
        } else if (e.kind == "write" || e.kind == "read") {
            words >> std::dec >> e.reg >> std::hex >> e.value;
        } else if (e.kind == "serial") {
            std::getline(words, e.text);
            e.text.erase(0, 1);
        }
        e.transaction = transaction;
        log.events.push_back(e);
    }
    return log.image.size() == 256U;
}

// The modelled chip's registers at power-up, as a newer part comes up:
// spread spectrum on, the rest 0.
std::vector<std::uint8_t> power_up()
{
    std::vector<std::uint8_t> image(256U, 0U);
    image.at(input_registers::SPREAD_REGISTER) = 0x80U;
    return image;
}

int failures = 0;

void fail(const std::string& what)
{
    std::fprintf(stderr, "chip_check: %s\n", what.c_str());
    ++failures;
}

using plan_cases::block_at;

// CLK0 as the image sets it from a crystal of reference_hz; not ok where the
// image does not set it to an output (powered down, disabled, another
// source, a divider that is not one, a PLL that register 15 puts on CLKIN,
// which has no signal here).
plan_cases::block_output clk0_of(const std::vector<std::uint8_t>& image, std::uint32_t reference_hz)
{
    const std::uint8_t control = image.at(output_control_address(0U));
    if ((control & 0x80U) != 0U || (control & 0x0CU) != 0x0CU ||
        (image.at(OUTPUT_ENABLE_CONTROL) & 1U) != 0U ||
        input_registers::input_of(input_registers::inputs_of(image), (control & 0x20U) != 0U,
                                  {reference_hz, 0U})
                .numerator == 0U) {
        return {};
    }
    return plan_cases::output_of(
        reference_hz, block_at(image, (control & 0x20U) != 0U ? PLL_B_REGISTERS : PLL_A_REGISTERS),
        block_at(image, output_registers_address(0U)));
}

// The writes from events[first, last): one whole setting of output 0 on
// PLL A, with register 3's other bits kept at register_3, spread spectrum
// switched off (149 <- 0x00) before the PLL's reset.
void check_sequence(const std::vector<event>& events, std::size_t first, std::size_t last,
                    unsigned register_3, const std::string& what)
{
    std::vector<const event*> writes;
    for (std::size_t i = first; i < last; ++i) {
        if (events[i].kind == "write") {
            writes.push_back(&events[i]);
        }
    }
    std::vector<unsigned> order = {3U};
    for (unsigned r = 26U; r < 34U; ++r) {
        order.push_back(r);
    }
    for (unsigned r = 42U; r < 50U; ++r) {
        order.push_back(r);
    }
    order.insert(order.end(), {16U, input_registers::SPREAD_REGISTER, 177U, 3U});
    if (writes.size() != order.size()) {
        fail(what + ": " + std::to_string(writes.size()) + " writes, not " +
             std::to_string(order.size()));
        return;
    }
    for (std::size_t i = 0U; i < order.size(); ++i) {
        if (writes[i]->reg != order[i]) {
            fail(what + ": write " + std::to_string(i + 1U) + " is to register " +
                 std::to_string(writes[i]->reg) + ", not " + std::to_string(order[i]));
            return;
        }
    }
    if (writes.front()->value != (register_3 | 1U)) {
        fail(what + ": output 0 is not disabled first, with the other outputs kept");
    }
    if (writes.back()->value != (register_3 & ~1U)) {
        fail(what + ": output 0 is not enabled last, with the other outputs kept");
    }
    // Each block in one burst.
    for (const std::size_t start : {std::size_t{1U}, std::size_t{9U}}) {
        for (std::size_t i = start; i < start + 8U; ++i) {
            if (writes[i]->transaction != writes[start]->transaction) {
                fail(what + ": the block at register " + std::to_string(writes[start]->reg) +
                     " is not one burst");
                break;
            }
        }
    }
    if (writes[18]->value != 0U) {
        fail(what + ": register 149 is " + std::to_string(writes[18]->value) +
             ", not 0x00: spread spectrum not switched off");
    }
    if (writes[19]->value != PLL_A_RESET) {
        fail(what + ": register 177 does not reset PLL A");
    }
}

// CLK0 in image is the achieved output of the plan for output_hz.
void check_frequency(const std::vector<std::uint8_t>& image, std::uint32_t reference_hz,
                     std::uint32_t output_hz, const std::string& what)
{
    const clock_plan plan = plan_clock(reference_hz, output_hz);
    const plan_cases::block_output clk0 = clk0_of(image, reference_hz);
    if (!clk0.ok) {
        fail(what + ": the image does not set CLK0 to an output");
    } else if (!plan.ok || wide{clk0.numerator} * plan.output_denominator !=
                               wide{plan.output_numerator} * clk0.denominator) {
        fail(what + ": CLK0 is " + std::to_string(clk0.numerator / clk0.denominator) +
             " Hz, not the plan's " +
             std::to_string(plan.ok ? plan.output_numerator / plan.output_denominator : 0U) +
             " Hz");
    }
}

// Register 0's loss-of-lock bits of the PLLs that a write of value to
// register 177 resets: bit 5 for PLL A (reset by bit 5), bit 6 for PLL B
// (reset by bit 7).
unsigned lock_bits_of(unsigned reset)
{
    return ((reset & 0x20U) != 0U ? 0x20U : 0x00U) | ((reset & 0x80U) != 0U ? 0x40U : 0x00U);
}

// The index of the last write to register reg, or events.size().
std::size_t last_write_to(const std::vector<event>& events, unsigned reg)
{
    std::size_t found = events.size();
    for (std::size_t i = 0U; i < events.size(); ++i) {
        if (events[i].kind == "write" && events[i].reg == reg) {
            found = i;
        }
    }
    return found;
}

// Between the PLL reset at events[reset] and the write at events[enable],
// the sketch read the status until the reset PLLs had locked, with the
// start-up over: the last read of register 0 in between shows it.
void check_locked_before(const std::vector<event>& events, std::size_t reset, std::size_t enable,
                         const std::string& what)
{
    const unsigned waited = 0x80U | lock_bits_of(events[reset].value);
    const event* last = nullptr;
    for (std::size_t i = reset + 1U; i < enable; ++i) {
        if (events[i].kind == "read" && events[i].reg == 0U) {
            last = &events[i];
        }
    }
    if (last == nullptr) {
        fail(what + ": register " + std::to_string(events[enable].reg) +
             " written after the PLL reset with no read of the status");
    } else if ((last->value & waited) != 0U) {
        fail(what + ": register " + std::to_string(events[enable].reg) +
             " written while the status read " + std::to_string(last->value) +
             ", a PLL unlocked or the chip starting up");
    }
}

// Registers 15 and 149 as a configured chip must hold them: spread
// spectrum off, on a chip that came up with it on, and none of register
// 15's reserved bits set.
void check_inputs(const std::vector<std::uint8_t>& image, const std::string& what)
{
    const input_registers::decoded_inputs inputs = input_registers::inputs_of(image);
    if (inputs.spread_spectrum) {
        fail(what + ": spread spectrum is still on (register 149 is " +
             std::to_string(image.at(input_registers::SPREAD_REGISTER)) + ")");
    }
    if (inputs.reserved_set) {
        fail(what + ": register 15 is " +
             std::to_string(image.at(input_registers::INPUT_REGISTER)) + ", a reserved bit set");
    }
}

int check_set(const chip_log& log, std::uint32_t reference_hz, std::uint32_t output_hz,
              unsigned long long busy_until, unsigned register_3)
{
    bool waited = busy_until == 0U;
    for (const event& e : log.events) {
        if (e.kind == "read" && e.reg == 0U && e.value == 0x80U) {
            waited = true;
        }
        if (e.kind == "write" && e.cycle < busy_until) {
            fail("register " + std::to_string(e.reg) + " written at cycle " +
                 std::to_string(e.cycle) + ", before the chip was ready at " +
                 std::to_string(busy_until));
            break;
        }
    }
    if (!waited) {
        fail("the sketch never read the chip's status while the chip was starting up");
    }
    check_sequence(log.events, 0U, log.events.size(), register_3, "the sketch");
    const std::size_t reset = last_write_to(log.events, PLL_RESET);
    const std::size_t enable = last_write_to(log.events, OUTPUT_ENABLE_CONTROL);
    if (reset < enable && enable < log.events.size()) {
        check_locked_before(log.events, reset, enable, "the sketch");
    }
    check_frequency(log.image, reference_hz, output_hz, "the final image");
    check_inputs(log.image, "the final image");
    return failures == 0 ? 0 : 1;
}

// A feedback ratio, whole + p/q.
struct feedback {
    std::uint64_t whole;
    std::uint64_t p;
    std::uint64_t q;
};

// The feedback ratio that the rule gives a VCO aimed at v from reference,
// both in millihertz: v / reference in lowest terms where its denominator
// is FRAC_DENOMINATOR at most. Otherwise the closest fractions below and
// above it with such a denominator, each found by trying every denominator,
// and of them the nearer (on a tie the one with the smaller denominator,
// then the lower), or the other one where the nearer's VCO lies outside
// 600 MHz to 900 MHz. (In hertz or millihertz alike: the ratio is the same
// number.)
feedback vco_ratio(std::uint64_t v, std::uint64_t reference)
{
    const std::uint64_t whole = v / reference;
    const std::uint64_t rest = v % reference;
    const std::uint64_t g = std::gcd(rest, reference);
    if (reference / g <= FRAC_DENOMINATOR) {
        return {whole, rest / g, reference / g};
    }
    feedback below{whole, 0U, 1U};
    feedback above{whole, 1U, 1U};
    for (std::uint64_t q = 1U; q <= FRAC_DENOMINATOR; ++q) {
        const std::uint64_t low = rest * q / reference;
        const std::uint64_t high = (rest * q + reference - 1U) / reference;
        if (low * below.q > below.p * q) {
            below = {whole, low, q};
        }
        if (high * above.q < above.p * q) {
            above = {whole, high, q};
        }
    }
    // The gaps, times reference * q of their own fraction.
    const wide gap_below = wide{rest} * below.q - wide{reference} * below.p;
    const wide gap_above = wide{reference} * above.p - wide{rest} * above.q;
    const bool below_nearer = gap_below * above.q < gap_above * below.q ||
                              (gap_below * above.q == gap_above * below.q && below.q <= above.q);
    const auto legal = [reference](const feedback& r) {
        const wide vco_times_q = wide{reference} * (r.whole * r.q + r.p);
        return vco_times_q >= wide{PLAN_VCO_MIN_HZ} * 1000U * r.q &&
               vco_times_q <= wide{PLAN_VCO_MAX_HZ} * 1000U * r.q;
    };
    const feedback& nearer = below_nearer ? below : above;
    const feedback& other = below_nearer ? above : below;
    return legal(nearer) ? nearer : other;
}

// Output 0's divider and R as the image holds them; false where its block
// holds no divider that a plan may have.
bool divider_of(const std::vector<std::uint8_t>& image, std::uint32_t& d, std::uint32_t& r)
{
    const plan_cases::decoded_block out =
        plan_cases::decode(block_at(image, output_registers_address(0U)));
    r = 1U << out.r_div_log2;
    return plan_cases::output_divider(out, d) == plan_cases::RULES_HELD;
}

// CLK0 as a ratio of the reference: the image's CLK0 from a reference of
// 1 Hz, which clk0_of gives.
plan_cases::block_output clk0_ratio(const std::vector<std::uint8_t>& image)
{
    return clk0_of(image, 1U);
}

// n / d to the nearest whole number, a half going up.
wide rounded(wide n, wide d)
{
    return n / d + (2U * (n % d) >= d ? 1U : 0U);
}

// Millihertz as the sketch prints them: hertz, a point and three decimals.
std::string millihertz_text(std::uint64_t mhz)
{
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%llu.%03llu",
                  static_cast<unsigned long long>(mhz / 1000U),
                  static_cast<unsigned long long>(mhz % 1000U));
    return text.data();
}

// CLK0 in image is output (mHz) as the rule gives it from reference (mHz)
// with the divider and R that the image holds: V = d * R * output, and the
// feedback ratio of vco_ratio. With near, it is also within half a
// millihertz of output.
void check_rule_frequency(const std::vector<std::uint8_t>& image, std::uint64_t reference,
                          std::uint64_t output, bool near, const std::string& what)
{
    const plan_cases::block_output clk0 = clk0_ratio(image);
    std::uint32_t d = 0U;
    std::uint32_t r = 1U;
    if (!clk0.ok || !divider_of(image, d, r)) {
        fail(what + ": the image does not set CLK0 to an output");
        return;
    }
    const std::uint64_t v = std::uint64_t{d} * r * output;
    if (v < std::uint64_t{PLAN_VCO_MIN_HZ} * 1000U || v > std::uint64_t{PLAN_VCO_MAX_HZ} * 1000U) {
        fail(what + ": divider " + std::to_string(d) + " and R " + std::to_string(r) +
             " aim the VCO at " + millihertz_text(v) + " Hz, outside 600 MHz to 900 MHz");
        return;
    }
    const feedback ratio = vco_ratio(v, reference);
    // The image's ratio, clk0, against the rule's, (whole + p/q) / (d * R).
    const wide numerator = wide{ratio.whole * ratio.q + ratio.p};
    const wide denominator = wide{ratio.q} * d * r;
    const wide achieved = wide{reference} * clk0.numerator;  // mHz, times clk0.denominator
    if (wide{clk0.numerator} * denominator != numerator * clk0.denominator) {
        fail(what + ": CLK0 is " +
             millihertz_text(static_cast<std::uint64_t>(rounded(achieved, clk0.denominator))) +
             " Hz, not the rule's " +
             millihertz_text(
                 static_cast<std::uint64_t>(rounded(wide{reference} * numerator, denominator))) +
             " Hz");
    }
    const wide wanted = wide{output} * clk0.denominator;
    const wide off = achieved > wanted ? achieved - wanted : wanted - achieved;
    if (near && 2U * off > clk0.denominator) {
        fail(what + ": CLK0 is " +
             millihertz_text(static_cast<std::uint64_t>(rounded(achieved, clk0.denominator))) +
             " Hz, more than half a millihertz from " + millihertz_text(output) + " Hz");
    }
}

// What the events from first to last put on the bus: the transactions, the
// bytes (each transaction's address byte, a write's register byte, then the
// values written or read), the registers written, and the writes of
// register 3 and of the PLL's reset.
struct bus_cost {
    unsigned transactions = 0U;
    unsigned bytes = 0U;
    unsigned registers = 0U;
    unsigned register_3 = 0U;
    unsigned resets = 0U;
};

bus_cost cost_of(const std::vector<event>& events, std::size_t first, std::size_t last)
{
    bus_cost cost;
    for (std::size_t i = first; i < last; ++i) {
        const event& e = events[i];
        if (e.kind == "start" || e.kind == "unanswered") {
            ++cost.transactions;
            ++cost.bytes;
        } else if (e.kind == "read") {
            ++cost.bytes;
        } else if (e.kind == "write") {
            ++cost.bytes;
            ++cost.registers;
            cost.register_3 += e.reg == OUTPUT_ENABLE_CONTROL ? 1U : 0U;
            cost.resets += e.reg == PLL_RESET ? 1U : 0U;
        }
    }
    // A write transaction's register byte, which the log does not show.
    for (std::size_t i = first; i + 1U < last; ++i) {
        if (events[i].kind == "start" && events[i + 1U].kind != "read") {
            ++cost.bytes;
        }
    }
    return cost;
}

void print_cost(const std::string& what, const std::string& step, const bus_cost& cost)
{
    std::printf(
        "%s: %s: transactions %u, bytes on the bus %u, registers written %u, writes of register "
        "3 %u, PLL resets %u\n",
        what.c_str(), step.c_str(), cost.transactions, cost.bytes, cost.registers, cost.register_3,
        cost.resets);
}

// The writes from events[first, last): the changed run of PLL A's block
// alone, as one burst from its first changed register to its last; before
// and after are the images they start from and make.
void check_run(const std::vector<event>& events, std::size_t first, std::size_t last,
               const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
               const std::string& what)
{
    std::vector<const event*> writes;
    for (std::size_t i = first; i < last; ++i) {
        if (events[i].kind == "write") {
            writes.push_back(&events[i]);
        } else if (events[i].kind == "unanswered") {
            fail(what + ": the chip did not answer, yet the reply is ok");
        }
    }
    if (writes.empty()) {
        fail(what + ": retuned with no write");
        return;
    }
    for (const event* w : writes) {
        if (w->reg < PLL_A_REGISTERS || w->reg >= PLL_A_REGISTERS + 8U) {
            fail(what + ": retuned, yet wrote register " + std::to_string(w->reg) +
                 ", outside PLL A's block");
            return;
        }
        if (w->transaction != writes.front()->transaction) {
            fail(what + ": the run from register " + std::to_string(writes.front()->reg) +
                 " is not one burst");
            return;
        }
    }
    for (const event* end : {writes.front(), writes.back()}) {
        if (before.at(end->reg) == after.at(end->reg)) {
            fail(what + ": the run ends at register " + std::to_string(end->reg) +
                 ", which did not change");
        }
    }
}

// No write from events[first, last), for a reply that names none.
void check_run_empty(const std::vector<event>& events, std::size_t first, std::size_t last,
                     const std::string& reply, const std::string& what)
{
    std::size_t j = first;
    while (j < last && events[j].kind != "write") {
        ++j;
    }
    if (j < last) {
        fail(what + ": answered '" + reply + "' yet wrote register " +
             std::to_string(events[j].reg));
    }
}

// A transaction from events[first, last) that the chip did not answer, for
// a reply that says so.
void check_unanswered(const std::vector<event>& events, std::size_t first, std::size_t last,
                      const std::string& what)
{
    for (std::size_t j = first; j < last; ++j) {
        if (events[j].kind == "unanswered") {
            return;
        }
    }
    fail(what + ": answered that the chip stopped answering, yet it answered everything");
}

// "ok CLK0 <hz> Hz, <step>": the step, after the first comma.
std::string step_of(const std::string& reply)
{
    const std::size_t comma = reply.find(", ");
    return comma == std::string::npos ? std::string{} : reply.substr(comma + 2U);
}

// The replay of the log: the image as a reply is sent and as the reply
// before it was, where the events since that reply start, and whether a
// write went unanswered since the last whole sequence; the nominal crystal,
// the reference that the sketch plans from (both in millihertz), the
// output last set (0 before any) and whether each must come within half a
// millihertz.
struct replay {
    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> before;
    std::size_t window = 0U;
    bool unanswered = false;
    std::uint64_t nominal = 0U;
    std::uint64_t reference = 0U;
    std::uint64_t output = 0U;
    bool near = false;
};

// A frequency as the sketch reads one, digits and up to three decimals
// after a point, in millihertz; false for anything else.
bool millihertz_of(const std::string& text, std::uint64_t& mhz)
{
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0U, point);
    std::string places = point == std::string::npos ? std::string{} : text.substr(point + 1U);
    const auto digits = [](const std::string& s) {
        return s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (whole.size() + places.size() == 0U || whole.size() > 9U || places.size() > 3U ||
        !digits(whole) || !digits(places)) {
        return false;
    }
    places.resize(3U, '0');
    mhz = (whole.empty() ? 0U : std::stoull(whole)) * 1000U + std::stoull(places);
    return true;
}

// The reference that a "cal" line makes, worked out from the image before
// it: CLK0's frequency from the reference in use, rounded to the nearest
// millihertz, is read as measured, so the reference becomes reference *
// measured / that, rounded.
std::uint64_t calibrated_reference(const replay& state, std::uint64_t measured)
{
    const plan_cases::block_output clk0 = clk0_ratio(state.before);
    if (!clk0.ok) {
        return 0U;
    }
    const wide achieved = rounded(wide{state.reference} * clk0.numerator, clk0.denominator);
    return static_cast<std::uint64_t>(rounded(wide{state.reference} * measured, achieved));
}

// The reply's start for a "cal" line answered ok, with the reference it
// makes; the output, if one is set, is retuned from it.
std::string calibration_reply(const std::string& line, replay& state, const std::string& what)
{
    std::uint64_t measured = 0U;
    if (line == "cal clear") {
        state.reference = state.nominal;
        return "ok nominal reference " + millihertz_text(state.reference) + " Hz";
    }
    if (!millihertz_of(line.substr(4U), measured)) {
        fail(what + ": answered ok to a reading that is no frequency");
    }
    state.reference = calibrated_reference(state, measured);
    return "ok calibrated reference " + millihertz_text(state.reference) + " Hz";
}

// The writes from the window to the reply "ok ..." at events[i] are the
// step that the reply names.
void check_step(const std::vector<event>& events, std::size_t i, unsigned register_3, replay& state,
                const std::string& what)
{
    const std::string& text = events[i].text;
    const std::string step = step_of(text);
    const std::string reset = "PLL reset";
    if (step.size() >= reset.size() &&
        step.compare(step.size() - reset.size(), reset.size(), reset) == 0) {
        check_sequence(events, state.window, i, register_3, what);
        std::uint32_t d = 0U;
        std::uint32_t r = 1U;
        if (!divider_of(state.image, d, r) ||
            step != "divider " + std::to_string(d) + ", " + reset) {
            fail(what + ": answered '" + text + "', yet output 0's divider is " +
                 std::to_string(d));
        }
        state.unanswered = false;
        return;
    }
    if (step != "retuned" && step != "unchanged") {
        fail(what + ": answered '" + text + "', which names no step");
        return;
    }
    if (state.unanswered) {
        fail(what + ": " + step + " after a write that the chip did not answer");
    }
    if (step == "retuned") {
        check_run(events, state.window, i, state.before, state.image, what);
    } else {
        check_run_empty(events, state.window, i, text, what);
    }
}

// The reply at events[i] to line, and what came before it: for a "cal"
// line, the reference it makes, and, where the output is set, its retune
// from it; for a frequency, the step that sets it.
void check_reply(const std::vector<event>& events, std::size_t i, const std::string& line,
                 unsigned register_3, replay& state, const std::string& what)
{
    const std::string& text = events[i].text;
    if (text.rfind("ok", 0) == 0) {
        if (line.rfind("cal", 0) == 0) {
            const std::string start = calibration_reply(line, state, what);
            if (text.rfind(start, 0) != 0) {
                fail(what + ": answered '" + text + "', not '" + start + "...'");
            }
            if (text.size() == start.size()) {
                check_run_empty(events, state.window, i, text, what);
                return;
            }
        } else if (!millihertz_of(line, state.output)) {
            fail(what + ": answered ok to a line that is no frequency");
        }
        check_step(events, i, register_3, state, what);
        check_rule_frequency(state.image, state.reference, state.output, state.near, what);
        check_inputs(state.image, what);
        print_cost(what, step_of(text), cost_of(events, state.window, i));
    } else if (text == "error: the Si5351 stopped answering") {
        state.unanswered = true;
        check_unanswered(events, state.window, i, what);
    } else {
        check_run_empty(events, state.window, i, text, what);
    }
}

// The status read, and nothing written.
int check_none(const chip_log& log)
{
    bool polled = false;
    for (const event& e : log.events) {
        if (e.kind == "write") {
            fail("register " + std::to_string(e.reg) + " written, by a sketch that should not");
            break;
        }
        polled = polled || (e.kind == "read" && e.reg == 0U);
    }
    if (!polled) {
        fail("the sketch never read the chip's status");
    }
    return failures == 0 ? 0 : 1;
}

// Nothing written after the PLL reset; the status read with a reset PLL
// unlocked each time; register 3 left as register_3.
int check_unlocked(const chip_log& log, unsigned register_3)
{
    const std::size_t reset = last_write_to(log.events, PLL_RESET);
    if (reset == log.events.size()) {
        fail("no PLL reset");
        return 1;
    }
    const unsigned unlocked = lock_bits_of(log.events[reset].value);
    unsigned polls = 0U;
    for (std::size_t i = reset + 1U; i < log.events.size(); ++i) {
        const event& e = log.events[i];
        if (e.kind == "write") {
            fail("register " + std::to_string(e.reg) + " written after the PLL reset");
            break;
        }
        if (e.kind == "read" && e.reg == 0U) {
            ++polls;
            if ((e.value & unlocked) == 0U) {
                fail("the status read " + std::to_string(e.value) + ", the PLLs locked");
            }
        }
    }
    if (polls == 0U) {
        fail("the status never read after the PLL reset");
    }
    if (log.image.at(OUTPUT_ENABLE_CONTROL) != register_3) {
        fail("register 3 is " + std::to_string(log.image.at(OUTPUT_ENABLE_CONTROL)) + ", not " +
             std::to_string(register_3));
    }
    return failures == 0 ? 0 : 1;
}

// The sketch's first line, the reference it plans from: START calibrated,
// or the nominal crystal where start is the nominal one.
void check_reference_line(const std::string& text, const replay& state)
{
    const std::string said =
        state.reference == state.nominal
            ? "nominal reference " + millihertz_text(state.nominal) + " Hz"
            : "calibrated reference " + millihertz_text(state.reference) + " Hz";
    if (text.rfind(said, 0) != 0 || (state.reference != state.nominal && text != said)) {
        fail("the sketch's first line is '" + text + "', not '" + said + "'");
    }
}

int check_tune(const chip_log& log, const char* input_path, replay state, unsigned register_3)
{
    std::ifstream in(input_path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    state.image = power_up();
    state.image[OUTPUT_ENABLE_CONTROL] = static_cast<std::uint8_t>(register_3);
    state.before = state.image;
    std::size_t reply = 0U;
    bool started = false;
    for (std::size_t i = 0U; i < log.events.size(); ++i) {
        const event& e = log.events[i];
        if (e.kind == "write") {
            state.image[e.reg] = static_cast<std::uint8_t>(e.value);
        }
        if (e.kind != "serial") {
            continue;
        }
        if (!started) {
            check_reference_line(e.text, state);
            started = true;
            state.window = i + 1U;
            continue;
        }
        if (reply >= lines.size()) {
            fail("a reply to no line: " + e.text);
            break;
        }
        check_reply(log.events, i, lines[reply], register_3, state,
                    "line " + std::to_string(reply + 1U) + " '" + lines[reply] + "'");
        ++reply;
        state.window = i + 1U;
        state.before = state.image;
    }
    if (reply != lines.size()) {
        fail(std::to_string(lines.size()) + " lines typed, " + std::to_string(reply) + " replies");
    }
    if (state.image != log.image) {
        fail("the final image is not what the writes make");
    }
    return failures == 0 ? 0 : 1;
}

// An output as the final image sets it.
struct image_output {
    bool on = false;  // powered up, on its own multisynth, enabled
    bool pll_b = false;
    bool integer_mode = false;
    std::string problem;  // empty when the blocks mean a setting the chip takes
    wide numerator = 0U;  // the frequency, in hertz, as numerator / denominator
    wide denominator = 1U;
};

// A multisynth's ratio from its block: ((P1 + 512) * P3 + P2) / (128 * P3),
// which is a + b / c for P1 = 128a + floor(128b/c) - 512, P2 = 128b mod c,
// P3 = c.
void ratio_of(const plan_cases::decoded_block& block, wide& numerator, wide& denominator)
{
    numerator = plan_cases::scaled_ratio(block);
    denominator = wide{128U} * block.p3;
}

// What is wrong with the input at an output's PLL (B where pll_b): no
// signal, or a frequency outside 10 MHz to 40 MHz; empty when nothing is.
std::string input_problem(const std::vector<std::uint8_t>& image,
                          const input_registers::pll_input& input, bool pll_b)
{
    if (input.numerator == 0U) {
        return std::string{"PLL "} + (pll_b ? "B" : "A") +
               " on an input with no signal (register 15 is " +
               std::to_string(image.at(input_registers::INPUT_REGISTER)) + ")";
    }
    const std::uint64_t divided = input.numerator / input.divider;
    if (input.numerator % input.divider != 0U || divided < 10000000U || divided > 40000000U) {
        return "an input of " + std::to_string(divided) +
               " Hz at its PLL, outside 10 MHz to 40 MHz or not whole";
    }
    return {};
}

image_output output_in(const std::vector<std::uint8_t>& image,
                       const input_registers::board_inputs& board, unsigned n)
{
    image_output out;
    const std::uint8_t control = image.at(output_control_address(static_cast<std::uint8_t>(n)));
    out.on = (control & 0x80U) == 0U && (control & 0x0CU) == 0x0CU &&
             (image.at(OUTPUT_ENABLE_CONTROL) & (1U << n)) == 0U;
    out.pll_b = (control & 0x20U) != 0U;
    out.integer_mode = (control & 0x40U) != 0U;
    const plan_cases::decoded_block pll =
        plan_cases::decode(block_at(image, out.pll_b ? PLL_B_REGISTERS : PLL_A_REGISTERS));
    const plan_cases::decoded_block ms =
        plan_cases::decode(block_at(image, output_registers_address(static_cast<std::uint8_t>(n))));
    // The PLL's input, as register 15 picks it: reference over input_c hertz.
    const input_registers::pll_input input =
        input_registers::input_of(input_registers::inputs_of(image), out.pll_b, board);
    const wide reference_hz = input.numerator;
    const wide input_c = input.divider;
    out.problem = input_problem(image, input, out.pll_b);
    if (input.numerator == 0U) {
        return out;
    }
    if (pll.p3 == 0U || ms.p3 == 0U) {
        out.problem = "a P3 of 0";
        return out;
    }
    wide feedback = 0U;
    wide feedback_c = 1U;
    ratio_of(pll, feedback, feedback_c);
    // The feedback ratio from 15 to 90, the VCO from 600 MHz to 900 MHz.
    if (feedback < 15U * feedback_c || feedback > 90U * feedback_c) {
        out.problem = "a feedback ratio outside 15 to 90";
    } else if (reference_hz * feedback < wide{600000000U} * feedback_c * input_c ||
               reference_hz * feedback > wide{900000000U} * feedback_c * input_c) {
        out.problem = "a VCO outside 600 MHz to 900 MHz";
    }
    wide divider = 4U;
    wide divider_c = 1U;
    if (ms.divby4 == 3U) {
        if (ms.p1 != 0U || ms.p2 != 0U || ms.p3 != 1U) {
            out.problem = "divide-by-4 with P1, P2, P3 not 0, 0, 1";
        }
    } else if (ms.divby4 != 0U) {
        out.problem = "a DIVBY4 field of neither 0 nor 3";
    } else {
        ratio_of(ms, divider, divider_c);
        // 6 and 8 as integers, or above 8 up to 2048.
        const bool integer = divider % divider_c == 0U;
        if (!((integer && (divider == 6U * divider_c || divider == 8U * divider_c)) ||
              (divider > 8U * divider_c && divider <= 2048U * divider_c))) {
            out.problem = "an output divider outside 6, 8 and above 8 up to 2048";
        }
    }
    if (out.integer_mode && (divider % divider_c != 0U || (divider / divider_c) % 2U != 0U)) {
        out.problem = "integer mode with a divider that is no even integer";
    }
    out.numerator = reference_hz * feedback * divider_c;
    out.denominator = (input_c * feedback_c * divider) << ms.r_div_log2;
    return out;
}

std::string hz_of(const image_output& out)
{
    return (out.numerator % out.denominator != 0U ? "about " : "") +
           std::to_string(static_cast<unsigned long long>(out.numerator / out.denominator)) + " Hz";
}

// The board's reference, as the configuration is to give it: a crystal
// with its load, or a signal on CLKIN.
struct reference {
    input_registers::board_inputs board;
    unsigned load;  // register 183 with a crystal
};

// The CLKIN divider's code that brings clkin_hz to 40 MHz or less, the
// smallest of /1, /2, /4 and /8: 0 to 3.
unsigned clkin_code(std::uint32_t clkin_hz)
{
    unsigned code = 0U;
    while (code < 3U && clkin_hz > (40000000U << code)) {
        ++code;
    }
    return code;
}

// Register 15 for the reference: both PLLs on the crystal, or both on CLKIN
// with its divider.
unsigned input_register_for(const reference& ref)
{
    return ref.board.clkin_hz == 0U ? 0x00U : 0x0CU | clkin_code(ref.board.clkin_hz) << 6U;
}

// The writes a configuration makes, from the outputs that are on, their
// PLLs and the reference: each register in its place.
std::vector<unsigned> configuration_order(const std::vector<image_output>& outputs, bool pll_a,
                                          bool pll_b, const reference& ref)
{
    std::vector<unsigned> order = {3U, input_registers::INPUT_REGISTER};
    for (unsigned r = 16U; r < 24U; ++r) {
        order.push_back(r);
    }
    if (ref.board.clkin_hz == 0U) {
        order.push_back(183U);
    }
    order.push_back(input_registers::SPREAD_REGISTER);
    if (pll_a) {
        for (unsigned r = PLL_A_REGISTERS; r < PLL_A_REGISTERS + 8U; ++r) {
            order.push_back(r);
        }
    }
    if (pll_b) {
        for (unsigned r = PLL_B_REGISTERS; r < PLL_B_REGISTERS + 8U; ++r) {
            order.push_back(r);
        }
    }
    for (unsigned n = 0U; n < outputs.size(); ++n) {
        if (outputs[n].on) {
            const unsigned first = output_registers_address(static_cast<std::uint8_t>(n));
            for (unsigned r = first; r < first + 8U; ++r) {
                order.push_back(r);
            }
        }
    }
    for (unsigned r = 165U; r < 171U; ++r) {
        order.push_back(r);
    }
    for (unsigned r = 16U; r < 22U; ++r) {
        order.push_back(r);
    }
    order.insert(order.end(), {PLL_RESET, OUTPUT_ENABLE_CONTROL});
    return order;
}

// The configuration's first writes, those before the PLLs' blocks (writes
// holds the index of each write in the log's events): register 3 <- 0xFF,
// 15 <- the reference's input, 16 to 23 <- 0x80 in the same burst as 15,
// 183 <- the load with a crystal, 149 <- 0x00.
void check_configuration_head(const chip_log& log, const std::vector<std::size_t>& writes,
                              const reference& ref)
{
    const auto value = [&](std::size_t i) { return log.events[writes[i]].value; };
    if (value(0U) != 0xFFU) {
        fail("register 3 is not 0xFF first: the outputs are not all disabled");
    }
    if (value(1U) != input_register_for(ref)) {
        fail("register 15 is " + std::to_string(value(1U)) + ", not " +
             std::to_string(input_register_for(ref)) + ": the PLLs' input is not the reference's");
    }
    bool one_burst = true;
    for (std::size_t i = 2U; i < 10U; ++i) {
        if (value(i) != 0x80U) {
            fail("register " + std::to_string(log.events[writes[i]].reg) +
                 " is not 0x80 first: not powered down");
        }
        one_burst =
            one_burst && log.events[writes[i]].transaction == log.events[writes[1U]].transaction;
    }
    if (!one_burst) {
        fail("registers 15 to 23 are not one burst");
    }
    std::size_t next = 10U;
    if (ref.board.clkin_hz == 0U && value(next++) != ref.load) {
        fail("register 183 is " + std::to_string(value(next - 1U)) + ", not the load " +
             std::to_string(ref.load));
    }
    if (value(next) != 0U) {
        fail("register 149 is " + std::to_string(value(next)) +
             ", not 0x00: spread spectrum not switched off");
    }
}

// The writes in order; each block's in one transaction, and 15 to 23 in
// one; the values that the order fixes.
void check_configuration_writes(const chip_log& log, const std::vector<image_output>& outputs,
                                bool pll_a, bool pll_b, const reference& ref)
{
    std::vector<std::size_t> writes;
    for (std::size_t i = 0U; i < log.events.size(); ++i) {
        if (log.events[i].kind == "write") {
            writes.push_back(i);
        }
    }
    const std::vector<unsigned> order = configuration_order(outputs, pll_a, pll_b, ref);
    if (writes.size() != order.size()) {
        fail(std::to_string(writes.size()) + " writes, not " + std::to_string(order.size()));
        return;
    }
    for (std::size_t i = 0U; i < order.size(); ++i) {
        const event& e = log.events[writes[i]];
        if (e.reg != order[i]) {
            fail("write " + std::to_string(i + 1U) + " is to register " + std::to_string(e.reg) +
                 ", not " + std::to_string(order[i]));
            return;
        }
        // A block: 8 registers from 26 on, its first at 26 + 8k.
        if (e.reg >= PLL_A_REGISTERS && e.reg < 90U && (e.reg - PLL_A_REGISTERS) % 8U != 0U &&
            e.transaction != log.events[writes[i - 1U]].transaction) {
            fail("the block of register " + std::to_string(e.reg) + " is not one burst");
        }
    }
    check_configuration_head(log, writes, ref);
    const auto value = [&](std::size_t i) { return log.events[writes[i]].value; };
    for (std::size_t i = order.size() - 14U; i < order.size() - 8U; ++i) {
        if (value(i) != 0U) {
            fail("register " + std::to_string(order[i]) + " gives a lag, where none is asked");
        }
    }
    const unsigned reset = (pll_a ? 0x20U : 0x00U) | (pll_b ? 0x80U : 0x00U);
    if (value(order.size() - 2U) != reset) {
        fail("register 177 is " + std::to_string(value(order.size() - 2U)) + ", not " +
             std::to_string(reset) + ", the reset of the PLLs in use");
    }
    unsigned mask = 0xFFU;
    for (unsigned n = 0U; n < outputs.size(); ++n) {
        mask &= outputs[n].on ? ~(1U << n) : 0xFFU;
    }
    if (value(order.size() - 1U) != mask) {
        fail("register 3 is " + std::to_string(value(order.size() - 1U)) + " last, not " +
             std::to_string(mask));
    }
    check_locked_before(log.events, writes[order.size() - 2U], writes[order.size() - 1U],
                        "the sketch");
}

// Each line "CLKn ..." that the sketch printed says what the image gives.
void check_printed(const chip_log& log, const std::vector<image_output>& outputs)
{
    for (const event& e : log.events) {
        if (e.kind != "serial" || e.text.rfind("CLK", 0) != 0 || e.text.size() < 4U) {
            continue;
        }
        const auto n = static_cast<unsigned>(e.text[3] - '0');
        if (n >= outputs.size() || !outputs[n].on) {
            fail("'" + e.text + "' for an output that is not on");
            continue;
        }
        const image_output& out = outputs[n];
        std::string given = out.pll_b ? ", PLL B, " : ", PLL A, ";
        given += out.integer_mode ? "integer" : "fractional";
        given += ", exact";
        if (e.text.find(given) == std::string::npos) {
            fail("'" + e.text + "', where the image gives" + given);
        }
    }
}

int check_clocks(const chip_log& log, const reference& ref, unsigned long long busy_until,
                 const std::vector<std::uint32_t>& wanted_hz)
{
    bool waited = busy_until == 0U;
    for (const event& e : log.events) {
        waited = waited || (e.kind == "read" && e.reg == 0U && (e.value & 0x80U) != 0U);
        if (e.kind == "write" && e.cycle < busy_until) {
            fail("register " + std::to_string(e.reg) + " written at cycle " +
                 std::to_string(e.cycle) + ", before the chip was ready at " +
                 std::to_string(busy_until));
            break;
        }
    }
    if (!waited) {
        fail("the sketch never read the chip's status while the chip was starting up");
    }
    std::vector<image_output> outputs;
    bool pll_a = false;
    bool pll_b = false;
    for (unsigned n = 0U; n < OUTPUT_COUNT; ++n) {
        outputs.push_back(output_in(log.image, ref.board, n));
        const image_output& out = outputs.back();
        const std::uint32_t hz = n < wanted_hz.size() ? wanted_hz[n] : 0U;
        const std::string what = "CLK" + std::to_string(n);
        if (hz == 0U) {
            if (out.on || (log.image.at(output_control_address(static_cast<std::uint8_t>(n))) &
                           0x80U) == 0U) {
                fail(what + " is not powered down and disabled");
            }
            continue;
        }
        if (!out.on) {
            fail(what + " is not on");
            continue;
        }
        pll_a = pll_a || !out.pll_b;
        pll_b = pll_b || out.pll_b;
        if (!out.problem.empty()) {
            fail(what + " has " + out.problem);
        }
        if (out.numerator != wide{hz} * out.denominator) {
            fail(what + " is " + hz_of(out) + ", not " + std::to_string(hz) + " Hz");
        }
    }
    check_configuration_writes(log, outputs, pll_a, pll_b, ref);
    check_inputs(log.image, "the final image");
    check_printed(log, outputs);
    return failures == 0 ? 0 : 1;
}

// The beacon's timing, in cycles at 16 MHz: a symbol is 8192/12000 s, or
// SYMBOL_CYCLES_TIMES_3 / 3 cycles; the transmissions start 120 s apart;
// each change is to start within 1 ms of its time.
constexpr std::int64_t SYMBOL_CYCLES_TIMES_3 = 32768000;
constexpr std::int64_t PERIOD_CYCLES = 1920000000;
constexpr std::int64_t TOLERANCE_CYCLES = 16000;

// A transaction on the bus: the cycle of its start, and the writes in it.
struct transaction {
    unsigned long long cycle = 0U;
    std::vector<const event*> writes;
    bool unanswered = false;
};

std::vector<transaction> transactions_of(const chip_log& log)
{
    std::vector<transaction> found;
    for (const event& e : log.events) {
        if (e.kind == "start" || e.kind == "unanswered") {
            found.emplace_back();
            found.back().cycle = e.cycle;
            found.back().unanswered = e.kind == "unanswered";
        } else if (e.kind == "write" && !found.empty()) {
            found.back().writes.push_back(&e);
        }
    }
    return found;
}

void apply(const transaction& t, std::vector<std::uint8_t>& image)
{
    for (const event* w : t.writes) {
        image.at(w->reg) = static_cast<std::uint8_t>(w->value);
    }
}

// Tone n of the beacon: base + n * 12000/8192 Hz, in millihertz, rounded to
// the nearest: base + floor((2 * n * 12000000 + 8192) / (2 * 8192)).
std::uint64_t beacon_tone(std::uint64_t base_mhz, unsigned n)
{
    return base_mhz + (2U * std::uint64_t{n} * 12000000U + 8192U) / 16384U;
}

// CLK0 as the image sets it, in millihertz as numerator / denominator, from
// a crystal of reference_mhz on PLL A; a denominator of 0 where the image
// does not give CLK0 from PLL A on the crystal (powered down, disabled,
// another source or PLL, a divider that is not one).
struct clk0_mhz {
    wide numerator = 0U;
    wide denominator = 0U;
};

clk0_mhz clk0_in(const std::vector<std::uint8_t>& image, std::uint64_t reference_mhz)
{
    const std::uint8_t control = image.at(output_control_address(0U));
    if ((control & 0x80U) != 0U || (control & 0x0CU) != 0x0CU || (control & 0x20U) != 0U ||
        (image.at(OUTPUT_ENABLE_CONTROL) & 1U) != 0U ||
        input_registers::inputs_of(image).pll_a_clkin) {
        return {};
    }
    const plan_cases::decoded_block pll = plan_cases::decode(block_at(image, PLL_A_REGISTERS));
    const plan_cases::decoded_block out =
        plan_cases::decode(block_at(image, output_registers_address(0U)));
    std::uint32_t d = 0U;
    if (pll.p3 == 0U || plan_cases::output_divider(out, d) != plan_cases::RULES_HELD) {
        return {};
    }
    // reference * ((P1 + 512) * P3 + P2) / (128 * P3) / (d * R)
    return {wide{reference_mhz} * plan_cases::scaled_ratio(pll), (wide{128U} * pll.p3 * d)
                                                                     << out.r_div_log2};
}

// A millihertz figure with its three places.
std::string mhz_text(std::uint64_t mhz)
{
    std::string places = std::to_string(mhz % 1000U);
    return std::to_string(mhz / 1000U) + "." + std::string(3U - places.size(), '0') + places;
}

// CLK0 in image is on and within half a millihertz of wanted_mhz; how far
// from it, in millionths of a millihertz, is printed.
void check_tone(const std::vector<std::uint8_t>& image, std::uint64_t reference_mhz,
                std::uint64_t wanted_mhz, const std::string& what)
{
    const clk0_mhz clk0 = clk0_in(image, reference_mhz);
    if (clk0.denominator == 0U) {
        fail(what + ": the image does not give CLK0 from PLL A on the crystal");
        return;
    }
    const wide wanted = wide{wanted_mhz} * clk0.denominator;
    const wide gap = clk0.numerator > wanted ? clk0.numerator - wanted : wanted - clk0.numerator;
    // gap / denominator mHz, in millionths of a millihertz, rounded up
    const auto off = static_cast<unsigned long long>((gap * 1000000U + clk0.denominator - 1U) /
                                                     clk0.denominator);
    std::printf("%s: CLK0 %s%llu.%06llu mHz from %s Hz\n", what.c_str(),
                clk0.numerator >= wanted ? "+" : "-", off / 1000000U, off % 1000000U,
                mhz_text(wanted_mhz).c_str());
    if (2U * gap > clk0.denominator) {
        fail(what + ": CLK0 is more than half a millihertz from " + mhz_text(wanted_mhz) + " Hz");
    }
}

// The cycles from due to cycle, times 3 (due is a third of a cycle's
// multiple), and whether that is within the tolerance.
bool on_time(unsigned long long cycle, std::int64_t due_times_3)
{
    const std::int64_t late = 3 * static_cast<std::int64_t>(cycle) - due_times_3;
    return late >= -3 * TOLERANCE_CYCLES && late <= 3 * TOLERANCE_CYCLES;
}

std::string microseconds_from(unsigned long long cycle, std::int64_t due_times_3)
{
    const std::int64_t late = 3 * static_cast<std::int64_t>(cycle) - due_times_3;
    // 48 thirds of a cycle to the microsecond
    return (late < 0 ? "-" : "+") + std::to_string((late < 0 ? -late : late) / 48) + " us";
}

// What a change at a symbol's start is: CLK0 switched on (the first symbol),
// the retune to another tone, or CLK0 switched off (after the last).
enum class change { on, retune, off };

// The transaction t is the change that the schedule has at due_times_3 / 3
// cycles: a single write of register 3 for on and off, CLK0's bit clear or
// set and the others as register_3 has them; for a retune, PLL A's block
// alone, no reset and no write of register 3.
void check_change(const transaction& t, change kind, unsigned register_3, std::int64_t due_times_3,
                  const std::string& what)
{
    if (!on_time(t.cycle, due_times_3)) {
        fail(what + ": starts " + microseconds_from(t.cycle, due_times_3) +
             " from its time, not within 1 ms");
    }
    if (t.unanswered) {
        fail(what + ": the chip did not answer");
        return;
    }
    if (kind == change::retune) {
        if (t.writes.empty()) {
            fail(what + ": no write");
        }
        for (const event* w : t.writes) {
            if (w->reg == PLL_RESET) {
                fail(what + ": PLL A reset during the transmission");
            } else if (w->reg < PLL_A_REGISTERS || w->reg >= PLL_A_REGISTERS + 8U) {
                fail(what + ": wrote register " + std::to_string(w->reg) +
                     ", outside PLL A's block");
            }
        }
        return;
    }
    const unsigned value = kind == change::on ? register_3 & ~1U : register_3 | 1U;
    if (t.writes.size() != 1U || t.writes.front()->reg != OUTPUT_ENABLE_CONTROL ||
        t.writes.front()->value != value) {
        fail(what + ": not one write of register 3 <- " + std::to_string(value));
    }
}

// Between two transmissions, the next one's first tone put on the chip with
// CLK0 off: PLL A's block alone.
void check_idle(const transaction& t, const std::string& what)
{
    for (const event* w : t.writes) {
        if (w->reg < PLL_A_REGISTERS || w->reg >= PLL_A_REGISTERS + 8U) {
            fail(what + ": between transmissions, wrote register " + std::to_string(w->reg) +
                 ", outside PLL A's block");
        }
    }
}

// The set-up before the first transmission: PLL A and CLK0's blocks and
// control written, and PLL A reset, with CLK0 disabled meanwhile.
void check_beacon_set_up(const std::vector<transaction>& all, std::size_t first_on,
                         std::vector<std::uint8_t>& image)
{
    bool reset = false;
    for (std::size_t i = 0U; i < first_on; ++i) {
        for (const event* w : all[i].writes) {
            if (w->reg != OUTPUT_ENABLE_CONTROL && (image.at(OUTPUT_ENABLE_CONTROL) & 1U) == 0U) {
                fail("the set-up wrote register " + std::to_string(w->reg) + " with CLK0 enabled");
            }
            reset = reset || w->reg == PLL_RESET;
            image.at(w->reg) = static_cast<std::uint8_t>(w->value);
        }
    }
    if (!reset) {
        fail("the set-up never reset PLL A");
    }
    check_inputs(image, "the set-up");
}

// A change that the schedule has: what it is, when it is due (times 3, in
// cycles), the symbol's tone after it (for on and retune) and its name.
struct slot {
    change kind;
    std::int64_t due_times_3;
    unsigned tone;
    std::string what;
};

// Every change of the transmissions that start at first and 120 s apart:
// CLK0 on at each start, a retune at each symbol whose tone is not the one
// before, CLK0 off after the last symbol.
std::vector<slot> beacon_schedule(std::int64_t first, unsigned transmissions,
                                  const std::vector<unsigned>& symbols)
{
    std::vector<slot> schedule;
    for (unsigned j = 0U; j < transmissions; ++j) {
        const std::int64_t start_times_3 = 3 * (first + PERIOD_CYCLES * j);
        const std::string transmission = "transmission " + std::to_string(j + 1U);
        for (std::size_t k = 0U; k < symbols.size(); ++k) {
            if (k == 0U || symbols[k] != symbols[k - 1U]) {
                schedule.push_back(
                    {k == 0U ? change::on : change::retune,
                     start_times_3 + static_cast<std::int64_t>(k) * SYMBOL_CYCLES_TIMES_3,
                     symbols[k], transmission + ", symbol " + std::to_string(k + 1U)});
            }
        }
        schedule.push_back(
            {change::off,
             start_times_3 + static_cast<std::int64_t>(symbols.size()) * SYMBOL_CYCLES_TIMES_3, 0U,
             transmission + ", its end"});
    }
    return schedule;
}

// The log as the check replays it: its transactions, the next one to take,
// the image that those before it made, and what the run is to give.
struct beacon_replay {
    std::vector<transaction> all;
    std::size_t next = 0U;
    std::vector<std::uint8_t> image;
    std::uint64_t reference_mhz = 0U;
    std::uint64_t base_mhz = 0U;
    unsigned register_3 = 0U;
};

// Takes the transactions up to the change of due, and that change. Before
// CLK0 is switched on, the first tone may be put on the chip; once it is
// on, nothing comes between the changes.
void take_change(beacon_replay& run, const slot& due)
{
    for (; run.next < run.all.size() && 3 * static_cast<std::int64_t>(run.all[run.next].cycle) <
                                            due.due_times_3 - 3 * TOLERANCE_CYCLES;
         ++run.next) {
        const transaction& early = run.all[run.next];
        if (due.kind == change::on) {
            check_idle(early, due.what);
        } else {
            fail(due.what + ": a write to register " +
                 std::to_string(early.writes.empty() ? 0U : early.writes.front()->reg) +
                 " before its time, " + microseconds_from(early.cycle, due.due_times_3));
        }
        apply(early, run.image);
    }
    if (run.next == run.all.size()) {
        fail(due.what + ": no change on the bus");
        return;
    }
    const transaction& taken = run.all[run.next++];
    check_change(taken, due.kind, run.register_3, due.due_times_3, due.what);
    std::printf("%s: starts %s from its time\n", due.what.c_str(),
                microseconds_from(taken.cycle, due.due_times_3).c_str());
    apply(taken, run.image);
    if (due.kind != change::off) {
        check_tone(run.image, run.reference_mhz, beacon_tone(run.base_mhz, due.tone), due.what);
    } else if ((run.image.at(OUTPUT_ENABLE_CONTROL) & 1U) == 0U) {
        fail(due.what + ": CLK0 still enabled");
    }
}

// beacon: see the top of this file.
int check_beacon(const chip_log& log, const beacon_replay& given, unsigned transmissions,
                 const std::vector<unsigned>& symbols)
{
    beacon_replay run = given;
    run.all = transactions_of(log);
    const auto enables = [](const transaction& t) {
        return std::any_of(t.writes.begin(), t.writes.end(), [](const event* w) {
            return w->reg == OUTPUT_ENABLE_CONTROL && (w->value & 1U) == 0U;
        });
    };
    const auto first_on = std::find_if(run.all.begin(), run.all.end(), enables);
    if (first_on == run.all.end()) {
        fail("CLK0 is never enabled");
        return 1;
    }
    run.next = static_cast<std::size_t>(first_on - run.all.begin());
    run.image = power_up();
    run.image.at(OUTPUT_ENABLE_CONTROL) = static_cast<std::uint8_t>(run.register_3);
    check_beacon_set_up(run.all, run.next, run.image);
    for (const slot& due :
         beacon_schedule(static_cast<std::int64_t>(first_on->cycle), transmissions, symbols)) {
        if (failures != 0) {
            return 1;
        }
        take_change(run, due);
    }
    // After the last transmission, the next one's first tone at most.
    for (; run.next < run.all.size(); ++run.next) {
        check_idle(run.all[run.next], "after the last transmission");
        apply(run.all[run.next], run.image);
    }
    if (run.image != log.image) {
        fail("the final image is not what the writes make");
    }
    check_inputs(log.image, "the final image");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): the platform's array
    const std::vector<std::string> args(argv, argv + argc);
    chip_log log;
    if (args.size() == 7U && args[1] == "set" && read_log(args[2].c_str(), log)) {
        return check_set(log, static_cast<std::uint32_t>(std::stoul(args[3])),
                         static_cast<std::uint32_t>(std::stoul(args[4])), std::stoull(args[5]),
                         static_cast<unsigned>(std::stoul(args[6], nullptr, 0)));
    }
    if (args.size() >= 6U && args.size() <= 8U && args[1] == "tune" &&
        read_log(args[2].c_str(), log)) {
        replay state;
        state.nominal = std::stoull(args[4]) * 1000U;
        state.reference =
            args.size() >= 7U && args[6] != "near" ? std::stoull(args[6]) : state.nominal;
        state.near = args.back() == "near";
        return check_tune(log, args[3].c_str(), state,
                          static_cast<unsigned>(std::stoul(args[5], nullptr, 0)));
    }
    if (args.size() >= 7U && args.size() <= 12U && args[1] == "clocks" &&
        read_log(args[2].c_str(), log)) {
        std::vector<std::uint32_t> wanted_hz;
        for (std::size_t i = 6U; i < args.size(); ++i) {
            wanted_hz.push_back(static_cast<std::uint32_t>(std::stoul(args[i])));
        }
        const reference crystal{{static_cast<std::uint32_t>(std::stoul(args[3])), 0U},
                                static_cast<unsigned>(std::stoul(args[5], nullptr, 0))};
        return check_clocks(log, crystal, std::stoull(args[4]), wanted_hz);
    }
    if (args.size() >= 6U && args.size() <= 11U && args[1] == "clkin" &&
        read_log(args[2].c_str(), log)) {
        std::vector<std::uint32_t> wanted_hz;
        for (std::size_t i = 5U; i < args.size(); ++i) {
            wanted_hz.push_back(static_cast<std::uint32_t>(std::stoul(args[i])));
        }
        const reference clkin{{0U, static_cast<std::uint32_t>(std::stoul(args[3]))}, 0U};
        return check_clocks(log, clkin, std::stoull(args[4]), wanted_hz);
    }
    if (args.size() >= 8U && args[1] == "beacon" && read_log(args[2].c_str(), log)) {
        std::vector<unsigned> symbols;
        for (std::size_t i = 7U; i < args.size(); ++i) {
            symbols.push_back(static_cast<unsigned>(std::stoul(args[i])));
        }
        beacon_replay given;
        given.reference_mhz = std::stoull(args[3]);
        given.base_mhz = std::stoull(args[4]);
        given.register_3 = static_cast<unsigned>(std::stoul(args[5], nullptr, 0));
        return check_beacon(log, given, static_cast<unsigned>(std::stoul(args[6])), symbols);
    }
    if (args.size() == 3U && args[1] == "none" && read_log(args[2].c_str(), log)) {
        return check_none(log);
    }
    if (args.size() == 4U && args[1] == "unlocked" && read_log(args[2].c_str(), log)) {
        return check_unlocked(log, static_cast<unsigned>(std::stoul(args[3], nullptr, 0)));
    }
    std::fputs(
        "usage: chip_check set LOG REFERENCE_HZ OUTPUT_HZ BUSY_UNTIL REGISTER_3\n"
        "       chip_check tune LOG INPUT REFERENCE_HZ REGISTER_3 [START_MHZ] [near]\n"
        "         (LOG must hold an image)\n"
        "       chip_check none LOG\n"
        "       chip_check unlocked LOG REGISTER_3\n"
        "       chip_check clocks LOG REFERENCE_HZ BUSY_UNTIL LOAD HZ0 [HZ1 ... HZ5]\n"
        "       chip_check clkin LOG CLKIN_HZ BUSY_UNTIL HZ0 [HZ1 ... HZ5]\n"
        "       chip_check beacon LOG REFERENCE_MHZ BASE_MHZ REGISTER_3 TRANSMISSIONS SYMBOL...\n",
        stderr);
    return 2;
}
