// Legend tags of the graphs: a small box filled with the picture's button-face colour and a
// short text, anchored at a point of a curve.
#pragma once

#include "formkit/color.h"

#include <optional>

namespace fk {
class Canvas;
}

namespace screenkit::graphs {

// Codes: 0 "H", 1 "L", 4 to 7 "A" to "D" (input/output graph), 2 "50" and 3 "80" (response
// graph). Paints the tag of `code` anchored at (x, y) on one picture; a code outside 0 to 7
// paints nothing (returns false). The picture's line width is restored afterwards; its
// colour, fill colour and solid fill stay set. With an outline colour the box is outlined in
// it (the text keeps the tag's colour); else in the tag's colour.
bool drawCurveLegend(fk::Canvas& picture, int x, int y, int code,
                     std::optional<fk::VbColor> outline = std::nullopt);

}  // namespace screenkit::graphs
