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

// Whether a curve drawn by drawPolyline's rule would draw anything on scale s.
bool drawsSomething(const Curve& values, const ValueScale& s, const FrGeometry& g, BottomRule rule) {
  int32_t last = valueToY(values[0], s, g.bottom, g.span());
  for (size_t i = 1; i < values.size(); ++i) {
    const int32_t y = valueToY(values[i], s, g.bottom, g.span());
    if (segmentDrawn(last, y, g, rule)) return true;
    last = y;
  }
  return false;
}

// A curve the scale is chosen for: its values as plotted, its bottom rule, and whether it is a
// response shown (the current curve, or the 50 dB one of 50/80 mode) or the saved curve.
struct ShownCurve {
  const Curve* values;
  BottomRule rule;
  bool response;
};

// How many points of a curve scale s holds (on or below the top line, above the bottom line),
// and whether it holds every finite one (a point that is not a number shows on no scale).
struct Held {
  int points = 0;
  bool whole = true;
};
Held heldOn(const Curve& values, const ValueScale& s, const FrGeometry& g) {
  Held h;
  for (float v : values) {
    const int32_t y = valueToY(v, s, g.bottom, g.span());
    if (y >= g.top && y < g.bottom)
      ++h.points;
    else if (std::isfinite(v))
      h.whole = false;
  }
  return h;
}

// The scale the curves are drawn on. The display's own while every shown curve draws on it.
// When one would draw nothing there, the scale moves in 10 dB steps (bottom no lower than -90,
// top no higher than 990) to the place that shows it, keeps every response that showed
// showing, and is best in this order: every curve whole; the responses whole; the most points
// of the responses; the most points of the saved curve; the most room, up to 10 dB, between
// the curves and either edge (so one curve stops where followedScale stops); the fewest
// steps. When no place shows it, a response that showed keeps the display's scale; responses
// that showed nothing follow their values (followedScale).
ValueScale shownScale(const ValueScale& own, const FrGeometry& g, const std::vector<ShownCurve>& shown) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  std::vector<bool> drawsOnOwn;
  bool wanted = false;           // a curve with finite values draws nothing on the own scale
  bool responseShows = false;    // a response draws on it
  float lowest = inf, highest = -inf;                 // the responses' finite values
  float lowestOfAll = inf, highestOfAll = -inf;       // every shown curve's
  for (const ShownCurve& c : shown) {
    const bool draws = drawsSomething(*c.values, own, g, c.rule);
    drawsOnOwn.push_back(draws);
    bool finite = false;
    for (float v : *c.values) {
      if (!std::isfinite(v)) continue;
      finite = true;
      lowestOfAll = std::min(lowestOfAll, v);
      highestOfAll = std::max(highestOfAll, v);
      if (c.response) {
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
      }
    }
    if (!draws && finite) wanted = true;
    if (draws && c.response) responseShows = true;
  }
  if (!wanted) return own;

  // (every curve whole, responses whole, response points, saved points, room); the first of
  // equal ones found, the nearest, stays.
  using Score = std::tuple<bool, bool, int, int, float>;
  std::optional<Score> best;
  ValueScale chosen = own;
  const int lowestBottom = std::min(own.bottom, kLowestFollowedBottom);
  const int highestTop = std::max(own.top, kHighestFollowedTop);
  for (int steps = 1;; ++steps) {
    bool inLimits = false;
    for (const int k : {-steps, steps}) {
      const ValueScale s{own.top + 10 * k, own.bottom + 10 * k};
      if (s.bottom < lowestBottom || s.top > highestTop) continue;
      inLimits = true;
      // Every value below the bottom or above the top: nothing can show.
      if (static_cast<float>(s.bottom) > highestOfAll || static_cast<float>(s.top) < lowestOfAll) continue;
      bool keeps = true, shows = false, allWhole = true, responsesWhole = true;
      int responsePoints = 0, savedPoints = 0;
      for (size_t i = 0; i < shown.size(); ++i) {
        const ShownCurve& c = shown[i];
        const bool draws = drawsSomething(*c.values, s, g, c.rule);
        if (c.response && drawsOnOwn[i] && !draws) keeps = false;
        if (!drawsOnOwn[i] && draws) shows = true;
        const Held h = heldOn(*c.values, s, g);
        allWhole = allWhole && h.whole;
        if (c.response) {
          responsesWhole = responsesWhole && h.whole;
          responsePoints += h.points;
        } else {
          savedPoints += h.points;
        }
      }
      if (!keeps || !shows) continue;
      // Room between the curves and the edges, up to 10 dB on each side.
      const float room = std::min(std::clamp(lowestOfAll - static_cast<float>(s.bottom), 0.0f, 10.0f),
                                  std::clamp(static_cast<float>(s.top) - highestOfAll, 0.0f, 10.0f));
      const Score score{allWhole, responsesWhole, responsePoints, savedPoints, room};
      if (!best || score > *best) {
        best = score;
        chosen = s;
      }
    }
    if (!inLimits) break;
  }
  if (best) return chosen;
  return responseShows ? own : followedScale(own, lowest, highest);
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

  // The scale follows the curves shown when one would show nothing on it: the current one,
  // the 50 dB one in 50/80 mode, and the saved one once a curve was saved (before that the
  // buffer's zeros are drawn as they are, but move no scale).
  std::vector<ShownCurve> shown = {{&current, r.bottomRule, true}};
  if (r.mode == CurveMode::FiftyEighty)
    shown.push_back({&comparison, BottomRule::SkipClamped, true});
  else if (r.mode == CurveMode::Multi && r.saved && r.savedInputLevel > 0)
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
