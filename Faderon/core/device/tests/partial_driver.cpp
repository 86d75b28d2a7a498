// A driver library that lacks most entries: the binding must name what is missing.
#include <cstdint>

#include "driver_api/export.h"

DRIVER_EXPORT int16_t Initialize(void) { return 0; }
DRIVER_EXPORT int16_t Close(void) { return 0; }
