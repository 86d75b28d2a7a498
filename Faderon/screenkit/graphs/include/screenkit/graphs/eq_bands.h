// Tooltip texts of the twelve equaliser band faders (band 1 first).
#pragma once

#include <QString>

namespace screenkit::graphs {

// "<250 Hz", "500 Hz", "1000 Hz", ... "7250 Hz"; empty outside 1 to 12.
QString eqBandTooltip(int band);

}  // namespace screenkit::graphs
