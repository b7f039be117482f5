// Element access for fracdiv-plan's fixed arrays, bounds kept by the
// caller, and the platform's argument vector.

#ifndef FRACDIV_APP_SLOT_H
#define FRACDIV_APP_SLOT_H

#include <array>
#include <cstddef>
#include <iterator>

namespace plan_cli {

// The element at index i of an array, which the caller keeps below N.
template <typename T, std::size_t N>
T& slot(std::array<T, N>& array, std::size_t i)
{
    return *std::next(array.begin(), static_cast<std::ptrdiff_t>(i));
}

template <typename T, std::size_t N>
const T& slot(const std::array<T, N>& array, std::size_t i)
{
    return *std::next(array.cbegin(), static_cast<std::ptrdiff_t>(i));
}

// The same, of a header's record: its arrays are C's.
template <typename T, std::size_t N>
// NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays,modernize-avoid-c-arrays): the header's
const T& slot(const T (&array)[N], std::size_t i)
{
    return *std::next(std::cbegin(array), static_cast<std::ptrdiff_t>(i));
}

// argv[i], from the platform's array.
inline const char* argument(const char* const* argv, int i)
{
    return argv[i];  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
}

}  // namespace plan_cli

#endif
