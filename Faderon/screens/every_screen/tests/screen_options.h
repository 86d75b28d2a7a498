// Every fitting screen option (the ten platforms, the Quorl family's four) and each variant of
// its aid (Tamsel, Plus, rocker, firmware) as the selection window opens it: in simulation, or
// over HI-PRO with a virtual aid of the platform on each side.
#pragma once

#include <gtest/gtest.h>

#include "aids_on_screens.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace everyscreen {

using Bytes = std::vector<uint8_t>;

template <class... R>
Bytes bytesOf(const R&... records) {
  Bytes out;
  auto add = [&out](const auto& r) {
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    out.insert(out.end(), p, p + sizeof(r));
  };
  (add(records), ...);
  return out;
}

struct ScreenOption {
  const char* name;
  int16_t code;
  Bytes (*rightRecords)();  // the right side's parameter record (the programs)
  void (*variant)() = [] {};  // the aid's variant, set as identification leaves it
  uint16_t quorlMajor = 0;    // a Quorl-line aid's firmware over HI-PRO (0: the aid's own)
};

inline void PrintTo(const ScreenOption& o, std::ostream* os) { *os << o.name; }

// Ferrin's circuit variants: Tamsel is circuit type 70, the Plus variant and the rocker volume
// control come with it.
inline void ferrinCircuit(int16_t type, bool plus, bool rocker) {
  State().CircuitType = {type, type};
  State().PlusVariant = {plus, plus};
  State().FerrinExtendedVC = rocker;
}

inline Bytes ferrinRight() { return bytesOf(faderon::Records().FerrinParams[1]); }
inline Bytes veltra6Right() { return bytesOf(faderon::Records().Veltra6Params[1]); }

inline const ScreenOption kScreenOptions[] = {
    {"Veltra8", 14, [] { return bytesOf(faderon::Records().Veltra8Params[1]); }},
    {"Ferrin", 6, ferrinRight},
    {"FerrinRocker", 6, ferrinRight, [] { ferrinCircuit(10, false, true); }},
    {"Tamsel", 6, ferrinRight, [] { ferrinCircuit(70, false, false); }},
    {"TamselPlus", 6, ferrinRight, [] { ferrinCircuit(70, true, true); }},
    {"Veltra6", 12, veltra6Right},
    {"Veltra6Plus", 12, veltra6Right, [] { State().PlusVariant = {true, true}; }},
    {"Kelvade450", 11, [] { return bytesOf(faderon::Records().Klvd450Params[1]); }},
    {"Veltra4", 13, [] { return bytesOf(faderon::Records().Veltra4Params[1]); }},
    {"Quorl", 5, [] { return bytesOf(faderon::Records().QuorlParams[1]); }},
    {"QuorlFirmware1", 5, [] { return bytesOf(faderon::Records().QuorlParams[1]); }, [] {}, 1},
    {"QuorlNR", 7, [] { return bytesOf(faderon::Records().QuorlNRParams[1]); }},
    {"QuorlNRFirmware1", 7, [] { return bytesOf(faderon::Records().QuorlNRParams[1]); }, [] {}, 1},
    {"QuorlDP8", 8, [] { return bytesOf(faderon::Records().QuorlDP8Params[1]); }},
    {"QuorlDP8Firmware1", 8, [] { return bytesOf(faderon::Records().QuorlDP8Params[1]); }, [] {}, 1},
    {"Kelvade", 9, [] { return bytesOf(faderon::Records().KelvadeParams[1]); }},
    {"KelvadeFirmware1", 9, [] { return bytesOf(faderon::Records().KelvadeParams[1]); }, [] {}, 1},
    {"Brisko", 4, [] { return bytesOf(faderon::Records().BriskoParams[1]); }},
    {"ZK1", 1, [] { return bytesOf(faderon::Records().ZK1Params[1]); }},
    {"ZK2", 2, [] { return bytesOf(faderon::Records().ZK2Params[1]); }},
    {"ZK3", 3, [] { return bytesOf(faderon::Records().ZK3Params[1]); }},
};

// Every screen registered, the program folder with the ten tables, the selection window and
// the core's messages routed; `code()` names the platform whose drivers close after each case.
template <class Param>
class EveryScreenBase : public screenkit::testing::ScreenFixture<screenkit::FittingScreen>,
                        public ::testing::WithParamInterface<Param> {
 protected:
  virtual int16_t code() const = 0;

  void SetUp() override {
    resetProcess();
    faderon::State().VersionText = "Faderon Software v1.0.0";
    faderon::device::EnsureDriversBound();
    makeProgramFolder();
    writeMicAndReceiverTables();
    registerScreens();
    routeSelectionAndMessages();
  }
  void TearDown() override {
    closeScreen();
    closePlatform(code());
    dropBusAndRoutes();
  }
};

// Each test brings a screen option up with open().
class EveryScreenFixture : public EveryScreenBase<ScreenOption> {
 protected:
  const ScreenOption& option() const { return GetParam(); }
  int16_t code() const override { return option().code; }

  // A fresh process with the option's screen opened on the left side: over HI-PRO with the
  // aids attached, detected and the left side read, or in simulation. `prepare` runs on the
  // fresh state before the launch.
  void open(bool hipro, const std::function<void()>& prepare = {}) {
    closeScreen();
    closePlatform(option().code);
    screen_ = nullptr;
    vbus_configure("");
    resetProcess();
    faderon::State().VersionText = "Faderon Software v1.0.0";
    if (hipro) {
      ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    }
    startPlatform(option().code, hipro ? 0 : 2, option().quorlMajor);
    if (HasFatalFailure()) return;
    option().variant();
    if (prepare) prepare();
    launch(option().code);
    screen_ = screenkit::testing::registeredScreen(option().code);
    ASSERT_NE(screen_, nullptr);
    ASSERT_EQ(faderon::State().ActiveEar, 0);
    if (hipro) {
      ASSERT_TRUE(faderon::State().LeftRead) << screen_->status(1).toStdString();
    }
  }
};

inline std::string optionName(const ::testing::TestParamInfo<ScreenOption>& info) { return info.param.name; }

}  // namespace everyscreen
