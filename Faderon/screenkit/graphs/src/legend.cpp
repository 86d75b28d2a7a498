/*
 * Draws the small bordered text tags that label curves, and chooses where each one stands.
 * curveLegendBox measures a tag's box from its text's ink plus blank and border, centred on the
 * origin; drawCurveLegend draws that box around a given centre. placeCurveTags walks each curve
 * pixel by pixel outward from the point it marks, drawn stretches first, and takes the first box
 * that fits inside the area and keeps a pixel clear of the tags already placed. Tags are placed in
 * the order given, so an earlier tag keeps its place and later ones move around it.
 */
#include "screenkit/graphs/legend.h"

#include "formkit/canvas.h"
#include "screenkit/graphs/colours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace screenkit::graphs {

namespace {
struct Tag {
  const char* text;
  fk::VbColor colour;
  int width;  // of the border
};

// A tag's code is its index here; any code outside 0 to 7 has no box and draws nothing.
constexpr std::array<Tag, 8> kTags = {{
    {"H", kLegendColour, 2},
    {"L", kLegendColour, 1},
    {"50", kLegendColour, 1},
    {"80", kLegendColour, 2},
    {"A", kLegendLetterColour, 1},
    {"B", kLegendLetterColour, 1},
    {"C", kLegendLetterColour, 1},
    {"D", kLegendLetterColour, 1},
}};

// The blank between the ink and the border: across, and above and below.
constexpr int kBlankAcross = 2;
constexpr int kBlankDown = 1;

bool known(int code) { return code >= 0 && code < static_cast<int>(kTags.size()); }

// A box centred on `at`, moved into `area` as far as it still holds `at`; empty when it cannot be.
QRect boxInArea(const QRect& box, QPoint at, const QRect& area) {
  // Example: a 20-pixel-wide box centred at x 2 spans -8 to 11; with the area starting at 0 it
  // moves right by 8 to span 0 to 19, which still holds x 2, so it is kept.
  QRect r = box.translated(at);
  if (r.width() > area.width() || r.height() > area.height()) return {};
  const int dx = r.left() < area.left() ? area.left() - r.left() : std::min(0, area.right() - r.right());
  const int dy = r.top() < area.top() ? area.top() - r.top() : std::min(0, area.bottom() - r.bottom());
  r.translate(dx, dy);
  return r.contains(at) ? r : QRect();
}

struct Spot {
  QPoint at;
  bool drawn;
};

// The curve pixel by pixel, from its first point to its last.
std::vector<Spot> spotsOf(const CurveTag& t, int& anchorSpot) {
  std::vector<Spot> out;
  anchorSpot = 0;
  auto drawn = [&t](size_t i) { return t.drawn.empty() || (i < t.drawn.size() && t.drawn[i]); };
  for (size_t i = 0; i < t.points.size(); ++i) {
    if (static_cast<int>(i) == t.anchor) anchorSpot = static_cast<int>(out.size());
    const bool vertexDrawn = (i > 0 && drawn(i)) || (i + 1 < t.points.size() && drawn(i + 1));
    out.push_back({t.points[i], vertexDrawn});
    if (i + 1 == t.points.size()) break;
    const QPoint a = t.points[i];
    const QPoint b = t.points[i + 1];
    // Stepping by the larger of the two distances keeps neighbouring spots at most one pixel
    // apart.
    const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    if (steps > 4096) continue;  // absurd values: the vertices alone
    for (int k = 1; k < steps; ++k)
      out.push_back({QPoint(a.x() + static_cast<int>(std::lround(double(b.x() - a.x()) * k / steps)),
                            a.y() + static_cast<int>(std::lround(double(b.y() - a.y()) * k / steps))),
                     drawn(i + 1)});
  }
  return out;
}

}  // namespace

QRect curveLegendBox(fk::Canvas& picture, int code) {
  if (!known(code)) return {};
  const Tag& t = kTags[static_cast<size_t>(code)];
  picture.setFontSize(8);
  const QRectF ink = picture.textInk(QString::fromLatin1(t.text));
  // Example: ink 7 by 9 with a border 2 wide gives 7 + 2 * (2 + 2) = 15 across and 9 + 2 * (1 + 2)
  // = 15 down, so the box is {-7, -7, 15, 15}.
  const int width = static_cast<int>(std::ceil(ink.width())) + 2 * (kBlankAcross + t.width);
  const int height = static_cast<int>(std::ceil(ink.height())) + 2 * (kBlankDown + t.width);
  return {-width / 2, -height / 2, width, height};
}

bool drawCurveLegend(fk::Canvas& picture, int x, int y, int code, std::optional<fk::VbColor> outline) {
  if (!known(code)) return false;
  const Tag& t = kTags[static_cast<size_t>(code)];
  const QRect box = curveLegendBox(picture, code).translated(x, y);
  // Only the draw width is put back afterwards; the fill and fore colours stay as set here. The
  // outline defaults to the tag's own colour.
  const int remembered = picture.drawWidth();
  picture.setDrawWidth(t.width);
  picture.setFillColor(fk::syscolor::ButtonFace);
  picture.setFillStyle(fk::FillStyle::Solid);
  picture.setForeColor(t.colour);
  // The corners of a border w pixels wide: w / 2 of it lies outside them.
  const int w = t.width;
  picture.tagAt(box.left() + w / 2, box.top() + w / 2, box.right() + 1 - (w + 1) / 2, box.bottom() + 1 - (w + 1) / 2,
                QString::fromLatin1(t.text), outline.value_or(t.colour));
  picture.setDrawWidth(remembered);
  return true;
}

std::vector<QPoint> placeCurveTags(fk::Canvas& picture, const QRect& area, const std::vector<CurveTag>& tags) {
  std::vector<QPoint> out;
  std::vector<QRect> taken;
  auto apart = [&taken](const QRect& r) {
    // The box is grown by a pixel on every side first, so two tags never touch.
    return std::none_of(taken.begin(), taken.end(), [&r](const QRect& o) { return r.adjusted(-1, -1, 1, 1).intersects(o); });
  };
  for (const CurveTag& t : tags) {
    const QRect box = curveLegendBox(picture, t.code);
    int anchorSpot = 0;
    const std::vector<Spot> spots = spotsOf(t, anchorSpot);
    // When the anchor names no point, the search starts from (0, 0).
    QPoint at = t.anchor >= 0 && static_cast<size_t>(t.anchor) < t.points.size() ? t.points[static_cast<size_t>(t.anchor)]
                                                                                 : QPoint();
    QRect placed;
    // Outward from the point it marks, the drawn curve first.
    for (const bool drawnOnly : {true, false}) {
      const int n = static_cast<int>(spots.size());
      // At each distance the spot before the anchor is tried first; at distance 0 the anchor is
      // tried only once.
      for (int d = 0; placed.isEmpty() && d < n; ++d) {
        for (const int i : {anchorSpot - d, anchorSpot + d}) {
          if (i < 0 || i >= n || (d == 0 && i != anchorSpot) || (drawnOnly && !spots[static_cast<size_t>(i)].drawn))
            continue;
          const QPoint spot = spots[static_cast<size_t>(i)].at;
          if (!drawnOnly && !area.contains(spot)) continue;
          const QRect r = boxInArea(box, spot, area);
          if (r.isEmpty() || !apart(r)) continue;
          placed = r;
          at = spot;
          break;
        }
      }
      if (!placed.isEmpty()) break;
    }
    if (placed.isEmpty()) {
      // At its point moved into the area; along the area's edge from there while a tag
      // before it stands in the way.
      at = QPoint(std::clamp(at.x(), area.left(), area.right()), std::clamp(at.y(), area.top(), area.bottom()));
      for (int d = 0; placed.isEmpty() && d <= area.width(); ++d) {
        for (const int x : {at.x() - d, at.x() + d}) {
          if (x < area.left() || x > area.right()) continue;
          const QRect r = boxInArea(box, QPoint(x, at.y()), area);
          if (r.isEmpty() || !apart(r)) continue;
          placed = r;
          at.setX(x);
          break;
        }
      }
      // When no free place is found, the tag may overlap others, and then it may even lie outside
      // the area.
      if (placed.isEmpty()) placed = boxInArea(box, at, area);
      if (placed.isEmpty()) placed = box.translated(at);
    }
    // The centre drawCurveLegend takes for the box placed.
    out.push_back(placed.topLeft() - box.topLeft());
    taken.push_back(placed);
  }
  return out;
}

}  // namespace screenkit::graphs
