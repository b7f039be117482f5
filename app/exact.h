// Exact arithmetic for fracdiv-plan's report: products of 128 bits, and the
// error of an achieved frequency from the one wanted, in ppb.

#ifndef FRACDIV_APP_EXACT_H
#define FRACDIV_APP_EXACT_H

#include <cstdint>

namespace plan_cli {

// 128 bits: an output of the whole chip has an achieved frequency whose
// numerator and denominator take up to 77 bits, and an error whose scaled
// numerator takes 107.
struct wide {
    std::uint64_t high = 0U;
    std::uint64_t low = 0U;
};

wide product(std::uint64_t x, std::uint64_t y);

bool below(const wide& x, const wide& y);

// x - y, with y not above x.
wide minus(const wide& x, const wide& y);

// x / y rounded to the nearest, a half up: the quotient must fit 64 bits.
std::uint64_t rounded_quotient(wide x, std::uint64_t y);

// The error of an achieved frequency, achieved - wanted, in ppb of the
// wanted one: its size cut to a thousandth, and its sign.
struct ppb_error {
    bool exact = true;
    bool above = false;
    std::uint64_t ppb = 0U;
    std::uint64_t thousandths = 0U;
};

// The error of achieved / denominator from wanted, in one unit; denominator
// * wanted below 2^127.
ppb_error error_of(const wide& achieved, std::uint64_t denominator, std::uint64_t wanted);

// x in ppb of from, x - from, rounded to the nearest thousandth (a half
// away from zero); exact when x is from. From not 0, and x below 2^64 / 1e3
// and 2^44 times from.
ppb_error ppb_from(std::uint64_t x, std::uint64_t from);

}  // namespace plan_cli

#endif
