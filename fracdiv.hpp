// fracdiv, with every name in the namespace fracdiv: for host and firmware
// code that keeps its namespaces clean. A sketch includes <fracdiv.h>,
// which is this and the names brought in.

#ifndef FRACDIV_HPP
#define FRACDIV_HPP

#include "calibration/record.h"
#include "chip/chip.h"
#include "divider/closest.h"
#include "divider/divider.h"
#include "i2c/i2c.h"
#include "plan/frequency.h"
#include "plan/outputs.h"
#include "plan/plan.h"
#include "registers/configuration.h"
#include "registers/registers.h"

#endif
