#include "screenkit/graphs/fr_graph.h"

#include "formkit/canvas.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/graphs/legend.h"

#include <QByteArray>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace screenkit::graphs {

namespace {

void drawGridAndScales(fk::Canvas& p, const FrGeometry& g, const FrGraphRequest& r) {
  // Band strip: eight rows up to the bottom line; the grid goes over it.
  const size_t given = r.strip.edges.empty() ? r.strip.points.size() : r.strip.edges.size();
  const int bands = static_cast<int>(std::min(given, r.strip.colours.size()));
  for (int y = g.bottom - 7; y <= g.bottom; ++y) {
    int x0 = g.left;
    for (int k = 0; k < bands; ++k) {
      const size_t i = static_cast<size_t>(k);
      int x1 = i < r.strip.edges.size() ? r.strip.edges[i] : 37 + g.step * r.strip.points[i];
      p.line(x0, y, x1, y, r.strip.colours[static_cast<size_t>(k)]);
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

// A curve the scale is chosen for: its values as plotted, its bottom rule, and whether it is a
// response shown (the current curve, or the 50 dB one of 50/80 mode) or the saved curve.
struct ShownCurve {
  const Curve* values;
  BottomRule rule;
  bool response;
};

// How a scale holds a curve: its points on the plot (on or below the top line, above the
// bottom line; on it too where the rule draws a run lying exactly there), whether every finite
// point is held (a point that is not a number shows on no scale), and whether finite points
// lie above the top or below the bottom.
struct Held {
  int points = 0;
  bool above = false;
  bool below = false;
  bool whole() const { return !above && !below; }
};
Held heldOn(const Curve& values, const ValueScale& s, const FrGeometry& g, BottomRule rule) {
  Held h;
  const int32_t lowestHeld = rule == BottomRule::DrawExact ? g.bottom : g.bottom - 1;
  for (float v : values) {
    const int32_t y = valueToY(v, s, g.bottom, g.span());
    if (y >= g.top && y <= lowestHeld)
      ++h.points;
    else if (std::isfinite(v))
      (y < g.top ? h.above : h.below) = true;
  }
  return h;
}

// How well a scale holds the curves shown, compared in this order: the responses whole, the
// most points of the responses, the saved curve whole, the most points of the saved curve.
using Fit = std::tuple<bool, int, bool, int>;
Fit fitOn(const ValueScale& s, const FrGeometry& g, const std::vector<ShownCurve>& shown) {
  bool responsesWhole = true, savedWhole = true;
  int responsePoints = 0, savedPoints = 0;
  for (const ShownCurve& c : shown) {
    const Held h = heldOn(*c.values, s, g, c.rule);
    (c.response ? responsesWhole : savedWhole) &= h.whole();
    (c.response ? responsePoints : savedPoints) += h.points;
  }
  return {responsesWhole, responsePoints, savedWhole, savedPoints};
}

// The scale the curves are drawn on, in 10 dB steps from the display's own (bottom no lower
// than -90, top no higher than 990): among the places that hold the curves best (fitOn), the
// one drawn before on this graph, else the nearest to the display's own (at equal distance the
// one with more room, up to 10 dB, between the curves and either edge, then the lower). So the
// own scale stays while it holds every curve whole, and a step of the curves moves the scale
// only when a curve would leave it. Where no place holds a point of the responses, they are
// followed (followedScale).
ValueScale shownScale(const ValueScale& own, std::optional<ValueScale> before, const FrGeometry& g,
                      const std::vector<ShownCurve>& shown) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  float lowest = inf, highest = -inf;                 // the responses' finite values
  float lowestOfAll = inf, highestOfAll = -inf;       // every shown curve's
  for (const ShownCurve& c : shown)
    for (float v : *c.values) {
      if (!std::isfinite(v)) continue;
      lowestOfAll = std::min(lowestOfAll, v);
      highestOfAll = std::max(highestOfAll, v);
      if (c.response) {
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
      }
    }
  if (lowestOfAll > highestOfAll) return own;  // nothing finite to show

  const int lowestBottom = std::min(own.bottom, kLowestFollowedBottom);
  const int highestTop = std::max(own.top, kHighestFollowedTop);
  auto room = [&](const ValueScale& s) {
    return std::min(std::clamp(lowestOfAll - static_cast<float>(s.bottom), 0.0f, 10.0f),
                    std::clamp(static_cast<float>(s.top) - highestOfAll, 0.0f, 10.0f));
  };
  // (fit, nearness, room, lower): the greatest wins.
  using Rank = std::tuple<Fit, int, float, bool>;
  std::optional<Rank> best;
  ValueScale chosen = own;
  for (int k = (lowestBottom - own.bottom) / 10; own.top + 10 * k <= highestTop; ++k) {
    const ValueScale s{own.top + 10 * k, own.bottom + 10 * k};
    const Rank rank{fitOn(s, g, shown), -std::abs(k), room(s), k < 0};
    if (!best || rank > *best) {
      best = rank;
      chosen = s;
    }
  }
  const Fit& bestFit = std::get<0>(*best);
  if (std::get<1>(bestFit) == 0 && lowest <= highest) return followedScale(own, lowest, highest);
  if (before && before->top - before->bottom == own.top - own.bottom && (before->top - own.top) % 10 == 0 &&
      before->bottom >= lowestBottom && before->top <= highestTop && fitOn(*before, g, shown) == bestFit)
    return *before;
  return chosen;
}

// Marks, in the picture's right margin, the edge a saved curve leaves the plot by: an arrow
// whose head stands beside the top line pointing up, or beside the bottom line pointing down.
void drawOffPlotMark(fk::Canvas& p, const FrGeometry& g, bool above, fk::VbColor colour) {
  constexpr int head = 4, shaft = 6;
  const int x = g.right + 7;
  p.setDrawWidth(1);
  p.setDrawStyle(fk::DrawStyle::Solid);
  for (int row = 0; row <= head + shaft; ++row) {
    const int y = above ? g.top + row : g.bottom - row;
    const int half = row <= head ? row : 1;
    p.line(x - half, y, x + half + 1, y, colour);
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
  // move no scale). The picture remembers the scale it showed, per display and side.
  std::vector<ShownCurve> shown = {{&current, r.bottomRule, true}};
  const bool savedShown = r.mode == CurveMode::Multi && r.saved && r.savedInputLevel > 0;
  if (r.mode == CurveMode::FiftyEighty)
    shown.push_back({&comparison, BottomRule::SkipClamped, true});
  else if (savedShown)
    shown.push_back({&comparison, BottomRule::SkipClamped, false});
  const QByteArray memory = QByteArrayLiteral("frScale.") + (r.output ? "output." : "gain.") + QByteArray::number(r.side);
  std::optional<ValueScale> before;
  if (const QVariant v = p.property(memory.constData()); v.canConvert<QPoint>())
    before = ValueScale{v.toPoint().x(), v.toPoint().y()};
  s = shownScale(s, before, g, shown);
  p.setProperty(memory.constData(), QPoint(s.top, s.bottom));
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
      const Held h = heldOn(comparison, s, g, BottomRule::SkipClamped);
      result.savedAbove = h.above;
      result.savedBelow = h.below;
      if (h.above) drawOffPlotMark(p, g, true, savedCurveColour(r.side));
      if (h.below) drawOffPlotMark(p, g, false, savedCurveColour(r.side));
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
