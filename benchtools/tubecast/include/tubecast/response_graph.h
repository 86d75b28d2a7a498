// Tubecast's response graphs on a picture in pixels: 20 to 120 dB SPL over the 65-point grid
// (x = 35 + 4i, y 20 to 340), their grid, ticks and texts, and the curves drawn by the fitting
// screens' segment rule.
#pragma once

#include <optional>

#include "formkit/canvas.h"
#include "screenkit/graphs/fr_graph.h"
#include "tubecast/globals.h"

namespace tubecast {

inline constexpr fk::VbColor kMeasuredColour = fk::rgb(255, 0, 0);
inline constexpr fk::VbColor kDifferenceColour = fk::rgb(0, 0, 255);
inline constexpr fk::VbColor kFonixCurveColour = fk::rgb(10, 36, 106);

// Clears the picture and draws the grid, the ticks and the texts; with differenceScale the
// blue difference labels (+30 to -30 dB) on the right.
void DrawResponseGrid(fk::Canvas& picture, bool differenceScale);
// One curve, solid, 2 pixels wide, in the colour given.
screenkit::graphs::PlottedCurve DrawLevelCurve(fk::Canvas& picture, const Curve& values,
                                                fk::VbColor colour);

struct ResponseGraph {
  screenkit::graphs::PlottedCurve modelled;
  std::optional<screenkit::graphs::PlottedCurve> measured, difference;
};
// The main window's graph: the modelled curve, and when asked the measured curve and the
// difference modelled - measured drawn at 50 dB SPL + the difference (0 dB at y = 244).
ResponseGraph DrawResponseGraph(fk::Canvas& picture, const Curve& measured, const Curve& modelled,
                                bool withMeasured);

}  // namespace tubecast
