// The man pages' examples read as they are typed at any width: each line of
// an .EX block, and each phrase of more than one word set in bold, must
// stand in the rendered page as it stands in the source, neither filled,
// justified nor broken across lines.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child.h"

namespace {

// Text of the source as groff prints it: the escapes examples use written
// out, font changes dropped.
std::string unescaped(const std::string& source)
{
    std::string text;
    for (std::size_t i = 0U; i < source.size(); ++i) {
        if (source[i] != '\\' || i + 1U == source.size()) {
            text += source[i];
            continue;
        }
        const char next = source[++i];
        if (next == '-' || next == ' ') {
            text += next;
        } else if (next == 'e') {
            text += '\\';
        } else if (next == 'f' && i + 1U < source.size()) {
            ++i;  // \fB, \fI, \fR
        }
        // \& and the rest print nothing in an example.
    }
    return text;
}

// The quoted arguments of a macro line.
std::vector<std::string> quoted_arguments(const std::string& line)
{
    std::vector<std::string> arguments;
    std::size_t open = line.find('"');
    while (open != std::string::npos) {
        const std::size_t close = line.find('"', open + 1U);
        if (close == std::string::npos) {
            break;
        }
        arguments.push_back(line.substr(open + 1U, close - open - 1U));
        open = line.find('"', close + 1U);
    }
    return arguments;
}

struct examples {
    std::vector<std::string> lines;    // of .EX blocks
    std::vector<std::string> phrases;  // in bold, of more than one word
};

examples examples_of(const std::string& page)
{
    std::ifstream source(page);
    EXPECT_TRUE(source) << page;
    examples found;
    bool in_example = false;
    for (std::string line; std::getline(source, line);) {
        if (line == ".EX" || line == ".EE") {
            in_example = line == ".EX";
        } else if (in_example) {
            found.lines.push_back(unescaped(line));
        } else if (line.rfind(".B ", 0) == 0 || line.rfind(".BR ", 0) == 0 ||
                   line.rfind(".RB ", 0) == 0) {
            for (const std::string& argument : quoted_arguments(line)) {
                const std::string phrase = unescaped(argument);
                if (phrase.find_first_not_of(' ') != std::string::npos &&
                    phrase.find(' ', phrase.find_first_not_of(' ')) != std::string::npos) {
                    found.phrases.push_back(phrase);
                }
            }
        }
    }
    return found;
}

// The page as a terminal of width columns shows it, as plain text.
std::string rendered(const std::string& page, int width)
{
    const child::outcome result = child::run_program(
        FRACDIV_GROFF, child::destination::file,
        {"-man", "-Tutf8", "-rLL=" + std::to_string(width) + "n", "-P-cbou", page});
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
}

bool has_line(const std::string& text, const std::string& wanted)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.substr(start) == wanted) {
            return true;
        }
    }
    return false;
}

class ManPage : public testing::TestWithParam<const char*> {};

TEST_P(ManPage, ExamplesStandAsTyped)
{
    const std::string page = std::string(FRACDIV_MAN_DIR) + "/" + GetParam();
    const examples found = examples_of(page);
    EXPECT_FALSE(found.lines.empty()) << page << " has no .EX block";
    for (const int width : {60, 65, 70, 75, 80, 90, 100, 120}) {
        const std::string text = rendered(page, width);
        for (const std::string& line : found.lines) {
            EXPECT_TRUE(has_line(text, line)) << width << " columns: '" << line << "'";
        }
        for (const std::string& phrase : found.phrases) {
            EXPECT_NE(text.find(phrase), std::string::npos)
                << width << " columns: '" << phrase << "'";
        }
    }
}

std::string page_name(const testing::TestParamInfo<const char*>& page)
{
    std::string name = page.param;
    for (char& c : name) {
        c = c == '-' || c == '.' ? '_' : c;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Man, ManPage, testing::Values("fracdiv.1", "fracdiv-plan.1"), page_name);

}  // namespace
