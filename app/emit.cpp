// fracdiv-plan's report: the plan of one output or of the whole chip, then
// its list of writes, in the text, csv or c format.

#include "emit.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "exact.h"
#include "library.h"
#include "plan_cli.h"
#include "slot.h"
#include "values.h"

namespace plan_cli {
namespace {

std::uint64_t gcd(std::uint64_t x, std::uint64_t y)
{
    while (y != 0U) {
        const std::uint64_t r = x % y;
        x = y;
        y = r;
    }
    return x;
}

char pll_name(pll_select pll)
{
    return pll == PLL_B ? 'B' : 'A';
}

// A ratio's numerator over its c: a * c + b.
std::uint64_t numerator_of(const divider_ratio& r)
{
    return std::uint64_t{r.a} * r.c + r.b;
}

// "a", or "a + b/c".
void put_ratio(std::FILE* out, const divider_ratio& r)
{
    std::fprintf(out, "%" PRIu32, r.a);
    if (r.b != 0U) {
        std::fprintf(out, " + %" PRIu32 "/%" PRIu32, r.b, r.c);
    }
}

// The error of an achieved frequency, after its sign: "+1.234 ppb".
void put_ppb(std::FILE* out, const ppb_error& e)
{
    std::fprintf(out, "%c%" PRIu64 ".%03" PRIu64 " ppb", e.above ? '+' : '-', e.ppb, e.thousandths);
}

// Every write of the list, in the format: a header, a line a write, and
// for c the array's end.
void put_writes(std::FILE* out, format form, const write_list& writes)
{
    if (form == format::c) {
        std::fprintf(out, "static const unsigned char si5351_writes[%zu][2] = {\n", writes.count);
    } else {
        std::fputs(form == format::csv ? "address,value\n" : "register writes, address value:\n",
                   out);
    }
    for (const register_write& w : writes) {
        const auto address = static_cast<unsigned>(w.address);
        const auto value = static_cast<unsigned>(w.value);
        switch (form) {
            case format::text:
                std::fprintf(out, "  %u 0x%02X\n", address, value);
                break;
            case format::csv:
                std::fprintf(out, "%u,0x%02X\n", address, value);
                break;
            case format::c:
                std::fprintf(out, "    {%u, 0x%02X},\n", address, value);
                break;
        }
    }
    if (form == format::c) {
        std::fputs("};\n", out);
    }
}

// numerator / denominator millihertz, rounded to the nearest, a half up.
frequency rounded(std::uint64_t numerator, std::uint64_t denominator)
{
    return frequency{numerator / denominator +
                     (numerator % denominator >= denominator - numerator % denominator ? 1U : 0U)};
}

// After the reference planned from, where it is corrected: its ppb from
// the reference given, as --ppb gave it or to a thousandth: ", +12 ppb
// from 25000000.000 Hz".
void put_calibration(std::FILE* out, const request& wanted)
{
    if (wanted.calibrate == calibration::ppb) {
        std::fprintf(out, ", %+" PRId32 " ppb from ", wanted.ppb);
    } else if (wanted.calibrate == calibration::measured) {
        std::fputs(", ", out);
        const ppb_error e = ppb_from(wanted.reference.millihertz, wanted.nominal.millihertz);
        if (e.exact) {
            std::fputs("+0.000 ppb", out);
        } else {
            put_ppb(out, e);
        }
        std::fputs(" from ", out);
    } else {
        return;
    }
    put_millihertz(out, wanted.nominal);
}

// The error of an achieved output to the millihertz, numerator /
// denominator mHz from wanted: "0 Hz" exactly, else signed and rounded to
// the nearest millihertz, a half away from zero: "+0.042 Hz", "-0.000 Hz".
// The distance |numerator - denominator * wanted| / denominator is below
// 2^64 mHz for any achieved output below it.
void put_millihertz_error(std::FILE* out, const wide& numerator, std::uint64_t denominator,
                          frequency wanted)
{
    const wide scaled = product(denominator, wanted.millihertz);
    const bool above = below(scaled, numerator);
    const wide off = above ? minus(numerator, scaled) : minus(scaled, numerator);
    if (off.high == 0U && off.low == 0U) {
        std::fputs("0 Hz", out);
        return;
    }
    std::fputc(above ? '+' : '-', out);
    put_millihertz(out, frequency{rounded_quotient(off, denominator)});
}

// One output's plan, before its writes: in hertz as it always was, or to
// the millihertz.
void put_one_plan(std::FILE* out, const request& wanted, const clock_plan& p)
{
    const output_request& q = wanted.one;
    const unsigned output = q.output;
    const unsigned r = 1U << p.r_div_log2;
    const bool fine = in_millihertz(wanted);
    if (wanted.form == format::c) {
        std::fprintf(out, "/* %s: ", program_name);
        put_frequency(out, wanted, q.wanted);
        std::fprintf(out, " on output %u from ", output);
        put_frequency(out, wanted, wanted.reference);
        put_calibration(out, wanted);
        std::fprintf(out,
                     ": PLL %c %" PRIu32 " + %" PRIu32 "/%" PRIu32 ", divider %" PRIu32 "%s, R %u",
                     pll_name(q.pll), p.pll.a, p.pll.b, p.pll.c, p.output.a,
                     p.divide_by_4 ? " divide-by-4" : "", r);
        if (fine) {
            std::fputs(", achieved ", out);
            put_millihertz(out, rounded(p.output_numerator, p.output_denominator));
            std::fputs(", error ", out);
            put_millihertz_error(out, wide{0U, p.output_numerator}, p.output_denominator, q.wanted);
        }
        std::fputs(" */\n", out);
        return;
    }
    if (wanted.calibrate != calibration::none) {
        std::fputs("reference  ", out);
        put_millihertz(out, wanted.reference);
        put_calibration(out, wanted);
        if (wanted.calibrate == calibration::measured) {
            std::fprintf(out, ": output %u measured ", output);
            put_millihertz(out, wanted.measured);
            std::fputs(", planned ", out);
            put_millihertz(out, wanted.achieved);
        }
        std::fputc('\n', out);
    }
    put_frequency(out, wanted, q.wanted);
    std::fprintf(out, " on output %u from a ", output);
    put_frequency(out, wanted, wanted.reference);
    std::fputs(" reference\n", out);
    std::fprintf(out, "  PLL %c      feedback %" PRIu32 " + %" PRIu32 "/%" PRIu32 ", VCO ",
                 pll_name(q.pll), p.pll.a, p.pll.b, p.pll.c);
    if (fine) {
        put_millihertz(out, rounded(p.output_numerator, p.pll.c));
    } else {
        print_exact(out, p.output_numerator, std::uint64_t{p.pll.c} * 1000U);
    }
    std::fprintf(out, "\n  output %u   divider %" PRIu32 "%s, R %u\n", output, p.output.a,
                 p.divide_by_4 ? " (divide-by-4 mode)" : "", r);
    std::fputs("  achieved   ", out);
    if (fine) {
        put_millihertz(out, rounded(p.output_numerator, p.output_denominator));
        std::fputs(", error ", out);
        put_millihertz_error(out, wide{0U, p.output_numerator}, p.output_denominator, q.wanted);
        std::fputc('\n', out);
        return;
    }
    print_exact(out, p.output_numerator, p.output_denominator * 1000U);
    const ppb_error e =
        error_of({0U, p.output_numerator}, p.output_denominator, q.wanted.millihertz);
    std::fputs(", error ", out);
    if (e.exact) {
        std::fputs("0 ppb", out);
    } else {
        put_ppb(out, e);
    }
    std::fputc('\n', out);
}

// One output's notes, after its writes.
void put_one_notes(std::FILE* out, const output_request& q)
{
    const unsigned output = q.output;
    std::fprintf(out,
                 "Then enable output %u: clear bit %u of register 3, its output disable bits.\n"
                 "PLL %c is shared: its new feedback changes every output that it drives.\n",
                 output, output, pll_name(q.pll));
}

// The achieved output of o in the whole chip's plan, numerator /
// denominator in the unit of the reference: reference * (pll's numerator /
// its c) / (divider's numerator / its c * R). From a reference below 2^36
// mHz the numerator takes 82 bits and the denominator 58.
struct achieved_output {
    wide numerator;
    std::uint64_t denominator = 0U;
};

achieved_output achieved_of(frequency reference, const outputs_plan& chip, const output_setting& o)
{
    const divider_ratio& pll = slot(chip.pll, o.pll_b ? 1U : 0U);
    return {product(reference.millihertz * numerator_of(pll), o.divider.c),
            (pll.c * numerator_of(o.divider)) << o.r_div_log2};
}

// After the whole chip's reference: the crystal's load, or the CLKIN
// divider and the frequency at the PLLs; then the drive.
void put_chip_reference(std::FILE* out, const request& wanted)
{
    const chip_request& chip = wanted.chip;
    if (chip.clkin) {
        std::fprintf(out, ", CLKIN divided by %u: ", 1U << clkin_code(wanted.reference));
        put_frequency(out, wanted, pll_reference(wanted));
        std::fputs(" at the PLLs", out);
    } else {
        std::fputs(", crystal load ", out);
        put_value(out, CRYSTAL_LOAD_RULE, chip.load);
        std::fputs(" pF", out);
    }
    std::fputs(", drive ", out);
    put_value(out, DRIVE_RULE, chip.drive);
    std::fputs(" mA", out);
}

// The whole chip's plan as text, before its writes: in hertz as it always
// was, or to the millihertz, each output's achieved frequency and its error.
void put_chip_text(std::FILE* out, const request& wanted, const outputs_plan& plan)
{
    const chip_request& chip = wanted.chip;
    const frequency pll_reference_of = pll_reference(wanted);
    const bool fine = in_millihertz(wanted);
    std::fputs("outputs from a ", out);
    put_frequency(out, wanted, wanted.reference);
    std::fputs(" reference", out);
    put_calibration(out, wanted);
    put_chip_reference(out, wanted);
    std::fputc('\n', out);
    for (std::size_t k = 0U; k < std::size(plan.pll); ++k) {
        const divider_ratio& pll = slot(plan.pll, k);
        if (slot(plan.pll_used, k)) {
            std::fprintf(out, "  PLL %c      feedback %" PRIu32 " + %" PRIu32 "/%" PRIu32 ", VCO ",
                         k == 0U ? 'A' : 'B', pll.a, pll.b, pll.c);
            const std::uint64_t vco = pll_reference_of.millihertz * numerator_of(pll);
            if (fine) {
                put_millihertz(out, rounded(vco, pll.c));
            } else {
                print_exact(out, vco, std::uint64_t{pll.c} * 1000U);
            }
            std::fputc('\n', out);
        }
    }
    for (unsigned n = 0U; n < OUTPUT_COUNT; ++n) {
        const output_setting& o = slot(plan.output, n);
        if (!o.on) {
            continue;
        }
        std::fprintf(out, "  output %u   ", n);
        put_frequency(out, wanted, slot(chip.output, n));
        std::fputs(", ", out);
        const std::uint8_t leading = slot(chip.lags, n);
        if (leading != NOT_LAGGING) {
            std::fprintf(out, "90 degrees behind output %u, ", static_cast<unsigned>(leading));
        }
        const achieved_output achieved = achieved_of(pll_reference_of, plan, o);
        const ppb_error e =
            error_of(achieved.numerator, achieved.denominator, slot(chip.output, n).millihertz);
        if (fine) {
            std::fputs("achieved ", out);
            put_millihertz(out,
                           frequency{rounded_quotient(achieved.numerator, achieved.denominator)});
            std::fputs(", error ", out);
            put_millihertz_error(out, achieved.numerator, achieved.denominator,
                                 slot(chip.output, n));
        } else if (e.exact) {
            std::fputs("exact", out);
        } else {
            std::fputs("error ", out);
            put_ppb(out, e);
        }
        std::fprintf(out, "\n             PLL %c, divider ", o.pll_b ? 'B' : 'A');
        put_ratio(out, o.divider);
        std::fprintf(out, "%s, R %u, %s, phase %u\n", o.divide_by_4 ? " (divide-by-4 mode)" : "",
                     1U << o.r_div_log2, o.integer_mode ? "integer" : "fractional",
                     static_cast<unsigned>(o.phase));
    }
}

// The whole chip's comment in c, before its writes.
void put_chip_comment(std::FILE* out, const request& wanted)
{
    std::fprintf(out, "/* %s: ", program_name);
    put_outputs(out, wanted);
    std::fputs(" from ", out);
    put_frequency(out, wanted, wanted.reference);
    put_calibration(out, wanted);
    put_chip_reference(out, wanted);
    std::fputs(" */\n", out);
}

// Whether every output of the whole chip is given.
bool all_given(const chip_request& chip)
{
    return std::all_of(chip.output.begin(), chip.output.end(),
                       [](frequency f) { return f != frequency{0U}; });
}

}  // namespace

void print_exact(std::FILE* out, std::uint64_t numerator, std::uint64_t denominator)
{
    const std::uint64_t whole = numerator / denominator;
    const std::uint64_t rest = numerator % denominator;
    if (rest == 0U) {
        std::fprintf(out, "%" PRIu64 " Hz", whole);
        return;
    }
    const std::uint64_t common = gcd(rest, denominator);
    std::fprintf(out, "%" PRIu64 " + %" PRIu64 "/%" PRIu64 " Hz", whole, rest / common,
                 denominator / common);
}

void put_frequency(std::FILE* out, const request& wanted, frequency f)
{
    if (in_millihertz(wanted)) {
        put_millihertz(out, f);
    } else {
        std::fprintf(out, "%" PRIu64 " Hz", f.millihertz / 1000U);
    }
}

void put_outputs(std::FILE* out, const request& wanted)
{
    const chip_request& chip = wanted.chip;
    const char* separator = "";
    for (unsigned n = 0U; n < OUTPUT_COUNT; ++n) {
        if (slot(chip.output, n) != frequency{0U}) {
            std::fprintf(out, "%s%u=", separator, n);
            put_frequency(out, wanted, slot(chip.output, n));
            if (slot(chip.lags, n) != NOT_LAGGING) {
                std::fprintf(out, " 90 degrees behind %u",
                             static_cast<unsigned>(slot(chip.lags, n)));
            }
            separator = ", ";
        }
    }
}

void emit(std::FILE* out, const request& wanted, const plan_result& result)
{
    // What goes before the writes: the plan, but in csv.
    if (wanted.form == format::c && wanted.whole_chip) {
        put_chip_comment(out, wanted);
    } else if (wanted.form != format::csv && wanted.whole_chip) {
        put_chip_text(out, wanted, result.chip);
    } else if (wanted.form != format::csv) {
        put_one_plan(out, wanted, result.one);
    }
    put_writes(out, wanted.form, result.writes);
    // And after them, in text: what to do next.
    if (wanted.form == format::text && wanted.whole_chip && !all_given(wanted.chip)) {
        std::fputs("The outputs not given are powered down and stay disabled.\n", out);
    } else if (wanted.form == format::text && !wanted.whole_chip) {
        put_one_notes(out, wanted.one);
    }
}

}  // namespace plan_cli
