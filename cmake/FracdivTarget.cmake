# Warnings as errors for a target of this project's own code, whatever
# standard it is built to (the target checks build C++11 as sketches do).
function(fracdiv_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow)
    set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ON)
endfunction()

# Settings for every host target of this project's own code: standard C++17,
# its warnings as errors and, when asked for, the sanitizers, which a test
# harness that is not code under test may decline with UNSANITIZED.
function(fracdiv_own_target target)
    cmake_parse_arguments(PARSE_ARGV 1 own "UNSANITIZED" "" "")
    fracdiv_warnings(${target})
    target_compile_features(${target} PRIVATE cxx_std_17)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    if(FRACDIV_SANITIZE AND NOT own_UNSANITIZED)
        target_compile_options(${target} PRIVATE
            -fsanitize=${FRACDIV_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=${FRACDIV_SANITIZE})
    endif()
endfunction()
