#include "faderon/ui/device_port.h"

#include "faderon/state.h"

namespace faderon {
namespace {

// Until the driver binding is linked in: simulation works, every other interface answers
// as a programming interface that is not connected.
DevicePort NoDriversPort() {
  DevicePort p;
  p.InitAllDrivers = [] {
    ProcessState& s = State();
    s.LastResult = s.Active_Programmer == 2 ? 0 : 1;
    s.InterfaceReady = s.LastResult == 0;
    return s.LastResult;
  };
  p.CloseAllDrivers = [] { State().LastResult = 0; };
  p.DetectSide = [](int16_t side) {
    ProcessState& s = State();
    s.PlusVariant[side & 1] = false;
    s.PlatformCode[side & 1] = 0;
    s.LastResult = 2;
    return s.LastResult;
  };
  p.SetSideChannel = [](int32_t, int16_t) { return State().LastResult = 0; };
  p.AudioOn = [] { return State().LastResult = 0; };
  p.AudioOnPlatform = [](int16_t, int16_t) { return State().LastResult = 0; };
  p.ZK_set_platform_id = [](int16_t) { return State().LastResult = 0; };
  p.Ferrin_Set_active_program = [](int16_t) { return State().LastResult = 0; };
  return p;
}

}  // namespace

DevicePort& Device() {
  static DevicePort port = NoDriversPort();
  return port;
}

void UseRealDevice() { Device() = NoDriversPort(); }

}  // namespace faderon
