// One result of each header, checked at compile time and at run time; the
// status says whether they held. Both include forms a user writes work.

#include <fracdiv.h>

#include <cstdint>
#include <cstdio>

#include "divider/divider.h"

int main(int argc, char**)
{
    static_assert(encode_divider_params(make_divider_ratio(300000000U, 50000000U)).p1 == 256U);
    static_assert(plan_clock(25000000U, 10000000U).output.a == 60U);
    // argc keeps the operands out of the compiler's sight.
    const auto unseen = static_cast<std::uint32_t>(argc);
    const divider_params params =
        encode_divider_params(make_divider_ratio(349999999U * unseen, 50000000U));
    if (params.p1 != 383U || params.p2 != 1048447U || params.p3 != 1048575U) {
        std::printf("consumer: wrong parameters %u %u %u\n", params.p1, params.p2, params.p3);
        return 1;
    }
    const clock_plan plan = plan_clock(25000000U, 10000000U * unseen);
    const multisynth_registers pll = pll_registers(encode_divider_params(plan.pll));
    if (!plan.ok || pll.value[3] != 0x0AU) {
        std::printf("consumer: wrong plan\n");
        return 1;
    }
    return 0;
}
