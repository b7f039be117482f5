// The headers' names as host and firmware code that keeps its namespaces
// clean sees them, through <fracdiv.hpp>: compiled, not run, under each
// standard from C++11 on.
//
// Every name of the headers, the public ones and the steps, is declared
// here at global scope as this file's own: were any of them global in the
// headers, its declaration would not compile. The public names are read
// unqualified at global scope, which a using-directive in the header would
// make ambiguous; the steps' names are read where the namespace fracdiv is
// brought in, and stay this file's, as the steps are in fracdiv::detail
// alone.

#include <fracdiv.hpp>

// NOLINTBEGIN(readability-identifier-naming): the headers' own names

// The public names.
constexpr int CLOSEST_RATIO_NONE = 1;
// Each name is worth 1, so that a sum of the names is also a count of them. A public name added to
// the headers takes three changes here: a declaration in this list, a term in public_names() and
// one more in the asserted count. With the first two but not the third, the sum is 143 against 142
// and the build stops.
constexpr int CONFIGURATION_WRITE_COUNT = 1;
constexpr int CLKIN_MAX_HZ = 1;
constexpr int CLKIN_MIN_HZ = 1;
constexpr int PLL_A_CLKIN = 1;
constexpr int PLL_B_CLKIN = 1;
constexpr int PLL_INPUT_SOURCE = 1;
constexpr int SPREAD_SPECTRUM = 1;
constexpr int SSC_EN = 1;
constexpr int chip_reference = 1;
constexpr int clkin_divider_code = 1;
constexpr int clkin_pll_hz = 1;
constexpr int clkin_reference = 1;
constexpr int crystal_reference = 1;
constexpr int reference_input = 1;
constexpr int CONTROL_REGISTER_COUNT = 1;
constexpr int CRYSTAL_LOAD = 1;
constexpr int CRYSTAL_LOAD_6PF = 1;
constexpr int CRYSTAL_LOAD_8PF = 1;
constexpr int CRYSTAL_LOAD_10PF = 1;
constexpr int DEVICE_STATUS = 1;
constexpr int DIVIDE_BY_RATIO = 1;
constexpr int DIVIDE_BY_4 = 1;
// An enumerator of a plain enum belongs to the scope around that enum. A plain enum at global
// scope with DRIVE_2MA among its values would therefore clash with this variable, while one inside
// fracdiv leaves the name free. The same holds for any other name here that a header might give to
// an enumerator.
constexpr int DRIVE_2MA = 1;
constexpr int DRIVE_4MA = 1;
constexpr int DRIVE_6MA = 1;
constexpr int DRIVE_8MA = 1;
constexpr int EVERY_OUTPUT_DISABLED = 1;
constexpr int FRACTIONAL_MODE = 1;
constexpr int FRAC_DENOMINATOR = 1;
constexpr int INTEGER_MODE = 1;
constexpr int LOL_A = 1;
constexpr int LOL_B = 1;
constexpr int NOT_LAGGING = 1;
// In fracdiv this name is an object whose member ok is false, and the assertions in probe read it
// as fracdiv::NO_PLAN.ok. Here it is an int. Two entities of one name and unlike types can stand
// in one translation unit because each is in a namespace of its own.
constexpr int NO_PLAN = 1;
// The value in fracdiv is 6, as asserted in probe, and here it is 1, which shows that the two are
// separate. Were the 6 added in place of this 1, the sum of the public names would be 142 - 1 + 6
// = 147.
constexpr int OUTPUT_COUNT = 1;
constexpr int OUTPUT_DIVIDER_MAX = 1;
constexpr int OUTPUT_ENABLE_CONTROL = 1;
constexpr int OUTPUT_FRACTIONAL_MIN = 1;
constexpr int OUTPUT_POWERED_DOWN = 1;
constexpr int OUTPUT_WRITE_COUNT = 1;
constexpr int P1_LIMIT = 1;
constexpr int P2_LIMIT = 1;
constexpr int P3_LIMIT = 1;
constexpr int PLAN_DIVIDE_BY_4_ABOVE_HZ = 1;
constexpr int PLAN_MULTISYNTH_MIN_HZ = 1;
constexpr int PLAN_OUTPUT_MAX_HZ = 1;
constexpr int PLAN_OUTPUT_MIN_HZ = 1;
constexpr int PLAN_REFERENCE_MAX_HZ = 1;
constexpr int PLAN_REFERENCE_MIN_HZ = 1;
constexpr int PLAN_VCO_MAX_HZ = 1;
constexpr int PLAN_VCO_MIN_HZ = 1;
// Macros are caught here as well as declarations. The preprocessor knows nothing of namespaces, so
// a header with PLL_A defined as 0 would turn this line into "constexpr int 0 = 1", which does not
// parse. This needs the include to stay ahead of the list: a macro defined after these lines would
// leave them as they are.
constexpr int PLL_A = 1;
constexpr int PLL_A_REGISTERS = 1;
constexpr int PLL_A_RESET = 1;
constexpr int PLL_B = 1;
constexpr int PLL_BLOCK_WRITES = 1;
constexpr int PLL_B_REGISTERS = 1;
constexpr int PLL_B_RESET = 1;
constexpr int PLL_COUNT = 1;
constexpr int PLL_RATIO_MAX = 1;
constexpr int PLL_RATIO_MIN = 1;
// The constant in fracdiv is 177, the register where model_bus takes a write as the reset of a
// PLL. This 1 has no such meaning, so code in this file that needs the register's number has to
// write fracdiv::PLL_RESET.
constexpr int PLL_RESET = 1;
constexpr int QUADRATURE_DIVIDER_MAX = 1;
constexpr int QUADRATURE_DIVIDER_MIN = 1;
constexpr int R_DIV_LOG2_LIMIT = 1;
constexpr int SI5351_ADDRESS = 1;
constexpr int SI5351_BURST_REGISTERS = 1;
constexpr int SI5351_LOCK_POLLS = 1;
constexpr int SI5351_READY_POLLS = 1;
constexpr int SYS_INIT = 1;
constexpr int clock_output = 1;
// In fracdiv this is a type: the model bus declares ten_mhz with it. In this file the bare name is
// a number at global scope and ambiguous inside probe, so a declaration that needs the type has to
// spell out fracdiv::clock_plan.
constexpr int clock_plan = 1;
constexpr int closest_fractions = 1;
constexpr int closest_fractions_of = 1;
constexpr int closest_ratio_above = 1;
constexpr int closest_ratio_below = 1;
constexpr int configuration_writes = 1;
constexpr int configuration_writes_list = 1;
constexpr int crystal_load = 1;
constexpr int divider_params = 1;
constexpr int divider_ratio = 1;
constexpr int encode_divider_params = 1;
constexpr int make_divider_ratio = 1;
constexpr int multisynth_mode = 1;
constexpr int multisynth_registers = 1;
constexpr int output_control = 1;
constexpr int output_control_address = 1;
constexpr int output_divide = 1;
constexpr int output_drive = 1;
constexpr int output_phase_address = 1;
constexpr int output_ratio_in_range = 1;
constexpr int output_registers = 1;
constexpr int output_registers_address = 1;
constexpr int output_setting = 1;
constexpr int output_state = 1;
constexpr int output_writes = 1;
constexpr int output_writes_list = 1;
constexpr int outputs_plan = 1;
constexpr int outputs_request = 1;
constexpr int params_fit = 1;
// Unqualified lookup at global scope stops at this variable, so a bare plan_clock(25000000U,
// 10000000U) would try to call an int. Argument-dependent lookup does not help, as plain integers
// belong to no namespace. The assertion in probe therefore calls fracdiv::plan_clock.
constexpr int plan_clock = 1;
constexpr int plan_clock_exact = 1;
constexpr int plan_outputs = 1;
constexpr int plan_retune = 1;
constexpr int pll_ratio_in_range = 1;
constexpr int pll_registers = 1;
constexpr int pll_run_writes = 1;
constexpr int pll_select = 1;
constexpr int register_write = 1;
constexpr int retune_action = 1;
constexpr int si5351_at = 1;
constexpr int si5351_chip = 1;
constexpr int si5351_configure = 1;
constexpr int si5351_enable_output = 1;
constexpr int si5351_read = 1;
constexpr int si5351_ready = 1;
constexpr int si5351_result = 1;
constexpr int si5351_retune = 1;
constexpr int si5351_retuned = 1;
constexpr int si5351_set_output = 1;
constexpr int si5351_set_output_locked = 1;
constexpr int si5351_wait_locked = 1;
constexpr int si5351_wait_ready = 1;
constexpr int si5351_write = 1;
constexpr int writes_change = 1;
constexpr int writes_change_of = 1;
// This name and the two after it are ordinary words that a firmware may well use for variables of
// its own, which is the case these declarations stand for. In fracdiv, hertz(1U) equals
// millihertz(1000U); here both names are just 1.
constexpr int frequency = 1;
constexpr int hertz = 1;
constexpr int millihertz = 1;
constexpr int calibrated = 1;
constexpr int calibrated_from = 1;
constexpr int literals = 1;
constexpr int CALIBRATION_VERSION = 1;
constexpr int CALIBRATION_RECORD_SIZE = 1;
constexpr int CALIBRATION_EEPROM_ADDRESS = 1;
constexpr int calibration_record = 1;
constexpr int calibration_status = 1;
constexpr int calibration_read = 1;
constexpr int calibration_bytes = 1;
constexpr int calibration_of = 1;
constexpr int MILLIHERTZ_PER_HZ = 1;

// The steps.
constexpr int OUTPUTS_DIVIDER_MAX_LOG2 = 1;
// A name goes in one of the two lists only, since a second definition at the same scope is an
// error. A step that becomes public moves from this list to the first, its term moves from one sum
// to the other, and both counts change: 142 to 143 and 155 to 154.
constexpr int OUTPUTS_PER_INTEGER = 1;
constexpr int OUTPUTS_NONE = 1;
constexpr int OUTPUTS_NOT_ALLOWED = 1;
constexpr int outputs_divider_gcd = 1;
constexpr int outputs_fractional_score = 1;
constexpr int outputs_gcd = 1;
constexpr int outputs_inexact = 1;
constexpr int outputs_legal = 1;
constexpr int outputs_members_within = 1;
constexpr int outputs_narrow = 1;
constexpr int outputs_near = 1;
constexpr int outputs_on = 1;
constexpr int outputs_quotient = 1;
constexpr int outputs_remainder = 1;
constexpr int outputs_unit = 1;
constexpr int outputs_unit_of = 1;
constexpr int OUTPUTS_PER_EXACT = 1;
constexpr int OUTPUTS_PER_WITHIN = 1;
constexpr int outputs_fractional_within = 1;
constexpr int outputs_divided = 1;
constexpr int outputs_times = 1;
constexpr int outputs_vco_times_c = 1;
constexpr int outputs_within = 1;
constexpr int PLAN_VCO_SLACK_HZ = 1;
constexpr int closest_after = 1;
constexpr int closest_divide = 1;
constexpr int closest_divide_rest = 1;
constexpr int closest_end = 1;
constexpr int closest_fits = 1;
constexpr int closest_fractions_of_32 = 1;
constexpr int closest_h2 = 1;
constexpr int closest_of_end = 1;
constexpr int closest_of_words = 1;
constexpr int closest_quotient_32 = 1;
constexpr int closest_quotient_64 = 1;
constexpr int closest_ratio_of = 1;
constexpr int closest_step_32 = 1;
constexpr int closest_stop = 1;
constexpr int closest_stop_at = 1;
constexpr int closest_times = 1;
constexpr int closest_walk_32 = 1;
constexpr int closest_walk_64 = 1;
constexpr int lock_bits_of_reset = 1;
constexpr int output_writes_of = 1;
constexpr int outputs_best_vco = 1;
constexpr int outputs_bit = 1;
constexpr int outputs_bound = 1;
constexpr int outputs_choose = 1;
constexpr int outputs_closest = 1;
constexpr int outputs_fraction_exact = 1;
constexpr int outputs_fractional = 1;
constexpr int outputs_fractional_in_range = 1;
constexpr int outputs_in = 1;
constexpr int outputs_meet = 1;
constexpr int outputs_nearer = 1;
constexpr int outputs_neighbour = 1;
constexpr int outputs_neighbours = 1;
constexpr int outputs_output = 1;
constexpr int outputs_output_of = 1;
constexpr int outputs_pairs_together = 1;
constexpr int outputs_plan_of = 1;
constexpr int outputs_pll_ratio = 1;
constexpr int outputs_ratio = 1;
constexpr int outputs_score = 1;
constexpr int outputs_search = 1;
constexpr int outputs_search_of = 1;
constexpr int outputs_setting = 1;
constexpr int outputs_vco = 1;
constexpr int outputs_walk = 1;
constexpr int outputs_walk_on = 1;
constexpr int pack_multisynth = 1;
constexpr int plan_divider = 1;
constexpr int plan_divider_gcd = 1;
constexpr int plan_exact_choice = 1;
constexpr int plan_exact_ratio = 1;
constexpr int plan_first_divider = 1;
constexpr int plan_first_exact = 1;
constexpr int plan_gcd = 1;
constexpr int plan_gcd_euclid = 1;
constexpr int plan_gcd_halving = 1;
constexpr int plan_last_divider = 1;
// The last assertion of the file calls the step of this name through fracdiv::detail. If detail
// were an inline namespace, or if fracdiv had a using-directive or a using-declaration that
// brought the step up, the directive in probe would find it beside this variable and the term
// plan_made would be ambiguous.
constexpr int plan_made = 1;
constexpr int plan_multisynth = 1;
constexpr int plan_multisynth_exact = 1;
constexpr int plan_nearer_ratio = 1;
constexpr int plan_r_div_log2 = 1;
constexpr int plan_ratio_of = 1;
constexpr int plan_retune_keeps = 1;
constexpr int plan_retune_kept = 1;
constexpr int plan_rule_5 = 1;
constexpr int plan_rule_5_gaps = 1;
constexpr int plan_rule_5_nearer = 1;
constexpr int plan_vco_legal = 1;
constexpr int plan_vco_ratio = 1;
constexpr int plan_vco_times_c = 1;
// In fracdiv::detail this is a template that takes an integer type. A template cannot share its
// name with a variable of the same scope, so one at global scope would fail here. With this int in
// view, a bare plan_ratio<uint32_t> would have its < read as less-than, so the last assertion
// needs the full qualification.
constexpr int plan_ratio = 1;
constexpr int plan_within = 1;
constexpr int plan_coarse = 1;
constexpr int plan_even_from_6 = 1;
constexpr int plan_rule_5_millihertz = 1;
constexpr int plan_nearer_of = 1;
constexpr int plan_chosen = 1;
constexpr int plan_ratio_for = 1;
constexpr int plan_twice_scale = 1;
constexpr int plan_ratio_within = 1;
constexpr int plan_kept_exact = 1;
constexpr int plan_kept_ratio = 1;
constexpr int plan_within_divider = 1;
constexpr int plan_exact_from = 1;
constexpr int plan_r_div_log2_of = 1;
constexpr int plan_first_divider_of = 1;
constexpr int plan_exact_of_m = 1;
constexpr int plan_in_range = 1;
constexpr int plan_closest = 1;
constexpr int plan_retune_of = 1;
constexpr int pll_change_end = 1;
constexpr int pll_change_first = 1;
constexpr int same_write = 1;
constexpr int writes_all_given = 1;
constexpr int writes_change_with_run = 1;
constexpr int writes_differ_from = 1;
constexpr int writes_taken = 1;
constexpr int literal_fault = 1;
constexpr int literal_read = 1;
constexpr int literal_digit = 1;
constexpr int literal_faulted = 1;
constexpr int literal_digit_read = 1;
constexpr int literal_step = 1;
constexpr int literal_character_fault = 1;
constexpr int literal_prefix_fault = 1;
constexpr int literal_fault_of = 1;
constexpr int literal_steps = 1;
constexpr int literal_scale = 1;
constexpr int literal_end = 1;
constexpr int literal_of = 1;
constexpr int literal_frequency = 1;
constexpr int calibrated_scale = 1;
constexpr int calibrated_sum = 1;
constexpr int calibrated_of = 1;
// A word this short is likely to be taken already in a program that includes the headers. Its term
// in the second sum checks that such a program can bring in fracdiv and still mean its own wide.
constexpr int wide = 1;
constexpr int wide_product = 1;
constexpr int wide_divide_rounded = 1;
constexpr int CALIBRATION_NOMINAL_AT = 1;
constexpr int CALIBRATION_REFERENCE_AT = 1;
constexpr int CALIBRATION_CHECKSUM_AT = 1;
constexpr int calibration_crc_bits = 1;
constexpr int calibration_crc = 1;
constexpr int calibration_checksum = 1;
constexpr int calibration_number = 1;
constexpr int calibration_blank = 1;
constexpr int calibration_in_range = 1;
constexpr int calibration_status_of = 1;
constexpr int calibration_read_of = 1;
// A constexpr variable at namespace scope has internal linkage, so the 142 + 155 = 297 names of
// the two lists stay within this translation unit and cannot clash at link time with the other
// sources it is built with.
constexpr int calibration_put = 1;

// NOLINTEND(readability-identifier-naming)

constexpr int public_names()
{
    // The lookup of each term is the test, and it has to happen outside probe, where no directive
    // of this file applies. A using-directive for fracdiv at global scope in the header would let
    // a term such as PLL_COUNT find two entities and stop the build. It is one long return because
    // a C++11 constexpr function may hold no loop and no local variables.
    return CLOSEST_RATIO_NONE + CONFIGURATION_WRITE_COUNT + CONTROL_REGISTER_COUNT + CRYSTAL_LOAD +
           CRYSTAL_LOAD_6PF + CRYSTAL_LOAD_8PF + CRYSTAL_LOAD_10PF + DEVICE_STATUS +
           DIVIDE_BY_RATIO + DIVIDE_BY_4 + DRIVE_2MA + DRIVE_4MA + DRIVE_6MA + DRIVE_8MA +
           EVERY_OUTPUT_DISABLED + FRACTIONAL_MODE + FRAC_DENOMINATOR + INTEGER_MODE + LOL_A +
           LOL_B + NOT_LAGGING + NO_PLAN + OUTPUT_COUNT + OUTPUT_DIVIDER_MAX +
           OUTPUT_ENABLE_CONTROL + OUTPUT_FRACTIONAL_MIN + OUTPUT_POWERED_DOWN +
           OUTPUT_WRITE_COUNT + P1_LIMIT + P2_LIMIT + P3_LIMIT + PLAN_DIVIDE_BY_4_ABOVE_HZ +
           PLAN_MULTISYNTH_MIN_HZ + PLAN_OUTPUT_MAX_HZ + PLAN_OUTPUT_MIN_HZ +
           PLAN_REFERENCE_MAX_HZ + PLAN_REFERENCE_MIN_HZ + PLAN_VCO_MAX_HZ + PLAN_VCO_MIN_HZ +
           PLL_A + PLL_A_REGISTERS + PLL_A_RESET + PLL_B + PLL_BLOCK_WRITES + PLL_B_REGISTERS +
           PLL_B_RESET + PLL_COUNT + PLL_RATIO_MAX + PLL_RATIO_MIN + PLL_RESET +
           QUADRATURE_DIVIDER_MAX + QUADRATURE_DIVIDER_MIN + R_DIV_LOG2_LIMIT + SI5351_ADDRESS +
           SI5351_BURST_REGISTERS + SI5351_LOCK_POLLS + SI5351_READY_POLLS + SYS_INIT +
           clock_output + clock_plan + closest_fractions + closest_fractions_of +
           closest_ratio_above + closest_ratio_below + configuration_writes +
           configuration_writes_list + crystal_load + divider_params + divider_ratio +
           encode_divider_params + make_divider_ratio + multisynth_mode + multisynth_registers +
           output_control + output_control_address + output_divide + output_drive +
           output_phase_address + output_ratio_in_range + output_registers +
           output_registers_address + output_setting + output_state + output_writes +
           output_writes_list + outputs_plan + outputs_request + params_fit + plan_clock +
           plan_clock_exact + plan_outputs + plan_retune + pll_ratio_in_range + pll_registers +
           pll_run_writes + pll_select + register_write + retune_action + si5351_at + si5351_chip +
           si5351_configure + si5351_enable_output + si5351_read + si5351_ready + si5351_result +
           si5351_retune + si5351_retuned + si5351_set_output + si5351_set_output_locked +
           si5351_wait_locked + si5351_wait_ready + si5351_write + writes_change +
           writes_change_of + CLKIN_MAX_HZ + CLKIN_MIN_HZ + PLL_A_CLKIN + PLL_B_CLKIN +
           PLL_INPUT_SOURCE + SPREAD_SPECTRUM + SSC_EN + chip_reference + clkin_divider_code +
           clkin_pll_hz + clkin_reference + crystal_reference + reference_input + frequency +
           hertz + millihertz + calibrated + calibrated_from + literals + CALIBRATION_VERSION +
           CALIBRATION_RECORD_SIZE + CALIBRATION_EEPROM_ADDRESS + calibration_record +
           calibration_status + calibration_read + calibration_bytes + calibration_of +
           MILLIHERTZ_PER_HZ;
}

// This makes the compiler evaluate the sum, so nothing has to run, and it holds the list of terms
// to the number declared: a term dropped by mistake gives 141. The message is required, as
// static_assert without one came only with C++17.
static_assert(public_names() == 142, "every public name is this file's own at global scope");

namespace probe {

using namespace fracdiv;

// The directive above makes fracdiv's names visible as if they were global, the global namespace
// being the nearest one that encloses both probe and fracdiv. A step declared directly in fracdiv
// would so stand level with the variable of this file, neither hiding the other, and its term
// would not compile. For the same reason the public names cannot be summed here: PLL_A, for one,
// would be found in both places.
constexpr int steps_with_the_namespace_in()
{
    // The variables read here have to stay at global scope. Declared inside probe, they would be
    // found first and hide whatever the directive brings in, and the sum would come to 155 even
    // with every step moved up into fracdiv.
    return OUTPUTS_DIVIDER_MAX_LOG2 + OUTPUTS_PER_INTEGER + PLAN_VCO_SLACK_HZ + closest_after +
           closest_divide + closest_divide_rest + closest_end + closest_fits +
           closest_fractions_of_32 + closest_h2 + closest_of_end + closest_of_words +
           closest_quotient_32 + closest_quotient_64 + closest_ratio_of + closest_step_32 +
           closest_stop + closest_stop_at + closest_times + closest_walk_32 + closest_walk_64 +
           lock_bits_of_reset + output_writes_of + outputs_best_vco + outputs_bit + outputs_bound +
           outputs_choose + outputs_closest + outputs_fraction_exact + outputs_fractional +
           outputs_fractional_in_range + outputs_in + outputs_meet + outputs_nearer +
           outputs_neighbour + outputs_neighbours + outputs_output + outputs_output_of +
           outputs_pairs_together + outputs_plan_of + outputs_pll_ratio + outputs_ratio +
           outputs_score + outputs_search + outputs_search_of + outputs_setting + outputs_vco +
           outputs_walk + outputs_walk_on + pack_multisynth + plan_divider + plan_divider_gcd +
           plan_exact_choice + plan_exact_ratio + plan_first_divider + plan_first_exact + plan_gcd +
           plan_gcd_euclid + plan_gcd_halving + plan_last_divider + plan_made + plan_multisynth +
           plan_multisynth_exact + plan_nearer_ratio + plan_r_div_log2 + plan_ratio_of +
           plan_retune_keeps + plan_retune_kept + plan_rule_5 + plan_rule_5_gaps +
           plan_rule_5_nearer + plan_vco_legal + plan_vco_ratio + plan_vco_times_c +
           pll_change_end + pll_change_first + same_write + writes_all_given +
           writes_change_with_run + writes_differ_from + writes_taken + literal_fault +
           literal_read + literal_digit + literal_faulted + literal_digit_read + literal_step +
           literal_character_fault + literal_prefix_fault + literal_fault_of + literal_steps +
           literal_scale + literal_end + literal_of + literal_frequency + calibrated_scale +
           calibrated_sum + calibrated_of + wide + wide_product + wide_divide_rounded +
           CALIBRATION_NOMINAL_AT + CALIBRATION_REFERENCE_AT + CALIBRATION_CHECKSUM_AT +
           calibration_crc_bits + calibration_crc + calibration_checksum + calibration_number +
           calibration_blank + calibration_in_range + calibration_status_of + calibration_read_of +
           calibration_put + plan_ratio + plan_within + plan_coarse + plan_even_from_6 +
           plan_rule_5_millihertz + plan_nearer_of + plan_chosen + plan_ratio_for +
           plan_twice_scale + plan_within_divider + plan_exact_from + plan_r_div_log2_of +
           plan_first_divider_of + plan_exact_of_m + plan_in_range + plan_closest + plan_retune_of +
           OUTPUTS_NONE + OUTPUTS_NOT_ALLOWED + outputs_divider_gcd + outputs_fractional_score +
           outputs_gcd + outputs_inexact + outputs_legal + outputs_members_within + outputs_narrow +
           outputs_near + outputs_on + outputs_quotient + outputs_remainder + outputs_unit +
           outputs_unit_of + OUTPUTS_PER_EXACT + OUTPUTS_PER_WITHIN + outputs_fractional_within +
           outputs_divided + outputs_times + outputs_vco_times_c + outputs_within +
           plan_ratio_within + plan_kept_exact + plan_kept_ratio;
}

// A step's name that had reached fracdiv would already have stopped the build in the function
// above, as an ambiguous term. What the count adds is that no term goes missing: without
// outputs_walk, say, the sum is 154 and the assertion fails.
static_assert(steps_with_the_namespace_in() == 155, "no step's name is in fracdiv itself");

// The public names are fracdiv's, and a step is reached through detail.
static_assert(fracdiv::OUTPUT_COUNT == 6U && fracdiv::PLL_COUNT == 2U &&
                  fracdiv::PLL_RESET == 177U && fracdiv::CRYSTAL_LOAD == 183U &&
                  !fracdiv::NO_PLAN.ok && fracdiv::plan_clock(25000000U, 10000000U).ok &&
                  fracdiv::hertz(1U) == fracdiv::millihertz(1000U) &&
                  fracdiv::CALIBRATION_RECORD_SIZE == 18U,
              "the public names are in fracdiv");
// The opposite check to the sums: the steps are absent from fracdiv itself, yet can be reached,
// and evaluated at compile time, by their full names. The numbers are those of a 10 MHz output:
// 600000000 / 25000000 is a PLL ratio of 24, and 600 MHz over a divider of 60 is 10 MHz, so 60 is
// expected back in output.a. The type uint32_t has to come in through <fracdiv.hpp>, the only
// include.
static_assert(fracdiv::detail::plan_made(25000000U, 0U, 60U,
                                         fracdiv::detail::plan_ratio<uint32_t>{
                                             fracdiv::make_divider_ratio(600000000U, 25000000U),
                                             0U})
                      .output.a == 60U,
              "a step is in fracdiv::detail");

}  // namespace probe
