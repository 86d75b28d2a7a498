// The exported bridge calls.
#include "bridge.h"
#include "callbacks.h"
#include "pelvox/pelvox.h"

using pelvox::callbacks;
using pelvox::process_bridge;

// Each export forwards to the one process-wide Bridge, which keeps the open flag, the worker and
// the time limits.
int32_t nl_init(int32_t mode) { return process_bridge().init(mode); }
int32_t nl_close(void) { return process_bridge().close(); }
int32_t nl_is_initialized(void) { return process_bridge().is_initialized(); }
int32_t nl_readwrite(int32_t side, int32_t bits, const uint8_t* write, uint8_t* read,
                     int32_t* bitsOut) {
  return process_bridge().readwrite(side, bits, write, read, bitsOut);
}

// The setters only store the pointer atomically; the worker loads it again at each delivery, so a
// change applies to the next event delivered.
nl_SystemErrorCallback nl_setSystemErrorCallback(nl_SystemErrorCallback cb) {
  callbacks().system_error = cb;
  return cb;
}
nl_BatteryStatusCallback nl_setBatteryStatusCallback(nl_BatteryStatusCallback cb) {
  callbacks().battery = cb;
  return cb;
}
nl_PowerOffCallback nl_setPowerOffCallback(nl_PowerOffCallback cb) {
  callbacks().power_off = cb;
  return cb;
}
nl_ChannelErrorCallback nl_setChannelErrorCallback(nl_ChannelErrorCallback cb) {
  callbacks().channel_error = cb;
  return cb;
}
