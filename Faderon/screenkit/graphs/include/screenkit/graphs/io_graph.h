// The input/output graph of the fitting screens: for each compression channel, the output
// (or gain) at the channel's grid point against the input level, 30 to 100 dB SPL in 5 dB
// steps. The curves come from the response model run at the 15 input levels.
#pragma once

#include "formkit/color.h"
#include "screenkit/graphs/scale.h"

#include <QPoint>

#include <array>
#include <functional>
#include <vector>

namespace fk {
class Canvas;
}

namespace screenkit::graphs {

inline constexpr int kIoLevels = 15;  // 30, 35, ... 100 dB SPL

// The grid point that represents each compression channel, channel 1 first.
// Veltra8 and Ferrin: 4, 20, 30, 35, 42, 49, 55, 63 (250 Hz to 7551 Hz).
const std::vector<int>& eightChannelPoints();
// Veltra6: 11, 32, 42, 48, 55, 61 (375 Hz to 6727 Hz).
const std::vector<int>& sixChannelPoints();

struct IoGraphRequest {
  int twipsPerPixel = 15;
  bool output = true;
  std::vector<int> channelPoints = eightChannelPoints();
  std::vector<fk::VbColor> colours;  // one per channel; empty: the eight channel colours
  // Runs the response model at a level into *row; false when it failed. Only the first run
  // (30 dB SPL) is tested: when it fails nothing is drawn (but see zeroAfterFailure).
  std::function<bool(int16_t level)> model;
  // Every run is tested: the first that fails ends the table, whose values from its level on
  // stay 0, and the graph is drawn all the same (no older curve stays on the picture).
  bool zeroAfterFailure = false;
  Curve* row = nullptr;
  // The row is left holding the response at this level.
  int16_t inputLevel = 50;
  int lineWidth = 3;
  // Per channel line widths; empty: lineWidth for every channel.
  std::vector<int> lineWidths = {};
  // Legend tags "A", "B", ... (codes 4 to 7): channel k's tag at its point legendLevels[k]
  // (0 to 14), drawn after every curve; tags that would meet move along their curves
  // (placeCurveTags); empty: none.
  std::vector<int> legendLevels = {};
  // The tag code of each channel's legend (0 "H", 1 "L", ...); empty: 4 + the channel.
  std::vector<int> legendCodes = {};
  int outputTop = kOutputTop;  // top of the output display's scale
};

struct IoGraphResult {
  bool drawn = false;
  // Per channel, the 15 values plotted (output, or gain = output - level).
  std::vector<std::array<float, kIoLevels>> table;
  // The points the legend tags mark (unclamped), channel 1 first.
  std::vector<std::pair<int, int32_t>> legends;
  // The centres of the tags as drawn (on the last picture).
  std::vector<QPoint> tags;
  // The scale drawn: the display's own, unless no curve would show a segment on it
  // (followedScale).
  ValueScale scale;
};

// Computes the table once (one model run per level) and redraws every picture with it.
// In the large layout each picture is first sized to 3706 x 5100 twips.
IoGraphResult drawIoGraph(const std::vector<fk::Canvas*>& pictures, const IoGraphRequest& request);

// The pixel positions of a table's curve k as drawIoGraph places them (unclamped), and
// whether segment i (joining points i-1 and i) is drawn: both ends within the plot.
std::array<std::pair<int, int32_t>, kIoLevels> ioCurvePoints(const IoGeometry& g, const ValueScale& s,
                                                              const std::array<float, kIoLevels>& values);
bool ioSegmentDrawn(const IoGeometry& g, int32_t y0, int32_t y1);

}  // namespace screenkit::graphs
