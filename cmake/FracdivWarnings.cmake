# fracdiv_warnings(target): the project's warnings, as errors, for a target
# of its own code, whatever core or standard it is built for (the target
# checks build C++11, as sketches are).
function(fracdiv_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow)
    set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ON)
endfunction()
