/*
 * Draws the response chart onto a canvas. DrawResponseGrid paints the grid, the level labels, an
 * optional difference scale on the right and the axis texts. DrawLevelCurve plots one curve over
 * the grid, using the shared geometry and level scale. DrawResponseGraph clears and redraws the
 * whole chart. It always plots the modelled curve and, on request, the measured curve and their
 * difference, and it returns every curve it plotted.
 */
#include "tubecast/response_graph.h"

#include "formkit/color.h"

#include <algorithm>

namespace tubecast {

namespace sg = screenkit::graphs;

namespace {

constexpr fk::VbColor kGrid = fk::rgb(255, 255, 255);
constexpr fk::VbColor kText = fk::rgb(144, 144, 144);
// These are the same two values as the highest and lowest left-hand labels, 120 and 20.
const sg::ValueScale kScale{120, 20};

sg::Curve AsCurve(const Curve& c) {
  sg::Curve out;
  // Copies as many elements as sg::Curve holds, each from the same index of c.
  for (size_t i = 0; i < out.size(); ++i) out[i] = c[i];
  return out;
}

}  // namespace

void DrawResponseGrid(fk::Canvas& p, bool differenceScale) {
  const sg::FrGeometry g = sg::frGeometry(15);
  p.setScaleMode(fk::ScaleMode::Pixels);
  p.clear();
  p.setDrawWidth(1);
  p.setDrawStyle(fk::DrawStyle::Solid);
  p.setForeColor(kGrid);
  for (int k = 0; k <= 20; ++k) p.line(g.left, g.top + 16 * k, g.right, g.top + 16 * k);
  for (int k = 0; k <= 16; ++k) p.line(g.left + 16 * k, g.top, g.left + 16 * k, g.bottom);
  // Short ticks left of the grid on every second row, the rows that carry a level label.
  for (int k = 0; k <= 10; ++k) p.line(32, g.top + 32 * k, g.left, g.top + 32 * k);
  for (int k : {1, 4, 7, 10, 13, 16}) p.line(g.left + 16 * k, g.bottom, g.left + 16 * k, g.bottom + 3);
  p.setFontName(QStringLiteral("courier new"));
  p.setFontSize(10);
  p.setForeColor(kText);
  for (int k = 0; k <= 10; ++k) p.printAt(5, 12 + 32 * k, sg::scaleNumber(120 - 10 * k));
  if (differenceScale) {
    p.setForeColor(kDifferenceColour);
    // The difference labels run from 30 on row 4 down to -30 on row 10, so 0 sits on row 7 beside
    // level 50, which matches the +50 offset of the difference curve.
    for (int k = 4; k <= 10; ++k) p.printAt(295, 12 + 32 * k, QString::number(70 - 10 * k));
    p.setForeColor(kText);
  }
  p.setFontSize(8);
  p.printAt(35, 5, QStringLiteral("Output (dB SPL)"));
  p.setFontSize(10);
  const std::pair<int, const char*> kFrequencies[] = {{40, "250"},   {88, "500"},   {131, "1000"},
                                                      {179, "2000"}, {227, "4000"}, {270, "8000"}};
  // The frequencies below the lowest difference label, the axis title below them: no text
  // shares a line with another.
  const double frequencyTop = std::max<double>(g.bottom + 3, 12 + 32 * 10 + p.textHeight());
  for (const auto& [x, text] : kFrequencies) p.printAt(x, frequencyTop, QString::fromLatin1(text));
  const double titleTop = frequencyTop + p.textHeight();
  p.setFontSize(8);
  p.printAt(119, titleTop, QStringLiteral("Frequency (Hz)"));
}

sg::PlottedCurve DrawLevelCurve(fk::Canvas& p, const Curve& values, fk::VbColor colour) {
  p.setDrawStyle(fk::DrawStyle::Solid);
  p.setDrawWidth(2);
  p.setForeColor(colour);
  return sg::drawPolyline(p, sg::frGeometry(15), kScale, AsCurve(values), 0, sg::BottomRule::SkipClamped);
}

ResponseGraph DrawResponseGraph(fk::Canvas& p, const Curve& measured, const Curve& modelled,
                                bool withMeasured) {
  DrawResponseGrid(p, true);
  ResponseGraph r;
  r.modelled = DrawLevelCurve(p, modelled, fk::syscolor::WindowText);
  // Without measured data, the measured and difference members stay as a default ResponseGraph has
  // them.
  if (withMeasured) {
    r.measured = DrawLevelCurve(p, measured, kMeasuredColour);
    Curve difference;
    // A difference of 0 plots at level 50. For example, modelled 62 and measured 60 give 52, which
    // lies at the right-hand label 2.
    for (size_t i = 0; i < difference.size(); ++i) difference[i] = modelled[i] - measured[i] + 50.0f;
    r.difference = DrawLevelCurve(p, difference, kDifferenceColour);
  }
  // DrawLevelCurve leaves the width at 2, so later drawing on this canvas gets 1 again.
  p.setDrawWidth(1);
  return r;
}

}  // namespace tubecast
