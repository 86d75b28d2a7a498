// A graph profile as one value: the channel colours (a screen's colour key shows them too) and
// what the profile sets on each graph request.
#pragma once

#include "screenkit/graphs/fr_graph.h"
#include "screenkit/graphs/io_graph.h"

#include <vector>

namespace screenkit::graphs {

struct ChannelProfile {
  const std::vector<fk::VbColor>& (*colours)();
  void (*applyFr)(FrGraphRequest& r);
  void (*applyIo)(IoGraphRequest& r);
};

}  // namespace screenkit::graphs
