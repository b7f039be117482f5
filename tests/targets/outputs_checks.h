// The plans for several outputs and their configuration writes, run and
// reported a line each through a single character output, with no library:
// two programs of their own on each core (checks.h's run_checks where
// FRACDIV_OUTPUTS_CHECKS is defined, the table's, and where
// FRACDIV_OUTPUTS_SAMPLE_CHECKS is, the sample's), since beside the other
// checks, or the table beside the sample, the planner in millihertz would
// not fit an ATmega328P's flash. The table's plans are held to their rows
// on every core, and the host's report is the one that each target's must
// equal; the host's suite holds the sample's plans to the enumeration of
// every choice, and every plan's writes to the register table.
//
//   outputs <row>: ok                      or  outputs <row>: FAIL
//   table of <n> requests: writes digest <hex>
//   pass                                   or  fail
// and
//   sample of <n> requests: digest <hex>   after its FAIL lines, the first 8
//   pass                                   or  fail

#ifndef FRACDIV_TESTS_TARGETS_OUTPUTS_CHECKS_H
#define FRACDIV_TESTS_TARGETS_OUTPUTS_CHECKS_H

#include <stdint.h>

#include "../outputs_cases.h"
#include "support/text.h"

template <typename Put>
class outputs_checks {
public:
    explicit outputs_checks(Put put) : put_(put) {}

    // The table's requests, each plan held to its row and its writes into
    // a digest; true when every row held and every list of writes has the
    // length that its plan gives.
    bool run_table()
    {
        cases::digest table;
        uint32_t i = 0U;
        for (const outputs_cases::outputs_row& in_table : outputs_cases::outputs_rows) {
            const outputs_cases::outputs_row row = cases::read_row(in_table);
            const outputs_plan plan = plan_outputs(row.request);
            const bool held =
                add_writes(table, plan, i++) && outputs_cases::same_plan(plan, row.plan);
            passed_ = passed_ && held;
            text("outputs ");
            text(row.name);
            text(held ? ": ok" : ": FAIL");
            line();
        }
        text("table of ");
        decimal(i);
        text(" requests: writes digest ");
        hexadecimal(table.value());
        line();
        return finish();
    }

    // The sample's requests, plans and writes into a digest; true when
    // every list of writes has the length that its plan gives.
    bool run_sample()
    {
        cases::sample random;
        cases::digest results;
        uint32_t broken = 0U;
        for (uint32_t i = 0U; i < outputs_cases::TARGET_SAMPLE_REQUESTS; ++i) {
            const outputs_plan plan = plan_outputs(outputs_cases::sample_request(random, i));
            add_plan(results, plan);
            if (!add_writes(results, plan, i) && broken++ < 8U) {
                text("request ");
                decimal(i);
                text(": FAIL writes");
                line();
            }
        }
        passed_ = passed_ && broken == 0U;
        text("sample of ");
        decimal(outputs_cases::TARGET_SAMPLE_REQUESTS);
        text(" requests: digest ");
        hexadecimal(results.value());
        line();
        return finish();
    }

private:
    bool finish()
    {
        text(passed_ ? "pass" : "fail");
        line();
        return passed_;
    }

    // The writes of plan, with the sample's drive and load for i, into
    // results; true when there are as many as the plan gives: 1 + 1 + 8 +
    // 1 + 1, 8 for each used PLL and each output that is on, 6 + 6 + 1 + 1
    // (none without a plan).
    static bool add_writes(cases::digest& results, const outputs_plan& plan, uint32_t i)
    {
        const configuration_writes_list writes = configuration_writes(
            plan, outputs_cases::sample_drive(i), crystal_reference(outputs_cases::sample_load(i)));
        results.add(writes.count);
        for (uint8_t k = 0U; k < writes.count && k < CONFIGURATION_WRITE_COUNT; ++k) {
            // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index): k is below both
            const register_write& w = writes.write[k];
            results.add(static_cast<uint32_t>(w.address) << 8U | w.value);
        }
        uint32_t blocks = (plan.pll_used[0] ? 1U : 0U) + (plan.pll_used[1] ? 1U : 0U);
        for (const output_setting& s : plan.output) {
            blocks += s.on ? 1U : 0U;
        }
        return writes.count == (plan.ok ? 26U + 8U * blocks : 0U);
    }

    static void add_plan(cases::digest& results, const outputs_plan& plan)
    {
        results.add(static_cast<uint32_t>(plan.ok) << 2U |
                    static_cast<uint32_t>(plan.pll_used[0]) << 1U |
                    static_cast<uint32_t>(plan.pll_used[1]));
        results.add(plan.pll[0]);
        results.add(plan.pll[1]);
        for (const output_setting& s : plan.output) {
            results.add(static_cast<uint32_t>(s.within_half_millihertz) << 5U |
                        static_cast<uint32_t>(s.on) << 4U | static_cast<uint32_t>(s.pll_b) << 3U |
                        static_cast<uint32_t>(s.integer_mode) << 2U |
                        static_cast<uint32_t>(s.divide_by_4) << 1U |
                        static_cast<uint32_t>(s.exact));
            results.add(s.divider);
            results.add(static_cast<uint32_t>(s.r_div_log2) << 8U | s.phase);
        }
    }

    void text(const char* s) { put_text(put_, s); }
    void line() { put_('\n'); }
    void decimal(uint32_t value) { put_number(put_, value); }
    void hexadecimal(uint32_t value) { put_number(put_, value, 16U); }

    Put put_;
    bool passed_ = true;
};

template <typename Put>
bool run_outputs_checks(Put put)
{
    return outputs_checks<Put>(put).run_table();
}

template <typename Put>
bool run_outputs_sample_checks(Put put)
{
    return outputs_checks<Put>(put).run_sample();
}

#endif
