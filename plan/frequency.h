// Frequencies to the millihertz, exactly: a frequency record, made from
// whole hertz or millihertz, or by the literals 10_MHz, 7.0740005_MHz,
// 25_kHz and 1.465_Hz, read digit by digit at compile time (no floating
// point on the way, so that 7.0740005_MHz is 7074000500 mHz exactly); and
// the calibration of a reference, by parts per billion or from a measured
// output.
//
// Header-only and freestanding, C++11: <stdint.h> alone. Every function is
// a constexpr return expression but calibrated_from and its two steps, whose
// 128-bit arithmetic is a loop.

#ifndef FRACDIV_PLAN_FREQUENCY_H
#define FRACDIV_PLAN_FREQUENCY_H

#include <stdint.h>

namespace fracdiv {

// A frequency in millihertz, 0 to 2^64 - 1 (about 18.4 THz). Where a
// function cannot give a frequency, it gives frequency{0}.
struct frequency {
    uint64_t millihertz;
};

constexpr bool operator==(frequency x, frequency y) noexcept
{
    return x.millihertz == y.millihertz;
}
constexpr bool operator!=(frequency x, frequency y) noexcept
{
    return x.millihertz != y.millihertz;
}
constexpr bool operator<(frequency x, frequency y) noexcept
{
    return x.millihertz < y.millihertz;
}
constexpr bool operator<=(frequency x, frequency y) noexcept
{
    return x.millihertz <= y.millihertz;
}
constexpr bool operator>(frequency x, frequency y) noexcept
{
    return x.millihertz > y.millihertz;
}
constexpr bool operator>=(frequency x, frequency y) noexcept
{
    return x.millihertz >= y.millihertz;
}

// n millihertz: any n.
constexpr frequency millihertz(uint64_t n) noexcept
{
    return frequency{n};
}

// Millihertz in a hertz.
constexpr uint64_t MILLIHERTZ_PER_HZ = 1000U;

// n hertz; frequency{0} above (2^64 - 1) / 1000 hertz, which does not fit.
constexpr frequency hertz(uint64_t n) noexcept
{
    return n > UINT64_MAX / MILLIHERTZ_PER_HZ ? frequency{0U} : frequency{n * MILLIHERTZ_PER_HZ};
}

// The steps of the literals and of calibrated_from, in fracdiv::detail.
namespace detail {

// What keeps a literal's digits from being a frequency; the first found.
enum class literal_fault : uint8_t {
    none,
    radix,         // 0x..., 0b...: hexadecimal or binary
    leading_zero,  // 010: octal, or a zero before a digit
    exponent,      // 1e3
    separator,     // 1'000
    finer,         // a nonzero digit below the millihertz
    range,         // above 2^64 - 1 mHz
    character      // anything else that is not a digit or the point
};

// A literal read so far: its digits as a whole number (value), the decimal
// places still to come down to the millihertz (the literal is value *
// 10^places mHz), where the reading is (position, from 0), whether the
// point was passed and the first digit was a zero, and the fault found.
struct literal_read {
    uint64_t value;
    uint32_t places;
    uint32_t position;
    bool point;
    bool zero_first;
    literal_fault fault;
};

constexpr bool literal_digit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

constexpr literal_read literal_faulted(literal_read read, literal_fault fault) noexcept
{
    return literal_read{read.value, read.places, read.position, read.point, read.zero_first, fault};
}

// The read with one more digit, d (0 to 9); past the millihertz a zero
// changes nothing and any other digit is refused, and a value that would
// pass 2^64 - 1 is refused.
constexpr literal_read literal_digit_read(literal_read read, uint32_t d) noexcept
{
    return read.point && read.places == 0U
               ? (d == 0U ? literal_read{read.value, 0U, read.position + 1U, true, read.zero_first,
                                         literal_fault::none}
                          : literal_faulted(read, literal_fault::finer))
           : read.value > (UINT64_MAX - d) / 10U
               ? literal_faulted(read, literal_fault::range)
               : literal_read{read.value * 10U + d,
                              read.point ? read.places - 1U : read.places,
                              read.position + 1U,
                              read.point,
                              read.position == 0U ? d == 0U : read.zero_first,
                              literal_fault::none};
}

// The fault of a character c: none for a digit or the point.
constexpr literal_fault literal_character_fault(char c) noexcept
{
    return c == 'e' || c == 'E'           ? literal_fault::exponent
           : c == '\''                    ? literal_fault::separator
           : c == '.' || literal_digit(c) ? literal_fault::none
                                          : literal_fault::character;
}

// The fault of c as the second character, after a first zero: a radix's
// letter, or a digit (octal); else as for any character.
constexpr literal_fault literal_prefix_fault(char c) noexcept
{
    return c == 'x' || c == 'X' || c == 'b' || c == 'B' ? literal_fault::radix
           : literal_digit(c)                           ? literal_fault::leading_zero
                                                        : literal_character_fault(c);
}

constexpr literal_fault literal_fault_of(literal_read read, char c) noexcept
{
    return read.position == 1U && read.zero_first ? literal_prefix_fault(c)
                                                  : literal_character_fault(c);
}

// The read with one more character c of the literal, as the compiler
// spells it; a read with a fault stays as it is.
constexpr literal_read literal_step(literal_read read, char c) noexcept
{
    return read.fault != literal_fault::none ? read
           : literal_fault_of(read, c) != literal_fault::none
               ? literal_faulted(read, literal_fault_of(read, c))
           : c == '.' ? literal_read{read.value, read.places,     read.position + 1U,
                                     true,       read.zero_first, literal_fault::none}
                      : literal_digit_read(read, static_cast<uint32_t>(c - '0'));
}

constexpr literal_read literal_steps(literal_read read) noexcept
{
    return read;
}

template <typename... Rest>
constexpr literal_read literal_steps(literal_read read, char c, Rest... rest) noexcept
{
    return literal_steps(literal_step(read, c), rest...);
}

// 10^places, places 0 to 19.
constexpr uint64_t literal_scale(uint32_t places) noexcept
{
    return places == 0U ? 1U : 10U * literal_scale(places - 1U);
}

// The read brought down to millihertz: its value times 10^places left.
constexpr literal_read literal_end(literal_read read) noexcept
{
    return read.fault != literal_fault::none ? read
           : read.value > UINT64_MAX / literal_scale(read.places)
               ? literal_faulted(read, literal_fault::range)
               : literal_read{read.value * literal_scale(read.places),
                              0U,
                              read.position,
                              read.point,
                              read.zero_first,
                              literal_fault::none};
}

// The literal of the characters, in a unit of 10^places millihertz
// (places 0 to 9).
template <typename... Characters>
constexpr literal_read literal_of(uint32_t places, Characters... characters) noexcept
{
    return literal_end(literal_steps(
        literal_read{0U, places, 0U, false, false, literal_fault::none}, characters...));
}

template <uint32_t Places, char... Digits>
constexpr frequency literal_frequency() noexcept
{
    static_assert(literal_of(Places, Digits...).fault != literal_fault::radix,
                  "a frequency literal is decimal: no hexadecimal or binary");
    static_assert(literal_of(Places, Digits...).fault != literal_fault::leading_zero,
                  "a frequency literal has no leading zero (it would read as octal)");
    static_assert(literal_of(Places, Digits...).fault != literal_fault::exponent,
                  "a frequency literal has no exponent");
    static_assert(literal_of(Places, Digits...).fault != literal_fault::separator,
                  "a frequency literal has no digit separator");
    static_assert(literal_of(Places, Digits...).fault != literal_fault::finer,
                  "a frequency literal is whole millihertz: no nonzero digit finer");
    static_assert(literal_of(Places, Digits...).fault != literal_fault::range,
                  "a frequency literal is at most 2^64 - 1 millihertz");
    static_assert(literal_of(Places, Digits...).fault != literal_fault::character,
                  "a frequency literal is decimal digits and a point");
    return frequency{literal_of(Places, Digits...).value};
}

// 1e9 + ppb, for |ppb| <= 1000000.
constexpr uint64_t calibrated_scale(int64_t ppb) noexcept
{
    return static_cast<uint64_t>(1000000000 + ppb);
}

// With q = nominal / 1e9 and r = nominal % 1e9, nominal * s / 1e9 rounded
// half up is q * s + (r * s + 5e8) / 1e9: r * s < 1e9 * 1.001e9 < 2^60. The
// result, or frequency{0} where q * s + low passes 2^64 - 1.
constexpr frequency calibrated_sum(uint64_t q, uint64_t s, uint64_t low) noexcept
{
    return q > (UINT64_MAX - low) / s ? frequency{0U} : frequency{q * s + low};
}

constexpr frequency calibrated_of(uint64_t nominal, uint64_t s) noexcept
{
    return calibrated_sum(nominal / 1000000000U, s,
                          (nominal % 1000000000U * s + 500000000U) / 1000000000U);
}

// A number of 128 bits, high:low.
struct wide {
    uint64_t high;
    uint64_t low;
};

// x * y, exactly, from products of 32-bit halves: each is below 2^64, and so
// is the middle column, at most 3 * (2^32 - 1).
inline wide wide_product(uint64_t x, uint64_t y) noexcept
{
    const uint64_t half = 0xFFFFFFFFU;
    const uint64_t low_low = (x & half) * (y & half);
    const uint64_t low_high = (x & half) * (y >> 32U);
    const uint64_t high_low = (x >> 32U) * (y & half);
    const uint64_t high_high = (x >> 32U) * (y >> 32U);
    const uint64_t middle = (low_low >> 32U) + (low_high & half) + (high_low & half);
    return wide{high_high + (low_high >> 32U) + (high_low >> 32U) + (middle >> 32U),
                (middle << 32U) | (low_low & half)};
}

// n / divisor rounded half up (a remainder of exactly half the divisor
// goes up), for divisor > 0 and n.high < divisor, so that the quotient
// fits 64 bits; the quotient, or 0 where rounding up passes 2^64 - 1.
// Long division a bit at a time: the remainder stays below the divisor,
// and the bit shifted out of it (carry) says it passed 2^64.
inline uint64_t wide_divide_rounded(wide n, uint64_t divisor) noexcept
{
    uint64_t remainder = n.high;
    uint64_t quotient = 0U;
    for (uint32_t bit = 0U; bit < 64U; ++bit) {
        const bool carry = (remainder >> 63U) != 0U;
        remainder = (remainder << 1U) | (n.low >> 63U);
        n.low <<= 1U;
        quotient <<= 1U;
        if (carry || remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1U;
        }
    }
    const bool up = remainder >= divisor - remainder;
    return up && quotient == UINT64_MAX ? 0U : quotient + (up ? 1U : 0U);
}

}  // namespace detail

// nominal * (1e9 + ppb) / 1e9, rounded to the nearest millihertz, half up:
// the frequency of a reference that is ppb parts per billion off its
// nominal one (positive: higher). frequency{0} for |ppb| > 1000000, or where
// the result passes 2^64 - 1 mHz (only for a nominal near it, 18.4 THz).
constexpr frequency calibrated(frequency nominal, int64_t ppb) noexcept
{
    return ppb < -1000000 || ppb > 1000000
               ? frequency{0U}
               : detail::calibrated_of(nominal.millihertz, detail::calibrated_scale(ppb));
}

// The reference that makes the achieved frequency, planned from reference,
// read as measured: reference * measured / achieved, rounded half up,
// exactly: the product, up to 128 bits, is divided as a whole.
// frequency{0} where achieved is 0, or where the result passes 2^64 - 1 mHz
// (reference * measured >= achieved * 2^64, or just below it, rounding up);
// it fits wherever measured <= achieved, and for a reference of the chip
// (at most 40 MHz) wherever measured < 4e8 * achieved.
inline frequency calibrated_from(frequency reference, frequency achieved,
                                 frequency measured) noexcept
{
    const detail::wide product = detail::wide_product(reference.millihertz, measured.millihertz);
    return achieved.millihertz == 0U || product.high >= achieved.millihertz
               ? frequency{0U}
               : frequency{detail::wide_divide_rounded(product, achieved.millihertz)};
}

// The literals, in their own namespace (which <fracdiv.h> brings in):
// 10_MHz, 7.0740005_MHz, 25_kHz, 14097100_Hz, 1.465_Hz. Each is read from
// its digits as written, exactly, and is refused at compile time, with a
// message that says why, where it is finer than a millihertz (a zero below
// it changes nothing: 1.4650_Hz is 1.465_Hz), above 2^64 - 1 mHz, written
// with an exponent or a digit separator, in hexadecimal or binary, or with
// a leading zero (010_Hz, octal in C++; 0_Hz and 0.5_Hz are fine).
namespace literals {

template <char... Digits>
constexpr frequency operator"" _MHz() noexcept
{
    return detail::literal_frequency<9U, Digits...>();
}

template <char... Digits>
constexpr frequency operator"" _kHz() noexcept
{
    return detail::literal_frequency<6U, Digits...>();
}

template <char... Digits>
constexpr frequency operator"" _Hz() noexcept
{
    return detail::literal_frequency<3U, Digits...>();
}

}  // namespace literals

}  // namespace fracdiv

#endif
