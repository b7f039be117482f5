# cmake -DNM=... -DOBJECTS=a.o;b.o -DDEFINED=symbol -P check_symbols.cmake
# Fails unless every undefined symbol is a compiler runtime helper
# (__aeabi_*) and DEFINED is defined.
foreach(object IN LISTS OBJECTS)
    execute_process(COMMAND ${NM} -u ${object} OUTPUT_VARIABLE undefined COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${NM} --defined-only ${object} OUTPUT_VARIABLE defined COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "[^ \n]+\n" symbols "${undefined}")
    foreach(symbol IN LISTS symbols)
        string(STRIP "${symbol}" symbol)
        if(NOT symbol MATCHES "^__aeabi_")
            message(FATAL_ERROR "${object} needs ${symbol}")
        endif()
        message(STATUS "${object} needs ${symbol}")
    endforeach()
    if(NOT defined MATCHES " T ${DEFINED}\n")
        message(FATAL_ERROR "${object} does not define ${DEFINED}")
    endif()
endforeach()
