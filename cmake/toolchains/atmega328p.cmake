# An Arduino Uno's ATmega328P at 16 MHz (Debian: gcc-avr, avr-libc), built
# with the flags that the Arduino AVR core builds sketches with.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR avr)
set(CMAKE_C_COMPILER avr-gcc)
set(CMAKE_CXX_COMPILER avr-g++)
set(CMAKE_CXX_FLAGS_INIT "-mmcu=atmega328p -DF_CPU=16000000L -Os -std=gnu++11 -fno-exceptions -fpermissive -ffunction-sections -fdata-sections -fno-threadsafe-statics -flto")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-mmcu=atmega328p -Os -flto -fuse-linker-plugin -Wl,--gc-sections")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
