# arduino.Beacon.calibrated: the board's EEPROM holds the calibration record
# that the Tune sketch stores, a 27 MHz crystal measured at 26999187.5 Hz
# (the bytes of the row stored_27_MHz_down of tests/record_cases.h, worked
# out by hand), put into a blank EEPROM by flipping the bits where they
# differ from 0xFF. One transmission of the short message, checked as
# arduino.Beacon's are: each tone within half a millihertz of its frequency
# from the stored reference.
include(${CMAKE_CURRENT_LIST_DIR}/Beacon.cmake)
set(record 0x01 0x00 0x4E 0x53 0x49 0x06 0x00 0x00 0x00 0x2C 0xE8 0x46 0x49 0x06 0x00 0x00 0x00
    0xB6)
set(flips "")
set(address 0)
foreach(byte IN LISTS record)
    math(EXPR mask "0xFF ^ ${byte}" OUTPUT_FORMAT HEXADECIMAL)
    list(APPEND flips --eeprom-flip ${address}=${mask})
    math(EXPR address "${address} + 1")
endforeach()
set(RUN_OPTIONS --chip ${BUILD}/chip.log --chip-set 3=0x5A --eeprom ${BUILD}/eeprom.bin ${flips}
    --cycles 100000000)
set(CHECK_OPTIONS beacon ${BUILD}/chip.log 26999187500 14097100000 0x5A 1 ${BEACON_SYMBOLS})
