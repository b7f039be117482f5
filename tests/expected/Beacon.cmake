# How arduino.Beacon runs the sketch: with a message of 8 symbols, which
# takes the place of the sketch's own symbols.h (every tone, one of them
# twice in a row, the last not the first), against the modelled chip with
# outputs 1, 3, 4 and 6 already disabled, for 127.5 simulated seconds: two
# transmissions, the second starting 120 s after the first. Then its log is
# checked: each tone change at its time, PLL A's block alone with no reset,
# each tone read back from the registers within half a millihertz of its
# frequency from the nominal 27 MHz crystal, CLK0 off after the last symbol
# and on again for the second transmission.
set(BEACON_SYMBOLS 0 1 2 3 3 1 0 2)
string(REPLACE ";" ", " listed "${BEACON_SYMBOLS}")
file(WRITE ${BUILD}/message/symbols.h
    "#include <Arduino.h>\nconst uint8_t SYMBOLS[] PROGMEM = {${listed}};\n")
set(SKETCH_FILES ${BUILD}/message/symbols.h)
set(RUN_OPTIONS --chip ${BUILD}/chip.log --chip-set 3=0x5A --cycles 2040000000)
set(CHECK_OPTIONS beacon ${BUILD}/chip.log 27000000000 14097100000 0x5A 2 ${BEACON_SYMBOLS})
