# Included by sketch.cmake where a sketch's SETTINGS set RUNS: the runs of
# one board, one after the other, its EEPROM kept from run to run in one
# file (simavr_run --eeprom), which is blank, every byte 0xFF, before the
# first. For each run R of RUNS, SETTINGS set:
#   R_LINES    the lines typed (simavr_run --input);
#   R_OPTIONS  more options for simavr_run (the modelled chip's log is
#              R.log, typed input R.input, in BUILD);
#   R_CHECK    the arguments of CHECKER, run after the run, @LOG@ and @INPUT@
#              standing for R's log and input (none: no check);
#   R_EEPROM   what the EEPROM holds after the run: "blank", "unchanged"
#              (what it held before the run), or the 36 hexadecimal digits
#              of the bytes from address 0 on, the rest blank.
# The serial output of the runs, each after a line "--- R", must be the
# expected text.
set(eeprom ${BUILD}/eeprom.bin)
string(REPEAT "ff" 1024 blank)
set(got "")
foreach(run IN LISTS RUNS)
    set(input ${BUILD}/${run}.input)
    set(log ${BUILD}/${run}.log)
    list(JOIN ${run}_LINES "\n" typed)
    file(WRITE ${input} "${typed}\n")
    set(before ${blank})
    if(EXISTS ${eeprom})
        file(READ ${eeprom} before HEX)
    endif()
    execute_process(
        COMMAND ${RUNNER} --eeprom ${eeprom} --chip ${log} --input ${input} ${${run}_OPTIONS} ${program}
        OUTPUT_VARIABLE out ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "run ${run}: simavr_run failed (${status}):\n${errors}")
    endif()
    string(APPEND got "--- ${run}\n${out}")

    if(NOT EXISTS ${eeprom})
        message(FATAL_ERROR "run ${run}: simavr_run left no EEPROM in ${eeprom}")
    endif()
    file(READ ${eeprom} after HEX)
    set(wanted "${${run}_EEPROM}")
    if(wanted STREQUAL "blank")
        set(wanted ${blank})
    elseif(wanted STREQUAL "unchanged")
        set(wanted ${before})
    else()
        string(TOLOWER "${wanted}" wanted)
        string(LENGTH "${wanted}" digits)
        math(EXPR rest "1024 - ${digits} / 2")
        string(REPEAT "ff" ${rest} tail)
        string(APPEND wanted ${tail})
    endif()
    if(NOT after STREQUAL wanted)
        string(SUBSTRING "${after}" 0 36 held)
        message(FATAL_ERROR "run ${run}: the EEPROM is not what the run should leave "
            "(${${run}_EEPROM}): it begins ${held}")
    endif()

    if(${run}_CHECK)
        string(REPLACE "@LOG@" "${log}" check "${${run}_CHECK}")
        string(REPLACE "@INPUT@" "${input}" check "${check}")
        check_chip("run ${run}" ${check})
    endif()
endforeach()
set(GOT "${got}")
include(${CMAKE_CURRENT_LIST_DIR}/compare.cmake)
