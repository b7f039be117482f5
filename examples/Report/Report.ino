// Report: the divider parameters for 300000000 / 50000000, printed on the
// serial port at 115200 baud as fracdiv prints them:
//
//   6 + 0 / 1048575
//   256 0 1048575
//   100 0 FFFFF
//
// The operands are constants, so both records are worked out when the
// sketch is compiled: the board only prints them.

#include <fracdiv.h>

constexpr divider_ratio ratio = make_divider_ratio(300000000UL, 50000000UL);
constexpr divider_params params = encode_divider_params(ratio);

void setup()
{
    Serial.begin(115200);
    // '\n' ends each line; println would send "\r\n".
    Serial.print(ratio.a);
    Serial.print(F(" + "));
    Serial.print(ratio.b);
    Serial.print(F(" / "));
    Serial.print(ratio.c);
    Serial.print('\n');

    Serial.print(params.p1);
    Serial.print(' ');
    Serial.print(params.p2);
    Serial.print(' ');
    Serial.print(params.p3);
    Serial.print('\n');

    Serial.print(params.p1, HEX);
    Serial.print(' ');
    Serial.print(params.p2, HEX);
    Serial.print(' ');
    Serial.print(params.p3, HEX);
    Serial.print('\n');
}

void loop() {}
