# fracdiv_host_target(target [UNSANITIZED]): a program of the project's own
# that runs on the build machine. Standard C++17, the project's warnings as
# errors and, when FRACDIV_SANITIZE asks for them, the sanitizers, which a
# harness that is not code under test may decline with UNSANITIZED.
include(${CMAKE_CURRENT_LIST_DIR}/FracdivWarnings.cmake)

function(fracdiv_host_target target)
    cmake_parse_arguments(PARSE_ARGV 1 host "UNSANITIZED" "" "")
    fracdiv_warnings(${target})
    target_compile_features(${target} PRIVATE cxx_std_17)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    if(FRACDIV_SANITIZE AND NOT host_UNSANITIZED)
        target_compile_options(${target} PRIVATE
            -fsanitize=${FRACDIV_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=${FRACDIV_SANITIZE})
    endif()
endfunction()
