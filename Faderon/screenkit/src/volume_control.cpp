/*
 * Derives volume-control step counts, ranges and step sizes from configuration indices, and
 * defines per-device VolumeControlKind tables. A kind converts a fader position to dB and formats
 * it. applyVcKind puts a kind's maximum onto a fader without signalling the change, then sets the
 * position.
 */
#include "screenkit/volume_control.h"

#include <QLocale>

#include "formkit/fader.h"
#include "screenkit/texts.h"

#include <QSignalBlocker>

#include <algorithm>

namespace screenkit {

// Step size index 0 means 1 dB, and each index adds 1 dB.
double config_vc_step_db(int16_t stepSizeIndex) { return static_cast<double>(stepSizeIndex) + 1.0; }

// Steps are 5 per index plus 5. Example: stepsIndex 1 with stepSizeIndex 2 gives 10 steps of 3 dB,
// so 30 dB.
double config_vc_range_db(int16_t stepsIndex, int16_t stepSizeIndex) {
  const auto steps = static_cast<int16_t>(5 * stepsIndex + 5);
  return static_cast<double>(steps) * config_vc_step_db(stepSizeIndex);
}

int16_t VolumeControl::numberOfSteps() const {
  // Any mode of 0 or less uses a fixed 31 steps.
  if (mode <= 0) return 31;
  return static_cast<int16_t>(5 * digitalNumSteps + 5);
}

double VolumeControl::rangeDb() const {
  // analogRange 2 gives 30 dB, and stepDb then gives 30 / 31 dB.
  if (mode <= 0) return 50.0 - 10.0 * analogRange;
  return stepDb() * (5 * digitalNumSteps + 5);
}

double VolumeControl::stepDb() const {
  // This does not recurse, because rangeDb calls stepDb only when mode is above 0.
  if (mode <= 0) return rangeDb() / numberOfSteps();
  return config_vc_step_db(digitalStepSize);
}

float VolumeControlKind::settingDb(int position) const {
  const double p = position;
  // OverRange spreads rangeDb over 31 positions: with rangeDb 40, position 31 gives -40 dB and
  // position 10 about -12.9 dB.
  if (scale == VcScale::OverRange) return static_cast<float>(-rangeDb / 31.0 * p);
  if (position <= kneePosition) return static_cast<float>(dbPerPosition * p);
  const double knee = kneePosition;
  // Past the knee, each position adds dbBeyondKnee. For the zk1 nonlinear kind, position 31 gives
  // -20 + -2 * 11 = -42 dB.
  return static_cast<float>(dbPerPosition * knee + dbBeyondKnee * (p - knee));
}

QString VolumeControlKind::settingText(float db) const {
  if (format == VcSettingFormat::UserShort) {
    // The user's locale supplies the decimal sign, with no grouping and up to 7 significant
    // digits.
    const double v = db == 0.0f ? 0.0 : static_cast<double>(db);  // never "-0"
    QLocale user;
    user.setNumberOptions(QLocale::OmitGroupSeparator);
    return user.toString(v, 'g', 7) + QStringLiteral(" dB");
  }
  // Short uses the shortest number form, and other formats use 1 decimal. TwoDigits pads to 4
  // digits, so -6.5 reads "-06.5 dB".
  const int decimals = format == VcSettingFormat::Short ? -1 : 1;
  const int width = format == VcSettingFormat::TwoDigits ? 4 : 0;
  return valueText(static_cast<double>(db), decimals, width) + QStringLiteral(" dB");
}

const VolumeControlKind* zk1VcKind(int16_t vcMap) {
  static const VolumeControlKind linear{"-46.5 dB", "-30 dB", 31, VcScale::PerPosition, -1.5};
  static const VolumeControlKind nonLinear{"-42 dB", "-20 dB", 31, VcScale::PerPosition, -1.0, 20, -2.0};
  switch (vcMap) {
    case 1: return &linear;
    case 2: return &nonLinear;
    // vcMap values other than 1 and 2 give no kind.
    default: return nullptr;
  }
}

const VolumeControlKind* zk3VcKind(bool rocker) {
  constexpr auto U = VcSettingFormat::UserShort;
  // INT16_MAX as the knee position puts every reachable position before the knee, so the scale
  // stays linear.
  constexpr int16_t N = INT16_MAX;
  static const VolumeControlKind linear{"-46.5 dB", "-30 dB", 31, VcScale::PerPosition, -1.5, N, 0, 0, U};
  static const VolumeControlKind rockerKind{"-42 dB", "", 14, VcScale::PerPosition, -3.0, N, 0, 0, U};
  return rocker ? &rockerKind : &linear;
}

const VolumeControlKind* quorlVcKind(QuorlVcTable table, int16_t rangeCode) {
  constexpr auto L = VcScale::OverRange;
  constexpr auto S = VcScale::PerPosition;
  constexpr auto F = VcSettingFormat::OneDecimal;
  constexpr int16_t N = INT16_MAX;
  static const VolumeControlKind kinds[4][5] = {
      {{"-50 dB", "", 31, L, 0, N, 0, 50, F},
       {"-40 dB", "", 31, L, 0, N, 0, 40, F},
       {"-30 dB", "", 31, L, 0, N, 0, 30, F},
       {"-20 dB", "", 31, L, 0, N, 0, 20, F},
       {"-10 dB", "", 31, L, 0, N, 0, 10, F}},
      {{"-40 dB", "", 31, L, 0, N, 0, 40, F},
       {"-32 dB", "", 31, L, 0, N, 0, 32, F},
       {"-24 dB", "", 31, L, 0, N, 0, 24, F},
       {"-16 dB", "", 31, L, 0, N, 0, 16, F},
       {"-8 dB", "", 31, L, 0, N, 0, 8, F}},
      {{"-48 dB", "", 12, S, -4, N, 0, 0, F},
       {"-40 dB", "", 10, S, -4, N, 0, 0, F},
       {"-30 dB", "", 10, S, -3, N, 0, 0, F},
       {"-20 dB", "", 10, S, -2, N, 0, 0, F},
       {"-10 dB", "", 5, S, -2, N, 0, 0, F}},
      {{"-42 dB", "", 14, S, -3, N, 0, 0, F},
       {"-30 dB", "", 10, S, -3, N, 0, 0, F},
       {"-30 dB", "", 15, S, -2, N, 0, 0, F},
       {"-20 dB", "", 10, S, -2, N, 0, 0, F},
       {"-10 dB", "", 5, S, -2, N, 0, 0, F}},
  };
  // Only the range code is checked; the table value is used directly as the first index.
  if (rangeCode < 0 || rangeCode > 4) return nullptr;
  return &kinds[static_cast<int>(table)][rangeCode];
}

const VolumeControlKind* briskoVcKind(int16_t rangeCode) {
  constexpr auto L = VcScale::OverRange;
  constexpr auto F = VcSettingFormat::TwoDigits;
  constexpr int16_t N = INT16_MAX;
  static const VolumeControlKind kinds[5] = {
      {"-50 dB", "-32 dB", 31, L, 0, N, 0, 50, F},  {"-40 dB", "-25 dB", 31, L, 0, N, 0, 40, F},
      {"-30 dB", "-19 dB", 31, L, 0, N, 0, 30, F},  {"-20 dB", "-13 dB", 31, L, 0, N, 0, 20, F},
      {"-10 dB", "-6.5 dB", 31, L, 0, N, 0, 10, F},
  };
  if (rangeCode < 0 || rangeCode > 4) return nullptr;
  return &kinds[rangeCode];
}

int applyVcKind(fk::Fader& fader, const VolumeControlKind& kind, int position) {
  {
    // A narrower range may move the fader: that move is not the user's.
    const QSignalBlocker quiet(&fader);
    // A maximum of 0 or less leaves the fader's range as it was. Otherwise the fader gets maximum
    // + 1 positions, such as 32 for 31.
    if (kind.maximum > 0) {
      fader.setMax(kind.maximum);
      fader.setPositions(kind.maximum + 1);
    }
  }
  fader.setValueSilently(position);
  // The value is read back after setting, so the caller gets whatever position the fader kept.
  return fader.value();
}

}  // namespace screenkit
