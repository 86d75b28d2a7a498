#include "screenkit/graphs/fr_graph.h"

#include "formkit/canvas.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/graphs/legend.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace screenkit::graphs {

namespace {

// The bands of the strip drawn, and the pixel column where band i ends.
size_t bandCount(const ChannelStrip& strip) {
  return std::min(strip.edges.empty() ? strip.points.size() : strip.edges.size(), strip.colours.size());
}
int bandEnd(const FrGeometry& g, const ChannelStrip& strip, size_t i) {
  return i < strip.edges.size() ? strip.edges[i] : 37 + g.step * strip.points[i];
}

void drawGridAndScales(fk::Canvas& p, const FrGeometry& g, const FrGraphRequest& r) {
  // Band strip: eight rows up to the bottom line; the grid goes over it.
  for (int y = g.bottom - 7; y <= g.bottom; ++y) {
    int x0 = g.left;
    for (size_t i = 0; i < bandCount(r.strip); ++i) {
      const int x1 = bandEnd(g, r.strip, i);
      p.line(x0, y, x1, y, r.strip.colours[i]);
      x0 = x1;
    }
  }
  p.setDrawStyle(fk::DrawStyle::Solid);
  p.setForeColor(kGridColour);
  for (int row = 0; row <= 20; ++row) p.line(g.left, g.top + g.cell * row, g.right, g.top + g.cell * row);
  for (int col = 0; col <= 16; ++col) p.line(g.left + g.cell * col, g.top, g.left + g.cell * col, g.bottom);
  for (int row = 0; row <= 20; row += 2) p.line(32, g.top + g.cell * row, g.left, g.top + g.cell * row);
  for (int col : {1, 4, 7, 10, 13, 16}) p.line(g.left + g.cell * col, g.bottom, g.left + g.cell * col, g.bottom + 3);
}

void drawTexts(fk::Canvas& p, const FrGeometry& g, const ValueScale& s, bool output, const FrTextPlaces& at) {
  const int c = g.cell;
  p.setForeColor(kTextColour);
  p.setFontName(QStringLiteral("Courier New"));
  p.setFontSize(10);
  for (int n = 0; n <= 10; ++n) p.printAt(5, at.scaleTop + 2 * c * n, scaleNumber(s.top - 10 * n));
  p.setFontSize(8);
  p.printAt(35, at.titleTop, output ? QStringLiteral("Output (dB SPL)") : QStringLiteral("Gain (dB)"));
  p.setFontSize(10);
  // Each frequency stands centred under its tick mark; the last stays whole inside the picture.
  const int y = g.bottom + 3;
  const std::pair<int, const char*> ticks[] = {{1, "250"},   {4, "500"},   {7, "1000"},
                                               {10, "2000"}, {13, "4000"}, {16, "8000"}};
  double numbersEnd = 0;
  for (const auto& [column, number] : ticks) {
    const QString text = QString::fromLatin1(number);
    const double x = g.left + c * column - p.textWidth(text) / 2;
    p.printAt(std::clamp<double>(x, 0, p.scaleWidth() - p.textWidth(text)), y, text);
    numbersEnd = std::max(numbersEnd, y + p.textInk(text).bottom());
  }
  // The axis title: a blank row below the numbers' ink, whole inside the picture.
  p.setFontSize(8);
  const QString title = QStringLiteral("Frequency (Hz)");
  const QRectF ink = p.textInk(title);
  const double below = std::max<double>(g.bottom + c, std::ceil(numbersEnd + 1 - ink.top()));
  p.printAt(5 * c + 35 + at.frequencyShift, std::min<double>(below, std::floor(p.scaleHeight() - ink.bottom())), title);
}

// Whether the graph draws a band strip: some bands and colours for them.
bool hasStrip(const ChannelStrip& strip) {
  return !strip.colours.empty() && !(strip.points.empty() && strip.edges.empty());
}

// Whether drawPolyline draws the segment between two points whose unclamped rows are ya and
// yb. Not when both lie on or beyond the same edge: a curve that leaves the plot is clipped
// there, never drawn along the edge as if it held the edge's value. Only a run that lies
// exactly on an edge is drawn along it: on the top line always, on the bottom line by the
// DrawExact rule.
bool segmentDrawn(int32_t ya, int32_t yb, const FrGeometry& g, BottomRule rule) {
  if (ya >= g.bottom && yb >= g.bottom) return rule == BottomRule::DrawExact && ya == g.bottom && yb == g.bottom;
  if (ya <= g.top && yb <= g.top) return ya == g.top && yb == g.top;
  return true;
}

// The rightmost pixel column of the band strip (the plot's right line where it has none).
int stripRight(const FrGeometry& g, const ChannelStrip& strip) {
  int right = g.right;
  for (size_t i = 0; i < bandCount(strip); ++i) right = std::max(right, bandEnd(g, strip, i));
  return right;
}

// A curve the scale is chosen for: its values as plotted, its bottom rule, whether it is a
// response shown (the current curve, or the 50 dB one of 50/80 mode) or the saved curve, and
// its finite values: how many, the lowest and the highest (lowest > highest: none).
struct ShownCurve {
  const Curve* values;
  BottomRule rule;
  bool response;
  int finite = 0;
  float lowest = std::numeric_limits<float>::infinity();
  float highest = -std::numeric_limits<float>::infinity();
};

// The lowest row on which a scale holds a point: above the bottom line, or on it where the rule
// draws a run lying exactly there.
int32_t lowestHeldRow(const FrGeometry& g, BottomRule rule) { return rule == BottomRule::DrawExact ? g.bottom : g.bottom - 1; }

// Whether a scale holds every finite point of a curve: its highest on or below the top line,
// its lowest on or above its lowest held row (rows fall as values rise, never the other way).
bool wholeOn(const ShownCurve& c, const ValueScale& s, const FrGeometry& g) {
  return c.lowest > c.highest || (valueToY(c.highest, s, g.bottom, g.span()) >= g.top &&
                                  valueToY(c.lowest, s, g.bottom, g.span()) <= lowestHeldRow(g, c.rule));
}

// The points of a curve a scale holds: on or below the top line, on or above the lowest held
// row (a point that is not a number shows on no scale).
int pointsOn(const Curve& values, const ValueScale& s, const FrGeometry& g, BottomRule rule) {
  const int32_t lowest = lowestHeldRow(g, rule);
  int n = 0;
  for (float v : values) {
    const int32_t y = valueToY(v, s, g.bottom, g.span());
    n += y >= g.top && y <= lowest;
  }
  return n;
}

// How well a scale holds the curves shown, compared in this order: the responses whole, the
// most points of the responses, the saved curve whole, the most points of the saved curve.
using Fit = std::tuple<bool, int, bool, int>;
Fit fitOn(const ValueScale& s, const FrGeometry& g, const std::vector<ShownCurve>& shown) {
  bool responsesWhole = true, savedWhole = true;
  int responsePoints = 0, savedPoints = 0;
  for (const ShownCurve& c : shown) {
    const bool whole = wholeOn(c, s, g);
    (c.response ? responsesWhole : savedWhole) &= whole;
    (c.response ? responsePoints : savedPoints) += whole ? c.finite : pointsOn(*c.values, s, g, c.rule);
  }
  return {responsesWhole, responsePoints, savedWhole, savedPoints};
}

// The scale the curves are drawn on (the rule in fr_graph.h). One pass over the curves finds
// their extremes, which tell whether a place holds a curve whole. Places are tried outward
// from the own scale, at each distance the lower first, and the first that holds every curve
// whole is taken; where none does, the best by fitOn among the places that can hold a point,
// the nearest (then the lower) of equals.
ValueScale shownScale(const ValueScale& own, const FrGeometry& g, std::vector<ShownCurve>& shown) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  float lowest = inf, highest = -inf;  // the responses' finite values
  bool whole = true;
  for (ShownCurve& c : shown) {
    for (float v : *c.values)
      if (std::isfinite(v)) {
        ++c.finite;
        c.lowest = std::min(c.lowest, v);
        c.highest = std::max(c.highest, v);
      }
    if (c.response) {
      lowest = std::min(lowest, c.lowest);
      highest = std::max(highest, c.highest);
    }
    whole = whole && wholeOn(c, own, g);
  }
  if (whole) return own;

  // The places that can hold a point of the responses (of every curve where the responses have
  // none finite): a held value lies within a pixel of the scale, so no further than 1 dB out.
  float lo = lowest, hi = highest;
  if (lo > hi)
    for (const ShownCurve& c : shown) lo = std::min(lo, c.lowest), hi = std::max(hi, c.highest);
  if (lo > hi) return own;  // nothing finite to show
  const int lowestStep = (std::min(own.bottom, kLowestFollowedBottom) - own.bottom) / 10;
  const int highestStep = (std::max(own.top, kHighestFollowedTop) - own.top) / 10;
  auto step = [&](double dB) { return std::clamp(dB / 10, lowestStep - 1.0, highestStep + 1.0); };
  const int first = std::max(lowestStep, static_cast<int>(std::ceil(step(static_cast<double>(lo) - 1 - own.top))));
  const int last = std::min(highestStep, static_cast<int>(std::floor(step(static_cast<double>(hi) + 1 - own.bottom))));
  auto at = [&](int k) { return ValueScale{own.top + 10 * k, own.bottom + 10 * k}; };
  auto wholeAt = [&](int k, bool responsesOnly) {
    return std::all_of(shown.begin(), shown.end(),
                       [&](const ShownCurve& c) { return (responsesOnly && !c.response) || wholeOn(c, at(k), g); });
  };
  for (int d = 1; -d >= first || d <= last; ++d)
    for (int k : {-d, d})
      if (k >= first && k <= last && wholeAt(k, false)) return at(k);

  // Where a place holds the responses whole, only such places are ranked.
  bool wholeSomewhere = false;
  for (int k = first; k <= last && !wholeSomewhere; ++k) wholeSomewhere = wholeAt(k, true);
  using Rank = std::tuple<Fit, int, bool>;  // the fit, the nearness, the lower: the greatest wins
  std::optional<Rank> best;
  ValueScale chosen = own;
  for (int k = first; k <= last; ++k) {
    if (wholeSomewhere && !wholeAt(k, true)) continue;
    if (const Rank rank{fitOn(at(k), g, shown), -std::abs(k), k < 0}; !best || rank > *best) {
      best = rank;
      chosen = at(k);
    }
  }
  if ((!best || std::get<1>(std::get<0>(*best)) == 0) && lowest <= highest) return followedScale(own, lowest, highest);
  return chosen;
}

// Whether finite points of a saved curve drawn on a scale are not drawn above the plot (beyond
// the top line, or on it with no segment drawn to them) and below it (likewise the bottom line).
std::pair<bool, bool> offPlot(const Curve& values, const PlottedCurve& plotted, const ValueScale& s,
                              const FrGeometry& g) {
  bool above = false, below = false;
  for (size_t i = 0; i < values.size(); ++i) {
    if (!std::isfinite(values[i])) continue;
    const int32_t y = valueToY(values[i], s, g.bottom, g.span());
    const bool drawn = (i > 0 && plotted.drawn[i]) || (i + 1 < values.size() && plotted.drawn[i + 1]);
    above = above || y < g.top || (y == g.top && !drawn);
    below = below || y > g.bottom || (y == g.bottom && !drawn);
  }
  return {above, below};
}

// Marks, in the picture's right margin, the edge a saved curve leaves the plot by: an arrow
// whose head stands beside the top line pointing up, or beside the bottom line pointing down,
// with two columns of background between it and the plot's right line or the band strip,
// whichever reaches further.
void drawOffPlotMark(fk::Canvas& p, const FrGeometry& g, int clearOf, bool above, fk::VbColor colour) {
  constexpr int head = 3, shaft = 6;
  const int x = clearOf + 3 + head;
  p.setDrawWidth(1);
  p.setDrawStyle(fk::DrawStyle::Solid);
  p.point(x, above ? g.top : g.bottom, colour);
  for (int row = 1; row <= head + shaft; ++row) {
    const int y = above ? g.top + row : g.bottom - row;
    const int half = row <= head ? row : 1;
    p.line(x - half, y, x + half, y, colour);
  }
}

}  // namespace

PlottedCurve drawPolyline(fk::Canvas& p, const FrGeometry& g, const ValueScale& s, const Curve& values,
                          int anchorPoint, BottomRule rule) {
  PlottedCurve out;
  out.points.resize(kCurvePoints);
  out.drawn.assign(kCurvePoints, false);
  std::vector<int32_t> raw(kCurvePoints);
  for (int i = 0; i < kCurvePoints; ++i) {
    raw[static_cast<size_t>(i)] = valueToY(values[static_cast<size_t>(i)], s, g.bottom, g.span());
    int32_t y = std::clamp<int32_t>(raw[static_cast<size_t>(i)], g.top, g.bottom);
    out.points[static_cast<size_t>(i)] = QPoint(g.pointX(i), y);
  }
  for (int i = 1; i < kCurvePoints; ++i) {
    const QPoint& a = out.points[static_cast<size_t>(i - 1)];
    const QPoint& b = out.points[static_cast<size_t>(i)];
    if (segmentDrawn(raw[static_cast<size_t>(i - 1)], raw[static_cast<size_t>(i)], g, rule)) {
      p.line(a.x(), a.y(), b.x(), b.y());
      out.drawn[static_cast<size_t>(i)] = true;
    }
  }
  out.anchor = out.points[static_cast<size_t>(anchorPoint)];
  return out;
}

QRect frTagArea(const FrGeometry& g, const ChannelStrip& strip) {
  return QRect(QPoint(g.left, g.top), QPoint(g.right - 1, g.bottom - (hasStrip(strip) ? 8 : 1)));
}

ChannelStrip eightChannelStrip() { return {{12, 23, 30, 37, 43, 50, 57, 64}, eightChannelColours()}; }
ChannelStrip sixChannelStrip() { return {{23, 38, 45, 51, 58, 64}, sixChannelColours()}; }

FrGraphResult drawFrGraph(fk::Canvas& p, const FrGraphRequest& r) {
  FrGraphResult result;
  const FrGeometry g = frGeometry(r.twipsPerPixel);
  p.clear();
  p.setDrawWidth(1);
  p.setDrawStyle(fk::DrawStyle::Solid);
  drawGridAndScales(p, g, r);

  ValueScale s = valueScale(r.output, r.outputTop);
  auto drawScale = [&] {
    drawTexts(p, g, s, r.output, r.texts);
    p.setPlotArea(g.left, g.top, g.right, g.bottom, r.current != nullptr);
    if (hasStrip(r.strip)) p.setPlotBar(g.left, g.bottom - 7, g.right, g.bottom);
    result.scale = s;
  };
  if (!r.current) {
    drawScale();
    return result;
  }
  // The gain display converts a copy: the side's row keeps the model's output levels, so a
  // redraw never subtracts the input level twice.
  Curve current = *r.current;
  if (!r.output)
    for (float& v : current) v = v - static_cast<float>(r.inputLevel);

  Curve comparison{};
  bool haveComparison = false;
  if (r.mode == CurveMode::FiftyEighty) {
    if (!r.model || !r.model(50)) {
      drawScale();
      return result;
    }
    comparison = *r.current;
    if (!r.model(80)) {
      drawScale();
      return result;
    }
    current = *r.current;
    if (!r.output) {
      for (float& v : current) v = v - 80.0f;
      for (float& v : comparison) v = v - 50.0f;
    }
    haveComparison = true;
  } else if (r.mode == CurveMode::Multi) {
    if (r.saved) comparison = *r.saved;
    if (!r.output)
      for (float& v : comparison) v = v - static_cast<float>(r.savedInputLevel);
    haveComparison = true;
  }

  // The scale follows the curves shown: the current one, the 50 dB one in 50/80 mode, and the
  // saved one once a curve was saved (before that the buffer's zeros are drawn as they are, but
  // move no scale).
  std::vector<ShownCurve> shown = {{&current, r.bottomRule, true}};
  const bool savedShown = r.mode == CurveMode::Multi && r.saved && r.savedInputLevel > 0;
  if (r.mode == CurveMode::FiftyEighty)
    shown.push_back({&comparison, BottomRule::SkipClamped, true});
  else if (savedShown)
    shown.push_back({&comparison, BottomRule::SkipClamped, false});
  s = shownScale(s, g, shown);
  drawScale();

  if (haveComparison) {
    p.setDrawWidth(1);
    if (r.mode == CurveMode::FiftyEighty) {
      p.setDrawStyle(fk::DrawStyle::Solid);
      p.setForeColor(sideColour(r.side));
    } else {
      p.setDrawStyle(fk::DrawStyle::Dot);
      p.setForeColor(savedCurveColour(r.side));
    }
    // The comparison curve never runs along the bottom line.
    result.comparison = drawPolyline(p, g, s, comparison, 7, BottomRule::SkipClamped);
    result.comparisonValues = comparison;
    if (savedShown) {
      std::tie(result.savedAbove, result.savedBelow) = offPlot(comparison, *result.comparison, s, g);
      for (const bool above : {true, false})
        if (above ? result.savedAbove : result.savedBelow)
          drawOffPlotMark(p, g, stripRight(g, r.strip), above, savedCurveColour(r.side));
    }
  }

  p.setDrawStyle(fk::DrawStyle::Solid);
  p.setDrawWidth(2);
  p.setForeColor(sideColour(r.side));
  result.current = drawPolyline(p, g, s, current, 3, r.bottomRule);
  if (r.mode == CurveMode::FiftyEighty) {
    // After both curves, so that neither runs through a tag; "80" at point 3 of its curve,
    // "50" at point 7 of its own, each moved along its curve until the two stand apart.
    const PlottedCurve& c80 = *result.current;
    const PlottedCurve& c50 = *result.comparison;
    result.tags = placeCurveTags(p, frTagArea(g, r.strip), {{3, c80.points, c80.drawn, 3}, {2, c50.points, c50.drawn, 7}});
    drawCurveLegend(p, result.tags[0].x(), result.tags[0].y(), 3);
    drawCurveLegend(p, result.tags[1].x(), result.tags[1].y(), 2);
  }
  return result;
}

}  // namespace screenkit::graphs
