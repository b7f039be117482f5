# How arduino.Tune runs the sketch: with the modelled chip, outputs 1, 3, 4
# and 6 already disabled, the lines of Tune.input typed at 115200 baud, and
# the chip answering nothing while line 26 is handled (a retuning step).
# Then its log is checked, reply by reply: a step that keeps the divider
# writes the changed run of PLL A's block alone, one that changes it the
# whole sequence, and the step after the chip stopped answering the whole
# sequence too.
set(RUN_OPTIONS --chip ${BUILD}/chip.log --chip-set 3=0x5A --chip-silent 26
    --input ${CMAKE_CURRENT_LIST_DIR}/Tune.input --cycles 24000000)
set(CHECK_OPTIONS tune ${BUILD}/chip.log ${CMAKE_CURRENT_LIST_DIR}/Tune.input 27000000 0x5A)
