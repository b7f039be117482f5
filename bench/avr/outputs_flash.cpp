// The flash that one whole-chip configuration adds to a program: built with
// WITH_CALL 0 and 1, the two differ by plan_outputs, configuration_writes
// and the helpers they need.

#include <stdint.h>

#include "plan/outputs.h"
#include "registers/configuration.h"

using namespace fracdiv;

// Operands that the compiler cannot know, and results it must keep.
volatile uint64_t operands[1U + OUTPUT_COUNT];
volatile uint8_t lags[OUTPUT_COUNT];
volatile uint8_t bytes[2U * CONFIGURATION_WRITE_COUNT + 1U];

int main()
{
    outputs_request request{};
    request.reference = frequency{operands[0]};
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        request.output[n] = frequency{operands[1U + n]};
        request.lags[n] = lags[n];
    }
#if WITH_CALL
    const configuration_writes_list list = configuration_writes(
        plan_outputs(request), DRIVE_8MA, crystal_reference(CRYSTAL_LOAD_10PF));
    for (uint8_t i = 0U; i < list.count; ++i) {
        bytes[2U * i] = list.write[i].address;
        bytes[2U * i + 1U] = list.write[i].value;
    }
    bytes[2U * CONFIGURATION_WRITE_COUNT] = list.count;
#else
    for (uint8_t n = 0U; n < OUTPUT_COUNT; ++n) {
        bytes[n] = static_cast<uint8_t>(request.output[n].millihertz >> n);
        bytes[OUTPUT_COUNT + n] = request.lags[n];
    }
    bytes[2U * CONFIGURATION_WRITE_COUNT] = static_cast<uint8_t>(request.reference.millihertz);
#endif
    for (;;) {}
}
