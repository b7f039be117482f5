# cmake -DSOURCE=<source tree> -DWORK=<folder> -DVERSION=<the project's version>
#       [-DPKG_CONFIG=<pkg-config>] -P version_change.cmake
#
# The version is written once, in project() of CMakeLists.txt. In a copy of
# the tree with only that changed, the default build installs files of which
# none still shows the old version, and the man page, the pkg-config file and
# the CMake package version show the new one.
cmake_minimum_required(VERSION 3.25)
set(new_version 98.76.54)

file(REMOVE_RECURSE ${WORK})
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE} ${SOURCE}/* ${SOURCE}/.*)
list(REMOVE_ITEM entries build .git . ..)
foreach(entry IN LISTS entries)
    file(COPY ${SOURCE}/${entry} DESTINATION ${WORK}/tree)
endforeach()

file(READ ${WORK}/tree/CMakeLists.txt lists)
string(REPLACE "." "\\." old "${VERSION}")
string(REGEX REPLACE "(project\\(fracdiv[^)]*[ \t\n]VERSION[ \t\n]+)${old}([ \t\n)])"
    "\\1${new_version}\\2" changed "${lists}")
if(changed STREQUAL lists)
    message(FATAL_ERROR "no VERSION ${VERSION} in project() of ${SOURCE}/CMakeLists.txt")
endif()
file(WRITE ${WORK}/tree/CMakeLists.txt "${changed}")

foreach(step IN ITEMS "--preset;default" "--build;build/default"
        "--install;build/default;--prefix;${WORK}/installed")
    execute_process(COMMAND ${CMAKE_COMMAND} ${step} WORKING_DIRECTORY ${WORK}/tree
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(GLOB_RECURSE installed ${WORK}/installed/*)
foreach(file IN LISTS installed)
    file(STRINGS ${file} old_lines REGEX "${old}")
    if(old_lines)
        message(FATAL_ERROR "${file} still shows version ${VERSION}: ${old_lines}")
    endif()
endforeach()
foreach(file IN ITEMS share/man/man1/fracdiv.1 share/man/man1/fracdiv-plan.1 share/pkgconfig/fracdiv.pc
        share/cmake/fracdiv/fracdivConfigVersion.cmake)
    file(STRINGS ${WORK}/installed/${file} new_lines REGEX "98\\.76\\.54")
    if(NOT new_lines)
        message(FATAL_ERROR "${file} does not show the new version ${new_version}")
    endif()
endforeach()
if(PKG_CONFIG)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${WORK}/installed/share/pkgconfig
            ${PKG_CONFIG} --modversion fracdiv
        OUTPUT_VARIABLE modversion OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT modversion STREQUAL new_version)
        message(FATAL_ERROR "pkg-config says version '${modversion}'")
    endif()
endif()
message(STATUS "every installed file shows version ${new_version}, none ${VERSION}")
