// What the host's GoogleTest programs share: a parameterized test's name
// from its row, and the threads of a sweep. Host only (C++17); the
// freestanding helpers that the cores compile too live in table.h and
// wide.h.

#ifndef FRACDIV_TESTS_GTEST_SUPPORT_H
#define FRACDIV_TESTS_GTEST_SUPPORT_H

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace gtest_support {

// A row's test is named by the row's name, an array or a pointer.
template <typename Row>
std::string row_name(const testing::TestParamInfo<Row>& info)
{
    return std::string(static_cast<const char*>(info.param.name));
}

// Runs work() on as many threads as the host has cores, and waits for them
// all; work takes its share of the sweep itself.
template <typename Work>
void run_on_every_core(const Work& work)
{
    const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned i = 0U; i < threads; ++i) {
        pool.emplace_back(work);
    }
    for (std::thread& thread : pool) {
        thread.join();
    }
}

}  // namespace gtest_support

#endif
