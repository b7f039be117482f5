# cmake -DRUN=<command;arguments> [-DREPORT=<file>]
#       (-DEXPECTED=<host program> | -DEXPECTED_FILE=<file>) -P compare.cmake
#
# Runs a target's program, whose report comes on its standard output or,
# with REPORT, in that file. Fails unless the target ran to its end and its
# report is the expected one to the byte: what the checks print on the host
# (EXPECTED), or a file's text. Names the lines that differ. Included with
# GOT set instead of RUN, it compares GOT, a report already made.
cmake_minimum_required(VERSION 3.25)

if(EXPECTED_FILE)
    file(READ ${EXPECTED_FILE} expected)
else()
    execute_process(COMMAND ${EXPECTED} OUTPUT_VARIABLE expected RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the checks fail on the host (${status}):\n${expected}")
    endif()
endif()

if(DEFINED GOT)
    set(got "${GOT}")
    set(errors "")
    set(status 0)
elseif(REPORT)
    file(REMOVE ${REPORT})
endif()
if(NOT DEFINED GOT)
    execute_process(COMMAND ${RUN} OUTPUT_VARIABLE got ERROR_VARIABLE errors RESULT_VARIABLE status)
endif()
if(REPORT AND NOT DEFINED GOT)
    set(got "")
    if(EXISTS ${REPORT})
        file(READ ${REPORT} got)
    endif()
endif()

if(status EQUAL 0 AND got STREQUAL expected)
    message(STATUS "the target's report is the expected one:\n${got}")
    return()
endif()

string(REPLACE "\n" ";" expected_lines "${expected}")
string(REPLACE "\n" ";" got_lines "${got}")
list(LENGTH expected_lines expected_count)
list(LENGTH got_lines got_count)
set(count ${expected_count})
if(got_count GREATER count)
    set(count ${got_count})
endif()
set(differences "")
foreach(line RANGE 1 ${count})
    math(EXPR i "${line} - 1")
    set(want "(nothing)")
    set(have "(nothing)")
    if(i LESS expected_count)
        list(GET expected_lines ${i} want)
    endif()
    if(i LESS got_count)
        list(GET got_lines ${i} have)
    endif()
    if(NOT want STREQUAL have)
        string(APPEND differences "  line ${line}: expected '${want}', got '${have}'\n")
    endif()
endforeach()
message(FATAL_ERROR "the target's report is not the expected one (status ${status})\n"
    "${differences}${errors}\n"
    "expected:\n${expected}\ngot:\n${got}")
