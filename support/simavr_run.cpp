// Runs an AVR program on simavr's ATmega328P at 16 MHz and copies what it
// sends on USART0 to standard output, byte for byte (simavr's own console
// shows lines only, with non-printing bytes changed).
//
//   simavr_run [--halt] [--cycles N] [--input FILE]
//              [--eeprom FILE [--eeprom-flip ADDRESS=MASK]...]
//              [--chip LOG [--chip-busy N|forever] [--chip-set REGISTER=VALUE]...
//                [--chip-lock N] [--chip-never-locks] [--chip-gone-after N]
//                [--chip-silent LINE]] program.elf
//
// The run ends when the program stops the core (sleep with interrupts off)
// or after N cycles (default: one simulated second). With --halt, reaching
// N cycles is a failure: the program must stop by itself.
//
// --input feeds FILE's bytes to USART0 as a terminal at 115200 baud would,
// a byte every 2000 cycles (one takes 1389), and waits 25 ms after each
// line feed, as a person typing lines would.
//
// --eeprom keeps the part's 1 KiB of EEPROM in FILE across runs, as a board
// keeps it across power cycles: at the start the EEPROM is loaded from FILE
// where it exists (it must hold 1024 bytes), and is blank, every byte 0xFF,
// where it does not; at the end of the run the EEPROM is written to FILE,
// whatever the program did to it. --eeprom-flip then flips the bits of MASK
// in the byte at ADDRESS (0 to 1023) of what was loaded, before the program
// starts, as a cell disturbed while the board was off would.
//
// --chip puts a model of a Si5351 on the TWI bus at address 0x60: 256
// registers, whose address advances with each byte written or read, all 0
// at power-up but register 149, 0x80 (spread spectrum on, as newer parts
// come up), and those --chip-set gives; register 15, the PLLs' input, is
// 0x00 (both PLLs on the crystal), and no signal on CLKIN is modelled: the
// checks read the input from the image. Register 0, the status, reads
// 0x80 (busy with its start-up) until cycle --chip-busy (default 0;
// forever: never 0) and 0 after. A write to register 177 resets PLL A with bit 5 and PLL B with
// bit 7: register 0 then reads that PLL's loss of lock, bit 5 for PLL A and
// bit 6 for PLL B, for --chip-lock cycles (default 16000, 1 ms), or for good
// with --chip-never-locks. With --chip-gone-after N the chip acknowledges
// the first N register bytes written, then nothing at all, as a chip whose
// wires came loose. With --chip-silent, the chip answers nothing while the
// program handles the LINE-th line of the input (from 1): from that line's
// line feed to the program's next line feed, it acknowledges no
// transaction. LOG gets a line for each event on the bus, in order, each
// with the cycle it came at,
//   <cycle> start write|read    <cycle> write <register> <value>
//   <cycle> read <register> <value>    <cycle> stop    <cycle> gone
//   <cycle> unanswered write|read   (a transaction that the chip ignores)
// a line "<cycle> serial <text>" for each line the program sends, and at the
// end "image" and the 256 registers' values in hexadecimal.
//
// Status 0 on an ordinary end, 1 with a line on standard error otherwise.

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <avr_eeprom.h>
#include <avr_twi.h>
#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_elf.h>
#include <sim_irq.h>

namespace {

constexpr std::uint32_t FREQUENCY = 16000000U;
constexpr std::uint64_t CYCLES_PER_BYTE = 2000U;
constexpr std::uint64_t CYCLES_AFTER_LINE = FREQUENCY / 40U;
constexpr std::uint8_t CHIP_ADDRESS = 0x60U;
constexpr std::size_t EEPROM_SIZE = 1024U;  // the ATmega328P's

int fail(const char* what, const char* detail)
{
    std::fprintf(stderr, "simavr_run: %s%s\n", what, detail);
    return 1;
}

constexpr std::size_t SPREAD_SPECTRUM = 149U;

// The registers as a newer part comes up: spread spectrum on, the rest 0.
constexpr std::array<std::uint8_t, 256> power_up()
{
    std::array<std::uint8_t, 256> registers{};
    registers[SPREAD_SPECTRUM] = 0x80U;
    return registers;
}

// The modelled chip and its log.
struct chip {
    avr_t* avr = nullptr;
    avr_irq_t* irq = nullptr;  // [TWI_IRQ_INPUT], [TWI_IRQ_OUTPUT] of the part
    std::FILE* log = nullptr;
    std::uint64_t busy_until = 0U;
    unsigned silent_line = 0U;  // the input line during which it answers nothing, from 1
    bool silent = false;
    std::uint64_t lock_cycles = FREQUENCY / 1000U;
    bool never_locks = false;
    std::uint64_t pll_a_unlocked_until = 0U;
    std::uint64_t pll_b_unlocked_until = 0U;
    std::uint64_t gone_after = UINT64_MAX;  // register bytes acknowledged before it goes
    std::uint64_t bytes_written = 0U;
    bool gone = false;
    std::array<std::uint8_t, 256> registers = power_up();
    bool selected = false;
    bool writing = false;
    bool have_address = false;  // the first byte of a write sets the address
    std::uint8_t address = 0U;
    std::string line;  // what the program has sent since its last line feed
};

// simavr's IRQs come as arrays, and its TWI messages as a union.
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-union-access,cppcoreguidelines-pro-bounds-array-to-pointer-decay)
void answer(chip& c, std::uint8_t message, std::uint8_t data)
{
    avr_raise_irq(c.irq + TWI_IRQ_INPUT, avr_twi_irq_msg(message, CHIP_ADDRESS << 1U, data));
}

avr_twi_msg_t message_of(std::uint32_t value)
{
    avr_twi_msg_irq_t message{};
    message.u.v = value;
    return message.u.twi;
}

// Puts the chip on the TWI bus; false when simavr has no TWI.
bool attach(chip& c, avr_irq_notify_t on_event)
{
    static const char* names[] = {"si5351.twi.in", "si5351.twi.out"};
    c.irq = avr_alloc_irq(&c.avr->irq_pool, 0, 2, names);
    avr_irq_t* twi_in = avr_io_getirq(c.avr, AVR_IOCTL_TWI_GETIRQ(0), TWI_IRQ_INPUT);
    avr_irq_t* twi_out = avr_io_getirq(c.avr, AVR_IOCTL_TWI_GETIRQ(0), TWI_IRQ_OUTPUT);
    if (c.irq == nullptr || twi_in == nullptr || twi_out == nullptr) {
        return false;
    }
    avr_connect_irq(c.irq + TWI_IRQ_INPUT, twi_in);
    avr_connect_irq(twi_out, c.irq + TWI_IRQ_OUTPUT);
    avr_irq_register_notify(c.irq + TWI_IRQ_OUTPUT, on_event, &c);
    return true;
}
// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-union-access,cppcoreguidelines-pro-bounds-array-to-pointer-decay)

// Register 0 at this cycle: the start-up, then each PLL's loss of lock.
std::uint8_t status(const chip& c)
{
    const std::uint64_t cycle = c.avr->cycle;
    return static_cast<std::uint8_t>((cycle < c.busy_until ? 0x80U : 0x00U) |
                                     (cycle < c.pll_b_unlocked_until ? 0x40U : 0x00U) |
                                     (cycle < c.pll_a_unlocked_until ? 0x20U : 0x00U));
}

// A write to register 177 resets the PLLs of its bits 5 (A) and 7 (B).
void reset_plls(chip& c, std::uint8_t value)
{
    const std::uint64_t until = c.never_locks ? UINT64_MAX : c.avr->cycle + c.lock_cycles;
    if ((value & 0x20U) != 0U) {
        c.pll_a_unlocked_until = until;
    }
    if ((value & 0x80U) != 0U) {
        c.pll_b_unlocked_until = until;
    }
}

// From the byte after the last one acknowledged on, the chip answers nothing.
bool goes(chip& c, unsigned long long cycle)
{
    if (!c.gone && c.bytes_written >= c.gone_after) {
        c.gone = true;
        std::fprintf(c.log, "%llu gone\n", cycle);
    }
    return c.gone;
}

// A start with address (the 7 bits and the read bit): the chip takes the
// transaction when it is its own, and acknowledges it unless it is silent
// or gone.
void start(chip& c, std::uint8_t address, unsigned long long cycle)
{
    c.writing = (address & 1U) == 0U;
    c.selected = (address >> 1U) == CHIP_ADDRESS && !c.silent && !c.gone;
    if ((address >> 1U) != CHIP_ADDRESS || c.gone) {
        return;
    }
    std::fprintf(c.log, "%llu %s %s\n", cycle, c.silent ? "unanswered" : "start",
                 c.writing ? "write" : "read");
    if (c.selected) {
        c.have_address = false;
        answer(c, TWI_COND_ACK, 1U);
    }
}

void bus_event(avr_irq_t* /*irq*/, std::uint32_t value, void* param)
{
    chip& c = *static_cast<chip*>(param);
    const avr_twi_msg_t message = message_of(value);
    const unsigned long long cycle = c.avr->cycle;
    if ((message.msg & TWI_COND_STOP) != 0U) {
        if (c.selected) {
            std::fprintf(c.log, "%llu stop\n", cycle);
        }
        c.selected = false;
    }
    if ((message.msg & TWI_COND_START) != 0U) {
        start(c, message.addr, cycle);
    }
    if (!c.selected) {
        return;
    }
    if ((message.msg & TWI_COND_WRITE) != 0U) {
        if (c.have_address && goes(c, cycle)) {
            c.selected = false;
            return;
        }
        answer(c, TWI_COND_ACK, 1U);
        if (!c.have_address) {
            c.address = message.data;
            c.have_address = true;
        } else {
            std::fprintf(c.log, "%llu write %u 0x%02X\n", cycle, c.address,
                         static_cast<unsigned>(message.data));
            if (c.address == 177U) {
                reset_plls(c, message.data);
            }
            c.registers.at(c.address++) = message.data;
            ++c.bytes_written;
        }
    }
    if ((message.msg & TWI_COND_READ) != 0U) {
        std::uint8_t data = c.registers.at(c.address);
        if (c.address == 0U) {
            data = status(c);
        }
        std::fprintf(c.log, "%llu read %u 0x%02X\n", cycle, c.address, static_cast<unsigned>(data));
        ++c.address;
        answer(c, TWI_COND_READ, data);
    }
}

void byte_sent(avr_irq_t* /*irq*/, std::uint32_t value, void* param)
{
    const auto byte = static_cast<char>(value & 0xFFU);
    std::putchar(byte);
    chip* c = static_cast<chip*>(param);
    if (c != nullptr && c->log != nullptr) {
        if (byte == '\n') {
            c->silent = false;
            std::fprintf(c->log, "%llu serial %s\n", static_cast<unsigned long long>(c->avr->cycle),
                         c->line.c_str());
            c->line.clear();
        } else {
            c->line += byte;
        }
    }
}

// simavr's messages, but for its errors, would mix with the program's.
void quiet_logger(avr_t* /*avr*/, const int level, const char* format, std::va_list ap)
{
    if (level <= LOG_ERROR) {
        std::vfprintf(stderr, format, ap);
    }
}

// What the command line asks for; the chip's own settings go into model.
struct run_options {
    bool halt = false;
    unsigned long long cycles = FREQUENCY;
    const char* input_file = nullptr;
    const char* eeprom_file = nullptr;
    std::vector<std::pair<std::size_t, std::uint8_t>> eeprom_flips;  // address, mask
    const char* chip_log = nullptr;
    const char* program = nullptr;
};

// The options for a chip that never finishes its start-up, locks late or
// never, or goes: true, with i at the option's last word, for one of them.
bool parse_failure_option(const std::vector<std::string_view>& args, std::size_t& i, chip& model)
{
    const bool has_value = i + 2U < args.size();
    const std::string_view option = args[i];
    if (has_value && option == "--chip-busy" && args[i + 1U] == "forever") {
        model.busy_until = UINT64_MAX;
    } else if (has_value && option == "--chip-lock") {
        model.lock_cycles = std::strtoull(args[i + 1U].data(), nullptr, 10);
    } else if (has_value && option == "--chip-gone-after") {
        model.gone_after = std::strtoull(args[i + 1U].data(), nullptr, 10);
    } else if (option == "--chip-never-locks") {
        model.never_locks = true;
        return true;
    } else {
        return false;
    }
    ++i;
    return true;
}

// KEY=VALUE, each in C's notation (0x.. too), KEY below limit; false for
// anything else.
bool assignment_of(const char* text, std::size_t limit, std::size_t& key, std::uint8_t& value)
{
    char* rest = nullptr;
    const unsigned long k = std::strtoul(text, &rest, 0);
    if (rest == nullptr || *rest != '=' || k >= limit) {
        return false;
    }
    key = k;
    value = static_cast<std::uint8_t>(std::strtoul(rest + 1, nullptr, 0));  // NOLINT: after the '='
    return true;
}

// --eeprom-flip ADDRESS=MASK or --chip-set REGISTER=VALUE: nullptr, or
// what is wrong with text.
const char* parse_assignment(std::string_view option, const char* text, run_options& run,
                             chip& model)
{
    std::size_t key = 0U;
    std::uint8_t value = 0U;
    if (option == "--eeprom-flip") {
        if (!assignment_of(text, EEPROM_SIZE, key, value)) {
            return "--eeprom-flip takes ADDRESS=MASK, ADDRESS below 1024, not ";
        }
        run.eeprom_flips.emplace_back(key, value);
    } else {
        if (!assignment_of(text, model.registers.size(), key, value)) {
            return "--chip-set takes REGISTER=VALUE, not ";
        }
        model.registers.at(key) = value;
    }
    return nullptr;
}

// nullptr, or what is wrong with the command line (detail names the word).
const char* parse_options(const std::vector<std::string_view>& args, run_options& run, chip& model,
                          const char*& detail)
{
    detail = "";
    if (args.empty()) {
        return "usage: simavr_run [--halt] [--cycles N] [--input FILE] [--eeprom FILE "
               "[--eeprom-flip ADDRESS=MASK]...] [--chip LOG "
               "[--chip-busy N|forever] [--chip-set REGISTER=VALUE]... [--chip-lock N] "
               "[--chip-never-locks] [--chip-gone-after N] [--chip-silent LINE]] program.elf";
    }
    for (std::size_t i = 0U; i + 1U < args.size(); ++i) {
        const bool has_value = i + 2U < args.size();
        const std::string_view option = args[i];
        detail = option.data();
        if (option == "--halt") {
            run.halt = true;
        } else if (has_value && option == "--cycles") {
            run.cycles = std::strtoull(args[++i].data(), nullptr, 10);
        } else if (has_value && option == "--input") {
            run.input_file = args[++i].data();
        } else if (has_value && option == "--eeprom") {
            run.eeprom_file = args[++i].data();
        } else if (has_value && (option == "--eeprom-flip" || option == "--chip-set")) {
            detail = args[++i].data();
            if (const char* problem = parse_assignment(option, detail, run, model)) {
                return problem;
            }
        } else if (has_value && option == "--chip") {
            run.chip_log = args[++i].data();
        } else if (parse_failure_option(args, i, model)) {
            // A chip that is slow, or fails.
        } else if (has_value && option == "--chip-busy") {
            model.busy_until = std::strtoull(args[++i].data(), nullptr, 10);
        } else if (has_value && option == "--chip-silent") {
            model.silent_line = static_cast<unsigned>(std::strtoul(args[++i].data(), nullptr, 10));
        } else {
            return "unknown option ";
        }
    }
    run.program = args.back().data();
    return nullptr;
}

bool read_file(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

// The EEPROM from path, where the file exists; blank (0xFF) where it does
// not; then each flip's bits flipped. nullptr, or what is wrong.
const char* load_eeprom(avr_t* avr, const char* path,
                        const std::vector<std::pair<std::size_t, std::uint8_t>>& flips)
{
    std::array<std::uint8_t, EEPROM_SIZE> image{};
    image.fill(0xFFU);
    if (std::FILE* in = std::fopen(path, "rb")) {
        const std::size_t got = std::fread(image.data(), 1U, image.size(), in);
        const bool longer = std::fgetc(in) != EOF;
        const bool failed = std::ferror(in) != 0;
        std::fclose(in);
        if (failed) {
            return "cannot read ";
        }
        if (got != image.size() || longer) {
            return "not 1024 bytes, the EEPROM's size: ";
        }
    }
    for (const auto& [address, mask] : flips) {
        image.at(address) ^= mask;
    }
    avr_eeprom_desc_t desc{image.data(), 0U, static_cast<std::uint32_t>(image.size())};
    // simavr's EEPROM answers -2 to a request it refuses (and -1 otherwise).
    return avr_ioctl(avr, AVR_IOCTL_EEPROM_SET, &desc) == -2 ? "simavr has no EEPROM for "
                                                             : nullptr;
}

// Writes the EEPROM to path; false where it cannot.
bool save_eeprom(avr_t* avr, const char* path)
{
    std::array<std::uint8_t, EEPROM_SIZE> image{};
    avr_eeprom_desc_t desc{image.data(), 0U, static_cast<std::uint32_t>(image.size())};
    if (avr_ioctl(avr, AVR_IOCTL_EEPROM_GET, &desc) == -2) {
        return false;
    }
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(image.data(), 1U, image.size(), out) == image.size();
    return std::fclose(out) == 0 && written;
}

// Runs the core for up to cycles, typing input on serial_input meanwhile
// and silencing the chip for its line; returns simavr's state at the end.
int simulate(avr_t* avr, unsigned long long cycles, const std::string& input,
             avr_irq_t* serial_input, chip& model)
{
    std::size_t fed = 0U;
    unsigned lines = 0U;
    std::uint64_t next_byte = CYCLES_AFTER_LINE;  // the program's start-up first
    int state = cpu_Running;
    while (avr->cycle < cycles && state != cpu_Done && state != cpu_Crashed) {
        state = avr_run(avr);
        if (fed < input.size() && avr->cycle >= next_byte) {
            const auto byte = static_cast<unsigned char>(input[fed++]);
            avr_raise_irq(serial_input, byte);
            if (byte == '\n' && ++lines == model.silent_line) {
                model.silent = true;
            }
            next_byte = avr->cycle + (byte == '\n' ? CYCLES_AFTER_LINE : CYCLES_PER_BYTE);
        }
    }
    return state;
}

// Ends the chip's log with the register image.
bool close_log(chip& model)
{
    std::fputs("image", model.log);
    for (const std::uint8_t value : model.registers) {
        std::fprintf(model.log, " %02X", static_cast<unsigned>(value));
    }
    std::fputc('\n', model.log);
    return std::fclose(model.log) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): the platform's array
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    run_options run;
    chip model;
    const char* detail = "";
    if (const char* problem = parse_options(args, run, model, detail)) {
        return fail(problem, detail);
    }
    const char* program = run.program;

    std::string input;
    if (run.input_file != nullptr && !read_file(run.input_file, input)) {
        return fail("cannot read ", run.input_file);
    }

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
    if (run.eeprom_file != nullptr) {
        if (const char* problem = load_eeprom(avr, run.eeprom_file, run.eeprom_flips)) {
            return fail(problem, run.eeprom_file);
        }
    }

    std::uint32_t flags = 0U;
    avr_ioctl(avr, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
    flags &= ~static_cast<std::uint32_t>(AVR_UART_FLAG_STDIO | AVR_UART_FLAG_POLL_SLEEP);
    avr_ioctl(avr, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    avr_irq_t* output = avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT);
    avr_irq_t* serial_input = avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT);
    if (output == nullptr || serial_input == nullptr) {
        return fail("simavr has no ", "USART0");
    }

    model.avr = avr;
    if (run.chip_log != nullptr) {
        model.log = std::fopen(run.chip_log, "w");
        if (model.log == nullptr) {
            return fail("cannot write ", run.chip_log);
        }
        if (!attach(model, bus_event)) {
            return fail("simavr has no ", "TWI");
        }
    }
    avr_irq_register_notify(output, byte_sent, run.chip_log != nullptr ? &model : nullptr);

    const int state = simulate(avr, run.cycles, input, serial_input, model);
    if (model.log != nullptr && !close_log(model)) {
        return fail("cannot write ", run.chip_log);
    }
    if (run.eeprom_file != nullptr && !save_eeprom(avr, run.eeprom_file)) {
        return fail("cannot write ", run.eeprom_file);
    }
    if (std::fflush(stdout) != 0) {
        return fail("cannot write the output of ", program);
    }
    if (state == cpu_Crashed) {
        return fail("crashed: ", program);
    }
    if (run.halt && state != cpu_Done) {
        return fail("did not stop within its cycles: ", program);
    }
    return 0;
}
