// Text out through a single character output, with no library: for the
// programs that run on the targets, where there is no std::array or
// std::string_view to index and walk through instead of raw arrays.

#ifndef FRACDIV_SUPPORT_TEXT_H
#define FRACDIV_SUPPORT_TEXT_H

#include <stdint.h>

template <typename Put>
void put_text(Put put, const char* s)
{
    while (*s != '\0') {
        put(*s++);  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    }
}

// Upper-case digits, no prefix, no leading zeros.
template <typename Put>
void put_number(Put put, uint32_t value, uint32_t base = 10U)
{
    char digits[32];
    unsigned n = 0U;
    do {
        const auto digit = static_cast<unsigned>(value % base);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index)
        digits[n++] = static_cast<char>(digit < 10U ? '0' + digit : 'A' + digit - 10U);
        value /= base;
    } while (value != 0U);
    while (n > 0U) {
        put(digits[--n]);  // NOLINT(cppcoreguidelines-pro-bounds-constant-array-index)
    }
}

#endif
