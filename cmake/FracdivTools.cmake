# The tools that tests and the benchmark need beyond the host's compiler,
# found once, and the tests left out for want of them.
#
# fracdiv_needs(<result> <what>... TOOLS <VARIABLE=description>...) sets
# <result> when every VARIABLE (of a find_* call) was found. Otherwise each
# <what> (a test, or a target) is noted with the missing descriptions, and
# fracdiv_left_out_summary() lists them all at the end of the configure:
# as a status message, or as an error where FRACDIV_REQUIRE_ALL_TESTS is on.

find_path(SIMAVR_INCLUDE_DIR sim_avr.h PATH_SUFFIXES simavr)
find_library(SIMAVR_LIBRARY simavr)
find_program(AVR_GXX avr-g++)
find_program(AVR_SIZE avr-size)
find_file(AVR_LIBC_IO avr/io.h PATHS /usr/lib/avr/include /usr/avr/include NO_DEFAULT_PATH)
find_program(ARM_GXX arm-none-eabi-g++)
find_program(QEMU_ARM qemu-system-arm)
find_program(ARDUINO_BUILDER arduino-builder)
find_program(ARDUINO_CTAGS arduino-ctags)
find_path(ARDUINO_HARDWARE arduino/avr/platform.txt PATHS /usr/share/arduino/hardware NO_DEFAULT_PATH)
find_program(VALGRIND valgrind)
find_program(READELF readelf)
find_program(OBJDUMP objdump)
find_program(GROFF groff)
find_program(GIT git)
find_program(MAKE_PROGRAM NAMES make gmake)
find_program(PKG_CONFIG pkg-config)
find_program(UNSHARE unshare)
find_program(BASH bash)

# The descriptions, one per tool: what is missing and the Debian package
# that brings it.
set(fracdiv_simavr "SIMAVR_INCLUDE_DIR=sim_avr.h (libsimavr-dev)" "SIMAVR_LIBRARY=libsimavr (libsimavr-dev)")
set(fracdiv_avr "AVR_GXX=avr-g++ (gcc-avr)" "AVR_SIZE=avr-size (binutils-avr)" "AVR_LIBC_IO=avr/io.h (avr-libc)")
set(fracdiv_arm "ARM_GXX=arm-none-eabi-g++ (gcc-arm-none-eabi)")
set(fracdiv_qemu "QEMU_ARM=qemu-system-arm (qemu-system-arm)")
set(fracdiv_arduino "ARDUINO_BUILDER=arduino-builder (arduino-builder)"
    "ARDUINO_CTAGS=arduino-ctags (arduino-ctags)"
    "ARDUINO_HARDWARE=the Arduino AVR core (arduino-core-avr)")

function(fracdiv_needs result)
    cmake_parse_arguments(PARSE_ARGV 1 needs "" "" "TOOLS")
    set(missing "")
    foreach(tool IN LISTS needs_TOOLS)
        string(REGEX MATCH "^([^=]+)=(.*)$" tool "${tool}")
        if(NOT ${CMAKE_MATCH_1})
            list(APPEND missing "${CMAKE_MATCH_2}")
        endif()
    endforeach()
    if(missing)
        list(REMOVE_DUPLICATES missing)
        list(JOIN missing ", " missing)
        foreach(what IN LISTS needs_UNPARSED_ARGUMENTS)
            set_property(GLOBAL APPEND PROPERTY FRACDIV_LEFT_OUT "  ${what}: needs ${missing}")
        endforeach()
        set(${result} FALSE PARENT_SCOPE)
    else()
        set(${result} TRUE PARENT_SCOPE)
    endif()
endfunction()

# fracdiv_cross_build(<name> <folder> <toolchain file>): the programs of
# <folder> (beside the calling CMakeLists.txt) for one core, built by its
# cross compiler as a build of their own, into the folder of the same name
# in the calling build folder.
include(ExternalProject)
function(fracdiv_cross_build name folder toolchain)
    ExternalProject_Add(${name}
        SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/${folder}
        BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/${folder}
        CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/${toolchain}
                   -DCMAKE_BUILD_TYPE=
        BUILD_ALWAYS ON
        INSTALL_COMMAND "")
endfunction()

function(fracdiv_left_out_summary)
    get_property(left_out GLOBAL PROPERTY FRACDIV_LEFT_OUT)
    if(NOT left_out)
        return()
    endif()
    list(JOIN left_out "\n" left_out)
    if(FRACDIV_REQUIRE_ALL_TESTS)
        message(FATAL_ERROR "Tools are missing for these tests and targets:\n${left_out}")
    endif()
    message(STATUS "Left out for want of their tools:\n${left_out}")
endfunction()
