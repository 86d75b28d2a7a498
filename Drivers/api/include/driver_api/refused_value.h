// The value a driver's setter refused last, for callers that name it to the user.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace driver_api {

// Set by every call of a refusing setter (Set_params, Set_config, Set_config2): refused is 1
// when the call answered 3 for a value outside the driver's range, else 0. offset is the
// value's byte offset in the record handed to that call; low..high the range the driver takes.
struct RefusedValue {
  int16_t refused;
  uint16_t offset;
  int32_t value;
  int32_t low;
  int32_t high;
};
static_assert(sizeof(RefusedValue) == 16);
static_assert(offsetof(RefusedValue, offset) == 2);
static_assert(offsetof(RefusedValue, value) == 4);
static_assert(offsetof(RefusedValue, low) == 8);
static_assert(offsetof(RefusedValue, high) == 12);

}  // namespace driver_api
