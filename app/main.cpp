// fracdiv: print the Si5351 multisynth divider parameters for the built-in
// ratio. Takes no input: arguments are ignored.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "close_stdout.h"
#include "divider/divider.h"

using namespace fracdiv;

namespace {

constexpr std::uint32_t RATIO_DIVIDEND = 300000000U;
constexpr std::uint32_t RATIO_DIVISOR = 50000000U;

// Folded at build time: the program does no division when it runs.
constexpr divider_ratio ratio = make_divider_ratio(RATIO_DIVIDEND, RATIO_DIVISOR);
constexpr divider_params params = encode_divider_params(ratio);

}  // namespace

int main()
{
    // All three lines are attempted whatever the earlier ones returned: a
    // failed write leaves the stream's error flag set and errno saying why.
    std::printf("%u + %u / %u\n", ratio.a, ratio.b, ratio.c);
    std::printf("%u %u %u\n", params.p1, params.p2, params.p3);
    std::printf("%X %X %X\n", params.p1, params.p2, params.p3);
    return close_stdout("fracdiv", EXIT_SUCCESS);
}
