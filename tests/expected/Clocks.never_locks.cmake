# arduino.Clocks.never_locks: the PLLs never lock after their reset; the
# sketch gives up after its polls with every output still disabled.
set(RUN_OPTIONS --chip ${BUILD}/chip.log --chip-never-locks)
set(CHECK_OPTIONS unlocked ${BUILD}/chip.log 0xFF)
