// What the readers need outside the files: the driver calls that take the records after a
// file was read, and the redraw of the open fitting screen.
//
// A reader hands records to its platform's driver library through the device layer's
// binding (faderon_device/binding.h). Each driver also has a table of calls here: an entry
// that is set replaces the library's entry (tests script drivers this way); an entry left
// empty calls the bound library, whose missing entries answer 4 (not initialised).
#pragma once

#include <cstdint>
#include <functional>

#include "driver_api/refused_value.h"

namespace programfiles {

enum class Driver : uint8_t {
  ZK1,       // ZKdriver, ZK_ entries
  ZK2,       // ZKdriver, ZK2_ entries
  ZK3,       // LumeqZK3
  Brisko,
  Quorl,
  Kelvade,   // Kelvade 150
  QuorlNR,
  QuorlDP8,
  Veltra8,
  Ferrin,    // Ferrin and Tamsel
  Count
};

struct DriverHandover {
  // Record version (1) and the record; the driver copies it for its current side.
  std::function<int16_t(int16_t version, void* record)> Set_params;
  std::function<int16_t(int16_t version, void* record)> Set_config;
  std::function<int16_t(int16_t version, void* record)> Set_config2;  // QuorlNR only
  std::function<int16_t(int16_t value)> SetVC_Start;                   // Ferrin only
  // The value the last setter call refused (the system's own drivers).
  std::function<int16_t(driver_api::RefusedValue* refused)> Get_refused_value;
};

// The replacement table of one driver.
DriverHandover& Handover(Driver driver);
// Empties every table: every call goes to the bound libraries again.
void ResetHandovers();

enum class HandoverCall : uint8_t { Params, Config, Config2, VcStart };
// Makes one call: the replacement entry when set, else the library's entry. record is the
// record of the call (VcStart: a 16-bit value).
int16_t CallDriver(Driver driver, HandoverCall call, void* record);
// Asks the driver which value its last setter call refused: its answer, 4 for a driver that
// cannot tell (the outside drivers).
int16_t RefusedValueOf(Driver driver, driver_api::RefusedValue* refused);

// Redraws the open fitting screen (its display_values); the screens set it when they open.
using RedrawHook = std::function<void()>;
void SetRedrawHook(RedrawHook hook);
void RedrawOpenScreen();

}  // namespace programfiles
