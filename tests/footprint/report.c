/* The same report, with the same check of standard output, in plain C: the
 * cost that the C++ program must not exceed. */

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void)
{
    int error = 0;

    if (printf("%u + %u / %u\n", 6u, 0u, 1048575u) < 0 && error == 0)
        error = errno;
    if (printf("%u %u %u\n", 256u, 0u, 1048575u) < 0 && error == 0)
        error = errno;
    if (printf("%X %X %X\n", 256u, 0u, 1048575u) < 0 && error == 0)
        error = errno;
    if (fflush(stdout) == EOF && error == 0)
        error = errno;
    int failed = ferror(stdout);
    if (fclose(stdout) == EOF && error == 0)
        error = errno;
    if (!failed && error == 0)
        return EXIT_SUCCESS;
    if (error != 0)
        fprintf(stderr, "fracdiv: write error: %s\n", strerror(error));
    else
        fputs("fracdiv: write error\n", stderr);
    return EXIT_FAILURE;
}
