# arduino.Tune.never_ready: a chip whose start-up never ends; each line is
# answered with an error once the sketch's polls run out, and nothing is
# written.
set(RUN_OPTIONS --chip ${BUILD}/chip.log --chip-busy forever
    --input ${CMAKE_CURRENT_LIST_DIR}/Tune.never_ready.input)
set(CHECK_OPTIONS none ${BUILD}/chip.log)
