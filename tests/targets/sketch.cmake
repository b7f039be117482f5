# cmake -DBUILDER=<tools/build-sketch> -DLIBRARY=<this repository>
#       -DSKETCH=<file.ino> -DBUILD=<folder> -DRUNNER=<simavr_run>
#       -DEXPECTED_FILE=<file> [-DSETTINGS=<file> -DCHECKER=<chip_check>]
#       [-DSIZES=<docs/i2c.md>] -P sketch.cmake
#
# Builds a sketch for an Uno, with this repository as a library in a
# sketchbook's libraries/ folder, runs it on the simulated ATmega328P (for a
# simulated second, unless told otherwise) and fails unless its serial
# output is the expected text, byte for byte. SETTINGS, a sketch's own, may
# set RUN_OPTIONS, more options for simavr_run (the modelled chip, typed
# input), and CHECK_OPTIONS, the arguments of CHECKER, run afterwards; what
# CHECKER prints on stdout is shown. Or it may set RUNS, runs one after the
# other on one board whose EEPROM lasts from run to run (sketch_runs.cmake).
cmake_minimum_required(VERSION 3.25)

# The sketchbook holds the repository under the library's name, as a clone
# into libraries/ would.
set(sketchbook ${BUILD}/sketchbook)
file(REMOVE_RECURSE ${BUILD})
file(MAKE_DIRECTORY ${sketchbook}/libraries)
file(CREATE_LINK ${LIBRARY} ${sketchbook}/libraries/fracdiv SYMBOLIC)

execute_process(COMMAND ${BUILDER} ${SKETCH} ${BUILD}/out ${sketchbook}/libraries
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
get_filename_component(name ${SKETCH} NAME)
set(program ${BUILD}/out/${name}.elf)
if(NOT status EQUAL 0 OR NOT EXISTS ${program})
    message(FATAL_ERROR "the Arduino builder did not build ${SKETCH} (${status}):\n${log}")
endif()
string(REGEX MATCH "Sketch uses ([0-9]+) bytes[^\n]*\nGlobal variables use ([0-9]+) bytes[^\n]*"
    size "${log}")
set(flash ${CMAKE_MATCH_1})
set(ram ${CMAKE_MATCH_2})
message(STATUS "${size}")
# Where the sizes' table (docs/i2c.md) gives the sketch's size, it must be the
# builder's.
if(SIZES)
    get_filename_component(sketch_name ${SKETCH} NAME_WE)
    file(STRINGS ${SIZES} shown REGEX "^\\| `${sketch_name}` \\| [0-9]+ bytes \\| [0-9]+ bytes \\|$")
    if(shown AND NOT shown STREQUAL "| `${sketch_name}` | ${flash} bytes | ${ram} bytes |")
        message(FATAL_ERROR "${SIZES} shows '${shown}'; the builder reports ${flash} bytes of "
            "flash and ${ram} bytes of RAM")
    endif()
endif()

# CHECKER with these arguments, on what a run of the sketch did to the
# modelled chip; what it measured is shown, and a broken rule fails the
# test. The run, in the messages, is `what`.
function(check_chip what)
    execute_process(COMMAND ${CHECKER} ${ARGN}
        OUTPUT_VARIABLE measured ERROR_VARIABLE problems RESULT_VARIABLE status)
    if(measured)
        message(STATUS "${what}, what each step put on the bus:\n${measured}")
    endif()
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what}: what the sketch did to the chip breaks its rules:\n${problems}")
    endif()
    message(STATUS "${what}: what the sketch did to the chip keeps to its rules")
endfunction()

set(RUN_OPTIONS "")
set(CHECK_OPTIONS "")
set(RUNS "")
if(SETTINGS)
    include(${SETTINGS})
endif()
if(RUNS)
    include(${CMAKE_CURRENT_LIST_DIR}/sketch_runs.cmake)
    return()
endif()
set(RUN ${RUNNER} ${RUN_OPTIONS} ${program})
include(${CMAKE_CURRENT_LIST_DIR}/compare.cmake)
if(CHECK_OPTIONS)
    check_chip("the run" ${CHECK_OPTIONS})
endif()
