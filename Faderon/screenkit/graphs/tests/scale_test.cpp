/*
 * Tests the graph scale helpers: half-to-even rounding clamped to int32, moving a 100 dB window to
 * fit the plotted values, mapping values to pixel rows on the response and input/output plots, the
 * plot geometry at two sizes, and the scale numbers and captions.
 */
#include "screenkit/graphs/eq_bands.h"
#include "screenkit/graphs/scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace screenkit::graphs;

// Ties go to the even neighbour (2.5 gives 2, -1.5 gives -2). Values past the int32 range clamp to
// its ends, and NaN is expected to give the minimum.
TEST(GraphScale, RoundsHalfToEvenAndClampsWide) {
  struct Case {
    double in;
    int32_t out;
  } cases[] = {
      {0.5, 0},     {1.5, 2},     {2.5, 2},    {-0.5, 0},   {-1.5, -2},  {2.4999, 2}, {2.5001, 3},
      {1e300, std::numeric_limits<int32_t>::max()},        {-1e300, std::numeric_limits<int32_t>::min()},
      {INFINITY, std::numeric_limits<int32_t>::max()},     {NAN, std::numeric_limits<int32_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
}

// A scale follows values off it in steps of 10 dB, no further than numbers of three characters.
TEST(GraphScale, FollowsValuesOffItInStepsOfTenDecibels) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    ValueScale s;
    float lowest, highest;
    int top;  // of the scale followed
  } cases[] = {
      {"on the scale", {130, 30}, 40.0f, 90.0f, 130},
      {"straddling it", {70, -30}, -80.0f, 120.0f, 70},
      {"just above the bottom", {130, 30}, 10.0f, 31.0f, 120},
      {"15 dB below", {70, -30}, -60.0f, -45.0f, 40},
      {"on a step", {70, -30}, -60.0f, -50.0f, 40},
      {"far below: bottom -90", {130, 30}, -1e30f, -500.0f, 10},
      {"above the top", {70, -30}, 75.0f, 92.0f, 110},
      {"far above: top 990", {130, 30}, 2000.0f, 1e30f, 990},
      {"none finite", {130, 30}, inf, -inf, 130},
      {"not a number", {130, 30}, NAN, NAN, 130},
  };
  for (const Case& c : cases) {
    const ValueScale f = followedScale(c.s, c.lowest, c.highest);
    EXPECT_EQ(f.top, c.top) << c.what;
    // Every followed scale stays 100 dB wide, so checking the top and this span fixes the bottom
    // too.
    EXPECT_EQ(f.top - f.bottom, 100) << c.what;
  }
}

TEST(GraphScale, ValuesMapToPixelsOnBothPlots) {
  const FrGeometry fr = frGeometry(15);
  const FrGeometry frLarge = frGeometry(12);
  const IoGeometry io = ioGeometry(15);
  const IoGeometry ioLarge = ioGeometry(12);
  struct Case {
    double v;
    bool output;
    int bottomY, span;
    int32_t y;
  } cases[] = {
      {30, true, fr.bottom, fr.span(), 340},    {130, true, fr.bottom, fr.span(), 20},
      {-30, false, fr.bottom, fr.span(), 340},  {70, false, fr.bottom, fr.span(), 20},
      {40, true, fr.bottom, fr.span(), 308},    // 3.2 pixels per dB
      {30.15625, true, fr.bottom, fr.span(), 340},  // n = 0.5 -> 0 (even)
      {30.46875, true, fr.bottom, fr.span(), 338},  // n = 1.5 -> 2 (even)
      {130, true, frLarge.bottom, frLarge.span(), 20}, {31, true, frLarge.bottom, frLarge.span(), 416},
      {30, true, io.bottom, io.span(), 266},    {130, true, io.bottom, io.span(), 26},
      {0, false, ioLarge.bottom, ioLarge.span(), 274},  // 30 dB x 3.4 = 102
      // Far outside every scale: computed wide and clamped, never wrapped round.
      {1e9, true, fr.bottom, fr.span(), std::numeric_limits<int32_t>::min()},
      {-1e9, true, fr.bottom, fr.span(), std::numeric_limits<int32_t>::max()},
      {-20000, true, fr.bottom, fr.span(), 340 + 64096},
      {NAN, true, fr.bottom, fr.span(), std::numeric_limits<int32_t>::max()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(valueToY(c.v, valueScale(c.output), c.bottomY, c.span), c.y) << c.v;
}

// Points sit step pixels apart from left, so 35 + 64 × 4 = 291 and 35 + 64 × 5 = 355 give the
// right edges. levelX(100), the highest input level, likewise lands on the right edge.
TEST(GraphScale, GeometryOfBothLayouts) {
  FrGeometry a = frGeometry(15), b = frGeometry(12);
  EXPECT_EQ(std::make_tuple(a.cell, a.step, a.left, a.right, a.top, a.bottom), std::make_tuple(16, 4, 35, 291, 20, 340));
  EXPECT_EQ(std::make_tuple(b.cell, b.step, b.left, b.right, b.top, b.bottom), std::make_tuple(20, 5, 35, 355, 20, 420));
  EXPECT_EQ(a.pointX(64), 291);
  EXPECT_EQ(b.pointX(64), 355);
  IoGeometry c = ioGeometry(15), d = ioGeometry(12);
  EXPECT_EQ(std::make_tuple(c.cell, c.left, c.right, c.top, c.bottom), std::make_tuple(12, 30, 198, 26, 266));
  EXPECT_EQ(std::make_tuple(d.cell, d.left, d.right, d.top, d.bottom), std::make_tuple(17, 30, 268, 36, 376));
  EXPECT_EQ(c.levelX(100), 198);
  EXPECT_EQ(valueScale(true).bottom, 30);
  EXPECT_EQ(valueScale(false).top, 70);
}

// Scale numbers are padded on the left to three characters. Fader positions go in 5 dB steps from
// 30: 30 + 14 × 5 = 100, and level 50 is position 4. Band 13 is past the last band and gives an
// empty tooltip.
TEST(GraphScale, ScaleNumbersAndCaptions) {
  EXPECT_EQ(scaleNumber(130), "130");
  EXPECT_EQ(scaleNumber(-30), "-30");
  EXPECT_EQ(scaleNumber(70), " 70");
  EXPECT_EQ(scaleNumber(0), "  0");
  EXPECT_EQ(scaleNumber(-5), " -5");
  EXPECT_EQ(inputLevelOfFader(0), 30);
  EXPECT_EQ(inputLevelOfFader(14), 100);
  EXPECT_EQ(faderOfInputLevel(50), 4);
  EXPECT_EQ(eqBandTooltip(1), "<250 Hz");
  EXPECT_EQ(eqBandTooltip(2), "500 Hz");
  EXPECT_EQ(eqBandTooltip(12), "7250 Hz");
  EXPECT_EQ(eqBandTooltip(13), "");
}
