// The headers' cases, run and reported a line each through a single
// character output, with no library: the same text on every core, so that a
// target's report is held against the host's. Three programs are made from
// this, since one does not fit an ATmega328P's flash: the divider and
// plan_clock checks; with FRACDIV_EXACT_CHECKS defined, plan_clock_exact's;
// with FRACDIV_CLOSEST_CHECKS, the closest ratios'; with
// FRACDIV_RETUNE_CHECKS, the retune's (retune_checks.h).
//
//   <row>: ok                       or  <row>: FAIL <ratio> -> <params>
//   pair <x> / <y>: FAIL <property>    for each broken pair of the sample, the first 8
//   sample of <n> pairs: digest <hex>
//   plan <row>: ok                  or  plan <row>: FAIL   (plans, then packing)
//   plan <ref> <out>: FAIL rule <n>    for each broken plan of the sample, the first 8
//   sample of <n> plans: digest <hex>
//   pass                            or  fail
//
// and with FRACDIV_EXACT_CHECKS:
//
//   plan <row>: ok                  or  plan <row>: FAIL   (exact plans)
//   exact plan <ref> <out>: FAIL rule <n>   for each broken plan of the sample, the first 8
//   sample of <n> exact plans: digest <hex>
//   pass                            or  fail
//
// and with FRACDIV_CLOSEST_CHECKS:
//
//   closest <row>: ok               or  closest <row>: FAIL
//   sample of <n> quotients: digest <hex>
//   pass                            or  fail

#ifndef FRACDIV_TESTS_TARGETS_CHECKS_H
#define FRACDIV_TESTS_TARGETS_CHECKS_H

#include <stdint.h>

#include "../closest_cases.h"
#include "../divider_cases.h"
#include "../plan_cases.h"
#include "retune_checks.h"
#include "support/text.h"

using namespace fracdiv;
// The programs of the plans for several outputs instead, on each core: the
// table's and the sample's.
#if defined(FRACDIV_OUTPUTS_CHECKS) || defined(FRACDIV_OUTPUTS_SAMPLE_CHECKS)
#include "outputs_checks.h"
#endif
// And the calibrations' (frequency_checks.h).
#ifdef FRACDIV_FREQUENCY_CHECKS
#include "frequency_checks.h"
#endif

// Pairs in the sample: enough to reach every shift of the divisor many
// times, few enough for a simulated 16 MHz core.
constexpr uint32_t SAMPLE_PAIRS = 4096U;
constexpr uint32_t SAMPLE_PLANS = 1024U;
constexpr uint32_t SAMPLE_EXACT_PLANS = 512U;
constexpr uint32_t SAMPLE_QUOTIENTS = 256U;

template <typename Put>
class checks {
public:
    explicit checks(Put put) : put_(put) {}

    // Runs every row and the sample; true when all of them held.
    bool run()
    {
        for (const cases::ratio_row& in_table : cases::ratio_rows) {
            const cases::ratio_row row = cases::read_row(in_table);
            const divider_ratio ratio = make_divider_ratio(row.dividend, row.divisor);
            const divider_params params = encode_divider_params(ratio);
            report(row.name, cases::same(ratio, row.ratio) && cases::same(params, row.params),
                   ratio, params);
        }
        for (const cases::encode_row& in_table : cases::encode_rows) {
            const cases::encode_row row = cases::read_row(in_table);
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
        run_plans();
        text(passed_ ? "pass" : "fail");
        line();
        return passed_;
    }

    // The exact plans' table and a sample of them, then the closest ratios'
    // table and a sample of quotients; true when all of them held.
    bool run_exact()
    {
        plan_rows(plan_cases::exact_plan_rows);
        plan_rows(plan_cases::exact_plan_refused_rows);
        plan_sample(SAMPLE_EXACT_PLANS, "exact ", plan_clock_exact, plan_cases::exact_plan_failure);
        text(passed_ ? "pass" : "fail");
        line();
        return passed_;
    }

    bool run_closest_checks()
    {
        run_closest();
        text(passed_ ? "pass" : "fail");
        line();
        return passed_;
    }

private:
    template <typename Row, unsigned N>
    void plan_rows(const Row (&rows)[N])
    {
        for (const Row& in_table : rows) {
            const Row row = plan_cases::read_row(in_table);
            text("plan ");
            text(row.name);
            const bool held = plan_cases::row_holds(row);
            passed_ = passed_ && held;
            text(held ? ": ok" : ": FAIL");
            line();
        }
    }

    // The hand-worked tables, then a sample of plans.
    void run_plans()
    {
        plan_rows(plan_cases::plan_rows);
        plan_rows(plan_cases::plan_refused_rows);
        plan_rows(plan_cases::pack_rows);
        plan_sample(SAMPLE_PLANS, "", plan_clock, plan_cases::plan_failure);
    }

    // Plans for references across the chip's range and outputs of every
    // magnitude up to 250 MHz, each checked against the planner's rules
    // (failure); their fields and blocks go into the digest.
    void plan_sample(uint32_t count, const char* kind, clock_plan (*plan_for)(uint32_t, uint32_t),
                     plan_cases::plan_rule (*failure)(uint32_t, uint32_t, const clock_plan&))
    {
        cases::sample random;
        cases::digest results;
        uint32_t broken = 0U;
        for (uint32_t i = 0U; i < count; ++i) {
            const uint32_t reference_hz = 10000000U + random.next() % 30000001U;
            const uint32_t output_hz = (random.next() >> (i % 20U)) % 250000001U;
            const clock_plan plan = plan_for(reference_hz, output_hz);
            plan_cases::add_plan(results, plan);
            const multisynth_registers blocks[2] = {
                pll_registers(encode_divider_params(plan.pll)),
                output_registers(encode_divider_params(plan.output), plan.r_div_log2,
                                 plan.divide_by_4 ? DIVIDE_BY_4 : DIVIDE_BY_RATIO)};
            for (const multisynth_registers& block : blocks) {
                for (const uint8_t byte : block.value) {
                    results.add(byte);
                }
            }
            const plan_cases::plan_rule rule = failure(reference_hz, output_hz, plan);
            if (rule != plan_cases::RULES_HELD && broken++ < 8U) {
                text(kind);
                text("plan ");
                decimal(reference_hz);
                text(" ");
                decimal(output_hz);
                text(": FAIL rule ");
                decimal(rule);
                line();
            }
        }
        text("sample of ");
        decimal(count);
        text(" ");
        text(kind);
        text("plans: digest ");
        hexadecimal(results.value());
        line();
        passed_ = passed_ && broken == 0U;
    }

    // The closest ratios: the hand-worked table, then a sample of quotients
    // of operands up to 2^53 into the digest. (The host's suite checks the
    // same quotients by the Farey-neighbour property: that check does not
    // fit the ATmega328P's flash beside the exact plans'.)
    void run_closest()
    {
        for (const closest_cases::closest_row& in_table : closest_cases::closest_rows) {
            const closest_cases::closest_row row = closest_cases::read_row(in_table);
            text("closest ");
            text(row.name);
            const bool held = closest_cases::row_holds(row);
            passed_ = passed_ && held;
            text(held ? ": ok" : ": FAIL");
            line();
        }
        cases::sample random;
        cases::digest results;
        for (uint32_t i = 0U; i < SAMPLE_QUOTIENTS; ++i) {
            const closest_cases::operands x = closest_cases::next_operands(random);
            results.add(closest_ratio_below(x.numerator, x.denominator));
            results.add(closest_ratio_above(x.numerator, x.denominator));
        }
        text("sample of ");
        decimal(SAMPLE_QUOTIENTS);
        text(" quotients: digest ");
        hexadecimal(results.value());
        line();
    }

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

// With FRACDIV_RETUNE_CHECKS, a program runs the retune's checks alone
// (retune_checks.h): with the others they do not fit the ATmega328P's flash.
template <typename Put>
bool run_checks(Put put)
{
#if defined(FRACDIV_EXACT_CHECKS)
    return checks<Put>(put).run_exact();
#elif defined(FRACDIV_CLOSEST_CHECKS)
    return checks<Put>(put).run_closest_checks();
#elif defined(FRACDIV_RETUNE_CHECKS)
    return run_retune_checks(put);
#elif defined(FRACDIV_OUTPUTS_CHECKS)
    return run_outputs_checks(put);
#elif defined(FRACDIV_OUTPUTS_SAMPLE_CHECKS)
    return run_outputs_sample_checks(put);
#elif defined(FRACDIV_FREQUENCY_CHECKS)
    return run_frequency_checks(put);
#else
    return checks<Put>(put).run();
#endif
}

#endif
