# cmake -DCOMPILER=... -DSOURCE=... -DINCLUDE=... -DLITERAL=... -DMILLIHERTZ=...
#       [-DMESSAGE=...] -P refused_literal.cmake
# Compiles SOURCE with FRACDIV_LITERAL set to LITERAL. With MESSAGE, passes
# only when the compiler stops and says MESSAGE, the reason the literal is
# refused; without it, only when it compiles (to MILLIHERTZ).
cmake_minimum_required(VERSION 3.25)

execute_process(
    COMMAND ${COMPILER} -std=c++17 -fsyntax-only -I${INCLUDE}
        -DFRACDIV_LITERAL=${LITERAL} -DFRACDIV_MILLIHERTZ=${MILLIHERTZ} ${SOURCE}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(DEFINED MESSAGE)
    if(status EQUAL 0)
        message(FATAL_ERROR "${LITERAL} compiled: it should be refused (${MESSAGE})")
    endif()
    string(FIND "${output}" "${MESSAGE}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${LITERAL} was refused, but not because \"${MESSAGE}\":\n${output}")
    endif()
elseif(NOT status EQUAL 0)
    message(FATAL_ERROR "${LITERAL} did not compile:\n${output}")
endif()
