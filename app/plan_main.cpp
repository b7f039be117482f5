// fracdiv-plan: prints the Si5351 register writes for a frequency; see
// fracdiv-plan --help.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plan_cli.h"

int main(int argc, char** argv)
{
    const int status = plan_cli::run(argc, argv, stdout, stderr);
    // What is still buffered is written here; a line-buffered stream may
    // have failed already, leaving the error flag set and errno saying why.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || std::fclose(stdout) != 0) {
        std::fprintf(stderr, "fracdiv-plan: write error: %s\n", std::strerror(errno));
        return EXIT_FAILURE;
    }
    return status;
}
