// The last step of both programs: standard output flushed and closed, and a
// write that failed on the way said on standard error.

#ifndef FRACDIV_APP_CLOSE_STDOUT_H
#define FRACDIV_APP_CLOSE_STDOUT_H

// Writes what is still buffered and closes standard output. When that
// fails, or an earlier write did (a line-buffered stream may have failed
// already, leaving the error flag set and errno saying why), prints
// "<program>: write error: <reason>" on standard error and returns
// EXIT_FAILURE; otherwise returns status.
int close_stdout(const char* program, int status);

#endif
