// The model's comparisons in their millions, on every core: a sample of
// calibrated references and millihertz outputs (each planned, retuned and
// planned in whole hertz, as the suite's sample is), and every whole-hertz
// output from 2.5 kHz to 200 MHz from each reference asked for, planned by
// plan_clock_exact(uint32_t, uint32_t) against the model's plan for hertz
// times 1000. Prints the counts and the first mismatches; exit status 1 on
// any mismatch, 2 for arguments it does not take.
//
//   millihertz_model_sweep [--sample N] [--seed S] [--from HZ]... [--stride K]
//                          [--threads T]
//
// By default: a sample of 2000000 from seed 1, every output (stride 1) from
// 25 MHz and from 27 MHz, on as many threads as the host has cores.

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "millihertz_compare.h"
#include "millihertz_model.h"

namespace {

namespace model = millihertz_model;
using millihertz_compare::plan_text;
using millihertz_compare::tally;

constexpr std::uint32_t LOWEST_OUTPUT_HZ = 2500U;
constexpr std::uint32_t HIGHEST_OUTPUT_HZ = 200000000U;
constexpr unsigned REPORTED = 10U;
constexpr std::uint64_t CHUNK = 4096U;  // draws or outputs a thread takes at a time

struct options {
    std::uint64_t sample = 2000000U;
    std::uint64_t seed = 1U;
    std::vector<std::uint32_t> references_hz;
    std::uint32_t stride = 1U;
    unsigned threads = std::max(1U, std::thread::hardware_concurrency());
};

bool number(const std::string& text, std::uint64_t& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 19U) {
        return false;
    }
    value = std::stoull(text);
    return true;
}

bool read_options(const std::vector<std::string>& words, options& o)
{
    for (std::size_t i = 0U; i + 1U < words.size(); i += 2U) {
        const std::string& word = words[i];
        std::uint64_t value = 0U;
        if (!number(words[i + 1U], value)) {
            return false;
        }
        if (word == "--sample") {
            o.sample = value;
        } else if (word == "--seed") {
            o.seed = value;
        } else if (word == "--from" && value <= UINT32_MAX) {
            o.references_hz.push_back(static_cast<std::uint32_t>(value));
        } else if (word == "--stride" && value >= 1U && value <= UINT32_MAX) {
            o.stride = static_cast<std::uint32_t>(value);
        } else if (word == "--threads" && value >= 1U && value <= 1024U) {
            o.threads = static_cast<unsigned>(value);
        } else {
            return false;
        }
    }
    if (o.references_hz.empty()) {
        o.references_hz = {25000000U, 27000000U};
    }
    return words.size() % 2U == 0U;
}

// The first mismatches of all threads, printed as they come.
class reporter {
public:
    void operator()(const std::string& call, const model::plan& got, const model::plan& expected)
    {
        const std::lock_guard<std::mutex> hold(lock_);
        if (reported_ < REPORTED) {
            ++reported_;
            std::printf("mismatch: %s\n  library: %s\n  model:   %s\n", call.c_str(),
                        plan_text(got).c_str(), plan_text(expected).c_str());
            std::fflush(stdout);
        }
    }

private:
    std::mutex lock_;
    unsigned reported_ = 0U;
};

// work(first, last, t, report) over [0, count) in chunks, on every thread;
// the threads' tallies summed.
template <typename Work>
tally on_every_thread(unsigned threads, std::uint64_t count, reporter& report, const Work& work)
{
    std::atomic<std::uint64_t> next{0U};
    std::mutex lock;
    tally total;
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned n = 0U; n < threads; ++n) {
        pool.emplace_back([&] {
            tally mine;
            for (std::uint64_t first = next.fetch_add(CHUNK); first < count;
                 first = next.fetch_add(CHUNK)) {
                work(first, std::min(count, first + CHUNK), mine, report);
            }
            const std::lock_guard<std::mutex> hold(lock);
            total.add(mine);
        });
    }
    for (std::thread& thread : pool) {
        thread.join();
    }
    return total;
}

void print_sample(const tally& t, std::uint64_t seed)
{
    std::printf("sample from seed %" PRIu64 ": millihertz %s\n", seed,
                millihertz_compare::kinds_text(t.millihertz).c_str());
    std::printf("  retunes %s; %" PRIu64 " keeping the divider\n",
                millihertz_compare::kinds_text(t.retunes).c_str(), t.kept);
    std::printf("  whole hertz %s\n", millihertz_compare::kinds_text(t.hertz).c_str());
    std::printf("  %" PRIu64 " mismatches\n", t.mismatches);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        words.emplace_back(argv[i]);  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    }
    options o;
    if (!read_options(words, o)) {
        std::fprintf(stderr,
                     "usage: millihertz_model_sweep [--sample N] [--seed S] [--from HZ]... "
                     "[--stride K] [--threads T]\n");
        return 2;
    }
    reporter report;
    std::uint64_t mismatches = 0U;

    const tally sample =
        on_every_thread(o.threads, o.sample, report,
                        [&](std::uint64_t first, std::uint64_t last, tally& t, reporter& r) {
                            for (std::uint64_t i = first; i < last; ++i) {
                                millihertz_compare::compare_drawn(o.seed, i, t, r);
                            }
                        });
    print_sample(sample, o.seed);
    mismatches += sample.mismatches;

    const std::uint64_t outputs =
        (HIGHEST_OUTPUT_HZ - LOWEST_OUTPUT_HZ) / o.stride + 1U;  // the i-th: lowest + i * stride
    for (const std::uint32_t reference_hz : o.references_hz) {
        const tally every = on_every_thread(
            o.threads, outputs, report,
            [&](std::uint64_t first, std::uint64_t last, tally& t, reporter& r) {
                for (std::uint64_t i = first; i < last; ++i) {
                    const auto output_hz =
                        static_cast<std::uint32_t>(LOWEST_OUTPUT_HZ + i * o.stride);
                    millihertz_compare::compare_hertz(reference_hz, output_hz, t, r);
                }
            });
        std::printf("every %" PRIu32 " Hz from %" PRIu32 " Hz to %" PRIu32 " Hz, from %" PRIu32
                    " Hz: %s; %" PRIu64 " mismatches\n",
                    o.stride, LOWEST_OUTPUT_HZ, HIGHEST_OUTPUT_HZ, reference_hz,
                    millihertz_compare::kinds_text(every.hertz).c_str(), every.mismatches);
        mismatches += every.mismatches;
    }
    std::printf("%s: %" PRIu64 " mismatches\n", mismatches == 0U ? "agree" : "DISAGREE",
                mismatches);
    return mismatches == 0U ? 0 : 1;
}
