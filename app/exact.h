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

// The error of an achieved frequency, achieved - wanted, in ppb of the
// wanted one: its size cut to a thousandth, and its sign.
struct ppb_error {
    bool exact = true;
    bool above = false;
    std::uint64_t ppb = 0U;
    std::uint64_t thousandths = 0U;
};

// The error of achieved / denominator hertz from wanted_hz; denominator *
// wanted_hz below 2^127.
ppb_error error_of(const wide& achieved, std::uint64_t denominator, std::uint32_t wanted_hz);

}  // namespace plan_cli

#endif
