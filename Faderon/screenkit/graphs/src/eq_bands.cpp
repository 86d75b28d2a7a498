/*
 * Maps an equaliser band number to its fader tooltip text.
 */
#include "screenkit/graphs/eq_bands.h"

namespace screenkit::graphs {

QString eqBandTooltip(int band) {
  static const char* const kTexts[12] = {"<250 Hz",  "500 Hz",  "1000 Hz", "1500 Hz", "2000 Hz", "2500 Hz",
                                         "3000 Hz",  "3500 Hz", "4250 Hz", "5250 Hz", "6250 Hz", "7250 Hz"};
  // Guards the index: band 1 reads kTexts[0], band 12 kTexts[11]; anything else gives an empty
  // QString.
  if (band < 1 || band > 12) return {};
  return QString::fromLatin1(kTexts[band - 1]);
}

}  // namespace screenkit::graphs
