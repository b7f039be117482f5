# The README's host program, as a reader copies it: compiled as C++11 with
# the checkout on the include path, it prints what `fracdiv-plan
# --format=csv 10MHz` prints below its header line.
# -DREADME= -DSOURCE_DIR= -DCXX= -DWORK= -DPLAN= (the built fracdiv-plan)
file(READ ${README} text)
string(REGEX MATCH "```cpp\n(#include <cstdio>[^`]*int main\\(\\)[^`]*)```" block "${text}")
if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "${README} shows no host program (a cpp block with int main())")
endif()
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/readme_example.cpp "${CMAKE_MATCH_1}")
execute_process(COMMAND ${CXX} -std=c++11 -Wall -Wextra -Werror -I${SOURCE_DIR}
        ${WORK}/readme_example.cpp -o ${WORK}/readme_example
    RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the README's host program does not compile:\n${errors}")
endif()
execute_process(COMMAND ${WORK}/readme_example RESULT_VARIABLE status OUTPUT_VARIABLE printed)
execute_process(COMMAND ${PLAN} --format=csv 10MHz OUTPUT_VARIABLE csv)
string(REGEX REPLACE "^address,value\n" "" csv "${csv}")
if(NOT status EQUAL 0 OR NOT printed STREQUAL csv)
    message(FATAL_ERROR "the README's host program gives status ${status} and prints\n${printed}\n"
        "where fracdiv-plan --format=csv 10MHz prints\n${csv}")
endif()
