// The frequency-response graph of the fitting screens: output (dB SPL) or gain (dB) over the
// 65-point grid, with the compression channels' band strip, the grid and scales, the current
// curve, and in the comparison modes the saved curve or the 50 dB SPL curve with legend tags.
#pragma once

#include "formkit/color.h"
#include "screenkit/graphs/scale.h"

#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>
#include <vector>

namespace fk {
class Canvas;
}

namespace screenkit::graphs {

enum class CurveMode {
  Single,       // the response at the input level
  Multi,        // plus the saved curve, dotted
  FiftyEighty,  // the responses at 50 and 80 dB SPL with "50" and "80" tags
};

// What happens to a segment of the current curve whose ends both lie on the bottom line. (A
// segment whose ends both lie on or above the top line is left out unless both lie exactly on
// it, whatever the rule: a curve that leaves the plot is never drawn along an edge.)
enum class BottomRule {
  // Left out when both clamped ends lie on the bottom line.
  SkipClamped,
  // Left out likewise, except that a segment whose unclamped ends both lie exactly on the
  // bottom line is drawn along it.
  DrawExact,
};

// The band strip along the bottom of the plot: segment k runs from edge k-1 to edge k, edge 0
// at the left edge and edge k at 37 + b x points[k-1], in colours[k-1].
struct ChannelStrip {
  std::vector<int> points;
  std::vector<fk::VbColor> colours;
  // Pixel edges of the normal layout (segment k ends at edges[k-1]); when given they replace
  // the edges computed from the points.
  std::vector<int> edges = {};
};
// Veltra8 and Ferrin: p = 12, 23, 30, 37, 43, 50, 57, 64 in the eight channel colours.
ChannelStrip eightChannelStrip();
// Veltra6: p = 23, 38, 45, 51, 58, 64 in the six channel colours.
ChannelStrip sixChannelStrip();

// Where the texts of the plot stand: scale number n at (5, scaleTop + 2 x cell x n), the title
// at (35, titleTop), "Frequency (Hz)" at (5 x cell + 35 + frequencyShift, bottom + cell).
struct FrTextPlaces {
  int scaleTop = 10;
  int titleTop = 5;
  int frequencyShift = 0;
};

struct FrGraphRequest {
  int twipsPerPixel = 15;
  bool output = true;  // the side's "Output" option is selected; otherwise gain
  int side = 0;        // chooses the curve colours
  int16_t inputLevel = 50;
  CurveMode mode = CurveMode::Single;
  // The side's response row: output levels from the last model run (50/80 mode: the model
  // runs refill it). The gain display plots a converted copy; the row keeps output levels.
  const Curve* current = nullptr;
  // Multi-curve mode: the side's saved output response and the input level it was taken at;
  // level 0: nothing saved yet (the buffer, zeros, is drawn but never moves the scale).
  const Curve* saved = nullptr;
  int16_t savedInputLevel = 0;
  // 50/80 mode: runs the response model at a level into *current; false when it failed
  // (the model reports its failure itself). The drawing then ends after the scales.
  std::function<bool(int16_t level)> model;
  ChannelStrip strip = eightChannelStrip();  // no points and no edges: no strip
  int outputTop = kOutputTop;                  // top of the output display's scale
  BottomRule bottomRule = BottomRule::SkipClamped;
  FrTextPlaces texts = {};
};

// A curve as plotted: each point's clamped pixel position, which of the 64 segments were
// drawn (segment i joins point i-1 and i; entry 0 unused), and the legend anchor.
struct PlottedCurve {
  std::vector<QPoint> points;
  std::vector<bool> drawn;
  QPoint anchor;
};

struct FrGraphResult {
  std::optional<PlottedCurve> comparison;  // saved or 50 dB SPL curve
  std::optional<PlottedCurve> current;     // none when a model run of 50/80 mode failed
  std::optional<Curve> comparisonValues;
  // 50/80 mode: the centres of the "80" and "50" tags as drawn.
  std::vector<QPoint> tags;
  ValueScale scale;  // the scale drawn
  // Multi-curve mode: finite points of the saved curve are not drawn above the top / below the
  // bottom of the plot (each edge is then marked in the right margin).
  bool savedAbove = false;
  bool savedBelow = false;
};

// Where the tags of the response graph may stand: the plotting area (from the top-left grid
// line to the last pixel before the right and bottom lines), above the band strip where the
// graph has one.
QRect frTagArea(const FrGeometry& g, const ChannelStrip& strip);

// Places the 65 points of a curve (x = g.pointX(i), y from the value scale, clamped into the
// plot) and draws, in the picture's current colour and width, the segments the rule allows
// (none along the top line but between points exactly on it); `anchorPoint` names the point
// returned as the legend anchor.
PlottedCurve drawPolyline(fk::Canvas& picture, const FrGeometry& g, const ValueScale& s,
                          const Curve& values, int anchorPoint, BottomRule rule);

// Redraws the picture completely (its size is left alone); the 50/80 tags stand in frTagArea.
//
// The scale depends on the curves shown and the display alone, never on earlier drawings. The
// curves shown: the current one, the 50 dB one in 50/80 mode (these two are the responses),
// and in multi-curve mode the saved one once a curve was saved. A scale holds a point drawn on
// or below its top line and above its bottom line (on it too where the bottom rule draws a run
// lying exactly there); it holds a curve whole when it holds every finite point. The scale is
// the display's own while that holds every curve shown whole. Otherwise it is one of the own
// scale's 10 dB steps (bottom no lower than -90, top no higher than 990): those that hold the
// responses whole (else the most of their points), of those the ones that hold the saved
// curve whole (else the most of it), and of those the nearest to the own scale; at equal
// distance the lower. Where no place holds a point of the responses, they are followed
// (followedScale). So the graph keeps the own scale and shifts by the fewest 10 dB steps that
// show the curves.
//
// A curve is clipped at an edge it leaves by, never drawn along it. In the right margin, with
// two columns of background between it and the plot's right line or the band strip, an arrow
// beside the top line pointing up marks a saved curve with finite points not drawn above the
// plot (beyond the top line, or on it with no segment drawn to them), and one beside the
// bottom line pointing down marks such points below it.
FrGraphResult drawFrGraph(fk::Canvas& picture, const FrGraphRequest& request);

}  // namespace screenkit::graphs
