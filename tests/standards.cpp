// The headers as callers of every standard from C++11 on see them: each
// build of this file folds every case table at compile time.

#include "closest_cases.h"
#include "divider_cases.h"
#include "plan_cases.h"

static_assert(cases::rows_hold(cases::ratio_rows), "a ratio row fails at compile time");
static_assert(cases::rows_hold(cases::encode_rows), "an encode row fails at compile time");
static_assert(cases::rows_hold(closest_cases::closest_rows),
              "a closest ratio row fails at compile time");
static_assert(plan_cases::rows_hold(plan_cases::plan_rows), "a plan row fails at compile time");
static_assert(plan_cases::rows_hold(plan_cases::exact_plan_rows),
              "an exact plan row fails at compile time");
static_assert(plan_cases::rows_hold(plan_cases::pack_rows), "a pack row fails at compile time");
static_assert(plan_cases::rows_hold(plan_cases::check_rows), "a check row fails at compile time");
