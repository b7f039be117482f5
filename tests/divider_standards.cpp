// The header as callers of every standard from C++11 on see it: each build
// of this file folds the whole case table at compile time.

#include "divider_cases.h"

static_assert(cases::rows_hold(cases::ratio_rows), "a ratio row fails at compile time");
static_assert(cases::rows_hold(cases::encode_rows), "an encode row fails at compile time");
