# arduino.SetFrequency.never_locks: PLL A never locks after its reset; the
# sketch gives up after its polls with CLK0 still disabled and the other
# outputs' bits (0x5A) kept.
set(RUN_OPTIONS --chip ${BUILD}/chip.log --chip-set 3=0x5A --chip-never-locks)
set(CHECK_OPTIONS unlocked ${BUILD}/chip.log 0x5B)
