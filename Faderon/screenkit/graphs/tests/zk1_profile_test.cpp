// The ZK1 graph profile on the kit's painters: output top 140, halves to even, clamping and
// skipped bottom segments, the two channels' points and their "L" and "H" tags.
#include "formkit/formkit.h"
#include "formkit/testing.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/graphs/legend.h"
#include "screenkit/graphs/zk1_profile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace screenkit::graphs;

namespace {

class Zk1GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    form = std::make_unique<fk::Form>("Graphs");
    fr = new fk::Canvas(form.get(), "FR_Graph");
    fr->resize(303, 367);
    io = new fk::Canvas(form.get(), "IO_Curve_Graph");
    io->resize(208, 301);
  }
  static QRgb colourOf(fk::VbColor c) { return fk::toQColor(c).rgb(); }
  std::unique_ptr<fk::Form> form;
  fk::Canvas* fr = nullptr;
  fk::Canvas* io = nullptr;
};

TEST_F(Zk1GraphTest, ResponseMapsOntoFortyToOneFortyAndSkipsTheBottom) {
  // Too wide for any scale to hold whole; the display's own holds as many points as any.
  Curve row{};
  row.fill(90.0f);
  row[5] = row[6] = -200.0f;
  struct Case {
    int point;
    float value;
    int y;
  } cases[] = {{0, 140.0f, 20},     {1, 150.0f, 20},  // top, clamped
               {2, 90.0f, 180},     {3, 40.46875f, 338},  // n = 1.5 goes to 2
               {4, 40.15625f, 340}};  // n = 0.5 goes to 0
  for (const Case& c : cases) row[static_cast<size_t>(c.point)] = c.value;
  FrGraphRequest r;
  r.current = &row;
  applyZk1Profile(r);
  const FrGraphResult res = drawFrGraph(*fr, r);
  ASSERT_TRUE(res.current);
  for (const Case& c : cases) EXPECT_EQ(res.current->points[static_cast<size_t>(c.point)].y(), c.y) << c.point;
  EXPECT_EQ(res.scale.top, 140);
  // Points 4 to 6 lie on or below the bottom line: none of their segments is drawn.
  EXPECT_TRUE(res.current->drawn[4]);
  EXPECT_FALSE(res.current->drawn[5]);
  EXPECT_FALSE(res.current->drawn[6]);
  EXPECT_TRUE(res.current->drawn[7]);
  // No band strip: the bottom rows between grid columns keep the background.
  EXPECT_NE(fr->pixel(300 - 10, 336), colourOf(fk::rgb(255, 0, 255)));
  // The gain display keeps -30 to 70: 60 dB SPL at input 60 lies at 0 dB.
  row.fill(60.0f);
  r.output = false;
  r.inputLevel = 60;
  EXPECT_EQ(drawFrGraph(*fr, r).current->points[10].y(), 244);
}

TEST_F(Zk1GraphTest, InputOutputChannelsAtTheChosenFrequenciesWithTheirTags) {
  Curve row{};
  std::vector<int16_t> levels;
  const std::function<bool(int16_t)> r_model = [&](int16_t level) {
    levels.push_back(level);
    for (int i = 0; i < kCurvePoints; ++i) row[static_cast<size_t>(i)] = static_cast<float>(level + i);
    return true;
  };
  struct Case {
    int16_t lc, hc;
    int low, high;
  } cases[] = {{1, 2, 16, 52}, {2, 1, 28, 40}};
  for (const Case& c : cases) {
    levels.clear();
    IoGraphRequest r;
    r.row = &row;
    r.model = r_model;
    applyZk1Profile(r, c.lc, c.hc);
    const IoGraphResult res = drawIoGraph({io}, r);
    ASSERT_TRUE(res.drawn);
    EXPECT_EQ(levels.size(), 15u);  // one model run per input level
    EXPECT_EQ(res.table[0][0], 30.0f + c.low) << c.lc;
    EXPECT_EQ(res.table[1][14], 100.0f + c.high) << c.hc;
    ASSERT_EQ(res.legends.size(), 2u);
    EXPECT_EQ(res.legends[0].first, 174);  // "L" at 90 dB SPL
    EXPECT_EQ(res.legends[1].first, 186);  // "H" at 95 dB SPL
    // Output tops at 140: input 90 with 16 on it lies at 106 dB SPL.
    EXPECT_EQ(res.legends[0].second, valueToY(90.0 + c.low, valueScale(true, 140), 266, 240));
  }
  // The last tag drawn: "L"'s box edge in dark blue.
  EXPECT_EQ(io->pixel(174 + curveLegendBox(*io, 1).left(), valueToY(90.0 + 28, valueScale(true, 140), 266, 240)),
            colourOf(kLegendColour));
}

}  // namespace
