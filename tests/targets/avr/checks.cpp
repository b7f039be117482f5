// The target checks on an ATmega328P: the report goes out on USART0, then
// the core stops.

#include "../checks.h"
#include "support/avr/serial.h"

int main()
{
    serial_begin();
    run_checks(serial_put);
    stop();
}
