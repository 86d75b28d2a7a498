// The charts as data: pie slices and program labels, histogram bars and averages, and the
// feedback plot with its energy text.
#include <gtest/gtest.h>

#include "datalog/charts.h"
#include "datalog/engine.h"

namespace datalog {
namespace {

class Charts : public ::testing::Test {
 protected:
  void SetUp() override { DataLog() = DataLogState{}; }
  PieChart pieFor(std::array<int64_t, 6> times) {
    d.ProgramTime = times;
    ComputeProgramUsage();
    return ProgramUsagePie();
  }
  DataLogState& d = DataLog();
};

TEST_F(Charts, PieSlicesRunFromJustAfterZeroToJustBeforeTheFullCircle) {
  struct Slice {
    int program;
    double start, end;
  };
  struct Case {
    const char* what;
    std::array<int64_t, 6> times;
    std::vector<Slice> slices;
  };
  const Case cases[] = {
      {"50/30/20", {50, 0, 30, 20, 0, 0}, {{0, 0.001, 50}, {2, 50, 80}, {3, 80, 99.999}}},
      {"program 1 alone", {7, 0, 0, 0, 0, 0}, {{0, 0.001, 100}}},
      {"telecoil alone", {0, 0, 0, 0, 9, 0}, {{4, 0, 99.999}}},
      {"no usage", {0, 0, 0, 0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PieChart pie = pieFor(c.times);
    ASSERT_EQ(pie.slices.size(), c.slices.size());
    for (size_t i = 0; i < c.slices.size(); ++i) {
      EXPECT_EQ(pie.slices[i].colour, PieColour(c.slices[i].program));
      EXPECT_DOUBLE_EQ(pie.slices[i].start, c.slices[i].start);
      EXPECT_DOUBLE_EQ(pie.slices[i].end, c.slices[i].end);
    }
    for (int p = 0; p < 5; ++p) EXPECT_EQ(pie.labels[p].visible, c.times[p] != 0) << p;
  }
  const PieChart pie = pieFor({50, 0, 30, 20, 0, 0});
  EXPECT_EQ(pie.labels[0].caption, "Program 1  50%");
  EXPECT_EQ(pie.labels[2].caption, "Program 3  30%");
  EXPECT_EQ(pie.labels[3].caption, "Program 4  20%");
  EXPECT_EQ(pie.labels[3].colour, 0xC00000u);
  EXPECT_EQ(pieFor({0, 0, 0, 0, 9, 0}).labels[4].caption, "Telecoil  100%");
}

TEST_F(Charts, WearingHistogramInPercentOfPeriods) {
  d.WearingHistogram[12] = 1;
  d.WearingHistogram[15] = 3;
  d.LogClock = 1505;
  Histogram h = WearingTimeHistogram(223);
  ASSERT_EQ(h.bars.size(), 16u);
  EXPECT_DOUBLE_EQ(h.bars[12].left, 366);
  EXPECT_DOUBLE_EQ(h.bars[12].right, 380);
  // 75 % at the most: 120 % fills the box, the highest bar ends at the top label "100" below it.
  EXPECT_EQ(h.fullScale, 120);
  EXPECT_DOUBLE_EQ(h.bars[12].top, 177);  // 25 %: 223 - 25 x 223/120
  EXPECT_DOUBLE_EQ(h.bars[12].bottom, 223);
  EXPECT_DOUBLE_EQ(h.bars[15].top, 84);   // 75 %
  EXPECT_DOUBLE_EQ(h.bars[0].top, 223);   // nothing
  EXPECT_EQ(h.average, "Average Time Per Wearing  0.00 Hrs");  // no push-button event
  d.CountPB = 5;
  EXPECT_EQ(WearingTimeHistogram(223).average, "Average Time Per Wearing  50.17 Hrs");
}

TEST_F(Charts, VCHistogramInPercentOfSettingsCounted) {
  d.VCCounts[0][0] = 2;   // position 0 still draws
  d.VCCounts[1][10] = 1;
  d.VCCounts[2][30] = 1;  // 29 and above share the last bin
  Histogram h = VCSettingHistogram(300);
  ASSERT_EQ(h.bars.size(), 30u);
  EXPECT_EQ(h.fullScale, 60);
  EXPECT_DOUBLE_EQ(h.bars[0].top, 50);    // 50 %, level with the top label
  EXPECT_DOUBLE_EQ(h.bars[10].top, 175);  // 25 %
  EXPECT_DOUBLE_EQ(h.bars[29].top, 175);
  EXPECT_DOUBLE_EQ(h.bars[29].left, 469);
  EXPECT_DOUBLE_EQ(h.bars[5].top, 300);
  EXPECT_EQ(h.average, "Average VC Setting 0");  // no VC event counted
  d.CountVC = 4;
  EXPECT_EQ(VCSettingHistogram(300).average, "Average VC Setting 10");  // (0 + 10 + 30) / 4
}

// The scale grows with the highest bar so that it always ends at or below the top label, a
// sixth of the box under the top edge.
TEST_F(Charts, PercentScaleLeavesRoomAboveTheHighestBar) {
  struct Case {
    double highest;
    int fullScale;
    std::array<std::string, 6> sides;
  } cases[] = {
      {0, 30, {" 25", " 20", " 15", " 10", "   5", "   0"}},
      {25, 30, {" 25", " 20", " 15", " 10", "   5", "   0"}},
      {25.5, 60, {" 50", " 40", " 30", " 20", " 10", "   0"}},
      {30, 60, {" 50", " 40", " 30", " 20", " 10", "   0"}},
      {50, 60, {" 50", " 40", " 30", " 20", " 10", "   0"}},
      {51, 120, {"100", " 80", " 60", " 40", " 20", "   0"}},
      {100, 120, {"100", " 80", " 60", " 40", " 20", "   0"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PercentFullScale(c.highest), c.fullScale) << c.highest;
    EXPECT_EQ(PercentSideLabels(c.fullScale), c.sides) << c.highest;
  }
  // A single wearing time: 100 % of the periods, its bar ends a sixth of the box below its top.
  d.WearingHistogram[3] = 7;
  const Histogram h = WearingTimeHistogram(240);
  EXPECT_EQ(h.sides[0], "100");
  EXPECT_DOUBLE_EQ(h.bars[3].top, 40);
}

TEST_F(Charts, FeedbackPlotAndItsEnergy) {
  FeedbackPlot plot = FeedbackCoefficientPlot();
  ASSERT_EQ(plot.segments.size(), 7u + 39u);
  EXPECT_EQ(plot.energy, "10*Log Sum of COEF squared -50.000");
  EXPECT_TRUE(plot.logOfZero);
  for (size_t i = 7; i < plot.segments.size(); ++i) EXPECT_DOUBLE_EQ(plot.segments[i].y1, 110);

  ferrin::Ferrin_DataLog r{};
  SimulateDataLog(r);
  plot = FeedbackCoefficientPlot();
  EXPECT_EQ(plot.energy, "10*Log Sum of COEF squared 11.085");
  EXPECT_FALSE(plot.logOfZero);
  EXPECT_DOUBLE_EQ(plot.segments[7 + 1].y1, 114);  // -1/40: 113.75
  EXPECT_EQ(plot.segments[7].colour, kGreen);
  EXPECT_EQ(plot.segments[7].width, 3);

  d.FeedbackCoefs.fill(0);
  d.FeedbackCoefs[3] = 1;  // a word of 8388608
  plot = FeedbackCoefficientPlot();
  EXPECT_DOUBLE_EQ(plot.segments[7 + 3].y1, -40);
  EXPECT_EQ(plot.energy, "10*Log Sum of COEF squared 00.000");
  d.FeedbackCoefs[3] = 0.5;
  EXPECT_EQ(FeedbackCoefficientPlot().energy, "10*Log Sum of COEF squared -06.020");
}

}  // namespace
}  // namespace datalog
