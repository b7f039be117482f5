#!/usr/bin/env bash
# Plants known faults in a copy of the sources, one at a time, and fails
# unless the suite (its build or its tests) catches every one of them.
set -euo pipefail
cd "$(dirname "$0")/.."

# name @ file @ text @ the fault put in its place (the first place the text
# stands) [@ the labels of the tests that must catch it, host and target
# when not given]
mutants=(
    'denominator_2_to_20@divider/divider.h@= 0xFFFFFU;@= 0x100000U;'
    'rounds_the_fraction@divider/divider.h@FRAC_DENOMINATOR / static_cast<uint64_t>(divisor)),@FRAC_DENOMINATOR / static_cast<uint64_t>(divisor) + (static_cast<uint64_t>(dividend % divisor) * FRAC_DENOMINATOR % divisor * 2U >= divisor)),'
    'product_in_32_bits@divider/divider.h@static_cast<uint64_t>(dividend % divisor) *@(dividend % divisor) *'
    'offset_511@divider/divider.h@/ ratio.c - 512U@/ ratio.c - 511U'
    'quotient_in_an_int_of_16_bits_on_avr@divider/divider.h@128U * ratio.b / ratio.c - 512U@static_cast<unsigned>(128U * ratio.b / ratio.c) - 512U'
    'lower_case_hexadecimal@app/main.cpp@"%X %X %X\n"@"%x %x %x\n"'
    'no_final_line_feed@app/main.cpp@"%X %X %X\n"@"%X %X %X"'
    'error_flag_unchecked@app/main.cpp@std::ferror(stdout) != 0@false'
    'divide_by_4_from_150_mhz@plan/plan.h@m > PLAN_DIVIDE_BY_4_ABOVE_HZ@m >= PLAN_DIVIDE_BY_4_ABOVE_HZ'
    'vco_900_mhz_excluded@plan/plan.h@PLAN_VCO_MAX_HZ = 900000000U@PLAN_VCO_MAX_HZ = 899999999U'
    'aimed_vco_near_600_mhz@plan/plan.h@: target < PLAN_VCO_MIN_HZ + PLAN_VCO_SLACK_HZ@: false'
    'r_above_500_khz@plan/plan.h@(output_hz << k) >= PLAN_MULTISYNTH_MIN_HZ@(output_hz << k) > PLAN_MULTISYNTH_MIN_HZ'
    'odd_first_divider@plan/plan.h@ + ((PLAN_VCO_MIN_HZ + m - 1U) / m & 1U)@'
    'no_second_divider@plan/plan.h@: more ? plan_divider(@: false ? plan_divider('
    'achieved_without_r@plan/plan.h@* d) << r_div_log2}@* d)}'
    'p3_top_bits_in_the_p2_nibble@registers/registers.h@(static_cast<uint8_t>(params.p3 >> 16U) & 0x0FU) << 4U@(static_cast<uint8_t>(params.p3 >> 16U) & 0x0FU)'
    'r_field_one_bit_low@registers/registers.h@((r_div_log2 & 0x07U) << 4U)@((r_div_log2 & 0x07U) << 3U)'
    'p1_bit_17_dropped@registers/registers.h@(static_cast<uint8_t>(params.p1 >> 16U) & 0x03U)@(static_cast<uint8_t>(params.p1 >> 16U) & 0x01U)'
    'source_bits_of_the_control_byte@registers/registers.h@(pll_b ? 0x20U : 0x00U) | 0x0CU@(pll_b ? 0x20U : 0x00U) | 0x08U'
    'nonzero_digits_past_the_hertz_accepted@app/plan_cli.cpp@} else if (digit != 0U) {@} else if (false) {'
    'csv_in_lower_case_hexadecimal@app/plan_cli.cpp@"%u,0x%02X\n"@"%u,0x%02x\n"'
    'an_error_on_standard_output@app/plan_cli.cpp@"fracdiv-plan: missing FREQUENCY\n", err@"fracdiv-plan: missing FREQUENCY\n", out'
    'output_left_enabled_while_it_changes@i2c/i2c.h@return si5351_enable_output(bus, n, false) &&@return'
    'other_outputs_bits_cleared@i2c/i2c.h@enabled ? disabled & ~bit : disabled | bit@enabled ? 0U : bit'
    'a_byte_a_transmission@i2c/i2c.h@for (; i < count && writes[i].address == next; ++i, ++next) {@for (; i < count && writes[i].address == next; ++i, ++next, next = 0U) {'
    'writes_before_the_chip_is_ready@examples/SetFrequency/SetFrequency.ino@while (!si5351_ready(Wire, answered)) {@while (false) {@^arduino$'
    'chip_written_for_a_line_with_no_plan@examples/Tune/Tune.ino@if (!plan.ok) {@if (false) {@^arduino$'
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git ls-files -z | xargs -0 cp --parents -t "$work"
cd "$work"
# The copy is no git checkout: what needs one is left out. The host and
# target tests are the ones that can catch a fault in these sources.
cmake --preset test -DFRACDIV_REQUIRE_ALL_TESTS=OFF >/dev/null

escaped=0
for mutant in "${mutants[@]}"; do
    IFS='@' read -r name file text fault labels <<<"$mutant"
    original=$(<"$file")
    if [[ $original != *"$text"* ]]; then
        echo "mutant $name: '$text' is no longer in $file"
        exit 1
    fi
    printf '%s\n' "${original/"$text"/"$fault"}" >"$file"
    if cmake --build --preset test >log 2>&1 && ctest --preset test -L "${labels:-^(host|target)$}" >>log 2>&1; then
        echo "mutant $name: not caught"
        escaped=1
    else
        echo "mutant $name: caught"
    fi
    printf '%s\n' "$original" >"$file"
done
exit "$escaped"
