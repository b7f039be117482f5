// The target checks on the host: the report that each core's must equal.

#include <cstdio>

#include "checks.h"

int main()
{
    const bool passed = run_checks([](char c) { std::putchar(c); });
    return passed && std::fflush(stdout) == 0 ? 0 : 1;
}
