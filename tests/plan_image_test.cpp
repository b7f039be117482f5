// fracdiv-plan's csv read back from its bytes alone, as the chip would take
// them: spread spectrum turned off (register 149) ahead of the PLLs' reset
// and, for the whole chip, ahead of the PLLs' blocks; the PLLs' input and
// the CLKIN divider in register 15; the crystal's load written only where
// there is a crystal; and every output's frequency decoded from the register
// image, from the crystal or from CLKIN divided as register 15 says, against
// the frequency asked for and the error that the program's text prints;
// for one output from a reference with a fraction or corrected by --ppb or
// --measured, from that reference as worked out here, to the millihertz.
// Bad CLKIN references are refused as usage errors.

#include <array>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "child.h"
#include "gtest_support.h"

namespace {

// Unsigned integers of any size, little-endian 32-bit limbs with no high
// zero limb: the frequencies decoded from the image are quotients whose
// terms, and their products with the wanted frequency and 10^12, exceed
// 128 bits.
class natural {
public:
    explicit natural(std::uint64_t x = 0U)
    {
        for (; x != 0U; x >>= 32U) {
            limbs_.push_back(static_cast<std::uint32_t>(x));
        }
    }

    friend natural operator*(const natural& x, const natural& y)
    {
        natural z;
        z.limbs_.assign(x.limbs_.size() + y.limbs_.size(), 0U);
        for (std::size_t i = 0U; i < x.limbs_.size(); ++i) {
            std::uint64_t carry = 0U;
            for (std::size_t j = 0U; j < y.limbs_.size(); ++j) {
                const std::uint64_t t =
                    std::uint64_t{x.limbs_[i]} * y.limbs_[j] + z.limbs_[i + j] + carry;
                z.limbs_[i + j] = static_cast<std::uint32_t>(t);
                carry = t >> 32U;
            }
            z.limbs_[i + y.limbs_.size()] = static_cast<std::uint32_t>(carry);
        }
        z.trim();
        return z;
    }

    // x - y, for x >= y.
    friend natural operator-(const natural& x, const natural& y)
    {
        natural z = x;
        std::uint64_t borrow = 0U;
        for (std::size_t i = 0U; i < z.limbs_.size(); ++i) {
            const std::uint64_t take = (i < y.limbs_.size() ? y.limbs_[i] : 0U) + borrow;
            borrow = take > z.limbs_[i] ? 1U : 0U;
            z.limbs_[i] =
                static_cast<std::uint32_t>((std::uint64_t{1} << 32U) * borrow + z.limbs_[i] - take);
        }
        z.trim();
        return z;
    }

    friend bool operator<(const natural& x, const natural& y)
    {
        if (x.limbs_.size() != y.limbs_.size()) {
            return x.limbs_.size() < y.limbs_.size();
        }
        for (std::size_t i = x.limbs_.size(); i-- > 0U;) {
            if (x.limbs_[i] != y.limbs_[i]) {
                return x.limbs_[i] < y.limbs_[i];
            }
        }
        return false;
    }

    friend bool operator==(const natural& x, const natural& y) { return x.limbs_ == y.limbs_; }
    friend bool operator<=(const natural& x, const natural& y) { return !(y < x); }

private:
    void trim()
    {
        while (!limbs_.empty() && limbs_.back() == 0U) {
            limbs_.pop_back();
        }
    }

    std::vector<std::uint32_t> limbs_;
};

natural operator*(const natural& x, std::uint64_t y)
{
    return x * natural(y);
}

// numerator / denominator hertz.
struct hertz {
    natural numerator;
    natural denominator;
};

struct write {
    unsigned address;
    unsigned value;
};

// The csv: a line "address,value", then one line per write, the address in
// decimal and the value as 0x and two upper-case hexadecimal digits.
std::vector<write> parse_csv(const std::string& text)
{
    const std::string header = "address,value\n";
    if (text.compare(0U, header.size(), header) != 0) {
        ADD_FAILURE() << "no header line in\n" << text;
        return {};
    }
    std::vector<write> writes;
    std::size_t at = header.size();
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
        at = end == std::string::npos ? text.size() : end + 1U;
        const std::size_t comma = line.find(',');
        bool good = end != std::string::npos && comma != std::string::npos && comma > 0U &&
                    comma <= 3U && line.size() == comma + 5U && line.compare(comma, 3U, ",0x") == 0;
        unsigned address = 0U;
        unsigned value = 0U;
        for (std::size_t i = 0U; good && i < comma; ++i) {
            good = line[i] >= '0' && line[i] <= '9';
            address = address * 10U + static_cast<unsigned>(line[i] - '0');
        }
        for (std::size_t i = comma + 3U; good && i < line.size(); ++i) {
            const char c = line[i];
            good = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
            value = value * 16U + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
        }
        if (!good || address > 255U) {
            ADD_FAILURE() << "not a write: '" << line << "'";
            return {};
        }
        writes.push_back(write{address, value});
    }
    return writes;
}

// The registers after the writes, in order; registers never written read
// as they come from power-up, 0x00.
struct image {
    std::array<unsigned, 256> value{};
    std::array<bool, 256> written{};

    explicit image(const std::vector<write>& writes)
    {
        for (const write& w : writes) {
            value.at(w.address) = w.value;
            written.at(w.address) = true;
        }
    }
};

// Where the first write to address lies, or writes.size() for none.
std::size_t first_write(const std::vector<write>& writes, unsigned address)
{
    std::size_t i = 0U;
    while (i < writes.size() && writes[i].address != address) {
        ++i;
    }
    return i;
}

std::size_t writes_of(const std::vector<write>& writes, unsigned address)
{
    std::size_t count = 0U;
    for (const write& w : writes) {
        count += w.address == address ? 1U : 0U;
    }
    return count;
}

// A multisynth's ratio from its 8 registers at base, (P1 * P3 + 512 * P3 +
// P2) / (128 * P3), or 4 in the divide-by-4 mode; and its R divider's log2.
struct multisynth {
    std::uint64_t numerator = 0U;
    std::uint64_t denominator = 0U;
    unsigned r_log2 = 0U;
};

multisynth decode_block(const image& registers, unsigned base)
{
    for (unsigned i = base; i < base + 8U; ++i) {
        EXPECT_TRUE(registers.written.at(i)) << "register " << i << " is not written";
    }
    const auto at = [&](unsigned offset) {
        return std::uint64_t{registers.value.at(base + offset)};
    };
    const std::uint64_t p1 = (at(2U) & 0x03U) << 16U | at(3U) << 8U | at(4U);
    const std::uint64_t p2 = (at(5U) & 0x0FU) << 16U | at(6U) << 8U | at(7U);
    const std::uint64_t p3 = (at(5U) >> 4U) << 16U | at(0U) << 8U | at(1U);
    multisynth block;
    block.r_log2 = static_cast<unsigned>(at(2U) >> 4U & 0x07U);
    EXPECT_EQ(at(2U) & 0x80U, 0U) << "bit 7 of register " << base + 2U;
    if ((at(2U) >> 2U & 0x03U) == 0x03U) {
        block.numerator = 4U;
        block.denominator = 1U;
    } else {
        EXPECT_NE(p3, 0U) << "the block at " << base << " has P3 = 0";
        block.numerator = p1 * p3 + 512U * p3 + p2;
        block.denominator = 128U * p3;
    }
    return block;
}

// Output n's frequency from the image: its PLL's input (register 15: bit 2
// PLL A, bit 3 PLL B from CLKIN, divided by 2^(bits 7:6); the crystal
// otherwise), the PLL's feedback ratio, the output's ratio and R.
hertz decode_output(const image& registers, unsigned n, std::uint32_t crystal_hz,
                    std::uint32_t clkin_hz)
{
    const unsigned control = registers.value.at(16U + n);
    EXPECT_EQ(control & 0x80U, 0U) << "output " << n << " is powered down";
    EXPECT_EQ(control & 0x0CU, 0x0CU) << "output " << n << " does not take its own multisynth";
    const bool pll_b = (control & 0x20U) != 0U;
    const unsigned input = registers.value.at(15U);
    const bool from_clkin = (input & (pll_b ? 0x08U : 0x04U)) != 0U;
    const multisynth pll = decode_block(registers, pll_b ? 34U : 26U);
    const multisynth output = decode_block(registers, 42U + 8U * n);
    const natural reference = from_clkin ? natural(clkin_hz) : natural(crystal_hz);
    const std::uint64_t input_divider = from_clkin ? std::uint64_t{1} << (input >> 6U) : 1U;
    return hertz{reference * pll.numerator * output.denominator,
                 natural(input_divider) * pll.denominator * output.numerator *
                     (std::uint64_t{1} << output.r_log2)};
}

// What the text says of an output: exact, or its error in thousandths of a
// part per billion, cut toward zero, with the side it lies on.
struct verdict {
    bool exact = false;
    bool above = false;
    std::uint64_t milli_ppb = 0U;
};

// The verdict at the end of a text line: "..., exact", "..., error 0 ppb"
// or "..., error -9.875 ppb".
bool parse_verdict(const std::string& line, verdict& out)
{
    if (line.size() >= 7U && line.compare(line.size() - 7U, 7U, ", exact") == 0) {
        out = verdict{true, false, 0U};
        return true;
    }
    const std::size_t error = line.rfind(", error ");
    if (error == std::string::npos || line.size() < 4U ||
        line.compare(line.size() - 4U, 4U, " ppb") != 0) {
        return false;
    }
    const std::string value = line.substr(error + 8U, line.size() - 4U - error - 8U);
    if (value == "0") {
        out = verdict{true, false, 0U};
        return true;
    }
    if (value.size() < 6U || (value[0] != '+' && value[0] != '-') ||
        value[value.size() - 4U] != '.') {
        return false;
    }
    out = verdict{false, value[0] == '+', 0U};
    for (std::size_t i = 1U; i < value.size(); ++i) {
        if (i == value.size() - 4U) {
            continue;
        }
        if (value[i] < '0' || value[i] > '9') {
            return false;
        }
        out.milli_ppb = out.milli_ppb * 10U + static_cast<unsigned>(value[i] - '0');
    }
    return true;
}

// The whole chip's text: a line "  output N   ..." for each output given.
std::map<unsigned, verdict> chip_verdicts(const std::string& text)
{
    std::map<unsigned, verdict> verdicts;
    std::size_t at = 0U;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1U;
        verdict v;
        if (line.compare(0U, 9U, "  output ") == 0 && line.size() > 9U && parse_verdict(line, v)) {
            verdicts[static_cast<unsigned>(line[9] - '0')] = v;
        }
    }
    return verdicts;
}

// One output's text: its line "  achieved   ..., error ... ppb".
bool output_verdict(const std::string& text, verdict& out)
{
    const std::size_t start = text.find("\n  achieved ");
    const std::size_t end = start == std::string::npos ? start : text.find('\n', start + 1U);
    return end != std::string::npos &&
           parse_verdict(text.substr(start + 1U, end - start - 1U), out);
}

// The frequency decoded against the one wanted and what the text says of
// it: equal where exact; otherwise on the side said, and its error in
// thousandths of a ppb, |f - wanted| * 10^12 / wanted, cut to the printed
// value.
void expect_frequency(const hertz& decoded, std::uint32_t wanted_hz, const verdict& said,
                      unsigned n)
{
    const natural wanted = decoded.denominator * wanted_hz;
    if (said.exact) {
        EXPECT_TRUE(decoded.numerator == wanted)
            << "output " << n << " is not exactly " << wanted_hz << " Hz, as the text says";
        return;
    }
    const bool above = wanted < decoded.numerator;
    ASSERT_FALSE(decoded.numerator == wanted)
        << "output " << n << " is exactly " << wanted_hz << " Hz, the text gives an error";
    EXPECT_EQ(above, said.above) << "output " << n << " lies on the other side of " << wanted_hz
                                 << " Hz";
    const natural scaled =
        (above ? decoded.numerator - wanted : wanted - decoded.numerator) * 1000000000000U;
    EXPECT_TRUE(wanted * said.milli_ppb <= scaled && scaled < wanted * (said.milli_ppb + 1U))
        << "output " << n << ": its error from " << wanted_hz << " Hz is not the " << said.milli_ppb
        << " thousandths of a ppb that the text prints";
}

child::outcome run_plan(const std::vector<std::string>& args)
{
    return child::run_program(FRACDIV_PLAN_PATH, child::destination::pipe, args);
}

// The program's csv and text for args, both printed with status 0.
struct printed {
    std::vector<write> writes;
    std::string text;
};

printed run_both(std::vector<std::string> args)
{
    const child::outcome text = run_plan(args);
    args.insert(args.begin(), "--format=csv");
    const child::outcome csv = run_plan(args);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.err, "");
    return printed{parse_csv(csv.out), text.out};
}

std::string joined(const std::vector<std::string>& args)
{
    std::string line = "fracdiv-plan";
    for (const std::string& arg : args) {
        line += " " + arg;
    }
    return line;
}

// ---------------------------------------------------------------------------
// The whole chip.

struct chip_row {
    const char* name;
    std::vector<std::string> options;
    bool clkin;
    std::uint32_t reference_hz;  // the crystal, or the frequency into CLKIN
    unsigned input_register;     // register 15
    std::vector<std::pair<unsigned, std::uint32_t>> outputs;
};

void PrintTo(const chip_row& row, std::ostream* out)
{
    *out << row.name;
}

// Register 149 once, 0x00, before any PLL's block and the PLLs' reset.
void expect_spread_spectrum_off_first(const std::vector<write>& writes)
{
    const std::size_t spread = first_write(writes, 149U);
    EXPECT_EQ(writes_of(writes, 149U), 1U) << "register 149's writes";
    if (spread < writes.size()) {
        EXPECT_EQ(writes[spread].value, 0x00U) << "register 149";
    }
    std::size_t pll = 0U;
    while (pll < writes.size() && !(writes[pll].address >= 26U && writes[pll].address <= 41U) &&
           writes[pll].address != 177U) {
        ++pll;
    }
    ASSERT_LT(pll, writes.size()) << "no PLL block";
    EXPECT_LT(spread, pll) << "register " << writes[pll].address << " is written before 149";
}

// Register 15 once, with value, just before 16 to 23 powered down.
void expect_input_register(const std::vector<write>& writes, unsigned value)
{
    const std::size_t input = first_write(writes, 15U);
    EXPECT_EQ(writes_of(writes, 15U), 1U) << "register 15's writes";
    if (input + 9U > writes.size()) {
        return;
    }
    EXPECT_EQ(writes[input].value, value) << "register 15";
    for (unsigned n = 0U; n < 8U; ++n) {
        EXPECT_EQ(writes[input + 1U + n].address, 16U + n)
            << "the write " << n + 1U << " after register 15";
        EXPECT_EQ(writes[input + 1U + n].value, 0x80U) << "the write to " << 16U + n;
    }
}

class WholeChip : public testing::TestWithParam<chip_row> {};

TEST_P(WholeChip, DecodesToTheOutputsWithSpreadSpectrumOff)
{
    const chip_row& row = GetParam();
    std::vector<std::string> args = row.options;
    unsigned given = 0U;
    for (const auto& output : row.outputs) {
        args.push_back(std::to_string(output.first) + "=" + std::to_string(output.second));
        given |= 1U << output.first;
    }
    SCOPED_TRACE(joined(args));
    const printed run = run_both(args);
    ASSERT_FALSE(run.writes.empty());
    expect_spread_spectrum_off_first(run.writes);
    expect_input_register(run.writes, row.input_register);
    EXPECT_EQ(writes_of(run.writes, 183U), row.clkin ? 0U : 1U) << "the crystal load's writes";
    EXPECT_EQ(writes_of(run.writes, 177U), 1U) << "the reset's writes";

    const image registers(run.writes);
    EXPECT_EQ(registers.value[3], 0xFFU & ~given) << "the output enables";
    const std::map<unsigned, verdict> verdicts = chip_verdicts(run.text);
    for (const auto& output : row.outputs) {
        const auto said = verdicts.find(output.first);
        ASSERT_NE(said, verdicts.end()) << "no verdict for output " << output.first << " in\n"
                                        << run.text;
        expect_frequency(decode_output(registers, output.first, row.reference_hz, row.reference_hz),
                         output.second, said->second, output.first);
    }
}

// The CLKIN divider: the smallest of /1, /2, /4 and /8 that brings CLKIN to
// 40 MHz or less, in register 15 as 0x0C | code << 6.
const chip_row CHIP_ROWS[] = {
    {"Crystal25MHz", {}, false, 25000000U, 0x00U, {{0U, 10000000U}, {1U, 12288000U}}},
    {"Crystal27MHzBothPlls",
     {"-r", "27MHz", "--crystal-load=8pF"},
     false,
     27000000U,
     0x00U,
     {{0U, 10000000U}, {1U, 10000019U}, {2U, 7000003U}, {3U, 133333333U}}},
    {"Clkin10MHz",
     {"--clkin", "-r", "10MHz"},
     true,
     10000000U,
     0x0CU,
     {{0U, 10000000U}, {1U, 12288000U}}},
    {"Clkin25MHz",
     {"--clkin", "-r", "25MHz"},
     true,
     25000000U,
     0x0CU,
     {{0U, 7074000U}, {2U, 14074000U}, {5U, 27000000U}}},
    {"Clkin40MHz",
     {"--clkin", "-r", "40MHz"},
     true,
     40000000U,
     0x0CU,
     {{0U, 10000000U}, {1U, 10000019U}, {2U, 7000003U}, {3U, 133333333U}}},
    {"Clkin40000002HzHalved",
     {"--clkin", "-r", "40000002"},
     true,
     40000002U,
     0x4CU,
     {{0U, 10000000U}, {4U, 3579545U}}},
    {"Clkin50MHz",
     {"--clkin", "-r", "50MHz"},
     true,
     50000000U,
     0x4CU,
     {{1U, 24576000U}, {2U, 22579200U}, {3U, 12000000U}}},
    {"Clkin80MHz",
     {"--clkin", "-r", "80MHz"},
     true,
     80000000U,
     0x4CU,
     {{0U, 10000000U}, {1U, 200000000U}}},
    {"Clkin80000004HzQuartered",
     {"--clkin", "-r", "80000004"},
     true,
     80000004U,
     0x8CU,
     {{0U, 10000000U}, {1U, 2500U}}},
    {"Clkin100MHz",
     {"--clkin", "-r", "100MHz"},
     true,
     100000000U,
     0x8CU,
     {{0U, 10000000U}, {1U, 12288000U}}},
    {"Clkin100MHzReferenceBeforeFlag",
     {"-r", "100MHz", "--clkin"},
     true,
     100000000U,
     0x8CU,
     {{0U, 10000000U}, {1U, 12288000U}}},
    {"Clkin100MHzQuadrature",
     {"--clkin", "--reference=100MHz", "--quadrature=0,1", "--drive=2"},
     true,
     100000000U,
     0x8CU,
     {{0U, 7074000U}, {1U, 7074000U}, {2U, 100000000U}}},
};

INSTANTIATE_TEST_SUITE_P(Plan, WholeChip, testing::ValuesIn(CHIP_ROWS),
                         gtest_support::row_name<chip_row>);

// ---------------------------------------------------------------------------
// One output.

struct output_row {
    const char* name;
    std::vector<std::string> options;
    std::uint32_t reference_hz;
    unsigned output;
    std::uint32_t wanted_hz;
};

void PrintTo(const output_row& row, std::ostream* out)
{
    *out << row.name;
}

class OneOutput : public testing::TestWithParam<output_row> {};

TEST_P(OneOutput, TurnsSpreadSpectrumOffJustBeforeTheReset)
{
    const output_row& row = GetParam();
    std::vector<std::string> args = row.options;
    args.push_back(std::to_string(row.wanted_hz));
    SCOPED_TRACE(joined(args));
    const printed run = run_both(args);
    const std::vector<write>& writes = run.writes;
    ASSERT_GE(writes.size(), 2U);

    // The PLL's block first; 149 <- 0x00 then 177 last; 15 and 183 alone.
    const image registers(writes);
    const bool pll_b = (registers.value.at(16U + row.output) & 0x20U) != 0U;
    EXPECT_EQ(writes.front().address, pll_b ? 34U : 26U) << "the first write";
    EXPECT_EQ(writes_of(writes, 149U), 1U) << "register 149's writes";
    EXPECT_EQ(writes_of(writes, 177U), 1U) << "the reset's writes";
    EXPECT_EQ(writes[writes.size() - 2U].address, 149U) << "the write before the last";
    EXPECT_EQ(writes[writes.size() - 2U].value, 0x00U) << "register 149";
    EXPECT_EQ(writes.back().address, 177U) << "the last write";
    EXPECT_EQ(writes_of(writes, 15U), 0U) << "register 15's writes";
    EXPECT_EQ(writes_of(writes, 183U), 0U) << "the crystal load's writes";

    verdict said;
    ASSERT_TRUE(output_verdict(run.text, said)) << run.text;
    expect_frequency(decode_output(registers, row.output, row.reference_hz, 0U), row.wanted_hz,
                     said, row.output);
}

const output_row OUTPUT_ROWS[] = {
    {"Default", {}, 25000000U, 0U, 10000000U},
    {"PllBOutput2From27MHz", {"-p", "B", "-o", "2", "-r", "27MHz"}, 27000000U, 2U, 7074000U},
    {"FixedDenominator", {"--fixed-denominator"}, 25000000U, 0U, 7074000U},
    {"DivideBy4Output5", {"-o", "5", "-d", "4"}, 25000000U, 5U, 199999999U},
};

INSTANTIATE_TEST_SUITE_P(Plan, OneOutput, testing::ValuesIn(OUTPUT_ROWS),
                         gtest_support::row_name<output_row>);

// ---------------------------------------------------------------------------
// One output to the millihertz, from a reference given with a fraction or
// corrected by --ppb or from --measured: the corrected reference worked out
// here from the one given (for --measured, from the achieved output that the
// csv of the reference given decodes to), and the output decoded from the
// bytes and that reference, exactly where the text says "error 0 Hz", and
// otherwise within half a millihertz of the achieved frequency and of the
// wanted one plus the error that the text prints.

// Millihertz as the text prints them, "7074000.500 Hz"; false for other text.
bool read_millihertz(const std::string& text, std::uint64_t& millihertz)
{
    const std::size_t point = text.find('.');
    if (point == std::string::npos || point == 0U || text.size() != point + 7U ||
        text.compare(point + 4U, 3U, " Hz") != 0) {
        return false;
    }
    millihertz = 0U;
    for (std::size_t i = 0U; i < point + 4U; ++i) {
        if (i == point) {
            continue;
        }
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        millihertz = millihertz * 10U + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

// What follows the first head in the text, up to until or the line's end.
std::string field_after(const std::string& text, const std::string& head, const char* until)
{
    const std::size_t at = text.find(head);
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t start = at + head.size();
    const std::string line = text.substr(start, text.find('\n', start) - start);
    return line.substr(0U, line.find(until));
}

// numerator / denominator rounded to the nearest, a half up.
std::uint64_t rounded(const natural& numerator, const natural& denominator)
{
    // By halving: the quotient of a reference's millihertz fits 64 bits.
    std::uint64_t low = 0U;
    std::uint64_t high = std::uint64_t{1} << 62U;
    const natural twice = numerator * 2U;
    // The largest q with (2q - 1) * denominator <= 2 * numerator.
    while (low < high) {
        const std::uint64_t mid = low + (high - low + 1U) / 2U;
        if (denominator * (2U * mid - 1U) <= twice) {
            low = mid;
        } else {
            high = mid - 1U;
        }
    }
    return low;
}

// Output n's frequency in millihertz, from a reference of reference mHz: a
// crystal, or CLKIN divided as register 15 says.
hertz decode_millihertz(const image& registers, unsigned n, std::uint64_t reference)
{
    const unsigned control = registers.value.at(16U + n);
    const bool pll_b = (control & 0x20U) != 0U;
    const unsigned input = registers.value.at(15U);
    const bool from_clkin = (input & (pll_b ? 0x08U : 0x04U)) != 0U;
    const std::uint64_t input_divider = from_clkin ? std::uint64_t{1} << (input >> 6U) : 1U;
    const multisynth pll = decode_block(registers, pll_b ? 34U : 26U);
    const multisynth output = decode_block(registers, 42U + 8U * n);
    return hertz{natural(reference) * pll.numerator * output.denominator,
                 natural(input_divider) * pll.denominator * output.numerator *
                     (std::uint64_t{1} << output.r_log2)};
}

// Whether claimed millihertz lie within half a millihertz of decoded:
// |2 * (decoded - claimed)| * denominator <= denominator.
bool within_half(const hertz& decoded, std::uint64_t claimed)
{
    const natural twice = decoded.numerator * 2U;
    const natural aim = decoded.denominator * (2U * claimed);
    const natural gap = twice < aim ? aim - twice : twice - aim;
    return gap <= decoded.denominator;
}

// A text's "X Hz, error E Hz" against the output decoded: for "error 0 Hz"
// it is exactly wanted, and otherwise off it on the side of E's sign, with
// X and wanted + E each within half a millihertz of it.
testing::AssertionResult claim_holds(const hertz& decoded, const std::string& line,
                                     std::uint64_t wanted)
{
    const std::size_t comma = line.find(", error ");
    std::uint64_t achieved = 0U;
    if (comma == std::string::npos || !read_millihertz(line.substr(0U, comma), achieved)) {
        return testing::AssertionFailure() << "no achieved frequency in '" << line << "'";
    }
    const std::string off = line.substr(comma + 8U);
    const natural scaled = decoded.denominator * wanted;
    if (off == "0 Hz") {
        return decoded.numerator == scaled && achieved == wanted
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure() << "not exactly " << wanted << " mHz";
    }
    std::uint64_t size = 0U;
    const bool above = !off.empty() && off[0] == '+';
    if (off.empty() || (off[0] != '+' && off[0] != '-') || !read_millihertz(off.substr(1U), size)) {
        return testing::AssertionFailure() << "no error in '" << line << "'";
    }
    if (decoded.numerator == scaled || above != (scaled < decoded.numerator)) {
        return testing::AssertionFailure() << "exact, or off the other way: '" << line << "'";
    }
    if (!within_half(decoded, achieved) ||
        !within_half(decoded, above ? wanted + size : wanted - size)) {
        return testing::AssertionFailure() << "not within half a millihertz: '" << line << "'";
    }
    return testing::AssertionSuccess();
}

// The same for one output's text, its line "  achieved   X Hz, error E Hz".
testing::AssertionResult millihertz_verdict_holds(const hertz& decoded, const std::string& text,
                                                  std::uint64_t wanted)
{
    return claim_holds(decoded, field_after(text, "\n  achieved   ", "\n"), wanted);
}

struct millihertz_row {
    const char* name;
    std::vector<std::string> options;  // the reference given among them, as -r HZ
    std::uint64_t nominal;             // the reference given, mHz
    std::int64_t ppb;                  // --ppb=ppb, unless measured is given
    std::uint64_t measured;            // --measured, mHz; 0 for none
    std::string wanted;                // the FREQUENCY operand
    std::uint64_t wanted_millihertz;
};

void PrintTo(const millihertz_row& row, std::ostream* out)
{
    *out << row.name;
}

class Millihertz : public testing::TestWithParam<millihertz_row> {};

// The reference that the row's plan takes: the nominal one times (10^9 +
// ppb) / 10^9, or times measured over the achieved output that the nominal
// reference's csv decodes to, rounded to the millihertz; each rounded to the
// nearest millihertz.
std::uint64_t corrected_reference(const millihertz_row& row)
{
    if (row.measured == 0U) {
        return rounded(natural(row.nominal) * static_cast<std::uint64_t>(1000000000 + row.ppb),
                       natural(1000000000U));
    }
    std::vector<std::string> args = row.options;
    args.push_back(row.wanted);
    const printed nominal = run_both(args);
    const hertz achieved = decode_millihertz(image(nominal.writes), 0U, row.nominal);
    const std::uint64_t read = rounded(achieved.numerator, achieved.denominator);
    return rounded(natural(row.nominal) * row.measured, natural(read));
}

TEST_P(Millihertz, DecodesFromTheCorrectedReference)
{
    const millihertz_row& row = GetParam();
    std::vector<std::string> args = row.options;
    if (row.measured != 0U) {
        args.push_back("--measured=" + std::to_string(row.measured / 1000U) + "." +
                       std::to_string(1000U + row.measured % 1000U).substr(1U) + "Hz");
    } else if (row.ppb != 0 || row.nominal % 1000U == 0U) {
        args.push_back("--ppb=" + std::to_string(row.ppb));
    }
    args.push_back(row.wanted);
    SCOPED_TRACE(joined(args));
    const printed run = run_both(args);
    ASSERT_FALSE(run.writes.empty());
    const std::uint64_t reference = corrected_reference(row);
    std::uint64_t said = 0U;
    ASSERT_TRUE(read_millihertz(field_after(run.text, " on output 0 from a ", " reference"), said))
        << run.text;
    EXPECT_EQ(said, reference) << "the reference the text names";

    EXPECT_TRUE(millihertz_verdict_holds(decode_millihertz(image(run.writes), 0U, reference),
                                         run.text, row.wanted_millihertz));
}

const millihertz_row MILLIHERTZ_ROWS[] = {
    {"PpbBelow", {}, 25000000000U, -40000, 0U, "10MHz", 10000000000U},
    {"PpbAbove", {}, 25000000000U, 40000, 0U, "10MHz", 10000000000U},
    {"PpbZeroInexact", {"-r", "27MHz"}, 27000000000U, 0, 0U, "100000001", 100000001000U},
    {"MeasuredBelow", {}, 25000000000U, 0, 9600000000U, "10MHz", 10000000000U},
    {"HalfAHertz", {}, 25000000000U, 0, 0U, "7074000.5Hz", 7074000500U},
    {"ReferenceWithAFraction",
     {"-r", "25000123.456Hz"},
     25000123456U,
     0,
     0U,
     "10MHz",
     10000000000U},
    {"PpbToAFraction", {}, 25000000000U, 123, 0U, "14.0971MHz", 14097100000U},
    {"PpbToAFractionFrom27MHz", {"-r", "27MHz"}, 27000000000U, -7, 0U, "7074kHz", 7074000000U},
    {"MeasuredToTheMillihertz", {"-r", "27MHz"}, 27000000000U, 0, 9000000005U, "9MHz", 9000000000U},
    {"MeasuredFt8", {}, 25000000000U, 0, 7074000873U, "7074kHz", 7074000000U},
    {"MeasuredAboveFrom27MHz",
     {"-r", "27MHz"},
     27000000000U,
     0,
     10800000000U,
     "10MHz",
     10000000000U},
};

INSTANTIATE_TEST_SUITE_P(Plan, Millihertz, testing::ValuesIn(MILLIHERTZ_ROWS),
                         gtest_support::row_name<millihertz_row>);

// ---------------------------------------------------------------------------
// The whole chip to the millihertz: outputs with fractions of a hertz, a
// reference with one or corrected by --ppb, CLKIN divided to a fraction of
// a hertz. Each output decoded from the bytes and the reference worked out
// here (corrected, and for CLKIN divided as register 15 says), against the
// text's "achieved X Hz, error E Hz" as for one output.

struct chip_millihertz_row {
    const char* name;
    std::vector<std::string> options;  // the reference given among them
    std::uint64_t nominal;             // the reference given, mHz: the crystal, or CLKIN
    std::int64_t ppb;                  // --ppb=ppb among the options, or 0
    unsigned input_register;           // register 15
    std::vector<std::pair<unsigned, std::string>> outputs;  // N and FREQUENCY
    std::vector<std::uint64_t> wanted;                      // each output's, mHz
};

void PrintTo(const chip_millihertz_row& row, std::ostream* out)
{
    *out << row.name;
}

// Output n's line of the whole chip's text, from its frequency on: what
// follows "  output N   ".
std::string output_line(const std::string& text, unsigned n)
{
    return field_after(text, "\n  output " + std::to_string(n) + "   ", "\n");
}

// Output n's "achieved X Hz, error E Hz" in the whole chip's text against
// its frequency decoded from the registers and the reference (mHz).
testing::AssertionResult output_claim_holds(const std::string& text, const image& registers,
                                            unsigned n, std::uint64_t reference,
                                            std::uint64_t wanted)
{
    const std::string line = output_line(text, n);
    const std::size_t achieved = line.find(", achieved ");
    if (achieved == std::string::npos) {
        return testing::AssertionFailure() << "no achieved frequency in '" << line << "'";
    }
    return claim_holds(decode_millihertz(registers, n, reference), line.substr(achieved + 11U),
                       wanted);
}

class WholeChipMillihertz : public testing::TestWithParam<chip_millihertz_row> {};

TEST_P(WholeChipMillihertz, DecodesFromTheReferenceAsCorrected)
{
    const chip_millihertz_row& row = GetParam();
    std::vector<std::string> args = row.options;
    for (const auto& output : row.outputs) {
        args.push_back(std::to_string(output.first) + "=" + output.second);
    }
    SCOPED_TRACE(joined(args));
    const printed run = run_both(args);
    ASSERT_FALSE(run.writes.empty());
    const std::uint64_t reference =
        rounded(natural(row.nominal) * static_cast<std::uint64_t>(1000000000 + row.ppb),
                natural(1000000000U));
    std::uint64_t said = 0U;
    ASSERT_TRUE(read_millihertz(field_after(run.text, "outputs from a ", " reference"), said))
        << run.text;
    EXPECT_EQ(said, reference) << "the reference the text names";
    const image registers(run.writes);
    EXPECT_EQ(registers.value[15], row.input_register) << "register 15";
    for (std::size_t i = 0U; i < row.outputs.size(); ++i) {
        const unsigned n = row.outputs[i].first;
        EXPECT_TRUE(output_claim_holds(run.text, registers, n, reference, row.wanted[i]))
            << "output " << n;
    }
}

const chip_millihertz_row CHIP_MILLIHERTZ_ROWS[] = {
    {"FractionsOfAHertz",
     {},
     25000000000U,
     0,
     0x00U,
     {{0U, "7074000.5Hz"}, {1U, "14.0971MHz"}, {2U, "3906.251Hz"}},
     {7074000500U, 14097100000U, 3906251U}},
    {"ReferenceWithAFraction",
     {"-r", "25000123.456Hz"},
     25000123456U,
     0,
     0x00U,
     {{0U, "10MHz"}, {3U, "7074000.5Hz"}},
     {10000000000U, 7074000500U}},
    {"PpbFrom27MHz",
     {"-r", "27MHz", "--ppb=-2100"},
     27000000000U,
     -2100,
     0x00U,
     {{0U, "10MHz"}, {1U, "7074kHz"}, {2U, "144.489MHz"}},
     {10000000000U, 7074000000U, 144489000000U}},
    {"PpbQuadrature",
     {"--ppb=12345", "--quadrature=0,1"},
     25000000000U,
     12345,
     0x00U,
     {{0U, "7074000.5Hz"}, {1U, "7074000.5Hz"}, {2U, "28.074MHz"}},
     {7074000500U, 7074000500U, 28074000000U}},
    {"ClkinHalvedToAFraction",
     {"--clkin", "-r", "50000001Hz"},
     50000001000U,
     0,
     0x4CU,
     {{0U, "10MHz"}, {1U, "12.288MHz"}},
     {10000000000U, 12288000000U}},
    {"ClkinQuarteredToAFraction",
     {"--clkin", "-r", "80000002", "--ppb=3"},
     80000002000U,
     3,
     0x8CU,
     {{0U, "10MHz"}, {1U, "2500.5Hz"}},
     {10000000000U, 2500500U}},
};

INSTANTIATE_TEST_SUITE_P(Plan, WholeChipMillihertz, testing::ValuesIn(CHIP_MILLIHERTZ_ROWS),
                         gtest_support::row_name<chip_millihertz_row>);

// ---------------------------------------------------------------------------
// What --clkin refuses: a usage error, status 2, nothing on standard output,
// the problem's line then the pointer to --help.

struct refused_row {
    const char* name;
    std::vector<std::string> args;
    const char* named;  // what the problem's line names
};

void PrintTo(const refused_row& row, std::ostream* out)
{
    *out << row.name;
}

class ClkinRefused : public testing::TestWithParam<refused_row> {};

// Status 2, nothing on standard output, and on standard error the
// problem's line, which names named, then the pointer to --help.
void expect_usage_error(const std::vector<std::string>& args, const char* named)
{
    const child::outcome run = run_plan(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    const std::size_t line_end = run.err.find('\n');
    ASSERT_NE(line_end, std::string::npos) << "no line on standard error";
    EXPECT_EQ(run.err.compare(0U, 14U, "fracdiv-plan: "), 0) << run.err;
    EXPECT_EQ(run.err.substr(line_end + 1U), "Try 'fracdiv-plan --help'.\n") << run.err;
    const std::string problem = run.err.substr(0U, line_end);
    EXPECT_NE(problem.find(named), std::string::npos)
        << "'" << problem << "' does not name " << named;
}

TEST_P(ClkinRefused, IsAUsageError)
{
    const refused_row& row = GetParam();
    for (const char* format : {"--format=text", "--format=csv"}) {
        std::vector<std::string> args = row.args;
        args.insert(args.begin(), format);
        SCOPED_TRACE(joined(args));
        expect_usage_error(args, row.named);
    }
}

const refused_row REFUSED_ROWS[] = {
    {"BelowTenMHz", {"--clkin", "-r", "9.999999MHz", "0=10MHz"}, "10 MHz to 100 MHz"},
    {"AboveOneHundredMHz", {"--clkin", "-r", "100.000001MHz", "0=10MHz"}, "10 MHz to 100 MHz"},
    {"AboveOneHundredMHzReferenceBeforeFlag",
     {"-r", "160MHz", "--clkin", "0=10MHz"},
     "10 MHz to 100 MHz"},
    {"HalfNotWholeMillihertz", {"--clkin", "-r", "50000000.001Hz", "0=10MHz"}, "50000000.001"},
    {"QuarterNotWholeMillihertz", {"--clkin", "-r", "80000000.002Hz", "0=10MHz"}, "80000000.002"},
    {"CorrectedNotWholeMillihertz",
     {"--clkin", "-r", "45MHz", "--ppb=1", "0=10MHz"},
     "45000000.045"},
    {"CorrectedAboveOneHundredMHz",
     {"--clkin", "-r", "100MHz", "--ppb=1", "0=10MHz"},
     "10 MHz to 100 MHz"},
    {"SingleFrequencyOperand", {"--clkin", "10MHz"}, "--clkin"},
    {"WithCrystalLoad", {"--clkin", "--crystal-load=8pF", "0=10MHz"}, "--clkin"},
    {"CrystalLoadFirst", {"--crystal-load=8pF", "--clkin", "0=10MHz"}, "--clkin"},
    // Without --clkin the reference stays within 10 MHz to 40 MHz.
    {"CrystalAtFiftyMHz", {"-r", "50MHz", "0=10MHz"}, "10 MHz to 40 MHz"},
};

INSTANTIATE_TEST_SUITE_P(Plan, ClkinRefused, testing::ValuesIn(REFUSED_ROWS),
                         gtest_support::row_name<refused_row>);

}  // namespace
