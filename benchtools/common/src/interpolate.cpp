/*
 * Maps the analyzer's 64 levels onto the 65-point grid by linear interpolation along the grid
 * axis, using the fixed grid position of each analyzer frequency. The input and the result are
 * each written as a value block to the Tubecast data log.
 */
#include "benchtools/interpolate.h"

#include "faderon/number_text.h"

namespace benchtools {

const std::array<double, 64> kFonixGridPositions = {
    0.137,  7.156,  12.137, 16.000, 19.156, 21.825, 24.137, 26.176,  //
    28.000, 29.650, 31.156, 32.542, 33.825, 35.020, 36.137, 37.186,  //
    38.176, 39.112, 40.000, 40.845, 41.650, 42.420, 43.156, 43.863,  //
    44.542, 45.196, 45.825, 46.433, 47.020, 47.587, 48.137, 48.670,  //
    49.186, 49.688, 50.176, 50.650, 51.112, 51.562, 52.000, 52.427,  //
    52.845, 53.252, 53.650, 54.039, 54.420, 54.792, 55.156, 55.513,  //
    55.863, 56.206, 56.542, 56.872, 57.196, 57.513, 57.825, 58.433,  //
    58.729, 59.020, 59.864, 60.405, 60.930, 61.934, 62.883, 64.000,
};

namespace General {
namespace {

constexpr const char* kLogName = "\\TubecastData.log";

template <size_t N>
void LogBlock(BenchFileUtilities& log, const char* heading, const std::array<float, N>& values) {
  AppendLogBlock(log, kLogName, heading, values, "End");
}

}  // namespace

void interpolate(const FonixPoints& fonixDataIn, GridPoints& interpolatedResponse,
                 BenchFileUtilities& log) {
  LogBlock(log, "interpolate(): fonixDataIn Data coming in", fonixDataIn);
  const auto& p = kFonixGridPositions;
  GridPoints out{};
  // Grid point 0 lies below p[0] = 0.137, so it takes the 200 Hz value directly instead of being
  // interpolated.
  out[0] = fonixDataIn[0];
  size_t k = 0;
  for (size_t i = 1; i < out.size(); ++i) {
    const double x = static_cast<double>(i);
    // k: the analyzer point with the largest position below x (p[63] = 64 is never below).
    while (k + 1 < p.size() && p[k + 1] < x) ++k;
    if (p[k + 1] == x) {
      out[i] = fonixDataIn[k + 1];
      continue;
    }
    const double v0 = fonixDataIn[k];
    const double v1 = fonixDataIn[k + 1];
    // Every x is at least 1, which is above p[0], so x always lies inside a bracket. Example: x =
    // 1 gives v0 + (v1 - v0) * 0.863 / 7.019.
    out[i] = static_cast<float>(v0 + (v1 - v0) * (x - p[k]) / (p[k + 1] - p[k]));
  }
  interpolatedResponse = out;
  LogBlock(log, "interpolate(): interpolatedResponse Data", interpolatedResponse);
}

}  // namespace General
}  // namespace benchtools
