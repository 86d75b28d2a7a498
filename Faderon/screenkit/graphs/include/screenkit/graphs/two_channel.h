// The graph profile of the two-channel screens (the Quorl family: low and high channel): the
// band strip, the channel colours, the input/output graph's sampling points, line width and
// legend tags ("L" and "H"); text places as the four-channel profile.
#pragma once

#include "screenkit/graphs/channel_profile.h"
#include "screenkit/graphs/fr_graph.h"
#include "screenkit/graphs/io_graph.h"

#include <vector>

namespace screenkit::graphs {

// Low (0,128,0), high (255,0,255).
const std::vector<fk::VbColor>& twoChannelColours();
// Strip edges 185 and 291 (from the plot's left edge 35).
ChannelStrip twoChannelStrip();
// Points 25 and 50: one inside each channel's band.
const std::vector<int>& twoChannelPoints();

void applyTwoChannelProfile(FrGraphRequest& r);
void applyTwoChannelProfile(IoGraphRequest& r);
// Its colours and both apply steps.
const ChannelProfile& twoChannelProfile();

}  // namespace screenkit::graphs
