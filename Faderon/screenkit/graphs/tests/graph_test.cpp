#include "formkit/formkit.h"
#include "formkit/testing.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/graphs/fr_graph.h"
#include "screenkit/graphs/io_graph.h"
#include "screenkit/graphs/legend.h"

#include <gtest/gtest.h>

#include <QColor>

#include <memory>
#include <vector>

using namespace screenkit::graphs;

namespace {

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    form = std::make_unique<fk::Form>("Graphs");
    fr = new fk::Canvas(form.get(), "FR_Graph", 0);
    fr->resize(303, 367);
    io0 = new fk::Canvas(form.get(), "IO_Curve_Graph", 0);
    io0->resize(232, 301);
    io1 = new fk::Canvas(form.get(), "IO_Curve_Graph", 1);
    io1->resize(232, 301);
  }
  QRgb colourOf(fk::VbColor c) { return fk::toQColor(c).rgb(); }
  QRgb at(const fk::Canvas& c, QPoint p) { return c.pixel(p.x(), p.y()); }
  QRgb mid(const fk::Canvas& c, QPoint a, QPoint b) { return c.pixel((a.x() + b.x()) / 2, (a.y() + b.y()) / 2); }

  std::unique_ptr<fk::Form> form;
  fk::Canvas* fr = nullptr;
  fk::Canvas* io0 = nullptr;
  fk::Canvas* io1 = nullptr;
};

// A response rising by 0.5 dB per point from 60 dB SPL.
Curve ramp(float start, float step) {
  Curve c{};
  for (int i = 0; i < kCurvePoints; ++i) c[static_cast<size_t>(i)] = start + step * static_cast<float>(i);
  return c;
}

}  // namespace

TEST_F(GraphTest, CurrentCurveLiesWhereItsValuesMapInTheSideColour) {
  for (int side : {0, 1}) {
    Curve row = ramp(60.0f, 0.5f);
    FrGraphRequest r;
    r.side = side;
    r.current = &row;
    FrGraphResult res = drawFrGraph(*fr, r);
    ASSERT_TRUE(res.current);
    EXPECT_FALSE(res.comparison);
    const FrGeometry g = frGeometry(15);
    for (int i = 0; i < kCurvePoints; ++i) {
      QPoint p = res.current->points[static_cast<size_t>(i)];
      EXPECT_EQ(p.x(), 35 + 4 * i);
      EXPECT_EQ(p.y(), valueToY(row[static_cast<size_t>(i)], valueScale(true), g.bottom, g.span()));
    }
    EXPECT_EQ(at(*fr, res.current->points[10]), colourOf(sideColour(side)));
    EXPECT_EQ(mid(*fr, res.current->points[40], res.current->points[41]), colourOf(sideColour(side)));
    // The band strip: channel 1 starts at the left edge, channel 8 ends at 293.
    EXPECT_EQ(fr->pixel(40, 336), colourOf(eightChannelColours()[0]));
    EXPECT_EQ(fr->pixel(290, 334), colourOf(eightChannelColours()[7]));
    // The grid is white.
    EXPECT_EQ(fr->pixel(100, 20), colourOf(kGridColour));
  }
}

TEST_F(GraphTest, GainDisplayConvertsACopyAndClampsToThePlot) {
  Curve row{};
  row.fill(20.0f);                          // gain -30 at input 50: the bottom line
  for (int i = 30; i < 40; ++i) row[static_cast<size_t>(i)] = 200.0f;  // far above the top
  row[50] = 1e30f;                          // beyond any pixel arithmetic
  FrGraphRequest r;
  r.output = false;
  r.inputLevel = 50;
  r.current = &row;
  FrGraphResult res = drawFrGraph(*fr, r);
  // The row keeps output levels: drawing again plots the same gain.
  EXPECT_FLOAT_EQ(row[0], 20.0f);
  EXPECT_FLOAT_EQ(row[30], 200.0f);
  const std::vector<QPoint> first = res.current->points;
  res = drawFrGraph(*fr, r);
  EXPECT_EQ(res.current->points, first);
  const PlottedCurve& c = *res.current;
  EXPECT_EQ(c.points[0].y(), 340);
  EXPECT_FALSE(c.drawn[1]);  // both ends on the bottom line
  EXPECT_EQ(c.points[35].y(), 20);
  EXPECT_TRUE(c.drawn[35]);  // along the top edge
  EXPECT_EQ(c.points[50].y(), 20);
  EXPECT_TRUE(c.drawn[30]);  // from the bottom up to the top

  // The other rule draws a run lying exactly on the bottom value along the bottom line.
  row.fill(20.0f);
  row[5] = 10.0f;  // below the plot: clamped, not exact
  r.bottomRule = BottomRule::DrawExact;
  res = drawFrGraph(*fr, r);
  EXPECT_TRUE(res.current->drawn[1]);
  EXPECT_FALSE(res.current->drawn[5]);
  EXPECT_FALSE(res.current->drawn[6]);
}

TEST_F(GraphTest, FiftyEightyRunsTheModelTwiceAndTagsBothCurves) {
  Curve row = ramp(0, 0);
  std::vector<int> levels;
  FrGraphRequest r;
  r.side = 1;
  r.output = false;
  r.mode = CurveMode::FiftyEighty;
  r.current = &row;
  r.model = [&](int16_t level) {
    levels.push_back(level);
    row = ramp(static_cast<float>(level) + 30.0f, 0.0f);  // 30 dB gain at 50, 80 at 80 below
    if (level == 80) row.fill(140.0f);                     // 60 dB gain at 80
    return true;
  };
  FrGraphResult res = drawFrGraph(*fr, r);
  EXPECT_EQ(levels, (std::vector<int>{50, 80}));
  ASSERT_TRUE(res.comparison && res.current);
  EXPECT_FLOAT_EQ((*res.comparisonValues)[7], 30.0f);
  EXPECT_FLOAT_EQ(row[3], 140.0f);  // the row holds the 80 dB response; the gain is plotted
  EXPECT_EQ(res.comparison->anchor, QPoint(35 + 4 * 7, 340 - 192));
  EXPECT_EQ(res.current->anchor, QPoint(35 + 4 * 3, 340 - 288));
  // The tag boxes are filled with the picture's face colour and outlined in dark blue.
  EXPECT_EQ(fr->pixel(res.current->anchor.x() - 8, res.current->anchor.y()), colourOf(kLegendColour));
  EXPECT_EQ(mid(*fr, res.comparison->points[30], res.comparison->points[31]), colourOf(sideColour(1)));

  // A failed model run ends the drawing before any curve.
  levels.clear();
  r.model = [&](int16_t level) {
    levels.push_back(level);
    return level != 80;
  };
  res = drawFrGraph(*fr, r);
  EXPECT_EQ(levels, (std::vector<int>{50, 80}));
  EXPECT_FALSE(res.current);
  EXPECT_FALSE(res.comparison);
}

TEST_F(GraphTest, SavedCurveIsDottedAndUsesItsOwnInputLevel) {
  Curve row = ramp(100.0f, 0.0f);
  Curve saved = ramp(90.0f, 0.0f);
  FrGraphRequest r;
  r.mode = CurveMode::Multi;
  r.output = false;
  r.inputLevel = 60;
  r.saved = &saved;
  r.savedInputLevel = 70;
  r.current = &row;
  FrGraphResult res = drawFrGraph(*fr, r);
  ASSERT_TRUE(res.comparison);
  EXPECT_FLOAT_EQ((*res.comparisonValues)[0], 20.0f);
  EXPECT_FLOAT_EQ(saved[0], 90.0f);  // the saved copy itself is unchanged
  EXPECT_EQ(res.comparison->points[0].y(), 340 - 160);
  // Nothing saved yet: zeros, below the output plot, nothing drawn.
  Curve zeros{};
  r.output = true;
  r.saved = &zeros;
  r.savedInputLevel = 0;
  row = ramp(100.0f, 0.0f);
  res = drawFrGraph(*fr, r);
  for (int i = 1; i < kCurvePoints; ++i) EXPECT_FALSE(res.comparison->drawn[static_cast<size_t>(i)]);
}

TEST_F(GraphTest, InputOutputGraphPlotsTheChannelPointsOfEveryLevel) {
  Curve row{};
  int runs = 0;
  auto model = [&](int16_t level) {
    ++runs;
    for (int i = 0; i < kCurvePoints; ++i) row[static_cast<size_t>(i)] = static_cast<float>(level) + static_cast<float>(i) / 2.0f;
    return true;
  };
  IoGraphRequest r;
  r.model = model;
  r.row = &row;
  IoGraphResult res = drawIoGraph({io0, io1}, r);
  ASSERT_TRUE(res.drawn);
  EXPECT_EQ(runs, kIoLevels);  // one run per level
  EXPECT_FLOAT_EQ(row[0], 50.0f);  // the row is back at the input level's response
  ASSERT_EQ(res.table.size(), 8u);
  EXPECT_FLOAT_EQ(res.table[0][0], 30.0f + 2.0f);     // channel 1 is point 4
  EXPECT_FLOAT_EQ(res.table[7][14], 100.0f + 31.5f);  // channel 8 is point 63 at 100 dB SPL
  // Both pictures show the same curves: channel 1 from (30, y(32)) rising 5 dB per column.
  const IoGeometry g = ioGeometry(15);
  auto pts = ioCurvePoints(g, valueScale(true), res.table[0]);
  for (fk::Canvas* p : {io0, io1}) {
    EXPECT_EQ(p->pixel((pts[2].first + pts[3].first) / 2, (pts[2].second + pts[3].second) / 2),
              colourOf(eightChannelColours()[0]));
  }
  // Channel 8 leaves the top of the plot: its last segments are left out.
  auto top = ioCurvePoints(g, valueScale(true), res.table[7]);
  EXPECT_FALSE(ioSegmentDrawn(g, top[13].second, top[14].second));

  // Gain display: output minus the level, so a channel rising 5 dB per 5 dB is flat.
  r.output = false;
  res = drawIoGraph({io0, io1}, r);
  for (int k = 0; k < kIoLevels; ++k) EXPECT_FLOAT_EQ(res.table[0][static_cast<size_t>(k)], 2.0f);

  // A failed first run draws nothing and leaves the pictures as they were.
  io0->clear();
  QRgb before = io0->pixel(30, 26);
  runs = 0;
  r.model = [&](int16_t) {
    ++runs;
    return false;
  };
  res = drawIoGraph({io0, io1}, r);
  EXPECT_FALSE(res.drawn);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(io0->pixel(30, 26), before);
}

// With zeroAfterFailure a failed run ends the table: the values from its level on stay 0 and
// the pictures are drawn anew, also when the first run fails.
TEST_F(GraphTest, InputOutputGraphPlotsZerosFromAFailedRun) {
  Curve row{};
  int16_t failFrom = 60;
  std::vector<int16_t> levels;
  IoGraphRequest r;
  r.row = &row;
  r.zeroAfterFailure = true;
  r.output = false;
  r.model = [&](int16_t level) {
    levels.push_back(level);
    if (level >= failFrom) return false;
    row.fill(static_cast<float>(level) + 20.0f);
    return true;
  };
  IoGraphResult res = drawIoGraph({io0}, r);
  ASSERT_TRUE(res.drawn);
  EXPECT_EQ(levels, (std::vector<int16_t>{30, 35, 40, 45, 50, 55, 60}));  // none after the failure
  for (int k = 0; k < kIoLevels; ++k) EXPECT_FLOAT_EQ(res.table[0][static_cast<size_t>(k)], k < 6 ? 20.0f : 0.0f) << k;

  // A good drawing, then one whose first run fails: the old curve is gone.
  r.output = true;
  failFrom = 1000;
  res = drawIoGraph({io0}, r);
  const IoGeometry g = ioGeometry(15);
  const auto pts = ioCurvePoints(g, valueScale(true), res.table[0]);
  const QPoint onCurve((pts[2].first + pts[3].first) / 2, (pts[2].second + pts[3].second) / 2);
  const QRgb lastChannel = colourOf(eightChannelColours()[7]);  // every channel alike: the last on top
  ASSERT_EQ(at(*io0, onCurve), lastChannel);
  failFrom = 0;
  levels.clear();
  res = drawIoGraph({io0}, r);
  EXPECT_TRUE(res.drawn);
  for (const auto& channel : res.table)
    for (float v : channel) EXPECT_EQ(v, 0.0f);
  EXPECT_NE(at(*io0, onCurve), lastChannel);
}

TEST_F(GraphTest, LegendCodesOutsideTheTableDrawNothing) {
  fr->clear();
  QRgb face = fr->pixel(100, 100);
  EXPECT_FALSE(drawCurveLegend(*fr, 100, 100, 8));
  EXPECT_FALSE(drawCurveLegend(*fr, 100, 100, -1));
  EXPECT_EQ(fr->pixel(92, 100), face);
  fr->setDrawWidth(2);
  EXPECT_TRUE(drawCurveLegend(*fr, 100, 100, 4));
  EXPECT_EQ(fr->pixel(95, 100), colourOf(kLegendLetterColour));
  EXPECT_EQ(fr->drawWidth(), 2);
  // An outline colour of its own: the box in it, the tag's text colour left set.
  fr->clear();
  EXPECT_TRUE(drawCurveLegend(*fr, 100, 100, 2, fk::rgb(0, 0, 0)));
  EXPECT_EQ(fr->pixel(92, 100), colourOf(fk::rgb(0, 0, 0)));
  EXPECT_EQ(fr->foreColor(), kLegendColour);
}

// The frequencies stand centred on their tick marks in the font's own widths; the axis title
// reads apart from them and the layout check finds nothing on the graph.
TEST_F(GraphTest, FrequenciesCentreOnTheirTicksAndTheTitleStandsClearBelow) {
  Curve row = ramp(60.0f, 0.5f);
  FrGraphRequest r;
  r.current = &row;
  const FrGeometry g = frGeometry(15);
  drawFrGraph(*fr, r);
  const int ticks[] = {1, 4, 7, 10, 13, 16};
  int k = 0;
  for (const fk::Canvas::PrintedText& t : fr->printedTexts()) {
    if (t.box.top() < g.bottom || t.text.startsWith(QLatin1Char('F'))) continue;
    ASSERT_LT(k, 6);
    const double tick = g.left + g.cell * ticks[k++];
    if (t.text == QLatin1String("8000"))
      EXPECT_LE(t.box.right(), fr->width()) << "8000";
    else
      EXPECT_NEAR(t.box.center().x(), tick, 2.0) << t.text.toStdString();
  }
  EXPECT_EQ(k, 6);
  io0->hide();
  io1->hide();
  form->resize(400, 400);
  form->show();
  fk::processEvents();
  EXPECT_EQ(fk::layoutFaults(form.get()).filter(QStringLiteral("FR_Graph")).join("\n").toStdString(), "");
}
