// USART0 of an ATmega328P at 16 MHz, written by polling, and the end of a
// program: the core stops, which ends a simulation.

#ifndef FRACDIV_SUPPORT_AVR_SERIAL_H
#define FRACDIV_SUPPORT_AVR_SERIAL_H

#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>

// 115200 baud at double speed: UBRR = 16000000 / (8 * 115200) - 1.
inline void serial_begin()
{
    UCSR0A = _BV(U2X0);
    UBRR0 = 16U;
    UCSR0B = _BV(TXEN0);
}

inline void serial_put(char c)
{
    loop_until_bit_is_set(UCSR0A, UDRE0);
    // Cleared with each byte, so that it is set once the last one is out.
    UCSR0A |= _BV(TXC0);
    UDR0 = static_cast<uint8_t>(c);
}

[[noreturn]] inline void stop()
{
    loop_until_bit_is_set(UCSR0A, TXC0);
    cli();
    for (;;) {
        sleep_mode();
    }
}

#endif
