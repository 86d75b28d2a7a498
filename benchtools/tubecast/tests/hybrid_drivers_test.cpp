// The driver adapter and the test configurations against recording driver tables.
#include <gtest/gtest.h>

#include <algorithm>

#define BRISKO_TYPES_ONLY
#define CORVANEEG_TYPES_ONLY
#define FERRIN_TYPES_ONLY
#define KELVADE_TYPES_ONLY
#define LUMEQZK3_TYPES_ONLY
#define QUORLNR_TYPES_ONLY
#define QUORL_TYPES_ONLY
#define VELTRA4_TYPES_ONLY
#define VELTRA6_TYPES_ONLY
#define VELTRA8_TYPES_ONLY
#define ZKDRIVER_TYPES_ONLY
#include "Brisko.h"
#include "CorvaneEG.h"
#include "Ferrin.h"
#include "Kelvade.h"
#include "LumeqZK3.h"
#include "Quorl.h"
#include "QuorlNR.h"
#include "Veltra4.h"
#include "Veltra6.h"
#include "Veltra8.h"
#include "ZKdriver.h"
#include "driver_fakes.h"
#include "faderon_device/binding.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "tubecast/general.h"
#include "tubecast/hybrid_drivers.h"

namespace tubecast {
namespace {

using testing::Fakes;
using Strings = std::vector<std::string>;

class Adapter : public ::testing::Test {
 protected:
  // Each test starts with an application in place for the dialog script and a fresh set of
  // recording driver tables, so the call log holds only this test's calls.
  void SetUp() override {
    fk::ensureApplication();
    testing::InstallFakeDrivers();
    // The list position the adapter would push to the hybrid combo box is caught in listIndex
    // instead, so tests can compare it with the expected entry.
    hd.setHybridCmbo = [this](int i) { listIndex = i; };
  }
  // Unbinding after each test leaves no driver table bound when the next fixture installs its own.
  void TearDown() override { faderon::device::UnbindDrivers(); }
  // Calls made after the detection with the Veltra8 driver, without the start-up.
  Strings After(const std::string& marker) {
    const Strings all = Fakes().calls();
    Strings out;
    bool on = false;
    // The marker itself is never kept, because on is set only after the push; with no matching
    // call the result is empty, and if the marker repeats, collection starts after the first one.
    for (const std::string& s : all) {
      if (on) out.push_back(s);
      if (s == marker) on = true;
    }
    return out;
  }

  // Holds the scripted answers for message boxes and records each message shown, read back through
  // messages().
  fk::ScopedScript script;
  Globals g;
  // hd is built from g, so g must be declared before it; every global the adapter writes is then
  // visible through g.
  HybridDrivers hd{g};
  // Starts at -1, so a test can tell whether the adapter reported any list position at all.
  int listIndex = -1;
};

// Codes next to the known ones (22, 47, 104) and the negative -1 fall back to the generic text
// with the number appended, while 21, 48 and 103 return their own texts.
TEST(DriverErrorText, KnownAndUnknownCodes) {
  for (int code : {22, 47, 104, -1})
    EXPECT_EQ(General::DriverErrorText(code), "Unknown Error Code #" + std::to_string(code));
  EXPECT_EQ(General::DriverErrorText(21), "Read buffer overrun.");
  EXPECT_EQ(General::DriverErrorText(48), "Function or arguments used are invalid for the current VC mode.");
  EXPECT_EQ(General::DriverErrorText(103),
            "At least one Map param attempted to be mapped to more than one parameter and they "
            "remain unchanged.");
}

// Detection of one amplifier on the left side: circuit type, platform and the calls of the
// second detection.
TEST_F(Adapter, CircuitTypesAndPlatforms) {
  // id is what the fake reports as the left amplifier's identity, corvane sets g.corvaneEGEnabled,
  // circuit and platform are the codes expected after detection, and second is the calls expected
  // after the Veltra8 detection (empty when no second detection runs).
  struct Case {
    std::array<int16_t, 3> id;
    bool corvane;
    int16_t circuit, platform;
    Strings second;  // calls of the second detection
  };
  // For example, {19,1,0} with CorvaneEG disabled keeps platform 0 and makes no further calls.
  // Enabled, it gets platform 10 and CorvaneEG receives platform id 19, channel 0 and Detect.
  // {2,1,18} gives circuit 3, and ZKdriver receives platform id 3.
  const Case cases[] = {
      {{2, 1, 18}, true, 3, 1, {"ZKdriver.ZK_set_platform_id(3)", "ZKdriver.ZK_set_RL_channel(0)", "ZKdriver.ZK_detect"}},
      {{6, 3, 0}, true, 4, 2, {"ZKdriver.ZK_set_platform_id(4)", "ZKdriver.ZK_set_RL_channel(0)", "ZKdriver.ZK_detect"}},
      {{6, 4, 12}, true, 50, 3, {"LumeqZK3.ZK3_set_platform_id(50)", "LumeqZK3.ZK3_set_RL_channel(0)", "LumeqZK3.ZK3_detect"}},
      {{14, 4, 0}, true, 51, 6, {"Ferrin.Ferrin_Set_platform_id(51)", "Ferrin.Ferrin_Set_RL_channel(0)", "Ferrin.Ferrin_Detect"}},
      {{8, 1, 0}, true, 8, 0, {}},
      {{19, 1, 0}, false, 19, 0, {}},
      {{19, 1, 0}, true, 19, 10, {"CorvaneEG.Set_platform_id(19)", "CorvaneEG.Set_RL_channel(0)", "CorvaneEG.Detect"}},
      {{23, 1, 0}, true, 23, 14, {}},
      {{12, 1, 0}, true, 12, 0, {}},
      {{18, 1, 0}, true, 18, 9, {"Kelvade.Set_platform_id(18)", "Kelvade.Set_RL_channel(0)", "Kelvade.Detect"}},
      {{21, 2, 0}, true, 21, 13, {"Veltra4.Set_platform_id(21)", "Veltra4.Set_RL_channel(0)", "Veltra4.Detect"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id[0]);
    // Reinstalling clears the log, so After sees only the calls made for this case.
    testing::InstallFakeDrivers();
    g.corvaneEGEnabled = c.corvane;
    Fakes().aids[0] = c.id;
    // Both sides are preset to 14. A case that expects 0 then proves the adapter overwrote the
    // code rather than leaving it.
    hd.hybridPlatformCode = {14, 14};
    // Channel 0 is the left side, whose identity sits in aids[0].
    hd.SetRLChannel(0);
    EXPECT_EQ(hd.DetectAll(), 0);
    EXPECT_EQ(hd.hybridCircuitType[0], c.circuit);
    EXPECT_EQ(hd.hybridPlatformCode[0], c.platform);
    EXPECT_EQ(After("Veltra8.Detect"), c.second);
  }
}

// Each of the three calls of Quorl's second detection is refused with 6 in turn. Whichever one
// fails, DetectAll returns that code and the left platform is reset to 0.
TEST_F(Adapter, RefusedSecondDetectionLeavesTheSideEmptyWithItsCode) {
  for (const char* refusing : {"Quorl.Set_platform_id", "Quorl.Set_RL_channel", "Quorl.Detect"}) {
    SCOPED_TRACE(refusing);
    testing::InstallFakeDrivers();
    Fakes().aids[0] = {9, 1, 0};
    // answer makes the named fake call return 6 instead of success.
    Fakes().answer(refusing, 6);
    hd.hybridPlatformCode = {14, 14};
    hd.SetRLChannel(0);
    EXPECT_EQ(hd.DetectAll(), 6);
    EXPECT_EQ(hd.hybridPlatformCode[0], 0);
  }
  // Through the whole connection: no amplifier, the code kept for the main window.
  testing::InstallFakeDrivers();
  Fakes().aids[0] = {9, 1, 0};
  Fakes().answer("Quorl.Detect", 6);
  // The full connection path turns the refused detection into connect state 49 and a single "No
  // Circuit Detected" message.
  hd.InitializeDrivers();
  EXPECT_EQ(g.hybridConnectState, 49);
  EXPECT_EQ(script->messages(), QStringList{"No Circuit Detected"});
}

// Covers every combination of detected sides. With both present the user is asked: Yes keeps the
// left side (state 1, side 0) and No takes the right (state 2, side 1).
TEST_F(Adapter, SidesAndTheQuestion) {
  struct Case {
    bool left, right;
    std::optional<fk::MsgAnswer> answer;
    int16_t state, side;
    QStringList shown;
  };
  const QString ask = "Can only use one channel. Want to use left?";
  const Case cases[] = {
      {false, false, {}, 49, 0, {"No Circuit Detected"}},
      {true, false, {}, 1, 0, {}},
      {false, true, {}, 2, 1, {}},
      {true, true, fk::MsgAnswer::Yes, 1, 0, {ask}},
      {true, true, fk::MsgAnswer::No, 2, 1, {ask}},
  };
  for (const Case& c : cases) {
    testing::InstallFakeDrivers();
    // Messages are cleared per case, so each expected list covers only that case's dialogs.
    script->clear();
    if (c.left) Fakes().aids[0] = {23, 1, 0};
    if (c.right) Fakes().aids[1] = {23, 1, 0};
    // Only the two-sided cases queue an answer for the one-channel question.
    if (c.answer) script->answer(*c.answer);
    hd.ConfigureForTest();
    EXPECT_EQ(g.hybridConnectState, c.state);
    EXPECT_EQ(hd.hybridSide, c.side);
    EXPECT_EQ(script->messages(), c.shown);
    // Only the side in use is configured, on the side's driver.
    const Strings v8 = Fakes().calls("Veltra8.Set_config");
    // One Veltra8 Set_config whenever a side was found and none otherwise, so a second side is
    // never configured.
    EXPECT_EQ(v8.size(), c.left || c.right ? 1u : 0u);
    // When the right side is used, the last channel selection made on the driver must be 1.
    if (c.side == 1) {
      EXPECT_EQ(Fakes().calls("Veltra8.Set_RL_channel").back(), "Veltra8.Set_RL_channel(1)");
    }
  }
}

// A ZK1 found only on the right gives state 2. Its first three ZKdriver calls must be platform id
// 2, channel 1, then detect, so the channel switch sits between the other two.
TEST_F(Adapter, RightZK1IsSelectedOnItsDriverBetweenPlatformIdAndDetect) {
  Fakes().aids[1] = {2, 1, 0};
  hd.ConfigureForTest();
  EXPECT_EQ(g.hybridConnectState, 2);
  const Strings zk = Fakes().calls("ZKdriver.ZK_");
  // Asserting the size first keeps the slice below from reading past a shorter log.
  ASSERT_GE(zk.size(), 3u);
  EXPECT_EQ(Strings(zk.begin(), zk.begin() + 3),
            (Strings{"ZKdriver.ZK_set_platform_id(2)", "ZKdriver.ZK_set_RL_channel(1)", "ZKdriver.ZK_detect"}));
}

// With rec at 90 everywhere, the Quorl driver receives 93.5 at point 0, 90.1 at point 10 and plain
// 90 from point 11. A second call records the same curve, so the offsets are not added twice.
TEST_F(Adapter, QuorlOffsetsGoOnAFreshCopyEachTime) {
  Fakes().aids[0] = {9, 1, 0};
  hd.ConfigureForTest();
  Curve mic{}, rec, out;
  rec.fill(90.0f);
  hd.ModelResponse(mic, rec, out);
  const Curve first = Fakes().rec["Quorl"];
  hd.ModelResponse(mic, rec, out);
  EXPECT_EQ(Fakes().rec["Quorl"], first);
  EXPECT_FLOAT_EQ(first[0], 93.5f);
  EXPECT_FLOAT_EQ(first[10], 90.1f);
  EXPECT_FLOAT_EQ(first[11], 90.0f);
  // The output at point 0 is the offset value 93.5 less 50.
  EXPECT_FLOAT_EQ(out[0], 93.5f - 50.0f);
  hd.SetReceiverResponse(rec);
  EXPECT_EQ(Fakes().rec["Quorl"], first);
  EXPECT_EQ(rec[0], 90.0f);  // the caller's curve is left alone
}

// A CorvaneEG found on the right must be asked for its response curve with side 1 in the request.
TEST_F(Adapter, CorvaneEGCurvesCarryTheSide) {
  Fakes().aids[1] = {19, 1, 0};
  hd.ConfigureForTest();
  EXPECT_EQ(Fakes().calls("CorvaneEG.Get_FR_array").back(), "CorvaneEG.Get_FR_array(60,side 1)");
}

// Three drivers fail with 8, 3 and 1. Quorl's interface failure gets its own message, while Ferrin
// and Kelvade share one list whose error text is that of the first code, 8, not the later 1.
TEST_F(Adapter, InitialisationFailuresAreListedWithTheFirstCode) {
  Fakes().answer("Ferrin.Ferrin_Initialize", 8);
  Fakes().answer("Quorl.Set_interface_type", 3);
  Fakes().answer("Kelvade.Initialize", 1);
  Fakes().aids[0] = {23, 1, 0};
  hd.InitializeDrivers();
  EXPECT_EQ(script->messages(),
            (QStringList{"Error: set_interface_type",
                         "The following programmer interface drivers could not be initialized:\r\r"
                         "     Ferrin\r     Kelvade 150\r : " +
                             QString::fromStdString(General::DriverErrorText(8))}));
  EXPECT_TRUE(Fakes().calls("Veltra8.Detect").empty());  // no test configuration
  // Every driver got the interface number, CorvaneEG last.
  EXPECT_EQ(Fakes().calls("CorvaneEG.").front(), "CorvaneEG.Set_interface_type(0)");
}

// Two drivers refuse to close with 4 and 6, yet all eleven close calls are made in the order shown
// and no message appears. With CorvaneEG disabled, its close is not called at all.
TEST_F(Adapter, FailedCloseStopsNone) {
  Fakes().answer("LumeqZK3.ZK3_close", 4);
  Fakes().answer("Veltra6.Close", 6);
  hd.CloseDrivers();
  EXPECT_EQ(Fakes().calls(),
            (Strings{"LumeqZK3.ZK3_close()", "Ferrin.Ferrin_Close()", "Brisko.Brisko_Close()",
                     "ZKdriver.ZK_close()", "Quorl.Close()", "QuorlNR.Close()", "Kelvade.Close()",
                     "Veltra6.Close()", "Veltra4.Close()", "Veltra8.Close()", "CorvaneEG.Close()"}));
  EXPECT_TRUE(script->messages().isEmpty());
  g.corvaneEGEnabled = false;
  testing::InstallFakeDrivers();
  hd.CloseDrivers();
  EXPECT_TRUE(Fakes().calls("CorvaneEG.").empty());
}

// The twelve test configurations: the calls in order and the fields written, program 0 only.
TEST_F(Adapter, TestConfigurations) {
  // id is the left amplifier's identity and list the combo position expected. calls holds the
  // library-relative call names in order from the first configuration call, and check inspects the
  // records that were sent.
  struct Case {
    std::array<int16_t, 3> id;
    int list;
    Strings calls;
    std::function<void(const Adapter&)> check;
  };
  // P returns the raw bytes of the last record passed to the named call, for records checked by
  // byte offset.
  auto P = [](const char* key) { return Fakes().received.at(key).back(); };
  // word reads the 16-bit value at byte offset at in host byte order; offset 12 is word 6.
  auto word = [](const std::vector<uint8_t>& r, size_t at) {
    int16_t v;
    std::memcpy(&v, r.data() + at, 2);
    return v;
  };
  const Case cases[] = {
      {{2, 1, 0}, 0, {"ZK_set_params(1)", "ZK_set_config(1)", "ZK_load(-1)", "ZK_audio_on()"},
       [&](const Adapter&) {
         const auto p = Fakes().last<zk::ZK_Params>("ZKdriver.ZK_set_params");
         EXPECT_EQ(p.input_mux[0], 3);
         EXPECT_EQ(p.HC_threshold[0], 6);
         EXPECT_EQ(p.EQ6500_gain[0], 4);
         EXPECT_EQ(p.matrix_gain[0], 30);
         const auto c = Fakes().last<zk::ZK_Config>("ZKdriver.ZK_set_config");
         EXPECT_EQ(c.program_switch_mode, 1);
       }},
      {{6, 3, 0}, 1, {"ZK2_set_config(1)", "ZK2_set_params(1)", "ZK_load(-1)", "ZK_audio_on()"},
       [&](const Adapter&) {
         const auto p = Fakes().last<zk::ZK2_Params>("ZKdriver.ZK2_set_params");
         EXPECT_EQ(p.Time_Constant[0], 7);
         EXPECT_EQ(p.BEQ12[0], 12);
         EXPECT_EQ(p.Matrix_Gain[0], 30);
         // The ZK2 configuration is checked as raw words at byte offsets 8 and 12 rather than
         // through a typed record.
         const auto c = P("ZKdriver.ZK2_set_config");
         EXPECT_EQ(word(c, 8), 1);   // Dir Spacing
         EXPECT_EQ(word(c, 12), 1);  // Cal_Input, word 6
       }},
      {{6, 4, 0}, 2,
       {"ZK3_set_config(1)", "ZK3_set_params(1)", "ZK3_load(-1)", "ZK3_set_active_program(0)", "ZK3_audio_on()"},
       [&](const Adapter&) {
         const auto c = Fakes().last<zk3::ZK3_Config>("LumeqZK3.ZK3_set_config");
         EXPECT_EQ(c.Cal_Input, 1);
         EXPECT_EQ(c.Tone_Level, 1);
         EXPECT_EQ(Fakes().last<zk3::ZK3_Params>("LumeqZK3.ZK3_set_params").BEQ1[0], 12);
       }},
      {{7, 1, 0}, 5,
       {"Brisko_Set_config(1)", "Brisko_Set_params(1)", "Brisko_Load(-1)", "Brisko_Set_active_program(0)", "Brisko_Audio_on()"},
       [&](const Adapter&) {
         const auto p = Fakes().last<brisko::Brisko_Params>("Brisko.Brisko_Set_params");
         EXPECT_EQ(p.BEQ12_gain[0], 17);
         EXPECT_EQ(p.preamp_gain[0], 1);
         EXPECT_EQ(Fakes().last<brisko::Brisko_Config>("Brisko.Brisko_Set_config").Cal_Input, 1);
       }},
      {{11, 1, 0}, 3, {"Set_config(1)", "Set_params(1)", "Load(-1)", "Set_active_program(0)", "Audio_on(0)"},
       [&](const Adapter&) {
         const auto p = Fakes().last<quorl::Quorl_Params>("Quorl.Set_params");
         EXPECT_EQ(p.preamp_gain1[0], 4);
         EXPECT_EQ(p.BEQ12_gain[0], 12);
         EXPECT_EQ(Fakes().last<quorl::Quorl_Config>("Quorl.Set_config").Tone_Frequency, 1);
       }},
      {{16, 1, 0}, 4, {"Set_config(1)", "Set_params(1)", "Load(-1)", "Set_active_program(0)", "Audio_on(0)"},
       [&](const Adapter&) {
         const auto p = Fakes().last<quorlnr::QuorlNR_Params>("QuorlNR.Set_params");
         EXPECT_EQ(p.Cal_Input[0], 1);
         const auto c = Fakes().last<quorlnr::QuorlNR_Config>("QuorlNR.Set_config");
         EXPECT_EQ(c.Tone_Frequency, 0);
         EXPECT_EQ(c.T1_POS, 0x5555);  // not written
       }},
      {{10, 3, 0}, 6,
       {"Ferrin_Set_config(1)", "Ferrin_Set_params(1)", "Ferrin_Load(-1)", "Ferrin_Set_active_program(0)", "Ferrin_Audio_on(0)"},
       [&](const Adapter&) {
         const auto p = Fakes().last<ferrin::Ferrin_Params>("Ferrin.Ferrin_Set_params");
         EXPECT_EQ(p.C8_TK[0], 2);
         EXPECT_EQ(p.BEQ12[0], 17);
         const auto c = Fakes().last<ferrin::Ferrin_Config>("Ferrin.Ferrin_Set_config");
         EXPECT_EQ(c.Mic_Cal, 1);
         EXPECT_EQ(c.Dir_Spacing, 0);
       }},
      {{14, 4, 0}, 7,
       {"Ferrin_Set_config(1)", "Ferrin_Set_params(1)", "Ferrin_Load(-1)", "Ferrin_Set_active_program(0)", "Ferrin_Audio_on(0)"},
       [](const Adapter&) {}},
      {{18, 1, 0}, 8, {"Set_config(1)", "Set_params(1)", "Load(-1)", "Set_active_program(0)", "Audio_on(0)"},
       [&](const Adapter&) {
         const auto p = Fakes().last<kelvade::Kelvade150_Params>("Kelvade.Set_params");
         EXPECT_EQ(p.FB_Notch[0], 0);
         EXPECT_EQ(p.matrix_gain[0], 30);
         EXPECT_EQ(Fakes().last<kelvade::Kelvade150_Config>("Kelvade.Set_config").T3_POS, 0);
       }},
      {{19, 1, 0}, 9, {"Set_params(1)", "Set_config(1)", "Load(0)", "Set_active_program(0)", "Audio_on(0)"},
       [&](const Adapter&) {
         const auto p = Fakes().last<corvaneeg::EG_Params>("CorvaneEG.Set_params");
         EXPECT_EQ(p.Time_Constants[0], 7);
         EXPECT_EQ(p.CR4[0], 0);
         EXPECT_EQ(Fakes().last<corvaneeg::EG_Config>("CorvaneEG.Set_config").TKCal, 0);
       }},
      {{20, 1, 0}, 11,
       {"Set_paramsClassic(1)", "Set_config(1)", "LoadConfig()", "LoadParams()", "Set_active_program(0)", "Audio_on(0)"},
       [&](const Adapter&) {
         const auto p = Fakes().last<Veltra6_ParamsClassic>("Veltra6.Set_paramsClassic");
         EXPECT_EQ(p.C6_TK[0], 8);
         EXPECT_EQ(p.TimeConstants6[0], 7);
         EXPECT_EQ(p.MPO_Release[0], 2);
         EXPECT_EQ(p.ActiveProgram, 0x5555);  // not a program field
         const auto c = Fakes().last<Veltra6_Config>("Veltra6.Set_config");
         EXPECT_EQ(c.VC_AnalogRange, 2);
         EXPECT_EQ(c.Tone_Level, 2);
       }},
      {{21, 2, 0}, 12, {"Set_params(1)", "Set_config(1)", "Load(0)", "Set_active_program(0)", "Audio_on(0)"},
       [&](const Adapter&) {
         const auto c = Fakes().last<veltra4::Veltra4_Config>("Veltra4.Set_config");
         EXPECT_EQ(c.Time_Constants, 7);
         EXPECT_EQ(c.VC_DigitalNumSteps, 1);
         EXPECT_EQ(c.test, 0x5555);
         EXPECT_EQ(Fakes().last<veltra4::Veltra4_Params>("Veltra4.Set_params").C4_ratio[0], 0);
       }},
      {{23, 1, 0}, 13, {"Set_config(1)", "Set_params(1)", "Load(-1)", "Set_active_program(0)", "Audio_on(0)"},
       [&](const Adapter&) {
         const auto p = Fakes().last<veltra8::Veltra8_Params>("Veltra8.Set_params");
         EXPECT_EQ(p.C1_TK[0], 2);
         EXPECT_EQ(p.BEQ1_gain[0], 17);
         const auto c = Fakes().last<veltra8::Veltra8_Config>("Veltra8.Set_config");
         EXPECT_EQ(c.Tone_Frequency, 1);
         EXPECT_EQ(c.VC_Prompt_Mode, 0);
         EXPECT_EQ(c.VC_pos, 0x5555);
         EXPECT_EQ(p.matrix_gain[1], 0x5555);  // program 0 only
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id[0]);
    testing::InstallFakeDrivers();
    Fakes().aids[0] = c.id;
    // A fresh adapter for each case, so records written in earlier cases cannot survive into this
    // one.
    HybridDrivers fresh(g);
    fresh.setHybridCmbo = [this](int i) { listIndex = i; };
    // Records full of a marker: what is not written keeps it.
    for (const PlatformRow& row : Platforms()) {
      // Every byte is set to 0x55, so a 16-bit field that is never written reads 0x5555 in the
      // checks.
      std::fill(fresh.Params(row).begin(), fresh.Params(row).end(), 0x55);
      std::fill(fresh.Config(row).begin(), fresh.Config(row).end(), 0x55);
    }
    fresh.ConfigureForTest();
    // Current gives the platform row chosen by detection; a null result means nothing was
    // configured and the case stops here.
    const PlatformRow* row = fresh.Current();
    ASSERT_NE(row, nullptr);
    // Logged calls carry the library name and a dot, which is stripped again when the calls are
    // compared.
    const std::string lib = std::string(faderon::device::LibraryName(row->driver->id)) + ".";
    const Strings all = Fakes().calls(lib);
    // The search starts at the first occurrence of the expected first call, skipping detection. If
    // that call is absent, after stays empty and the comparison fails.
    auto it = std::find(all.begin(), all.end(), lib + c.calls[0]);
    Strings after;
    for (; it != all.end() && after.size() < c.calls.size(); ++it) after.push_back(it->substr(lib.size()));
    EXPECT_EQ(after, c.calls);
    // The first model follows.
    if (it != all.end()) {
      // The call right after the configuration sequence must be a model call containing
      // "mic_response".
      EXPECT_NE(it->find("mic_response"), std::string::npos) << *it;
    }
    EXPECT_EQ(listIndex, c.list);
    // check runs last, after the adapter has sent all records for the case.
    c.check(*this);
  }
}

// Veltra8 refuses Set_config with 91. Params, load and audio-on are never called, and the code and
// its text are shown, yet list index 13 and one response fetch still follow.
TEST_F(Adapter, RefusedConfigurationStopsAtTheFailingCall) {
  Fakes().aids[0] = {23, 1, 0};
  Fakes().answer("Veltra8.Set_config", 91);
  hd.ConfigureForTest();
  EXPECT_TRUE(Fakes().calls("Veltra8.Set_params").empty());
  EXPECT_TRUE(Fakes().calls("Veltra8.Load").empty());
  EXPECT_TRUE(Fakes().calls("Veltra8.Audio_on").empty());
  EXPECT_EQ(script->messages(),
            QStringList{"Error # 91 in configuring device settings: " +
                        QString::fromStdString(General::DriverErrorText(91))});
  // The list index and the first model still follow.
  EXPECT_EQ(listIndex, 13);
  EXPECT_EQ(Fakes().calls("Veltra8.Get_FR_array"), Strings{"Veltra8.Get_FR_array(60)"});
}

TEST_F(Adapter, MatrixGainAndInputs) {
  // Without an amplifier: 0, no call, no stale box.
  hd.hybridConfigResult = 6;
  EXPECT_EQ(hd.GetMatrixGain(0), 0);
  hd.SetMatrixGain(12, 0);
  EXPECT_TRUE(script->messages().isEmpty());
  EXPECT_TRUE(Fakes().calls().empty());

  Fakes().aids[0] = {23, 1, 0};
  hd.ConfigureForTest();
  // 30 is the matrix gain written by the test configuration.
  EXPECT_EQ(hd.GetMatrixGain(0), 30);
  testing::InstallFakeDrivers();
  // Setting 47 resends only the params, then loads with -2 and reactivates program 0 and audio.
  hd.SetMatrixGain(47, 0);
  EXPECT_EQ(Fakes().calls(), (Strings{"Veltra8.Set_params(1)", "Veltra8.Load(-2)",
                                      "Veltra8.Set_active_program(0)", "Veltra8.Audio_on(0)"}));
  EXPECT_EQ(Fakes().last<veltra8::Veltra8_Params>("Veltra8.Set_params").matrix_gain[0], 47);
  // A second test configuration restores 30.
  Fakes().aids[0] = {23, 1, 0};
  // Reconfiguring writes 30 back over the 47.
  hd.ConfigureForTest();
  EXPECT_EQ(hd.GetMatrixGain(0), 30);

  testing::InstallFakeDrivers();
  // With Load refused, the telecoil choice still reaches the params (input_mux 2), but audio-on is
  // skipped and the error text is shown.
  Fakes().answer("Veltra8.Load", 6);
  hd.SelectTelecoilInput(0, -1);
  EXPECT_EQ(Fakes().last<veltra8::Veltra8_Params>("Veltra8.Set_params").input_mux[0], 2);
  EXPECT_TRUE(Fakes().calls("Veltra8.Audio_on").empty());
  EXPECT_EQ(script->messages().back(),
            "Error # 6 in setting input selection: " + QString::fromStdString(General::DriverErrorText(6)));
}

TEST_F(Adapter, InputSelectionsByPlatform) {
  // CorvaneEG loads its configuration with the microphone input only.
  Fakes().aids[0] = {19, 1, 0};
  hd.ConfigureForTest();
  testing::InstallFakeDrivers();
  // The microphone input on CorvaneEG sends both params and config, then loads with 0, activates
  // program 0 and turns audio on.
  hd.SelectMicInput(0, -1);
  EXPECT_EQ(Fakes().calls(), (Strings{"CorvaneEG.Set_params(1)", "CorvaneEG.Set_config(1)", "CorvaneEG.Load(0)",
                                      "CorvaneEG.Set_active_program(0)", "CorvaneEG.Audio_on(0)"}));
  testing::InstallFakeDrivers();
  // The telecoil input makes only four calls, against five for the microphone.
  hd.SelectTelecoilInput(0, -1);
  EXPECT_EQ(Fakes().calls().size(), 4u);
  EXPECT_EQ(Fakes().last<corvaneeg::EG_Params>("CorvaneEG.Set_params").input_mux[0], 2);
  // Kelvade 150 has no telecoil step.
  testing::InstallFakeDrivers();
  // On Kelvade 150 the telecoil choice makes no driver call and shows nothing, while the
  // microphone choice writes input_mux 1.
  Fakes().aids[0] = {18, 1, 0};
  hd.ConfigureForTest();
  testing::InstallFakeDrivers();
  hd.SelectTelecoilInput(0, -1);
  EXPECT_TRUE(Fakes().calls().empty());
  hd.SelectMicInput(0, -1);
  EXPECT_EQ(Fakes().last<kelvade::Kelvade150_Params>("Kelvade.Set_params").input_mux[0], 1);
  EXPECT_TRUE(script->messages().isEmpty());
}

}  // namespace
}  // namespace tubecast
