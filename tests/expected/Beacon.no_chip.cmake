# arduino.Beacon.no_chip: nothing answers at 0x60, and the calibration
# record in EEPROM has a flipped bit (the record of Beacon.calibrated.cmake,
# bit 0 of its reference's lowest byte flipped), so that it reads corrupt:
# the sketch plans from the nominal crystal and says so, reports the missing
# chip, and sends nothing at the first transmission's time. The sketch
# runs with its own message.
include(${CMAKE_CURRENT_LIST_DIR}/Beacon.calibrated.cmake)
set(RUN_OPTIONS --eeprom ${BUILD}/eeprom.bin ${flips} --eeprom-flip 9=0x01)
set(CHECK_OPTIONS "")
set(SKETCH_FILES "")
