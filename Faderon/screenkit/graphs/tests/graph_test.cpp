#include "formkit/formkit.h"
#include "formkit/testing.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/graphs/fr_graph.h"
#include "screenkit/graphs/io_graph.h"
#include "screenkit/graphs/legend.h"

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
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
  // The response graph shown alone on the form: the layout check finds nothing on it.
  void expectNoResponseGraphFaults() {
    io0->hide();
    io1->hide();
    form->resize(400, 400);
    form->show();
    fk::processEvents();
    EXPECT_EQ(fk::layoutFaults(form.get()).filter(QStringLiteral("FR_Graph")).join("\n").toStdString(), "");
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
  // Too wide for any scale to hold whole: the display's own holds the most of it.
  Curve row{};
  row.fill(40.0f);                                                     // gain -10 at input 50
  for (int i = 0; i < 5; ++i) row[static_cast<size_t>(i)] = -100.0f;   // far below the bottom
  for (int i = 30; i < 40; ++i) row[static_cast<size_t>(i)] = 200.0f;  // far above the top
  row[50] = 1e30f;                                                     // beyond any pixel arithmetic
  FrGraphRequest r;
  r.output = false;
  r.inputLevel = 50;
  r.current = &row;
  FrGraphResult res = drawFrGraph(*fr, r);
  EXPECT_EQ(res.scale.top, 70);
  // The row keeps output levels: drawing again plots the same gain.
  EXPECT_FLOAT_EQ(row[10], 40.0f);
  EXPECT_FLOAT_EQ(row[30], 200.0f);
  const std::vector<QPoint> first = res.current->points;
  res = drawFrGraph(*fr, r);
  EXPECT_EQ(res.current->points, first);
  const PlottedCurve& c = *res.current;
  EXPECT_EQ(c.points[0].y(), 340);
  EXPECT_FALSE(c.drawn[1]);  // both ends below: never drawn along the bottom line
  EXPECT_TRUE(c.drawn[5]);   // from the bottom up
  EXPECT_EQ(c.points[35].y(), 20);
  EXPECT_FALSE(c.drawn[35]);  // above the top: left out, never drawn along the top edge
  EXPECT_EQ(c.points[50].y(), 20);
  EXPECT_TRUE(c.drawn[30]);  // up to the top
  EXPECT_TRUE(c.drawn[40]);  // and down again

  // The other rule draws a run lying exactly on the bottom value along the bottom line.
  row.fill(20.0f);      // gain -30: the bottom line
  row[5] = -1000.0f;    // far below the plot: clamped, not exact
  r.bottomRule = BottomRule::DrawExact;
  res = drawFrGraph(*fr, r);
  EXPECT_EQ(res.scale.top, 70);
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
  // The tags are outlined in dark blue, "80" where it marks its curve, "50" moved along its
  // own until the two stand apart.
  ASSERT_EQ(res.tags.size(), 2u);
  EXPECT_EQ(res.tags[0], res.current->anchor);
  EXPECT_EQ(fr->pixel(res.tags[0].x() + curveLegendBox(*fr, 3).left(), res.tags[0].y()), colourOf(kLegendColour));
  EXPECT_EQ(fr->pixel(res.tags[1].x() + curveLegendBox(*fr, 2).left(), res.tags[1].y()), colourOf(kLegendColour));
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

// A linear aid in the gain display: the 50 and 80 dB curves are one line, and their tags stand
// apart on it; the layout check finds nothing on the graph.
TEST_F(GraphTest, FiftyEightyTagsOfOneLineStandApart) {
  Curve row{};
  FrGraphRequest r;
  r.output = false;
  r.mode = CurveMode::FiftyEighty;
  r.current = &row;
  r.model = [&row](int16_t level) {
    row = ramp(static_cast<float>(level) + 30.0f, 0.0f);
    return true;
  };
  const FrGraphResult res = drawFrGraph(*fr, r);
  ASSERT_EQ(res.tags.size(), 2u);
  EXPECT_EQ(res.current->anchor.y(), res.comparison->anchor.y());
  EXPECT_EQ(res.tags[0].y(), res.current->anchor.y());
  EXPECT_EQ(res.tags[1].y(), res.current->anchor.y());
  expectNoResponseGraphFaults();
}

// A response rising evenly from one value at the first point to another at the last.
Curve rising(float first, float last) { return ramp(first, (last - first) / static_cast<float>(kCurvePoints - 1)); }

// How much of a curve a scale shows: nothing, a part (the rest clipped where it leaves the
// plot), or all of it.
enum class Shows { None, Part, Whole };

// A response that rises from one value at both ends to another at the middle point.
Curve peaked(float ends, float peak) {
  Curve c{};
  for (int i = 0; i < kCurvePoints; ++i) {
    const double along = std::sin(std::numbers::pi * i / (kCurvePoints - 1));
    c[static_cast<size_t>(i)] = ends + (peak - ends) * static_cast<float>(along);
  }
  return c;
}

// Which edges of the plot a saved curve leaves by, as the arrows in the right margin mark them.
enum Marks { NoMark = 0, Up = 1, Down = 2 };

// The scale is the display's own while it holds every curve shown whole: the current one, the
// 50 dB one in 50/80 mode, the saved one once a curve was saved. Otherwise it moves in 10 dB
// steps to the nearest place that holds the responses whole (where none does, the most of
// them), and the saved curve too where a place holds it all (else the most of it); a response
// that some place holds whole is never cut for a saved curve. No curve is ever drawn along an
// edge it does not lie on: what leaves the plot is clipped where it leaves, and a saved curve
// that leaves it is marked beside that edge.
TEST_F(GraphTest, ScaleHoldsTheResponsesWholeAndMarksASavedCurveOffThePlot) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    bool output;
    CurveMode mode;
    int16_t inputLevel;
    Curve current;       // output levels (50/80: the 80 dB run)
    Curve other;         // the saved curve's output levels, or the 50 dB run
    int16_t savedLevel;  // the saved curve's input level (0: nothing saved)
    int top;             // of the scale drawn
    Shows current_, other_;
    int marks = NoMark;
  };
  using enum CurveMode;
  using enum Shows;
  const bool out = true, gain = false;
  const std::vector<Case> cases = {
      // One curve.
      {"on the plot", out, Single, 50, ramp(60.0f, 0.5f), {}, 0, 130, Whole, None},
      {"on the bottom line", out, Single, 50, ramp(30.0f, 0.0f), {}, 0, 120, Whole, None},
      {"output at 10 dB SPL", out, Single, 50, ramp(10.0f, 0.0f), {}, 0, 100, Whole, None},
      {"gain of -45 dB at input 50", gain, Single, 50, ramp(5.0f, 0.0f), {}, 0, 50, Whole, None},
      {"one point above the bottom", out, Single, 50, [] { Curve c = ramp(0.0f, 0.0f); c[20] = 35.0f; return c; }(), {},
       0, 90, Whole, None},
      {"far below: no lower than -90", gain, Single, 50, ramp(-1000.0f, 0.0f), {}, 0, 10, None, None},
      {"not a number", out, Single, 50, ramp(nan, 0.0f), {}, 0, 130, None, None},
      {"straddling 980: the top of 990 is reached", out, Single, 50, peaked(975, 985), {}, 0, 990, Whole, None},
      {"exactly at 990: on the top line", out, Single, 50, ramp(990.0f, 0.0f), {}, 0, 990, Whole, None},
      {"above 990: no higher", out, Single, 50, ramp(1500.0f, 0.0f), {}, 0, 990, None, None},
      {"faders at minimum, input 70: the peak above the top", out, Single, 70, peaked(120, 140), {}, 0, 140, Whole,
       None},
      {"gain, input 30: the peak above the top", gain, Single, 30, peaked(80, 125), {}, 0, 100, Whole, None},
      {"gain: the ends below the bottom", gain, Single, 50, peaked(10, 60), {}, 0, 50, Whole, None},
      // Multi-curve: the saved curve counts.
      {"nothing saved: the buffer's zeros move no scale", out, Multi, 50, ramp(10.0f, 0.0f), {}, 0, 100, Whole, None},
      {"saved above on the plot, current below", out, Multi, 50, ramp(10.0f, 0.0f), ramp(80.0f, 0.0f), 50, 100, Whole,
       Whole},
      {"current on the plot, saved out of reach below", out, Multi, 50, ramp(80.0f, 0.0f), ramp(-200.0f, 0.0f), 50, 130,
       Whole, None, Down},
      {"faders at minimum, saved at input 50 above", out, Multi, 100, rising(5, 25), rising(70, 88), 50, 100, Whole,
       Whole},
      {"faders at minimum, saved at input 100 above: not everything fits", out, Multi, 100, rising(5, 25),
       rising(95, 118), 100, 100, Whole, Part, Up},
      {"faders at minimum, saved at input 100 wholly above", out, Multi, 50, rising(5, 45), rising(100.8f, 118.8f),
       100, 100, Whole, None, Up},
      {"faders at minimum, saved below too", out, Multi, 50, rising(-20, 0), rising(5, 20), 50, 70, Whole, Whole},
      {"faders at maximum, saved at input 50 below", out, Multi, 100, rising(140, 155), rising(70, 88), 50, 160, Whole,
       Whole},
      {"faders at maximum, saved above too", out, Multi, 100, rising(135, 150), rising(150, 170), 100, 170, Whole,
       Whole},
      {"saved at input 100 above the top: both whole one step up", out, Multi, 60, peaked(70, 110), peaked(110, 140),
       100, 140, Whole, Whole},
      {"current whole, saved far below: the current is not cut for it", out, Multi, 50, peaked(60, 118),
       rising(0, 20), 50, 130, Whole, None, Down},
      {"gain, faders at minimum, saved at input 100 above", gain, Multi, 100, ramp(43.0f, 0.0f), ramp(118.0f, 0.0f),
       100, 40, Whole, Whole},
      {"gain, current below, saved at input 100 above", gain, Multi, 100, rising(40, 55), rising(120, 130), 100, 30,
       Whole, Whole},
      {"gain, current below, the same curve saved at input 50: out of reach", gain, Multi, 100, rising(40, 55),
       rising(120, 130), 50, 30, Whole, None, Up},
      {"current too wide to be whole: the most of it, the saved one left out", out, Multi, 100, rising(-140, -12),
       ramp(88.0f, 0.0f), 50, 10, Part, None, Up},
      {"saved partly above and below", out, Multi, 50, ramp(80.0f, 0.0f), rising(-50, 150), 50, 130, Whole, Part,
       Up | Down},
      {"saved touching the bottom line, drawn down to it: no arrow", out, Multi, 50, peaked(60, 130), peaked(30, 60),
       50, 130, Whole, Part},
      {"saved lying along the bottom line, not drawn: arrow down", out, Multi, 50, peaked(60, 130), ramp(30.0f, 0.0f),
       50, 130, Whole, None, Down},
      {"saved touching the top line from below, drawn up to it: no arrow", out, Multi, 50, peaked(110, 40),
       peaked(100, 130), 50, 130, Whole, Whole},
      {"of two places equally near, the lower: a saved point above and one below the own scale", out, Multi, 50,
       ramp(80.0f, 0.0f),
       [] {
         Curve c = ramp(80.0f, 0.0f);
         c[5] = 25.0f;
         c[30] = 135.0f;
         return c;
       }(),
       50, 120, Whole, Part, Up},
      // 50/80: both runs count.
      {"80 below, 50 on the plot (gain)", gain, FiftyEighty, 50, ramp(40.0f, 0.0f), ramp(80.0f, 0.0f), 0, 50, Whole,
       Whole},
      {"both below (output)", out, FiftyEighty, 50, ramp(20.0f, 0.0f), ramp(-5.0f, 0.0f), 0, 90, Whole, Whole},
      {"80 above, 50 partly (faders at maximum)", out, FiftyEighty, 50, rising(145, 160), rising(120, 140), 0, 160,
       Whole, Whole},
  };
  const FrGeometry g = frGeometry(15);
  const QRgb savedColour = colourOf(savedCurveColour(0));
  for (const Case& c : cases) {
    std::unique_ptr<fk::Canvas> pic = std::make_unique<fk::Canvas>(form.get(), "Case_Graph", 0);
    pic->resize(fr->size());
    Curve row = c.current;
    Curve saved = c.other;
    FrGraphRequest r;
    r.output = c.output;
    r.mode = c.mode;
    r.inputLevel = c.inputLevel;
    r.current = &row;
    r.saved = &saved;
    r.savedInputLevel = c.savedLevel;
    r.model = [&](int16_t level) {
      row = level == 50 ? c.other : c.current;
      return true;
    };
    const FrGraphResult res = drawFrGraph(*pic, r);
    EXPECT_EQ(res.scale.top, c.top) << c.what;
    EXPECT_EQ(res.scale.bottom, c.top - 100) << c.what;
    // The numbers name the scale drawn: its top at the top line, its bottom at the bottom line.
    QStringList printed;
    for (const fk::Canvas::PrintedText& t : pic->printedTexts()) printed << t.text;
    EXPECT_TRUE(printed.contains(scaleNumber(c.top))) << c.what;
    EXPECT_TRUE(printed.contains(scaleNumber(c.top - 100))) << c.what;

    // The values as plotted: gain is output less the curve's own input level.
    const bool fiftyEighty = c.mode == FiftyEighty;
    Curve current = c.current, other = c.other;
    if (!c.output) {
      for (float& v : current) v -= fiftyEighty ? 80.0f : static_cast<float>(c.inputLevel);
      for (float& v : other) v -= fiftyEighty ? 50.0f : static_cast<float>(c.savedLevel);
    }
    auto check = [&](const char* which, const Curve& values, const PlottedCurve& plotted, Shows expected, QRgb colour) {
      std::vector<int32_t> raw;
      bool whole = true;
      for (float v : values) {
        raw.push_back(valueToY(v, res.scale, g.bottom, g.span()));
        whole = whole && (!std::isfinite(v) || (raw.back() >= g.top && raw.back() < g.bottom));
      }
      const bool any = std::any_of(plotted.drawn.begin(), plotted.drawn.end(), [](bool d) { return d; });
      EXPECT_EQ(!any ? None : whole ? Whole : Part, expected) << c.what << ": " << which;
      for (size_t i = 1; i < raw.size(); ++i) {
        const QPoint a = plotted.points[i - 1], b = plotted.points[i];
        for (const int edge : {g.top, g.bottom}) {
          if (a.y() != edge || b.y() != edge) continue;
          // Along an edge only where the curve lies exactly on it.
          if (plotted.drawn[i]) {
            EXPECT_EQ(raw[i - 1], edge) << c.what << ": " << which << " " << i;
            EXPECT_EQ(raw[i], edge) << c.what << ": " << which << " " << i;
          } else if (edge == g.top) {
            EXPECT_NE(pic->pixel((a.x() + b.x()) / 2, edge), colour) << c.what << ": " << which << " " << i;
          }
        }
      }
    };
    ASSERT_TRUE(res.current) << c.what;
    check("current", current, *res.current, c.current_, colourOf(sideColour(0)));
    if (c.mode != Single) {
      ASSERT_TRUE(res.comparison) << c.what;
      check("other", other, *res.comparison, c.other_, fiftyEighty ? colourOf(sideColour(0)) : savedColour);
    }
    // The arrows beside the top and bottom lines, in the right margin.
    EXPECT_EQ(res.savedAbove, (c.marks & Up) != 0) << c.what;
    EXPECT_EQ(res.savedBelow, (c.marks & Down) != 0) << c.what;
    const int arrowX = g.right + 2 + 3 + 3;  // past the eight-channel strip, the head's middle
    EXPECT_EQ(pic->pixel(arrowX, g.top + 1) == savedColour, (c.marks & Up) != 0) << c.what;
    EXPECT_EQ(pic->pixel(arrowX, g.bottom - 1) == savedColour, (c.marks & Down) != 0) << c.what;
  }
  // Both arrows drawn: the layout check finds nothing on the graph.
  Curve row = ramp(80.0f, 0.0f), saved = rising(-50, 150);
  FrGraphRequest r;
  r.mode = CurveMode::Multi;
  r.current = &row;
  r.saved = &saved;
  r.savedInputLevel = 50;
  const FrGraphResult res = drawFrGraph(*fr, r);
  EXPECT_TRUE(res.savedAbove && res.savedBelow);
  expectNoResponseGraphFaults();
}

// The scale depends on the curves shown alone: a fader walked past an edge and back, a side or
// display switch, and the same curves drawn again show the same scale; each moved place is the
// nearest that holds every curve.
TEST_F(GraphTest, ScaleFollowsTheCurvesShownAlone) {
  struct Step {
    const char* what;
    bool output;
    int side;
    Curve current;
    int top;
  };
  const std::vector<Step> steps = {
      {"on the display's own", true, 0, peaked(60, 118), 130},
      {"the peak above it", true, 0, peaked(125, 135), 140},
      {"further up", true, 0, peaked(150, 175), 180},
      {"back within both: the own again", true, 0, peaked(115, 128), 130},
      {"back to the first", true, 0, peaked(60, 118), 130},
      {"the ends below it", true, 0, peaked(25, 100), 120},
      {"back", true, 0, peaked(35, 100), 130},
      {"the other side, the same curve", true, 1, peaked(35, 100), 130},
      {"the other side, the peak above", true, 1, peaked(125, 135), 140},
      {"the first side, the same curve", true, 0, peaked(125, 135), 140},
      {"the gain display", false, 0, peaked(60, 118), 70},
      {"the output display, within its own", true, 0, peaked(115, 128), 130},
  };
  for (const Step& st : steps) {
    Curve row = st.current;
    FrGraphRequest r;
    r.output = st.output;
    r.side = st.side;
    r.current = &row;
    EXPECT_EQ(drawFrGraph(*fr, r).scale.top, st.top) << st.what;
    // A fresh picture shows the same.
    fk::Canvas fresh(form.get(), "Fresh_Graph", 0);
    fresh.resize(fr->size());
    EXPECT_EQ(drawFrGraph(fresh, r).scale.top, st.top) << st.what;
  }
}

// The arrows stand in the right margin with at least two columns of background between them
// and the plot's right line or the band strip, whichever reaches further, in both layouts and
// with every strip; the layout check finds nothing on the graph (shown in the normal layout).
TEST_F(GraphTest, OffPlotArrowsStandClearOfTheStrip) {
  struct Case {
    const char* what;
    int twips;
    ChannelStrip strip;
  };
  ChannelStrip fourEdges = eightChannelStrip();
  fourEdges.points.clear();
  fourEdges.edges = {129, 185, 237, 291};
  fourEdges.colours.resize(4);
  const std::vector<Case> cases = {
      {"eight channels", 15, eightChannelStrip()},      {"six channels", 15, sixChannelStrip()},
      {"eight channels, large", 12, eightChannelStrip()}, {"six channels, large", 12, sixChannelStrip()},
      {"strip edges to the right line", 15, fourEdges},   {"no strip", 15, ChannelStrip{}},
  };
  const QRgb arrow = colourOf(savedCurveColour(0));
  for (const Case& c : cases) {
    const FrGeometry g = frGeometry(c.twips);
    fr->resize(c.twips == 15 ? 303 : 379, c.twips == 15 ? 367 : 459);
    Curve row = ramp(80.0f, 0.0f), saved = rising(-50, 150);
    FrGraphRequest r;
    r.twipsPerPixel = c.twips;
    r.strip = c.strip;
    r.mode = CurveMode::Multi;
    r.current = &row;
    r.saved = &saved;
    r.savedInputLevel = 50;
    ASSERT_TRUE(drawFrGraph(*fr, r).savedBelow) << c.what;
    const QRgb background = fr->pixel(g.right + 4, (g.top + g.bottom) / 2);
    for (const int edge : {g.top, g.bottom}) {
      // The rows the arrow beside the edge takes (the strip's among them).
      const int from = edge == g.top ? g.top : g.bottom - 9, to = from + 9;
      int left = fr->width(), rows = 0;
      for (int y = from; y <= to; ++y)
        for (int x = g.right + 1; x < fr->width(); ++x)
          if (fr->pixel(x, y) == arrow) {
            left = std::min(left, x);
            ++rows;
            break;
          }
      EXPECT_EQ(rows, 10) << c.what << " " << edge;
      // Two columns of background left of the arrow on each of its rows.
      for (int y = from; y <= to; ++y)
        for (const int x : {left - 1, left - 2}) EXPECT_EQ(fr->pixel(x, y), background) << c.what << " " << x << "," << y;
    }
    if (c.twips == 15) expectNoResponseGraphFaults();
  }
}

// The 50/80 tags stand inside the plotting area, above the band strip, apart, wherever their
// curves run: under the plot, along the strip or on the bottom line; the layout check finds
// nothing on the graph.
TEST_F(GraphTest, FiftyEightyTagsStayOnThePlotAboveTheStrip) {
  struct Case {
    const char* what;
    bool output;
    float at50, at80;  // output levels of the two flat runs
  };
  const std::vector<Case> cases = {
      {"50 under the plot", true, 20.0f, 90.0f},
      {"50 on the strip's rows", true, 31.0f, 90.0f},
      {"both on the strip's rows", true, 31.0f, 31.5f},
      {"50 on the bottom line, 80 on the strip", true, 30.0f, 31.0f},
      {"gain: 80 under the plot", false, 60.0f, 40.0f},
  };
  const FrGeometry g = frGeometry(15);
  io0->hide();
  io1->hide();
  form->resize(400, 400);
  form->show();
  for (const Case& c : cases) {
    Curve row{};
    FrGraphRequest r;
    r.output = c.output;
    r.mode = CurveMode::FiftyEighty;
    r.current = &row;
    r.model = [&](int16_t level) {
      row = ramp(level == 50 ? c.at50 : c.at80, 0.0f);
      return true;
    };
    const FrGraphResult res = drawFrGraph(*fr, r);
    ASSERT_EQ(res.tags.size(), 2u) << c.what;
    const QRect area = frTagArea(g, r.strip);
    EXPECT_EQ(area, QRect(QPoint(35, 20), QPoint(290, 332))) << c.what;
    const QRect box80 = curveLegendBox(*fr, 3).translated(res.tags[0]);
    const QRect box50 = curveLegendBox(*fr, 2).translated(res.tags[1]);
    EXPECT_TRUE(area.contains(box80) && area.contains(box50)) << c.what;
    EXPECT_FALSE(box80.adjusted(-1, -1, 1, 1).intersects(box50)) << c.what;
    fk::processEvents();
    EXPECT_EQ(fk::layoutFaults(form.get()).filter(QStringLiteral("FR_Graph")).join("\n").toStdString(), "") << c.what;
  }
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
  EXPECT_EQ(res.scale.top, 70);

  // Every curve above the top, where no segment would show: the scale follows them up.
  r.model = [&](int16_t level) {
    row.fill(static_cast<float>(level) + 80.0f);
    return true;
  };
  res = drawIoGraph({io0, io1}, r);
  EXPECT_EQ(res.scale.top, 90);  // the flat 80 dB gain 10 dB below the top
  pts = ioCurvePoints(g, res.scale, res.table[0]);
  EXPECT_EQ(pts[0].second, g.top + 2 * g.cell);
  EXPECT_TRUE(ioSegmentDrawn(g, pts[0].second, pts[1].second));
  ASSERT_TRUE(io0->plot());
  EXPECT_GT(io0->plot()->curveLines, 0);
  r.model = model;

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

// Each tag's text stands in the middle of its box, with blank pixels all round; its box is
// centred on the point given and outlined in the tag's colour (or the one given).
TEST_F(GraphTest, TagTextsStandCentredInTheirBoxes) {
  const QRgb face = fk::toQColor(fk::syscolor::ButtonFace).rgb();
  for (int code = 0; code < 8; ++code) {
    fr->clear();
    fr->setDrawWidth(3);
    ASSERT_TRUE(drawCurveLegend(*fr, 100, 100, code));
    EXPECT_EQ(fr->drawWidth(), 3);
    ASSERT_EQ(fr->printedTexts().size(), 1);
    const fk::Canvas::PrintedText& t = fr->printedTexts().first();
    EXPECT_TRUE(t.tag);
    EXPECT_EQ(t.tagBox, curveLegendBox(*fr, code).translated(100, 100)) << code;
    const QRect& b = t.tagBox;
    EXPECT_LE(std::abs((100 - b.left()) - (b.right() - 100)), 1) << code;
    EXPECT_LE(std::abs((100 - b.top()) - (b.bottom() - 100)), 1) << code;
    EXPECT_EQ(fr->pixel(t.tagBox.left(), 100), colourOf(code < 4 ? kLegendColour : kLegendLetterColour)) << code;
    EXPECT_EQ(fr->pixel(t.tagBox.left() - 1, 100), face) << code;
    // The ink drawn lies where the picture records it, a blank pixel or more from the border,
    // as much blank on one side as on the other (give or take the odd pixel).
    const QRect ink = t.box.toRect();
    QRect drawn;
    for (int y = t.tagInside.top(); y <= t.tagInside.bottom(); ++y)
      for (int x = t.tagInside.left(); x <= t.tagInside.right(); ++x)
        if (fr->pixel(x, y) != face) drawn |= QRect(x, y, 1, 1);
    EXPECT_TRUE(ink.contains(drawn)) << code;
    EXPECT_GE(drawn.width() * 2, ink.width()) << code;
    const QRect clear = t.tagInside.adjusted(1, 1, -1, -1);
    EXPECT_TRUE(clear.contains(ink)) << code;
    EXPECT_LE(std::abs((ink.left() - t.tagInside.left()) - (t.tagInside.right() - ink.right())), 1) << code;
    EXPECT_LE(std::abs((ink.top() - t.tagInside.top()) - (t.tagInside.bottom() - ink.bottom())), 1) << code;
  }
  // Codes outside the table draw nothing; an outline colour of its own leaves the text's.
  fr->clear();
  EXPECT_FALSE(drawCurveLegend(*fr, 100, 100, 8));
  EXPECT_FALSE(drawCurveLegend(*fr, 100, 100, -1));
  EXPECT_TRUE(fr->printedTexts().isEmpty());
  EXPECT_TRUE(curveLegendBox(*fr, 8).isEmpty());
  EXPECT_EQ(fr->pixel(95, 100), face);
  EXPECT_TRUE(drawCurveLegend(*fr, 100, 100, 2, fk::rgb(0, 0, 0)));
  EXPECT_EQ(fr->pixel(fr->printedTexts().first().tagBox.left(), 100), colourOf(fk::rgb(0, 0, 0)));
  EXPECT_EQ(fr->foreColor(), kLegendColour);
}

// Tags set on curves: each box holds a point of its own curve's drawn part, as near the point
// it marks as the others' boxes allow, and keeps a blank pixel from them and inside the area.
TEST_F(GraphTest, TagsStandApartOnTheirOwnCurves) {
  const QRect area(QPoint(30, 26), QPoint(198, 266));
  auto line = [](int y0, int step) {
    std::vector<QPoint> pts;
    for (int k = 0; k < 15; ++k) pts.emplace_back(30 + 12 * k, y0 + step * k);
    return pts;
  };
  struct Case {
    const char* what;
    std::vector<CurveTag> tags;
    std::vector<QPoint> stay;  // tags expected at the point they mark ({-1, -1}: moved)
  };
  const std::vector<bool> offAtTen = {false, true, true, true, true, true, true, true, true, true, false, false,
                                      false, true,  true};
  const std::vector<Case> cases = {
      {"apart already", {{1, line(200, -5), {}, 10}, {0, line(100, 0), {}, 11}}, {{150, 150}, {162, 100}}},
      {"L and H on one line", {{1, line(122, 0), {}, 10}, {0, line(122, 0), {}, 11}}, {{150, 122}, {-1, -1}}},
      {"A to D on one line", {{4, line(200, 0), {}, 10}, {5, line(200, 0), {}, 11}, {6, line(200, 0), {}, 12},
                              {7, line(200, 0), {}, 13}},
       {{150, 200}, {-1, -1}, {-1, -1}, {-1, -1}}},
      {"crossing at the points they mark", {{5, line(218, -8), {}, 11}, {6, line(108, 2), {}, 12}},
       {{162, 130}, {-1, -1}}},
      {"on the top edge: moved into the area", {{3, line(26, 0), {}, 3}}, {{-1, -1}}},
      {"a curve off the grid about its point", {{4, line(100, 0), offAtTen, 11}}, {{-1, -1}}},
  };
  for (const Case& c : cases) {
    const std::vector<QPoint> at = placeCurveTags(*io0, area, c.tags);
    ASSERT_EQ(at.size(), c.tags.size()) << c.what;
    std::vector<QRect> boxes;
    for (size_t i = 0; i < at.size(); ++i) {
      const CurveTag& t = c.tags[i];
      const QRect box = curveLegendBox(*io0, t.code).translated(at[i]);
      EXPECT_TRUE(area.contains(box)) << c.what << " " << i;
      for (const QRect& other : boxes) EXPECT_FALSE(box.adjusted(-1, -1, 1, 1).intersects(other)) << c.what << " " << i;
      boxes.push_back(box);
      if (c.stay[i] != QPoint(-1, -1)) {
        EXPECT_EQ(at[i], c.stay[i]) << c.what << " " << i;
      }
      // A drawn segment of its own curve runs through the box.
      bool onCurve = false;
      for (size_t k = 1; k < t.points.size(); ++k) {
        if (!t.drawn.empty() && !t.drawn[k]) continue;
        for (int s = 0; s <= 12 && !onCurve; ++s)
          onCurve = box.contains(t.points[k - 1] + (t.points[k] - t.points[k - 1]) * s / 12);
      }
      EXPECT_TRUE(onCurve) << c.what << " " << i;
    }
  }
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
  expectNoResponseGraphFaults();
}
