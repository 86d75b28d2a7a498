#include "screenkit/volume_control.h"

namespace screenkit {

double config_vc_step_db(int16_t stepSizeIndex) { return static_cast<double>(stepSizeIndex) + 1.0; }

double config_vc_range_db(int16_t stepsIndex, int16_t stepSizeIndex) {
  const auto steps = static_cast<int16_t>(5 * stepsIndex + 5);
  return static_cast<double>(steps) * config_vc_step_db(stepSizeIndex);
}

int16_t VolumeControl::numberOfSteps() const {
  if (mode <= 0) return 31;
  return static_cast<int16_t>(5 * digitalNumSteps + 5);
}

double VolumeControl::rangeDb() const {
  if (mode <= 0) return 50.0 - 10.0 * analogRange;
  return stepDb() * (5 * digitalNumSteps + 5);
}

double VolumeControl::stepDb() const {
  if (mode <= 0) return rangeDb() / numberOfSteps();
  return config_vc_step_db(digitalStepSize);
}

}  // namespace screenkit
