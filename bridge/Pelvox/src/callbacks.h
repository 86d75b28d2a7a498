// The four registered event callbacks, safe to set from any thread.
#pragma once
#include <atomic>

#include "pelvox/pelvox.h"

namespace pelvox {

struct Callbacks {
  std::atomic<nl_SystemErrorCallback> system_error{nullptr};
  std::atomic<nl_BatteryStatusCallback> battery{nullptr};
  std::atomic<nl_PowerOffCallback> power_off{nullptr};
  std::atomic<nl_ChannelErrorCallback> channel_error{nullptr};
};

Callbacks& callbacks();

}  // namespace pelvox
