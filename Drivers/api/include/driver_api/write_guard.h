// The write-guard word: a configuration record's calibration words are taken by a driver
// only when the record's guard word holds this value.
#pragma once
#include <stdint.h>

#define DRIVER_CAL_WRITE_GUARD ((uint16_t)0x5AA5)
