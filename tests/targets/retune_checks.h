// The retune's checks on the targets, a program of their own (checks.h,
// FRACDIV_RETUNE_CHECKS) whose report is held against the host's: the
// hand-worked steps, then short walks, each plan the retune of the one
// before and checked against the rule, with a digest of every plan's fields.
//
//   retune <row>: ok                  or  retune <row>: FAIL
//   retune <ref> <out>: FAIL rule <n>     for each broken step, the first 8
//   walk <ref> <first> by <step>: <n> steps, <e> exact, <k> kept, digest <hex>
//   pass                              or  fail

#ifndef FRACDIV_TESTS_TARGETS_RETUNE_CHECKS_H
#define FRACDIV_TESTS_TARGETS_RETUNE_CHECKS_H

#include <stdint.h>

#include "../divider_cases.h"
#include "../retune_cases.h"
#include "support/text.h"

namespace retune_checks {

using namespace fracdiv;

struct walk_row {
    uint32_t reference_hz;
    uint32_t first_hz;
    uint32_t step_hz;
    bool up;
};

// 200 steps each: a band by 1 Hz from 25 and 27 MHz; across R's change at
// 500 kHz and the VCO's bounds; across 150 MHz into the divide-by-4 mode;
// down through R = 128, where most steps take a fresh plan.
constexpr uint32_t WALK_STEPS = 200U;
constexpr walk_row walk_rows[] CASES_TABLE = {
    {25000000U, 7074000U, 1U, true},    {27000000U, 14074000U, 1U, true},
    {25000000U, 400000U, 9973U, true},  {27000000U, 140000000U, 99991U, true},
    {10000000U, 997301U, 4999U, false},
};

template <typename Put>
class reporter {
public:
    explicit reporter(Put put) : put_(put) {}

    bool run()
    {
        for (const retune_cases::retune_row& in_table : retune_cases::retune_rows) {
            const retune_cases::retune_row row = cases::read_row(in_table);
            const clock_plan current = retune_cases::plan_of(row.reference_hz, row.current);
            const bool held =
                retune_cases::row_holds(row) &&
                retune_cases::retune_failure(row.reference_hz, current, row.output_hz,
                                             plan_retune(current, row.reference_hz, row.output_hz))
                        .rule == retune_cases::RETUNE_HELD;
            passed_ = passed_ && held;
            text("retune ");
            text(row.name);
            text(held ? ": ok" : ": FAIL");
            line();
        }
        for (const walk_row& in_table : walk_rows) {
            walk(cases::read_row(in_table));
        }
        text(passed_ ? "pass" : "fail");
        line();
        return passed_;
    }

private:
    void walk(const walk_row& row)
    {
        const uint32_t span = (WALK_STEPS - 1U) * row.step_hz;
        cases::digest results;
        uint32_t broken = 0U;
        const retune_cases::walk_counts counts =
            retune_cases::walk(row.reference_hz, row.first_hz,
                               row.up ? row.first_hz + span : row.first_hz - span, row.step_hz,
                               [&](uint32_t output_hz, const clock_plan& plan,
                                   const retune_cases::retune_check& check) {
                                   plan_cases::add_plan(results, plan);
                                   if (check.rule != retune_cases::RETUNE_HELD && broken++ < 8U) {
                                       text("retune ");
                                       decimal(row.reference_hz);
                                       text(" ");
                                       decimal(output_hz);
                                       text(": FAIL rule ");
                                       decimal(check.rule);
                                       line();
                                   }
                               });
        passed_ = passed_ && counts.broken == 0U && counts.steps == WALK_STEPS;
        text("walk ");
        decimal(row.reference_hz);
        text(" ");
        decimal(row.first_hz);
        text(row.up ? " by " : " by -");
        decimal(row.step_hz);
        text(": ");
        decimal(counts.steps);
        text(" steps, ");
        decimal(counts.exact);
        text(" exact, ");
        decimal(counts.kept);
        text(" kept, digest ");
        put_number(put_, results.value(), 16U);
        line();
    }

    void text(const char* s) { put_text(put_, s); }
    void line() { put_('\n'); }
    void decimal(uint32_t value) { put_number(put_, value); }

    Put put_;
    bool passed_ = true;
};

}  // namespace retune_checks

// Prints the retune's lines; true when all of them held.
template <typename Put>
bool run_retune_checks(Put put)
{
    return retune_checks::reporter<Put>(put).run();
}

#endif
