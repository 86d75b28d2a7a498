/*
 * Builds the table of device-layer calls that the windows use, bound to the real driver layer.
 * Device() keeps one table for the whole process, made on first use. UseRealDevice() overwrites
 * that same object in place, so any holder of the reference sees the real entries again. Calls
 * that go straight to a driver entry point pass their answer through Store into
 * State().LastResult.
 */
#include "faderon/ui/device_port.h"

#include <faderon_device/binding.h>
#include <faderon_device/device.h>

#include "faderon/state.h"

namespace faderon {
namespace {

using device::DriverId;
using device::Entry;

// Returns the result it has just stored, so a wrapped call still yields its value to the caller.
int16_t Store(int16_t result) { return State().LastResult = result; }

// Only platform codes 6, 12, 13 and 14 reach a driver. Any other code calls nothing and returns
// the last stored result unchanged.
int16_t AudioOnOf(int16_t platformCode, int16_t program) {
  switch (platformCode) {
    case 6: return Store(Entry<int16_t(int16_t)>(DriverId::Ferrin, "Ferrin_Audio_on")(program));
    case 12: return Store(Entry<int16_t(int16_t)>(DriverId::Veltra6, "Audio_on")(program));
    case 13: return Store(Entry<int16_t(int16_t)>(DriverId::Veltra4, "Audio_on")(program));
    case 14: return Store(Entry<int16_t(int16_t)>(DriverId::Veltra8, "Audio_on")(program));
    default: return State().LastResult;
  }
}

DevicePort RealPort() {
  DevicePort p;
  p.InitAllDrivers = [] { return InitAllDrivers(); };
  p.CloseAllDrivers = [] { CloseAllDrivers(); };
  p.DetectSide = [](int16_t side) { return DetectSide(side); };
  p.SetSideChannel = [](int32_t channel, int16_t code) { return SetSideChannel(channel, code); };
  p.AudioOn = [] { return AudioOn(); };
  p.AudioOnPlatform = AudioOnOf;
  p.MissingDriverLibrary = [](int16_t code) { return MissingDriverLibrary(code); };
  p.ZK_set_platform_id = [](int16_t id) {
    return Store(Entry<int16_t(int16_t)>(DriverId::ZKdriver, "ZK_set_platform_id")(id));
  };
  p.Ferrin_Set_active_program = [](int16_t program) {
    return Store(Entry<int16_t(int16_t)>(DriverId::Ferrin, "Ferrin_Set_active_program")(program));
  };
  return p;
}

}  // namespace

// This is a function-local static, so later assignments replace its fields rather than making a
// new table.
DevicePort& Device() {
  static DevicePort port = RealPort();
  return port;
}

void UseRealDevice() { Device() = RealPort(); }

}  // namespace faderon
