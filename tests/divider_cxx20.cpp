// The header compiles, and folds, in C++20 too.

#include "divider/divider.h"

static_assert(__cplusplus >= 202002L);
static_assert(make_divider_ratio(300000000U, 50000000U).a == 6U);
static_assert(encode_divider_params(make_divider_ratio(300000000U, 50000000U)).p1 == 256U);
