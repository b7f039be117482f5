# cmake -DCHECK=... -DPROGRAM=... [-DARGS=a;b] [-DREFERENCE=... -DVALGRIND=... -DREADELF=... -DOBJDUMP=...]
#       -P check.cmake
#
# CHECK is one of: links_libc_alone; no_division_in_main; costs_no_more_than_c
# (PROGRAM against REFERENCE, the same report in plain C, within 1%);
# costs_at_most_twice (PROGRAM run with ARGS against REFERENCE, fracdiv).

function(run)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${ARGN}: ${rc}\n${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

# Each run logs to a file of its own: the checks of one CHECK with other
# ARGS run at the same time.
function(instructions program result)
    string(MAKE_C_IDENTIFIER "${CHECK}-${result}-${ARGS}" name)
    set(log ${CMAKE_CURRENT_BINARY_DIR}/callgrind-${name}.log)
    run(${VALGRIND} --tool=callgrind --callgrind-out-file=/dev/null --log-file=${log} ${program}
        ${ARGN})
    file(STRINGS ${log} refs REGEX "Collected : [0-9]+")
    string(REGEX MATCH "[0-9]+$" count "${refs}")
    if(NOT count)
        message(FATAL_ERROR "no instruction count for ${program}")
    endif()
    set(${result} ${count} PARENT_SCOPE)
endfunction()

if(CHECK STREQUAL "links_libc_alone")
    run(${READELF} -d ${PROGRAM})
    string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${out}")
    if(NOT needed STREQUAL "Shared library: [libc.so.6]")
        message(FATAL_ERROR "${PROGRAM} needs ${needed}")
    endif()
elseif(CHECK STREQUAL "no_division_in_main")
    run(${OBJDUMP} -d --no-show-raw-insn --disassemble=main ${PROGRAM})
    if(NOT out MATCHES "<main>:")
        message(FATAL_ERROR "no main in ${PROGRAM}")
    endif()
    if(out MATCHES "\t(i?div[a-z]*) ")
        message(FATAL_ERROR "main divides at run time:\n${out}")
    endif()
elseif(CHECK STREQUAL "costs_no_more_than_c" OR CHECK STREQUAL "costs_at_most_twice")
    # Percent of the reference's count that the program may take.
    set(percent 101)
    if(CHECK STREQUAL "costs_at_most_twice")
        set(percent 200)
    endif()
    instructions(${PROGRAM} ours ${ARGS})
    instructions(${REFERENCE} theirs)
    math(EXPR allowed "${theirs} * ${percent} / 100")
    message(STATUS "${PROGRAM} ${ARGS}: ${ours} instructions; ${REFERENCE}: ${theirs}; allowed: ${allowed}")
    if(ours GREATER allowed)
        message(FATAL_ERROR "${PROGRAM} costs ${ours} instructions, more than ${allowed}")
    endif()
else()
    message(FATAL_ERROR "unknown check '${CHECK}'")
endif()
