/*
 * Maps dB values to pixel rows and chooses the 100 dB window that a graph shows. It also lays out
 * the cells and lines of both graphs. valueScale gives the starting window, followedScale moves it
 * in 10 dB steps toward curves that lie off it, and valueToY turns a value into a row in that
 * window.
 */
#include "screenkit/graphs/scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace screenkit::graphs {

int32_t roundHalfEven(double v) {
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  // A NaN becomes the lowest int, and values out of int range saturate at either end.
  if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
  if (v <= lo) return std::numeric_limits<int32_t>::min();
  if (v >= hi) return std::numeric_limits<int32_t>::max();
  // Round to nearest, ties to even (the default rounding mode).
  double r = std::nearbyint(v);
  return static_cast<int32_t>(r);
}

ValueScale valueScale(bool output, int outputTop) {
  ValueScale s;
  // Example: the gain graph runs from 70 at the top down to -30.
  s.top = output ? outputTop : 70;
  s.bottom = s.top - 100;
  return s;
}

ValueScale followedScale(ValueScale s, float lowest, float highest) {
  // Example: on 70/-30 with the highest value at -55, the window moves down ceil(35 / 10) = 4
  // steps to 30/-70. A move upward is sized by the highest value, so the top ends 10 to 19 dB
  // above it. A window already past its limit does not move.
  if (!std::isfinite(lowest) || !std::isfinite(highest) || lowest > highest) return s;
  // Counted wide: a value far off any scale asks for more steps than an int holds.
  auto stepsTo = [](double distance, int most) {
    return static_cast<int>(std::clamp(std::ceil(distance / 10), 0.0, static_cast<double>(std::max(0, most))));
  };
  int steps = 0;
  if (highest < static_cast<float>(s.bottom + 10))
    steps = -stepsTo(s.bottom + 10 - static_cast<double>(highest), (s.bottom - kLowestFollowedBottom) / 10);
  else if (lowest > static_cast<float>(s.top - 10))
    steps = stepsTo(static_cast<double>(highest) + 10 - s.top, (kHighestFollowedTop - s.top) / 10);
  s.top += 10 * steps;
  s.bottom += 10 * steps;
  return s;
}

int32_t valueToY(double v, const ValueScale& scale, int bottomY, int spanPixels) {
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  if (std::isnan(v)) return std::numeric_limits<int32_t>::max();  // below the plot
  // Rows fall as values rise. Example: with a span of 320 pixels, a value of 20 on a bottom of -30
  // lies 50 * 320 / 100 = 160 rows above bottomY.
  double y = static_cast<double>(bottomY) - std::nearbyint((v - scale.bottom) * spanPixels / 100.0);
  if (!(y > lo)) return std::numeric_limits<int32_t>::min();
  if (!(y < hi)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(y);
}

// Pads to three characters, so -5 prints as " -5".
QString scaleNumber(int v) { return QString::number(v).rightJustified(3, QLatin1Char(' ')); }

FrGeometry frGeometry(int twipsPerPixel) {
  FrGeometry g;
  bool large = twipsPerPixel == kLargeTwipsPerPixel;
  g.cell = large ? 20 : 16;
  g.step = large ? 5 : 4;
  g.right = g.left + 16 * g.cell;
  g.bottom = 20 * g.cell + 20;
  return g;
}

IoGeometry ioGeometry(int twipsPerPixel) {
  IoGeometry g;
  bool large = twipsPerPixel == kLargeTwipsPerPixel;
  // Example: at small size each cell is 12 pixels, so the top is 266 - 240 = 26.
  g.cell = large ? 17 : 12;
  g.bottom = large ? 376 : 266;
  g.right = g.left + 14 * g.cell;
  g.top = g.bottom - 20 * g.cell;
  return g;
}

}  // namespace screenkit::graphs
