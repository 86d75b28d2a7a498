/*
 * Defines the graph colours declared in the header: one colour per side for the current and saved
 * curves, and the eight- and six-channel colour lists, each built once on first call and returned
 * by reference so every caller shares one vector.
 */
#include "screenkit/graphs/colours.h"

namespace screenkit::graphs {

// Any side other than 1 gets blue, so side 0 and out-of-range values draw alike.
fk::VbColor sideColour(int side) { return side == 1 ? fk::rgb(255, 0, 0) : fk::rgb(0, 0, 255); }

// The left saved colour is kLegendColour itself, so changing the legend colour changes it too.
fk::VbColor savedCurveColour(int side) { return side == 1 ? fk::rgb(192, 0, 0) : kLegendColour; }

const std::vector<fk::VbColor>& eightChannelColours() {
  // Function-local static: initialised once, and the returned reference stays valid for the
  // program's life.
  static const std::vector<fk::VbColor> colours = {
      fk::rgb(255, 255, 192), fk::rgb(255, 255, 0), fk::rgb(192, 255, 192), fk::rgb(0, 255, 0),
      fk::rgb(255, 192, 255), fk::rgb(255, 0, 255), fk::rgb(255, 192, 128), fk::rgb(255, 128, 0)};
  return colours;
}

const std::vector<fk::VbColor>& sixChannelColours() {
  static const std::vector<fk::VbColor> colours = {fk::rgb(255, 255, 0),   fk::rgb(0, 255, 0),
                                                   fk::rgb(255, 192, 128), fk::rgb(255, 128, 0),
                                                   fk::rgb(255, 192, 255), fk::rgb(255, 0, 255)};
  return colours;
}

}  // namespace screenkit::graphs
