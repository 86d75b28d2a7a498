// The calibration over recording driver tables and an emulated analyzer: the calculation,
// the call sequences of every platform, and how failures end.
#include "beamtrim/dir_tests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#define VELTRA8_TYPES_ONLY
#define VELTRA6_TYPES_ONLY
#define VELTRA4_TYPES_ONLY
#define BRISKO_TYPES_ONLY
#include "Brisko.h"
#include "Veltra4.h"
#include "Veltra6.h"
#include "Veltra8.h"
#include "beamtrim_fakes.h"
#include "driver_api/write_guard.h"
#include "faderon/report.h"
#include "faderon_device/binding.h"
#include "sysclock/clock.h"

namespace beamtrim {
namespace {

using testing::Fakes;
using testing::SweepAt;
using Calls = std::vector<std::string>;
// The guard constant cast to int16_t, the type of the test field that the configuration records
// below are compared against.
constexpr int16_t kGuard = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);

// ---- Calculation ---------------------------------------------------------------------------

TEST(BeamtrimCalculation, ValueWordAndLabel) {
  // front3/front8 and rear3/rear8 are the levels at points 3 and 8, the 500 Hz and 1000 Hz points,
  // of the front and rear sweeps; word is the microphone that gets the correction (0 front, 1
  // rear) and value is the correction in tenths of a dB. The last case shows that the two points
  // are averaged: front (80+85)/2 = 82.5, rear (81+85.88)/2 = 83.44, so the rear is louder by 0.94
  // dB, giving word 1 and value 9. Further cases: 2.5 rounds to 2 and 7.5 to 8; 3.00 dB is still
  // accepted and 3.01 dB is refused.
  struct Case {
    float front3, front8, rear3, rear8;
    bool accepted;
    int16_t word, value;
    const char* label;
  } cases[] = {
      {70.05f, 70.05f, 70.0f, 70.0f, true, 0, 0, "0 dB"},
      {70.0f, 70.0f, 71.44f, 71.44f, true, 1, 14, "-1.4 dB"},
      {71.25f, 71.25f, 70.0f, 70.0f, true, 0, 12, "-1.2 dB"},   // 12.5: to the even 12
      {70.25f, 70.25f, 70.0f, 70.0f, true, 0, 2, "-0.2 dB"},
      {70.75f, 70.75f, 70.0f, 70.0f, true, 0, 8, "-0.8 dB"},
      {72.96f, 72.96f, 70.0f, 70.0f, true, 0, 30, "-3 dB"},
      {73.0f, 73.0f, 70.0f, 70.0f, true, 0, 30, "-3 dB"},
      {73.01f, 73.01f, 70.0f, 70.0f, false, 0, 0, ""},
      {80.0f, 85.0f, 81.0f, 85.88f, true, 1, 9, "-0.9 dB"},
  };
  // Every other point stays 0, so these expectations hold only while the calculation reads points
  // 3 and 8 alone.
  for (const Case& c : cases) {
    std::array<float, 64> front{}, rear{};
    front[3] = c.front3, front[8] = c.front8, rear[3] = c.rear3, rear[8] = c.rear8;
    const std::optional<Correction> r = CalculateCorrection(front, rear);
    // An ASSERT rather than an EXPECT, so that a case whose acceptance is wrong stops before r is
    // dereferenced; the front level names the failing case.
    ASSERT_EQ(r.has_value(), c.accepted) << c.front3;
    if (!r) continue;
    EXPECT_EQ(r->word, c.word) << c.front3;
    EXPECT_EQ(r->value, c.value) << c.front3;
    EXPECT_EQ(CalFactorText(r->value), c.label);
  }
  // Values outside the table: one decimal with a leading zero, while whole numbers drop their ".0"
  // (30 gives "-3 dB", and 0 gives "0 dB" with no sign).
  EXPECT_EQ(CalFactorText(31), "-3.1 dB");
  EXPECT_EQ(CalFactorText(5), "-0.5 dB");
}

// Codes 0 to 13 have names; 14 and negative codes give an empty string.
TEST(BeamtrimCalculation, ErrorNames) {
  EXPECT_EQ(ErrorName(0), "OK");
  EXPECT_EQ(ErrorName(4), "Not Initialized");
  EXPECT_EQ(ErrorName(13), "NL In Use");
  EXPECT_EQ(ErrorName(14), "");
  EXPECT_EQ(ErrorName(-1), "");
}

// ---- Call sequences ------------------------------------------------------------------------

class Host : public CalibrationHost {
 public:
  // Each status is stored together with the step set since the previous status, and the step is
  // then cleared, so a status with no SetCalStep before it pairs with an empty step;
  // RecordsOfOtherPlatforms relies on this pairing by index.
  void UpdateStatus(const std::string& m) override {
    statuses.push_back(m);
    steps.push_back(step);
    step.clear();
  }
  void SetCalStep(const std::string& s) override { step = s; }
  bool ManualCal() const override { return manual; }
  int16_t ManualValue() const override { return manual_value; }
  int16_t ManualWord() const override { return manual_word; }
  int16_t PortSpacing() const override { return spacing; }
  int16_t FonixType() const override { return fonix_type; }
  // input receives the microphone word as text and factor receives the CalFactorText label; both
  // stay empty when a run shows no result.
  void ShowResult(const std::string& i, const std::string& f) override {
    input = i;
    factor = f;
  }

  bool manual = false;
  // A spacing of 5 is what the stored Dir_Spacing is expected to be in the sequence tests.
  int16_t manual_value = 0, manual_word = 0, spacing = 5, fonix_type = 2;
  std::string step, input, factor;
  std::vector<std::string> statuses, steps;
};

class BeamtrimSequences : public ::testing::Test {
 protected:
  // The message sink records every OK message's text and whether its icon is the exclamation, so
  // tests can require that no message was shown.
  void SetUp() override {
    sysclock::set_virtual(true);
    testing::InstallFakeDrivers();
    faderon::SetOkMessageSink([this](const faderon::OkMessage& m) {
      shown.push_back(m.text);
      exclamation.push_back(m.icon == faderon::MessageIcon::Exclamation);
    });
  }
  // Undoes SetUp in reverse order: the sink is removed, the fake drivers are unbound and the clock
  // leaves virtual mode.
  void TearDown() override {
    faderon::SetOkMessageSink(nullptr);
    faderon::device::UnbindDrivers();
    sysclock::set_virtual(false);
  }
  // The aid that the Veltra8 detection finds, and its own detection's identity.
  void Aid(int16_t platform, const std::string& own_library = "", int16_t major = 4) {
    // The Veltra8 detection's identity record starts with the platform word; platforms that have
    // their own detection also get the platform and major version words under their own library.
    Fakes().identity["Veltra8"] = {platform};
    if (!own_library.empty()) Fakes().identity[own_library] = {platform, major};
  }
  // Rear and front sweeps with the given levels at 500 Hz and 1000 Hz.
  void Sweeps(double rear, double front) {
    // The analyzer hands out queued sweeps in order, so the first sweep command measures the rear
    // microphone and the second the front.
    analyzer.sweeps = {SweepAt(rear), SweepAt(front)};
  }
  std::string last_status() const { return host.statuses.empty() ? "" : host.statuses.back(); }

  // Members are initialised in declaration order: fonix wraps analyzer and dir takes host and
  // fonix, so moving any of them earlier would bind to an object that is not yet constructed.
  testing::FakeAnalyzer analyzer;
  benchtools::BeamtrimAnalyzer fonix{analyzer};
  Host host;
  DirTests dir{host, fonix};
  std::vector<std::string> shown;
  std::vector<bool> exclamation;
};

// platform is the word the Veltra8 detection reports, and library is the prefix under which that
// platform's calls are logged.
struct FirstCase {
  int16_t platform;
  const char* library;
  Calls calls;  // automatic calibration, from the channel selection on
};

class FirstPatternSequence : public BeamtrimSequences, public ::testing::WithParamInterface<FirstCase> {};

TEST_P(FirstPatternSequence, AutomaticCalibrationInOrder) {
  const FirstCase& c = GetParam();
  Aid(c.platform);
  // Front louder gives word 0, so the host shows "0" as the input and "-1.4 dB" as the factor;
  // command 25 is expected twice, once for each microphone's sweep.
  Sweeps(70.0, 71.44);  // front louder by 1.44 dB: value 14 on the front microphone
  dir.RunCalibration();
  EXPECT_EQ(Fakes().calls(c.library), c.calls);
  // The Veltra8 detection runs first whatever the platform's own library is.
  EXPECT_EQ(Fakes().calls("Veltra8").front(), "Detect");
  EXPECT_EQ(last_status(), "Calibration Complete");
  EXPECT_EQ(host.input, "0");
  EXPECT_EQ(host.factor, "-1.4 dB");
  EXPECT_EQ(analyzer.count(25), 2);
  EXPECT_TRUE(shown.empty());
  // The step names as the status bar shows them.
  EXPECT_EQ(host.steps[0], "Read HI");
  EXPECT_EQ(host.steps[1], "Config HI");
  EXPECT_EQ(host.steps[2], "Rear Mic");
}

// Each platform follows the same chain: select channel, read, get the records, switch to test, set
// the rear test parameters, select program 0, write the test configuration, load and turn audio
// on, then the front parameters, load, audio on, and finally the configuration and parameters, a
// permanent load, lock and audio on. Brisko's Audio_on takes no argument.
const Calls kBrisko = {
    "Brisko_Set_RL_channel(0)", "Brisko_Read(-1)", "Brisko_Get_config", "Brisko_Get_params",
    "Brisko_SetToTest(1,0)", "Brisko_Get_config", "Brisko_Get_params", "Brisko_Set_params",
    "Brisko_Set_active_program(0)", "Brisko_Set_config", "Brisko_Load(-2)", "Brisko_Audio_on()",
    "Brisko_Set_params", "Brisko_Load(-2)", "Brisko_Audio_on()", "Brisko_Set_config",
    "Brisko_Set_params", "Brisko_Load(-1)", "Brisko_Lock()", "Brisko_Audio_on()"};
const Calls kFerrin = {
    "Ferrin_Set_RL_channel(0)", "Ferrin_Read(-1)", "Ferrin_Get_config", "Ferrin_Get_params",
    "Ferrin_SetToTest(1,0)", "Ferrin_Get_config", "Ferrin_Get_params", "Ferrin_Set_params",
    "Ferrin_Set_active_program(0)", "Ferrin_Set_config", "Ferrin_Load(-2)", "Ferrin_Audio_on(0)",
    "Ferrin_Set_params", "Ferrin_Load(-2)", "Ferrin_Audio_on(0)", "Ferrin_Set_config",
    "Ferrin_Set_params", "Ferrin_Load(-1)", "Ferrin_Lock()", "Ferrin_Audio_on(0)"};
const Calls kVeltra8 = {
    "Detect", "Set_RL_channel(0)", "Read(-1)", "Get_config", "Get_params", "SetToTest(1,0)",
    "Get_config", "Get_params", "Set_params", "Set_active_program(0)", "Set_config", "Load(-2)",
    "Audio_on(0)", "Set_params", "Load(-2)", "Audio_on(0)", "Set_config", "Set_params",
    "Load(-1)", "Lock()", "Audio_on(0)"};
// Veltra4 passes 0 to Read, Load and Lock where the others pass -1, -2 or nothing.
const Calls kVeltra4 = {
    "Set_RL_channel(0)", "Read(0)", "Get_config", "Get_params", "SetToTest(1,0)", "Get_config",
    "Get_params", "Set_params", "Set_active_program(0)", "Set_config", "Load(0)", "Audio_on(0)",
    "Set_params", "Load(0)", "Audio_on(0)", "Set_config", "Set_params", "Load(0)", "Lock(0)",
    "Audio_on(0)"};
// Veltra6 reads and loads the configuration and parameters separately, uses the Classic parameter
// record and locks only the configuration.
const Calls kVeltra6 = {
    "Set_RL_channel(0)", "ReadConfig()", "ReadParams()", "Get_config", "Get_paramsClassic",
    "SetToTest(1,0)", "Get_config", "Get_paramsClassic", "Set_paramsClassic",
    "Set_active_program(0)", "Set_config", "LoadConfig()", "LoadParams()", "Audio_on(0)",
    "Set_paramsClassic", "LoadParams()", "Audio_on(0)", "Set_config", "Set_paramsClassic",
    "LoadConfig()", "LoadParams()", "LockConfig()", "Audio_on(0)"};

// The test names take the library as their suffix.
INSTANTIATE_TEST_SUITE_P(BeamtrimPlatforms, FirstPatternSequence,
                         ::testing::Values(FirstCase{7, "Brisko", kBrisko},
                                           FirstCase{10, "Ferrin", kFerrin},
                                           FirstCase{23, "Veltra8", kVeltra8},
                                           FirstCase{21, "Veltra4", kVeltra4},
                                           FirstCase{20, "Veltra6", kVeltra6}),
                         [](const auto& info) { return std::string(info.param.library); });

TEST_F(BeamtrimSequences, RecordsOfTheVeltra8Measurement) {
  Aid(23);
  Sweeps(72.0, 70.5);  // rear louder by 1.5 dB: value 15 on the rear microphone
  dir.RunCalibration();
  using veltra8::Veltra8_Config;
  using veltra8::Veltra8_Params;
  // Set_params runs three times (rear test, front, final), so offset 2 is the rear test record and
  // offset 1 the front one; Set_config runs twice, so offset 1 is the test setting.
  const auto test = Fakes().last<Veltra8_Params>("Veltra8.Set_params", 2);
  EXPECT_EQ(test.input_mux[0], 3);
  EXPECT_EQ(test.preamp_gain0[0], 4);
  EXPECT_EQ(test.preamp_gain1[0], 4);
  EXPECT_EQ(test.C8_Ratio[0], 0);
  EXPECT_EQ(test.matrix_gain[0], 30);
  const auto front = Fakes().last<Veltra8_Params>("Veltra8.Set_params", 1);
  EXPECT_EQ(front.input_mux[0], 0);
  const auto test_config = Fakes().last<Veltra8_Config>("Veltra8.Set_config", 1);
  EXPECT_EQ(test_config.test, kGuard);
  EXPECT_EQ(test_config.Mic_Cal, 0);
  EXPECT_EQ(test_config.VC_Enable, 0);
  // The final configuration carries the host spacing 5, the value 15 and word 1, and it keeps the
  // guard word.
  const auto saved = Fakes().last<Veltra8_Config>("Veltra8.Set_config");
  EXPECT_EQ(saved.Dir_Spacing, 5);
  EXPECT_EQ(saved.Mic_Cal, 15);
  EXPECT_EQ(saved.Cal_Input, 1);
  EXPECT_EQ(saved.test, kGuard);
  EXPECT_EQ(host.input, "1");
  EXPECT_EQ(host.factor, "-1.5 dB");
}

TEST_F(BeamtrimSequences, RecordsOfOtherPlatforms) {
  // Brisko: its own parameter values, and the rear step and status set twice, around the
  // sweep set-up.
  Aid(7);
  Sweeps(70.0, 70.0);
  dir.RunCalibration();
  // Offset 2 is again the rear test record; Brisko's front record selects input 1 where Veltra8's
  // selects 0.
  const auto bp = Fakes().last<brisko::Brisko_Params>("Brisko.Brisko_Set_params", 2);
  EXPECT_EQ(bp.input_mux[0], 3);
  EXPECT_EQ(bp.preamp_gain[0], 1);
  EXPECT_EQ(bp.matrix_gain[0], 30);
  EXPECT_EQ(Fakes().last<brisko::Brisko_Params>("Brisko.Brisko_Set_params", 1).input_mux[0], 1);
  const auto bc = Fakes().last<brisko::Brisko_Config>("Brisko.Brisko_Set_config");
  EXPECT_EQ(bc.test, kGuard);
  EXPECT_EQ(bc.Mic_Cal, 0);
  int rear = 0;
  for (size_t i = 0; i < host.statuses.size(); ++i) {
    if (host.statuses[i] != "Rear Mic - Running 60dB SPL Sweep . . .") continue;
    EXPECT_EQ(host.steps[i], "Rear Mic");
    ++rear;
  }
  EXPECT_EQ(rear, 2);
  // Command 54 is the first command the analyzer receives, so the sweep set-up comes after the
  // first rear status, which is why that status appears twice.
  EXPECT_EQ(analyzer.commands.front().code, 54);  // the sweep set-up after the first status

  // Veltra6: no guard word anywhere, the configuration alone is stored.
  testing::InstallFakeDrivers();
  Aid(20);
  Sweeps(70.0, 70.0);
  dir.RunCalibration();
  const auto vc = Fakes().last<Veltra6_Config>("Veltra6.Set_config");
  EXPECT_EQ(vc.Dir_Spacing, 5);
  EXPECT_EQ(Fakes().count("Veltra6.LockConfig()"), 1);
  EXPECT_EQ(Fakes().count("Veltra6.LockParams()"), 0);
  // Offset 2 of the three Classic parameter writes is the rear test record.
  const auto vp = Fakes().last<Veltra6_ParamsClassic>("Veltra6.Set_paramsClassic", 2);
  EXPECT_EQ(vp.C6_Ratio[0], 0);
  EXPECT_EQ(vp.preamp_gain1[0], 4);

  // Veltra4.
  testing::InstallFakeDrivers();
  Aid(21);
  Sweeps(70.0, 70.0);
  dir.RunCalibration();
  const auto v4 = Fakes().last<veltra4::Veltra4_Config>("Veltra4.Set_config");
  EXPECT_EQ(v4.test, kGuard);
  EXPECT_EQ(v4.Dir_Spacing, 5);
  EXPECT_EQ(Fakes().last<veltra4::Veltra4_Params>("Veltra4.Set_params", 1).input_mux[0], 1);

  // Ferrin by byte offset: Dir_Spacing 10, Cal_Input 34, Mic_Cal 36, test 50.
  testing::InstallFakeDrivers();
  Aid(10);
  // Rear louder by 1.0 dB gives Mic_Cal 10 and Cal_Input 1 in the bytes read below.
  Sweeps(71.0, 70.0);
  dir.RunCalibration();
  const auto& fc = Fakes().received.at("Ferrin.Ferrin_Set_config").back();
  // Words are assembled little-endian from two bytes.
  auto word = [&](size_t at) { return static_cast<int16_t>(fc[at] | fc[at + 1] << 8); };
  EXPECT_EQ(word(10), 5);
  EXPECT_EQ(word(34), 1);
  EXPECT_EQ(word(36), 10);
  EXPECT_EQ(word(50), kGuard);
  // front() is the first parameter write, which is the rear test record.
  const auto& fp = Fakes().received.at("Ferrin.Ferrin_Set_params").front();
  EXPECT_EQ(fp[0], 3);          // input selection
  EXPECT_EQ(fp[2 * 5 * 39], 30);  // matrix gain
}

TEST_F(BeamtrimSequences, SecondPattern) {
  // ZK2 (platform 5, major 2) has its own detection after the channel selection, has no switch to
  // test, writes the configuration only at the end and uses load(-1) for the rear load.
  Aid(5, "ZKdriver", 2);
  Sweeps(70.0, 70.3);
  dir.RunCalibration();
  EXPECT_EQ(Fakes().calls("ZKdriver"),
            (Calls{"ZK_set_RL_channel(0)", "ZK_detect", "ZK_read(-1)", "ZK2_get_config",
                   "ZK2_get_params", "ZK2_get_config", "ZK2_get_params",
                   "ZK_set_active_program(0)", "ZK2_set_params", "ZK_load(-1)", "ZK_audio_on()",
                   "ZK2_set_params", "ZK_load(-2)", "ZK_audio_on()", "ZK2_set_params",
                   "ZK2_set_config", "ZK_load(-1)", "ZK_lock()", "ZK_audio_on()"}));
  const auto& zc = Fakes().received.at("ZKdriver.ZK2_set_config").back();
  // Bytes 8, 10 and 12 match the host spacing 5, the value 3 from a front 0.3 dB louder, and word
  // 0.
  EXPECT_EQ(zc[8], 5);
  EXPECT_EQ(zc[10], 3);
  EXPECT_EQ(zc[12], 0);
  EXPECT_EQ(static_cast<int16_t>(zc[28] | zc[29] << 8), kGuard);
  EXPECT_EQ(last_status(), "Calibration Complete");

  testing::InstallFakeDrivers();
  // ZK3 with major 4 switches to test with (6,1) and writes a test configuration before the rear
  // sweep, unlike ZK2.
  Aid(6, "LumeqZK3", 4);
  Sweeps(70.0, 70.0);
  dir.RunCalibration();
  EXPECT_EQ(Fakes().calls("LumeqZK3"),
            (Calls{"ZK3_set_RL_channel(0)", "ZK3_detect", "ZK3_read(-1)", "ZK3_get_config",
                   "ZK3_get_params", "ZK3_SetToTest(6,1)", "ZK3_get_config", "ZK3_get_params",
                   "ZK3_set_active_program(0)", "ZK3_set_params", "ZK3_set_config",
                   "ZK3_load(-1)", "ZK3_audio_on()", "ZK3_set_params", "ZK3_load(-2)",
                   "ZK3_audio_on()", "ZK3_set_params", "ZK3_set_config", "ZK3_load(-1)",
                   "ZK3_lock()", "ZK3_audio_on()"}));
  const auto& z3 = Fakes().received.at("LumeqZK3.ZK3_set_config").back();
  EXPECT_EQ(static_cast<int16_t>(z3[38] | z3[39] << 8), kGuard);
  const auto& z3p = Fakes().received.at("LumeqZK3.ZK3_set_params").front();
  EXPECT_EQ(z3p[0], 3);
  EXPECT_EQ(z3p[8 * 24], 30);
}

TEST_F(BeamtrimSequences, RefusedIdentities) {
  // A ZK3 of major version 3.
  Aid(6, "LumeqZK3", 3);
  dir.RunCalibration();
  EXPECT_EQ(shown, std::vector<std::string>{
                       "connected device not compatible ZK3 Platform - PlatID=6 AlgMaj=3"});
  EXPECT_TRUE(exclamation.back());
  EXPECT_EQ(Fakes().calls("LumeqZK3"), (Calls{"ZK3_set_RL_channel(0)", "ZK3_detect"}));

  // A Quorl aid, and a failed detection.
  for (int16_t detect_result : {0, 2}) {
    testing::InstallFakeDrivers();
    shown.clear();
    Aid(9);
    Fakes().answer("Veltra8.Detect", detect_result);
    dir.RunCalibration();
    EXPECT_EQ(shown, std::vector<std::string>{"Invalid Hybrid connected."});
    EXPECT_EQ(last_status(), "Calibration Failed");
    EXPECT_EQ(Fakes().log.size(), 1u);
  }
  // The ZK2 detection fails.
  testing::InstallFakeDrivers();
  shown.clear();
  Aid(5, "ZKdriver", 2);
  // A failing ZK2 detection stops the run after its two calls, the channel selection and the
  // detection.
  Fakes().answer("ZKdriver.ZK_detect", 2);
  dir.RunCalibration();
  EXPECT_EQ(shown, std::vector<std::string>{"Error: detect function"});
  EXPECT_EQ(Fakes().calls("ZKdriver").size(), 2u);
}

TEST_F(BeamtrimSequences, FirstFailureStopsItsChain) {
  struct Case {
    const char* failing;
    const char* last_call;  // the log ends with it
    const char* status;
  } cases[] = {
      {"Veltra8.Read", "Veltra8.Read(-1)", "Device Setup Failed"},
      {"Veltra8.Get_params", "Veltra8.Get_params", "Device Setup Failed"},
      {"Veltra8.Set_active_program", "Veltra8.Set_active_program(0)", "Device Setup Failed"},
      {"Veltra8.Audio_on", "Veltra8.Audio_on(0)", "Device Setup Failed"},
  };
  // The fixture is shared across the cases, so the statuses and analyzer commands are cleared on
  // each pass. Each scripted 4 is consumed by the first call to its entry; the run must end on
  // that call, before any sweep or lock, with 4 kept in LastResult.
  for (const Case& c : cases) {
    testing::InstallFakeDrivers();
    host.statuses.clear();
    analyzer.commands.clear();
    Aid(23);
    Fakes().answer(c.failing, 4);
    dir.RunCalibration();
    EXPECT_EQ(Fakes().log.back(), c.last_call) << c.failing;
    EXPECT_EQ(last_status(), c.status) << c.failing;
    EXPECT_EQ(analyzer.count(25), 0) << c.failing;
    EXPECT_EQ(Fakes().count("Veltra8.Lock()"), 0) << c.failing;
    EXPECT_EQ(dir.LastResult, 4) << c.failing;
  }

  // The final write stops at its first failure: nothing stored after a refused load.
  testing::InstallFakeDrivers();
  Aid(7);
  Sweeps(70.0, 70.0);
  // The three Load answers cover the rear, front and final loads in order; only the final Load(-1)
  // fails, so Lock is never reached.
  Fakes().answer("Brisko.Brisko_Load", 0);
  Fakes().answer("Brisko.Brisko_Load", 0);
  Fakes().answer("Brisko.Brisko_Load", 2);
  dir.RunCalibration();
  EXPECT_EQ(Fakes().log.back(), "Brisko.Brisko_Load(-1)");
  EXPECT_EQ(last_status(), "Calibration Failed");
}

TEST_F(BeamtrimSequences, FrontSwitchFailureEndsBeforeTheFrontSweep) {
  // First pattern: "Device Setup Failed"; the second: "HI Communication Error setting AI1".
  Aid(23);
  Sweeps(70.0, 70.0);
  // The second Load is the front switch, so only the rear sweep has run and the log ends on that
  // load.
  Fakes().answer("Veltra8.Load", 0);
  Fakes().answer("Veltra8.Load", 4);  // the front load
  dir.RunCalibration();
  EXPECT_EQ(last_status(), "Device Setup Failed");
  EXPECT_EQ(analyzer.count(25), 1);
  EXPECT_EQ(Fakes().log.back(), "Veltra8.Load(-2)");

  testing::InstallFakeDrivers();
  // Cleared so that the sweep count covers this run only. In ZK2's chain the second load is the
  // front load(-2), and its failure is shown as a message.
  analyzer.commands.clear();
  Aid(5, "ZKdriver", 2);
  Fakes().answer("ZKdriver.ZK_load", 0);
  Fakes().answer("ZKdriver.ZK_load", 3);
  dir.RunCalibration();
  EXPECT_EQ(shown, std::vector<std::string>{"HI Communication Error setting AI1"});
  EXPECT_EQ(analyzer.count(25), 1);
  EXPECT_EQ(Fakes().count("ZKdriver.ZK_lock()"), 0);
}

TEST_F(BeamtrimSequences, MeasurementFailuresWriteNothing) {
  // Responses 3.01 dB apart.
  Aid(23);
  // 3.01 dB is just past the 3 dB limit exercised in the calculation test.
  Sweeps(70.0, 73.01);
  dir.RunCalibration();
  EXPECT_EQ(shown, std::vector<std::string>{
                       "Microphones cannot be calibrated - their responses differ too much!"});
  EXPECT_EQ(last_status(), "Calibration Failed");
  EXPECT_EQ(Fakes().count("Veltra8.Set_config"), 1);  // the test setting only
  EXPECT_EQ(Fakes().count("Veltra8.Lock()"), 0);

  // ZK2 says it with its own status.
  testing::InstallFakeDrivers();
  Aid(5, "ZKdriver", 2);
  // A 4 dB difference is refused by ZK2 as well, and it is reported through its own status text.
  Sweeps(70.0, 66.0);
  dir.RunCalibration();
  EXPECT_EQ(last_status(), "Calibration Failed . . .");
  EXPECT_EQ(Fakes().count("ZKdriver.ZK_lock()"), 0);

  // The analyzer stops polling in the front sweep: the stale table is not taken.
  testing::InstallFakeDrivers();
  // With 2, the second sweep command, the front one, goes unanswered; no sweeps are queued, so a
  // flat table would be available if it were taken. It is reset afterwards because the analyzer is
  // shared with the runs below.
  analyzer.silent_from_sweep = 2;
  Aid(23);
  dir.RunCalibration();
  EXPECT_EQ(last_status(), "Calibration Failed");
  EXPECT_EQ(Fakes().count("Veltra8.Lock()"), 0);
  analyzer.silent_from_sweep = 0;

  // Sweeps without their points: never stored as a calibration of 0.
  for (int16_t platform : {23, 6}) {
    testing::InstallFakeDrivers();
    Aid(platform, "LumeqZK3", 4);
    // short_sweep_answers stays set for both passes; the factor stays empty because no run here
    // reaches a result.
    analyzer.short_sweep_answers = true;
    dir.RunCalibration();
    EXPECT_EQ(last_status(), "Calibration Failed") << platform;
    EXPECT_EQ(Fakes().count("Veltra8.Lock()") + Fakes().count("LumeqZK3.ZK3_lock()"), 0);
    EXPECT_EQ(host.factor, "") << platform;
  }
}

TEST_F(BeamtrimSequences, SmallDifferenceIsStillWrittenAndLocked) {
  Aid(23);
  // 0.05 dB is 0.5 tenths, which rounds to the even 0, yet the configuration is still written and
  // locked with Cal_Input 0.
  Sweeps(70.0, 70.05);
  dir.RunCalibration();
  const auto saved = Fakes().last<veltra8::Veltra8_Config>("Veltra8.Set_config");
  EXPECT_EQ(saved.Mic_Cal, 0);
  EXPECT_EQ(saved.Cal_Input, 0);
  EXPECT_EQ(Fakes().count("Veltra8.Lock()"), 1);
  EXPECT_EQ(host.factor, "0 dB");
  EXPECT_EQ(host.input, "0");
}

TEST_F(BeamtrimSequences, ManualCalibrationWithoutAnalyzer) {
  // Manual calibration skips the test switch and both sweeps, and writes the host's value and word
  // directly: 25 is shown as "-2.5 dB".
  host.manual = true;
  host.manual_value = 25;
  host.manual_word = 1;
  Aid(23);
  dir.RunCalibration();
  EXPECT_EQ(Fakes().calls("Veltra8"),
            (Calls{"Detect", "Set_RL_channel(0)", "Read(-1)", "Get_config", "Get_params",
                   "Set_config", "Set_params", "Load(-1)", "Lock()", "Audio_on(0)"}));
  const auto saved = Fakes().last<veltra8::Veltra8_Config>("Veltra8.Set_config");
  EXPECT_EQ(saved.Mic_Cal, 25);
  EXPECT_EQ(saved.Cal_Input, 1);
  EXPECT_EQ(host.factor, "-2.5 dB");
  EXPECT_TRUE(analyzer.commands.empty());

  // A failed read: nothing written.
  testing::InstallFakeDrivers();
  Aid(21);
  // A read failure with code 5 ends the manual path before any configuration is written.
  Fakes().answer("Veltra4.Read", 5);
  dir.RunCalibration();
  EXPECT_EQ(Fakes().count("Veltra4.Set_config"), 0);
  EXPECT_EQ(last_status(), "Calibration Failed");
}

}  // namespace
}  // namespace beamtrim
