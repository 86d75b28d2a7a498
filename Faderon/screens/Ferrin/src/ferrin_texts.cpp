/*
 * Derives what the Ferrin screen shows for a volume control from a configuration's map, range and
 * position, with the number of fader steps, the range labels and the setting in dB. It also
 * supplies the Tamsel input list and converts between a list position and an input code. Every
 * function is pure and uses only static tables.
 */
#include "ferrin_screen/ferrin_texts.h"

namespace ferrinscreen {

VcDisplay ferrinVcDisplay(int16_t map, int16_t range, int16_t position, float previousDb) {
  VcDisplay d;
  d.settingDb = previousDb;
  if (map == 0) return d;
  d.shown = true;
  // Guards every table lookup below, since each table has five entries, one per range from 0 to 4.
  const bool known = range >= 0 && range <= 4;
  if (map == 3) {
    // Rocker switch: n steps of d dB.
    static const int16_t kSteps[5] = {15, 10, 10, 5, 5};
    static const int16_t kStepDb[5] = {3, 3, 2, 3, 2};
    // A rocker with an unknown range is still shown, but with no travel (0 steps) and no labels.
    if (!known) {
      d.steps = 0;
      d.settingDb = 0.0f;
      return d;
    }
    d.steps = kSteps[range];
    // For example, range 0 gives 15 steps of 3 dB, so the bottom label is "-45 dB", and position 4
    // shows -12 dB. A rocker never gets a middle label.
    d.bottom = QStringLiteral("-%1 dB").arg(kSteps[range] * kStepDb[range]);
    d.settingDb = static_cast<float>(-kStepDb[range] * position);
    return d;
  }
  // Analog or digital: 31 steps over the range.
  d.steps = 31;
  if (!known) {
    d.settingDb = 0.0f;
    return d;
  }
  static const int16_t kRangeDb[5] = {-50, -40, -30, -20, -10};
  static const char* const kMiddle[5] = {"-32 dB", "-25 dB", "-19 dB", "-13 dB", "-6.5 dB"};
  d.bottom = QStringLiteral("%1 dB").arg(kRangeDb[range]);
  d.middle = QString::fromLatin1(kMiddle[range]);
  // For example, range 2 (-30 dB) at position 10 shows 10 × -30 / 31 ≈ -9.68 dB, and position 31
  // reaches the full -30 dB.
  d.settingDb = static_cast<float>(position) * static_cast<float>(kRangeDb[range]) / 31.0f;
  return d;
}

const QStringList& tamselInputItems() {
  static const QStringList items = {"MIC1",           "DAI **",          "TC+ **",
                                    "MIC2",           "Fixed Cardioid",  "Fixed SuperCardioid",
                                    "Fixed HyperCardioid", "Noise Generator", "MIC1 + TC+ **",
                                    "MIC1 + DAI **",  "MIC1 + Noise Generator"};
  return items;
}

// For example, index 8 ("MIC1 + TC+ **") gives code 11, and tamselCodeToIndex(11) gives 8 again.
int16_t tamselIndexToCode(int16_t index) {
  if (index >= 0 && index <= 6) return index;
  if (index >= 7 && index <= 10) return static_cast<int16_t>(index + 3);
  return 0;
}

int16_t tamselCodeToIndex(int16_t code) {
  // Codes 7 to 9 have no place in the Tamsel list, so they show as MIC1, which is position 0.
  if (code >= 7 && code <= 9) return 0;
  if (code >= 10 && code <= 13) return static_cast<int16_t>(code - 3);
  return code;
}

}  // namespace ferrinscreen
