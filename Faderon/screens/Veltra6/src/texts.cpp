/*
 * Turns raw fader steps of the Veltra6 screen into decibels, milliseconds and caption strings, and
 * holds the screen's fixed tables: channel bands over the response curve, the input list and which
 * preamp frames each input shows. Most functions are table lookups or linear maps. Table indexes
 * out of range give an empty string, 0 or an empty band instead of reading past the array.
 * Captions add a channel number to the value texts, and thresholdCaption reuses thresholdLabel so
 * the caption and the label always agree.
 */
#include "veltra6_screen/veltra6_texts.h"

#include "screenkit/value_texts.h"

#include <cmath>

namespace veltra6screen {

// Linear in the step: step 0 is 34 dB, and step 8 gives 2*8+34 = 50 dB, shown as "50dB".
int threshold_db(int v) { return 2 * v + 34; }
// Step 0 means expansion is off and yields 0. Otherwise step 1 is 30 dB, step 3 is 34 dB and step
// 11 is 50 dB, on the same scale as threshold_db, so the two can be compared directly.
int exp_threshold_db(int v) { return v == 0 ? 0 : 2 * v + 28; }

// Step 0 prints "Off" instead of "0dB".
QString exp_threshold_text(int v) {
  return v == 0 ? QStringLiteral("Off") : QString::number(exp_threshold_db(v)) + QStringLiteral("dB");
}

// Only steps 0 to 3 have a text; any other value gives an empty string.
QString exp_ratio_text(int v) {
  static const char* const kTexts[4] = {"1 : 1.25", "1 : 1.50", "1 : 1.75", "1 : 2.0"};
  return v >= 0 && v < 4 ? QString::fromLatin1(kTexts[v]) : QString();
}

// MPO times have 4 steps and expansion times have 8, each step doubling the last. A step out of
// range, or a kind the switch does not match, yields 0. For example, ExpRelease step 7 gives 3840.
int time_constant_ms(TimeConstant kind, int step) {
  static const int kMpoAttack[4] = {2, 5, 10, 20};
  static const int kMpoRelease[4] = {30, 60, 120, 240};
  static const int kExpAttack[8] = {3, 6, 12, 24, 48, 96, 192, 384};
  static const int kExpRelease[8] = {30, 60, 120, 240, 480, 960, 1920, 3840};
  switch (kind) {
    case TimeConstant::MpoAttack: return step >= 0 && step < 4 ? kMpoAttack[step] : 0;
    case TimeConstant::MpoRelease: return step >= 0 && step < 4 ? kMpoRelease[step] : 0;
    case TimeConstant::ExpAttack: return step >= 0 && step < 8 ? kExpAttack[step] : 0;
    case TimeConstant::ExpRelease: return step >= 0 && step < 8 ? kExpRelease[step] : 0;
  }
  return 0;
}

// The names are indexed by the enum's integer value, so each label only fits while the kinds run 0
// to 3 in this order. Example: MpoAttack step 2 gives "MPO Attack = 10 mS".
QString time_constant_text(TimeConstant kind, int step) {
  static const char* const kNames[4] = {"MPO Attack = ", "MPO Release = ", "Expansion Attack = ",
                                        "Expansion Release = "};
  return QString::fromLatin1(kNames[static_cast<int>(kind)]) + QString::number(time_constant_ms(kind, step)) +
         QStringLiteral(" mS");
}

QString noise_reduction_text(int v) {
  static const char* const kTexts[4] = {"Off", "Low (7dB)", "Moderate (10dB)", "High (13dB)"};
  return v >= 0 && v < 4 ? QString::fromLatin1(kTexts[v]) : QString();
}

// Step 0 shows as "Off".
QString v6_mpo_text(int v) { return screenkit::mpo_text(v, 11); }

// Example: channel 4 at ratio step 10 gives "Ch 4 Compression Ratio = 2.00 To 1".
QString ratioCaption(int n, int ratioValue) {
  return QStringLiteral("Ch %1 Compression Ratio = ").arg(n) + screenkit::comp_ratio_text(ratioValue) +
         QStringLiteral(" To 1");
}

QString mpoCaption(int n, int mpoValue) { return QStringLiteral("MPO Ch %1 = ").arg(n) + v6_mpo_text(mpoValue); }

QString expThresholdCaption(int n, int expValue) {
  return QStringLiteral("Expan TK Chan %1 = ").arg(n) + exp_threshold_text(expValue);
}

QString thresholdCaption(int n, int tkValue) {
  return QStringLiteral("Comp TK Chan %1 = ").arg(n) + thresholdLabel(tkValue);
}

QString thresholdLabel(int tkValue) { return QString::number(threshold_db(tkValue)) + QStringLiteral("dB"); }

// Inverts the two-dB-per-step gain scale, with lround rounding halves away from zero: -6 dB gives
// -3, and -3 dB gives -1.5, which rounds to -2.
int gainFaderValue(int16_t db) { return static_cast<int>(std::lround(db / 2.0)); }

QString ratioLabelText(float ratio) {
  const double r = std::nearbyint(static_cast<double>(ratio) * 100.0) / 100.0;
  if (!std::isfinite(r)) return QString::number(static_cast<double>(ratio));
  return QString::number(r, 'g', 15);
}

QString highGainRangeTip(int n, int lowGain, int highGainMin) {
  return QStringLiteral("Channel %1 High Gain Range: %2 to %3").arg(n).arg(lowGain).arg(highGainMin);
}

// 0 and 1 pick their own captions; any other value, negatives included, gets "Avg Resp.". This
// matches the order of highLowDisplayTypes.
QString highLowValueCaption(int displayType) {
  if (displayType == 0) return QStringLiteral("Atten Val.");
  if (displayType == 1) return QStringLiteral("Avg Gain");
  return QStringLiteral("Avg Resp.");
}

QString highLowHelpText() {
  static const char* const kLines[] = {
      "                High/Low Controls Help",
      "",
      " * Linear Gain (or Low Gain) Controls affect the gain for low level",
      "   input signals. They have a constant gain range from 0 to -20 dB.",
      "",
      " * 80 dB Gain Controls (AKA High Gain) affect the gain for high level",
      "   input signals (referenced at 80 dB). These controls have a range ",
      "   that varies dependent on the settings of Linear Gain and Compression",
      "   Threshold. Hover over the 80 dB Gain controls to see their individual.",
      "   ranges.",
      "",
      " * Linear Reference: chooses whether SPL or Gain values reported below ",
      "   the Low Gain controls are referenced at 30 dB or 50 dB.  30 dB is",
      "   considered Linear, because it is always below the compression threshold."};
  QString text;
  // Each line ends in a carriage return (code 13), including the last line.
  for (const char* line : kLines) text += QString::fromLatin1(line) + QChar(13);
  return text;
}

// Channels 1 to 6 map to inclusive, contiguous point ranges that cover 0 to 64. Any other channel
// gets {0, 0}, which averages only point 0.
Band channelBand(int n) {
  static const Band kBands[6] = {{0, 23}, {24, 37}, {38, 45}, {46, 50}, {51, 58}, {59, 64}};
  return n >= 1 && n <= 6 ? kBands[n - 1] : Band{0, 0};
}

// The range is clamped to the curve, and an empty range gives 0. The mean is rounded to the
// nearest integer. Example: channel 4 covers points 46 to 50, so it sums 5 points and divides by
// 5.
double curve_band_average(const screenkit::Curve& curve, int from, int to) {
  if (from < 0) from = 0;
  if (to > screenkit::kCurvePoints - 1) to = screenkit::kCurvePoints - 1;
  if (to < from) return 0.0;
  double sum = 0.0;
  for (int k = from; k <= to; ++k) sum += static_cast<double>(curve[static_cast<size_t>(k)]);
  return std::nearbyint(sum / (to - from + 1));
}

// Returns {first frame, second frame}. Inputs 0 and 1 show only the first frame, and inputs 2 and
// 3 only the second. Every other index, such as the patterns and the combined inputs 13 and 14,
// shows both.
PreampFrames preampFramesFor(int inputMux) {
  if (inputMux == 0 || inputMux == 1) return {true, false};
  if (inputMux == 2 || inputMux == 3) return {false, true};
  return {true, true};
}

// The list index is what input_mux stores and what preampFramesFor reads, so the order must stay
// as it is. For example, index 3 is "MIC2 (AI3)".
const QStringList& inputItems() {
  static const QStringList items = {"TC (AI0)",
                                    "MIC1 (AI1)",
                                    "DAI (AI2)",
                                    "MIC2 (AI3)",
                                    "Fixed Cardioid",
                                    "Fixed SuperCardioid",
                                    "Fixed HyperCardioid",
                                    "Adaptive Cardioid",
                                    "Adaptive SuperCardioid",
                                    "Adaptive HyperCardioid",
                                    "Filtered Fixed Cardioid",
                                    "Filtered Fixed SuperCardioid",
                                    "Filtered Fixed HyperCardioid",
                                    "TC + MIC2 (AI0 + AI3)",
                                    "MIC1 + DAI (AI1 + AI2)"};
  return items;
}

const QStringList& highLowDisplayTypes() {
  static const QStringList items = {"Attenuation Values", "Output Gain Values", "Output SPL Values"};
  return items;
}

}  // namespace veltra6screen
