# Settings for every target of this project's own code: standard C++17, its
# warnings as errors and, when asked for, the sanitizers.
function(fracdiv_own_target target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow)
    target_compile_features(${target} PRIVATE cxx_std_17)
    set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ON CXX_EXTENSIONS OFF)
    if(FRACDIV_SANITIZE)
        target_compile_options(${target} PRIVATE
            -fsanitize=${FRACDIV_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=${FRACDIV_SANITIZE})
    endif()
endfunction()
