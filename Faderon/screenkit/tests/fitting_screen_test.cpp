// The shared procedures of the fitting screens, on a screen whose platform is scripted.
#include <gtest/gtest.h>

#include "faderon/state.h"
#include "formkit/controls.h"
#include "formkit/dialogs.h"
#include "formkit/fader.h"
#include "formkit/menu.h"
#include "formkit/testing.h"
#include "screenkit/fitting_screen.h"
#include "screenkit/screen_layout.h"
#include "screenkit/texts.h"
#include "screenkit/volume_control.h"

#include <map>
#include <string>
#include <vector>

using faderon::State;
using namespace screenkit;

namespace {

// A platform whose every driver call answers what the test says and is logged.
class ScriptedScreen : public FittingScreen {
 public:
  ScriptedScreen() : FittingScreen("TestScreen", {" - Test", "Open", "Save"}) {
    buildChrome(standardToolbar(), standardMenus(), {6750, 3000, 2250, 2880});
  }
  // Maps a call name ("side0", "read", "config", "params", "load-1", "lock", "audio", "active2",
  // "curve") to the code that call returns; a name with no entry answers 0, so only the calls a
  // test scripts can fail.
  std::map<std::string, int16_t> answers;
  // Every driver call in order, appended before its answer is looked up, so failing calls are
  // logged too and tests can count them.
  std::vector<std::string> calls;
  int records = 0;        // the side's records: changed by a successful read only
  // Returned by programSetup for any side; tests assign it before display_values or a program key
  // to change which program buttons show and whether the static-switch alert appears.
  ProgramSetup setup{3, false, false};
  // Counts FillFields calls, e.g. the refill after a cancelled open.
  int fills = 0;
  int resets = 0;
  // The paths handed to readProgramFile and writeProgramFile; they stay empty until a file is
  // chosen.
  std::string fileRead, fileWritten;

  using FittingScreen::showPresentSides;

 protected:
  // Logs the call, then answers from the script: with answers["read"] = 2 a read returns 2, and
  // with no entry it returns 0.
  int16_t answer(const std::string& call) {
    calls.push_back(call);
    auto it = answers.find(call);
    return it == answers.end() ? 0 : it->second;
  }
  int16_t setDriverSide(int16_t side) override { return answer("side" + std::to_string(side)); }
  // Sets records only when the answer is 0, so a test can tell a committed read (42) from a
  // refused one (still 0).
  int16_t readAid(int16_t, int16_t) override {
    const int16_t code = answer("read");
    if (code == 0) records = 42;
    return code;
  }
  int16_t handConfig(int16_t) override { return answer("config"); }
  int16_t handParams(int16_t) override { return answer("params"); }
  // The page count goes into the call name, so Write_HA(-1) logs "load-1" and Write_HA(-2) logs
  // "load-2".
  int16_t loadToAid(int16_t pages, int16_t) override { return answer("load" + std::to_string(pages)); }
  int16_t lockAid() override { return answer("lock"); }
  int16_t audioOn(int16_t) override { return answer("audio"); }
  int16_t setActiveProgram(int16_t p) override { return answer("active" + std::to_string(p)); }
  // Fills the curve with the level before answering, even on an error; the model-failure test
  // relies on this, since at answer 3 the screen's curve must still hold the earlier 65 and not
  // 80.
  int16_t responseCurve(int16_t level, Curve& out) override {
    out.fill(static_cast<float>(level));
    return answer("curve");
  }
  ProgramSetup programSetup(int16_t) const override { return setup; }
  void readProgramFile(const std::string& path) override { fileRead = path; }
  void writeProgramFile(const std::string& path) override { fileWritten = path; }
  void writeDefaultRecords() override { ++resets; }
  void FillFields() override { ++fills; }
};

// Each test gets a fresh process state and a new screen; message boxes and file dialogs raised
// meanwhile are captured by script and read back through messages() and records().
class FittingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    State() = faderon::ProcessState{};
    screen = new ScriptedScreen();
  }
  // Events left by the deleted screen are processed here so they do not run during the next test.
  void TearDown() override {
    delete screen;
    fk::processEvents();
  }
  ScriptedScreen* screen;
  fk::ScopedScript script;
};

// Each scripted failure must leave records at 0 and LeftRead false, set panel 1 to the case's text
// and raise exactly one error box, "Read Error #code\r " followed by that same text.
TEST_F(FittingScreenTest, ReadCommitsOnlyOnSuccessAndNamesTheFailure) {
  struct Case {
    int16_t code;
    const char* panel;
    const char* message;
  };
  const Case cases[] = {
      {2, "No HI Found - No Program Read", "Read Error #2\r No HI Found - No Program Read"},
      {1, "Programmer Interface Error - No Program Read",
       "Read Error #1\r Programmer Interface Error - No Program Read"},
      {6, "Check Sum Status Error - No Program Read",
       "Read Error #6\r Check Sum Status Error - No Program Read"},
      {8, "Communication Error - No Program Read",
       "Read Error #8\r Communication Error - No Program Read"},
  };
  for (const auto& c : cases) {
    script->clear();
    screen->answers["read"] = c.code;
    EXPECT_EQ(screen->Read_HA(), c.code);
    EXPECT_EQ(screen->records, 0);
    EXPECT_FALSE(State().LeftRead);
    EXPECT_EQ(screen->status(1), QString(c.panel));
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0], QString(c.message));
    EXPECT_EQ(script->records()[0].message.title, text::kErrorTitle);
  }
  // Any other code: the core's words in the box.
  script->clear();
  // Code 4 is not one of the named cases, so panel 1 says "Critical Error 4" and the box carries
  // errorWords(4).
  screen->answers["read"] = 4;
  screen->Read_HA();
  EXPECT_EQ(screen->status(1), "Critical Error 4 - No Program Read");
  EXPECT_EQ(script->messages()[0], "Read Error #4\r " + errorWords(4));

  // Only a read answering 0 commits: records becomes 42, LeftRead and SuppressNotLoaded are set,
  // and no box is shown.
  screen->answers["read"] = 0;
  script->clear();
  EXPECT_EQ(screen->Read_HA(), 0);
  EXPECT_EQ(screen->records, 42);
  EXPECT_TRUE(State().LeftRead);
  EXPECT_TRUE(screen->SuppressNotLoaded);
  EXPECT_EQ(screen->status(1), text::kReadOk);
  EXPECT_TRUE(script->messages().isEmpty());
}

// A refusal at the config or params step must stop the write before any "load-1" call; a load
// refused with 8 is worded as a communication error, and a clean write shows kLoaded.
TEST_F(FittingScreenTest, WriteStopsOnARefusedRecord) {
  for (const char* step : {"config", "params"}) {
    screen->answers.clear();
    screen->calls.clear();
    script->clear();
    screen->answers[step] = 3;
    EXPECT_EQ(screen->Write_HA(-1), 3);
    EXPECT_EQ(std::count(screen->calls.begin(), screen->calls.end(), "load-1"), 0) << step;
    EXPECT_EQ(screen->status(1), "Critical Error #3 - No Program Written");
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages()[0], "Write Error #3\r " + errorWords(3));
  }
  screen->answers.clear();
  screen->answers["load-2"] = 8;
  script->clear();
  screen->Write_HA(-2);
  EXPECT_EQ(screen->status(1), "Communication Error - No Program Written");
  screen->answers.clear();
  EXPECT_EQ(screen->Write_HA(-1), 0);
  EXPECT_EQ(screen->status(1), text::kLoaded);
}

// A failed lock (6) must never switch the audio on; a good lock with a failed audio (2) keeps
// kLocked and appends " - Audio On Error #2".
TEST_F(FittingScreenTest, LockTellsAFailedAudioOnFromAFailedLock) {
  screen->answers["lock"] = 6;
  screen->Lock_HA();
  EXPECT_EQ(screen->status(1), "Check Sum Status Error - Program Not Saved");
  EXPECT_EQ(std::count(screen->calls.begin(), screen->calls.end(), "audio"), 0);
  screen->answers["lock"] = 0;
  screen->answers["audio"] = 2;
  script->clear();
  screen->Lock_HA();
  EXPECT_EQ(screen->status(1), text::kLocked + " - Audio On Error #2");
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].startsWith("Audio On Error #2\r "));
  screen->answers.clear();
  screen->Lock_HA();
  EXPECT_EQ(screen->status(1), text::kLocked);
}

// In simulation each device key raises one refusal box, while Write_HA and Lock_HA return 0
// without any driver call and leave panel 1 as it was.
TEST_F(FittingScreenTest, SimulationRefusesDeviceKeysAndChangesNothing) {
  State().SimulationMode = true;
  screen->setStatus(1, "before");
  for (const char* key : {"read", "load", "lock"}) {
    script->clear();
    screen->Toolbar1_ButtonClick(screen->Toolbar1->button(key));
    EXPECT_EQ(script->messages(), QStringList{text::kSimulationRefusal});
  }
  EXPECT_EQ(screen->Write_HA(-1), 0);
  EXPECT_EQ(screen->Lock_HA(), 0);
  EXPECT_TRUE(screen->calls.empty());
  EXPECT_EQ(screen->status(1), "before");
}

// The first model run fills the curve with 65; the second, answered with 3, must keep 65 and
// report the core's words for 3.
TEST_F(FittingScreenTest, ModelFailureKeepsTheCurveAndSaysSo) {
  screen->modeller(65);
  EXPECT_EQ(screen->ResponseCurves[0][10], 65.0f);
  screen->answers["curve"] = 3;
  screen->modeller(80);
  EXPECT_EQ(screen->ResponseCurves[0][10], 65.0f);
  EXPECT_EQ(script->messages().last(), "Model Calculation Error Number 3 " + errorWords(3));
}

// With setup {1, true, false} and program 4 current, buttons 0, 1 and 4 show and 2 hides; with {7,
// false, false} all five hide, yet button 4 stays pressed.
TEST_F(FittingScreenTest, ProgramButtonsFollowTheSetup) {
  screen->setup = {1, true, false};
  State().CurrentProgram = 4;
  screen->display_values();
  EXPECT_FALSE(screen->programButton(0)->isHidden());
  EXPECT_FALSE(screen->programButton(1)->isHidden());
  EXPECT_TRUE(screen->programButton(2)->isHidden());
  EXPECT_FALSE(screen->programButton(4)->isHidden());
  EXPECT_TRUE(screen->programButton(4)->value());
  screen->setup = {7, false, false};
  screen->display_values();
  for (int16_t p = 0; p < 5; ++p) EXPECT_TRUE(screen->programButton(p)->isHidden()) << p;
  EXPECT_TRUE(screen->programButton(4)->value());  // pressed though hidden
}

// Whatever changed the program (a dialog, a file, a read), showing the records names it.
TEST_F(FittingScreenTest, PanelFourNamesTheProgramShown) {
  // Program n shows as "Edit Program n+1" and 4 as "Edit Auto TC"; 9, out of range, falls back to
  // "Edit Program 1". Panel 4 is set to "stale" first, so each result comes from display_values.
  screen->setup = {3, true, false};
  const struct {
    int16_t program;
    const char* panel;
  } cases[] = {{0, "Edit Program 1"}, {2, "Edit Program 3"}, {3, "Edit Program 4"},
               {4, "Edit Auto TC"},   {9, "Edit Program 1"}};
  for (const auto& c : cases) {
    screen->setStatus(4, "stale");
    State().CurrentProgram = c.program;
    screen->display_values();
    EXPECT_EQ(screen->status(4), QString(c.panel)) << c.program;
  }
}

// With the third setup flag on, each program key raises one alert of nine lines whose fourth is
// blank and whose last names the switch position; prog4 names P2. After the three keys, program 3
// is current on the left.
TEST_F(FittingScreenTest, StaticSwitchAlertNamesTheProgram) {
  screen->setup = {3, false, true};
  for (auto [key, pn] : {std::pair{"prog2", "P2"}, {"prog1", "P1"}, {"prog4", "P2"}}) {
    script->clear();
    screen->Toolbar1_ButtonClick(screen->Toolbar1->button(key));
    ASSERT_EQ(script->records().size(), 1u);
    EXPECT_EQ(script->records()[0].message.title, text::kStaticAlertTitle);
    const QStringList lines = script->messages()[0].split('\r');
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[8], QString("to the %1 position.").arg(pn));
  }
  EXPECT_EQ(State().CurrentProgram, 3);
  EXPECT_EQ(screen->status(4), "Edit Program 4");
  EXPECT_EQ(screen->LeftProgram, 3);
}

// Pressing 50_80 while in multi-curve mode turns multi-curve off and releases its key; pressing
// 50_80 again returns to single curves.
TEST_F(FittingScreenTest, CurveModesExcludeEachOther) {
  screen->Toolbar1_ButtonClick(screen->Toolbar1->button("multicurve"));
  EXPECT_TRUE(screen->MultiCurveMode);
  EXPECT_EQ(screen->status(2), text::kMultiCurve);
  screen->Toolbar1_ButtonClick(screen->Toolbar1->button("50_80"));
  EXPECT_FALSE(screen->MultiCurveMode);
  EXPECT_TRUE(screen->Show5080);
  EXPECT_FALSE(screen->Toolbar1->button("multicurve")->value());
  EXPECT_EQ(screen->status(2), text::kCurve5080);
  screen->Toolbar1_ButtonClick(screen->Toolbar1->button("50_80"));
  EXPECT_EQ(screen->status(2), text::kSingleCurve);
}

// With the right side active (1), only slot 1 takes the curve and level 65; slot 0 keeps its
// zeros.
TEST_F(FittingScreenTest, SaveCurveKeepsTheEditedSideAndLevel) {
  State().ActiveEar = 1;
  screen->InputLevel = 65;
  screen->Toolbar1_ButtonClick(screen->Toolbar1->button("savecurve"));
  EXPECT_EQ(screen->SavedCurves[1][0], 65.0f);
  EXPECT_EQ(screen->SavedCurves[0][0], 0.0f);
  EXPECT_EQ(screen->SavedInputLevel[1], 65);
  EXPECT_EQ(screen->SavedInputLevel[0], 0);
}

// A cancelled open still calls FillFields once but reads nothing and leaves panel 1 empty; a
// chosen file is read, shown as program 1, and requested under the "Open" title passed to the
// constructor.
TEST_F(FittingScreenTest, ProgramFileKeysOnlyActOnAChosenFile) {
  script->answerFile(std::nullopt);
  screen->Toolbar1_ButtonClick(screen->Toolbar1->button("openprogram"));
  EXPECT_TRUE(screen->fileRead.empty());
  EXPECT_EQ(screen->fills, 1);  // refilled all the same
  EXPECT_EQ(screen->status(1), "");
  script->answerFile(QString("/tmp/a.pgm"));
  screen->Toolbar1_ButtonClick(screen->Toolbar1->button("openprogram"));
  EXPECT_EQ(screen->fileRead, "/tmp/a.pgm");
  EXPECT_EQ(screen->status(4), "Edit Program 1");
  const auto& req = script->records().back().file;
  EXPECT_EQ(req.title, "Open");
  EXPECT_EQ(req.filter, text::kPgmFilter);
  script->answerFile(QString("/tmp/b.pgm"));
  screen->Toolbar1_ButtonClick(screen->Toolbar1->button("saveprogram"));
  EXPECT_EQ(screen->fileWritten, "/tmp/b.pgm");
  EXPECT_EQ(screen->ProgramFileName, "/tmp/b.pgm");
}

// A menu item in simulation must give the same refusal as its key, and the hidden key ProgA
// answers kDisabled.
TEST_F(FittingScreenTest, MenusPressTheirButtonsAndHiddenKeysAreDisabled) {
  State().SimulationMode = true;
  ASSERT_TRUE(fk::chooseAsUser(screen->menuItem("mnucomm", 2)));
  EXPECT_EQ(script->messages(), QStringList{text::kSimulationRefusal});
  script->clear();
  screen->Toolbar1_ButtonClick(screen->Toolbar1->button("ProgA"));
  EXPECT_EQ(script->messages(), QStringList{text::kDisabled});
}

// The exit hook is replaced by a counter so that choosing mnufile item 3 does not end the test
// process; it is cleared at the end.
TEST_F(FittingScreenTest, EveryMenuItemPressesItsToolbarKey) {
  State().SimulationMode = true;
  int exits = 0;
  setExitProgram([&exits] { ++exits; });
  script->answerFile(std::nullopt);
  ASSERT_TRUE(fk::chooseAsUser(screen->menuItem("mnufile", 0)));
  EXPECT_EQ(script->records().back().file.title, "Open");
  ASSERT_TRUE(fk::chooseAsUser(screen->menuItem("mnufile", 1)));
  EXPECT_EQ(script->records().back().file.title, "Save");
  for (int item = 0; item < 3; ++item) {
    script->clear();
    ASSERT_TRUE(fk::chooseAsUser(screen->menuItem("mnucomm", item)));
    EXPECT_EQ(script->messages(), QStringList{text::kSimulationRefusal}) << item;
  }
  ASSERT_TRUE(fk::chooseAsUser(screen->menuItem("mnudisplay", 0)));
  EXPECT_TRUE(screen->MultiCurveMode);
  screen->InputLevel = 70;
  ASSERT_TRUE(fk::chooseAsUser(screen->menuItem("mnudisplay", 1)));
  EXPECT_EQ(screen->SavedInputLevel[0], 70);
  ASSERT_TRUE(fk::chooseAsUser(screen->menuItem("mnudisplay", 2)));
  EXPECT_TRUE(screen->Show5080);
  EXPECT_EQ(exits, 0);
  ASSERT_TRUE(fk::chooseAsUser(screen->menuItem("mnufile", 3)));
  EXPECT_EQ(exits, 1);
  setExitProgram(nullptr);
}

// Selecting the present right side reads it once; the absent left side is shown but not read, and
// going back to the right does not read it again, while "side1" is still logged three times.
TEST_F(FittingScreenTest, SideSelectionReadsAPresentSideOnce) {
  State().RightPresent = true;
  auto reads = [this] { return std::count(screen->calls.begin(), screen->calls.end(), "read"); };
  screen->select_side(1);
  EXPECT_EQ(reads(), 1);
  EXPECT_EQ(State().RLChannel, 1);
  EXPECT_EQ(screen->status(3), text::kRightSide);
  EXPECT_TRUE(screen->Toolbar1->button("right")->value());
  screen->select_side(0);  // absent: shown, not read
  screen->select_side(1);  // read already
  EXPECT_EQ(reads(), 1);
  EXPECT_EQ(std::count(screen->calls.begin(), screen->calls.end(), "side1"), 3);
}

// The left side's program 2 is kept in LeftProgram when the right side is selected (current
// becomes 0) and restored on the way back, so panel 4 shows "Edit Program 3".
TEST_F(FittingScreenTest, SideKeysKeepEachSidesProgram) {
  State().LeftPresent = State().RightPresent = State().LeftRead = State().RightRead = true;
  screen->showPresentSides();
  // The hand clicks the keys where the bar shows them: a screen wide enough for the whole bar.
  screen->resize(1600, 600);
  screen->show();
  fk::activateAsUser(screen);
  State().CurrentProgram = 2;
  ASSERT_TRUE(fk::clickAsUser(screen->Toolbar1, "right"));
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_EQ(screen->LeftProgram, 2);
  ASSERT_TRUE(fk::clickAsUser(screen->Toolbar1, "left"));
  EXPECT_EQ(State().CurrentProgram, 2);
  EXPECT_EQ(screen->status(4), "Edit Program 3");
}

// Extra frames named frmSide, indexed by side, each hold a fader whose handler writes its value
// into a label; the refresh must set only the shown side's label, even though the fader value
// stays 0.
TEST_F(FittingScreenTest, FaderTextsFollowTheRecordAlsoWhereAValueStaysTheSame) {
  // Two sides' faders, each with a label its change handler sets; their values start at 0.
  fk::Frame* frames[2];
  fk::Label* labels[2];
  int handled[2] = {0, 0};
  bool modelOrLoadAllowed = false;
  for (int side = 0; side < 2; ++side) {
    frames[side] = new fk::Frame(screen, QStringLiteral("frmSide"), {}, side);
    auto* fader = new fk::Fader(frames[side], QStringLiteral("sld"), Qt::Vertical, side);
    labels[side] = new fk::Label(frames[side], QStringLiteral("lbl"), QStringLiteral("3.22"), side);
    fader->setRange(0, 10);
    // The handler notes whether ScreenReady or AutoWrite was on while it ran; both must be off
    // during display_values, and AutoWrite is on again afterwards.
    fader->onChange = [fader, label = labels[side], &count = handled[side], &modelOrLoadAllowed, this] {
      label->setCaption(QString::number(fader->value()));
      ++count;
      modelOrLoadAllowed |= screen->ScreenReady || screen->AutoWrite;
    };
  }
  frames[1]->setVisible(false);
  screen->AutoWrite = true;
  screen->display_values();
  EXPECT_EQ(labels[0]->caption(), QStringLiteral("0"));
  EXPECT_EQ(labels[1]->caption(), QStringLiteral("3.22"));  // not shown: left alone
  EXPECT_EQ(handled[1], 0);
  // Neither the model nor an automatic load runs for the refresh.
  EXPECT_FALSE(modelOrLoadAllowed);
  EXPECT_TRUE(screen->AutoWrite);
  screen->AutoWrite = false;

  // After the right side is shown and selected, its label must read "0" too, though its fader
  // never changed value.
  frames[0]->setVisible(false);
  frames[1]->setVisible(true);
  screen->select_side(1);
  EXPECT_EQ(labels[1]->caption(), QStringLiteral("0"));
}

// Decimals -1 gives only the digits needed (-12.5 → "-12.5", -12 → "-12"); width pads with zeros
// after the sign (-6.5 → "-06.5"); a value that rounds to zero loses its sign (-0.04 → "00.0").
TEST(ValueTextTest, NoNegativeZero) {
  struct Row {
    double value;
    int decimals, width;
    const char* text;
  } rows[] = {{-0.0, -1, 0, "0"},      {-0.04, 1, 4, "00.0"},  {-6.5, 1, 4, "-06.5"},
              {0.0, 1, 4, "00.0"},     {-12.0, -1, 0, "-12"},  {-12.5, -1, 0, "-12.5"},
              {-0.4, 0, 0, "0"},       {3.0, 0, 3, "003"}};
  for (const Row& r : rows) EXPECT_EQ(valueText(r.value, r.decimals, r.width), QString::fromUtf8(r.text)) << r.value;
}

// The analog control gives 31 steps over 50 dB, about 1.613 dB each; the digital one gives 10
// steps over 40 dB.
TEST(VolumeControlTest, StepsAndRanges) {
  const VolumeControl analog{0, 0, 0, 0};
  EXPECT_EQ(analog.numberOfSteps(), 31);
  EXPECT_EQ(analog.rangeDb(), 50.0);
  EXPECT_DOUBLE_EQ(analog.stepDb(), 50.0 / 31);
  const VolumeControl digital{1, 0, 1, 3};
  EXPECT_EQ(digital.numberOfSteps(), 10);
  EXPECT_EQ(digital.rangeDb(), 40.0);
  EXPECT_EQ(config_vc_step_db(3), 4.0);
}

// Each row gives (steps, stepSize) and the range the configuration dialog must show, e.g. (5, 5) →
// 180 dB and (0, 0) → 5 dB.
TEST(VolumeControlTest, ConfigurationDialogRange) {
  struct Row {
    int16_t steps, stepSize;
    double db;
  } rows[] = {{0, 0, 5.0}, {5, 1, 60.0}, {1, 5, 60.0}, {5, 5, 180.0}, {1, 1, 20.0}};
  for (const Row& r : rows) EXPECT_EQ(config_vc_range_db(r.steps, r.stepSize), r.db) << r.steps << "," << r.stepSize;
}

// Point i of each side holds i/8: point 0 → 0, point 1 → 0.125, point 64 → 8.
TEST(RampCurveTest, RisesByAnEighth) {
  SideCurves c{};
  fill_ramp_curve(c);
  EXPECT_EQ(c[1][0], 0.0f);
  EXPECT_EQ(c[0][1], 0.125f);
  EXPECT_EQ(c[1][64], 8.0f);
}

}  // namespace
