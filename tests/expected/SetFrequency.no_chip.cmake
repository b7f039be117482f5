# arduino.SetFrequency.no_chip: nothing answers at 0x60.
set(RUN_OPTIONS "")
