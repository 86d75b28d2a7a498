/*
 * Per-side settings calls for a two-sided link. Each call reads the side from the Link, masks it
 * to 0 or 1, and uses it to index the two-element arrays in SideData. Calls return 0 on success
 * and 3 when given a null pointer or an out-of-range value. The callback setters forward to the
 * Pelvox library when it is built in; otherwise they do nothing and return 0.
 */
#include "drivers_common/shared_exports.h"

#include <cmath>
#include <cstring>

#ifdef DRIVERS_COMMON_HAVE_PELVOX
#include "pelvox/pelvox.h"
#endif

namespace dcommon::shared {
namespace {
// Masking keeps any side value inside the two-element SideData arrays.
int cur(const Link& link) { return link.side() & 1; }
}  // namespace

int16_t get_active_program(const Link& link, const SideData& d, int16_t* program) {
  if (program == nullptr) return 3;
  *program = d.active_program[cur(link)];
  return 0;
}

int16_t set_rl_channel(Link& link, int16_t channel) {
  // Only 0 and 1 are accepted; the result of select_side is not passed back to the caller.
  if (channel != 0 && channel != 1) return 3;
  link.set_side(channel);
  link.select_side();
  return 0;
}

int16_t get_rl_channel(const Link& link, int16_t* channel) {
  if (channel == nullptr) return 3;
  *channel = link.side();
  return 0;
}

int16_t set_mic_response(const Link& link, SideData& d, const float* curve) {
  if (curve == nullptr) return 3;
  std::memcpy(d.mic[cur(link)], curve, sizeof d.mic[0]);
  return 0;
}

int16_t set_rec_response(const Link& link, SideData& d, const float* curve) {
  if (curve == nullptr) return 3;
  std::memcpy(d.rec[cur(link)], curve, sizeof d.rec[0]);
  return 0;
}

namespace {
// Curves given as int16 tenths of a dB, so -553 becomes -55.3f; a null curve gives result 3
// without touching SideData.
bool from_tenths(const int16_t* curve, float* out) {
  if (curve == nullptr) return false;
  for (int k = 0; k < model::kPoints; ++k) out[k] = static_cast<float>(curve[k]) / 10.0f;
  return true;
}
}  // namespace

int16_t set_mic_response_int(const Link& link, SideData& d, const int16_t* curve) {
  float c[model::kPoints];
  return from_tenths(curve, c) ? set_mic_response(link, d, c) : 3;
}

int16_t set_rec_response_int(const Link& link, SideData& d, const int16_t* curve) {
  float c[model::kPoints];
  return from_tenths(curve, c) ? set_rec_response(link, d, c) : 3;
}

int16_t to_tenths(float level) {
  const float t = std::trunc(level * 10.0f);
  if (std::isnan(t)) return 0;
  if (t >= 32767.0f) return 32767;
  if (t <= -32768.0f) return -32768;
  return static_cast<int16_t>(t);
}

int16_t get_fr_array(const float* response, float* out) {
  if (out == nullptr) return 3;
  std::memcpy(out, response, sizeof(float) * model::kPoints);
  return 0;
}

int16_t get_int_fr_array(const float* response, int16_t* out) {
  if (out == nullptr) return 3;
  for (int k = 0; k < model::kPoints; ++k) out[k] = to_tenths(response[k]);
  return 0;
}

int16_t get_ceiling(const Link& link, const SideData& d, int16_t* ceiling) {
  if (ceiling == nullptr) return 3;
  *ceiling = d.ceiling[cur(link)];
  return 0;
}

int16_t set_ceiling(const Link& link, SideData& d, int16_t ceiling) {
  // Ceiling values outside 0–47 are refused and the stored value is kept.
  if (ceiling < 0 || ceiling > 47) return 3;
  d.ceiling[cur(link)] = ceiling;
  return 0;
}

int16_t set_program(const Link& link, SideData& d, int16_t program) {
  if (program < 0 || program > 4) return 3;
  d.active_program[cur(link)] = program;
  return 0;
}

int16_t close(Link& link, SideData& d) {
  const int16_t r = link.close();
  // Both side states are reset whatever the link's close returns.
  d.state[0] = d.state[1] = -1;
  return r;
}

// Both sides get the default receiver curve shifted by rec_offset_db, plus the default microphone
// curve.
void set_default_curves(SideData& d, float rec_offset_db) {
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < model::kPoints; ++i) d.rec[s][i] = model::kDefaultRecCurve[i] + rec_offset_db;
  for (int s = 0; s < 2; ++s) std::memcpy(d.mic[s], model::kDefaultMicCurve, sizeof d.mic[s]);
}

// Sets one side only; a null mic falls back to the default microphone curve.
void set_default_curves(SideData& d, int side, float rec_offset_db, const float* mic) {
  const int s = side & 1;
  for (int i = 0; i < model::kPoints; ++i) d.rec[s][i] = model::kDefaultRecCurve[i] + rec_offset_db;
  std::memcpy(d.mic[s], mic != nullptr ? mic : model::kDefaultMicCurve, sizeof d.mic[s]);
}

int16_t get_interface_type(const Link& link, int16_t* type) {
  if (type == nullptr) return 3;
  *type = link.interface_number();
  return 0;
}

int16_t get_last_interface_error(Link& link) { return link.last_error(); }

int16_t set_extension(Link& link, const char* path) {
  if (path == nullptr) return 3;
  return link.set_extension_path(path);
}

int16_t get_next_param_error(ParamErrorList& errors, char* name, char* description) {
  if (name == nullptr || description == nullptr) return 3;
  return errors.get_next(name, description);
}

int16_t have_any_param_errors(const ParamErrorList& errors) { return errors.have_any(); }

int16_t set_rec_saturation(float& slot, float level) {
  // Rejects NaN, infinities, zero and negative levels, leaving slot unchanged.
  if (!std::isfinite(level) || level <= 0.0f) return 3;
  slot = level;
  return 0;
}

#ifdef DRIVERS_COMMON_HAVE_PELVOX
int16_t set_system_error_callback(void (*callback)(void)) {
  // The previous callback is cleared before the new one is installed; a null callback leaves none
  // installed.
  nl_setSystemErrorCallback(nullptr);
  nl_setSystemErrorCallback(callback);
  return 0;
}

int16_t set_battery_status_callback(void (*callback)(int32_t, int32_t, int32_t)) {
  nl_setBatteryStatusCallback(nullptr);
  nl_setBatteryStatusCallback(callback);
  return 0;
}

int16_t set_power_off_callback(void (*callback)(int32_t)) {
  nl_setPowerOffCallback(nullptr);
  nl_setPowerOffCallback(callback);
  return 0;
}

int16_t set_channel_error_callback(void (*callback)(void)) {
  nl_setChannelErrorCallback(nullptr);
  nl_setChannelErrorCallback(callback);
  return 0;
}
#else
int16_t set_system_error_callback(void (*)(void)) { return 0; }
int16_t set_battery_status_callback(void (*)(int32_t, int32_t, int32_t)) { return 0; }
int16_t set_power_off_callback(void (*)(int32_t)) { return 0; }
int16_t set_channel_error_callback(void (*)(void)) { return 0; }
#endif

}  // namespace dcommon::shared
