# cmake -DRUNNER=<simavr_run> -DPROGRAMS=<bench/avr build folder> -DSIZE=<avr-size>
#       -DHOST_RATE=<plan_rate> -P report.cmake
#
# What the run-time paths cost on an ATmega328P built as the Arduino core
# builds: cycles over a table of operands, and the flash that the path adds
# to a program; then the host's rate of the exhaustive plan check. Fails
# when a path is over the limits that its measure() call below sets. The
# paths:
#   encode_divider_params(make_divider_ratio(x, y))
#   one frequency change (plan_clock, both encode_divider_params, both
#     register blocks)
#   one exact frequency change (plan_clock_exact, both encode_divider_params,
#     both register blocks); the walk for a candidate within half a
#     millihertz may try several, and the closest fraction's walk is a loop
#     that keeps the stack flat, at some cost in flash
#   one retune step (plan_retune, the PLL's encode_divider_params and
#     register block); most close steps need a closest fraction, a continued
#     fraction of a dozen steps or more
#   one exact frequency change in millihertz (plan_clock_exact of two
#     frequencies, as above), over a table of calibrated references and
#     millihertz outputs, each row at most 40000 cycles plus 25000 for each
#     candidate divider that the plan walks (walk_limit); its 64-bit steps
#     are long on a core of 8-bit registers
#   one retune step in millihertz (plan_retune of two frequencies, as
#     above), over the same table: the kept divider's ratio and, where the
#     divider must change, the exact plan
#   one whole-chip configuration of three outputs (plan_outputs and
#     configuration_writes): one search for both units, in 64-bit values,
#     whose gcds take 32 bits where the values fit
#   the same in millihertz (calibrated references, outputs with fractions
#     of a hertz); the flash is the same program's, as plan_outputs holds
#     both
# Where a path can take longer than Timer1's 65536-cycle period, an
# interrupt counts the overflows, so that the figures take 32 bits.
cmake_minimum_required(VERSION 3.25)

function(flash program result)
    execute_process(COMMAND ${SIZE} ${program} OUTPUT_VARIABLE out RESULT_VARIABLE status)
    string(REGEX MATCH "\n[ \t]*([0-9]+)[ \t]+([0-9]+)" row "${out}")
    if(NOT status EQUAL 0 OR NOT row)
        message(FATAL_ERROR "no size for ${program}:\n${out}")
    endif()
    # Flash holds the code and the initial values of .data.
    math(EXPR bytes "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2}")
    set(${result} ${bytes} PARENT_SCOPE)
endfunction()

set(over "")

# limit_check(<note> <cycles> <limit> <text>): for a limit above 0 (0 sets
# none), sets <note> to " (limit <limit>)" and, where the cycles are over
# it, adds the text as a line of over, both in the caller's scope.
function(limit_check note value limit text)
    set(${note} "" PARENT_SCOPE)
    if(limit GREATER 0)
        set(${note} " (limit ${limit})" PARENT_SCOPE)
        if(value GREATER limit)
            set(over "${over}${text}\n" PARENT_SCOPE)
        endif()
    endif()
endfunction()

# measure(<what> <cycles program> <header> <median limit> <max limit>
#         <flash without> <flash with> <flash limit> [<simavr_run options>...]):
# a cycle limit of 0 sets none; the options go to simavr_run (--cycles N
# for a program that runs longer than a simulated second). The program
# prints lines of "<cycles> <operands...> <name>".
function(measure what program header median_limit max_limit without with flash_limit)
    execute_process(COMMAND ${RUNNER} --halt ${ARGN} ${PROGRAMS}/${program}.elf
        OUTPUT_VARIABLE table RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR table STREQUAL "")
        message(FATAL_ERROR "the cycle count of ${what} did not run (${status}):\n${table}")
    endif()
    string(REGEX MATCHALL "[^\n]+" rows "${table}")
    set(counts "")
    foreach(row IN LISTS rows)
        string(REGEX MATCH "^[0-9]+" cycles "${row}")
        list(APPEND counts ${cycles})
    endforeach()
    list(LENGTH counts n)
    list(SORT counts COMPARE NATURAL)
    math(EXPR middle "${n} / 2")
    list(GET counts 0 least)
    list(GET counts -1 most)
    list(GET counts ${middle} median)
    flash(${PROGRAMS}/${without}.elf flash_without)
    flash(${PROGRAMS}/${with}.elf flash_with)
    math(EXPR added "${flash_with} - ${flash_without}")

    limit_check(median_note ${median} ${median_limit} "${what}: median ${median} cycles")
    limit_check(max_note ${most} ${max_limit} "${what}: ${most} cycles")
    if(added GREATER flash_limit)
        set(over "${over}${what}: ${added} bytes\n")
    endif()
    set(over "${over}" PARENT_SCOPE)
    set(table "${table}" PARENT_SCOPE)
    message("${what}\n\ncycles  ${header}\n${table}\n"
        "cycles over ${n}: min ${least}, median ${median}${median_note}, max ${most}${max_note}\n"
        "flash added to a program with no division of its own: ${added} bytes "
        "(${flash_without} without, ${flash_with} with; limit ${flash_limit})\n")
endfunction()

# walk_limit(<what> <base> <each>): every row of the table that measure()
# ran last, "<cycles> <candidates> ...", within base + each * candidates.
function(walk_limit what base each)
    string(REGEX MATCHALL "[^\n]+" rows "${table}")
    set(worst 0)
    foreach(row IN LISTS rows)
        if(NOT row MATCHES "^([0-9]+) ([0-9]+) ")
            message(FATAL_ERROR "a row of ${what} without its candidates: ${row}")
        endif()
        math(EXPR limit "${base} + ${each} * ${CMAKE_MATCH_2}")
        math(EXPR share "${CMAKE_MATCH_1} * 1000 / ${limit}")
        if(share GREATER worst)
            set(worst ${share})
        endif()
        if(CMAKE_MATCH_1 GREATER limit)
            set(over "${over}${what}: ${row} (limit ${limit})\n" PARENT_SCOPE)
        endif()
    endforeach()
    math(EXPR whole "${worst} / 10")
    math(EXPR tenth "${worst} % 10")
    message("the row nearest its limit of ${base} + ${each} per candidate: "
        "${whole}.${tenth}% of it\n")
endfunction()

message("ATmega328P at 16 MHz, built as the Arduino core builds a sketch; cycles counted by Timer1\n")
measure("encode_divider_params(make_divider_ratio(x, y))" divider_cycles "dividend divisor"
    0 3000 divider_flash_without_call divider_flash_with_call 1024)
measure("one frequency change: plan_clock, both encode_divider_params, both register blocks"
    plan_cycles "reference output" 5500 10000 plan_flash_without_change plan_flash_with_change 2048)
measure("one exact frequency change: plan_clock_exact, both encode_divider_params, both register blocks"
    exact_cycles "reference output" 10000 80000 plan_flash_without_change exact_flash_with_change 4608)
measure("one retune step: plan_retune, the PLL's encode_divider_params and register block"
    retune_cycles "reference from output" 17000 40000 retune_flash_without_step retune_flash_with_step 4928)
measure("one exact frequency change in millihertz: plan_clock_exact, both encode_divider_params, both register blocks"
    millihertz_cycles "candidates reference output" 100000 0
    millihertz_flash_without_change millihertz_flash_with_change 9280 --cycles 1600000000)
walk_limit("one exact frequency change in millihertz" 40000 25000)
measure("one retune step in millihertz: plan_retune, the PLL's encode_divider_params and register block"
    millihertz_retune_cycles "reference from output" 60000 0
    millihertz_retune_flash_without_step millihertz_retune_flash_with_step 10240
    --cycles 1600000000)
measure("one whole-chip configuration of three outputs: plan_outputs, configuration_writes"
    outputs_cycles "reference output_0 output_1 output_2" 0 7700000
    outputs_flash_without_configuration outputs_flash_with_configuration 16384
    --cycles 1600000000)
measure("the same in millihertz: calibrated references, outputs with fractions of a hertz"
    outputs_millihertz_cycles "reference output_0 output_1 output_2" 270000 14500000
    outputs_flash_without_configuration outputs_flash_with_configuration 16384
    --cycles 1600000000)

execute_process(COMMAND ${HOST_RATE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the host's plan rate did not run (${status})")
endif()

if(over)
    message(FATAL_ERROR "over the limit:\n${over}")
endif()
