// Main_ZRV_GUI offscreen: in simulation and over the HI-PRO stand-in with identity-only Ferrin
// aids on the virtual bus (the Ferrin stand-in keeps each aid's memory), and against a
// scripted driver table for the failures.
#include "screenkit/testing/screen_fixture.h"
#include <gtest/gtest.h>

#include "aids/identity_aid.h"
#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon_device/binding.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "ferrin_screen/ferrin_driver.h"
#include "ferrin_screen/main_zrv_gui.h"
#include "ferrin_screen/testing/fixture.h"
#include "formkit/dialogs.h"
#include "formkit/menu.h"
#include "formkit/testing.h"
#include "programfiles/defaults.h"
#include "screenkit/eight_channel/control_texts.h"
#include "screenkit/graphs/io_graph.h"
#include "screenkit/graphs/scale.h"
#include "screenkit/texts.h"
#include "screenkit/tool_dialogs.h"
#include "tones_tool/frm_tone_checker.h"
#include "vbus/vbus.h"

#include <QApplication>
#include <QDir>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

using namespace ferrinscreen;
using faderon::Records;
using faderon::State;
namespace g = screenkit::graphs;
namespace text = screenkit::text;

namespace {

// Fixture for the screen tests: SetUp resets the process state and records through prepareScreen,
// each test then chooses simulation or HI-PRO before open(), and TearDown hands screen_ to
// closeScreen, which skips the unload when screen_ is null or not loaded. A test that fails before
// open() still closes the driver and the virtual bus.
class FerrinScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The wrapper is needed because prepareScreen's ASSERTs only return from the helper; without
    // it SetUp would go on after the driver failed to load.
    ASSERT_NO_FATAL_FAILURE(ferrin_testing::prepareScreen("Faderon Software v1.2.3"));
    State().ProgrammerTitle = "Ferrin Programmer";
    // Manufacturer codes per side; the simulation test checks that each side's FerrinConfig
    // MANF_ID equals these after the opening.
    State().SelectedManufacturer = {17, 23};
  }
  // Defined after the HI-PRO tests; the Tamsel aid test calls it for each side.
  void expectNoEntryFor(int side, int16_t code);
  void TearDown() override {
    ferrin_testing::closeScreen(screen_);
  }

  // Simulation selects interface type 2, while the HI-PRO helper selects 0. Tests that need
  // another circuit overwrite CircuitType after this call and before open().
  void startSimulation() {
    State().SimulationMode = true;
    State().Active_Programmer = 2;
    ASSERT_EQ(Driver().Set_interface_type(2), 0);
    ASSERT_EQ(Driver().Initialize(), 0);
    State().LeftPresent = State().RightPresent = true;
    // Per-side pairs: circuit 10 gives the fourteen-entry input list and circuit 70 the
    // eleven-entry Tamsel list, as the tests below check.
    State().PlatformCode = {6, 6};
    State().CircuitType = {10, 10};
  }

  // A Ferrin aid on each side (firmware `major`); a major of 5 or more on chip 10 is a Tamsel
  // plus variant.
  void startHipro(uint16_t leftMajor = 2, uint16_t rightMajor = 2) {
    // Sized 2 to match attachHiproPair's reference-to-array parameter.
    const uint16_t majors[2] = {leftMajor, rightMajor};
    ASSERT_NO_FATAL_FAILURE(ferrin_testing::attachHiproPair(majors));
    for (int side = 0; side < 2; ++side) {
      State().PlatformCode[side] = 6;
      // Follows the same rule as the attached aids: for example startHipro(5, 2) makes the left
      // side circuit 70 and plus, and the right side circuit 10 and not plus.
      State().CircuitType[side] = majors[side] >= 5 ? 70 : 10;
      State().PlusVariant[side] = majors[side] >= 5;
    }
    // Both sides are marked present after detection, but the opening reads only the left side; the
    // HI-PRO test checks that the right is read on its first showing.
    State().LeftPresent = State().RightPresent = true;
  }

  void open() {
    // The launcher builds the screen and FerrinScreen() returns it. The assertion stops the test
    // before it uses a screen that did not load.
    faderon::Launch_ZRV_GUI();
    screen_ = FerrinScreen();
    ASSERT_TRUE(screen_->isLoaded());
  }
  // The key name goes into the failure message, so a toolbar key that cannot be clicked names
  // itself.
  void press(const QString& key) { ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, key)) << key.toStdString(); }
  // Returns a reference, so a test can read or write parameter p of a side and program directly,
  // for example screenkit::kC1Ratio + ch for channel ch.
  int16_t& param(int side, int p, int program) { return screen_->paramElement(side, p, program); }

  // What the aid holds now, read back through the driver.
  ferrin::Ferrin_Params aidParams(int16_t side, int16_t* autoSave = nullptr) {
    // Zeroed first so that a failed driver call returns an all-zero record rather than leftover
    // bytes. EXPECT is used instead of ASSERT because the helper returns a value.
    ferrin::Ferrin_Params p{};
    EXPECT_EQ(Driver().Set_RL_channel(side), 0);
    EXPECT_EQ(Driver().Read(-1), 0);
    EXPECT_EQ(Driver().Get_params(1, &p), 0);
    if (autoSave) {
      EXPECT_EQ(Driver().Get_AutoSave(autoSave), 0);
    }
    // The channel goes back to the screen's active ear; without this, the screen's next driver
    // call would go to the side this helper selected last.
    EXPECT_EQ(Driver().Set_RL_channel(State().ActiveEar), 0);
    return p;
  }

  Main_ZRV_GUI* screen_ = nullptr;
};

TEST_F(FerrinScreenTest, SimulationResetsBothSidesAtEachOpeningAndRefusesDeviceKeys) {
  startSimulation();
  // Both read flags start true so the test can show that a simulated opening clears them.
  State().LeftRead = State().RightRead = true;
  fk::ScopedScript script;
  open();
  EXPECT_FALSE(State().LeftRead);
  EXPECT_FALSE(State().RightRead);
  EXPECT_EQ(screen_->status(1), text::kReadOk);
  EXPECT_EQ(screen_->status(3), text::kLeftSide);
  for (int side = 0; side < 2; ++side) {
    const auto& p = Records().FerrinParams[side];
    EXPECT_EQ(p.BEQ1[0], 9);
    EXPECT_EQ(p.BEQ12[4], 9);
    EXPECT_EQ(p.matrix_gain[2], 25);
    EXPECT_EQ(Records().FerrinConfig[side].MANF_ID, State().SelectedManufacturer[side]);
  }
  // Fourteen inputs because startSimulation sets circuit 10 on both sides.
  EXPECT_EQ(screen_->cbInput->listCount(), 14);
  EXPECT_FALSE(screen_->lblTamselInputMuxNote->isVisibleTo(screen_));

  // About in simulation: no contact with the aid.
  script->clear();
  // Item 0 of the help menu gives the About box; in simulation its text begins with "Simulating"
  // and reports firmware 0.0.
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].startsWith("Simulating Ferrin Programmer Version "));
  EXPECT_TRUE(script->messages()[0].endsWith("\rFirmware Version 0.0"));

  // Device keys and their menu items each refuse once, touching nothing.
  const auto before = Records().FerrinParams[0];
  // Each device key must produce exactly one refusal message and nothing else.
  for (const char* key : {"read", "load", "lock"}) {
    script->clear();
    press(key);
    EXPECT_EQ(script->messages(), QStringList{text::kSimulationRefusal}) << key;
  }
  for (int item = 0; item < 3; ++item) {
    script->clear();
    ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnucomm", item)));
    EXPECT_EQ(script->messages(), QStringList{text::kSimulationRefusal}) << item;
  }
  // Compares the bytes of the whole record with the copy taken before the presses, so no refused
  // key changed the left side's parameters.
  EXPECT_EQ(0, std::memcmp(&before, &Records().FerrinParams[0], sizeof before));

  // An edit is gone when the screen is opened again.
  screen_->vsldEQ[1]->setValue(20);
  // The EQ fader writes the left side's record at once, before any load, so the value can be
  // checked straight from Records().
  EXPECT_EQ(Records().FerrinParams[0].BEQ1[0], 20);
  // Unloading and opening again resets the side to its default of 9 in simulation, which proves
  // the edit is not kept.
  screen_->unload();
  open();
  EXPECT_EQ(Records().FerrinParams[0].BEQ1[0], 9);

  // The screenshot goes to a screenshots folder beside the build's bin folder, which mkpath
  // creates if needed.
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(fk::grabToPng(screen_, dir + "/ferrin_screen.png"));
}

TEST_F(FerrinScreenTest, TamselSideGetsTamselDefaultsListAndNote) {
  startSimulation();
  State().CircuitType = {70, 70};
  open();
  ferrin::Ferrin_Config tamsel{};
  // The expected record is the Tamsel default config, compared byte for byte with the left side's
  // config after the opening.
  programfiles::DefaultConfig_Tamsel(tamsel, 0);
  EXPECT_EQ(0, std::memcmp(&tamsel, &Records().FerrinConfig[0], sizeof tamsel));
  EXPECT_EQ(screen_->cbInput->listCount(), 11);
  EXPECT_TRUE(screen_->lblTamselInputMuxNote->isVisibleTo(screen_));
}

// Table of program count and ATC against the visibility of the five program buttons. For example,
// 1 program with ATC 0 leaves only buttons 0 and 1 visible, and 5 programs shows just the fifth
// button when ATC is 1 and none when it is 0.
TEST_F(FerrinScreenTest, ProgramButtonsFollowTheConfiguration) {
  startSimulation();
  open();
  struct Case {
    int16_t programs, atc;
    bool shown[5];
  } cases[] = {
      {3, 1, {true, true, true, true, true}},
      {1, 0, {true, true, false, false, false}},
      {5, 1, {false, false, false, false, true}},
      {5, 0, {false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    Records().FerrinConfig[0].number_of_programs = c.programs;
    Records().FerrinConfig[0].ATC = c.atc;
    // display_values must run after the config changes; without it the buttons keep the previous
    // case's visibility.
    screen_->display_values();
    for (int16_t p = 0; p < 5; ++p)
      EXPECT_EQ(screen_->programButton(p)->isVisible(), c.shown[p]) << c.programs << "/" << c.atc << " " << p;
    // Button 0 stays pressed in every case, because program 0 is the one being edited even when
    // its button is hidden.
    EXPECT_TRUE(screen_->programButton(0)->value());  // the edited program, hidden or not
  }
}

// Analog or digital control (map 2, range 0, position 10): 31 steps, labels -50 dB and -32 dB, and
// a setting of -16.1 dB, the same values the table test gives for this case.
TEST_F(FerrinScreenTest, VolumeControlOnTheScreen) {
  startSimulation();
  open();
  auto& c = Records().FerrinConfig[0];
  c.VC_MAP = 2;
  c.VC_Range = 0;
  c.VC_pos = 10;
  screen_->Display_VC_Settings();
  EXPECT_TRUE(screen_->FrameVCG[0]->isVisibleTo(screen_));
  EXPECT_EQ(screen_->SldrVCG[0]->max(), 31);
  EXPECT_EQ(screen_->SldrVCG[0]->value(), 10);
  EXPECT_EQ(screen_->LabelVCGBottom[0]->caption(), "-50 dB");
  EXPECT_EQ(screen_->LabelVCGMiddle[0]->caption(), "-32 dB");
  EXPECT_EQ(screen_->LabelVCGSetting[0]->caption(), "-16.1 dB");
  // A rocker switch's position beyond the old range is kept.
  c.VC_MAP = 3;
  // A rocker switch at range 4 has 5 steps. Display_VC_Settings sets the new maximum before the
  // value, so position 5 lands on the new top step.
  c.VC_Range = 4;
  c.VC_pos = 5;
  screen_->Display_VC_Settings();
  EXPECT_EQ(screen_->SldrVCG[0]->max(), 5);
  EXPECT_EQ(screen_->SldrVCG[0]->value(), 5);
  EXPECT_EQ(screen_->LabelVCGMiddle[0]->caption(), "");
  EXPECT_EQ(screen_->LabelVCGSetting[0]->caption(), "-10.0 dB");
  // No volume control: the frame hides.
  c.VC_MAP = 0;
  // With map 0, ferrinVcDisplay reports shown as false. The slider's range and labels are left
  // alone and only the frame hides.
  screen_->Display_VC_Settings();
  EXPECT_FALSE(screen_->FrameVCG[0]->isVisibleTo(screen_));
}

TEST_F(FerrinScreenTest, AdjustAllStepsEveryChannelOfTheSide) {
  startSimulation();
  open();
  // Ratio down: channel 3 at the end stays, the others step up.
  for (int ch = 0; ch < 8; ++ch) screen_->vsldCR[2 * ch]->setValue(ch == 2 ? 15 : 4);
  fk::stepAsUser(screen_->udAdjAllCompRatio[0], -1);
  // Stepping the adjust-all control by -1 raises each stored ratio by one, 4 to 5, while the 15
  // set on channel 3 stays where it is.
  for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(param(0, screenkit::kC1Ratio + ch, 0), ch == 2 ? 15 : 5) << ch;
  // MPO up moves towards "Off"; a fader at "Off" stays.
  screen_->SldrMPO[0]->setValue(0);
  screen_->SldrMPO[2]->setValue(3);
  fk::stepAsUser(screen_->udAdjAllMpo[0], 1);
  // Stepping MPO up lowers the stored value: the 3 set through SldrMPO[2] reads back as 2 at
  // kC1MPO + 1, and the 0 at kC1MPO stays and is captioned "Off".
  EXPECT_EQ(param(0, screenkit::kC1MPO, 0), 0);
  EXPECT_EQ(param(0, screenkit::kC1MPO + 1, 0), 2);
  EXPECT_EQ(screen_->lblMPO[0]->caption(), "Off");
}

TEST_F(FerrinScreenTest, GraphsShowTheModelAndRedrawAlike) {
  startSimulation();
  open();
  screen_->vsldEQ[5]->setValue(18);
  // The response graph's row holds the driver's response at the input level.
  g::Curve expected{};
  // The expected curve comes from the driver itself, using the left side's config and params at
  // the screen's input level. The screen's row must hold exactly that response.
  ASSERT_EQ(Driver().Set_config(1, &Records().FerrinConfig[0]), 0);
  ASSERT_EQ(Driver().Set_params(1, &Records().FerrinParams[0]), 0);
  ASSERT_EQ(Driver().Get_FR_array(screen_->InputLevel, expected.data()), 0);
  EXPECT_EQ(screen_->ResponseCurves[0], expected);
  // The gain view redraws alike: the row keeps output levels.
  screen_->OptGraphGain[0]->setValue(true);
  const QImage first = screen_->FR_Graph[0]->image();
  screen_->draw_FR_graph(0);
  EXPECT_EQ(screen_->FR_Graph[0]->image(), first);
  EXPECT_EQ(screen_->ResponseCurves[0], expected);
}

TEST_F(FerrinScreenTest, ProgramFileSavedAndOpenedAgainRedrawsTheSide) {
  startSimulation();
  fk::ScopedScript script;
  open();
  const QString path = QString::fromLocal8Bit(std::getenv("FADERON_TEST_TMP")) + "/fit.pgm";
  screen_->SldrMainGain[0]->setValue(21);
  // The volume control start value is set alongside the gain, so the round trip shows that it is
  // stored in the program file too.
  Records().FerrinVcStart[0] = 6;
  // answerFile queues the path for the next file dialog; each press that opens a dialog needs its
  // own answer.
  script->answerFile(path);
  press("saveprogram");
  EXPECT_EQ(script->records().back().file.title, "Save an Ferrin Program file");
  screen_->SldrMainGain[0]->setValue(5);
  Records().FerrinVcStart[0] = 0;
  // Both values were changed after saving, so only reading the file back can restore 21 and 6.
  script->answerFile(path);
  press("openprogram");
  EXPECT_EQ(script->records().back().file.title, "Select an Ferrin Program file");
  EXPECT_EQ(Records().FerrinParams[0].matrix_gain[0], 21);
  EXPECT_EQ(Records().FerrinVcStart[0], 6);
  EXPECT_EQ(screen_->SldrMainGain[0]->value(), 21);
  EXPECT_EQ(screen_->lblMatrixGain[0]->caption(), "-21");
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
}

TEST_F(FerrinScreenTest, AnAidPerSideReadSwitchedEditedLoadedAndLocked) {
  startHipro();
  fk::ScopedScript script;
  open();
  // Only the left side is read at the opening; the right side's flag stays false until it is
  // shown.
  EXPECT_TRUE(State().LeftRead);
  EXPECT_FALSE(State().RightRead);
  EXPECT_EQ(screen_->status(1), text::kReadOk);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();

  // Programs: the static switch's alert names P2.
  Records().FerrinConfig[0].number_of_programs = 3;
  // With 3 programs and Switch_Mode 1, pressing the second program key shows one alert naming the
  // P2 icon and makes program index 1 current.
  Records().FerrinConfig[0].Switch_Mode = 1;
  screen_->display_values();
  press("prog2");
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].contains("P2 icon")) << script->messages()[0].toStdString();
  EXPECT_EQ(State().CurrentProgram, 1);
  EXPECT_EQ(screen_->status(4), "Edit Program 2");

  // Sides keep their programs; the right side is read on its first showing.
  press("right");
  // The first switch to the right side reads it, and that side starts on its own program 0.
  EXPECT_TRUE(State().RightRead);
  EXPECT_EQ(State().CurrentProgram, 0);
  // Pressing the side already shown changes nothing, so the left side's saved program stays at 1.
  press("right");  // the side shown: nothing changes
  EXPECT_EQ(screen_->LeftProgram, 1);
  press("left");
  EXPECT_EQ(State().CurrentProgram, 1);
  EXPECT_EQ(screen_->RightProgram, 0);

  // A fader writes the record of the edited program and says it is not loaded.
  const int16_t band = Records().FerrinParams[0].BEQ3[1];
  // Any value other than the current one will do; 20 is stepped down to 19 because the test treats
  // 20 as the top of the band's range.
  screen_->vsldEQ[3]->setValue(band == 20 ? 19 : band + 1);
  const int16_t edited = Records().FerrinParams[0].BEQ3[1];
  EXPECT_NE(edited, band);
  EXPECT_EQ(screen_->status(1), text::kNotLoaded);

  // Load: the aid holds it; a Ferrin aid never gets the auto-save flag.
  Records().AutoSaveFlag[0] = 1;
  // VC start 9 is loaded here and checked again after the reopening, so it is written to the aid
  // and read back from it.
  Records().FerrinVcStart[0] = 9;
  script->clear();
  press("load");
  EXPECT_EQ(screen_->status(1), text::kLoaded) << script->messages().join("|").toStdString();
  int16_t autoSave = -1;
  EXPECT_EQ(aidParams(0, &autoSave).BEQ3[1], edited);
  // The aid is not a plus variant, so the auto-save flag of 1 in the records reaches it as 0.
  EXPECT_EQ(autoSave, 0);
  press("lock");
  EXPECT_EQ(screen_->status(1), text::kLocked);

  // Reopening reads the aid again.
  screen_->unload();
  script->clear();
  // The record is cleared so that the value found after the reopening can only have come from
  // reading the aid.
  Records().FerrinParams[0].BEQ3[1] = 0;
  open();
  EXPECT_EQ(Records().FerrinParams[0].BEQ3[1], edited);
  EXPECT_EQ(Records().FerrinVcStart[0], 9);
  // The aid now has a static switch: the opening shows its alert, and nothing else.
  ASSERT_EQ(script->messages().size(), 1);
  // The loaded config included Switch_Mode 1, so the aid now reports a static switch and the
  // opening shows only that alert.
  EXPECT_TRUE(script->messages()[0].contains("STATIC"));
}

// A code no entry of the list shows leaves the list empty, not on the entry shown before, and
// the record as it is.
void FerrinScreenTest::expectNoEntryFor(int side, int16_t code) {
  // The code is written straight into the left input of the record; FillFields then has to show it
  // in the list.
  Records().FerrinParams[side].input_mux[0] = code;
  screen_->FillFields();
  EXPECT_EQ(screen_->cbInput->listIndex(), -1) << code;
  EXPECT_EQ(screen_->cbInput->text(), "") << code;
  EXPECT_EQ(Records().FerrinParams[side].input_mux[0], code);
}

TEST_F(FerrinScreenTest, TamselAidInputListAndAutoSave) {
  // Left major 5 makes the left side a Tamsel plus variant; the right side, major 2, stays a plain
  // Ferrin.
  startHipro(5, 2);
  open();
  EXPECT_EQ(screen_->cbInput->listCount(), 11);
  EXPECT_TRUE(screen_->lblTamselInputMuxNote->isVisibleTo(screen_));
  // An adaptive code shows as "MIC1" on Tamsel.
  Records().FerrinParams[0].input_mux[0] = 8;
  screen_->FillFields();
  EXPECT_EQ(screen_->cbInput->text(), "MIC1");
  // "Noise Generator" stores code 10 and hides both preamplifier frames.
  screen_->cbInput->setListIndex(7);
  // Index 7 maps to code 10 in the Tamsel table (0 to 6, then 10 to 13).
  EXPECT_EQ(Records().FerrinParams[0].input_mux[0], 10);
  EXPECT_FALSE(screen_->framePAG1->isVisibleTo(screen_));
  EXPECT_FALSE(screen_->FramePAG2->isVisibleTo(screen_));
  // Codes above 13 come back unchanged from tamselCodeToIndex, so 15 points past the eleven
  // entries and the list shows no entry.
  expectNoEntryFor(0, 15);
  // A valid code is restored before loading, so the load sends a code the list can show.
  Records().FerrinParams[0].input_mux[0] = 10;
  screen_->FillFields();
  // The plus variant takes the auto-save flag.
  Records().AutoSaveFlag[0] = 1;
  press("load");
  EXPECT_EQ(screen_->status(1), text::kLoaded);
  int16_t autoSave = 0;
  aidParams(0, &autoSave);
  // The plus variant receives the auto-save flag of 1 that a plain Ferrin aid would get as 0.
  EXPECT_EQ(autoSave, 1);
  // The right side is a Ferrin: its list has all fourteen inputs.
  press("right");
  EXPECT_EQ(screen_->cbInput->listCount(), 14);
  Records().FerrinParams[1].input_mux[0] = 8;
  screen_->FillFields();
  EXPECT_EQ(screen_->cbInput->text(), "Adaptive SuperCardioid");
  // Code 14 is one past the last of the fourteen Ferrin entries, so nothing is selected.
  expectNoEntryFor(1, 14);
}

// ---- A scripted driver: every entry succeeds except the one named -------------------------

struct Script {
  // The entry name that returns `code`; when it is empty, every entry returns 0.
  std::string failAt;
  int16_t code = 0;
  uint16_t manf = 0x21;
  std::map<std::string, int> calls;
  // Holds the reserved0 word passed to the last Set_config, so a test can check that the word was
  // handed back as read.
  int16_t reserved0Set = 0;
};
Script& script() {
  // Function-local static, because the entries are plain function pointers and cannot capture
  // state; the failure fixture resets it in SetUp.
  static Script s;
  return s;
}
int16_t step(const char* name) {
  // Counts every call under its name before deciding the result, so a failing entry is counted
  // too.
  ++script().calls[name];
  return script().failAt == name ? script().code : 0;
}

int16_t F_side(int16_t) { return step("Ferrin_Set_RL_channel"); }
int16_t F_detect(ferrin::Ferrin_Detect_data* d) {
  // The identity is filled in before the result is decided, so even a failed detect writes these
  // values.
  d->Platform_ID = 10;
  d->MANF_ID = static_cast<int16_t>(script().manf);
  return step("Ferrin_Detect");
}
int16_t F_read(int16_t) { return step("Ferrin_Read"); }
int16_t F_getParams(int16_t, ferrin::Ferrin_Params* p) {
  std::memset(p, 0, sizeof *p);
  // The opening's read therefore gives matrix gain 31, which the failure test checks right after
  // open().
  p->matrix_gain[0] = 31;
  return step("Ferrin_Get_params");
}
int16_t F_setParams(int16_t, const ferrin::Ferrin_Params*) { return step("Ferrin_Set_params"); }
int16_t F_getConfig(int16_t, ferrin::Ferrin_Config* c) {
  std::memset(c, 0, sizeof *c);
  // A marker value for the reserved word, so the test can show that Set_config gets it back
  // unchanged.
  c->reserved0 = 0x1234;
  c->VC_MAP = 2;
  return step("Ferrin_Get_config");
}
int16_t F_setConfig(int16_t, const ferrin::Ferrin_Config* c) {
  script().reserved0Set = c->reserved0;
  return step("Ferrin_Set_config");
}
int16_t F_getVc(int16_t* v) {
  *v = 4;
  return step("Ferrin_GetVC_Start");
}
int16_t F_setVc(int16_t) { return step("Ferrin_SetVC_Start"); }
int16_t F_getAuto(int16_t* v) {
  *v = 1;
  return step("Ferrin_Get_AutoSave");
}
int16_t F_setAuto(int16_t) { return step("Ferrin_Set_AutoSave"); }
int16_t F_curve(const float*) { return step("Ferrin_Set_curve"); }
int16_t F_response(int16_t level, float* r) {
  // Every one of the 65 points is level + 20, so the curve depends only on the requested level.
  for (int i = 0; i < 65; ++i) r[i] = static_cast<float>(level) + 20.0f;
  return step("Ferrin_Get_FR_array");
}
int16_t F_load(int16_t) { return step("Ferrin_Load"); }
int16_t F_lock() { return step("Ferrin_Lock"); }
int16_t F_audio(int16_t) { return step("Ferrin_Audio_on"); }
int16_t F_active(int16_t) { return step("Ferrin_Set_active_program"); }

class FerrinFailureTest : public FerrinScreenTest {
 protected:
  void SetUp() override {
    FerrinScreenTest::SetUp();
    script() = Script{};
    faderon::device::EntryTable t;
    // Registers each function under its entry name. The mic and rec response entries share
    // F_curve, so both are counted under "Ferrin_Set_curve".
    auto set = [&t](const char* name, auto* fn) { t.Set(name, reinterpret_cast<void*>(fn)); };
    set("Ferrin_Set_RL_channel", &F_side);
    set("Ferrin_Detect", &F_detect);
    set("Ferrin_Read", &F_read);
    set("Ferrin_Get_params", &F_getParams);
    set("Ferrin_Set_params", &F_setParams);
    set("Ferrin_Get_config", &F_getConfig);
    set("Ferrin_Set_config", &F_setConfig);
    set("Ferrin_GetVC_Start", &F_getVc);
    set("Ferrin_SetVC_Start", &F_setVc);
    set("Ferrin_Get_AutoSave", &F_getAuto);
    set("Ferrin_Set_AutoSave", &F_setAuto);
    set("Ferrin_Set_mic_response", &F_curve);
    set("Ferrin_Set_rec_response", &F_curve);
    set("Ferrin_Get_FR_array", &F_response);
    set("Ferrin_Load", &F_load);
    set("Ferrin_Lock", &F_lock);
    set("Ferrin_Audio_on", &F_audio);
    set("Ferrin_Set_active_program", &F_active);
    // The table is moved into the driver binding, and every later Ferrin call in these tests goes
    // to the functions above.
    faderon::device::SubstituteDriver(faderon::device::DriverId::Ferrin, std::move(t));
    State().PlatformCode = {6, 0};
    // Only the left side is set up as an aid (platform 6, circuit 10); the right side holds no
    // platform and circuit -1.
    State().CircuitType = {10, -1};
    State().LeftPresent = true;
    Records().FerrinDetect[0].Platform_ID = 10;
    // The stored identity matches what F_detect returns, so the aid counts as unchanged until the
    // test changes script().manf.
    Records().FerrinDetect[0].MANF_ID = 0x21;
  }
};

TEST_F(FerrinFailureTest, AnOpeningReadsOnceAndAFailedReadKeepsTheRecords) {
  script().failAt = "Ferrin_Read";
  script().code = 8;
  Records().FerrinParams[0].matrix_gain[0] = 7;
  fk::ScopedScript boxes;
  open();
  // Exactly one read attempt: the failed opening does not retry.
  EXPECT_EQ(script().calls["Ferrin_Read"], 1);
  EXPECT_EQ(boxes->messages(),
            QStringList{"Read Error #8\r Communication Error - No Program Read"});
  EXPECT_EQ(screen_->status(1), "Communication Error - No Program Read");
  // The failed read keeps the 7 set before the opening instead of taking F_getParams' 31.
  EXPECT_EQ(Records().FerrinParams[0].matrix_gain[0], 7);
  EXPECT_FALSE(State().LeftRead);
}

TEST_F(FerrinFailureTest, ReadWriteAndLockFailuresReportAndChangeNoRecord) {
  fk::ScopedScript boxes;
  open();
  ASSERT_TRUE(boxes->messages().isEmpty()) << boxes->messages().join("|").toStdString();
  EXPECT_EQ(Records().FerrinParams[0].matrix_gain[0], 31);
  // F_getAuto returns 1, and the opening reads the flag even from an aid that is not a plus
  // variant.
  EXPECT_EQ(Records().AutoSaveFlag[0], 1);  // read from every aid
  const QString words5 = screenkit::errorWords(5);
  struct Case {
    const char* key;
    const char* failAt;
    int16_t code;
    QString panel;
    QStringList messages;
  } cases[] = {
      {"read", "Ferrin_Read", 1, "Programmer Interface Error - No Program Read",
       {"Read Error #1\r Programmer Interface Error - No Program Read"}},
      {"read", "Ferrin_GetVC_Start", 2, "No HI Found - No Program Read",
       {"Read Error #2\r No HI Found - No Program Read"}},
      {"read", "Ferrin_Get_AutoSave", 5, "Critical Error 5 - No Program Read", {"Read Error #5\r " + words5}},
      {"read", "Ferrin_Audio_on", 6, "Check Sum Status Error - No Program Read",
       {"Read Error #6\r Check Sum Status Error - No Program Read"}},
      {"load", "Ferrin_Load", 6, "Check Sum Status Error - No Program Written",
       {"Write Error #6\r Check Sum Status Error - No Program Written"}},
      {"load", "Ferrin_Load", 8, "Communication Error - No Program Written",
       {"Write Error #8\r Communication Error - No Program Written"}},
      {"load", "Ferrin_SetVC_Start", 5, "Critical Error #5 - No Program Written", {"Write Error #5\r " + words5}},
      {"load", "Ferrin_Set_config", 5, "Critical Error #5 - No Program Written", {"Write Error #5\r " + words5}},
      {"lock", "Ferrin_Lock", 8, "Communication Error - Program Not Saved",
       {"Lock Error #8\r " + screenkit::errorWords(8)}},
      {"lock", "Ferrin_Audio_on", 2, "Program LOADED into EEPROM - Audio On Error #2",
       {"Audio On Error #2\r " + screenkit::errorWords(2)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.failAt + " " + std::to_string(c.code));
    // Records are copied before each press so that every failure case can be checked byte for byte
    // against them.
    const auto params = Records().FerrinParams[0];
    const auto config = Records().FerrinConfig[0];
    script().failAt = c.failAt;
    script().code = c.code;
    // Call counts are cleared per case, so the Ferrin_Load count checked below belongs to this
    // press alone.
    script().calls.clear();
    boxes->clear();
    // The write cases start from a read aid: after the failed reads above it would be asked
    // about first.
    if (std::string(c.key) != "read") State().LeftRead = true;
    press(c.key);
    EXPECT_EQ(screen_->status(1), c.panel);
    EXPECT_EQ(boxes->messages(), c.messages);
    EXPECT_EQ(0, std::memcmp(&params, &Records().FerrinParams[0], sizeof params));
    EXPECT_EQ(0, std::memcmp(&config, &Records().FerrinConfig[0], sizeof config));
    // A refused hand-over loads nothing.
    if (std::string(c.failAt) == "Ferrin_SetVC_Start" || std::string(c.failAt) == "Ferrin_Set_config") {
      EXPECT_EQ(script().calls["Ferrin_Load"], 0);
    }
  }
  // A non-plus aid never gets the auto-save flag; the word without a name goes back unchanged.
  script().failAt.clear();
  script().calls.clear();
  press("load");
  EXPECT_EQ(screen_->status(1), text::kLoaded);
  // No Set_AutoSave call for a non-plus aid, and the reserved word read as 0x1234 goes back in
  // Set_config.
  EXPECT_EQ(script().calls["Ferrin_Set_AutoSave"], 0);
  EXPECT_EQ(script().reserved0Set, 0x1234);

  // About: the identity goes into the scratch record; no voice-prompt line.
  const auto identity = Records().FerrinDetect[0];
  boxes->clear();
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  ASSERT_EQ(boxes->messages().size(), 1);
  EXPECT_TRUE(boxes->messages()[0].startsWith("Ferrin Programmer Version ")) << boxes->messages()[0].toStdString();
  EXPECT_TRUE(boxes->messages()[0].endsWith("\rFirmware Version 0.0"));
  // The About box must leave the stored identity byte for byte as it was.
  EXPECT_EQ(0, std::memcmp(&identity, &Records().FerrinDetect[0], sizeof identity));

  // A changed aid: the load sequence's box, then the write error.
  script().manf = 0x22;
  // Detect now returns manufacturer 0x22 against the stored 0x21, so the load reports a changed
  // aid first and then write error 96.
  boxes->clear();
  press("load");
  ASSERT_EQ(boxes->messages().size(), 2);
  EXPECT_EQ(boxes->messages()[0], QString::fromLatin1(faderon::kMsgAidChanged));
  EXPECT_TRUE(boxes->messages()[1].startsWith("Write Error #96\r")) << boxes->messages()[1].toStdString();
}

// "Set Tones" opens the tone checker modal and "Tone Checker" keeps it open beside the screen;
// either way the checker writes the tone it shows into "Single Tones". A second press of
// "Tone Checker" shows the same dialog without reloading it.
TEST_F(FerrinScreenTest, ToneCheckerWritesIntoSingleTonesAndStaysBesideTheScreen) {
  using faderon::tools::frmToneChecker;
  startSimulation();
  open();
  State().ScreenPlatformCode = {6, 6};
  faderon::tools::RegisterToneChecker();
  // Disabled first, so the test can show that the modal checker enables the single-tone key.
  screen_->cmdSingleTone->setEnabled(false);
  bool ran = false;
  // The callback runs when the next modal opens; closing the form ends the modal, so the click
  // below returns.
  fk::driveNextModal([&](fk::Form& f) {
    ran = true;
    EXPECT_TRUE(screen_->cmdSingleTone->isEnabled());
    EXPECT_EQ(screen_->cmdSingleTone->caption(), QStringLiteral("250 Hz At 50 dB"));
    f.close();
  });
  screen_->cmdTones->click();
  EXPECT_TRUE(ran);

  // Searches the top-level widgets for a loaded tone checker, so it finds the one open beside the
  // screen and gives null once it has closed.
  auto beside = [] {
    frmToneChecker* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* c = dynamic_cast<frmToneChecker*>(w); c && c->isLoaded()) found = c;
    return found;
  };
  EXPECT_EQ(beside(), nullptr);
  screen_->cmdChecker->click();
  frmToneChecker* checker = beside();
  ASSERT_NE(checker, nullptr);
  EXPECT_TRUE(checker->isVisible());
  EXPECT_FALSE(checker->isShownModal());
  // Changing the level in the beside checker updates the single-tone caption on the screen at
  // once.
  checker->cbLevel[2]->setListIndex(9);
  EXPECT_EQ(screen_->cmdSingleTone->caption(), QStringLiteral("1 kHz At 65 dB"));
  checker->hide();
  screen_->cmdChecker->click();
  EXPECT_EQ(beside(), checker);
  EXPECT_TRUE(checker->isVisible());
  EXPECT_EQ(checker->cbLevel[2]->listIndex(), 9) << "shown again, not reloaded";
  checker->cmdExit->click();
  // Processing events lets the exit's close finish before the search runs.
  fk::processEvents();
  EXPECT_EQ(beside(), nullptr);
  // Both tool-dialog registrations are cleared, so no later test sees this test's checker.
  screenkit::setToolDialog(screenkit::ToolDialog::ToneChecker, nullptr);
  screenkit::setToolDialog(screenkit::ToolDialog::ToneCheckerBeside, nullptr);
}

}  // namespace

// The channel captions follow the current channel through every refresh of the records, never
// the last channel whose fader text was refreshed.
TEST_F(FerrinScreenTest, ChannelCaptionsStayOnTheCurrentChannel) {
  startSimulation();
  fk::ScopedScript script;
  open();
  // Channel 1 is index 0; the captions below use one-based channel numbers.
  ASSERT_EQ(screen_->CurrentCompressionChannel, 0);
  auto expectChannel1 = [this](const char* after) {
    EXPECT_EQ(screen_->lblThreshold[0]->caption(), "TK for Channel 1") << after;
    EXPECT_TRUE(screen_->CompressionRatio[0]->caption().startsWith("Ch 1 Compression Ratio")) << after;
    EXPECT_TRUE(screen_->MPOValue[0]->caption().startsWith("MPO Ch 1 = ")) << after;
  };
  expectChannel1("opening");
  // Three programs are set so that the second program key is shown before it is pressed.
  Records().FerrinConfig[0].number_of_programs = 3;
  screen_->display_values();
  press("prog2");
  expectChannel1("program key");
  const QString path = QString::fromLocal8Bit(std::getenv("FADERON_TEST_TMP")) + "/captions.pgm";
  // The same file is saved and then opened, so opening a program file refreshes the records once
  // more and the captions must still name channel 1.
  script->answerFile(path);
  press("saveprogram");
  script->answerFile(path);
  press("openprogram");
  expectChannel1("program file");
}
