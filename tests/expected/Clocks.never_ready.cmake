# arduino.Clocks.never_ready: a chip whose start-up never ends; the sketch
# gives up after its polls and writes nothing.
set(RUN_OPTIONS --chip ${BUILD}/chip.log --chip-busy forever)
set(CHECK_OPTIONS none ${BUILD}/chip.log)
