/*
 * Sets up the two-channel graph profile, with one shared two-colour list feeding both the response
 * graph's band strip and the input/output graph's curves at points 25 and 50. Each overload of
 * applyTwoChannelProfile overwrites fields of a request, so it must run before drawing.
 * twoChannelProfile bundles the colour getter and both overloads.
 */
#include "screenkit/graphs/two_channel.h"

namespace screenkit::graphs {

namespace {
constexpr int kNormalTwipsPerPixel = 15;
}

const std::vector<fk::VbColor>& twoChannelColours() {
  static const std::vector<fk::VbColor> colours = {fk::rgb(0, 128, 0), fk::rgb(255, 0, 255)};
  return colours;
}

ChannelStrip twoChannelStrip() { return {{}, twoChannelColours(), {185, 291}}; }

const std::vector<int>& twoChannelPoints() {
  static const std::vector<int> points = {25, 50};
  return points;
}

void applyTwoChannelProfile(FrGraphRequest& r) {
  r.twipsPerPixel = kNormalTwipsPerPixel;
  r.strip = twoChannelStrip();
  r.bottomRule = BottomRule::SkipClamped;
  r.texts = FrTextPlaces{12, 5, 4};
}

void applyTwoChannelProfile(IoGraphRequest& r) {
  r.twipsPerPixel = kNormalTwipsPerPixel;
  r.channelPoints = twoChannelPoints();
  r.colours = twoChannelColours();
  r.lineWidth = 2;
  r.legendLevels = {10, 11};
  r.legendCodes = {1, 0};  // "L", "H"
}

const ChannelProfile& twoChannelProfile() {
  // Lambdas wrap each call because applyTwoChannelProfile is overloaded, and each lambda picks its
  // overload by its parameter type.
  static const ChannelProfile profile = {&twoChannelColours, [](FrGraphRequest& r) { applyTwoChannelProfile(r); },
                                         [](IoGraphRequest& r) { applyTwoChannelProfile(r); }};
  return profile;
}

}  // namespace screenkit::graphs
