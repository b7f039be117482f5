# arduino.Clocks.gone: the chip stops answering after 24 register bytes, in
# PLL B's block (after register 3, 15 to 23, 183 and 149, and PLL A's
# block); the sketch stops there and says so, every output still disabled.
set(RUN_OPTIONS --chip ${BUILD}/chip.log --chip-gone-after 24)
