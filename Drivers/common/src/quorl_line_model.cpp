// The response and AutoFit exports of the Quorl-line engine: the one place where a driver's
// response model (Traits::model) is called. Without a model the response and the fit answer
// 1000 and write nothing; the transducer curves are stored either way.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "drivers_common/quorl_line.h"

namespace dcommon::quorl {
namespace {
constexpr int16_t kBadArgument = 3, kIncompleteMethod = 1000;
}  // namespace

int16_t Engine::get_fr_array(int16_t input_level, float* out) {
  if (out == nullptr) return kBadArgument;
  if (t_.model == nullptr || t_.model->response == nullptr) return kIncompleteMethod;
  model_side = side();
  const int16_t r = t_.model->response(*this, input_level, response);
  std::memcpy(out, response, sizeof response);
  return r;
}

// Tenths of a dB, truncated toward zero.
int16_t Engine::get_int_fr_array(int16_t input_level, int16_t* out) {
  if (out == nullptr) return kBadArgument;
  float levels[model::kPoints];
  const int16_t r = get_fr_array(input_level, levels);
  if (r == kIncompleteMethod) return r;
  for (int k = 0; k < model::kPoints; ++k)
    out[k] = static_cast<int16_t>(std::clamp(std::trunc(levels[k] * 10.0f), -32768.0f, 32767.0f));
  return r;
}

int16_t Engine::set_mic_response(const float* curve) { return shared::set_mic_response(link_, sides, curve); }
int16_t Engine::set_rec_response(const float* curve) { return shared::set_rec_response(link_, sides, curve); }

namespace {
// A curve in tenths of a dB as dB.
bool from_tenths(const int16_t* curve, float* out) {
  if (curve == nullptr) return false;
  for (int k = 0; k < model::kPoints; ++k) out[k] = static_cast<float>(curve[k]) / 10.0f;
  return true;
}
}  // namespace

int16_t Engine::set_mic_response_int(const int16_t* curve) {
  float c[model::kPoints];
  return from_tenths(curve, c) ? set_mic_response(c) : kBadArgument;
}

int16_t Engine::set_rec_response_int(const int16_t* curve) {
  float c[model::kPoints];
  return from_tenths(curve, c) ? set_rec_response(c) : kBadArgument;
}

int16_t Engine::auto_fit(int16_t /*version*/, int16_t /*manufacturer*/, const void* target_record) {
  if (target_record == nullptr) return kBadArgument;
  if (t_.model == nullptr || t_.model->auto_fit == nullptr) return kIncompleteMethod;
  std::memcpy(&target[side()], target_record, sizeof target[0]);
  return t_.model->auto_fit(*this);
}

// ---- Exports that name their side ---------------------------------------------------------------

int16_t Engine::get_fr_array_side(int16_t input_level, float* out, int16_t s) {
  if (out == nullptr || (s != 0 && s != 1)) return kBadArgument;
  if (t_.model == nullptr || t_.model->response == nullptr) return kIncompleteMethod;
  model_side = s;
  const int16_t r = t_.model->response(*this, input_level, response);
  model_side = side();
  std::memcpy(out, response, sizeof response);
  return r;
}

int16_t Engine::get_int_fr_array_side(int16_t input_level, int16_t* out, int16_t s) {
  if (out == nullptr) return kBadArgument;
  float levels[model::kPoints];
  const int16_t r = get_fr_array_side(input_level, levels, s);
  if (r == kIncompleteMethod || r == kBadArgument) return r;
  for (int k = 0; k < model::kPoints; ++k)
    out[k] = static_cast<int16_t>(std::clamp(std::trunc(levels[k] * 10.0f), -32768.0f, 32767.0f));
  return r;
}

int16_t Engine::set_curve_side(bool mic, const float* curve, int16_t s) {
  if (curve == nullptr || (s != 0 && s != 1)) return kBadArgument;
  std::memcpy(mic ? sides.mic[s] : sides.rec[s], curve, sizeof sides.mic[0]);
  return 0;
}

int16_t Engine::set_curve_side_int(bool mic, const int16_t* curve, int16_t s) {
  float c[model::kPoints];
  return from_tenths(curve, c) ? set_curve_side(mic, c, s) : kBadArgument;
}

}  // namespace dcommon::quorl
