# arduino.Tune.eeprom: the sketch on one board, run after run, its EEPROM
# kept across them (sketch_runs.cmake), each run against a fresh modelled
# chip, as after a power cycle. A counter's reading for 7074000 Hz from the
# nominal 27 MHz crystal corrects the reference to 27000000 * 7074012.345 /
# 7074000 = 27000047.118 Hz, rounded half up; the record for it is
#   01                  version 1
#   00 4E 53 49 06 00 00 00   27000000000 mHz, little-endian
#   0E 06 54 49 06 00 00 00   27000047118 mHz
#   7A                  CRC-8 (0x07, from 0xFF) of the 17 bytes before it,
# worked out apart from the header. The runs:
#   blank        a fresh EEPROM: the nominal crystal, said once; a "cal"
#                before any output, one whose result is outside 10 MHz to
#                40 MHz, and readings that are no frequency store nothing;
#   calibrate    "cal" for 7074000 Hz stores the record and retunes from
#                it, and the next frequencies come from it;
#   calibrated   the next run starts from the record, says so, and plans
#                from it: CLK0 within half a millihertz of 7074000 Hz; a
#                "cal" out of range leaves the record as it was;
#   corrupt      a flipped bit in the record (byte 12, 0x10): the nominal
#                crystal, said once; nothing rewrites the record;
#   recalibrate  calibrated again, and again from that reference, then
#                "cal clear" erases the record and
#                retunes from the nominal crystal;
#   cleared      the next run starts from the nominal crystal;
#   near_nominal a reading 7 mHz high corrects the crystal to 27000000.027
#                Hz, 1 ppb above nominal, where the plan for 750 kHz walks
#                176 of its candidate dividers before one lies within half
#                a millihertz: the walk keeps the stack flat (a frame a
#                candidate would run the Uno out of RAM); the record is
#                01 004E534906000000 1B4E534906000000 62.
set(tune --cycles 24000000)
set(check tune @LOG@ @INPUT@ 27000000 0x00)
set(RUNS blank calibrate calibrated corrupt recalibrate cleared near_nominal)

set(blank_LINES "cal 7074000" 7074000 "cal 2000000" "cal 21222000" "cal 7074000.1234" "cal"
    "cal 70740x0")
set(blank_OPTIONS ${tune})
set(blank_CHECK ${check} near)
set(blank_EEPROM blank)

set(calibrate_LINES 7074000 "cal 7074012.345" 7074000.5 7100000.25)
set(calibrate_OPTIONS ${tune})
set(calibrate_CHECK ${check} near)
set(calibrate_EEPROM 01004E5349060000000E065449060000007A)

set(calibrated_LINES 7074000 "cal 21222000" 7074000.001)
set(calibrated_OPTIONS ${tune})
set(calibrated_CHECK ${check} 27000047118 near)
set(calibrated_EEPROM unchanged)

set(corrupt_LINES 7074000)
set(corrupt_OPTIONS ${tune} --eeprom-flip 12=0x10)
set(corrupt_CHECK ${check} near)
set(corrupt_EEPROM 01004E5349060000000E065459060000007A)

set(recalibrate_LINES 7074000 "cal 7073990" "cal 7074000.002" "cal clear")
set(recalibrate_OPTIONS ${tune})
set(recalibrate_CHECK ${check} near)
set(recalibrate_EEPROM blank)

set(cleared_LINES "cal clear" 7074000)
set(cleared_OPTIONS ${tune})
set(cleared_CHECK ${check} near)
set(cleared_EEPROM blank)

set(near_nominal_LINES 7074000 "cal 7074000.007" 750000)
set(near_nominal_OPTIONS ${tune})
set(near_nominal_CHECK ${check} near)
set(near_nominal_EEPROM 01004E5349060000001B4E53490600000062)
