// The pseudo-random operands that the model's suite and its sweep program
// plan from: references calibrated off a nominal crystal (25 MHz and 27 MHz
// most often) by a whole number of ppb within +-30 ppm, a quarter of them
// within +-100 ppb; outputs spread over every octave of the range, in
// millihertz or round to a unit, a few just outside it; and
// the new output of a retune, near the old one or anywhere. Host C++17.

#ifndef FRACDIV_TESTS_MILLIHERTZ_SAMPLE_H
#define FRACDIV_TESTS_MILLIHERTZ_SAMPLE_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "plan/frequency.h"

namespace millihertz_sample {

// splitmix64 from a seed: the same operands on every host, and a failure
// can be drawn again from its seed and index.
class draws {
public:
    explicit draws(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next()
    {
        state_ += 0x9E3779B97F4A7C15U;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9U;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBU;
        return z ^ (z >> 31U);
    }

    // 0 to n - 1, n > 0 (the bias of the remainder is of no account here).
    std::uint64_t below(std::uint64_t n) { return next() % n; }

    // lowest to highest, both included.
    std::int64_t between(std::int64_t lowest, std::int64_t highest)
    {
        return lowest +
               static_cast<std::int64_t>(below(static_cast<std::uint64_t>(highest - lowest) + 1U));
    }

private:
    std::uint64_t state_;
};

constexpr std::uint64_t MHZ = 1000000000U;  // in millihertz
constexpr std::uint64_t LOWEST_OUTPUT = 2500000U;
constexpr std::uint64_t HIGHEST_OUTPUT = 200U * MHZ;

// Crystals and oscillators as sold, 10 MHz to 40 MHz, in millihertz.
constexpr std::array<std::uint64_t, 12> OTHER_NOMINALS = {
    10U * MHZ, 12U * MHZ, 13U * MHZ, 16U * MHZ, 19200U * MHZ / 1000U, 20U * MHZ,
    24U * MHZ, 26U * MHZ, 30U * MHZ, 32U * MHZ, 38400U * MHZ / 1000U, 40U * MHZ};

// A reference: 25 MHz (half of them), 27 MHz (a quarter) or another
// nominal, off by ppb within +-30000, or within +-100 for a quarter. Those
// off 10 MHz downwards or 40 MHz upwards are out of range, as they are.
inline std::uint64_t reference(draws& random)
{
    const std::uint64_t pick = random.below(4U);
    const std::uint64_t nominal =
        pick < 2U ? 25U * MHZ
        : pick == 2U
            ? 27U * MHZ
            : OTHER_NOMINALS.at(static_cast<std::size_t>(random.below(OTHER_NOMINALS.size())));
    const std::int64_t ppb =
        random.below(4U) == 0U ? random.between(-100, 100) : random.between(-30000, 30000);
    return fracdiv::calibrated(fracdiv::millihertz(nominal), ppb).millihertz;
}

// An output: an octave of 2.5 kHz * 2^k (k 0 to 16, the last one cut at
// 200 MHz) and a point in it, kept in millihertz (half), or brought down to
// whole hertz, kilohertz, 100 kHz or megahertz (an eighth each, where it is
// not below the unit); one in 64 within 3 mHz of either end of the range,
// inside or out.
inline std::uint64_t output(draws& random)
{
    if (random.below(64U) == 0U) {
        const std::int64_t off = random.between(-3, 3);
        const std::uint64_t end = random.below(2U) == 0U ? LOWEST_OUTPUT : HIGHEST_OUTPUT;
        return off < 0 ? end - static_cast<std::uint64_t>(-off)
                       : end + static_cast<std::uint64_t>(off);
    }
    const std::uint64_t octave = random.below(17U);
    const std::uint64_t lowest = LOWEST_OUTPUT << octave;
    const std::uint64_t highest = octave == 16U ? HIGHEST_OUTPUT : 2U * lowest - 1U;
    const std::uint64_t f = lowest + random.below(highest - lowest + 1U);
    const std::uint64_t form = random.below(8U);
    const std::uint64_t unit = form < 4U    ? 1U
                               : form == 4U ? 1000U
                               : form == 5U ? 1000000U
                               : form == 6U ? 100000000U
                                            : 1000000000U;
    return f < unit ? f : f / unit * unit;
}

// The new output of a retune from old: within +-2000 ppm of it (three in
// four), else anywhere.
inline std::uint64_t retuned_output(draws& random, std::uint64_t old)
{
    if (random.below(4U) == 0U) {
        return output(random);
    }
    const std::int64_t ppm = random.between(-2000, 2000);
    const std::uint64_t step = old / 1000000U * static_cast<std::uint64_t>(ppm < 0 ? -ppm : ppm);
    return ppm < 0 ? old - step : old + step;
}

// The reference of a retune from old: the same (half), or calibrated again,
// within +-50 ppb of it.
inline std::uint64_t retuned_reference(draws& random, std::uint64_t old)
{
    return random.below(2U) == 0U
               ? old
               : fracdiv::calibrated(fracdiv::millihertz(old), random.between(-50, 50)).millihertz;
}

}  // namespace millihertz_sample

#endif
