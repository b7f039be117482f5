// What the host's GoogleTest programs share: a parameterized test's name
// from its row. Host only (C++17); the freestanding helpers that the cores
// compile too live in table.h and wide.h.

#ifndef FRACDIV_TESTS_GTEST_SUPPORT_H
#define FRACDIV_TESTS_GTEST_SUPPORT_H

#include <string>

#include <gtest/gtest.h>

namespace gtest_support {

// A row's test is named by the row's name, an array or a pointer.
template <typename Row>
std::string row_name(const testing::TestParamInfo<Row>& info)
{
    return std::string(static_cast<const char*>(info.param.name));
}

}  // namespace gtest_support

#endif
