// Requests and plans for several outputs as text, for the host's test
// messages, and a row of the table as GoogleTest shows it.

#ifndef FRACDIV_TESTS_OUTPUTS_TEXT_H
#define FRACDIV_TESTS_OUTPUTS_TEXT_H

#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>

#include "outputs_brute.h"
#include "outputs_cases.h"
#include "plan/outputs.h"

namespace outputs_text {

using namespace fracdiv;

using outputs_brute::element;

// Prints the three parts as they stand, without reducing or dividing, so {24, 2091, 6250} gives
// "24 + 2091/6250" and an all-zero ratio gives "0 + 0/0" with no division by zero.
inline std::string ratio_text(divider_ratio r)
{
    std::ostringstream text;
    text << r.a << " + " << r.b << "/" << r.c;
    return text.str();
}

inline std::string request_text(const outputs_request& request)
{
    std::ostringstream text;
    text << "reference " << request.reference.millihertz << " mHz, outputs";
    // Outputs carry no number in this text: the nth frequency here and the nth lag below belong to
    // the same output, so both loops must keep index order.
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        text << " " << element(request.output, n).millihertz;
    }
    text << ", lags";
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const unsigned m = element(request.lags, n);
        // Both arms must be std::string for the conditional to have one type; the marker prints as
        // "-", not as its numeric value.
        text << " " << (m == NOT_LAGGING ? std::string("-") : std::to_string(m));
    }
    return text.str();
}

// Writes every field even when ok is false or a PLL is unused, so a failed comparison also shows
// values left in a refused plan.
inline std::string plan_text(const outputs_plan& plan)
{
    std::ostringstream text;
    text << (plan.ok ? "ok" : "no plan");
    for (std::size_t i = 0U; i < 2U; ++i) {
        text << "; PLL " << (i == 0U ? "A " : "B ")
             << (element(plan.pll_used, i) ? "used " : "unused ")
             << ratio_text(element(plan.pll, i));
    }
    for (std::size_t n = 0U; n < OUTPUT_COUNT; ++n) {
        const output_setting& s = element(plan.output, n);
        text << "; output " << n << ": ";
        // unsigned{} makes the shift and the phase print as numbers, since a stream writes an
        // 8-bit integer as a character.
        text << (s.on ? "on" : "off") << (s.pll_b ? " B " : " A ") << ratio_text(s.divider)
             << (s.integer_mode ? " integer" : " fractional") << " r_div_log2 "
             << unsigned{s.r_div_log2} << (s.divide_by_4 ? " divide-by-4" : "") << " phase "
             << unsigned{s.phase} << (s.exact ? " exact" : " inexact")
             << (s.within_half_millihertz ? " within" : " not within");
    }
    return text.str();
}

}  // namespace outputs_text

// gtest shows a row by its name; found by lookup in the rows' namespace.
namespace outputs_cases {
// Without a PrintTo or a stream operator for the type, GoogleTest falls back to dumping the row's
// bytes.
inline void PrintTo(const outputs_row& row, std::ostream* out)
{
    *out << static_cast<const char*>(row.name);
}
inline void PrintTo(const single_row& row, std::ostream* out)
{
    *out << row.name;
}
}  // namespace outputs_cases

#endif
