// Main_Veltra6_GUI offscreen against the Veltra6 driver: in simulation and over the HI-PRO
// stand-in with a virtual Veltra6 aid on each side, in both parameter views.
#include "faderon/error_text.h"
#include "formkit/geometry.h"
#include "formkit/menu.h"
#include "formkit/toolbar.h"
#include "programfiles/defaults.h"
#include "screenkit/graphs/legend.h"
#include "screenkit/texts.h"
#include "screenkit/tool_dialogs.h"
#include "tones_tool/frm_tone_checker.h"
#include "veltra6_aid/veltra6_aid.h"
#include "veltra6_fixture.h"
#include "veltra6_screen/views.h"

#include <QFile>

#include <cstring>

using namespace veltra6screen;
using faderon::Records;
using faderon::State;
namespace text = screenkit::text;

namespace {

// The bool parameter selects the High/Low view (true) or the Classic view (false).
// INSTANTIATE_TEST_SUITE_P at the end names the two runs.
class Veltra6ScreenTest : public testsupport::Veltra6Fixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    Veltra6Fixture::SetUp();
    // The view is set after the base SetUp, so it is in place before any test calls open().
    State().useHighLowParadigm = GetParam();
  }
  bool highLow() const { return GetParam(); }
  // Used only to keep the two views' screenshots apart.
  QString viewName() const { return highLow() ? QStringLiteral("highlow") : QStringLiteral("classic"); }
  // The shared fields of both copies agree for every program.
  static bool viewsAgree(int side) {
    // Works on a copy, so the stored High/Low record is untouched. If overlaying the Classic
    // fields leaves the bytes unchanged, the two records already agreed.
    Veltra6_ParamsHighLowGain h = Records().Veltra6HighLowParams[side];
    CopyClassicToHighLow(Records().Veltra6Params[side], h, true, 0);
    return std::memcmp(&h, &Records().Veltra6HighLowParams[side], sizeof h) == 0;
  }
};

TEST_P(Veltra6ScreenTest, OpensInSimulationWithDefaultsInTheViewsLayout) {
  startSimulation();
  Records().Veltra6Params[1].matrix_gain[0] = 3;  // an earlier edit: replaced by the defaults
  // Set to true so the checks after open show that opening in simulation clears both flags.
  State().LeftRead = State().RightRead = true;
  fk::ScopedScript script;
  open();
  // On failure, the joined boxes are printed to show what was unexpectedly reported.
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  // Both sides take the defaults. The active side's have gone through the driver, which
  // brings the configuration's values beyond its lists into range; in the High/Low view the
  // first model step then sends no parameters and the edited program takes the driver's.
  for (int16_t side = 0; side < 2; ++side) {
    Veltra6_ParamsClassic params{};
    programfiles::DefaultParams_Veltra6(params);
    if (side == 1 || !highLow()) {
      EXPECT_EQ(0, std::memcmp(&params, &Records().Veltra6Params[side], sizeof params)) << side;
    }
    // Checked for both sides and both views, including the case the byte comparison skips.
    EXPECT_EQ(Records().Veltra6Params[side].matrix_gain[1], 25) << side;
    Veltra6_Config config{};
    programfiles::DefaultConfig_Veltra6(config);
    if (side == 0) {
      // The driver corrects the local default config in place and returns 91. Side 0's record is
      // then compared with the corrected values, side 1's with the plain defaults.
      EXPECT_EQ(Driver().Set_config(1, &config), 91);
    }
    EXPECT_EQ(0, std::memcmp(&config, &Records().Veltra6Config[side], sizeof config)) << side;
  }
  EXPECT_FALSE(State().LeftRead);
  EXPECT_FALSE(State().RightRead);
  EXPECT_TRUE(screen_->ScreenReady);
  EXPECT_TRUE(screen_->JustRead[0]);
  EXPECT_EQ(screen_->status(2), text::kSingleCurve);
  EXPECT_EQ(screen_->status(3), text::kLeftSide);
  EXPECT_EQ(screen_->status(4), QStringLiteral("Edit Program 1"));
  EXPECT_EQ(screen_->caption(), QStringLiteral("Faderon Software - Veltra6 Amplifier"));

  // The view's layout: equaliser range, the High/Low list and box, the 50/80 display.
  EXPECT_EQ(screen_->vsldEQ[1]->min(), highLow() ? 10 : 0);
  EXPECT_EQ(screen_->vsldEQ[24]->max(), 20);
  // The High/Low display list and the low-gain box exist only in that view and stay hidden in
  // Classic.
  EXPECT_EQ(screen_->cmboHighLowValuesDisplayType->isHidden(), !highLow());
  EXPECT_EQ(screen_->ckbxLowGain50orLinear->isHidden(), !highLow());
  EXPECT_EQ(screen_->Show5080, highLow());
  EXPECT_EQ(screen_->Label8->text(), highLow() ? "-6 dB" : "-8 dB");
  EXPECT_EQ(screen_->Label53->isHidden(), highLow());
  EXPECT_EQ(screen_->cmboHighLowValuesDisplayType->listCount(), 3);
  EXPECT_EQ(screen_->cbInput->listCount(), 15);
  EXPECT_EQ(screen_->comboCompMode[11]->listCount(), 9);

  // Each toolbar key gives exactly one box with an empty title in simulation. ProgA uses a general
  // refusal instead of the simulation wording.
  const struct {
    const char* key;
    const char* refusal;
  } refusals[] = {{"read", "Read function is disabled while in Simulation Mode"},
                  {"load", "Load function is disabled while in Simulation Mode"},
                  {"lock", "Lock function is disabled while in Simulation Mode"},
                  {"ProgA", "This function is disabled"}};
  for (const auto& r : refusals) {
    script->clear();
    screen_->Toolbar1_ButtonClick(screen_->Toolbar1->button(r.key));  // ProgA is hidden
    ASSERT_EQ(script->messages(), QStringList{r.refusal}) << r.key;
    EXPECT_TRUE(script->records()[0].message.title.isEmpty());
  }

  // Loading hands the records over in simulation and says so; nothing reaches an aid.
  EXPECT_EQ(screen_->Write_HA({true, false, false}), 0);
  // Only the first area was passed, so the status names Programs alone.
  EXPECT_EQ(screen_->status(1), QStringLiteral("Programs  LOADED into Hearing Aid"));

  // About: no aid is asked, no exchange.
  script->clear();
  // The first entry of the help menu is About. In simulation it reports firmware 0.0 and adds
  // "Simulating" to the version line.
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_EQ(script->messages()[0], "Simulating Veltra 6 Programmer Version " + screenkit::programVersionNumbers() +
                                       "\rFirmware Version 0.0");
  EXPECT_EQ(script->records()[0].message.title, QStringLiteral("About Veltra 6 Programmer"));

  // The screenshot folder is built from FADERON_BIN_DIR, and mkpath creates it if needed.
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(fk::grabToPng(screen_, dir + "/veltra6_screen_" + viewName() + ".png"));
}

TEST_P(Veltra6ScreenTest, HiproReadsLoadsLocksAndReadsBack) {
  startHipro();
  fk::ScopedScript script;
  open();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  // The read at open covers only the active left side; the right side stays unread until it is
  // chosen.
  EXPECT_EQ(screen_->status(1), QStringLiteral("Read OK: Programs, Config "));
  EXPECT_TRUE(State().LeftRead);
  EXPECT_FALSE(State().RightRead);
  if (highLow()) {
    EXPECT_TRUE(viewsAgree(0));
  }

  // An edit on the left, loaded: the aid holds it.
  Records().Veltra6Params[0].matrix_gain[0] = 31;
  // Two changed fields, so the load sends both the parameters and the configuration, as the status
  // lists.
  Records().Veltra6Config[0].number_of_programs = 2;
  press("load");
  EXPECT_EQ(screen_->status(1), QStringLiteral("Programs, Config  LOADED into Hearing Aid"));
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  // Locking also covers the MDA area, which the load status did not mention.
  press("lock");
  EXPECT_EQ(screen_->status(1), QStringLiteral("Programs, Config, MDA  LOCKED into EEPROM"));

  // The right side is read when first chosen; each side keeps its program and channel.
  screen_->display_values();
  // The left side is left on program 3 (index 2) and channel 4, to check that these are restored
  // after a visit to the right.
  screen_->CurrentCompressionChannel = 4;
  press("prog3");
  EXPECT_EQ(State().CurrentProgram, 2);
  press("right");
  EXPECT_TRUE(State().RightRead);
  EXPECT_EQ(screen_->status(1), QStringLiteral("Read OK: Programs, Config "));
  EXPECT_EQ(State().CurrentProgram, 0);
  // Pressing the already active side exchanges nothing, so the left program saved in LeftProgram
  // stays 2 and the right side shows channel 1.
  press("right");  // already active: nothing exchanged
  EXPECT_EQ(screen_->LeftProgram, 2);
  EXPECT_EQ(screen_->CurrentCompressionChannel, 1);
  press("left");
  EXPECT_EQ(State().CurrentProgram, 2);
  EXPECT_EQ(screen_->status(4), QStringLiteral("Edit Program 3"));
  EXPECT_EQ(screen_->CurrentCompressionChannel, 4);

  // About asks the aid into the scratch identity; the side's own stays for the re-detect.
  const Veltra6_Detect_data own = Records().Veltra6Detect[0];
  // The scratch identity is zeroed, so a nonzero Platform_ID afterwards shows that About wrote
  // there. Side 0's detect record must not change.
  Records().Veltra6Detect[faderon::kScratchIdentity] = Veltra6_Detect_data{};
  script->clear();
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  const auto& scratch = Records().Veltra6Detect[faderon::kScratchIdentity];
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_EQ(script->messages()[0], "Veltra 6 Programmer Version " + screenkit::programVersionNumbers() +
                                       QStringLiteral("\rFirmware Version %1.%2").arg(scratch.AlgVer_Major).arg(scratch.AlgVer_Minor));
  EXPECT_NE(scratch.Platform_ID, 0);
  EXPECT_EQ(0, std::memcmp(&own, &Records().Veltra6Detect[0], sizeof own));

  // Reopened after a power cycle: read back from the aid's memory.
  script->clear();
  // Unload, clear the edited gain, reset the ear and channel, power-cycle aid 0 and reopen.
  // Reading back 31 and 2 shows the lock kept the edit in the aid.
  screen_->unload();
  Records().Veltra6Params[0].matrix_gain[0] = 0;
  State().ActiveEar = 0;
  State().RLChannel = 0;
  ASSERT_EQ(v6aid_power_cycle(0), 0);
  open();
  EXPECT_EQ(Records().Veltra6Params[0].matrix_gain[0], 31);
  EXPECT_EQ(Records().Veltra6Config[0].number_of_programs, 2);
  EXPECT_EQ(screen_->status(1), QStringLiteral("Read OK: Programs, Config "));
  if (highLow()) {
    EXPECT_TRUE(viewsAgree(0));
  }
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_P(Veltra6ScreenTest, HiproLoadsACorrectedRecordAndRefusesASwappedAid) {
  startHipro();
  fk::ScopedScript script;
  open();
  // A value beyond its range: the driver corrects it, the load goes on and says so.
  Records().Veltra6Params[0].C1_TK[0] = 40;
  press("load");
  // The driver's corrected value (40 becomes 15) replaces the edit in the record.
  EXPECT_EQ(Records().Veltra6Params[0].C1_TK[0], 15);
  EXPECT_TRUE(screen_->status(1).startsWith(QStringLiteral("Programs, Config  LOADED into Hearing Aid - 90 ")))
      << screen_->status(1).toStdString();

  // Another aid answers the re-detect: nothing is loaded, no success.
  script->clear();
  // A different aid model now answers on side 0. The load must fail with a write error and never
  // report LOADED. vbus_clear_faults removes the fault at the end.
  vbus_fault_swap_aid(0, 0, "veltra8");
  press("load");
  EXPECT_FALSE(screen_->status(1).contains(QStringLiteral("LOADED"))) << screen_->status(1).toStdString();
  ASSERT_FALSE(script->messages().isEmpty());
  EXPECT_TRUE(script->messages().last().startsWith(QStringLiteral("Write Error #")));
  vbus_clear_faults();
}

TEST_P(Veltra6ScreenTest, TabClickReadsAnUnreadSideWithoutConfiguration) {
  startHipro();
  fk::ScopedScript script;
  // With aid 0 detached, the read at open fails with No HI Found and the left side stays unread.
  vbus_detach(0);
  open();
  EXPECT_FALSE(State().LeftRead);
  ASSERT_FALSE(script->messages().isEmpty());
  EXPECT_EQ(script->messages()[0], QStringLiteral("Error #2\r No HI Found - No Program Read"));
  ASSERT_EQ(vbus_attach(0, "veltra6"), 0);
  // After the aid is reattached, selecting tab 2 reads only the parameters. Because the
  // configuration is still unread, LeftRead stays false and the status names Programs alone.
  screen_->tsComp->setSelectedTab(2);
  // The parameters are seen now, the aid's configuration not.
  EXPECT_FALSE(screenkit::SideUnread(0, {true, false, false}));
  EXPECT_TRUE(screenkit::SideUnread(0, {false, true, false}));
  EXPECT_FALSE(State().LeftRead);
  EXPECT_EQ(screen_->status(1), QStringLiteral("Read OK: Programs "));
  // Tab 2 shows the time-constant frame and hides the compression frame.
  EXPECT_FALSE(screen_->frmCompression[0]->isVisibleTo(screen_));
  EXPECT_TRUE(screen_->frmTimeConstants[0]->isVisibleTo(screen_));
}

TEST_P(Veltra6ScreenTest, ProgramFilesKeepTheViewAndOpenOnProgramOne) {
  startSimulation();
  fk::ScopedScript script;
  open();
  Records().Veltra6Config[0].number_of_programs = 3;
  Records().Veltra6Params[0].matrix_gain[2] = 33;
  screen_->display_values();
  press("prog3");
  const QString path = program_ + "/saved.pgm";
  // Scripts the file dialog to answer this path, so save and open run without a user.
  script->answerFile(path);
  press("saveprogram");
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString content = QString::fromLatin1(saved.readAll());
  // The saved file records the view as style 2 for High/Low and 1 for Classic.
  EXPECT_TRUE(content.contains(QStringLiteral("\"Veltra6ParameterStyle = \",%1").arg(highLow() ? 2 : 1)))
      << content.left(400).toStdString();
  EXPECT_TRUE(screen_->status(1).isEmpty());

  // The gain is cleared before opening, so 33 afterwards can only come from the file. Opening also
  // returns to program 1 and checks its button.
  Records().Veltra6Params[0].matrix_gain[2] = 0;
  script->answerFile(path);
  press("openprogram");
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(Records().Veltra6Params[0].matrix_gain[2], 33);
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_EQ(screen_->status(4), QStringLiteral("Edit Program 1"));
  EXPECT_TRUE(screen_->programButton(0)->value());
  if (highLow()) {
    EXPECT_TRUE(viewsAgree(0));
  }

  // Cancelled: the side is shown again, nothing read.
  press("openprogram");
  // With no answer scripted the dialog is cancelled, the side is shown again, and the gain keeps
  // its value.
  EXPECT_TRUE(screen_->status(1).isEmpty() || screen_->status(1) == text::kNotLoaded);
  EXPECT_EQ(Records().Veltra6Params[0].matrix_gain[2], 33);
}

TEST_P(Veltra6ScreenTest, SelectionKeyStoresThePositionAndShowsTheSelectionWindow) {
  startSimulation();
  open();
  // Choosing selection unloads the screen, shows the selection window once, and stores the moved
  // position in State. The pointer is then dropped because the form is no longer loaded.
  fk::move(screen_, 1500, 900);
  press("selection");
  EXPECT_FALSE(screen_->isLoaded());
  EXPECT_EQ(selectionShown_, 1);
  EXPECT_EQ(State().FaderonPositionX, 1500);
  EXPECT_EQ(State().FaderonPositionY, 900);
  screen_ = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Views, Veltra6ScreenTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "HighLow" : "Classic"; });

// ---- Tables on the screen's own procedures ------------------------------------------------

class Veltra6TablesTest : public testsupport::Veltra6Fixture {};

// number_of_programs n from 0 to 3 shows n+1 program buttons (3 shows prog1..prog4); 4 and -1 show
// none. The fifth button follows Auto_Telecoil_Enable alone.
TEST_F(Veltra6TablesTest, ProgramButtonsFollowTheConfiguration) {
  startSimulation();
  open();
  const struct {
    int16_t programs;
    int16_t autoTelecoil;
    int shown;  // prog1 .. prog<shown>
  } cases[] = {{0, 0, 1}, {1, 1, 2}, {3, 0, 4}, {4, 1, 0}, {-1, 0, 0}};
  for (const auto& c : cases) {
    Records().Veltra6Config[0].number_of_programs = c.programs;
    Records().Veltra6Config[0].Auto_Telecoil_Enable = c.autoTelecoil;
    screen_->display_values();
    for (int16_t p = 0; p < 4; ++p)
      EXPECT_EQ(!screen_->programButton(p)->isHidden(), p < c.shown) << c.programs << " " << p;
    EXPECT_EQ(!screen_->programButton(4)->isHidden(), c.autoTelecoil != 0) << c.programs;
  }
}

TEST_F(Veltra6TablesTest, VolumeControlLabels) {
  startSimulation();
  open();
  // Mode 0 with analog range 2 gives 31 steps of 30/31 dB, a -30 dB bottom label and a slider
  // maximum of 31.
  auto& c = Records().Veltra6Config[0];
  c.VC_Enable = 1;
  c.VC_Mode = 0;
  c.VC_AnalogRange = 2;
  c.VC_DigitalNumSteps = 5;
  screen_->display_values();
  EXPECT_EQ(screen_->vc_number_of_steps(0), 31);
  EXPECT_DOUBLE_EQ(screen_->vc_step_db(0), 30.0 / 31);
  EXPECT_EQ(screen_->LabelVCGBottom[0]->text(), QStringLiteral("-30 dB"));
  EXPECT_EQ(screen_->SldrVCG[0]->max(), 31);

  // Mode 1 with step size 1 and 2 steps gives 15 steps over 30 dB. Position 15 puts the slider at
  // 15, which reads -30.0 dB.
  c.VC_Mode = 1;
  c.VC_DigitalStepSize = 1;
  c.VC_DigitalNumSteps = 2;
  Records().Veltra6Params[0].VcPosition = 15;
  screen_->display_values();
  EXPECT_EQ(screen_->vc_number_of_steps(1), 15);
  EXPECT_EQ(screen_->vc_range_db(1), 30.0);
  EXPECT_EQ(screen_->SldrVCG[0]->value(), 15);
  EXPECT_EQ(screen_->LabelVCGSetting[0]->text(), QStringLiteral("-30.0 dB"));

  // Disabling the volume control hides its whole frame.
  c.VC_Enable = 0;
  screen_->display_values();
  EXPECT_TRUE(screen_->FrameVCG[0]->isHidden());
}

TEST_F(Veltra6TablesTest, CurveLegendsAreOutlinedInBlackOnTheirGraphs) {
  startSimulation();
  open();
  const QRgb black = qRgb(0, 0, 0);
  // Both graphs are cleared, so the legend's outline is the only thing drawn at the probed pixel.
  // Kind 3 lands on FR_Graph[0] and kind 0 on IO_Curve_Graph[1]. For kind 8, the pixel left of the
  // position is the same before and after.
  screen_->FR_Graph[0]->clear();
  screen_->IO_Curve_Graph[1]->clear();
  screen_->draw_curve_legend(100, 100, 3);
  EXPECT_EQ(screen_->FR_Graph[0]->pixel(100 + screenkit::graphs::curveLegendBox(*screen_->FR_Graph[0], 3).left(), 100),
            black);
  screen_->draw_curve_legend(60, 60, 0);
  EXPECT_EQ(
      screen_->IO_Curve_Graph[1]->pixel(60 + screenkit::graphs::curveLegendBox(*screen_->IO_Curve_Graph[1], 0).left(), 60),
      black);
  const QRgb before = screen_->FR_Graph[0]->pixel(30, 30);
  screen_->draw_curve_legend(30, 30, 8);
  EXPECT_EQ(screen_->FR_Graph[0]->pixel(30 - 5, 30), before);
}

TEST_F(Veltra6TablesTest, HighAndLowGainsShowOnBothViewsControls) {
  startSimulation();
  open();
  // The High/Low gains show at half their stored value: -18 becomes -9 and -8 becomes -4. The
  // label keeps -18, and the ratio comes from the Classic record.
  auto& h = Records().Veltra6HighLowParams[0];
  h.C2_HighGain[0] = -18;
  h.C2_LowGain[0] = -8;
  Records().Veltra6Params[0].C2_Ratio[0] = 9;
  screen_->FillFields();
  EXPECT_EQ(screen_->sldrHighGain[2]->value(), -9);
  EXPECT_EQ(screen_->lblHighGainValue[2]->text(), QStringLiteral("-18"));
  EXPECT_EQ(screen_->sldrLowGain[2]->value(), -4);
  EXPECT_EQ(screen_->vsldCR[2]->value(), 9);
}

// The tone checker opened by "Set Tones" enables "Single Tones" and writes the tone it shows
// into it.
TEST_F(Veltra6TablesTest, ToneCheckerWritesTheToneIntoSingleTones) {
  startSimulation();
  open();
  // The platform code and the registration come before the click, so "Set Tones" can open the
  // checker. The button is disabled first, so the callback can see that the checker enabled it.
  State().ScreenPlatformCode = {12, 12};
  faderon::tools::RegisterToneChecker();
  screen_->cmdSingleTone->setEnabled(false);
  bool ran = false;
  // Runs when the next modal form opens. It checks the button's caption, changes the fourth level
  // list to see the caption follow, then closes the checker.
  fk::driveNextModal([&](fk::Form& f) {
    ran = true;
    auto& checker = dynamic_cast<faderon::tools::frmToneChecker&>(f);
    EXPECT_TRUE(screen_->cmdSingleTone->isEnabled());
    EXPECT_EQ(screen_->cmdSingleTone->caption(), QStringLiteral("250 Hz At 50 dB"));
    checker.cbLevel[3]->setListIndex(0);
    EXPECT_EQ(screen_->cmdSingleTone->caption(), QStringLiteral("1.5 kHz At 20 dB"));
    f.close();
  });
  screen_->cmdTones->click();
  EXPECT_TRUE(ran);
  // Both tool-dialog slots are cleared, so the checker does not outlive this test.
  screenkit::setToolDialog(screenkit::ToolDialog::ToneChecker, nullptr);
  screenkit::setToolDialog(screenkit::ToolDialog::ToneCheckerBeside, nullptr);
}

}  // namespace
