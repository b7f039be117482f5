// Cycles per call of encode_divider_params(make_divider_ratio(x, y)) on an
// ATmega328P, a line per ratio: "<cycles> <dividend> <divisor> <name>".

#include "measure.h"

namespace {

struct ratio {
    const char* name;
    uint32_t dividend;
    uint32_t divisor;
};

// The slowest pairs were found by measuring every divisor below 300 with the
// 300 largest dividends, and 200000 pseudo-random pairs: a divisor of 2 with
// a large dividend cost most.
const ratio ratios[] = {
    {"built_in", 300000000U, 50000000U},
    {"largest_remainder", 349999999U, 50000000U},
    {"pll_900_mhz_to_7_1_mhz", 900000000U, 7100000U},
    {"pll_800_mhz_to_10_mhz", 800000000U, 10000000U},
    {"pll_600_mhz_to_148_5_mhz", 600000000U, 148500000U},
    {"pll_720_mhz_to_1_hz", 720000000U, 1U},
    {"largest_fraction", 0xFFFFFFFEU, 0xFFFFFFFFU},
    {"largest_operands", 0xFFFFFFFFU, 0xFFFFFFFFU},
    {"divisor_2_odd_dividend", 9U, 2U},
    {"slowest_random", 4025349613U, 2U},
    {"slowest_found", 0xFFFFFFFFU, 2U},
    {"divisor_0", 123U, 0U},
};

}  // namespace

int main()
{
    serial_begin();
    start_cycle_counter();
    const uint16_t overhead = cycles_of_nothing();
    for (const ratio& r : ratios) {
        put_row(cycles_of_call(r.dividend, r.divisor), overhead, r.dividend, r.divisor, r.name);
    }
    stop();
}
