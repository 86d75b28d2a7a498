// Bodies of the exports that the first-generation drivers share (active program, side,
// transducer curves, AutoFit ceiling, SetProgram, Close, Mute), over a driver's Link and its
// per-side data. A null output or input pointer answers 3.
#pragma once
#include <cstdint>

#include "drivers_common/link.h"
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

}  // namespace shared
}  // namespace dcommon
