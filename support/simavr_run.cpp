// Runs an AVR program on simavr's ATmega328P at 16 MHz and copies what it
// sends on USART0 to standard output, byte for byte (simavr's own console
// shows lines only, with non-printing bytes changed).
//
//   simavr_run [--halt] [--cycles N] program.elf
//
// The run ends when the program stops the core (sleep with interrupts off)
// or after N cycles (default: one simulated second). With --halt, reaching
// N cycles is a failure: the program must stop by itself. Status 0 on an
// ordinary end, 1 with a line on standard error otherwise.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_elf.h>
#include <sim_irq.h>

namespace {

constexpr std::uint32_t FREQUENCY = 16000000U;

int fail(const char* what, const char* detail)
{
    std::fprintf(stderr, "simavr_run: %s%s\n", what, detail);
    return 1;
}

void byte_sent(avr_irq_t* /*irq*/, std::uint32_t value, void* /*param*/)
{
    std::putchar(static_cast<int>(value & 0xFFU));
}

// simavr's messages, but for its errors, would mix with the program's.
void quiet_logger(avr_t* /*avr*/, const int level, const char* format, std::va_list ap)
{
    if (level <= LOG_ERROR) {
        std::vfprintf(stderr, format, ap);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): the platform's array
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        return fail("usage: simavr_run [--halt] [--cycles N] program.elf", "");
    }
    bool halt = false;
    unsigned long long cycles = FREQUENCY;
    for (std::size_t i = 0U; i + 1U < args.size(); ++i) {
        if (args[i] == "--halt") {
            halt = true;
        } else if (args[i] == "--cycles" && i + 2U < args.size()) {
            cycles = std::strtoull(args[++i].data(), nullptr, 10);
        } else {
            return fail("unknown option ", args[i].data());
        }
    }
    const char* program = args.back().data();

    avr_global_logger_set(quiet_logger);
    elf_firmware_t firmware{};
    if (elf_read_firmware(program, &firmware) != 0) {
        return fail("cannot read ", program);
    }
    avr_t* avr = avr_make_mcu_by_name("atmega328p");
    if (avr == nullptr || avr_init(avr) != 0) {
        return fail("simavr has no ", "atmega328p");
    }
    firmware.frequency = FREQUENCY;
    avr_load_firmware(avr, &firmware);

    std::uint32_t flags = 0U;
    avr_ioctl(avr, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
    flags &= ~static_cast<std::uint32_t>(AVR_UART_FLAG_STDIO | AVR_UART_FLAG_POLL_SLEEP);
    avr_ioctl(avr, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    avr_irq_t* output = avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT);
    if (output == nullptr) {
        return fail("simavr has no ", "USART0");
    }
    avr_irq_register_notify(output, byte_sent, nullptr);

    int state = cpu_Running;
    while (avr->cycle < cycles && state != cpu_Done && state != cpu_Crashed) {
        state = avr_run(avr);
    }
    if (std::fflush(stdout) != 0) {
        return fail("cannot write the output of ", program);
    }
    if (state == cpu_Crashed) {
        return fail("crashed: ", program);
    }
    if (halt && state != cpu_Done) {
        return fail("did not stop within its cycles: ", program);
    }
    return 0;
}
