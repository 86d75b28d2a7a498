#include "screenkit/graphs/io_graph.h"

#include "formkit/canvas.h"
#include "formkit/geometry.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/graphs/legend.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace screenkit::graphs {

const std::vector<int>& eightChannelPoints() {
  static const std::vector<int> points = {4, 20, 30, 35, 42, 49, 55, 63};
  return points;
}

const std::vector<int>& sixChannelPoints() {
  static const std::vector<int> points = {11, 32, 42, 48, 55, 61};
  return points;
}

std::array<std::pair<int, int32_t>, kIoLevels> ioCurvePoints(const IoGeometry& g, const ValueScale& s,
                                                              const std::array<float, kIoLevels>& values) {
  std::array<std::pair<int, int32_t>, kIoLevels> pts{};
  for (int k = 0; k < kIoLevels; ++k)
    pts[static_cast<size_t>(k)] = {g.left + g.cell * k, valueToY(values[static_cast<size_t>(k)], s, g.bottom, g.span())};
  return pts;
}

bool ioSegmentDrawn(const IoGeometry& g, int32_t y0, int32_t y1) {
  return y0 >= g.top && y0 <= g.bottom && y1 >= g.top && y1 <= g.bottom;
}

namespace {

// Draws the graph; returns the centres of the tags drawn.
std::vector<QPoint> drawPicture(fk::Canvas& p, const IoGeometry& g, const ValueScale& s, const IoGraphRequest& r,
                                const std::vector<std::array<float, kIoLevels>>& table,
                                const std::vector<fk::VbColor>& colours, size_t tagged) {
  const bool output = r.output;
  const int c = g.cell;
  const int e = g.bottom;
  p.clear();
  p.setDrawWidth(1);
  p.setDrawStyle(fk::DrawStyle::Solid);
  p.setForeColor(kGridColour);
  for (int r = 0; r <= 20; ++r) p.line(g.left, g.top + c * r, g.right, g.top + c * r);
  for (int j = 0; j <= 14; ++j) p.line(g.left + c * j, g.top, g.left + c * j, e);
  for (int r = 0; r <= 20; r += 2) p.line(27, g.top + c * r, g.left, g.top + c * r);
  for (int j = 0; j <= 14; j += 2) p.line(g.left + c * j, e, g.left + c * j, e + 3);

  p.setForeColor(kTextColour);
  p.setFontName(QStringLiteral("Courier New"));
  p.setFontSize(8);
  for (int r = 0; r <= 20; r += 2) p.printAt(0, e - 20 * c - 6 + c * r, scaleNumber(s.top - 5 * r));
  p.printAt(0, e - 22 * c + 4, output ? QStringLiteral("Output (dB SPL)") : QStringLiteral("Gain (dB)"));
  const int y = e + 3;
  for (int n = 0; n < 7; ++n) p.printAt(2 * n * c + 23, y, QString::number(30 + 10 * n));
  p.printAt(14 * c + 20, y, QStringLiteral("100"));
  p.printAt(c + 30, e + 16, QStringLiteral("Input Level (dB SPL)"));
  p.setPlotArea(g.left, g.top, g.right, e, true);

  for (size_t ch = 0; ch < table.size(); ++ch) {
    p.setDrawWidth(ch < r.lineWidths.size() ? r.lineWidths[ch] : r.lineWidth);
    p.setForeColor(colours[ch]);
    auto pts = ioCurvePoints(g, s, table[ch]);
    for (int k = 1; k < kIoLevels; ++k) {
      const auto& a = pts[static_cast<size_t>(k - 1)];
      const auto& b = pts[static_cast<size_t>(k)];
      if (ioSegmentDrawn(g, a.second, b.second)) p.line(a.first, a.second, b.first, b.second);
    }
  }
  // Each tag on its own curve, apart from the others; one whose curve runs off the grid about
  // its point stands on the nearest drawn stretch, or at the grid's edge.
  std::vector<CurveTag> tags;
  for (size_t ch = 0; ch < tagged; ++ch) {
    CurveTag t;
    t.code = ch < r.legendCodes.size() ? r.legendCodes[ch] : 4 + static_cast<int>(ch);
    t.anchor = std::clamp(r.legendLevels[ch], 0, kIoLevels - 1);
    const auto pts = ioCurvePoints(g, s, table[ch]);
    t.drawn.push_back(false);
    for (int k = 0; k < kIoLevels; ++k) {
      const auto& pt = pts[static_cast<size_t>(k)];
      // A point far off the grid stays off it, held where the steps to it cannot overflow.
      t.points.emplace_back(pt.first, std::clamp<int32_t>(pt.second, g.top - 10000, g.bottom + 10000));
      if (k > 0) t.drawn.push_back(ioSegmentDrawn(g, pts[static_cast<size_t>(k - 1)].second, pt.second));
    }
    tags.push_back(std::move(t));
  }
  // The tags stand inside the plotting area: up to the last pixel before its right and bottom lines.
  const std::vector<QPoint> places = placeCurveTags(p, QRect(QPoint(g.left, g.top), QPoint(g.right - 1, e - 1)), tags);
  for (size_t i = 0; i < places.size(); ++i) drawCurveLegend(p, places[i].x(), places[i].y(), tags[i].code);
  return places;
}

}  // namespace

IoGraphResult drawIoGraph(const std::vector<fk::Canvas*>& pictures, const IoGraphRequest& r) {
  IoGraphResult result;
  const IoGeometry g = ioGeometry(r.twipsPerPixel);
  for (fk::Canvas* p : pictures) {
    if (!p) continue;
    if (r.twipsPerPixel == kLargeTwipsPerPixel) {
      fk::setHeight(p, 5100);
      fk::setWidth(p, 3706);
    }
    p->setFontSize(8);
  }
  if (!r.model || !r.row) return result;
  const bool firstRan = r.model(30);
  if (!firstRan && !r.zeroAfterFailure) return result;

  std::vector<fk::VbColor> colours = r.colours.empty() ? eightChannelColours() : r.colours;
  const size_t channels = std::min(r.channelPoints.size(), colours.size());
  result.table.assign(channels, {});
  // One model run per level, sampled at every channel's point; the first (30 dB SPL) has run.
  Curve atInputLevel{};
  bool inputLevelSeen = false;
  for (int k = 0; k < kIoLevels; ++k) {
    const int16_t level = static_cast<int16_t>(30 + 5 * k);
    // Unless zeroAfterFailure, later runs are not tested: a failed run leaves the row as it was.
    const bool ran = k == 0 ? firstRan : r.model(level);
    if (!ran && r.zeroAfterFailure) break;
    for (size_t ch = 0; ch < channels; ++ch) {
      const size_t point = static_cast<size_t>(r.channelPoints[ch]);
      float v = point < r.row->size() ? (*r.row)[point] : 0.0f;
      if (!r.output) v = v - static_cast<float>(level);
      result.table[ch][static_cast<size_t>(k)] = v;
    }
    if (level == r.inputLevel) {
      atInputLevel = *r.row;
      inputLevelSeen = true;
    }
  }
  // The row is left at the response of the input level, as the response graph shows it.
  if (inputLevelSeen)
    *r.row = atInputLevel;
  else
    r.model(r.inputLevel);
  // A scale on which no curve would show a segment follows them.
  ValueScale s = valueScale(r.output, r.outputTop);
  bool shows = false;
  float lowest = std::numeric_limits<float>::infinity();
  float highest = -std::numeric_limits<float>::infinity();
  for (const auto& values : result.table) {
    const auto pts = ioCurvePoints(g, s, values);
    for (int k = 1; k < kIoLevels && !shows; ++k)
      shows = ioSegmentDrawn(g, pts[static_cast<size_t>(k - 1)].second, pts[static_cast<size_t>(k)].second);
    for (float v : values)
      if (std::isfinite(v)) {
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
      }
  }
  if (!shows) s = followedScale(s, lowest, highest);
  result.scale = s;
  for (size_t ch = 0; ch < r.legendLevels.size() && ch < channels && ch < 4; ++ch) {
    const int k = std::clamp(r.legendLevels[ch], 0, kIoLevels - 1);
    result.legends.push_back(ioCurvePoints(g, s, result.table[ch])[static_cast<size_t>(k)]);
  }
  for (fk::Canvas* p : pictures)
    if (p) result.tags = drawPicture(*p, g, s, r, result.table, colours, result.legends.size());
  result.drawn = true;
  return result;
}

}  // namespace screenkit::graphs
