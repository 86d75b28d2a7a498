// Colours of the fitting screens' graphs.
#pragma once

#include "formkit/color.h"

#include <vector>

namespace screenkit::graphs {

inline constexpr fk::VbColor kGridColour = fk::rgb(255, 255, 255);
inline constexpr fk::VbColor kTextColour = fk::rgb(144, 144, 144);
inline constexpr fk::VbColor kLegendColour = fk::rgb(10, 36, 106);
inline constexpr fk::VbColor kLegendLetterColour = fk::rgb(0, 0, 0);

// The current curve of a side: blue on the left, red on the right.
fk::VbColor sideColour(int side);
// The saved curve of a side (drawn dotted): dark blue on the left, dark red on the right.
fk::VbColor savedCurveColour(int side);

// The eight compression channels' colours of the Veltra8 and Ferrin screens, channel 1 first:
// (255,255,192) (255,255,0) (192,255,192) (0,255,0) (255,192,255) (255,0,255) (255,192,128)
// (255,128,0).
const std::vector<fk::VbColor>& eightChannelColours();

// The six compression channels' colours of the Veltra6 screen, channel 1 first:
// (255,255,0) (0,255,0) (255,192,128) (255,128,0) (255,192,255) (255,0,255).
const std::vector<fk::VbColor>& sixChannelColours();

}  // namespace screenkit::graphs
