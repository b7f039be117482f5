// The configuration writes of plans for several outputs on the host: for
// every row of the table and every request of the sample, the writes'
// order and values from their rule, then the register image that they
// leave decoded, from its bytes alone (plan_cases::decode), back to each
// output's divider, mode, phase and frequency, held to the plan's claims.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <fracdiv.h>
#include <gtest/gtest.h>

#include "gtest_support.h"
#include "outputs_brute.h"
#include "outputs_cases.h"
#include "outputs_text.h"
#include "plan/outputs.h"
#include "plan_cases.h"
#include "registers/registers.h"

namespace {

using outputs_brute::element;
using outputs_brute::LARGEST_C;
using outputs_text::request_text;

// The writes, as their rule gives them in order. A block's bytes are
// checked by decoding the register image instead: block_byte.
constexpr int BLOCK_BYTE = -1;
struct expected_write {
    unsigned address;
    int value;
};

unsigned control_of(const output_setting& s, output_drive drive)
{
    return (s.integer_mode ? 0x40U : 0x00U) | (s.pll_b ? 0x20U : 0x00U) | 0x0CU |
           static_cast<unsigned>(drive);
}

std::vector<expected_write> writes_in_order(const outputs_plan& plan, output_drive drive,
                                            crystal_load load)
{
    std::vector<expected_write> writes;
    if (!plan.ok) {
        return writes;
    }
    // Every output off, every output powered down, then the crystal's load.
    writes.push_back({3U, 0xFF});
    for (unsigned address = 16U; address <= 23U; ++address) {
        writes.push_back({address, 0x80});
    }
    writes.push_back({183U, static_cast<int>(load)});
    // The used PLLs' blocks, A first, then each output's that is on.
    for (std::size_t i = 0U; i < 2U; ++i) {
        for (unsigned byte = 0U; element(plan.pll_used, i) && byte < 8U; ++byte) {
            writes.push_back({26U + 8U * static_cast<unsigned>(i) + byte, BLOCK_BYTE});
        }
    }
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        for (unsigned byte = 0U; element(plan.output, n).on && byte < 8U; ++byte) {
            writes.push_back({42U + 8U * static_cast<unsigned>(n) + byte, BLOCK_BYTE});
        }
    }
    // The phases and the controls of outputs 0 to 5.
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const output_setting& s = element(plan.output, n);
        writes.push_back({165U + static_cast<unsigned>(n), s.on ? int{s.phase} : 0});
    }
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const output_setting& s = element(plan.output, n);
        writes.push_back(
            {16U + static_cast<unsigned>(n), s.on ? static_cast<int>(control_of(s, drive)) : 0x80});
    }
    // The used PLLs' reset, then the outputs that are on enabled.
    writes.push_back({177U, (element(plan.pll_used, 0U) ? 0x20 : 0x00) |
                                (element(plan.pll_used, 1U) ? 0x80 : 0x00)});
    unsigned disabled = 0xC0U;
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        disabled |= element(plan.output, n).on ? 0U : 1U << n;
    }
    writes.push_back({3U, static_cast<int>(disabled)});
    return writes;
}

// A ratio num / den from a block's parameters: (P1 + 512 + P2/P3) / 128,
// in lowest terms.
struct rational {
    std::uint64_t num;
    std::uint64_t den;
};

rational reduced(std::uint64_t num, std::uint64_t den)
{
    const std::uint64_t g = std::gcd(num, den);
    return rational{num / g, den / g};
}

rational block_ratio(const plan_cases::decoded_block& block)
{
    return reduced(plan_cases::scaled_ratio(block), std::uint64_t{128U} * block.p3);
}

bool same_value(rational x, divider_ratio r)
{
    return r.c != 0U && x.num * r.c == x.den * (std::uint64_t{r.a} * r.c + r.b);
}

using plan_cases::block_at;

// The first fault of the writes' order and values, or "", and the
// register image that they leave: anything before them.
std::string order_fault(const configuration_writes_list& list,
                        const std::vector<expected_write>& expected,
                        std::vector<std::uint8_t>& image)
{
    if (list.count > sizeof list.write / sizeof list.write[0]) {
        return "more writes than the list holds: " + std::to_string(list.count);
    }
    if (list.count != expected.size()) {
        return std::to_string(list.count) + " writes, not " + std::to_string(expected.size());
    }
    image.assign(256U, 0x5AU);
    for (std::size_t i = 0U; i < expected.size(); ++i) {
        const register_write& w = element(list.write, i);
        if (w.address != expected[i].address ||
            (expected[i].value != BLOCK_BYTE && w.value != expected[i].value)) {
            std::ostringstream text;
            text << "write " << i << ": " << unsigned{w.address} << " <- " << unsigned{w.value}
                 << ", not " << expected[i].address << " <- "
                 << (expected[i].value == BLOCK_BYTE ? std::string("a block's byte")
                                                     : std::to_string(expected[i].value));
            return text.str();
        }
        image[w.address] = w.value;
    }
    return "";
}

// PLL i's block in the image: its feedback ratio, and the VCO it gives,
// within 600 MHz to 900 MHz, into vco.
std::string pll_fault(std::uint32_t reference_hz, const outputs_plan& plan,
                      const std::vector<std::uint8_t>& image, std::size_t i, rational& vco)
{
    const plan_cases::decoded_block pll =
        plan_cases::decode(block_at(image, 26U + 8U * static_cast<unsigned>(i)));
    const std::string name = i == 0U ? "PLL A" : "PLL B";
    if (pll.r_div_log2 != 0U || pll.divby4 != 0U || pll.bit7 != 0U || pll.p3 == 0U) {
        return name + "'s block has R, DIVBY4 or bit 7 set, or P3 0";
    }
    const rational feedback = block_ratio(pll);
    if (!same_value(feedback, element(plan.pll, i))) {
        return name + "'s block is not its feedback ratio";
    }
    vco = rational{reference_hz * feedback.num, feedback.den};
    if (vco.num < 600000000U * vco.den || vco.num > 900000000U * vco.den) {
        return name + "'s VCO is outside 600 MHz to 900 MHz";
    }
    return "";
}

// Output n's block and control in the image: the divider it gives.
std::string divider_fault(const output_setting& s, const plan_cases::decoded_block& block,
                          rational& divider)
{
    if (block.bit7 != 0U || block.r_div_log2 != s.r_div_log2 || block.p3 == 0U) {
        return "'s block has bit 7 set, P3 0 or another R";
    }
    divider = rational{4U, 1U};
    if (block.divby4 == 3U) {
        if (block.p1 != 0U || block.p2 != 0U || block.p3 != 1U || !s.divide_by_4) {
            return " is in the divide-by-4 mode without P1 = P2 = 0, P3 = 1, or the plan's "
                   "divide-by-4";
        }
    } else if (block.divby4 != 0U || s.divide_by_4) {
        return "'s DIVBY4 bits are not the plan's divide-by-4";
    } else {
        divider = block_ratio(block);
    }
    return same_value(divider, s.divider) ? "" : "'s block is not its divider";
}

// Bit 6 set: an even integer divider, 4 in the divide-by-4 mode or 6 to
// 2048; clear: one within 8 + 1/1048575 to 2048, no divide-by-4. A phase
// only in fractional mode with a divider above 8.
std::string mode_fault(rational divider, bool divide_by_4, unsigned control, unsigned phase)
{
    const bool even_integer =
        divider.den == 1U && divider.num % 2U == 0U &&
        (divider.num == 4U ? divide_by_4 : divider.num >= 6U && divider.num <= 2048U);
    const bool fractional_range = !divide_by_4 &&
                                  divider.num * LARGEST_C >= (8U * LARGEST_C + 1U) * divider.den &&
                                  divider.num <= 2048U * divider.den;
    const bool integer_mode = (control & 0x40U) != 0U;
    if (integer_mode ? !even_integer : !fractional_range) {
        return "'s divider does not suit its mode";
    }
    if (phase > 127U || (phase != 0U && (integer_mode || divider.num <= 8U * divider.den))) {
        return " has a phase outside fractional mode with a divider above 8";
    }
    return "";
}

std::string output_fault(const outputs_request& request, const outputs_plan& plan,
                         const std::vector<std::uint8_t>& image, std::size_t n,
                         const rational (&vco)[2])
{
    const output_setting& s = element(plan.output, n);
    const unsigned control = image[16U + n];
    const std::size_t pll = (control & 0x20U) != 0U ? 1U : 0U;
    if (!element(plan.pll_used, pll)) {
        return " takes a PLL that is not used";
    }
    const plan_cases::decoded_block block =
        plan_cases::decode(block_at(image, 42U + 8U * static_cast<unsigned>(n)));
    rational divider{};
    std::string fault = divider_fault(s, block, divider);
    if (!fault.empty()) {
        return fault;
    }
    std::string mode = mode_fault(divider, block.divby4 == 3U, control, image[165U + n]);
    if (!mode.empty()) {
        return mode;
    }
    // Achieved: VCO / (divider * R); exact when it is the wanted one.
    const rational v = element(vco, pll);
    const std::uint64_t wanted_m = std::uint64_t{element(request.output_hz, n)} << block.r_div_log2;
    const bool exact =
        outputs_brute::compare_products(v.num, divider.den, wanted_m * divider.num, v.den) == 0;
    if (exact != s.exact) {
        return exact ? " is exact, the plan says not" : " is not exact, the plan says so";
    }
    // Within the rule's bounds: an integer divider's VCO lies within
    // reference / 1048575 of the one aimed at, 600 MHz or more (6.4e-8); a
    // fractional divider within 1/1048575 of achieved VCO / m, above 8
    // (1.2e-7).
    const long double achieved = static_cast<long double>(v.num) * divider.den /
                                 (static_cast<long double>(v.den) * divider.num);
    if (std::fabs(achieved / static_cast<long double>(wanted_m) - 1.0L) > 1.2e-7L) {
        return "'s frequency is further than 1.2e-7 from the wanted one";
    }
    return "";
}

// The first fault of a plan's writes, or "": their order and values, then
// what the register image that they leave gives, decoded from its bytes.
std::string writes_fault(const outputs_request& request, const outputs_plan& plan,
                         output_drive drive, crystal_load load)
{
    std::vector<std::uint8_t> image;
    const configuration_writes_list list = configuration_writes(plan, drive, load);
    if (list.ok != plan.ok) {
        return list.ok ? "a list that is ok without a plan" : "a list that is not ok for a plan";
    }
    std::string order = order_fault(list, writes_in_order(plan, drive, load), image);
    if (!order.empty() || !plan.ok) {
        return order;
    }
    rational vco[2] = {{0U, 1U}, {0U, 1U}};
    for (std::size_t i = 0U; i < 2U; ++i) {
        std::string fault = element(plan.pll_used, i)
                                ? pll_fault(request.reference_hz, plan, image, i, element(vco, i))
                                : "";
        if (!fault.empty()) {
            return fault;
        }
    }
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const std::string fault =
            element(plan.output, n).on ? output_fault(request, plan, image, n, vco) : "";
        if (!fault.empty()) {
            return "output " + std::to_string(n) + fault;
        }
    }
    return "";
}

using gtest_support::row_name;

class OutputsRows : public testing::TestWithParam<outputs_cases::outputs_row> {};

TEST_P(OutputsRows, WritesAreInOrderAndGiveThePlan)
{
    const outputs_cases::outputs_row& row = GetParam();
    // Each row its own drive and load, by its place in the table.
    std::uint32_t i = 0U;
    while (std::string(static_cast<const char*>(element(outputs_cases::outputs_rows, i).name)) !=
           static_cast<const char*>(row.name)) {
        ++i;
    }
    const outputs_plan plan = plan_outputs(row.request);
    EXPECT_EQ(writes_fault(row.request, plan, outputs_cases::sample_drive(i),
                           outputs_cases::sample_load(i)),
              "");
}

// The writes follow ok alone: the same fields with ok false give a list
// that is not ok, with no writes.
TEST_P(OutputsRows, NoWritesWithoutAPlan)
{
    outputs_plan plan = plan_outputs(GetParam().request);
    plan.ok = false;
    const configuration_writes_list list = configuration_writes(plan, DRIVE_8MA, CRYSTAL_LOAD_10PF);
    EXPECT_FALSE(list.ok);
    EXPECT_EQ(list.count, 0U);
}

INSTANTIATE_TEST_SUITE_P(Writes, OutputsRows, testing::ValuesIn(outputs_cases::outputs_rows),
                         row_name<outputs_cases::outputs_row>);

// The sample's plans, each with its drive and load.
TEST(OutputsSample, WritesAreInOrderAndGiveThePlan)
{
    cases::sample random;
    unsigned faults = 0U;
    for (std::uint32_t i = 0U; i < 3000U && faults < 4U; ++i) {
        const outputs_request request = outputs_cases::sample_request(random, i);
        const std::string fault =
            writes_fault(request, plan_outputs(request), outputs_cases::sample_drive(i),
                         outputs_cases::sample_load(i));
        faults += fault.empty() ? 0U : 1U;
        EXPECT_EQ(fault, "") << "request " << i << ": " << request_text(request);
    }
}

}  // namespace
