// libFuzzer target for fracdiv-plan's whole argument handling: the input,
// split at NUL bytes, is the argument list. Every run ends with status 0,
// 1 or 2; only status 0 writes on standard output, and standard error then
// holds nothing; status 1 one line; status 2 one line and the pointer to
// --help, or nothing else.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/plan_cli.h"

namespace {

std::size_t lines_in(const char* text, std::size_t size)
{
    std::size_t lines = 0U;
    for (std::size_t i = 0U; i < size; ++i) {
        lines += text[i] == '\n' ? 1U : 0U;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> words{"fracdiv-plan"};
    std::string word;
    for (std::size_t i = 0U; i < size && words.size() < 16U; ++i) {
        if (data[i] == 0U) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);

    char* out_text = nullptr;
    std::size_t out_size = 0U;
    char* err_text = nullptr;
    std::size_t err_size = 0U;
    std::FILE* out = open_memstream(&out_text, &out_size);
    std::FILE* err = open_memstream(&err_text, &err_size);
    if (out == nullptr || err == nullptr) {
        std::abort();
    }
    const int status = plan_cli::run(static_cast<int>(words.size()), argv.data(), out, err);
    std::fclose(out);
    std::fclose(err);
    const std::size_t err_lines = lines_in(err_text, err_size);
    const char try_help[] = "Try 'fracdiv-plan --help'.\n";
    bool sound = false;
    if (status == 0) {
        sound = err_size == 0U && out_size > 0U;
    } else if (status == 1) {
        sound = out_size == 0U && err_lines == 1U;
    } else if (status == 2) {
        sound = out_size == 0U && err_lines == 2U && err_size > std::strlen(try_help) &&
                std::strcmp(err_text + err_size - std::strlen(try_help), try_help) == 0;
    }
    std::free(out_text);
    std::free(err_text);
    if (!sound) {
        std::abort();
    }
    return 0;
}
