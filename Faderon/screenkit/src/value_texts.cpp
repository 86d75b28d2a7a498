/*
 * Maps setting indices to caption texts: compression ratios, MPO steps, the compression mode list
 * and the zk texts. The unprefixed functions return an empty string out of range, while the zk
 * ones clamp.
 */
#include "screenkit/value_texts.h"

#include <algorithm>
#include <initializer_list>

namespace screenkit {

QString comp_ratio_text(int k) {
  static const char* const kTexts[16] = {"1.00", "1.05", "1.11", "1.18", "1.25", "1.33", "1.43", "1.54",
                                         "1.67", "1.82", "2.00", "2.22", "2.50", "2.86", "3.33", "4.00"};
  // Indices outside 0..15 give an empty string.
  return k >= 0 && k < 16 ? QString::fromLatin1(kTexts[k]) : QString();
}

QString mpo_text(int k) { return mpo_text(k, 15); }

QString mpo_text(int k, int last) {
  // last can narrow the range but never widen it past 15.
  if (k < 0 || k > last || k > 15) return {};
  if (k == 0) return QStringLiteral("Off");
  // Index 1 is 0 dB, and each further step is 2 dB less, so index 3 gives "-4dB".
  return QString::number(-2 * (k - 1)) + QStringLiteral("dB");
}

const QStringList& compressionModeItems() {
  static const QStringList items = {"Single mode - BASIC A",
                                    "Single mode - BASIC B",
                                    "Single mode - BASIC C",
                                    "Dual mode - BASIC/FAST A",
                                    "Dual mode - BASIC/FAST B",
                                    "Dual mode - BASIC/FAST C",
                                    "DCD mode - BASIC/FAST/REACH A",
                                    "* DCD mode - BASIC/FAST/REACH B",
                                    "DCD mode - BASIC/FAST/REACH C"};
  return items;
}

namespace zk {
namespace {

// v is clamped to the list, so thresholdText(9) gives "70dB" and thresholdText(-1) gives "40dB".
QString pick(std::initializer_list<const char*> texts, int v) {
  const int last = static_cast<int>(texts.size()) - 1;
  return QString::fromLatin1(*(texts.begin() + std::clamp(v, 0, last)));
}

}  // namespace

QString thresholdText(int v) { return pick({"40dB", "45dB", "50dB", "55dB", "60dB", "65dB", "70dB"}, v); }
QString expansionText(int v) { return pick({"Off", "40dB", "45dB", "50dB"}, v); }
QString mpoText(int v) { return pick({"Off", "0dB", "-4dB", "-8dB", "-12dB", "-16dB", "-20dB"}, v); }

}  // namespace zk

}  // namespace screenkit
