// The graph profile of the ZK1 screen: no band strip, output top 140 on both graphs, the
// input/output graph's two channels (low, high) at the grid points of the chosen I/O
// frequencies, both dark blue (widths 1 and 2) with "L" at vertex 12 and "H" at vertex 13.
#pragma once

#include "screenkit/graphs/fr_graph.h"
#include "screenkit/graphs/io_graph.h"

#include <cstdint>

namespace screenkit::graphs {

inline constexpr int kZk1OutputTop = 140;

// Grid point of the low channel (option 1 "500 Hz", 2 "1000 Hz": 12 x option + 4) and of the
// high channel (1 "2000 Hz", 2 "4000 Hz": 12 x option + 28).
int zk1LowChannelPoint(int16_t lcioFrequency);
int zk1HighChannelPoint(int16_t hcioFrequency);

void applyZk1Profile(FrGraphRequest& r);
void applyZk1Profile(IoGraphRequest& r, int16_t lcioFrequency, int16_t hcioFrequency);

}  // namespace screenkit::graphs
