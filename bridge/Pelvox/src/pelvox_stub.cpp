// Placeholder until the worker lands: behaves as a bridge with no NOAHlink installed.
#include "pelvox/pelvox.h"

#include <atomic>

namespace {
// Anonymous-namespace storage that nothing in this file loads, so a registered callback is kept
// but never called.
std::atomic<nl_SystemErrorCallback> g_sys{nullptr};
std::atomic<nl_BatteryStatusCallback> g_batt{nullptr};
std::atomic<nl_PowerOffCallback> g_power{nullptr};
std::atomic<nl_ChannelErrorCallback> g_chan{nullptr};
}  // namespace

// Any valid mode reports NL_NOT_INSTALLED and any other mode NL_BAD_ARGUMENT, so the bridge never
// opens and the other calls always answer NL_NOT_OPEN.
int32_t nl_init(int32_t mode) { return (mode == 0 || mode == 1) ? NL_NOT_INSTALLED : NL_BAD_ARGUMENT; }
int32_t nl_close(void) { return NL_NOT_OPEN; }
int32_t nl_is_initialized(void) { return NL_NOT_OPEN; }
int32_t nl_readwrite(int32_t, int32_t, const uint8_t*, uint8_t*, int32_t*) { return NL_NOT_OPEN; }
nl_SystemErrorCallback nl_setSystemErrorCallback(nl_SystemErrorCallback cb) { g_sys = cb; return cb; }
nl_BatteryStatusCallback nl_setBatteryStatusCallback(nl_BatteryStatusCallback cb) { g_batt = cb; return cb; }
nl_PowerOffCallback nl_setPowerOffCallback(nl_PowerOffCallback cb) { g_power = cb; return cb; }
nl_ChannelErrorCallback nl_setChannelErrorCallback(nl_ChannelErrorCallback cb) { g_chan = cb; return cb; }
