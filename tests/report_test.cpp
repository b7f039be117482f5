// The built program, run as a child process with its standard output on a
// file, a pipe, a full device, a closed descriptor or a pipe with no reader.

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "child.h"
#include "gtest_support.h"

namespace {

using child::destination;
using child::outcome;

outcome run(destination where, const std::vector<std::string>& args)
{
    return child::run_program(FRACDIV_PROGRAM_PATH, where, args);
}

// The report that the program and the Report sketch print.
std::string expected_report()
{
    const int fd = open(FRACDIV_REPORT_FILE, O_RDONLY);
    std::string text = fd >= 0 ? child::read_all(fd) : std::string();
    if (fd >= 0) {
        close(fd);
    }
    return text;
}

std::string write_error(int error)
{
    return child::write_error("fracdiv", error);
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

using gtest_support::row_name;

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
