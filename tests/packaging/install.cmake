# cmake -DBUILD=<build folder> -DPREFIX=<folder> -P install.cmake
#
# Installs the build into PREFIX, afresh, and fails unless every file a user
# is promised is there and the headers sit in a folder of the project's own:
# include/ holds fracdiv/ and nothing else.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
    COMMAND_ECHO STDOUT COMMAND_ERROR_IS_FATAL ANY)
foreach(file IN ITEMS bin/fracdiv bin/fracdiv-plan share/man/man1/fracdiv-plan.1
        include/fracdiv/chip/chip.h
        include/fracdiv/divider/divider.h include/fracdiv/divider/closest.h
        include/fracdiv/plan/plan.h include/fracdiv/plan/outputs.h
        include/fracdiv/plan/frequency.h include/fracdiv/calibration/record.h
        include/fracdiv/registers/registers.h include/fracdiv/registers/configuration.h
        include/fracdiv/i2c/i2c.h
        include/fracdiv/fracdiv.h include/fracdiv/fracdiv.hpp share/man/man1/fracdiv.1
        share/cmake/fracdiv/fracdivConfig.cmake share/cmake/fracdiv/fracdivConfigVersion.cmake
        share/pkgconfig/fracdiv.pc)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
file(GLOB include_folders RELATIVE ${PREFIX}/include ${PREFIX}/include/*)
if(NOT include_folders STREQUAL "fracdiv")
    message(FATAL_ERROR "include/ holds ${include_folders}; only fracdiv/ belongs there")
endif()
