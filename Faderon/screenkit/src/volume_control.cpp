#include "screenkit/volume_control.h"

namespace screenkit {

double vc_step_db(int16_t stepSizeIndex) { return static_cast<double>(stepSizeIndex) + 1.0; }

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
  return vc_step_db(digitalStepSize);
}

}  // namespace screenkit
