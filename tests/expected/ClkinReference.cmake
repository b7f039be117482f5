# How arduino.ClkinReference runs the sketch: with the modelled chip, busy
# with its start-up for the first 25 ms and its PLLs locking 2.5 ms after
# their reset; the board has no crystal and 10 MHz on CLKIN, which the chip
# model needs no signal for: the check takes each PLL's input and the CLKIN
# divider from register 15 of the final image. Then its log is checked: the
# configuration's writes in order (both PLLs on CLKIN divided by 1, no
# crystal's load, spread spectrum off), and CLK0 and CLK1, decoded from the
# final image, at 12.288 MHz and 27 MHz exactly from 10 MHz.
set(RUN_OPTIONS --chip ${BUILD}/chip.log --chip-busy 400000 --chip-lock 40000)
set(CHECK_OPTIONS clkin ${BUILD}/chip.log 10000000 400000 12288000 27000000)
