// The multi-curve buffer that the ZK1 and ZK2 screens share for the whole run: each side's
// saved response (65 output values, dB SPL) and the input level it was saved at.
#pragma once

#include <array>
#include <cstdint>

namespace screenkit {

struct Zk12SavedCurves {
  std::array<std::array<float, 65>, 2> curves{};
  std::array<int16_t, 2> levels{};
};

inline Zk12SavedCurves& zk12SavedCurves() {
  static Zk12SavedCurves kept;
  return kept;
}

}  // namespace screenkit
