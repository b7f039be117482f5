// The built program, run as a child process with its standard output on a
// file, a pipe, a full device, a closed descriptor or a pipe with no reader.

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

namespace {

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

std::string read_all(int fd)
{
    std::string text;
    std::array<char, 4096> buffer{};
    ssize_t n = 0;
    while ((n = read(fd, buffer.data(), buffer.size())) > 0) {
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return text;
}

// Runs the program with arguments; its standard error always goes to a pipe
// read here. Small outputs: they fit in a pipe, so wait first, read after.
outcome run(destination where, const std::vector<std::string>& args)
{
    std::vector<std::string> words;
    if (where == destination::line_buffered_full_device) {
        words = {"stdbuf", "-oL"};
    }
    words.emplace_back(FRACDIV_PROGRAM_PATH);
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

// The report that the program and the Report sketch print.
std::string expected_report()
{
    const int fd = open(FRACDIV_REPORT_FILE, O_RDONLY);
    std::string text = fd >= 0 ? read_all(fd) : std::string();
    if (fd >= 0) {
        close(fd);
    }
    return text;
}

std::string write_error(int error)
{
    return std::string("fracdiv: write error: ") + std::strerror(error) + "\n";
}

struct destination_row {
    const char* name;
    destination where;
    int status;
    int signal;
    int error;  // errno that standard error must name, or 0 for silence
    bool writes_report;
};

const destination_row destination_rows[] = {
    {"file", destination::file, 0, 0, 0, true},
    {"pipe", destination::pipe, 0, 0, 0, true},
    {"full_device", destination::full_device, 1, 0, ENOSPC, false},
    {"line_buffered_full_device", destination::line_buffered_full_device, 1, 0, ENOSPC, false},
    {"closed", destination::closed, 1, 0, EBADF, false},
    {"no_reader", destination::no_reader, -1, SIGPIPE, 0, false},
    {"no_reader_sigpipe_ignored", destination::no_reader_sigpipe_ignored, 1, 0, EPIPE, false},
};

struct arguments_row {
    const char* name;
    std::vector<std::string> args;
};

std::vector<std::string> many_arguments()
{
    std::vector<std::string> args;
    args.reserve(1000);
    for (int i = 0; i < 1000; ++i) {
        args.push_back(std::to_string(i));
    }
    return args;
}

const arguments_row arguments_rows[] = {
    {"no_arguments", {}},
    {"options", {"-h", "--help", "--version", "-", "--", "-o", "/dev/null"}},
    {"empty_and_blank", {"", " ", "\t", "\n"}},
    {"not_utf8", {"\xff\xfe", "\xc3\x28", "%s%n%x"}},
    {"a_thousand", many_arguments()},
};

// Test names say the rows; so do the values that gtest prints.
void PrintTo(const destination_row& row, std::ostream* out)
{
    *out << row.name;
}
void PrintTo(const arguments_row& row, std::ostream* out)
{
    *out << row.name;
}

template <typename Row>
std::string row_name(const testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

// Where the report goes decides the status and standard error.
class Destinations : public testing::TestWithParam<destination_row> {};

TEST_P(Destinations, StatusAndStandardStreams)
{
    const destination_row& where = GetParam();
    const outcome result = run(where.where, {});
    EXPECT_EQ(result.status, where.status);
    EXPECT_EQ(result.signal, where.signal);
    EXPECT_EQ(result.err, where.error != 0 ? write_error(where.error) : "");
    if (where.writes_report) {
        EXPECT_EQ(result.out, expected_report());
        EXPECT_EQ(result.out.size(), 42U);
    }
}

INSTANTIATE_TEST_SUITE_P(Program, Destinations, testing::ValuesIn(destination_rows),
                         row_name<destination_row>);

// Arguments change nothing: the same report on a pipe, and the same failure
// on a full device, whatever they are.
class Arguments : public testing::TestWithParam<arguments_row> {};

TEST_P(Arguments, ChangeNeitherReportNorFailure)
{
    const outcome written = run(destination::pipe, GetParam().args);
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.err, "");
    EXPECT_EQ(written.out, expected_report());
    const outcome failed = run(destination::full_device, GetParam().args);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, write_error(ENOSPC));
}

INSTANTIATE_TEST_SUITE_P(Program, Arguments, testing::ValuesIn(arguments_rows),
                         row_name<arguments_row>);

}  // namespace
