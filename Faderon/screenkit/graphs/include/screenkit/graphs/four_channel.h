// The graph profile of the four-channel screens (channels A to D): the band strip, the
// channel colours, the input/output graph's sampling points, line width and legend tags, and
// the places of the response graph's texts. These screens use the normal layout only.
#pragma once

#include "screenkit/graphs/channel_profile.h"
#include "screenkit/graphs/fr_graph.h"
#include "screenkit/graphs/io_graph.h"

#include <vector>

namespace screenkit::graphs {

// A (255,255,0), B (0,128,0), C (255,0,255), D (255,128,0).
const std::vector<fk::VbColor>& fourChannelColours();
// Strip edges 129, 185, 237, 291 (from the plot's left edge 35).
ChannelStrip fourChannelStrip();
// Points 10, 32, 45, 58: one inside each channel's band.
const std::vector<int>& fourChannelPoints();
// The input/output picture: 208 x 301 pixels.
inline constexpr int kFourChannelIoWidth = 208;
inline constexpr int kFourChannelIoHeight = 301;

// The profile applied to a request built by the screen.
void applyFourChannelProfile(FrGraphRequest& r);
void applyFourChannelProfile(IoGraphRequest& r);
// Its colours and both apply steps.
const ChannelProfile& fourChannelProfile();

}  // namespace screenkit::graphs
