# cmake -DREADME=<README.md> -DSOURCE=<folder> and sketch.cmake's variables
#       -P readme_sketch.cmake
#
# The quick start's sketch, as a reader copies it out of README.md (the cpp
# block that includes Wire.h), built and run as the examples are.
cmake_minimum_required(VERSION 3.25)

file(READ ${README} text)
string(REGEX MATCH "```cpp\n(#include <Wire.h>[^`]*)```" block "${text}")
if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "${README} shows no sketch (a cpp block that includes Wire.h)")
endif()
file(REMOVE_RECURSE ${SOURCE})
file(WRITE ${SOURCE}/QuickStart/QuickStart.ino "${CMAKE_MATCH_1}")
set(SKETCH ${SOURCE}/QuickStart/QuickStart.ino)
include(${CMAKE_CURRENT_LIST_DIR}/sketch.cmake)
