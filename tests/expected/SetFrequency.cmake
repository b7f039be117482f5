# How arduino.SetFrequency runs the sketch: with the modelled chip, busy
# with its start-up for the first 10 ms, outputs 1, 3, 4 and 6 already
# disabled, bits that the sketch must keep, and PLL A locking 2.5 ms after
# its reset. Then its log is checked.
set(RUN_OPTIONS --chip ${BUILD}/chip.log --chip-busy 160000 --chip-set 3=0x5A --chip-lock 40000)
set(CHECK_OPTIONS set ${BUILD}/chip.log 25000000 10000000 160000 0x5A)
