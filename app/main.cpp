// fracdiv: print the Si5351 multisynth divider parameters for the built-in
// ratio. Takes no input: arguments are ignored.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "divider/divider.h"

namespace {

constexpr std::uint32_t RATIO_DIVIDEND = 300000000U;
constexpr std::uint32_t RATIO_DIVISOR = 50000000U;

// Folded at build time: the program does no division when it runs.
constexpr divider_ratio ratio = make_divider_ratio(RATIO_DIVIDEND, RATIO_DIVISOR);
constexpr divider_params params = encode_divider_params(ratio);

}  // namespace

int main()
{
    // errno of the first failed write; 0 while none is known.
    int error = 0;
    const auto note = [&error](int result) {
        if (result < 0 && error == 0) {
            error = errno;
        }
    };

    // All three lines are attempted whatever the earlier ones returned.
    note(std::printf("%u + %u / %u\n", ratio.a, ratio.b, ratio.c));
    note(std::printf("%u %u %u\n", params.p1, params.p2, params.p3));
    note(std::printf("%X %X %X\n", params.p1, params.p2, params.p3));

    // A line-buffered stream may have failed already; a fully buffered one
    // fails here or at the close.
    note(std::fflush(stdout));
    const bool failed = std::ferror(stdout) != 0;
    note(std::fclose(stdout));
    if (!failed && error == 0) {
        return EXIT_SUCCESS;
    }
    if (error != 0) {
        std::fprintf(stderr, "fracdiv: write error: %s\n", std::strerror(error));
    } else {
        std::fputs("fracdiv: write error\n", stderr);
    }
    return EXIT_FAILURE;
}
