// Volume-control arithmetic shared by the fitting screens and their configuration dialogs.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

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

// ---- Volume-control kinds ----------------------------------------------------------------------
// A kind describes a volume-control fader by data: per range code, the texts at the fader's
// bottom (and middle), the fader's largest position, and how a position becomes the setting in
// dB. Screens choose a kind by their own rule and show it with showVcFader.

enum class VcScale : uint8_t {
  // dB = -X / 31 x position, worked out in double precision and kept in single precision.
  Linear,
  // dB = dbPerPosition x position, an integer product.
  Stepped,
};

struct VcRow {
  QString bottom;           // the text at the fader's bottom end
  QString middle;           // the text beside its middle (empty: none)
  int16_t maxPosition = 31;
  int16_t value = 0;        // Linear: X (dB over 31 positions); Stepped: dB per position
};

enum class VcSettingFormat : uint8_t {
  OneDecimal,  // "-12.9 dB", "0.0 dB"
};

enum class VcKindId : uint8_t {
  QuorlLinearA,   // 31 positions over 50, 40, 30, 20 or 10 dB
  QuorlLinearD,   // 31 positions over 40, 32, 24, 16 or 8 dB (QuorlNR of chip 22)
  QuorlSteppedB,  // digital and rocker controls of QuorlNR 2.x
  QuorlRockerC,   // rocker controls of older firmware
};

struct VcKind {
  VcKindId id;
  VcScale scale;
  VcSettingFormat format;
  std::vector<VcRow> rows;  // by range code
};

// Every kind the screens know, by id.
const VcKind& vcKind(VcKindId id);
// The row of a range code; none outside the kind's rows.
const VcRow* vcRow(const VcKind& kind, int rangeCode);
// The setting of a row's position.
float vcSettingDb(const VcKind& kind, const VcRow& row, int position);
QString vcSettingLabel(VcSettingFormat format, float db);

// Shows a fader for a row: its range (largest position, positions one more), then, when
// given, its position, neither through its change handler, so that a position beyond an
// earlier, narrower range is never clamped into the record.
void showVcFader(fk::Fader& fader, const VcRow& row, std::optional<int> position);

}  // namespace screenkit
