// Volume-control arithmetic shared by the fitting screens and their configuration dialogs.
#pragma once

#include <cstdint>

namespace screenkit {

// A digital volume control's step size in dB for its step-size index (0 to 3: 1 to 4 dB).
double vc_step_db(int16_t stepSizeIndex);

// The volume fader of a screen: analog (mode 0 or less) 31 steps over 50 - 10 x range dB;
// digital 5 x numsteps + 5 steps of stepsize + 1 dB.
struct VolumeControl {
  int16_t mode = 0;
  int16_t analogRange = 0;
  int16_t digitalNumSteps = 0;
  int16_t digitalStepSize = 0;
  int16_t numberOfSteps() const;
  double rangeDb() const;
  double stepDb() const;
};

}  // namespace screenkit
