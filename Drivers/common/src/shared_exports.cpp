#include "drivers_common/shared_exports.h"

#include <cstring>

namespace dcommon::shared {
namespace {
int cur(const Link& link) { return link.side() & 1; }
}  // namespace

int16_t get_active_program(const Link& link, const SideData& d, int16_t* program) {
  if (program == nullptr) return 3;
  *program = d.active_program[cur(link)];
  return 0;
}

int16_t set_rl_channel(Link& link, int16_t channel) {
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

int16_t get_ceiling(const Link& link, const SideData& d, int16_t* ceiling) {
  if (ceiling == nullptr) return 3;
  *ceiling = d.ceiling[cur(link)];
  return 0;
}

int16_t set_ceiling(const Link& link, SideData& d, int16_t ceiling) {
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
  d.state[0] = d.state[1] = -1;
  return r;
}

void set_default_curves(SideData& d, float rec_offset_db) {
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < model::kPoints; ++i) d.rec[s][i] = model::kDefaultRecCurve[i] + rec_offset_db;
  for (int s = 0; s < 2; ++s) std::memcpy(d.mic[s], model::kDefaultMicCurve, sizeof d.mic[s]);
}

}  // namespace dcommon::shared
