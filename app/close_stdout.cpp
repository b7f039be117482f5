// The final check of standard output, shared by fracdiv and fracdiv-plan.

#include "close_stdout.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int close_stdout(const char* program, int status)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || std::fclose(stdout) != 0) {
        std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(errno));
        return EXIT_FAILURE;
    }
    return status;
}
