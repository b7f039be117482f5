// The target checks on a Cortex-M0 with no C library: a startup of its own
// (vector table, .data copied, .bss cleared) and semihosting for the report
// and the exit status.

#include <stdint.h>

#include "../checks.h"

extern "C" {
extern uint32_t __data_start[], __data_end[], __data_load[], __bss_start[], __bss_end[];
extern void (*__init_array_start[])(), (*__init_array_end[])();
extern uint32_t __stack_top[];
[[noreturn]] void reset();
}

namespace {

// Semihosting operations and the reasons that SYS_EXIT reports.
enum : uint32_t {
    SYS_WRITE0 = 0x04U,
    SYS_EXIT = 0x18U,
    APPLICATION_EXIT = 0x20026U,  // status 0
    RUN_TIME_ERROR = 0x20023U,    // status 1
};

uint32_t semihost(uint32_t operation, const void* argument)
{
    register uint32_t r0 __asm__("r0") = operation;
    register const void* r1 __asm__("r1") = argument;
    __asm__ volatile("bkpt 0xAB" : "+r"(r0) : "r"(r1) : "memory");
    return r0;
}

[[noreturn]] void exit_with(uint32_t reason)
{
    for (;;) {
        semihost(SYS_EXIT, reinterpret_cast<const void*>(reason));
    }
}

// A line at a time: each semihosting call stops the emulated core.
char line[128];
unsigned used = 0U;

void put(char c)
{
    line[used++] = c;
    if (c == '\n' || used == sizeof line - 1U) {
        line[used] = '\0';
        semihost(SYS_WRITE0, line);
        used = 0U;
    }
}

[[noreturn]] void fault()
{
    exit_with(RUN_TIME_ERROR);
}

}  // namespace

// The compiler copies and clears records with these, as it may wherever no
// C library provides them: a freestanding program brings its own.
extern "C" void* memcpy(void* to, const void* from, unsigned size)
{
    auto* out = static_cast<unsigned char*>(to);
    const auto* in = static_cast<const unsigned char*>(from);
    while (size-- > 0U) {
        *out++ = *in++;
    }
    return to;
}

extern "C" void* memset(void* to, int value, unsigned size)
{
    auto* out = static_cast<unsigned char*>(to);
    while (size-- > 0U) {
        *out++ = static_cast<unsigned char>(value);
    }
    return to;
}

[[noreturn]] void reset()
{
    for (uint32_t *from = __data_load, *to = __data_start; to < __data_end;) {
        *to++ = *from++;
    }
    for (uint32_t* to = __bss_start; to < __bss_end;) {
        *to++ = 0U;
    }
    for (void (**init)() = __init_array_start; init < __init_array_end; ++init) {
        (*init)();
    }
    exit_with(run_checks(put) ? APPLICATION_EXIT : RUN_TIME_ERROR);
}

// The initial stack pointer, then reset, NMI and hard fault: enough for a
// program that enables no interrupt.
extern "C" __attribute__((section(".vectors"), used)) void* const vectors[] = {
    __stack_top,
    reinterpret_cast<void*>(reset),
    reinterpret_cast<void*>(fault),
    reinterpret_cast<void*>(fault),
};
