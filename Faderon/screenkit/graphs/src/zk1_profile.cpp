/*
 * Sets up the ZK1 profile, whose input/output curves sit at points derived from two frequency
 * codes. Both curves are drawn in the legend colour, with widths 1 and 2, and both graphs share
 * the ZK1 output top.
 */
#include "screenkit/graphs/zk1_profile.h"

#include "screenkit/graphs/colours.h"

namespace screenkit::graphs {

namespace {
constexpr int kNormalTwipsPerPixel = 15;
}

// The code is promoted to int before the arithmetic, so no value overflows. For example, a low
// code of 2 gives point 28, and a high code of 2 gives point 52.
int zk1LowChannelPoint(int16_t lcioFrequency) { return 12 * lcioFrequency + 4; }
int zk1HighChannelPoint(int16_t hcioFrequency) { return 12 * hcioFrequency + 28; }

void applyZk1Profile(FrGraphRequest& r) {
  r.twipsPerPixel = kNormalTwipsPerPixel;
  r.strip = ChannelStrip{};
  r.bottomRule = BottomRule::SkipClamped;
  r.texts = FrTextPlaces{12, 5, 4};
  r.outputTop = kZk1OutputTop;
}

void applyZk1Profile(IoGraphRequest& r, int16_t lcioFrequency, int16_t hcioFrequency) {
  r.twipsPerPixel = kNormalTwipsPerPixel;
  r.channelPoints = {zk1LowChannelPoint(lcioFrequency), zk1HighChannelPoint(hcioFrequency)};
  r.colours = {kLegendColour, kLegendColour};
  r.lineWidth = 1;
  r.lineWidths = {1, 2};
  r.legendLevels = {12, 13};
  r.legendCodes = {1, 0};
  r.outputTop = kZk1OutputTop;
}

}  // namespace screenkit::graphs
