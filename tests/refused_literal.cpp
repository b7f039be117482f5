// One frequency literal, FRACDIV_LITERAL, compiled alone: the tests of
// refused_literals.cmake expect each refused literal to stop the compiler
// with its own message, and the accepted ones to compile.

#include <fracdiv.hpp>

using namespace fracdiv::literals;

constexpr fracdiv::frequency literal = FRACDIV_LITERAL;
static_assert(literal.millihertz == FRACDIV_MILLIHERTZ, "the literal's value");
