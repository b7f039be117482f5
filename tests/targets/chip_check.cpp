// Checks what a sketch did to the modelled Si5351, from the log that
// simavr_run --chip writes, against the rules of setting an output:
//
//   chip_check set LOG REFERENCE_HZ OUTPUT_HZ BUSY_UNTIL REGISTER_3
//   chip_check tune LOG INPUT REFERENCE_HZ REGISTER_3
//
// set: the sketch waited for the chip's start-up (no write before cycle
// BUSY_UNTIL), then made one sequence of writes: register 3 with output 0's
// disable bit set and the other bits as they were (REGISTER_3), PLL A's
// block as one burst, output 0's block as one burst, its control register,
// PLL A's reset, register 3 with the bit clear again; and CLK0's frequency,
// decoded from the final register image alone, is the plan's achieved one.
//
// tune: each line of INPUT has one reply, and the writes since the reply
// before are those the reply names:
//   "ok ..., divider D, PLL reset": one such sequence, after which output
//     0's divider is D;
//   "ok ..., retuned": the changed run of PLL A's block alone, as one burst
//     from its first changed register to its last: no write to register 3,
//     177 or any other;
//   "ok ..., unchanged": none;
//   "error: the Si5351 stopped answering": any (those before the one that
//     the chip did not answer), and the next "ok" is a whole sequence;
//   any other "error: ...": none.
// After each "ok", CLK0 decodes to the line's frequency by the rule for the
// divider and R that the image holds (see vco_ratio). What each step cost
// on the bus is printed on stdout.
//
// Status 0 when every check held; otherwise 1, with what broke on stderr.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "../plan_cases.h"
#include "plan/plan.h"
#include "registers/registers.h"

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

int failures = 0;

void fail(const std::string& what)
{
    std::fprintf(stderr, "chip_check: %s\n", what.c_str());
    ++failures;
}

multisynth_registers block_at(const std::vector<std::uint8_t>& image, unsigned first)
{
    multisynth_registers block{};
    for (unsigned i = 0U; i < 8U; ++i) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): i is below 8
        block.value[i] = image.at(first + i);
    }
    return block;
}

// CLK0 as the image sets it; not ok where the image does not set it to an
// output (powered down, disabled, another source, a divider that is not one).
plan_cases::block_output clk0_of(const std::vector<std::uint8_t>& image, std::uint32_t reference_hz)
{
    const std::uint8_t control = image.at(output_control_address(0U));
    if ((control & 0x80U) != 0U || (control & 0x0CU) != 0x0CU ||
        (image.at(OUTPUT_ENABLE_CONTROL) & 1U) != 0U) {
        return {};
    }
    return plan_cases::output_of(
        reference_hz, block_at(image, (control & 0x20U) != 0U ? PLL_B_REGISTERS : PLL_A_REGISTERS),
        block_at(image, output_registers_address(0U)));
}

// The writes from events[first, last): one whole setting of output 0 on
// PLL A, with register 3's other bits kept at register_3.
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
    order.insert(order.end(), {16U, 177U, 3U});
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
    if (writes[18]->value != PLL_A_RESET) {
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
    check_frequency(log.image, reference_hz, output_hz, "the final image");
    return failures == 0 ? 0 : 1;
}

// A feedback ratio, whole + p/q.
struct feedback {
    std::uint64_t whole;
    std::uint64_t p;
    std::uint64_t q;
};

// The feedback ratio that the rule gives a VCO aimed at v from reference_hz:
// v / reference in lowest terms where its denominator is FRAC_DENOMINATOR
// at most. Otherwise the closest fractions below and above it with such a
// denominator, each found by trying every denominator, and of them the
// nearer (on a tie the one with the smaller denominator, then the lower),
// or the other one where the nearer's VCO lies outside 600 MHz to 900 MHz.
feedback vco_ratio(std::uint32_t v, std::uint32_t reference_hz)
{
    const std::uint64_t whole = v / reference_hz;
    const std::uint64_t rest = v % reference_hz;
    const std::uint64_t g = std::gcd(rest, std::uint64_t{reference_hz});
    if (reference_hz / g <= FRAC_DENOMINATOR) {
        return {whole, rest / g, reference_hz / g};
    }
    feedback below{whole, 0U, 1U};
    feedback above{whole, 1U, 1U};
    for (std::uint64_t q = 1U; q <= FRAC_DENOMINATOR; ++q) {
        const std::uint64_t low = rest * q / reference_hz;
        const std::uint64_t high = (rest * q + reference_hz - 1U) / reference_hz;
        if (low * below.q > below.p * q) {
            below = {whole, low, q};
        }
        if (high * above.q < above.p * q) {
            above = {whole, high, q};
        }
    }
    // The gaps, times reference * q of their own fraction.
    const wide gap_below = wide{rest} * below.q - wide{reference_hz} * below.p;
    const wide gap_above = wide{reference_hz} * above.p - wide{rest} * above.q;
    const bool below_nearer = gap_below * above.q < gap_above * below.q ||
                              (gap_below * above.q == gap_above * below.q && below.q <= above.q);
    const auto legal = [reference_hz](const feedback& r) {
        const wide vco_times_q = wide{reference_hz} * (r.whole * r.q + r.p);
        return vco_times_q >= wide{PLAN_VCO_MIN_HZ} * r.q &&
               vco_times_q <= wide{PLAN_VCO_MAX_HZ} * r.q;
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

// CLK0 in image is output_hz as the rule gives it with the divider and R
// that the image holds: V = d * R * output_hz, and the feedback ratio of
// vco_ratio.
void check_rule_frequency(const std::vector<std::uint8_t>& image, std::uint32_t reference_hz,
                          std::uint32_t output_hz, const std::string& what)
{
    const plan_cases::block_output clk0 = clk0_of(image, reference_hz);
    std::uint32_t d = 0U;
    std::uint32_t r = 1U;
    if (!clk0.ok || !divider_of(image, d, r)) {
        fail(what + ": the image does not set CLK0 to an output");
        return;
    }
    const std::uint64_t v = std::uint64_t{d} * r * output_hz;
    if (v < PLAN_VCO_MIN_HZ || v > PLAN_VCO_MAX_HZ) {
        fail(what + ": divider " + std::to_string(d) + " and R " + std::to_string(r) +
             " aim the VCO at " + std::to_string(v) + " Hz, outside 600 MHz to 900 MHz");
        return;
    }
    const feedback ratio = vco_ratio(static_cast<std::uint32_t>(v), reference_hz);
    // reference * (whole + p/q) / (d * R)
    const wide numerator = wide{reference_hz} * (ratio.whole * ratio.q + ratio.p);
    const wide denominator = wide{ratio.q} * d * r;
    if (wide{clk0.numerator} * denominator != numerator * clk0.denominator) {
        fail(what + ": CLK0 is " + std::to_string(clk0.numerator / clk0.denominator) +
             " Hz, not the rule's " +
             std::to_string(static_cast<std::uint64_t>(numerator / denominator)) + " Hz");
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
// write went unanswered since the last whole sequence.
struct replay {
    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> before;
    std::size_t window = 0U;
    bool unanswered = false;
};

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

// The reply at events[i] to line, and what came before it.
void check_reply(const std::vector<event>& events, std::size_t i, const std::string& line,
                 std::uint32_t reference_hz, unsigned register_3, replay& state,
                 const std::string& what)
{
    const std::string& text = events[i].text;
    if (text.rfind("ok", 0) == 0) {
        check_step(events, i, register_3, state, what);
        check_rule_frequency(state.image, reference_hz,
                             static_cast<std::uint32_t>(std::stoul(line)), what);
        print_cost(what, step_of(text), cost_of(events, state.window, i));
    } else if (text == "error: the Si5351 stopped answering") {
        state.unanswered = true;
        check_unanswered(events, state.window, i, what);
    } else {
        check_run_empty(events, state.window, i, text, what);
    }
}

int check_tune(const chip_log& log, const char* input_path, std::uint32_t reference_hz,
               unsigned register_3)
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
    replay state;
    state.image.assign(256U, 0U);
    state.image[OUTPUT_ENABLE_CONTROL] = static_cast<std::uint8_t>(register_3);
    state.before = state.image;
    std::size_t reply = 0U;
    for (std::size_t i = 0U; i < log.events.size(); ++i) {
        const event& e = log.events[i];
        if (e.kind == "write") {
            state.image[e.reg] = static_cast<std::uint8_t>(e.value);
        }
        if (e.kind != "serial") {
            continue;
        }
        if (reply >= lines.size()) {
            fail("a reply to no line: " + e.text);
            break;
        }
        check_reply(log.events, i, lines[reply], reference_hz, register_3, state,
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
    if (args.size() == 6U && args[1] == "tune" && read_log(args[2].c_str(), log)) {
        return check_tune(log, args[3].c_str(), static_cast<std::uint32_t>(std::stoul(args[4])),
                          static_cast<unsigned>(std::stoul(args[5], nullptr, 0)));
    }
    std::fputs(
        "usage: chip_check set LOG REFERENCE_HZ OUTPUT_HZ BUSY_UNTIL REGISTER_3\n"
        "       chip_check tune LOG INPUT REFERENCE_HZ REGISTER_3 (LOG must hold an image)\n",
        stderr);
    return 2;
}
