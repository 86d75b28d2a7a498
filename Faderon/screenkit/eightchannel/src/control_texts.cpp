/*
 * Helpers behind the eight-channel screen's texts and adjust-all arithmetic: the value-to-text
 * tables, the channel numbers and colour channel used in captions, the input list, the
 * preamplifier frames of an input code, and the up-down step rules. They read no controls or
 * state, so compression.cpp and controls.cpp pass them plain values.
 */
#include "screenkit/eight_channel/control_texts.h"

#include <cmath>

namespace screenkit {

// For example, k = 3 gives 40 + 15, "55dB".
QString threshold_text(int k) {
  return k >= 0 && k <= 7 ? QString::number(40 + 5 * k) + QStringLiteral("dB") : QString();
}

QString noise_reduction_text(int k) {
  static const char* const kTexts[5] = {"Off", "Low (7dB)", "Medium (10dB)", "High (13dB)", "Max(17dB)"};
  return k >= 0 && k <= 4 ? QString::fromLatin1(kTexts[k]) : QString();
}

QString matrix_gain_text(int v) { return QString::number(-v); }

int shownChannel(int i, int activeEar) { return activeEar == 1 ? (i + 1) / 2 : i / 2 + 1; }

int captionChannel(int i, int activeEar) {
  // To the nearest whole number; an index of the other side's parity rounds half to even.
  const int n = static_cast<int>(std::nearbyint((i - activeEar) / 2.0));
  // For example, i = 15 on the left gives 7.5, which rounds to 8 and is clamped to 7.
  return n < 0 ? 0 : n > 7 ? 7 : n;
}

QString ratioCaption(int channel, int ratioValue) {
  return QStringLiteral("Ch ") + QString::number(channel) + QStringLiteral(" Compression Ratio = ") +
         comp_ratio_text(ratioValue) + QStringLiteral(" To 1");
}

QString thresholdCaption(int channel) { return QStringLiteral("TK for Channel ") + QString::number(channel); }

QString mpoCaption(int channel, int mpoValue) {
  return QStringLiteral("MPO Ch ") + QString::number(channel) + QStringLiteral(" = ") + mpo_text(mpoValue);
}

const QStringList& inputItems() {
  static const QStringList items = {
      "MIC1",  "DAI",  "TC+", "MIC2", "Fixed Cardioid", "Fixed SuperCardioid", "Fixed HyperCardioid",
      "Adaptive Cardioid", "Adaptive SuperCardioid", "Adaptive HyperCardioid", "Noise Generator",
      "MIC1 + TC+", "MIC1 + DAI", "MIC1 + Noise Generator"};
  return items;
}

// Code 10 hides the first preamplifier. The second shows only for codes 4 to 9, 11 and 12, so code
// 3 shows just the first.
PreampFrames preampFramesFor(int inputCode) {
  if (inputCode < 0 || inputCode > 13) return {};
  PreampFrames f;
  f.known = true;
  f.first = inputCode != 10;
  f.second = (inputCode >= 4 && inputCode <= 9) || inputCode == 11 || inputCode == 12;
  return f;
}

int adjustStep(AdjustKind kind, int upDownValue) {
  // An up-down value of 0 counts as down.
  const bool up = upDownValue > 0;
  switch (kind) {
    case AdjustKind::Threshold:
    case AdjustKind::Equaliser:
      return up ? 1 : -1;
    case AdjustKind::Ratio:
    case AdjustKind::Mpo:
      return up ? -1 : 1;
  }
  return 0;
}

int adjustedValue(AdjustKind kind, int value, int step) {
  const int top = kind == AdjustKind::Threshold ? 7 : kind == AdjustKind::Equaliser ? 20 : 15;
  // Only the end the step points to is checked: an equaliser band at 20 stays there on +1 and goes
  // to 19 on -1.
  if ((step > 0 && value >= top) || (step < 0 && value <= 0)) return value;
  return value + step;
}

}  // namespace screenkit
