// The driver of each platform code and the names of the entries the device layer calls.
#pragma once

#include <cstdint>

#include "faderon_device/binding.h"

namespace faderon::device {

struct PlatformDriver {
  DriverId driver;
  const char* side;        // int16_t(int16_t)
  const char* detect;      // int16_t(record*)
  const char* audio_on;    // int16_t(int16_t program), or int16_t() when !audio_takes_program
  bool audio_takes_program;
  const char* load;        // int16_t(int16_t page)
  const char* lock;        // int16_t(), or int16_t(int16_t) when lock_takes_page
  bool lock_takes_page;
  const char* set_config;  // int16_t(int16_t version, record*)
};

// The driver of a platform code (1 .. 14), or null for code 10 and codes outside the table.
const PlatformDriver* DriverOf(int16_t platform_code);

// Typed calls through the binding.
inline int16_t Call0(DriverId d, const char* name) { return Entry<int16_t()>(d, name)(); }
inline int16_t Call1(DriverId d, const char* name, int16_t a) { return Entry<int16_t(int16_t)>(d, name)(a); }
inline int16_t CallRecord(DriverId d, const char* name, void* record) {
  return Entry<int16_t(void*)>(d, name)(record);
}
inline int16_t CallVersioned(DriverId d, const char* name, void* record) {
  return Entry<int16_t(int16_t, void*)>(d, name)(1, record);
}

}  // namespace faderon::device
