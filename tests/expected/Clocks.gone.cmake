# arduino.Clocks.gone: the chip stops answering after 22 register bytes, in
# PLL B's block; the sketch stops there and says so, every output still
# disabled.
set(RUN_OPTIONS --chip ${BUILD}/chip.log --chip-gone-after 22)
