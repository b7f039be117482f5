# arduino.SetFrequency.gone: the chip stops answering after 5 register
# bytes, in PLL A's block; the sketch stops there and says so.
set(RUN_OPTIONS --chip ${BUILD}/chip.log --chip-gone-after 5)
