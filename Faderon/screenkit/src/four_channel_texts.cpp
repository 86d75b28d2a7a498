/*
 * Turns fitting-control indices into their display text: fixed tables for threshold, cut filters,
 * MPO level and noise reduction, caption lists for scales and combo items, the preamp frames each
 * input mux enables, and the volume-control dB arithmetic. The only state is function-local static
 * tables, built on first use.
 */
#include "screenkit/four_channel_texts.h"

#include "screenkit/texts.h"

#include <algorithm>

namespace screenkit::fourch {
namespace {

// Indexes the table with v and sends any out-of-range value, negative ones included, to the last
// entry: with seven texts, both 9 and -1 give index 6.
template <size_t N>
QString lastBeyond(const char* const (&texts)[N], int v) {
  return QString::fromLatin1(texts[v >= 0 && v < static_cast<int>(N) ? v : N - 1]);
}

}  // namespace

QString threshold_text(int v) {
  static const char* const kTexts[7] = {"45dB", "50dB", "55dB", "60dB", "65dB", "70dB", "75dB"};
  return lastBeyond(kTexts, v);
}

// Uses the same clamp as the table form, in 5 dB steps from firstDb: v=2 with firstDb 45 gives
// "55dB", and v=10 clamps to step 6, giving "75dB".
QString threshold_text(int v, int firstDb) {
  const int step = v >= 0 && v < 7 ? v : 6;
  return QString::number(firstDb + 5 * step) + QStringLiteral("dB");
}

QString low_cut_text(int v) {
  static const char* const kTexts[7] = {"200Hz", "500Hz", "750Hz", "1kHz", "1.5kHz", "2kHz", "3kHz"};
  return lastBeyond(kTexts, v);
}

QString high_cut_text(int v) {
  static const char* const kTexts[7] = {"Off", "4kHz", "3.15kHz", "2.5kHz", "2kHz", "1.6kHz", "1.25kHz"};
  return lastBeyond(kTexts, v);
}

QString mpo_level_text(int v) {
  static const char* const kTexts[7] = {"0dB", "-4dB", "-8dB", "-12dB", "-16dB", "-20dB", "-24dB"};
  return lastBeyond(kTexts, v);
}

// Unlike the tables above, an out-of-range v gives no text rather than the last entry.
std::optional<QString> noise_reduction_text(int v) {
  static const char* const kTexts[4] = {"Off", "Low (7dB)", "Medium (10dB)", "High (13dB)"};
  if (v < 0 || v > 3) return std::nullopt;
  return QString::fromLatin1(kTexts[v]);
}

QString matrix_gain_text(int v) { return QString::number(-v); }

const QStringList& calibrationItems() {
  static const QStringList items = [] {
    QStringList l;
    // Builds 32 entries in tenths of a dB: i=0 gives "-0 dB", i=15 gives "-1.5 dB" and i=31 gives
    // "-3.1 dB".
    for (int i = 0; i < 32; ++i) l << QStringLiteral("-") + QString::number(i / 10.0) + QStringLiteral(" dB");
    return l;
  }();
  return items;
}

const QStringList& ratioCaptions() {
  static const QStringList items = {"1.0 : 1", "1.14 : 1", "1.33 : 1", "1.6 : 1", "2.0 : 1", "2.65 : 1", "4.0 : 1"};
  return items;
}

const QStringList& preampCaptions() {
  static const QStringList items = {"0", "12", "15", "18", "21", "24", "27", "30 dB"};
  return items;
}

const QStringList& inputSelectItems() {
  static const QStringList items = {"DAI", "MIC1 (Front)", "TC", "MIC2 (Rear)", "Hyper Cardiod", "DAI+MIC2"};
  return items;
}

std::optional<PreampFrames> preamp_frames(int inputMux) {
  switch (inputMux) {
    case 0:
    case 1: return PreampFrames{true, false};
    case 2:
    case 3: return PreampFrames{false, true};
    case 4:
    case 5: return PreampFrames{true, true};
    default: return std::nullopt;
  }
}

// Values from 6 up to inputs - 1 enable both frames; any other value takes the fixed mapping, so 6
// or more at or past inputs gives no result.
std::optional<PreampFrames> preamp_frames(int inputMux, int inputs) {
  if (inputMux >= 6 && inputMux < inputs) return PreampFrames{true, true};
  return preamp_frames(inputMux);
}

double vc_range_db(int rangeCode) { return 10.0 * rangeCode - 50.0; }

// Scales the range linearly over positions 0 to 31: range code 2 gives -30 dB, so position 31
// gives -30 and position 10 about -9.68.
float vc_setting_db(int rangeCode, int position) {
  return static_cast<float>(vc_range_db(rangeCode) / 31.0 * position);
}

QString vc_bottom_text(int rangeCode) { return QString::number(10 * rangeCode - 50) + QStringLiteral(" dB"); }

QString vc_setting_text(int rangeCode, int position) {
  return valueText(vc_setting_db(rangeCode, position), 1) + QStringLiteral(" dB");
}

}  // namespace screenkit::fourch
