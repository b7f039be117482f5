# How arduino.Clocks runs the sketch: with the modelled chip, busy with its
# start-up for the first 25 ms (the plan and its three lines take some 11 ms
# before the sketch asks), and its PLLs locking 2.5 ms after their reset.
# Then its log is checked: the configuration's writes in order, and CLK0 to
# CLK2, decoded from the final image, at 24.576 MHz, 22.5792 MHz and 12 MHz
# exactly from the 25 MHz crystal with its 10 pF load (0xD2).
set(RUN_OPTIONS --chip ${BUILD}/chip.log --chip-busy 400000 --chip-lock 40000)
set(CHECK_OPTIONS clocks ${BUILD}/chip.log 25000000 400000 0xD2 24576000 22579200 12000000)
