#include "screenkit/graphs/fr_graph.h"

#include "formkit/canvas.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/graphs/legend.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// Whether a curve drawn by drawPolyline's rule would leave the plot empty: no point above the
// bottom line, and (DrawExact) no two neighbours lying exactly on it.
bool drawsNothing(const Curve& values, const ValueScale& s, const FrGeometry& g, BottomRule rule) {
  bool lastExact = false;
  for (float v : values) {
    const int32_t y = valueToY(v, s, g.bottom, g.span());
    if (y < g.bottom) return false;
    const bool exact = y == g.bottom;
    if (rule == BottomRule::DrawExact && exact && lastExact) return false;
    lastExact = exact;
  }
  return true;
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
    bool bothOnBottom = a.y() == g.bottom && b.y() == g.bottom;
    bool draw = !bothOnBottom;
    if (bothOnBottom && rule == BottomRule::DrawExact)
      draw = raw[static_cast<size_t>(i - 1)] == g.bottom && raw[static_cast<size_t>(i)] == g.bottom;
    if (draw) {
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

  // When none of the responses shown (a saved curve is none) would draw anything on the
  // scale, the scale follows them.
  const bool fiftyEighty = r.mode == CurveMode::FiftyEighty;
  if (drawsNothing(current, s, g, r.bottomRule) &&
      (!fiftyEighty || drawsNothing(comparison, s, g, BottomRule::SkipClamped))) {
    float lowest = std::numeric_limits<float>::infinity();
    float highest = -std::numeric_limits<float>::infinity();
    auto take = [&](const Curve& c) {
      for (float v : c)
        if (std::isfinite(v)) {
          lowest = std::min(lowest, v);
          highest = std::max(highest, v);
        }
    };
    take(current);
    if (fiftyEighty) take(comparison);
    s = followedScale(s, lowest, highest);
  }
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
