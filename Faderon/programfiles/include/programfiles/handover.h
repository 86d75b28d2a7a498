// What the readers need outside the files: the driver calls that take the records after a
// file was read, and the redraw of the open fitting screen.
//
// Each platform driver that a reader hands records to has one table of calls here. The
// device layer fills the tables with the drivers' entry points; tests replace them. An entry
// that is not filled answers 4 (not initialised), as a missing driver entry does.
#pragma once

#include <cstdint>
#include <functional>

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
};

// The table of one driver; assign to it to connect or replace the calls.
DriverHandover& Handover(Driver driver);
// Empties every table.
void ResetHandovers();

// Redraws the open fitting screen (its display_values); the screens set it when they open.
using RedrawHook = std::function<void()>;
void SetRedrawHook(RedrawHook hook);
void RedrawOpenScreen();

}  // namespace programfiles
