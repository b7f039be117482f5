# Settings for every target of this project's own code: its warnings as
# errors and, when asked for, the sanitizers.
function(fracdiv_own_target target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow)
    set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ON)
    if(FRACDIV_SANITIZE)
        target_compile_options(${target} PRIVATE
            -fsanitize=${FRACDIV_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=${FRACDIV_SANITIZE})
    endif()
endfunction()
