// Where the case tables live. On AVR they stay in flash, since 2 KB of RAM
// does not hold them, and a row is copied out with read_row before use;
// elsewhere read_row is a plain copy. A row's name is an array of its own,
// so that it stays in flash with the row.

#ifndef FRACDIV_TESTS_TABLE_H
#define FRACDIV_TESTS_TABLE_H

#ifdef __AVR__
#include <avr/pgmspace.h>
#define CASES_TABLE PROGMEM
#else
#define CASES_TABLE
#endif

namespace cases {

constexpr unsigned NAME_SIZE = 40U;

template <typename Row>
Row read_row(const Row& row)
{
#ifdef __AVR__
    Row copy;
    memcpy_P(&copy, &row, sizeof copy);
    return copy;
#else
    return row;
#endif
}

}  // namespace cases

#endif
