// Shared set-up of the window tests: a fresh process state, no settings file, a scripted
// message responder and a fake device layer that records its calls.
#pragma once

#include <formkit/formkit.h>
#include <formkit/settings_store.h>
#include <formkit/testing.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "faderon/screen_registry.h"
#include "faderon/state.h"
#include "faderon/ui/device_port.h"
#include "faderon/ui/frm_selection.h"

namespace uitest {

// What the fake device layer finds on one side.
struct FakeAid {
  // A platform of 0 makes DetectSide report no aid on that side: it sets PlatformCode to 0 and
  // returns 2, and it leaves the circuit and version fields untouched.
  int16_t platform = 0;  // 0: no aid
  // Copied into State().CircuitType[side] when the side has an aid.
  int16_t circuit = -1;
  // For side s these go to AmpVersion[2*s] and AmpVersion[2*s+1]; side 1 with major 3 and minor 1
  // gives AmpVersion[2] = 3 and AmpVersion[3] = 1.
  int16_t major = 0, minor = 0;
  bool plus = false;
};

// Each installed hook appends one text entry to calls, in call order, so tests can check which
// device calls were made, how many and with what arguments.
struct FakeDevice {
  std::vector<std::string> calls;
  // Returned by InitAllDrivers and stored in LastResult; only 0 marks the interface ready.
  int16_t initResult = 0;
  // Indexed by side, 0 or 1, as passed to DetectSide.
  FakeAid aid[2];

  // The lambdas capture this FakeDevice and the process state by reference, so the port must stop
  // using them before the fixture is destroyed; TearDown calls UseRealDevice for that.
  void Install() {
    faderon::DevicePort& p = faderon::Device();
    auto& s = faderon::State();
    p.InitAllDrivers = [this, &s] {
      calls.push_back("InitAllDrivers");
      s.LastResult = initResult;
      s.InterfaceReady = initResult == 0;
      return initResult;
    };
    p.CloseAllDrivers = [this, &s] {
      calls.push_back("CloseAllDrivers");
      s.LastResult = 0;
    };
    p.DetectSide = [this, &s](int16_t side) {
      calls.push_back("DetectSide(" + std::to_string(side) + ")");
      // Cleared first, so a side that finds no aid does not keep the plus flag from an earlier
      // detection.
      s.PlusVariant[side] = false;
      const FakeAid& a = aid[side];
      if (a.platform == 0) {
        s.PlatformCode[side] = 0;
        return s.LastResult = 2;
      }
      s.PlatformCode[side] = s.ScreenPlatformCode[side] = a.platform;
      s.CircuitType[side] = a.circuit;
      s.AmpVersion[2 * side] = a.major;
      s.AmpVersion[2 * side + 1] = a.minor;
      s.PlusVariant[side] = a.plus;
      return s.LastResult = 0;
    };
    p.MissingDriverLibrary = [](int16_t) { return std::string(); };
    p.SetSideChannel = [this, &s](int32_t ch, int16_t code) {
      calls.push_back("SetSideChannel(" + std::to_string(ch) + "," + std::to_string(code) + ")");
      return s.LastResult = 0;
    };
    p.AudioOn = [this, &s] {
      // Records the side that is active at call time, taken from ActiveEar.
      calls.push_back("AudioOn(side " + std::to_string(s.ActiveEar) + ")");
      return s.LastResult = 0;
    };
    p.AudioOnPlatform = [this, &s](int16_t code, int16_t program) {
      calls.push_back("AudioOnPlatform(" + std::to_string(code) + "," + std::to_string(program) + ")");
      return s.LastResult = 0;
    };
    p.ZK_set_platform_id = [this, &s](int16_t id) {
      calls.push_back("ZK_set_platform_id(" + std::to_string(id) + ")");
      return s.LastResult = 0;
    };
    p.Ferrin_Set_active_program = [this, &s](int16_t prog) {
      calls.push_back("Ferrin_Set_active_program(" + std::to_string(prog) + ")");
      return s.LastResult = 0;
    };
  }
  // Counts exact matches only: "DetectSide(0)" does not match "DetectSide(1)".
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
  // rfind at position 0 is a starts-with test, so "DetectSide(" counts the calls for both sides.
  int CountPrefix(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};

class UiTest : public ::testing::Test {
 protected:
  // The settings file is removed and the state is reset before each test, so settings stored by an
  // earlier test cannot leak into this one; Store must therefore run after SetUp.
  void SetUp() override {
    fk::ensureApplication();
    // Counts the program ends, so a test can check whether and how often the program ended.
    fk::setEndHandler([this] { ++programEnds; });
    faderon::State() = faderon::ProcessState{};
    std::remove(formkit::SettingsFilePath("Faderon").c_str());
    faderon::ClearScreenRegistry();
    device.Install();
  }
  void TearDown() override {
    // The window is unloaded and pending events are processed before the registry is cleared, so
    // handlers that are still queued do not run against an emptied registry.
    if (faderon::SelectionWindowLoaded()) faderon::SelectionWindow()->unload();
    fk::processEvents();
    faderon::ClearScreenRegistry();
    // Drops the hooks that point at this fixture's device.
    faderon::UseRealDevice();
    fk::setEndHandler({});
  }
  // Stores one setting in the settings file before the program starts.
  static void Store(const char* section, const char* key, const std::string& value) {
    formkit::SettingsStore store("Faderon");
    store.Load();
    store.Set(section, key, value);
    store.Save();
  }
  static std::string Stored(const char* section, const char* key) {
    formkit::SettingsStore store("Faderon");
    store.Load();
    // Yields "<missing>" when the key is absent, which keeps that case apart from a stored empty
    // value.
    return store.Get(section, key, "<missing>");
  }

  FakeDevice device;
  fk::ScopedScript script;
  int programEnds = 0;
};

}  // namespace uitest
