#!/usr/bin/env bash
# Plants known faults in a copy of the sources, one at a time, and fails
# unless the suite (its build or its tests) catches every one of them.
# Each fault's tests stop at the first failure, the likeliest first: the
# mutated file's own tests, fast then slow, built alone; then, on a full
# build, the other fast tests of its labels and the other slow ones. A fault
# that escapes has run every test of its labels. Builds go through ccache
# where it is installed, so that putting a file back costs little.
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
    'error_flag_unchecked@app/close_stdout.cpp@std::ferror(stdout) != 0@false'
    'divide_by_4_from_150_mhz@plan/plan.h@m > PLAN_DIVIDE_BY_4_ABOVE_HZ@m >= PLAN_DIVIDE_BY_4_ABOVE_HZ'
    'vco_900_mhz_excluded@plan/plan.h@PLAN_VCO_MAX_HZ = 900000000U@PLAN_VCO_MAX_HZ = 899999999U'
    'aimed_vco_near_600_mhz@plan/plan.h@: target < PLAN_VCO_MIN_HZ + PLAN_VCO_SLACK_HZ@: false'
    'r_above_500_khz@plan/plan.h@(output_hz << k) >= PLAN_MULTISYNTH_MIN_HZ@(output_hz << k) > PLAN_MULTISYNTH_MIN_HZ'
    'odd_first_divider@plan/plan.h@ + ((PLAN_VCO_MIN_HZ + m - 1U) / m & 1U)@'
    'no_second_divider@plan/plan.h@: more ? plan_divider(@: false ? plan_divider('
    'achieved_without_r@plan/plan.h@static_cast<uint64_t>(pll.c) * (d << r_div_log2)}@static_cast<uint64_t>(pll.c) * d}'
    'p3_top_bits_in_the_p2_nibble@registers/registers.h@(static_cast<uint8_t>(params.p3 >> 16U) & 0x0FU) << 4U@(static_cast<uint8_t>(params.p3 >> 16U) & 0x0FU)'
    'r_field_one_bit_low@registers/registers.h@((r_div_log2 & 0x07U) << 4U)@((r_div_log2 & 0x07U) << 3U)'
    'p1_bit_17_dropped@registers/registers.h@(static_cast<uint8_t>(params.p1 >> 16U) & 0x03U)@(static_cast<uint8_t>(params.p1 >> 16U) & 0x01U)'
    'source_bits_of_the_control_byte@registers/registers.h@(pll == PLL_B ? 0x20U : 0x00U) | 0x0CU@(pll == PLL_B ? 0x20U : 0x00U) | 0x08U'
    'nonzero_digits_past_the_hertz_accepted@app/plan_cli.cpp@} else if (digit != 0U) {@} else if (false) {'
    'csv_in_lower_case_hexadecimal@app/plan_cli.cpp@"%u,0x%02X\n"@"%u,0x%02x\n"'
    'an_error_on_standard_output@app/plan_cli.cpp@std::fputs("fracdiv-plan: ", err);@std::fputs("fracdiv-plan: ", stdout);'
    'keywords_in_one_case@app/plan_cli.cpp@same_in_any_case(word, k.name)@word == k.name'
    'leading_zeros_kept@app/plan_cli.cpp@while (word.size() > 1U && word[0] == @while (false && word[0] == '
    'drive_unit_refused@app/plan_cli.cpp@if (rule.unit == nullptr) {@if (true) {'
    'millihertz_read_as_megahertz@app/plan_cli.cpp@if (unit == "mHz") {@if (false) {'
    'cluster_value_taken_from_the_next_argument@app/plan_cli.cpp@if (j + 1U < text.size()) {@if (false) {'
    'long_option_prefixes_unknown@app/plan_cli.cpp@if (starts_with(full, name)) {@if (false) {'
    'flag_given_a_value_taken_silently@app/plan_cli.cpp@} else if (use.option->value_name == nullptr && use.value != nullptr) {@} else if (false) {'
    'short_option_named_by_its_cluster@app/plan_cli.cpp@use.written.letter = text[j];@use.written.given = text;'
    'ranges_without_megahertz@app/plan_cli.cpp@if (hz >= 1000000U) {@if (false) {'
    'c_array_of_one_output_whatever_the_list@app/plan_cli.cpp@result.writes.count);@static_cast<std::size_t>(OUTPUT_WRITE_COUNT));'
    'no_quotes_hint_for_a_unit@app/plan_cli.cpp@if (unit_of(error.given, scale, places)) {@if (false) {'
    'help_continued_off_its_column@app/plan_cli.cpp@return 8U + std::string_view(o.name).size() +@return 6U + std::string_view(o.name).size() +'
    'man_example_filled@man/fracdiv-plan.1.in@.074\ MHz@.074 MHz@^host$'
    'exact_plan_not_the_default@app/plan_cli.cpp@: plan_clock_exact(set.reference_hz, q.frequency_hz);@: plan_clock(set.reference_hz, q.frequency_hz);'
    'fixed_denominator_ignored@app/plan_cli.cpp@? plan_clock(set.reference_hz, q.frequency_hz)@? plan_clock_exact(set.reference_hz, q.frequency_hz)'
    'error_above_shown_below@app/plan_cli.cpp@const bool above = p.output_numerator > scaled;@const bool above = false;'
    'retune_keeps_divide_by_4@plan/plan.h@!current.divide_by_4 && current.output.a >= 6U &&@true &&'
    'retune_ignores_r@plan/plan.h@current.r_div_log2 == plan_r_div_log2(output_hz) &&@'
    'retune_vco_900_mhz_excluded@plan/plan.h@<= PLAN_VCO_MAX_HZ / current.output.a &&@< PLAN_VCO_MAX_HZ / current.output.a &&'
    'retune_vco_600_mhz_excluded@plan/plan.h@* current.output.a >= PLAN_VCO_MIN_HZ;@* current.output.a > PLAN_VCO_MIN_HZ;'
    'retune_always_fresh@plan/plan.h@return plan_retune_keeps(current, reference_hz, output_hz)@return false'
    'retune_keeps_a_plan_not_ok@plan/plan.h@output_hz <= PLAN_OUTPUT_MAX_HZ && current.ok &&@output_hz <= PLAN_OUTPUT_MAX_HZ &&'
    'retune_keeps_out_of_range@plan/plan.h@return reference_hz >= PLAN_REFERENCE_MIN_HZ && reference_hz <= PLAN_REFERENCE_MAX_HZ &&@return'
    'retune_v_without_r@plan/plan.h@(output_hz << current.r_div_log2) * current.output.a)@output_hz * current.output.a)'
    'nearer_tie_to_the_lower@plan/plan.h@(f.below_q <= f.above_q ? 1U : 0U)@1U'
    'nearer_above_900_mhz_taken@plan/plan.h@: v <= PLAN_VCO_MAX_HZ - PLAN_VCO_SLACK_HZ ||@: true ||'
    'nearer_below_600_mhz_taken@plan/plan.h@below_nearer ? v >= PLAN_VCO_MIN_HZ + PLAN_VCO_SLACK_HZ ||@below_nearer ? true ||'
    'exact_tie_takes_the_larger_c@plan/plan.h@(f.below_q <= f.above_q ? 1U : 0U)@(f.below_q >= f.above_q ? 1U : 0U)'
    'exact_tie_takes_above@plan/plan.h@+ (f.below_q <= f.above_q ? 1U : 0U));@+ 0U);'
    'exact_vco_slack_left_out@plan/plan.h@below_nearer ? v >= PLAN_VCO_MIN_HZ + PLAN_VCO_SLACK_HZ ||@below_nearer ? v >= PLAN_VCO_MIN_HZ ||'
    'exact_vco_of_600_mhz_excluded@plan/plan.h@(v - PLAN_VCO_MIN_HZ) * f.below_q >= below@(v - PLAN_VCO_MIN_HZ) * f.below_q > below'
    'exact_vco_of_900_mhz_excluded@plan/plan.h@(PLAN_VCO_MAX_HZ - v) * f.above_q >= above@(PLAN_VCO_MAX_HZ - v) * f.above_q > above'
    'exact_first_candidate_only@plan/plan.h@: plan_first_exact(first, plan_last_divider(m, first), reference_hz / g,@: plan_first_exact(first, first, reference_hz / g,'
    'exact_last_candidate_left_out@plan/plan.h@: PLAN_VCO_MAX_HZ / m & ~1U;@: (PLAN_VCO_MAX_HZ / m & ~1U) - 2U;'
    'exact_need_rounded_down@plan/plan.h@(reference_hz / g + FRAC_DENOMINATOR - 1U) / FRAC_DENOMINATOR),@(reference_hz / g) / FRAC_DENOMINATOR),'
    'exact_ratio_not_reduced_by_the_divider@plan/plan.h@? plan_exact_ratio(d * m, reference_hz, g * plan_divider_gcd(d, reference_hz / g))@? plan_exact_ratio(d * m, reference_hz, g)'
    'exact_gcd_of_the_output_not_m@plan/plan.h@plan_gcd(reference_hz, output_hz << plan_r_div_log2(output_hz)));@plan_gcd(reference_hz, output_hz));'
    'exact_below_gap_of_the_whole_vco@plan/plan.h@v % reference_hz * f.below_q - reference_hz * f.below_p,@v * f.below_q - reference_hz * f.below_p,'
    'exact_next_whole_number_not_carried@plan/plan.h@return divider_ratio{whole + (p == q ? 1U : 0U), p == q ? 0U : p, p == q ? 1U : q};@return divider_ratio{whole, p == q ? 0U : p, p == q ? 1U : q};'
    'avr_gcd_counts_a_lone_factor_of_2@plan/plan.h@: (x & 1U) == 0U ? plan_gcd_halving(x >> 1U, y, shift)@: (x & 1U) == 0U ? plan_gcd_halving(x >> 1U, y, static_cast<uint8_t>(shift + 1U))'
    'closest_semiconvergent_on_the_wrong_side@divider/closest.h@return closest_fractions{above ? semi_p : h1, above ? semi_q : k1, above ? h1 : semi_p,@return closest_fractions{above ? h1 : semi_p, above ? k1 : semi_q, above ? h1 : semi_p,'
    'closest_above_2_to_32_wraps@divider/closest.h@return whole + (p == q ? 1U : 0U) > 0xFFFFFFFFU ? CLOSEST_RATIO_NONE@return whole > 0xFFFFFFFFU ? CLOSEST_RATIO_NONE'
    'closest_quotient_past_32_bits_truncated@divider/closest.h@: p / q > 0xFFFFFFFFU ? 0xFFFFFFFFU@: false ? 0xFFFFFFFFU'
    'closest_32_bit_steps_too_early@divider/closest.h@return p <= 0xFFFFFFFFU ? closest_walk_32(@return p <= 0xFFFFFFFFFULL ? closest_walk_32('
    'closest_c_up_to_2_to_20@divider/closest.h@? closest_times(a, k1) + k2 <= FRAC_DENOMINATOR@? closest_times(a, k1) + k2 <= FRAC_DENOMINATOR + 1U'
    'closest_c_below_1048575@divider/closest.h@? closest_times(a, k1) + k2 <= FRAC_DENOMINATOR@? closest_times(a, k1) + k2 < FRAC_DENOMINATOR'
    'closest_room_for_a_large_quotient@divider/closest.h@: a <= (FRAC_DENOMINATOR - k2) / k1;@: a < (FRAC_DENOMINATOR - k2) / k1;'
    'closest_third_subtraction_32@divider/closest.h@return p - q < q ? 1U : p - q - q < q ? 2U : p - q - q - q < q ? 3U : p / q;@return p - q < q ? 1U : p - q - q < q ? 2U : p - q - q - q < q ? 2U : p / q;'
    'closest_convergent_before_of_the_wrong_sign@divider/closest.h@(above ? 0xFFFFFU : 1U),@(above ? 1U : 0xFFFFFU),'
    'closest_h2_borrow_left_out@divider/closest.h@+ (low_sum >> 20U) - (above ? 1U : 0U),@+ (low_sum >> 20U),'
    'closest_second_division_without_the_low_byte@divider/closest.h@% d << 8U | (low & 0xFFU), d);@% d << 8U, d);'
    'closest_exact_end_read_as_short@divider/closest.h@return (low & 2U) != 0U@return (low & 2U) == 4U'
    'closest_times_3_as_2@divider/closest.h@a == 3U ? x + x + x : a * x;@a == 3U ? x + x : a * x;'
    'output_left_enabled_while_it_changes@i2c/i2c.h@return si5351_enable_output(bus, writes.output, false) &&@return'
    'other_outputs_bits_cleared@i2c/i2c.h@enabled ? disabled & ~bit : disabled | bit@enabled ? 0U : bit'
    'a_byte_a_transmission@i2c/i2c.h@for (; i < count && writes[i].address == next; ++i, ++next) {@for (; i < count && writes[i].address == next; ++i, ++next, next = 0U) {'
    'set_output_ignores_the_lists_output@i2c/i2c.h@return si5351_enable_output(bus, writes.output, false) &&@return si5351_enable_output(bus, 0U, false) &&'
    'list_forgets_its_output@registers/registers.h@n,  // output@0U,  // output'
    'outputs_past_5_taken@i2c/i2c.h@if (n >= OUTPUT_COUNT || !si5351_read(@if (!si5351_read('
    'output_6_taken@i2c/i2c.h@n >= OUTPUT_COUNT@n > OUTPUT_COUNT'
    'starting_up_read_as_ready@i2c/i2c.h@? SI5351_READY : SI5351_STARTING@? SI5351_READY : SI5351_READY'
    'no_answer_read_as_starting_up@i2c/i2c.h@return SI5351_NOT_ANSWERING;@return SI5351_STARTING;'
    'a_write_left_out_of_the_list@registers/registers.h@{static_cast<uint8_t>(pll_first + 7U), pll.value[7]},@'
    'block_on_pll_a_whatever_the_pll@registers/registers.h@n, pll == PLL_B ? PLL_B_REGISTERS : PLL_A_REGISTERS,@n, PLL_A_REGISTERS,'
    'integer_mode_bit_inverted@registers/registers.h@(mode == INTEGER_MODE ? 0x40U : 0x00U)@(mode == FRACTIONAL_MODE ? 0x40U : 0x00U)'
    'ready_for_a_chip_that_does_not_answer@i2c/i2c.h@return status == SI5351_READY ? SI5351_DONE : SI5351_NO_ANSWER;@return SI5351_DONE;'
    'ready_when_the_polls_run_out@i2c/i2c.h@    return SI5351_NOT_READY;@    return SI5351_DONE;'
    'pll_b_lock_not_waited_for@i2c/i2c.h@SYS_INIT | (lock_bits & (LOL_A | LOL_B))@SYS_INIT | (lock_bits & LOL_A)'
    'pll_b_reset_read_as_pll_a@i2c/i2c.h@((reset & PLL_B_RESET) != 0U ? LOL_B : 0U)@((reset & PLL_B_RESET) != 0U ? LOL_A : 0U)'
    'output_enabled_before_the_lock@i2c/i2c.h@lock_bits_of_reset(writes.write[OUTPUT_WRITE_COUNT - 1U].value), polls);@0U, polls);'
    'output_enabled_though_unlocked@i2c/i2c.h@    if (locked != SI5351_DONE) {@    if (false) {'
    'configuration_written_whole_before_the_lock@i2c/i2c.h@before_lock = static_cast<uint8_t>(i + 1U);@before_lock = count;'
    'restart_read_as_unlocked@i2c/i2c.h@return (status & SYS_INIT) != 0U ? SI5351_NOT_READY : SI5351_NOT_LOCKED;@return SI5351_NOT_LOCKED;'
    'bursts_past_the_buffer@i2c/i2c.h@if (next == full) {@if (false) {'
    'count_unclamped@i2c/i2c.h@writes.count < CONFIGURATION_WRITE_COUNT ? writes.count : CONFIGURATION_WRITE_COUNT;@writes.count;'
    'clocks_writes_before_the_chip_is_ready@examples/Clocks/Clocks.ino@const si5351_result ready = si5351_wait_ready(Wire);@const si5351_result ready = SI5351_DONE;@^arduino$'
    'clocks_load_of_8pf@examples/Clocks/Clocks.ino@CRYSTAL_LOAD_10PF@CRYSTAL_LOAD_8PF@^arduino$'
    'clocks_outputs_enabled_before_the_lock@examples/Clocks/Clocks.ino@switch (si5351_configure(Wire, configuration_writes(plan, DRIVE_8MA, CRYSTAL_LOAD_10PF))) {@const configuration_writes_list w = configuration_writes(plan, DRIVE_8MA, CRYSTAL_LOAD_10PF); switch (si5351_write(Wire, w.write, w.count) ? SI5351_DONE : SI5351_NO_ANSWER) {@^arduino$'
    'setfrequency_enabled_before_the_lock@examples/SetFrequency/SetFrequency.ino@const si5351_result set = si5351_set_output_locked(Wire, WRITES);@const si5351_result set = si5351_set_output(Wire, WRITES) ? SI5351_DONE : SI5351_NO_ANSWER;@^arduino$'
    'setfrequency_writes_before_the_chip_is_ready@examples/SetFrequency/SetFrequency.ino@const si5351_result ready = si5351_wait_ready(Wire);@const si5351_result ready = SI5351_DONE;@^arduino$'
    'tune_writes_before_the_chip_is_ready@examples/Tune/Tune.ino@const si5351_result ready = si5351_wait_ready(Wire);@const si5351_result ready = SI5351_DONE;@^arduino$'
    'cli_pair_lags_the_wrong_way@app/plan_cli.cpp@slot(lags, n) = pair.leading;@slot(lags, pair.leading) = pair.lagging;'
    $'cli_chip_error_sign@app/plan_cli.cpp@ppb", above ? \'+\' : \'-\', ppb, thousandths);@ppb", above ? \'-\' : \'+\', ppb, thousandths);'
    'cli_chip_error_thousandths@app/plan_cli.cpp@rest = times(rest, 1000U);@rest = times(rest, 100U);'
    'cli_chip_error_without_r@app/plan_cli.cpp@const std::uint64_t denominator = (pll.c * numerator_of(o.divider)) << o.r_div_log2;@const std::uint64_t denominator = pll.c * numerator_of(o.divider);'
    'cli_output_twice_allowed@app/plan_cli.cpp@if (slot(given_as, n) != nullptr) {@if (false) {'
    'cli_quadrature_frequencies_unchecked@app/plan_cli.cpp@if (slot(hz, m) != slot(hz, n)) {@if (slot(hz, m) == 0U) {'
    'cli_quadrature_chain_allowed@app/plan_cli.cpp@if (slot(lags, pair.leading) != NOT_LAGGING) {@if (false) {'
    'cli_crystal_load_ignored@app/plan_cli.cpp@configuration_writes(result.chip, drive_of(requests), set.load);@configuration_writes(result.chip, drive_of(requests), CRYSTAL_LOAD_10PF);'
    'cli_operands_mix@app/plan_cli.cpp@if (operands.count != 0U) {@if (false) {'
    'retune_resets_the_pll@i2c/i2c.h@si5351_write(bus, pll_run_writes(next, change), change.count);@si5351_write(bus, pll_run_writes(next, change), change.count) && si5351_write(bus, &next.write[OUTPUT_WRITE_COUNT - 1U], 1U);'
    'retune_writes_the_whole_pll_block@i2c/i2c.h@si5351_write(bus, pll_run_writes(next, change), change.count);@si5351_write(bus, &next.write[0], PLL_BLOCK_WRITES);'
    'retune_keeps_a_changed_output_block@i2c/i2c.h@    if (change.output_changed) {@    if (false) {'
    'retune_takes_output_6@i2c/i2c.h@return next.output < OUTPUT_COUNT &&@return'
    'run_from_every_other_register@registers/registers.h@: pll_change_first(x, y, static_cast<uint8_t>(i + 1U));@: pll_change_first(x, y, static_cast<uint8_t>(i + 2U));'
    'run_to_the_block_end@registers/registers.h@fracdiv_detail::pll_change_end(current, next));@PLL_BLOCK_WRITES);'
    'output_block_not_compared@registers/registers.h@fracdiv_detail::writes_differ_from(current, next, PLL_BLOCK_WRITES),@false,'
    'another_outputs_list_taken_as_the_same@registers/registers.h@return current.output != next.output || current.write[0].address != next.write[0].address@return current.write[0].address != next.write[0].address'
    'retuned_after_an_unanswered_write@examples/Tune/Tune.ino@        held = NO_PLAN;@@^arduino$'
    'each_line_planned_afresh@examples/Tune/Tune.ino@plan_retune(held, CRYSTAL_HZ, hz)@plan_clock_exact(CRYSTAL_HZ, hz)@^arduino$'
    'an_error_forgets_the_held_plan@examples/Tune/Tune.ino@        reply(F("error: too long"));@        held = NO_PLAN;        reply(F("error: too long"));@^arduino$'
    'every_step_written_whole@examples/Tune/Tune.ino@    return si5351_retune(Wire, current, next);@    return si5351_set_output(Wire, next);@^arduino$'
    'unchanged_said_retuned@examples/Tune/Tune.ino@    unchanged = !full && change.count == 0;@    unchanged = false;@^arduino$'
    'chip_written_for_a_line_out_of_range@examples/Tune/Tune.ino@if (hz < PLAN_OUTPUT_MIN_HZ || hz > PLAN_OUTPUT_MAX_HZ) {@if (false) {@^arduino$'
)

# mutated file (a pattern) @ the targets that build its own tests and every
# program those tests run, built in this order @ the regex of the tests'
# names (STEM: the file's name without folder and extension). A file with no
# row has no tests of its own. headers_cxx* fold the case tables at compile
# time: the quickest to fail.
cxx='headers_cxx11 headers_cxx14 headers_cxx17 headers_cxx20'
own_tests=(
    "divider/divider.h@$cxx divider_test divider_checks_host simavr_run avr_programs@"'^(Divider|targets\.(host|atmega328p)$)'
    "divider/closest.h@$cxx closest_test exact_checks_host@"'^(Closest|targets\.host\.exact$)'
    "plan/plan.h@$cxx plan_test retune_test divider_checks_host exact_checks_host retune_checks_host simavr_run avr_programs@"'^(Plan/(PlanRows|ExactPlanRows|Sweeps)\.|Retune/|targets\.(host|atmega328p)(\.exact|\.retune)?$)'
    "registers/registers.h@$cxx plan_test divider_checks_host configuration_writes_test i2c_test@"'^(Registers/|Plan/PlanRows\.|targets\.host$|ConfigurationWrites[./]|Writes[./]|I2c[./])'
    'app/main.cpp@report_test@^Program/'
    'app/plan_cli.cpp@plan_cli_test@^(Plan/(Arguments|WriteFaults|ChipCsv)\.|Plan(Csv|Help|Readme|Steps|ManPage)\.)'
    'app/close_stdout.cpp@report_test plan_cli_test@^(Program/|Plan/WriteFaults\.)'
    'man/*@man_test plan_cli_test@^(Man/|PlanManPage\.)'
    'i2c/i2c.h@i2c_test@^I2c[./]'
    "plan/outputs.h@$cxx outputs_test outputs_rule_test configuration_writes_test@"'^(Outputs|OutputsSample|Rule|SingleOutputSample|EnumerationArithmetic|ConfigurationWrites|Writes)[./]'
    'registers/configuration.h@outputs_test configuration_writes_test@^(ConfigurationWrites|Writes|Outputs)[./]'
    'examples/*@simavr_run chip_check@^arduino\.STEM$'
)
default_labels='^(host|target)$'
# A test is slow when it took this long with no fault planted (an
# exhaustive sweep; not a sketch or a simulated core's checks, whose
# own faults they catch).
slow_seconds=8

# tests/mutants.sh [BUILD]: BUILD (from the checkout's root), the checkout's
# build of the test preset, whose whole suite has just passed.
passed_build=''
if (($#)); then
    passed_build=$(realpath "$1")
fi

# The copy sits in build/, so that ccache, with the checkout as its base
# directory, finds what a build of the checkout compiled (CI's test step,
# when it shares its cache); git looks no further up than the copy.
mkdir -p build
work=$(mktemp -d "$PWD/build/mutants.XXXXXX")
trap 'rm -rf "$work"' EXIT
export GIT_CEILING_DIRECTORIES=$PWD/build
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_DIR=${CCACHE_DIR:-$work/.ccache}
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
git ls-files -z | xargs -0 cp --parents -t "$work"
cd "$work"
# The copy is no git checkout: what needs one is left out. The host and
# target tests are the ones that can catch a fault in these sources.
cmake --preset test -DFRACDIV_REQUIRE_ALL_TESTS=OFF "${launcher[@]}" >/dev/null
# The targets of this configuration: a row's target that a missing tool
# left out is left out of its build.
declare -A known=()
while read -r target; do
    known[$target]=1
done < <(cmake --build --preset test --target help | sed -n 's/^\.\.\. \([^ ]*\).*$/\1/p')

# Each fault's own tests: own_targets and own_regex for its file.
find_own() {
    own_targets='' own_regex=''
    local row pattern
    for row in "${own_tests[@]}"; do
        IFS='@' read -r pattern own_targets own_regex <<<"$row"
        # shellcheck disable=SC2053 # the pattern is a glob
        if [[ $1 == $pattern ]]; then
            local stem=${1##*/} target kept=''
            own_regex=${own_regex//STEM/${stem%.*}}
            for target in $own_targets; do
                [[ -z ${known[$target]+set} ]] || kept+=" $target"
            done
            own_targets=$kept
            return
        fi
    done
    own_targets='' own_regex=''
}

# "number name" of each test of the labels.
listing() {
    ctest --preset test -N -L "$1" | sed -nE 's/^ *Test +#([0-9]+): (.*)$/\1 \2/p'
}

# Sorts the tests of the labels that have not passed yet for this fault
# into own_fast, other_fast, own_slow and other_slow.
declare -A slow=() passed=() name_of=()
sort_tests() {
    own_fast=() other_fast=() own_slow=() other_slow=()
    local number test
    while read -r number test; do
        name_of[$number]=$test
        [[ -z ${passed[$test]+set} ]] || continue
        if [[ -n $own_regex && $test =~ $own_regex ]]; then
            if [[ -n ${slow[$test]+set} ]]; then own_slow+=("$number"); else own_fast+=("$number"); fi
        elif [[ -n ${slow[$test]+set} ]]; then
            other_slow+=("$number")
        else
            other_fast+=("$number")
        fi
    done < <(listing "$labels")
}

# Runs the tests of these numbers, to the first failure; fails if one does.
# (ctest's -I numbers every test, whatever its label: no -L beside it.)
run_tests() {
    (($#)) || return 0
    local numbers found
    numbers=$(IFS=,; echo "$*")
    found=$(ctest --preset test -N -I "0,0,0,$numbers" | sed -n 's/^Total Tests: //p')
    if [[ $found != "$#" ]]; then
        echo "mutants: $# tests chosen, ctest finds ${found:-none} of them"
        exit 1
    fi
    ctest --preset test -I "0,0,0,$numbers" --stop-on-failure >>log 2>&1 || return 1
    local number
    for number; do
        passed[${name_of[$number]}]=1
    done
}

# With no fault planted, the suite builds and every test that is to catch
# one passes: a test that fails in a fault's run fails because of it. The
# run's times tell the slow tests. Given a build of the checkout whose suite
# has just passed (CI's), its times tell them, and the copy runs its fast
# tests alone.
declare -A label_sets=()
for mutant in "${mutants[@]}"; do
    IFS='@' read -r name file text fault labels <<<"$mutant"
    label_sets[${labels:-$default_labels}]=1
done
every_label=$(printf '(%s)\n' "${!label_sets[@]}" | paste -sd '|')
costs=build/test/Testing/Temporary/CTestCostData.txt
[[ -z $passed_build ]] || costs=$passed_build/Testing/Temporary/CTestCostData.txt
if [[ -n $passed_build && ! -f $costs ]]; then
    echo "mutants: $passed_build holds no test times"
    exit 1
fi
unplanted() {
    cmake --build --preset test || return 1
    if [[ -z $passed_build ]]; then
        ctest --preset test -L "$every_label"
    else
        labels=$every_label own_regex=''
        sort_tests
        run_tests "${other_fast[@]}"
    fi
}
read_slow() {
    while IFS= read -r test; do
        slow[$test]=1
    done < <(awk -v limit="$slow_seconds" '$0 == "---" { exit } $NF + 0 >= limit { sub(/ [^ ]+ [^ ]+$/, ""); print }' "$costs")
}
[[ -z $passed_build ]] || read_slow
if ! unplanted >log 2>&1; then
    tail -n 40 log
    echo "mutants: the suite fails with no fault planted"
    exit 1
fi
[[ -n $passed_build ]] || read_slow

escaped=0 early=0 late=0
# The targets built with a fault since the last clean build; "all" after a
# full build with one. No program built with an earlier fault may run for
# the next one: a fault whose own targets are others builds these again
# first, with no fault (from the cache, where ccache is installed).
faulted=()
for mutant in "${mutants[@]}"; do
    IFS='@' read -r name file text fault labels <<<"$mutant"
    labels=${labels:-$default_labels}
    original=$(<"$file")
    if [[ $original != *"$text"* ]]; then
        echo "mutant $name: '$text' is no longer in $file"
        exit 1
    fi
    find_own "$file"
    passed=() name_of=()
    sort_tests
    if [[ -n $own_regex ]] && ((${#own_fast[@]} + ${#own_slow[@]} == 0)); then
        echo "mutant $name: no test of the labels $labels matches $own_regex, the tests of $file"
        exit 1
    fi
    # shellcheck disable=SC2206 # the targets are words
    own=($own_targets)
    if ((${#faulted[@]})) && [[ ${faulted[*]} != "${own[*]}" ]]; then
        clean=(--target "${faulted[@]}")
        [[ ${faulted[*]} != all ]] || clean=()
        if ! cmake --build --preset test "${clean[@]}" >log 2>&1; then
            tail -n 40 log
            echo "mutants: the suite no longer builds with no fault planted"
            exit 1
        fi
        faulted=()
    fi

    printf '%s\n' "${original/"$text"/"$fault"}" >"$file"
    : >log
    started=$SECONDS
    caught=''
    if ((${#own_fast[@]} + ${#own_slow[@]})); then
        # Its own tests, built with the programs that they run.
        faulted=("${own[@]}")
        if ((${#own[@]})) && ! cmake --build --preset test --target "${own[@]}" >>log 2>&1; then
            caught='by the build of its own tests'
        else
            sort_tests
            run_tests "${own_fast[@]}" && run_tests "${own_slow[@]}" || caught='by its own tests'
        fi
    fi
    if [[ -z $caught ]]; then
        # The rest of its labels, on a full build.
        faulted=(all)
        if ! cmake --build --preset test >>log 2>&1; then
            caught='by the full build'
        else
            sort_tests
            run_tests "${other_fast[@]}" && run_tests "${other_slow[@]}" || caught='by the other tests'
        fi
        [[ -z $caught ]] || late=$((late + 1))
    else
        early=$((early + 1))
    fi
    if [[ -n $caught ]]; then
        echo "mutant $name: caught $caught, $((SECONDS - started))s"
    else
        echo "mutant $name: not caught"
        escaped=1
        if [[ $(listing "$labels" | wc -l) != "${#passed[@]}" ]]; then
            echo "mutants: $name ran ${#passed[@]} tests, not every one of the labels $labels"
            exit 1
        fi
    fi
    printf '%s\n' "$original" >"$file"
done
echo "mutants: ${#mutants[@]} planted; $early caught by their own tests, $late later; ${SECONDS}s"
exit "$escaped"
