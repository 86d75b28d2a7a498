// Bodies of the exports that the first-generation drivers share (active program, side,
// transducer curves, AutoFit ceiling, SetProgram, Close, Mute), over a driver's Link and its
// per-side data. A null output or input pointer answers 3.
#pragma once
#include <cstdint>

#include "drivers_common/link.h"
#include "drivers_common/param_errors.h"
#include "drivers_common/response_model.h"

namespace dcommon {

struct SideData {
  int16_t state[2] = {-1, -1};  // -1 not initialised, 0 interface open, 1 aid read
  int16_t active_program[2] = {0, 0};
  int16_t ceiling[2] = {0, 0};  // AutoFit ceiling of matrix_gain, 0..47
  float mic[2][model::kPoints] = {};
  float rec[2][model::kPoints] = {};
};

namespace shared {

int16_t get_active_program(const Link& link, const SideData& d, int16_t* program);
// 0 or 1 becomes the current side and the interface is told (its answer is not returned).
int16_t set_rl_channel(Link& link, int16_t channel);
int16_t get_rl_channel(const Link& link, int16_t* channel);
int16_t set_mic_response(const Link& link, SideData& d, const float* curve);
int16_t set_rec_response(const Link& link, SideData& d, const float* curve);
// The same with the curve in tenths of a dB (element / 10 in single precision).
int16_t set_mic_response_int(const Link& link, SideData& d, const int16_t* curve);
int16_t set_rec_response_int(const Link& link, SideData& d, const int16_t* curve);
// A response (dB) in tenths of a dB: level x 10 in single precision, truncated toward zero;
// beyond the 16-bit range it is clamped, and a value that is not a number gives 0.
int16_t to_tenths(float level);
// Copies a computed response out (3 for a null output).
int16_t get_fr_array(const float* response, float* out);
int16_t get_int_fr_array(const float* response, int16_t* out);
int16_t get_ceiling(const Link& link, const SideData& d, int16_t* ceiling);
// 0..47, else 3 and nothing stored.
int16_t set_ceiling(const Link& link, SideData& d, int16_t ceiling);
// Stores program 0..4 as the side's active one (nothing is sent), else 3.
int16_t set_program(const Link& link, SideData& d, int16_t program);
// Closes the interface; both sides not initialised; the closer's answer.
int16_t close(Link& link, SideData& d);
// Both sides' curves to the default tables; rec_offset_db is added to the receiver table
// (the Quorl line's receivers lie 10 dB above the others).
void set_default_curves(SideData& d, float rec_offset_db = 0.0f);
// One side's curves: the receiver table plus rec_offset_db, the microphone curve mic (65
// points) or the default table when mic is null.
void set_default_curves(SideData& d, int side, float rec_offset_db, const float* mic);

// The interface number last selected (-1 before any).
int16_t get_interface_type(const Link& link, int16_t* type);
// The open interface's last error (0 for simulation and unserved numbers).
int16_t get_last_interface_error(Link& link);
// The extension library's path: 0, or 3 for a null or too long path.
int16_t set_extension(Link& link, const char* path);
// GetNextParamError (3 for a null buffer) and haveAnyParamErrors.
int16_t get_next_param_error(ParamErrorList& errors, char* name, char* description);
int16_t have_any_param_errors(const ParamErrorList& errors);
// The receiver saturation level: 3 for a level <= 0 or not finite, which would break the
// output limit.
int16_t set_rec_saturation(float& slot, float level);
// Register the caller's functions with the NOAHlink bridge (the former one is removed first);
// always 0.
int16_t set_system_error_callback(void (*callback)(void));
int16_t set_battery_status_callback(void (*callback)(int32_t, int32_t, int32_t));
int16_t set_power_off_callback(void (*callback)(int32_t));
int16_t set_channel_error_callback(void (*callback)(void));

}  // namespace shared
}  // namespace dcommon
