# cmake -DSOURCE=<tests/firmware> -DBUILD=<folder> -DTOOLCHAIN=<file> [-DOPTIONS=<-D...>] -P build.cmake
#
# Configures and builds the firmware project with a cross toolchain; fails
# on any CMake warning as on an error.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${BUILD})
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} --toolchain ${TOOLCHAIN} ${OPTIONS}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR err MATCHES "CMake Warning")
    message(FATAL_ERROR "configuring the firmware project (${status}):\n${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "building the firmware project (${status}):\n${out}${err}")
endif()
message(STATUS "${out}")
