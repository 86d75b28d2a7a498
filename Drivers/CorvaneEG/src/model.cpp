// The CorvaneEG profile of the response model: its microphone curve and the model hooks.
#include <cstring>

#include "CorvaneEG.h"
#include "drivers_common/quorl_line.h"

namespace corvaneeg {
namespace {

using dcommon::quorl::Engine;
namespace model = dcommon::model;

constexpr float kMicCurve[model::kPoints] = {
    -55.4f, -55.4f, -55.4f, -55.4f, -55.4f, -55.3f, -55.2f, -55.1f, -55.0f, -55.0f, -54.9f, -54.9f, -54.8f,
    -54.6f, -54.4f, -54.1f, -53.9f, -53.8f, -53.8f, -53.7f, -53.6f, -53.6f, -53.5f, -53.4f, -53.3f, -53.2f,
    -53.1f, -53.1f, -53.0f, -52.9f, -52.9f, -52.8f, -52.7f, -52.7f, -52.6f, -52.5f, -52.4f, -52.3f, -52.2f,
    -52.1f, -52.0f, -51.8f, -51.5f, -51.2f, -51.0f, -50.7f, -50.3f, -50.1f, -49.8f, -49.6f, -49.4f, -49.2f,
    -49.0f, -48.9f, -48.8f, -49.1f, -49.4f, -50.0f, -50.6f, -51.2f, -51.5f, -52.1f, -52.5f, -52.9f, -53.2f};

// The receiver curves are the line's (the shared table 10 dB up, set by the engine); the
// microphone curves are CorvaneEG's own.
void init_tables(Engine& e) {
  for (int s = 0; s < 2; ++s) std::memcpy(e.sides.mic[s], kMicCurve, sizeof kMicCurve);
}

}  // namespace

extern const dcommon::quorl::ModelHook kModel;
const dcommon::quorl::ModelHook kModel{init_tables, nullptr, nullptr};

}  // namespace corvaneeg
