/*
 * Checks the spreading of the 64 analyzer levels onto the 65-point grid: each grid place is
 * derived from the analyzer frequencies, and outputs are checked at fixed places and at worked
 * weights. It also checks that flat and linear inputs are reproduced, that only the bracketing
 * inputs matter, and what log blocks are written. Interpolation runs through the Tubecast file
 * utility, so its log lands in the fixture's folder with fixed stamps.
 */
#include "benchtools/interpolate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "bench_test_support.h"
#include "faderon/number_text.h"

namespace benchtools {
namespace {

using testing::BenchFiles;
using testing::ReadFile;

// Valid only for k < 64: up to k = 54 the step is 100 Hz (54 gives 5600 Hz), then the tail (55
// gives 5800, 63 gives 8000).
double Frequency(size_t k) {
  static const double tail[] = {5800, 5900, 6000, 6300, 6500, 6700, 7100, 7500, 8000};
  return k <= 54 ? 200.0 + 100.0 * static_cast<double>(k) : tail[k - 55];
}

TEST(Interpolate, PositionsAreTheRoundedGridPlaces) {
  for (size_t k = 0; k < 64; ++k) {
    // Position in semitones, rounded to 3 places; k = 0 gives 12·log2(200/198.425) ≈ 0.137, and k
    // = 63 gives 64.000.
    const double p = std::round(12.0 * std::log2(Frequency(k) / 198.425) * 1000.0) / 1000.0;
    EXPECT_DOUBLE_EQ(kFonixGridPositions[k], p) << k;
  }
}

class InterpolateTest : public BenchFiles {
 protected:
  // Prefilling with -1 exposes any grid point left unwritten.
  GridPoints Run(const FonixPoints& in) {
    GridPoints out;
    out.fill(-1.0f);
    General::interpolate(in, out, tubecast);
    return out;
  }
};

TEST_F(InterpolateTest, WorkedWeightsAndFixedPoints) {
  FonixPoints in;
  for (size_t k = 0; k < 64; ++k) in[k] = static_cast<float>(k * k % 17) + 0.25f * k;
  const GridPoints out = Run(in);
  // Outputs on an analyzer frequency take its value.
  const size_t fixed[][2] = {{0, 0}, {16, 3}, {28, 8}, {40, 18}, {52, 38}, {64, 63}};
  for (const auto& f : fixed) EXPECT_EQ(out[f[0]], in[f[1]]) << f[0];
  // Worked weights of the bracketing pair.
  const struct {
    size_t grid, k;
    double weight;
  } worked[] = {{1, 0, 0.863 / 7.019}, {41, 19, 0.155 / 0.805}, {50, 33, 0.312 / 0.488},
                {63, 62, 0.117 / 1.117}};
  for (const auto& w : worked) {
    // Worked example for grid 1: positions 0.137 and 7.156, so weight = (1 − 0.137)/(7.156 −
    // 0.137).
    const double expect = in[w.k] + (static_cast<double>(in[w.k + 1]) - in[w.k]) * w.weight;
    EXPECT_FLOAT_EQ(out[w.grid], static_cast<float>(expect)) << w.grid;
  }
}

TEST_F(InterpolateTest, FlatAndLinearInputsStayOnTheirLine) {
  FonixPoints flat;
  flat.fill(71.5f);
  for (float v : Run(flat)) EXPECT_EQ(v, 71.5f);

  FonixPoints line;
  for (size_t k = 0; k < 64; ++k) line[k] = static_cast<float>(2.0 * kFonixGridPositions[k] + 10);
  const GridPoints out = Run(line);
  // Grid 0 lies below the first position, so it takes line[0] (about 10.274), not 10.
  EXPECT_EQ(out[0], line[0]);
  for (size_t i = 1; i < 65; ++i) EXPECT_NEAR(out[i], 2.0 * i + 10, 1e-4) << i;
}

TEST_F(InterpolateTest, OnlyBracketingPointsEnter) {
  FonixPoints base;
  base.fill(60.0f);
  const GridPoints before = Run(base);
  const struct {
    size_t input;
    std::vector<size_t> moved;
  } cases[] = {{22, {43}}, {37, {}}, {39, {}}, {44, {}}, {47, {}}, {50, {}}, {53, {}}};
  for (const auto& c : cases) {
    FonixPoints in = base;
    in[c.input] = 90.0f;
    const GridPoints out = Run(in);
    std::vector<size_t> moved;
    for (size_t i = 0; i < 65; ++i) {
      if (out[i] != before[i]) moved.push_back(i);
    }
    EXPECT_EQ(moved, c.moved) << c.input;
  }
}

TEST_F(InterpolateTest, LogBlocksByteExact) {
  FonixPoints in;
  in.fill(50.0f);
  in[0] = 1.5f;
  in[1] = -12.25f;
  in[2] = 1e-05f;
  const GridPoints out = Run(in);
  std::string inputs, outputs;
  for (float v : in) inputs += faderon::NumberText(v) + ",";
  for (float v : out) outputs += faderon::NumberText(v) + ",";
  // The first values check number formatting such as "1E-05".
  EXPECT_EQ(inputs.substr(0, 20), "1.5,-12.25,1E-05,50,");
  const std::string stamp = "2024-01-02T03:04:05: ";
  EXPECT_EQ(ReadFile(folder + "/TubecastData.log"),
            stamp + "interpolate(): fonixDataIn Data coming in\r\n" + inputs + "\r" + stamp +
                "End\r\n" + stamp + "interpolate(): interpolatedResponse Data\r\n" + outputs +
                "\r" + stamp + "End\r\n");
}

TEST_F(InterpolateTest, LoggingOffLeavesTheFileAlone) {
  Write("TubecastData.log", "kept");
  FonixPoints in;
  in.fill(40.0f);
  tubecast.DoLogging(false);
  const GridPoints quiet = Run(in);
  tubecast.DoLogging(true);
  // The result must not depend on logging, and re-enabled logging appends after "kept".
  EXPECT_EQ(quiet, Run(in));
  const std::string text = ReadFile(folder + "/TubecastData.log");
  EXPECT_EQ(text.substr(0, 4), "kept");
  EXPECT_GT(text.size(), 4u);
}

}  // namespace
}  // namespace benchtools
