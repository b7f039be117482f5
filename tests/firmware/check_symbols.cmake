# cmake -DNM=... -DOBJECTS=a.o;b.o -DDEFINED=symbol;... -P check_symbols.cmake
# Fails unless every undefined symbol is a compiler runtime helper
# (__aeabi_*) or one of the four that the compiler may call in any
# freestanding program to copy, move, clear or compare memory, and unless
# each DEFINED symbol is defined.
cmake_minimum_required(VERSION 3.25)
foreach(object IN LISTS OBJECTS)
    execute_process(COMMAND ${NM} -u ${object} OUTPUT_VARIABLE undefined COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${NM} --defined-only ${object} OUTPUT_VARIABLE defined COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "[^ \n]+\n" symbols "${undefined}")
    foreach(symbol IN LISTS symbols)
        string(STRIP "${symbol}" symbol)
        if(NOT symbol MATCHES "^(__aeabi_.*|memcpy|memmove|memset|memcmp)$")
            message(FATAL_ERROR "${object} needs ${symbol}")
        endif()
        message(STATUS "${object} needs ${symbol}")
    endforeach()
    foreach(symbol IN LISTS DEFINED)
        if(NOT defined MATCHES " T ${symbol}\n")
            message(FATAL_ERROR "${object} does not define ${symbol}")
        endif()
    endforeach()
endforeach()
