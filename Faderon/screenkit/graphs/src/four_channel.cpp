/*
 * Fills response and input/output requests with the four-channel settings and bundles the colours
 * and both apply steps into one shared ChannelProfile; each apply step overwrites only the fields
 * it sets and leaves the rest of the request as the screen built it.
 */
#include "screenkit/graphs/four_channel.h"

namespace screenkit::graphs {

namespace {
// Both apply steps force this, so the large layout is never chosen for these screens.
constexpr int kNormalTwipsPerPixel = 15;
}

const std::vector<fk::VbColor>& fourChannelColours() {
  static const std::vector<fk::VbColor> colours = {fk::rgb(255, 255, 0), fk::rgb(0, 128, 0), fk::rgb(255, 0, 255),
                                                   fk::rgb(255, 128, 0)};
  return colours;
}

// Points stay empty; the explicit edges replace computed ones.
ChannelStrip fourChannelStrip() { return {{}, fourChannelColours(), {129, 185, 237, 291}}; }

const std::vector<int>& fourChannelPoints() {
  static const std::vector<int> points = {10, 32, 45, 58};
  return points;
}

void applyFourChannelProfile(FrGraphRequest& r) {
  r.twipsPerPixel = kNormalTwipsPerPixel;
  r.strip = fourChannelStrip();
  r.bottomRule = BottomRule::SkipClamped;
  // With cell 16, "Frequency (Hz)" stands at x = 5 x 16 + 35 + 4 = 119.
  r.texts = FrTextPlaces{12, 5, 4};
}

void applyFourChannelProfile(IoGraphRequest& r) {
  r.twipsPerPixel = kNormalTwipsPerPixel;
  r.channelPoints = fourChannelPoints();
  r.colours = fourChannelColours();
  r.lineWidth = 2;
  // Fader values 10 to 13: tags at 80, 85, 90, 95 dB SPL; codes stay empty, so "A" to "D".
  r.legendLevels = {10, 11, 12, 13};
}

const ChannelProfile& fourChannelProfile() {
  // Captureless lambdas convert to the plain function pointers the profile holds, each calling one
  // overload.
  static const ChannelProfile profile = {&fourChannelColours, [](FrGraphRequest& r) { applyFourChannelProfile(r); },
                                         [](IoGraphRequest& r) { applyFourChannelProfile(r); }};
  return profile;
}

}  // namespace screenkit::graphs
