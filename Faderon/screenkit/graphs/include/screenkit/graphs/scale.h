// Pixel geometry of the fitting screens' graphs: the frequency-response plot and the
// input/output plot, their value scales and the mapping of values to pixels.
//
// Every mapping is computed wide (double, 64-bit) and clamped, so no value a model can
// return (huge, infinite or not a number) overflows the pixel arithmetic.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace screenkit::graphs {

// A response on the 65-point grid (198.425 Hz, twelfth-octave steps), in dB.
inline constexpr int kCurvePoints = 65;
using Curve = std::array<float, kCurvePoints>;

// The twips-per-pixel value that selects the large layout (large system fonts).
inline constexpr int kLargeTwipsPerPixel = 12;

// Nearest whole number, a half going to the even neighbour; clamped into the 32-bit range.
// Not-a-number counts as far below every scale (it gives INT32_MIN).
int32_t roundHalfEven(double v);

// Top and bottom value of the vertical scale: 130 / 30 dB SPL in the output display (a
// screen's profile may give another top), 70 / -30 dB in the gain display.
struct ValueScale {
  int top = 130;
  int bottom = 30;
};
inline constexpr int kOutputTop = 130;
ValueScale valueScale(bool output, int outputTop = kOutputTop);

// A graph whose curves would show nothing on its scale moves the scale towards them in the
// 10 dB steps of its numbers: down, when they reach less than 10 dB above the bottom value,
// until the highest stands 10 dB above it; else up, when even the lowest stands less than
// 10 dB below the top, until the highest stands 10 dB below it; never past numbers of three
// characters (bottom -90, top 990). Other values, or none finite, leave the scale as it is.
inline constexpr int kLowestFollowedBottom = -90;
inline constexpr int kHighestFollowedTop = 990;
ValueScale followedScale(ValueScale s, float lowest, float highest);

// y of value v on a plot whose bottom line (value scale.bottom) lies at bottomY and whose
// 100 dB span covers spanPixels: bottomY - round((v - bottom) x span / 100), clamped into the
// 32-bit range.
int32_t valueToY(double v, const ValueScale& scale, int bottomY, int spanPixels);

// A scale number padded on the left with blanks to three characters ("  0", " 70", "130").
QString scaleNumber(int v);

// Frequency-response plot: cell c (a third of an octave and 5 dB), point step b.
struct FrGeometry {
  int cell = 16;
  int step = 4;
  int left = 35;
  int top = 20;
  int right = 291;   // 35 + 16c
  int bottom = 340;  // 20c + 20
  int span() const { return 20 * cell; }  // pixels of the 100 dB span
  int pointX(int i) const { return left + step * i; }
};
FrGeometry frGeometry(int twipsPerPixel);

// Input/output plot: 14 columns of 5 dB input (30 to 100 dB SPL), 20 rows of 5 dB.
struct IoGeometry {
  int cell = 12;
  int left = 30;
  int right = 198;   // 30 + 14c
  int bottom = 266;  // E
  int top = 26;      // E - 20c
  int span() const { return 20 * cell; }
  int levelX(int level) const { return left + cell * (level - 30) / 5; }
};
IoGeometry ioGeometry(int twipsPerPixel);

// Input level of input-level fader value v (0 to 14): 30 + 5v dB SPL; and back.
inline int16_t inputLevelOfFader(int v) { return static_cast<int16_t>(30 + 5 * v); }
inline int faderOfInputLevel(int level) { return (level - 30) / 5; }

}  // namespace screenkit::graphs
