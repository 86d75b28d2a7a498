#include "screenkit/volume_control.h"

#include "formkit/fader.h"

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

namespace {

std::vector<VcRow> linearRows(std::initializer_list<int16_t> x) {
  std::vector<VcRow> rows;
  for (int16_t v : x) rows.push_back({QStringLiteral("-%1 dB").arg(v), QString(), 31, v});
  return rows;
}

std::vector<VcRow> steppedRows(std::initializer_list<std::pair<int16_t, int16_t>> maxAndStep) {
  std::vector<VcRow> rows;
  for (auto [max, step] : maxAndStep) rows.push_back({QStringLiteral("%1 dB").arg(max * step), QString(), max, step});
  return rows;
}

}  // namespace

const VcKind& vcKind(VcKindId id) {
  static const std::vector<VcKind> kinds = {
      {VcKindId::QuorlLinearA, VcScale::Linear, VcSettingFormat::OneDecimal, linearRows({50, 40, 30, 20, 10})},
      {VcKindId::QuorlLinearD, VcScale::Linear, VcSettingFormat::OneDecimal, linearRows({40, 32, 24, 16, 8})},
      {VcKindId::QuorlSteppedB, VcScale::Stepped, VcSettingFormat::OneDecimal,
       steppedRows({{12, -4}, {10, -4}, {10, -3}, {10, -2}, {5, -2}})},
      {VcKindId::QuorlRockerC, VcScale::Stepped, VcSettingFormat::OneDecimal,
       steppedRows({{14, -3}, {10, -3}, {15, -2}, {10, -2}, {5, -2}})},
  };
  for (const VcKind& k : kinds)
    if (k.id == id) return k;
  return kinds.front();
}

const VcRow* vcRow(const VcKind& kind, int rangeCode) {
  if (rangeCode < 0 || rangeCode >= static_cast<int>(kind.rows.size())) return nullptr;
  return &kind.rows[static_cast<size_t>(rangeCode)];
}

float vcSettingDb(const VcKind& kind, const VcRow& row, int position) {
  if (kind.scale == VcScale::Stepped) return static_cast<float>(row.value * position);
  return static_cast<float>(-static_cast<double>(row.value) / 31.0 * position);
}

QString vcSettingLabel(VcSettingFormat format, float db) {
  (void)format;
  QString t = QString::number(static_cast<double>(db), 'f', 1);
  if (t == QLatin1String("-0.0")) t = QStringLiteral("0.0");
  return t + QStringLiteral(" dB");
}

void showVcFader(fk::Fader& fader, const VcRow& row, std::optional<int> position) {
  fader.blockSignals(true);
  fader.setMax(row.maxPosition);
  fader.setPositions(row.maxPosition + 1);
  fader.blockSignals(false);
  if (position) fader.setValueSilently(*position);
}

}  // namespace screenkit
