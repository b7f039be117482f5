# Bare-metal Cortex-M0 or M0+ (Debian: gcc-arm-none-eabi): no hardware
# divider, no operating system and no C library; programs bring their own
# startup. -DFRACDIV_ARM_CPU=cortex-m0plus picks the M0+.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)
set(FRACDIV_ARM_CPU cortex-m0 CACHE STRING "The core: cortex-m0 or cortex-m0plus")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FRACDIV_ARM_CPU)
set(CMAKE_CXX_FLAGS_INIT "-mcpu=${FRACDIV_ARM_CPU} -mthumb -Os -ffreestanding -fno-exceptions -fno-rtti")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-mcpu=${FRACDIV_ARM_CPU} -mthumb -nostdlib -nostartfiles")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
