// Runs a built program as a child process with its standard output on a
// file, a pipe, a full device, a closed descriptor or a pipe with no reader,
// and collects its status and both streams.

#ifndef FRACDIV_TESTS_CHILD_H
#define FRACDIV_TESTS_CHILD_H

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace child {

enum class destination {
    file,
    pipe,
    full_device,
    line_buffered_full_device,
    closed,
    no_reader,
    no_reader_sigpipe_ignored
};

struct outcome {
    int status = -1;  // exit status, or -1 when killed
    int signal = 0;   // the signal that killed it, or 0
    std::string out;
    std::string err;
};

inline std::string read_all(int fd)
{
    std::string text;
    std::array<char, 4096> buffer{};
    ssize_t n = 0;
    while ((n = read(fd, buffer.data(), buffer.size())) > 0) {
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return text;
}

// Runs program with arguments; its standard error always goes to a pipe
// read here. Small outputs: they fit in a pipe, so wait first, read after.
inline outcome run_program(const char* program, destination where,
                           const std::vector<std::string>& args)
{
    std::vector<std::string> words;
    if (where == destination::line_buffered_full_device) {
        words = {"stdbuf", "-oL"};
    }
    words.emplace_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1U);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    std::array<int, 2> err_pipe{};
    std::array<int, 2> out_pipe = {-1, -1};
    int out_fd = -1;
    std::string file_name = "/tmp/fracdiv-report-XXXXXX";
    if (pipe(err_pipe.data()) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    switch (where) {
        case destination::file:
            out_fd = mkstemp(file_name.data());
            break;
        case destination::full_device:
        case destination::line_buffered_full_device:
            out_fd = open("/dev/full", O_WRONLY);
            break;
        case destination::pipe:
        case destination::no_reader:
        case destination::no_reader_sigpipe_ignored:
            if (pipe(out_pipe.data()) == 0) {
                out_fd = out_pipe[1];
            }
            // The reader goes away before the program starts: no race.
            if (where != destination::pipe) {
                close(out_pipe[0]);
                out_pipe[0] = -1;
            }
            break;
        case destination::closed:
            break;
    }
    if (where != destination::closed && out_fd < 0) {
        ADD_FAILURE() << "no standard output for the child: " << std::strerror(errno);
        return {};
    }

    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGPIPE, where == destination::no_reader_sigpipe_ignored ? SIG_IGN : SIG_DFL);
        dup2(err_pipe[1], STDERR_FILENO);
        if (out_fd >= 0) {
            dup2(out_fd, STDOUT_FILENO);
        } else {
            close(STDOUT_FILENO);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(err_pipe[1]);
    if (out_fd >= 0) {
        close(out_fd);
    }

    outcome result;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    result.err = read_all(err_pipe[0]);
    close(err_pipe[0]);
    if (out_pipe[0] >= 0) {
        result.out = read_all(out_pipe[0]);
        close(out_pipe[0]);
    }
    if (where == destination::file) {
        const int fd = open(file_name.c_str(), O_RDONLY);
        result.out = read_all(fd);
        close(fd);
        unlink(file_name.c_str());
    }
    return result;
}

// The line a program writes on a failed write, for errno error.
inline std::string write_error(const char* program, int error)
{
    return std::string(program) + ": write error: " + std::strerror(error) + "\n";
}

}  // namespace child

#endif
