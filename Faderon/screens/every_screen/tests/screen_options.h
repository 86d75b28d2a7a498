// Every fitting screen option (the ten platforms, the Quorl family's four) and each variant of
// its aid (Tamsel, Plus, rocker, firmware) as the selection window opens it: in simulation, or
// over HI-PRO with a virtual aid of the platform on each side.
#pragma once

#include <gtest/gtest.h>

#include "aids_on_screens.h"

#include "brisko_dialogs/frm_brisko_config.h"
#include "faderon_device/binding.h"
#include "formkit/testing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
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

// A field of a record: its offset and size within the record (offsetof, sizeof).
struct Field {
  size_t offset;
  size_t size;
};
#define EVERYSCREEN_FIELD(Type, member) \
  everyscreen::Field { offsetof(Type, member), sizeof(Type::member) }

struct ScreenOption {
  const char* name;
  int16_t code;
  Bytes (*rightRecords)();   // the right side's parameter record (the programs)
  // The right side's parameter and configuration records as the screen holds them, the fields
  // the aid keeps itself (volume and trimmer positions, versions, identity, checksums)
  // masked: after a read they are what the aid holds, byte for byte.
  Bytes (*rightSettings)();
  void (*otherAid)();        // the right side's detected identity made another manufacturer's
  void (*variant)() = [] {};  // the aid's variant, set as identification leaves it
  uint16_t quorlMajor = 0;    // a Quorl-line aid's firmware over HI-PRO (0: the aid's own)
};

inline void PrintTo(const ScreenOption& o, std::ostream* os) { *os << o.name; }

// The offsets at which two settings images differ ("12 40-43"), for a failure message.
inline std::string settingsDifference(const Bytes& aid, const Bytes& shown) {
  if (aid.size() != shown.size()) return "sizes " + std::to_string(aid.size()) + " and " + std::to_string(shown.size());
  std::string out;
  for (size_t i = 0; i < aid.size();) {
    if (aid[i] == shown[i]) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j + 1 < aid.size() && aid[j + 1] != shown[j + 1]) ++j;
    out += (out.empty() ? "" : " ") + std::to_string(i) + (j > i ? "-" + std::to_string(j) : "");
    i = j + 1;
  }
  return out;
}

#define EVERYSCREEN_OTHER_AID(detect) [] { ++faderon::Records().detect[1].MANF_ID; }

inline Bytes joined(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The records of a side that its read replaces and its Load writes.
inline std::vector<std::span<uint8_t>> sideRecords(int16_t code, int s) {
  auto& r = Records();
  auto of = [](auto&... records) {
    return std::vector<std::span<uint8_t>>{screenkit::recordBytes(records)...};
  };
  switch (code) {
    case 14: return of(r.Veltra8Params[s], r.Veltra8Config[s]);
    case 6: return of(r.FerrinParams[s], r.FerrinConfig[s]);
    case 12: return of(r.Veltra6Params[s], r.Veltra6Config[s]);
    case 11: return of(r.Klvd450Params[s], r.Klvd450Config[s]);
    case 13: return of(r.Veltra4Params[s], r.Veltra4Config[s]);
    case 5: return of(r.QuorlParams[s], r.QuorlConfig[s]);
    case 7: return of(r.QuorlNRParams[s], r.QuorlNRConfig[s], r.QuorlNRConfig2[s]);
    case 8: return of(r.QuorlDP8Params[s], r.QuorlDP8Config[s]);
    case 9: return of(r.KelvadeParams[s], r.KelvadeConfig[s]);
    case 4: return of(r.BriskoParams[s], r.BriskoConfig[s]);
    case 1: return of(r.ZK1Params[s], r.ZK1Config[s]);
    case 2: return of(r.ZK2Params[s], r.ZK2Config[s]);
    case 3: return of(r.ZK3Params[s], r.ZK3Config[s]);
    default: return {};
  }
}

inline Bytes joinedBytes(const std::vector<std::span<uint8_t>>& records) {
  Bytes out;
  for (const std::span<uint8_t> r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

// The words of a side's configuration records that the aid keeps itself, not the fitting's
// (volume and trimmer positions, the active program, versions, identity, checksum), by platform.
#define F EVERYSCREEN_FIELD
template <class C>
inline std::vector<Field> quorlLineKept() {
  return {F(C, VC_pos), F(C, reserved1), F(C, reserved2), F(C, reserved3), F(C, reserved4),
          F(C, T1_POS), F(C, T2_POS), F(C, T3_POS)};
}
// Per configuration record of the side, in sideRecords' order.
inline std::vector<std::vector<Field>> keptConfigFields(int16_t code) {
  switch (code) {
    case 14: {
      using C = veltra8::Veltra8_Config;
      return {{F(C, VC_pos), F(C, AlgVer_Major), F(C, AlgVer_Minor), F(C, MANF_ID), F(C, PlatformID), F(C, reserved1),
              F(C, reserved2)}};
    }
    case 6: {
      using C = ferrin::Ferrin_Config;
      return {{F(C, VC_pos), F(C, AlgVer_Major), F(C, AlgVer_Minor)}};
    }
    case 11: {
      using C = kelvade450::Kelvade450_Config;
      return {{F(C, VC_Pos), F(C, reserved1), F(C, reserved2), F(C, reserved3), F(C, reserved4),
              F(C, T1_POS), F(C, T2_POS), F(C, T3_POS), F(C, T4_POS)}};
    }
    case 13: {
      using C = veltra4::Veltra4_Config;
      return {{F(C, Active_PGM), F(C, T1_POS), F(C, T2_POS), F(C, VC_Pos)}};
    }
    case 5: return {quorlLineKept<quorl::Quorl_Config>()};
    case 7: return {quorlLineKept<quorlnr::QuorlNR_Config>(), quorlLineKept<quorlnr::QuorlNR_Config2>()};
    case 9: return {quorlLineKept<kelvade::Kelvade150_Config>()};
    case 8: {
      using C = quorldp8::QuorlDP8_Config;
      return {{F(C, VC_pos), F(C, reserved1), F(C, reserved2), F(C, reserved3), F(C, reserved4),
              F(C, T1_POS), F(C, T2_POS), F(C, T3_POS), F(C, T4_POS)}};
    }
    case 4: {
      using C = brisko::Brisko_Config;
      return {{F(C, VC_pos), F(C, reserved1), F(C, reserved2), F(C, reserved3), F(C, reserved4)}};
    }
    case 1: {
      using C = zk::ZK_Config;
      return {{F(C, AlgVer_Major), F(C, AlgVer_Minor)}};
    }
    case 2: {
      // The microphone spacing is a calibration word: it reaches the aid only through the
      // write guard, which the configuration dialog opens when the user changes it.
      using C = zk::ZK2_Config;
      return {{F(C, VC_pos), F(C, Dir_Spacing)}};
    }
    default: return {};
  }
}
// The side's parameter and configuration records as the screen holds them, the words the aid
// keeps itself zeroed: after a read they are what the aid holds, byte for byte.
inline Bytes aidSettings(int16_t code, int s) {
  const std::vector<std::span<uint8_t>> records = sideRecords(code, s);
  Bytes out = joinedBytes(records);
  const std::vector<std::vector<Field>> kept = keptConfigFields(code);
  size_t at = records.front().size();
  for (size_t r = 1; r < records.size(); ++r) {
    if (r - 1 < kept.size())
      for (const Field& f : kept[r - 1]) std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(at + f.offset), f.size, uint8_t{0});
    at += records[r].size();
  }
  return out;
}

// A side's records as bytes with the aid's own words of its configuration records zeroed: what
// a read of the aid gives, byte for byte. A QuorlNR aid holds one configuration layout, by its
// firmware; the screen mirrors what it sets into the other.
inline Bytes fittingBytes(int16_t code, int s) {
  Bytes out = aidSettings(code, s);
  if (code != 7) return out;
  const std::vector<std::span<uint8_t>> records = sideRecords(code, s);
  const size_t other = faderon::State().AmpVersion[static_cast<size_t>(s * 2)] >= 2 ? 1 : 2;
  size_t at = 0;
  for (size_t r = 0; r < other; ++r) at += records[r].size();
  std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(at), records[other].size(), uint8_t{0});
  return out;
}

// Ferrin's circuit variants: Tamsel is circuit type 70, the Plus variant and the rocker volume
// control come with it.
inline void ferrinCircuit(int16_t type, bool plus, bool rocker) {
  State().CircuitType = {type, type};
  State().PlusVariant = {plus, plus};
  State().FerrinExtendedVC = rocker;
}

// The volume position in the memory of a side's Ferrin aid, as the wearer turns it: a Load
// leaves it to the aid.
inline int16_t turnFerrinVolume(int16_t side, int16_t position) {
  using faderon::device::DriverId;
  return faderon::device::Entry<int16_t(int16_t, int16_t)>(DriverId::Ferrin, "Ferrin_Test_SetVolumePosition")(
      side, position);
}

inline Bytes ferrinRight() { return bytesOf(faderon::Records().FerrinParams[1]); }
inline Bytes ferrinSettings() { return aidSettings(6, 1); }

inline Bytes veltra6Right() { return bytesOf(faderon::Records().Veltra6Params[1]); }
inline Bytes veltra6Settings() { return aidSettings(12, 1); }

inline Bytes quorlRight() { return bytesOf(faderon::Records().QuorlParams[1]); }
inline Bytes quorlSettings() { return aidSettings(5, 1); }

inline Bytes quorlNRRight() { return bytesOf(faderon::Records().QuorlNRParams[1]); }
inline Bytes quorlNRSettings() { return aidSettings(7, 1); }

inline Bytes quorlDP8Right() { return bytesOf(faderon::Records().QuorlDP8Params[1]); }
inline Bytes quorlDP8Settings() { return aidSettings(8, 1); }

inline Bytes kelvadeRight() { return bytesOf(faderon::Records().KelvadeParams[1]); }
inline Bytes kelvadeSettings() { return aidSettings(9, 1); }

inline const ScreenOption kScreenOptions[] = {
    {"Veltra8", 14, [] { return bytesOf(faderon::Records().Veltra8Params[1]); },
     [] { return aidSettings(14, 1); },
     EVERYSCREEN_OTHER_AID(Veltra8Detect)},
    {"Ferrin", 6, ferrinRight, ferrinSettings, EVERYSCREEN_OTHER_AID(FerrinDetect)},
    {"FerrinRocker", 6, ferrinRight, ferrinSettings, EVERYSCREEN_OTHER_AID(FerrinDetect),
     [] { ferrinCircuit(10, false, true); }},
    {"Tamsel", 6, ferrinRight, ferrinSettings, EVERYSCREEN_OTHER_AID(FerrinDetect),
     [] { ferrinCircuit(70, false, false); }},
    {"TamselPlus", 6, ferrinRight, ferrinSettings, EVERYSCREEN_OTHER_AID(FerrinDetect),
     [] { ferrinCircuit(70, true, true); }},
    {"Veltra6", 12, veltra6Right, veltra6Settings, EVERYSCREEN_OTHER_AID(Veltra6Detect)},
    {"Veltra6Plus", 12, veltra6Right, veltra6Settings, EVERYSCREEN_OTHER_AID(Veltra6Detect),
     [] { State().PlusVariant = {true, true}; }},
    {"Kelvade450", 11, [] { return bytesOf(faderon::Records().Klvd450Params[1]); },
     [] { return aidSettings(11, 1); },
     EVERYSCREEN_OTHER_AID(Klvd450Detect)},
    {"Veltra4", 13, [] { return bytesOf(faderon::Records().Veltra4Params[1]); },
     [] { return aidSettings(13, 1); },
     EVERYSCREEN_OTHER_AID(Veltra4Detect)},
    {"Quorl", 5, quorlRight, quorlSettings, EVERYSCREEN_OTHER_AID(QuorlDetect)},
    {"QuorlFirmware1", 5, quorlRight, quorlSettings, EVERYSCREEN_OTHER_AID(QuorlDetect), [] {}, 1},
    {"QuorlNR", 7, quorlNRRight, quorlNRSettings, EVERYSCREEN_OTHER_AID(QuorlNRDetect)},
    {"QuorlNRFirmware1", 7, quorlNRRight, quorlNRSettings, EVERYSCREEN_OTHER_AID(QuorlNRDetect), [] {}, 1},
    {"QuorlDP8", 8, quorlDP8Right, quorlDP8Settings, EVERYSCREEN_OTHER_AID(QuorlDP8Detect)},
    {"QuorlDP8Firmware1", 8, quorlDP8Right, quorlDP8Settings, EVERYSCREEN_OTHER_AID(QuorlDP8Detect), [] {}, 1},
    {"Kelvade", 9, kelvadeRight, kelvadeSettings, EVERYSCREEN_OTHER_AID(KelvadeDetect)},
    {"KelvadeFirmware1", 9, kelvadeRight, kelvadeSettings, EVERYSCREEN_OTHER_AID(KelvadeDetect), [] {}, 1},
    {"Brisko", 4, [] { return bytesOf(faderon::Records().BriskoParams[1]); },
     [] { return aidSettings(4, 1); },
     EVERYSCREEN_OTHER_AID(BriskoDetect)},
    {"ZK1", 1, [] { return bytesOf(faderon::Records().ZK1Params[1]); },
     [] { return aidSettings(1, 1); },
     EVERYSCREEN_OTHER_AID(ZK1Detect)},
    {"ZK2", 2, [] { return bytesOf(faderon::Records().ZK2Params[1]); },
     [] { return aidSettings(2, 1); },
     EVERYSCREEN_OTHER_AID(ZK1Detect)},
    {"ZK3", 3, [] { return bytesOf(faderon::Records().ZK3Params[1]); },
     [] { return aidSettings(3, 1); },
     EVERYSCREEN_OTHER_AID(ZK3Detect)},
};
#undef F

// Every screen registered, the program folder with the ten tables, the selection window and
// the core's messages routed; `code()` names the platform whose drivers close after each case.
template <class Param>
class EveryScreenBase : public screenkit::testing::ScreenFixture<screenkit::FittingScreen>,
                        public ::testing::WithParamInterface<Param> {
 protected:
  virtual int16_t code() const = 0;

  void SetUp() override {
    ++caseAidSerial();
    resetProcess();
    faderon::State().VersionText = "Faderon Software v1.0.0";
    faderon::device::EnsureDriversBound();
    makeProgramFolder({"Mic Models", "Rec Models"});
    writeMicAndReceiverTables();
    // The screens that list the model folders (Veltra8, the Ferrin family) get two of each.
    for (int n = 1; n <= 2; ++n) {
      screenkit::testing::writeTable(program_ + QStringLiteral("/Mic Models/Model %1.txt").arg(n),
                                     QStringLiteral("Model %1").arg(n), -50.0f - n, 0.0f);
      screenkit::testing::writeTable(program_ + QStringLiteral("/Rec Models/Model %1.txt").arg(n),
                                     QStringLiteral("Model %1").arg(n), 105.0f + n, 1.0f / 16);
    }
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

  // The screen left for the selection window and opened again (the aids stay): the left side
  // read, the right one not.
  void reopen() {
    press("left");
    press("selection");
    ASSERT_FALSE(screen_->isLoaded());
    launch(option().code);
    screen_ = screenkit::testing::registeredScreen(option().code);
    ASSERT_NE(screen_, nullptr);
    ASSERT_TRUE(faderon::State().LeftRead);
    ASSERT_FALSE(faderon::State().RightRead);
  }

  // The "Hearing Aid Not Read" question gets `answer`; every other box its first button.
  static void answerUnread(fk::ScriptedResponder& script, fk::MsgAnswer answer) {
    script.onMessage = [&script, answer](const fk::MessageRequest& m) {
      if (m.title == QLatin1String("Hearing Aid Not Read")) script.answer(answer);
    };
  }

  // The right side selected while its aid does not answer: its read fails. The boxes of the
  // failed read stay in `script`.
  void pressRightFailing(fk::ScriptedResponder& script) {
    for (uint32_t n = 0; n < 8; ++n) vbus_fault_no_reply(1, n);
    script.clear();
    press("right");
    vbus_clear_faults();
    ASSERT_FALSE(faderon::State().RightRead);
  }

  // The configuration dialog opened, `edit` run on it, and its write pressed (after `before`,
  // which may script the answers); the dialog closed if it stayed open. False when the screen
  // has no such dialog with a write.
  bool runConfigDialog(const std::function<void(fk::Form&)>& edit, const std::function<void()>& before = {}) {
    briskoscreen::SetBriskoConfigDialog(&briskoscreen::ShowBriskoConfig);
    bool written = false;
    fk::driveNextModal([&](fk::Form& f) {
      auto* write = fk::find<fk::CommandButton>(&f, QStringLiteral("CmdCloseWindow"));
      if (!write) write = fk::find<fk::CommandButton>(&f, QStringLiteral("CmdSaveAndWrite"));
      if (write) {
        if (edit) edit(f);
        written = true;
        if (before) before();
        write->onClick();
      }
      if (f.isLoaded()) f.unload();
    });
    press("config_id");
    briskoscreen::SetBriskoConfigDialog(nullptr);
    return written;
  }
};

inline std::string optionName(const ::testing::TestParamInfo<ScreenOption>& info) { return info.param.name; }

// The screen options a table of cases names (each case's `option`), in the options' order;
// std::invalid_argument naming a case's option that is no screen option (a misspelt name
// would leave its cases out unseen).
template <class Case, size_t N>
std::vector<ScreenOption> optionsNamedIn(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    const auto named = [&](const ScreenOption& o) { return std::strcmp(c.option, o.name) == 0; };
    if (std::none_of(std::begin(kScreenOptions), std::end(kScreenOptions), named))
      throw std::invalid_argument(std::string("a table of cases names \"") + c.option +
                                  "\", which is no screen option");
  }
  std::vector<ScreenOption> out;
  for (const ScreenOption& o : kScreenOptions)
    for (const Case& c : cases)
      if (std::strcmp(c.option, o.name) == 0) {
        out.push_back(o);
        break;
      }
  return out;
}

// The texts of the "Settings Corrected" boxes shown; no "Error" box.
inline QStringList correctedBoxes(const fk::ScriptedResponder& script) {
  QStringList out;
  for (const auto& r : script.records()) {
    EXPECT_NE(r.message.title, "Error") << r.message.text.toStdString();
    if (r.message.title == QLatin1String("Settings Corrected")) out << r.message.text;
  }
  return out;
}

}  // namespace everyscreen
