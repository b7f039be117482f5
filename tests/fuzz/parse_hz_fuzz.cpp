// libFuzzer target for fracdiv-plan's frequency parser: any bytes, as one
// argument. A parse that succeeds gives a value that fits 32 bits and that
// its own digits parse back to; plain digits that fit always parse.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/plan_cli.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An argument ends at its first NUL, as the platform passes it.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): libFuzzer's bytes
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string argument = text.substr(0, text.find('\0'));
    std::uint32_t hz = 0U;
    const char* why = plan_cli::parse_hz(argument.c_str(), hz);
    if (why == nullptr) {
        std::uint32_t again = 0U;
        const std::string digits = std::to_string(hz);
        if (plan_cli::parse_hz(digits.c_str(), again) != nullptr || again != hz) {
            std::abort();
        }
    } else if (!argument.empty() && argument.size() <= 9U &&
               argument.find_first_not_of("0123456789") == std::string::npos) {
        std::abort();
    }
    return 0;
}
