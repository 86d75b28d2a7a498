// Volume-control arithmetic shared by the fitting screens and their configuration dialogs.
#pragma once

#include <cstdint>

namespace screenkit {

// The configuration dialogs' digital volume control (Veltra8, Veltra6, Veltra4): the step
// size in dB for a step-size index (index + 1), and the range in dB of 5 x stepsIndex + 5
// steps of that size (the step count formed in 16-bit arithmetic, as the aids' words are).
double config_vc_step_db(int16_t stepSizeIndex);
double config_vc_range_db(int16_t stepsIndex, int16_t stepSizeIndex);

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
