// HybridDrivers: the only place in Tubecast that talks to the platform drivers. It initialises
// and closes the eleven drivers, detects the amplifier on the test unit (the hybrid) on either
// side, binds it to its platform's driver, loads the platform's test configuration, and routes
// every later request (curves, computed response, matrix gain, input selection) to that
// driver. The platforms are rows of data (platforms.h); this class is the one code that runs
// them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "tubecast/globals.h"
#include "tubecast/platforms.h"

namespace tubecast {

class HybridDrivers {
 public:
  explicit HybridDrivers(Globals& globals) : g_(globals) {}

  // The main window's platform list: selects the entry of the platform configured.
  std::function<void(int index)> setHybridCmbo;

  // Hands programmerType to every driver and initialises it; failures are listed in one
  // message, which ends with the text of the first failed driver's code. When every driver
  // started, ConfigureForTest follows.
  void InitializeDrivers();
  // Closes every driver, each whatever the others answered; nothing is reported.
  void CloseDrivers();

  // Stores the side and selects it on the driver of its platform (0 when it has none).
  int16_t SetRLChannel(int16_t side);
  // Detects both sides and chooses one.
  void SelectChannel();
  // Detects the side in hybridSide with the Veltra8 driver, then identifies its platform.
  int16_t DetectAll();
  int16_t DetectWithDriver(int16_t side);
  // Detection, side choice, the platform's test configuration and the first model with a
  // flat receiver into flatModelResponse.
  void ConfigureForTest();
  // The test configuration of one platform; false when a call failed (reported).
  bool Configure(const PlatformRow& row);

  // The model operations return the driver's result and show nothing; without a platform
  // they return 0 and leave the output alone.
  int16_t ModelResponse(const Curve& mic, const Curve& rec, Curve& out);
  int16_t SetMicResponse(const Curve& mic);
  int16_t SetReceiverResponse(const Curve& rec);
  int16_t GetFRArray(int16_t level, Curve& out);

  int16_t GetMatrixGain(int16_t program) const;
  void SetMatrixGain(int16_t gain, int16_t program);
  // input -1 stands for the platform's own microphone or telecoil input.
  void SelectMicInput(int16_t program, int16_t input);
  void SelectTelecoilInput(int16_t program, int16_t input);

  // Platform code (0 none) and circuit type per side.
  std::array<int16_t, 2> hybridPlatformCode{};
  std::array<int16_t, 2> hybridCircuitType{};
  int16_t hybridSide = 0;
  int16_t hybridResult = 0;
  int16_t hybridConfigResult = 0;

  // The platform in use (nullptr when none was found).
  const PlatformRow* Current() const { return Platform(hybridPlatformCode[Side()]); }
  // The working records of a platform, created on first use (zeros).
  std::vector<uint8_t>& Params(const PlatformRow& row);
  std::vector<uint8_t>& Config(const PlatformRow& row);
  // The receiver curve last handed to a driver (after the offsets).
  const Curve& ReceiverCurve(faderon::device::DriverId id) { return curves_[id].rec; }

 private:
  struct Curves {
    Curve mic{}, rec{}, out{};
  };
  size_t Side() const { return hybridSide == 1 ? 1 : 0; }
  uint8_t* DetectRecord(const DriverRow& d, int side);
  int16_t Run(const PlatformRow& row, const std::vector<Call>& calls, int16_t program);
  void WriteField(const PlatformRow& row, uint16_t field, int16_t program, int16_t value);
  void ReportConfigFailure(const char* what);
  void CopyReceiver(const PlatformRow& row, const Curve& rec);
  int16_t SetCurve(const DriverRow& d, const char* entry, const Curve& c);
  int16_t GetCurve(const DriverRow& d, int16_t level, Curve& c);

  Globals& g_;
  std::map<faderon::device::DriverId, Curves> curves_;
  std::map<std::pair<faderon::device::DriverId, int>, std::array<uint8_t, 64>> detect_;
  std::map<int16_t, std::vector<uint8_t>> params_, config_;
};

// The offsets added to the eleven lowest points of a Quorl or QuorlNR receiver curve.
inline constexpr std::array<float, 11> kQuorlReceiverOffsets = {3.5f, 3.0f, 2.5f, 2.0f, 1.5f, 1.0f,
                                                                1.0f, 1.0f, 0.75f, 0.5f, 0.1f};

}  // namespace tubecast
