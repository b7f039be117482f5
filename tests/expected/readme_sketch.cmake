# How arduino.readme_sketch runs the README's sketch: as arduino.SetFrequency
# runs that example, of which it is a short form, and checked the same way.
set(RUN_OPTIONS --chip ${BUILD}/chip.log --chip-busy 160000 --chip-set 3=0x5A --chip-lock 40000)
set(CHECK_OPTIONS set ${BUILD}/chip.log 25000000 10000000 160000 0x5A)
