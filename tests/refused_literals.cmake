# The frequency literals that must not compile, a test each: the compiler
# must stop with the message of the literal's own reason, so that a typo
# in the test, or another error, fails it. Two that must compile, to their
# millihertz, show that the harness compiles a good literal.
#   name|literal|millihertz or the message
set(literal_cases
    "finer_than_a_millihertz|1.4648_Hz|whole millihertz"
    "finer_than_a_millihertz_in_kHz|25.0000001_kHz|whole millihertz"
    "finer_than_a_millihertz_in_MHz|7.0740005001_MHz|whole millihertz"
    "above_the_range|18446744073709551.616_Hz|at most 2^64 - 1 millihertz"
    "above_the_range_in_MHz|18446744074_MHz|at most 2^64 - 1 millihertz"
    "above_the_range_of_any_integer|18446744073709551616_Hz|at most 2^64 - 1 millihertz"
    "exponent|1e3_Hz|has no exponent"
    "exponent_with_a_point|1.5E6_Hz|has no exponent"
    "digit_separator|1'000_Hz|has no digit separator"
    "hexadecimal|0x10_Hz|no hexadecimal or binary"
    "hexadecimal_floating|0x1p3_Hz|no hexadecimal or binary"
    "binary|0b1010_Hz|no hexadecimal or binary"
    "octal|010_Hz|has no leading zero"
    "leading_zero_before_the_point|00.5_Hz|has no leading zero"
    "accepted_0_Hz|0_Hz|0"
    "accepted_7.0740005_MHz|7.0740005_MHz|7074000500")
foreach(literal_case IN LISTS literal_cases)
    string(REPLACE "|" ";" fields "${literal_case}")
    list(GET fields 0 name)
    list(GET fields 1 literal)
    list(GET fields 2 expected)
    if(name MATCHES "^accepted_")
        set(expectation -DMILLIHERTZ=${expected}U)
    else()
        set(expectation -DMILLIHERTZ=0U "-DMESSAGE=${expected}")
    endif()
    add_test(NAME Literal.${name}
        COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER}
            -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/refused_literal.cpp
            -DINCLUDE=${PROJECT_SOURCE_DIR} "-DLITERAL=${literal}" ${expectation}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/refused_literal.cmake)
    set_tests_properties(Literal.${name} PROPERTIES LABELS host)
endforeach()
