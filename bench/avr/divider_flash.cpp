// The flash that the run-time path adds to a program: built with WITH_CALL
// 0 and 1, the two differ by the call and the division helpers it needs.

#include <stdint.h>

#include "divider/divider.h"

using namespace fracdiv;

// Operands that the compiler cannot know, and a result it must keep.
volatile uint32_t operands[2];
volatile uint32_t result[3];

int main()
{
    const uint32_t dividend = operands[0];
    const uint32_t divisor = operands[1];
#if WITH_CALL
    const divider_params params = encode_divider_params(make_divider_ratio(dividend, divisor));
    result[0] = params.p1;
    result[1] = params.p2;
    result[2] = params.p3;
#else
    result[0] = dividend;
    result[1] = divisor;
    result[2] = 0U;
#endif
    for (;;) {}
}
