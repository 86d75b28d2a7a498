// The Veltra6 graphs: the kit's painter and pure functions with the six-channel profile.
#include "formkit/formkit.h"
#include "formkit/testing.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/graphs/fr_graph.h"
#include "screenkit/graphs/io_graph.h"

#include <gtest/gtest.h>

#include <QColor>

#include <memory>

using namespace screenkit::graphs;

namespace {

class Veltra6GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    form = std::make_unique<fk::Form>("Graphs");
    fr = new fk::Canvas(form.get(), "FR_Graph", 0);
    fr->resize(379, 459);
    io = new fk::Canvas(form.get(), "IO_Curve_Graph", 0);
    io->resize(309, 425);
  }
  static QRgb colourOf(fk::VbColor c) { return fk::toQColor(c).rgb(); }
  // The six-channel request of the response graph.
  FrGraphRequest request(Curve* row, int twips = 15) {
    FrGraphRequest r;
    r.twipsPerPixel = twips;
    r.current = row;
    r.strip = sixChannelStrip();
    return r;
  }
  std::unique_ptr<fk::Form> form;
  fk::Canvas* fr = nullptr;
  fk::Canvas* io = nullptr;
};

TEST_F(Veltra6GraphTest, ScaleNumbersAndHalfPixels) {
  EXPECT_EQ(scaleNumber(130), "130");
  EXPECT_EQ(scaleNumber(30), " 30");
  EXPECT_EQ(scaleNumber(0), "  0");
  EXPECT_EQ(scaleNumber(-30), "-30");
  // 3.2 pixels per dB: a half pixel goes to the even row (2.5 and 1.5 to 2, 0.5 to 0).
  EXPECT_EQ(valueToY(30.78125, valueScale(true), 340, 320), 338);
  EXPECT_EQ(valueToY(30.46875, valueScale(true), 340, 320), 338);
  EXPECT_EQ(valueToY(30.15625, valueScale(true), 340, 320), 340);
}

TEST_F(Veltra6GraphTest, ChannelStripEdgesInBothScales) {
  for (auto [twips, edges] : {std::pair{15, std::vector<int>{35, 129, 189, 217, 241, 269, 293}},
                              std::pair{12, std::vector<int>{35, 152, 227, 262, 292, 327, 357}}}) {
    const FrGeometry g = frGeometry(twips);
    const ChannelStrip strip = sixChannelStrip();
    ASSERT_EQ(strip.points.size(), 6u);
    EXPECT_EQ(35, edges[0]);
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(37 + g.step * strip.points[k], edges[k + 1]) << twips << " " << k;
    Curve row{};
    row.fill(0.0f);
    drawFrGraph(*fr, request(&row, twips));
    // Each band row at the bottom is in its channel's colour.
    for (size_t k = 0; k < 6; ++k) {
      int x = edges[k] + 1;
      while ((x - g.left) % g.cell == 0) ++x;  // off the grid's columns
      EXPECT_EQ(fr->pixel(x, g.bottom - 4), colourOf(sixChannelColours()[k])) << twips << " " << k;
    }
  }
  EXPECT_EQ(frGeometry(12).bottom, 420);
  EXPECT_EQ(frGeometry(12).right, 355);
}

TEST_F(Veltra6GraphTest, CurveOffThePlotIsLeftOutAndAWhollyOffOneMovesTheScale) {
  Curve row{};
  row.fill(40.0f);
  row[20] = row[21] = row[22] = -80.0f;  // below 30 dB SPL, too deep for any scale to hold it whole
  FrGraphResult res = drawFrGraph(*fr, request(&row));
  ASSERT_TRUE(res.current);
  EXPECT_EQ(res.scale.top, 130);
  for (int i = 21; i <= 22; ++i) EXPECT_FALSE(res.current->drawn[static_cast<size_t>(i)]) << i;
  EXPECT_TRUE(res.current->drawn[10]);
  // Wholly below: the scale moves down to 0 to 100 dB SPL, the nearest place that holds it.
  row.fill(10.0f);
  res = drawFrGraph(*fr, request(&row));
  EXPECT_EQ(res.scale.top, 100);
  EXPECT_EQ(res.current->points[10].y(), 340 - 32);
  EXPECT_EQ(fr->pixel(35 + 4 * 10, 340 - 32), colourOf(sideColour(0)));
  // Above the top: left out, never drawn along the top line.
  row.fill(110.0f);
  row[20] = row[21] = row[22] = 260.0f;
  res = drawFrGraph(*fr, request(&row));
  EXPECT_EQ(res.scale.top, 130);
  for (int i = 21; i <= 22; ++i) EXPECT_FALSE(res.current->drawn[static_cast<size_t>(i)]) << i;
  EXPECT_NE(fr->pixel(35 + 4 * 21 - 2, 20), colourOf(sideColour(0)));
  EXPECT_TRUE(res.current->drawn[20]);
  // Wholly above: the scale moves up to 100 to 200 dB SPL.
  row.fill(195.0f);
  res = drawFrGraph(*fr, request(&row));
  EXPECT_EQ(res.scale.top, 200);
  for (int i = 1; i < kCurvePoints; ++i) EXPECT_TRUE(res.current->drawn[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(res.current->points[10].y(), 20 + 16);
  EXPECT_EQ(fr->pixel(35 + 4 * 10, 20 + 16), colourOf(sideColour(0)));
}

TEST_F(Veltra6GraphTest, FailingFiftyEightyRunLeavesGridAndLabelsOnly) {
  Curve row{};
  row.fill(80.0f);
  FrGraphRequest r = request(&row);
  r.mode = CurveMode::FiftyEighty;
  int runs = 0;
  r.model = [&](int16_t level) {
    ++runs;
    return level != 80;
  };
  FrGraphResult res = drawFrGraph(*fr, r);
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(res.current);
  EXPECT_FALSE(res.comparison);
  // The grid is there, the curve at 80 dB SPL is not.
  EXPECT_EQ(fr->pixel(35 + 16, 100), colourOf(kGridColour));
  EXPECT_NE(fr->pixel(35 + 4 * 3, 340 - 160), colourOf(sideColour(0)));
}

TEST_F(Veltra6GraphTest, InputOutputSamplesTheSixPointsOncePerLevel) {
  Curve row{};
  int runs = 0;
  IoGraphRequest r;
  r.twipsPerPixel = 12;
  r.channelPoints = sixChannelPoints();
  r.colours = sixChannelColours();
  r.row = &row;
  r.inputLevel = 50;
  r.model = [&](int16_t level) {
    ++runs;
    for (int i = 0; i < kCurvePoints; ++i) row[static_cast<size_t>(i)] = static_cast<float>(level + i);
    if (level == 100) row[61] = 500.0f;  // channel 6 leaves the plot at its last point
    return true;
  };
  const IoGraphResult res = drawIoGraph({io}, r);
  ASSERT_TRUE(res.drawn);
  EXPECT_EQ(runs, kIoLevels);
  EXPECT_EQ(row[0], 50.0f);  // back at the input level's response
  ASSERT_EQ(res.table.size(), 6u);
  const int points[6] = {11, 32, 42, 48, 55, 61};
  for (size_t ch = 0; ch < 6; ++ch) EXPECT_EQ(res.table[ch][0], 30.0f + static_cast<float>(points[ch])) << ch;
  const IoGeometry g = ioGeometry(12);
  EXPECT_EQ(g.top, 36);
  EXPECT_EQ(g.bottom, 376);
  EXPECT_EQ(g.right, 268);
  const auto pts = ioCurvePoints(g, valueScale(true), res.table[5]);
  EXPECT_FALSE(ioSegmentDrawn(g, pts[13].second, pts[14].second));
  EXPECT_TRUE(ioSegmentDrawn(g, pts[0].second, pts[1].second));
}

}  // namespace
