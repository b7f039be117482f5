# arduino.Clocks.no_chip: nothing answers at 0x60; the plan is printed all
# the same.
set(RUN_OPTIONS "")
