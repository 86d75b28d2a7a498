// The analyzer's 64 sweep levels mapped onto the system's 65-point response grid.
#pragma once

#include <array>

#include "benchtools/bench_file_utilities.h"

namespace benchtools {

// Analyzer frequencies, in sweep order: 200 to 5600 Hz in steps of 100 (0-54), then 5800,
// 5900, 6000, 6300, 6500, 6700, 7100, 7500 and 8000 Hz (55-63).
using FonixPoints = std::array<float, 64>;
// Grid point i at 198.425 x 2^(i/12) Hz (16 = 500 Hz, 28 = 1000 Hz, 64 = 8000 Hz).
using GridPoints = std::array<float, 65>;

// Position of each analyzer frequency f on the grid axis, 12 x log2(f / 198.425) rounded to
// three decimals.
extern const std::array<double, 64> kFonixGridPositions;

namespace General {

// Linear interpolation on the logarithmic frequency axis: grid point 0 takes the 200 Hz
// value, a grid point on an analyzer frequency takes that value, every other one lies on
// the line between the two analyzer points that bracket it (double arithmetic, stored as
// single). Both sets of values are logged to "\TubecastData.log" through log (the Tubecast
// appender; nothing is written while logging is off or the data folder is not set).
void interpolate(const FonixPoints& fonixDataIn, GridPoints& interpolatedResponse,
                 BenchFileUtilities& log);

}  // namespace General
}  // namespace benchtools
