// The divider header's cases, run and reported a line each through a single
// character output, with no library: the same text on every core, so that a
// target's report is held against the host's.
//
//   <row>: ok                       or  <row>: FAIL <ratio> -> <params>
//   pair <x> / <y>: FAIL <property>    for each broken pair of the sample, the first 8
//   sample of <n> pairs: digest <hex>
//   pass                            or  fail

#ifndef FRACDIV_TESTS_TARGETS_CHECKS_H
#define FRACDIV_TESTS_TARGETS_CHECKS_H

#include <stdint.h>

#include "../divider_cases.h"
#include "support/text.h"

// Pairs in the sample: enough to reach every shift of the divisor many
// times, few enough for a simulated 16 MHz core.
constexpr uint32_t SAMPLE_PAIRS = 4096U;

template <typename Put>
class checks {
public:
    explicit checks(Put put) : put_(put) {}

    // Runs every row and the sample; true when all of them held.
    bool run()
    {
        for (const cases::ratio_row& row : cases::ratio_rows) {
            const divider_ratio ratio = make_divider_ratio(row.dividend, row.divisor);
            const divider_params params = encode_divider_params(ratio);
            report(row.name, cases::same(ratio, row.ratio) && cases::same(params, row.params),
                   ratio, params);
        }
        for (const cases::encode_row& row : cases::encode_rows) {
            const divider_params params = encode_divider_params(row.ratio);
            report(row.name, cases::same(params, row.params), row.ratio, params);
        }
        cases::sample random;
        cases::digest results;
        uint32_t broken = 0U;
        for (uint32_t i = 0U; i < SAMPLE_PAIRS; ++i) {
            const uint32_t dividend = random.next();
            const uint32_t divisor = random.next_divisor(i);
            const divider_ratio ratio = make_divider_ratio(dividend, divisor);
            const divider_params params = encode_divider_params(ratio);
            results.add(ratio);
            results.add(params);
            const char* failure =
                divisor == 0U ? nullptr : cases::property_failure(dividend, divisor, ratio, params);
            if (failure != nullptr && broken++ < 8U) {
                text("pair ");
                decimal(dividend);
                text(" / ");
                decimal(divisor);
                text(": FAIL ");
                text(failure);
                line();
            }
        }
        text("sample of ");
        decimal(SAMPLE_PAIRS);
        text(" pairs: digest ");
        hexadecimal(results.value());
        line();
        passed_ = passed_ && broken == 0U;
        text(passed_ ? "pass" : "fail");
        line();
        return passed_;
    }

private:
    void report(const char* name, bool held, divider_ratio ratio, divider_params params)
    {
        text(name);
        if (held) {
            text(": ok");
        } else {
            passed_ = false;
            text(": FAIL ");
            decimal(ratio.a);
            text(" + ");
            decimal(ratio.b);
            text(" / ");
            decimal(ratio.c);
            text(" -> ");
            decimal(params.p1);
            text(" ");
            decimal(params.p2);
            text(" ");
            decimal(params.p3);
        }
        line();
    }

    void text(const char* s) { put_text(put_, s); }
    void line() { put_('\n'); }
    void decimal(uint32_t value) { put_number(put_, value); }
    void hexadecimal(uint32_t value) { put_number(put_, value, 16U); }

    Put put_;
    bool passed_ = true;
};

template <typename Put>
bool run_checks(Put put)
{
    return checks<Put>(put).run();
}

#endif
