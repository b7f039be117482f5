// The host's rate for the exhaustive plan checks: every output from 1 Hz to
// 250 MHz from a 25 MHz reference planned, packed, decoded and checked
// against the rules, for plan_clock and for plan_clock_exact, on one thread
// and on all of them.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "plan/plan.h"
#include "tests/plan_cases.h"

using namespace fracdiv;

namespace {

constexpr std::uint32_t REFERENCE_HZ = 25000000U;
constexpr std::uint32_t LAST_HZ = 250000000U;

// Checks outputs first, first + step, ... and returns how many broke a rule:
// by plan_clock and plan_failure, or plan_clock_exact and exact_plan_failure.
std::uint64_t check(bool exact, std::uint32_t first, std::uint32_t step)
{
    std::uint64_t broken = 0U;
    for (std::uint64_t hz = first; hz <= LAST_HZ; hz += step) {
        const auto output_hz = static_cast<std::uint32_t>(hz);
        const plan_cases::plan_rule rule =
            exact ? plan_cases::exact_plan_failure(REFERENCE_HZ, output_hz,
                                                   plan_clock_exact(REFERENCE_HZ, output_hz))
                  : plan_cases::plan_failure(REFERENCE_HZ, output_hz,
                                             plan_clock(REFERENCE_HZ, output_hz));
        broken += rule == plan_cases::RULES_HELD ? 0U : 1U;
    }
    return broken;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One line each for one thread (every 10th output) and for all of them.
std::uint64_t measure(bool exact, const char* what)
{
    auto start = std::chrono::steady_clock::now();
    std::uint64_t broken = check(exact, 1U, 10U);
    const double one = seconds_since(start);

    const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
    std::atomic<std::uint64_t> all_broken{0U};
    start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned i = 0U; i < threads; ++i) {
        pool.emplace_back(
            [&all_broken, exact, i, threads] { all_broken += check(exact, 1U + i, threads); });
    }
    for (std::thread& thread : pool) {
        thread.join();
    }
    const double all = seconds_since(start);
    broken += all_broken;

    std::printf("host: the exhaustive %s check, %u outputs from %u Hz\n", what, LAST_HZ,
                REFERENCE_HZ);
    std::printf("  1 thread: %.1f million plans per second\n", LAST_HZ / 10.0 / one / 1e6);
    std::printf("  %u threads: %.1f million plans per second, all %u outputs in %.2f s\n", threads,
                LAST_HZ / all / 1e6, LAST_HZ, all);
    return broken;
}

}  // namespace

int main()
{
    const std::uint64_t broken = measure(false, "plan") + measure(true, "exact plan");
    return broken == 0U ? 0 : 1;
}
