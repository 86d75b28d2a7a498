// ZK2's open-ear correction: 65 values in dB added to a fresh response, after which no point
// lies below the input level.
#pragma once

#include <array>
#include <cstdint>

namespace zk3screen {

const std::array<float, 65>& openEarTable();
void applyOpenEar(std::array<float, 65>& response, int16_t level);

}  // namespace zk3screen
