// Tubecast's process-wide state, one copy per run. The analyzer link's state (connected,
// model) is kept by the analyzer layer itself.
#pragma once

#include <array>
#include <cstdint>

namespace tubecast {

inline constexpr int kGridPoints = 65;
// A response on the 65-point grid, in dB.
using Curve = std::array<float, kGridPoints>;
inline constexpr int kMicSlots = 10;

// Programming-interface numbers.
enum Programmer : int32_t {
  kHipro = 0,
  kMicroCard = 1,
  kSimulate = 2,
  kNoahlink = 3,
  kTavbox = 4,
  kEminitec = 5,
};

struct Globals {
  int32_t programmerType = kHipro;
  int16_t fonixComPort = 0;  // COM-port list position; the analyzer channel
  bool resetFonix = true;
  bool telecoilModel = false;
  bool automaticEntry = false;
  bool haveMeasuredData = false;
  bool loadingFonixData = false;
  bool corvaneEGEnabled = true;
  // 1 left side in use, 2 right side, 49 no amplifier.
  int16_t hybridConnectState = 0;
  Curve flatModelResponse{};
  Curve modeledResponse{};
  Curve interpolatedMeasuredResponse{};
  Curve measuredReceiverResponse{};
  // Microphone slots 1 to 10 (index 0 to 9); micSlot names the one in use.
  std::array<Curve, kMicSlots> micResponses{};
  int16_t micSlot = 1;

  const Curve& mic() const {
    const int i = micSlot >= 1 && micSlot <= kMicSlots ? micSlot - 1 : 0;
    return micResponses[static_cast<size_t>(i)];
  }
};

}  // namespace tubecast
