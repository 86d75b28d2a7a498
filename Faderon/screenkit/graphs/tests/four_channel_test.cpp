// The four-channel graph profile on the kit's painter: band strip by pixel edges, the
// input/output graph's points, line width and "A" to "D" tags.
#include "formkit/formkit.h"
#include "formkit/testing.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/graphs/four_channel.h"
#include "screenkit/graphs/legend.h"

#include <gtest/gtest.h>

#include <memory>

using namespace screenkit::graphs;

namespace {

class FourChannelGraphTest : public ::testing::Test {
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

TEST_F(FourChannelGraphTest, StripRunsBetweenItsPixelEdgesInTheNormalLayout) {
  Curve row{};
  row.fill(0.0f);
  FrGraphRequest r;
  r.twipsPerPixel = 12;  // the profile keeps the normal layout
  r.current = &row;
  applyFourChannelProfile(r);
  drawFrGraph(*fr, r);
  const int edges[5] = {35, 129, 185, 237, 291};
  for (int k = 0; k < 4; ++k) {
    for (int x : {edges[k] + 1, edges[k + 1] - 1}) {
      int px = x;
      while ((px - 35) % 16 == 0) ++px;  // off the grid's columns
      EXPECT_EQ(fr->pixel(px, 336), colourOf(fourChannelColours()[static_cast<size_t>(k)])) << k << " at " << px;
    }
  }
}

TEST_F(FourChannelGraphTest, InputOutputCurvesAtTheirPointsWithTagsAtEightyToNinetyFive) {
  // Output = input + point / 4: the four curves are apart and straight.
  Curve row{};
  IoGraphRequest r;
  r.row = &row;
  r.model = [&row](int16_t level) {
    for (int i = 0; i < kCurvePoints; ++i) row[static_cast<size_t>(i)] = static_cast<float>(level + i / 4);
    return true;
  };
  applyFourChannelProfile(r);
  const IoGraphResult res = drawIoGraph({io}, r);
  ASSERT_TRUE(res.drawn);
  ASSERT_EQ(res.table.size(), 4u);
  const int points[4] = {10, 32, 45, 58};
  for (size_t ch = 0; ch < 4; ++ch) EXPECT_EQ(res.table[ch][0], 30.0f + static_cast<float>(points[ch] / 4)) << ch;
  ASSERT_EQ(res.legends.size(), 4u);
  for (size_t ch = 0; ch < 4; ++ch) {
    const int k = 10 + static_cast<int>(ch);
    const float v = res.table[ch][static_cast<size_t>(k)];
    EXPECT_EQ(res.legends[ch].first, 30 + 12 * k) << ch;
    EXPECT_EQ(res.legends[ch].second, valueToY(v, valueScale(true), 266, 240)) << ch;
    // The tag's black box: its left edge beside the anchor (the curves run apart there).
    ASSERT_EQ(res.tags.size(), 4u);
    EXPECT_EQ(res.tags[ch], QPoint(res.legends[ch].first, res.legends[ch].second)) << ch;
    EXPECT_EQ(io->pixel(res.tags[ch].x() + curveLegendBox(*io, 4 + static_cast<int>(ch)).left(), res.tags[ch].y()),
              colourOf(kLegendLetterColour))
        << ch;
  }
  // Curve A's first segment in its colour.
  const auto pts = ioCurvePoints(ioGeometry(15), valueScale(true), res.table[0]);
  const int x = (pts[0].first + pts[1].first) / 2;
  const int y = (pts[0].second + pts[1].second) / 2;
  EXPECT_EQ(io->pixel(x, y), colourOf(fourChannelColours()[0]));
}

}  // namespace
