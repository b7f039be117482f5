# cmake -DRUNNER=<simavr_run> -DPROGRAMS=<bench/avr build folder> -DSIZE=<avr-size> -P report.cmake
#
# What the run-time path encode_divider_params(make_divider_ratio(x, y))
# costs on an ATmega328P built as the Arduino core builds: cycles per call
# over a table of ratios, and the flash that the call adds to a program.
# Fails when a call takes more than 3000 cycles or adds more than 1024 bytes.
cmake_minimum_required(VERSION 3.25)

set(cycle_limit 3000)
set(flash_limit 1024)

execute_process(COMMAND ${RUNNER} --halt ${PROGRAMS}/divider_cycles.elf
    OUTPUT_VARIABLE table RESULT_VARIABLE status COMMAND_ECHO NONE)
if(NOT status EQUAL 0 OR table STREQUAL "")
    message(FATAL_ERROR "the cycle count did not run (${status}):\n${table}")
endif()

# Lines of "<cycles> <dividend> <divisor> <name>".
string(REGEX MATCHALL "[^\n]+" rows "${table}")
set(counts "")
foreach(row IN LISTS rows)
    string(REGEX MATCH "^[0-9]+" cycles "${row}")
    list(APPEND counts ${cycles})
endforeach()
list(LENGTH counts n)
if(n EQUAL 0)
    message(FATAL_ERROR "no cycle counts in:\n${table}")
endif()
list(SORT counts COMPARE NATURAL)
math(EXPR middle "${n} / 2")
list(GET counts 0 least)
list(GET counts -1 most)
list(GET counts ${middle} median)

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
flash(${PROGRAMS}/flash_without_call.elf without)
flash(${PROGRAMS}/flash_with_call.elf with)
math(EXPR added "${with} - ${without}")

message("ATmega328P at 16 MHz, built as the Arduino core builds a sketch:\n"
    "encode_divider_params(make_divider_ratio(x, y)), cycles counted by Timer1\n\n"
    "cycles  dividend / divisor\n${table}\n"
    "cycles per call over ${n} ratios: min ${least}, median ${median}, max ${most} (limit ${cycle_limit})\n"
    "flash added to a program with no division of its own: ${added} bytes (${without} without the call, ${with} with it; limit ${flash_limit})")
if(most GREATER cycle_limit OR added GREATER flash_limit)
    message(FATAL_ERROR "over the limit")
endif()
