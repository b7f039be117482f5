# How arduino.Tune runs the sketch: with the modelled chip, outputs 1, 3, 4
# and 6 already disabled, and the lines of Tune.input typed at 115200 baud.
# Then its log is checked, reply by reply.
set(RUN_OPTIONS --chip ${BUILD}/chip.log --chip-set 3=0x5A
    --input ${CMAKE_CURRENT_LIST_DIR}/Tune.input --cycles 24000000)
set(CHECK_OPTIONS tune ${BUILD}/chip.log ${CMAKE_CURRENT_LIST_DIR}/Tune.input 27000000 0x5A)
