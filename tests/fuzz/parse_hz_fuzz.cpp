// libFuzzer target for fracdiv-plan's frequency parser: any bytes, as one
// argument. A parse that succeeds gives a value whose whole hertz fit 32
// bits and that its own hertz, to three places, parse back to; plain
// digits that fit always parse, and so do they with a point, up to three
// places and Hz.

#include <array>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/plan_cli.h"

namespace {

// The frequency as hertz to three places, "7074000.500Hz", parsed again.
bool parses_back(fracdiv::frequency f)
{
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%" PRIu64 ".%03" PRIu64 "Hz", f.millihertz / 1000U,
                  f.millihertz % 1000U);
    fracdiv::frequency again{0U};
    return plan_cli::parse_hz(text.data(), again) == nullptr && again == f;
}

// Digits that fit 32 bits, a point and one to three places, then Hz:
// always a frequency.
bool millihertz_form(const std::string& argument)
{
    const std::size_t point = argument.find('.');
    const std::size_t places = argument.size() - point - 3U;
    return point != std::string::npos && point >= 1U && point <= 9U &&
           argument.size() > point + 3U && places >= 1U && places <= 3U &&
           argument.find_first_not_of("0123456789") == point &&
           argument.find_first_not_of("0123456789", point + 1U) == argument.size() - 2U &&
           argument.compare(argument.size() - 2U, 2U, "Hz") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An argument ends at its first NUL, as the platform passes it.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): libFuzzer's bytes
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string argument = text.substr(0, text.find('\0'));
    fracdiv::frequency f{0U};
    const char* why = plan_cli::parse_hz(argument.c_str(), f);
    // Plain digits that fit 32 bits, or the form of millihertz, always parse.
    const bool always = (!argument.empty() && argument.size() <= 9U &&
                         argument.find_first_not_of("0123456789") == std::string::npos) ||
                        millihertz_form(argument);
    if (why == nullptr ? f.millihertz / 1000U > 0xFFFFFFFFU || !parses_back(f) : always) {
        std::abort();
    }
    return 0;
}
