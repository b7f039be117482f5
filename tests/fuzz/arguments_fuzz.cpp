// libFuzzer target for fracdiv-plan's whole argument handling: the input,
// split at NUL bytes, is the argument list. Every run ends with status 0,
// 1 or 2; only status 0 writes on standard output, and standard error then
// holds nothing; status 1 one line; status 2 one line and the pointer to
// --help, or nothing else.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/plan_cli.h"

namespace {

// Standard output or error, as run writes it, in memory.
class memory_stream {
public:
    memory_stream() : stream_(open_memstream(&text_, &size_)) {}
    memory_stream(const memory_stream&) = delete;
    memory_stream& operator=(const memory_stream&) = delete;
    memory_stream(memory_stream&&) = delete;
    memory_stream& operator=(memory_stream&&) = delete;
    ~memory_stream()
    {
        close();
        std::free(text_);  // NOLINT(cppcoreguidelines-no-malloc): open_memstream's buffer
    }
    std::FILE* stream() const { return stream_; }
    // The text written, once the stream is closed.
    std::string_view close()
    {
        if (stream_ != nullptr) {
            std::fclose(stream_);
            stream_ = nullptr;
        }
        return {text_ == nullptr ? "" : text_, size_};
    }

private:
    char* text_ = nullptr;
    std::size_t size_ = 0U;
    std::FILE* stream_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): libFuzzer's bytes
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words{"fracdiv-plan"};
    std::size_t start = 0U;
    while (start <= input.size() && words.size() < 16U) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        if (end > start || end < input.size()) {
            words.emplace_back(input.substr(start, end - start));
        }
        start = end + 1U;
    }
    std::vector<char*> argv;
    argv.reserve(words.size() + 1U);
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);

    memory_stream out;
    memory_stream err;
    if (out.stream() == nullptr || err.stream() == nullptr) {
        std::abort();
    }
    const int status =
        plan_cli::run(static_cast<int>(words.size()), argv.data(), out.stream(), err.stream());
    const std::string_view written = out.close();
    const std::string_view said = err.close();
    const auto lines = static_cast<std::size_t>(std::count(said.begin(), said.end(), '\n'));
    const std::string_view try_help = "Try 'fracdiv-plan --help'.\n";
    const bool sound =
        (status == 0 && said.empty() && !written.empty()) ||
        (status == 1 && written.empty() && lines == 1U) ||
        (status == 2 && written.empty() && lines == 2U && said.size() > try_help.size() &&
         said.substr(said.size() - try_help.size()) == try_help);
    if (!sound) {
        std::abort();
    }
    return 0;
}
