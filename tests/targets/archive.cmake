# cmake -DGIT=<git> -DSOURCE=<checkout> -DBUILD=<folder> -DBUILDER=<tools/build-sketch>
#       -P archive.cmake
#
# The repository as users download it: `git archive` of HEAD, which leaves
# out what .gitattributes marks export-ignore. Fails when the archive holds a
# development-only dot-file, lacks what a packager needs, or when an example
# built from it draws the builder's "Spurious" warning; then builds and
# installs the default build from it.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${BUILD})
file(MAKE_DIRECTORY ${BUILD}/libraries/fracdiv)
set(tree ${BUILD}/libraries/fracdiv)
execute_process(COMMAND ${GIT} -C ${SOURCE} archive --format=tar -o ${BUILD}/fracdiv.tar HEAD
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${BUILD}/fracdiv.tar
    WORKING_DIRECTORY ${tree} COMMAND_ERROR_IS_FATAL ANY)

file(GLOB dot_files RELATIVE ${tree} ${tree}/.*)
if(dot_files)
    message(FATAL_ERROR "the archive holds ${dot_files}: mark them export-ignore in .gitattributes")
endif()
foreach(needed IN ITEMS LICENSE README.md CMakeLists.txt CMakePresets.json library.properties
        fracdiv.h divider/divider.h man/fracdiv.1.in docs/planning.md tests/CMakeLists.txt
        tools/build-sketch)
    if(NOT EXISTS ${tree}/${needed})
        message(FATAL_ERROR "the archive lacks ${needed}")
    endif()
endforeach()

file(GLOB sketches LIST_DIRECTORIES true RELATIVE ${tree}/examples ${tree}/examples/*)
foreach(sketch IN LISTS sketches)
    execute_process(
        COMMAND ${BUILDER} ${tree}/examples/${sketch}/${sketch}.ino ${BUILD}/${sketch} ${BUILD}/libraries
        OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "examples/${sketch} does not build from the archive (${status}):\n${log}")
    endif()
    if(log MATCHES "Spurious[^\n]*")
        message(FATAL_ERROR "examples/${sketch} from the archive: ${CMAKE_MATCH_0}")
    endif()
    message(STATUS "examples/${sketch} builds from the archive with no warning")
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} --preset default
    WORKING_DIRECTORY ${tree} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${tree}/build/default
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${tree}/build/default --prefix ${BUILD}/installed
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "the default build configures, builds and installs from the archive")
