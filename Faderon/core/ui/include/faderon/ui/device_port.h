// The device-layer operations the windows call, as one replaceable table. The program uses
// the real device layer; tests may put fakes in to drive a window through detection results
// that need no aid.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace faderon {

struct DevicePort {
  // Hands the chosen interface to every driver and initialises them all; 0 on success.
  std::function<int16_t()> InitAllDrivers;
  std::function<void()> CloseAllDrivers;
  // Detects and identifies the aid on `side` (ActiveEar and RLChannel already set to it).
  std::function<int16_t(int16_t side)> DetectSide;
  // The side-selection entry of the platform's driver.
  std::function<int16_t(int32_t channel, int16_t platformCode)> SetSideChannel;
  // Audio on for CurrentProgram on the driver of the active side's platform.
  std::function<int16_t()> AudioOn;
  // Audio_on(program) of one platform's driver on its current side (6 Ferrin, 12 Veltra6,
  // 13 Veltra4, 14 Veltra8).
  std::function<int16_t(int16_t platformCode, int16_t program)> AudioOnPlatform;
  // The missing driver library of a platform code ("libVeltra8.so"), empty when installed.
  std::function<std::string(int16_t platformCode)> MissingDriverLibrary;
  // Entries of the outside drivers that the launchers call.
  std::function<int16_t(int16_t platformId)> ZK_set_platform_id;
  std::function<int16_t(int16_t program)> Ferrin_Set_active_program;
};

// The table in use. Every call stores its answer in State().LastResult.
DevicePort& Device();
// Puts the real device layer back into the table.
void UseRealDevice();

}  // namespace faderon
