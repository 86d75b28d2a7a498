// Legend tags of the graphs: a small box filled with the picture's button-face colour and a
// short text centred in it, set on a point of a curve.
#pragma once

#include "formkit/color.h"

#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

namespace fk {
class Canvas;
}

namespace screenkit::graphs {

// Codes: 0 "H", 1 "L", 4 to 7 "A" to "D" (input/output graph), 2 "50" and 3 "80" (response
// graph). Paints the tag of `code` centred on (x, y) on one picture; a code outside 0 to 7
// paints nothing (returns false). The picture's line width is restored afterwards; its
// colour, fill colour, solid fill and font size 8 stay set. With an outline colour the box is
// outlined in it (the text keeps the tag's colour); else in the tag's colour.
bool drawCurveLegend(fk::Canvas& picture, int x, int y, int code,
                     std::optional<fk::VbColor> outline = std::nullopt);

// The pixels the box of a tag covers, border included, relative to the point it is centred on:
// the text's ink at the picture's font size 8, a blank around it, and the border. Empty for a
// code outside 0 to 7. Sets the picture's font size to 8.
QRect curveLegendBox(fk::Canvas& picture, int code);

// A tag to set on a curve: its code, the curve's points in pixels, which segments are drawn
// (entry i for the segment joining points i - 1 and i; empty: all of them) and the point the
// tag marks.
struct CurveTag {
  int code = 0;
  std::vector<QPoint> points;
  std::vector<bool> drawn;
  int anchor = 0;
};

// Where to centre each tag so that its box lies in `area` (a box may be moved into the area
// as long as it still holds its curve's point) and keeps a blank pixel from the boxes of the
// tags before it: on the drawn part of its own curve, as near the point it marks as can be;
// else on an undrawn part held in the area; else at its point moved into the area, and along
// the area's edge from there as far as the tags before it ask.
std::vector<QPoint> placeCurveTags(fk::Canvas& picture, const QRect& area, const std::vector<CurveTag>& tags);

}  // namespace screenkit::graphs
