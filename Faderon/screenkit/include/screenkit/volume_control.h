// Volume-control arithmetic shared by the fitting screens and their configuration dialogs.
#pragma once

#include <QString>

#include <cstdint>

namespace fk {
class Fader;
}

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

// ---- Volume-control kinds as data -----------------------------------------------------------
// A kind says what the volume group of a screen shows for one sort of control: the texts
// beside the fader, the fader's last position, and how a position becomes the setting in dB.

enum class VcScale {
  // dbPerPosition for each position up to kneePosition, dbBeyondKnee for each one beyond
  // (the product formed in double, kept in single precision).
  PerPosition,
  // -rangeDb / 31 x position, formed in double, kept in single precision.
  OverRange,
};

enum class VcSettingFormat {
  Short,       // as short as it goes: "-46.5", "-20"
  OneDecimal,  // one decimal: "-12.9", "-48.0"
  TwoDigits,   // at least two digits before the point, one after: "-01.6", "00.0"
  UserShort,   // as short as it goes in the user's number format: "-46.5" or "-46,5"
};

struct VolumeControlKind {
  const char* bottomText = "";  // beside the fader's far end, e.g. "-46.5 dB"
  const char* middleText = "";  // beside its middle; empty: the screen shows none
  int16_t maximum = 0;          // last fader position; 0 leaves the fader's range alone
  VcScale scale = VcScale::PerPosition;
  double dbPerPosition = 0;
  int16_t kneePosition = INT16_MAX;
  double dbBeyondKnee = 0;
  double rangeDb = 0;
  VcSettingFormat format = VcSettingFormat::Short;

  // The setting at a fader position.
  float settingDb(int position) const;
  // The setting as the setting label shows it, with " dB".
  QString settingText(float db) const;
};

// ZK1's kinds by VC_MAP: 1 linear (-1.5 dB a position, "-46.5 dB" at 31), 2 non-linear (-1 dB
// a position up to 20, -2 dB beyond: "-42 dB" at 31); null for any other map word.
const VolumeControlKind* zk1VcKind(int16_t vcMap);

// ZK3's kinds: linear (-1.5 dB a position, 0 to 31, "-46.5 dB" and "-30 dB") or rocker (-3 dB
// a position, 0 to 14, "-42 dB", no middle text), the setting in the user's number format.
// ZK2's volume control is ZK1's linear kind.
const VolumeControlKind* zk3VcKind(bool rocker);

// The Quorl family's kinds, each by range code 0 to 4 (null for another code): linear A (31
// positions over 50, 40, 30, 20, 10 dB), linear D (QuorlNR of chip 22: 40, 32, 24, 16, 8 dB),
// stepped B (digital and rocker controls of QuorlNR 2.x) and rocker C (older firmware). The
// linear kinds give the fader its 31 positions back after a stepped kind narrowed it.
enum class QuorlVcTable { LinearA, LinearD, SteppedB, RockerC };
const VolumeControlKind* quorlVcKind(QuorlVcTable table, int16_t rangeCode);

// Brisko's kind by range code 0 to 4 (null for another code): 31 positions over 50, 40, 30, 20,
// 10 dB, with the middle texts "-32 dB", "-25 dB", "-19 dB", "-13 dB", "-6.5 dB".
const VolumeControlKind* briskoVcKind(int16_t rangeCode);

// Gives a volume fader the kind's range (when it has one), then the position, without running
// the fader's change handler; returns the position the fader then holds.
int applyVcKind(fk::Fader& fader, const VolumeControlKind& kind, int position);

}  // namespace screenkit
