// The two-channel graph profile on the kit's painters: strip colours and edges, the plotted
// values of the response graph, the input/output curves at points 25 and 50 with "L" and "H".
#include "formkit/formkit.h"
#include "formkit/testing.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/graphs/four_channel.h"
#include "screenkit/graphs/two_channel.h"

#include <gtest/gtest.h>

#include <memory>

using namespace screenkit::graphs;

namespace {

class TwoChannelGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    form = std::make_unique<fk::Form>("Graphs");
    fr = new fk::Canvas(form.get(), "FR_Graph");
    fr->resize(303, 367);
    io = new fk::Canvas(form.get(), "IO_Curve_Graph");
    io->resize(kFourChannelIoWidth, kFourChannelIoHeight);
  }
  static QRgb colourOf(fk::VbColor c) { return fk::toQColor(c).rgb(); }
  std::unique_ptr<fk::Form> form;
  fk::Canvas* fr = nullptr;
  fk::Canvas* io = nullptr;
};

TEST_F(TwoChannelGraphTest, ResponseValuesAndTheStripOfTwoChannels) {
  Curve row{};
  row.fill(80.0f);
  FrGraphRequest r;
  r.current = &row;
  applyTwoChannelProfile(r);
  FrGraphResult res = drawFrGraph(*fr, r);
  ASSERT_TRUE(res.current.has_value());
  for (int i : {0, 32, 64}) EXPECT_EQ(res.current->points[static_cast<size_t>(i)].y(), 180) << i;
  const int edges[3] = {35, 185, 291};
  for (int k = 0; k < 2; ++k) {
    for (int x : {edges[k] + 1, edges[k + 1] - 1}) {
      int px = x;
      while ((px - 35) % 16 == 0) ++px;  // off the grid's columns
      EXPECT_EQ(fr->pixel(px, 336), colourOf(twoChannelColours()[static_cast<size_t>(k)])) << k << " at " << px;
    }
  }
  // Gain: 30 dB above the input level of 50.
  row.fill(80.0f);
  r.output = false;
  res = drawFrGraph(*fr, r);
  ASSERT_TRUE(res.current.has_value());
  EXPECT_EQ(res.current->points[20].y(), 148);
}

TEST_F(TwoChannelGraphTest, ALinearAidsCurvesRunToTheTopWithLAndHTags) {
  // A linear aid of 40 dB gain at every point.
  Curve row{};
  IoGraphRequest r;
  r.row = &row;
  int runs = 0;
  r.model = [&row, &runs](int16_t level) {
    ++runs;
    row.fill(static_cast<float>(level + 40));
    return true;
  };
  applyTwoChannelProfile(r);
  const IoGraphResult res = drawIoGraph({io}, r);
  ASSERT_TRUE(res.drawn);
  EXPECT_LE(runs, kIoLevels + 1);  // one run per level (and the input level again)
  ASSERT_EQ(res.table.size(), 2u);
  const auto pts = ioCurvePoints(ioGeometry(15), valueScale(true), res.table[0]);
  EXPECT_EQ(pts[0], std::make_pair(30, int32_t{170}));
  EXPECT_EQ(pts[12], std::make_pair(174, int32_t{26}));
  const IoGeometry g = ioGeometry(15);
  for (int k = 1; k <= 12; ++k) EXPECT_TRUE(ioSegmentDrawn(g, pts[k - 1].second, pts[k].second)) << k;
  for (int k = 13; k <= 14; ++k) EXPECT_FALSE(ioSegmentDrawn(g, pts[k - 1].second, pts[k].second)) << k;
  ASSERT_EQ(res.legends.size(), 2u);
  EXPECT_EQ(res.legends[0], std::make_pair(150, int32_t{50}));  // "L" at vertex 10
  EXPECT_EQ(res.legends[1], std::make_pair(162, int32_t{38}));  // "H" at vertex 11
}

}  // namespace
