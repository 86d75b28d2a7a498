// Main_ZK1_GUI offscreen against the ZKdriver library as Faderon loads it: in simulation and
// over the HI-PRO stand-in with an id_zk1 aid per side, a scripted table in front of the
// library logging and failing its calls.
#include "faderon/error_text.h"
#include "formkit/menu.h"
#include "formkit/toolbar.h"
#include "programfiles/defaults.h"
#include "screenkit/texts.h"
#include "zk1_dialogs/frm_trimmer_mapping.h"
#include "zk1_fixture.h"

#include <QImage>
#include <QStyle>
#include <QTextStream>

#include <algorithm>
#include <cstring>

using namespace zk1screen;
using faderon::Records;
using faderon::State;
namespace text = screenkit::text;

namespace {

// Adds helpers to the fixture that starts the driver in simulation or over HI-PRO and opens
// screen_.
class Zk1ScreenTest : public testsupport::Zk1Fixture {
 protected:
  QStringList visiblePrograms() const {
    QStringList shown;
    // isVisibleTo checks visibility relative to the screen, so the result does not depend on
    // whether the screen window itself is shown.
    for (int16_t p = 0; p < 4; ++p)
      if (screen_->programButton(p)->isVisibleTo(screen_)) shown << screen_->programButton(p)->key();
    return shown;
  }
  // The title of every box shown.
  static QStringList titles(fk::ScopedScript& script) {
    QStringList t;
    // Only message records count; file dialog records in the same script are skipped.
    for (const auto& r : script->records())
      if (r.kind == fk::ScriptedResponder::Kind::Message) t << r.message.title;
    return t;
  }
  void checkModePicturesAndInputLevel();
};

TEST_F(Zk1ScreenTest, InputCaptionsFollowTheCircuitType) {
  startSimulation();
  struct Case {
    int16_t circuit;
    bool visible[4];
    const char* captions[4];
  } cases[] = {{0, {false, true, true, true}, {nullptr, "Input 1", "Input 2", "Input 3"}},
               {1, {false, false, true, true}, {nullptr, nullptr, "T-Coil", "Mic"}},
               {3, {false, true, true, true}, {"", "T-Coil", "Aux", "Mic"}}};
  for (const Case& c : cases) {
    // Both sides get the same circuit type, so whichever side the screen opens on shows it.
    State().CircuitType = {c.circuit, c.circuit};
    open();
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(screen_->OptInputMUX[i]->isVisibleTo(screen_), c.visible[i]) << c.circuit << "/" << i;
      if (c.captions[i]) {
        EXPECT_EQ(screen_->OptInputMUX[i]->caption(), QString::fromUtf8(c.captions[i]));
      }
    }
    // Each case unloads and processes events before the next open(), so every circuit type is
    // checked on a freshly built screen; screen_ is cleared so nothing touches the unloaded one.
    screen_->unload();
    fk::processEvents();
    screen_ = nullptr;
  }
}

// The input the aid uses is always in sight: a read aid shows its microphone, and an input
// whose option the circuit type hides is shown with its number while it is selected.
TEST_F(Zk1ScreenTest, TheAidsInputIsAlwaysShown) {
  startHipro();
  open();
  const auto shownSelected = [this] {
    QStringList out;
    for (int i = 0; i < 4; ++i)
      if (screen_->OptInputMUX[i]->value() && screen_->OptInputMUX[i]->isVisibleTo(screen_))
        out << screen_->OptInputMUX[i]->caption();
    return out;
  };
  // Over HI-PRO the aid's record selects the microphone input, so Mic is the one shown.
  EXPECT_EQ(shownSelected(), QStringList{"Mic"});

  struct Case {
    int16_t circuit, input;
    const char* shown;
  } cases[] = {{2, 0, "Input 0"}, {1, 1, "Input 1"}, {1, 0, "Input 0"}, {0, 0, "Input 0"}, {2, 2, "Aux"}};
  for (const Case& c : cases) {
    screen_->unload();
    fk::processEvents();
    screen_ = nullptr;
    State().CircuitType = {c.circuit, c.circuit};
    open();
    Records().ZK1Params[0].input_mux[0] = c.input;
    screen_->display_values();
    EXPECT_EQ(shownSelected(), QStringList{c.shown}) << c.circuit << "/" << c.input;
    // Another input hides the option again.
    Records().ZK1Params[0].input_mux[0] = 3;
    screen_->display_values();
    EXPECT_EQ(screen_->OptInputMUX[0]->isVisibleTo(screen_), false) << c.circuit;
    EXPECT_EQ(screen_->OptInputMUX[1]->isVisibleTo(screen_), c.circuit != 1) << c.circuit;
  }
}

TEST_F(Zk1ScreenTest, SimulationOpensOnDefaultsAndRefusesTheDeviceKeys) {
  startSimulation();
  // The three edits prove which parts of the records opening in simulation replaces, keeps or
  // clears.
  Records().ZK1Params[1].matrix_gain[0] = 3;  // an earlier edit: replaced by the defaults
  Records().ZK1Config[0].TG_MAP = 2;          // kept
  Records().ZK1Config[0].HPFO_MAP = 3;        // cleared
  State().LeftRead = State().RightRead = true;
  State().SpecialMode = true;
  fk::ScopedScript script;
  open();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  // Both sides must match the defaults byte for byte.
  zk::ZK_Params params{};
  programfiles::DefaultParams_ZK1(params);
  for (int side = 0; side < 2; ++side)
    EXPECT_EQ(0, std::memcmp(&params, &Records().ZK1Params[side], sizeof params)) << side;
  EXPECT_EQ(Records().ZK1Config[0].TG_MAP, 2);
  EXPECT_EQ(Records().ZK1Config[0].HPFO_MAP, 0);
  EXPECT_FALSE(State().LeftRead || State().RightRead);
  EXPECT_FALSE(State().SpecialMode);
  EXPECT_FALSE(screen_->SldrRP->isVisibleTo(screen_));
  EXPECT_EQ(driver().count("ZK_read"), 0);
  EXPECT_EQ(screen_->status(1), text::kNotLoaded);
  EXPECT_EQ(screen_->status(2), text::kSingleCurve);
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
  EXPECT_EQ(visiblePrograms(), QStringList{"prog1"});
  // Sixteen items come from timeConstantItems; 8 is the index the defaults select.
  EXPECT_EQ(screen_->CombHCTC->listCount(), 16);
  EXPECT_EQ(screen_->CombHCTC->listIndex(), 8);
  // "2000 Hz" is crossoverText's text for step 2.
  EXPECT_EQ(screen_->lblCrossover->caption(), "2000 Hz");
  // The matrix gain caption shows the record value negated, as the fader test below shows with 40
  // and "-40".
  EXPECT_EQ(screen_->lblMatrixGain->caption(), "-25");
  EXPECT_TRUE(screen_->OptInputMUX[3]->value());
  EXPECT_EQ(screen_->ComboReceiver->text(), "Receiver 1");

  script->clear();
  for (const char* key : {"read", "load", "lock"}) press(key);
  // Each of the three keys gives the same refusal and reaches neither the load nor the lock call.
  EXPECT_EQ(script->messages(), QStringList(3, text::kSimulationRefusal));
  EXPECT_EQ(driver().count("ZK_load") + driver().count("ZK_lock"), 0);
}

TEST_F(Zk1ScreenTest, OpensReadingTheActiveSideOnceAndSwitchesSidesAndPrograms) {
  startHipro();
  fk::ScopedScript script;
  open();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  // Exactly one read call, with argument -1: only the active side is read when the screen opens.
  EXPECT_EQ(driver().args("ZK_read"), std::vector<int16_t>{-1});
  EXPECT_TRUE(State().LeftRead);
  EXPECT_FALSE(State().RightRead);
  // The activation that shows the screen redisplays it without calling it not loaded.
  EXPECT_EQ(screen_->status(1), text::kReadOk);
  // Version 3 comes from the attached aid, not from the defaults.
  EXPECT_EQ(Records().ZK1Config[0].AlgVer_Major, 3);  // the aid's record

  // Program 2 on the left, then the right side: read once, the program sent to its aid.
  Records().ZK1Config[0].number_of_programs = 1;
  screen_->display_values();
  press("prog2");
  EXPECT_EQ(State().CurrentProgram, 1);
  driver().clearLog();
  press("right");
  EXPECT_EQ(State().ActiveEar, 1);
  EXPECT_EQ(State().RLChannel, 1);
  // Switching to the still unread right side reads it exactly once.
  EXPECT_EQ(driver().args("ZK_read"), std::vector<int16_t>{-1});
  EXPECT_TRUE(State().RightRead);
  EXPECT_EQ(screen_->status(3), text::kRightSide);
  // The aid's record has one program: the edited program 2 is hidden, so program 1 is edited.
  const auto programs = driver().args("ZK_set_active_program");
  ASSERT_FALSE(programs.empty());
  // The last program sent to the aid must be the one the screen edits after the hidden program 2
  // falls back to program 1.
  EXPECT_EQ(programs.back(), State().CurrentProgram);
  EXPECT_EQ(driver().args("ZK_set_RL_channel").front(), 1);
  // Both transducer tables reach the right side, microphone first.
  const auto calls = driver().entries();
  // Compares the first call of each table, so the microphone table must come first.
  const auto mic = std::find(calls.begin(), calls.end(), "ZK_set_mic_response");
  const auto rec = std::find(calls.begin(), calls.end(), "ZK_set_rec_response");
  EXPECT_TRUE(mic != calls.end() && rec != calls.end() && mic < rec);

  driver().clearLog();
  // The left side is read already, so switching back makes no read call.
  press("left");  // read already: shown only
  EXPECT_EQ(driver().count("ZK_read"), 0);
}

TEST_F(Zk1ScreenTest, FaderMoveChangesItsProgramAndSideWithSixteenModelRuns) {
  startHipro();
  open();
  // Three extra programs make four, so "prog3" edits index 2 of each per-program array.
  Records().ZK1Config[0].number_of_programs = 3;
  screen_->display_values();
  press("prog3");
  // Both sides are saved so the comparisons below prove that the fader changed one field of the
  // left side and nothing else.
  const zk::ZK_Params before[2] = {Records().ZK1Params[0], Records().ZK1Params[1]};
  driver().clearLog();
  screen_->SldrMainGain->setValue(40);
  EXPECT_EQ(Records().ZK1Params[0].matrix_gain[2], 40);
  EXPECT_EQ(screen_->lblMatrixGain->caption(), "-40");
  zk::ZK_Params expected = before[0];
  expected.matrix_gain[2] = 40;
  EXPECT_EQ(0, std::memcmp(&expected, &Records().ZK1Params[0], sizeof expected));
  EXPECT_EQ(0, std::memcmp(&before[1], &Records().ZK1Params[1], sizeof expected));
  // Each edit runs the model sixteen times, and each run sends the config once.
  EXPECT_EQ(driver().count("ZK_get_FR_array"), 16);
  EXPECT_EQ(driver().count("ZK_set_config"), 16);
  EXPECT_EQ(screen_->status(1), text::kNotLoaded);

  // The equaliser's up-down: every band one step, one refresh.
  driver().clearLog();
  // The up-down applies its step to every band and then returns to 0, so each click counts as one
  // step.
  fk::stepAsUser(screen_->udAdjAllEq, 1);
  EXPECT_EQ(Records().ZK1Params[0].EQ1000_gain[2], before[0].EQ1000_gain[2] + 1);
  EXPECT_EQ(Records().ZK1Params[0].EQ6500_gain[2], before[0].EQ6500_gain[2] + 1);
  EXPECT_EQ(screen_->udAdjAllEq->value(), 0);
  EXPECT_EQ(driver().count("ZK_get_FR_array"), 16);

  // The crossover chooses the I/O options and refreshes once.
  screen_->OptLCIO[2]->setValue(true);
  screen_->OptHCIO[1]->setValue(true);
  EXPECT_EQ(screen_->LCIOFrequency, 2);
  EXPECT_EQ(screen_->HCIOFrequency, 1);
  // The crossover is set to 0 before the log is cleared, so only the change to 5 is counted.
  screen_->SldrCrossover->setValue(0);
  driver().clearLog();
  // At step 5 (3500 Hz) high-channel option 1 is hidden and the selection moves to 2, while
  // low-channel option 2 stays. Back at step 0 the reverse happens.
  screen_->SldrCrossover->setValue(5);
  EXPECT_EQ(screen_->lblCrossover->caption(), "3500 Hz");
  EXPECT_EQ(screen_->HCIOFrequency, 2);
  EXPECT_FALSE(screen_->OptHCIO[1]->isVisibleTo(screen_));
  EXPECT_TRUE(screen_->OptLCIO[2]->isVisibleTo(screen_));
  EXPECT_EQ(driver().count("ZK_get_FR_array"), 16);
  screen_->SldrCrossover->setValue(0);
  EXPECT_EQ(screen_->LCIOFrequency, 1);
  EXPECT_FALSE(screen_->OptLCIO[2]->isVisibleTo(screen_));
  EXPECT_TRUE(screen_->OptHCIO[1]->isVisibleTo(screen_));
}

TEST_F(Zk1ScreenTest, LoadAndLockReachTheAidAndAReadBringsThemBack) {
  startHipro();
  open();
  // The threshold change is loaded and locked here, then read back after reopening.
  screen_->SldrHCTH->setValue(5);
  fk::ScopedScript script;
  press("load");
  EXPECT_EQ(screen_->status(1), text::kLoaded);
  EXPECT_EQ(driver().args("ZK_load"), std::vector<int16_t>{-1});
  press("lock");
  EXPECT_EQ(screen_->status(1), text::kLocked);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();

  // Reopened: the defaults, then the aid's loaded record.
  screen_->unload();
  fk::processEvents();
  open();
  EXPECT_EQ(Records().ZK1Params[0].HC_threshold[0], 5);
  EXPECT_EQ(screen_->SldrHCTH->value(), 5);
  // "65dB" is the caption shown for threshold step 5.
  EXPECT_EQ(screen_->lblHCCT->caption(), "65dB");
}

TEST_F(Zk1ScreenTest, StaticSwitchAlertAtEveryOpeningAndOnProgramKeys) {
  startHipro();
  open();
  // Switch mode 1 with two extra programs is loaded into the aid, so the next opening reads it
  // back and gives the alert.
  Records().ZK1Config[0].program_switch_mode = 1;
  Records().ZK1Config[0].number_of_programs = 2;
  press("load");
  screen_->unload();
  fk::processEvents();
  fk::ScopedScript script;
  open();
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_EQ(script->messages()[0], screenkit::staticSwitchAlert(0));
  EXPECT_TRUE(script->messages()[0].endsWith("to the P1 position."));
  EXPECT_EQ(titles(script)[0], text::kStaticAlertTitle);
  script->clear();
  // Program key 3 asks for the P2 switch position, against P1 when the screen opens.
  press("prog3");
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].endsWith("to the P2 position."));
}

TEST_F(Zk1ScreenTest, MenusPressTheirKeysAndCurveModesExcludeEachOther) {
  startSimulation();
  open();
  fk::ScopedScript script;
  // Choosing the separator gives no message: the only message expected is the refusal from
  // "&Read".
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnufile", 2)));  // the separator
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnucomm", 2)));  // "&Read"
  EXPECT_EQ(script->messages(), QStringList{text::kSimulationRefusal});
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnudisplay", 0)));
  EXPECT_TRUE(screen_->MultiCurveMode);
  EXPECT_EQ(screen_->status(2), text::kMultiCurve);
  // The first choice of display item 2 leaves multi-curve mode and hides the input-level fader;
  // choosing it again shows the fader and the single-curve status.
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnudisplay", 2)));
  EXPECT_FALSE(screen_->MultiCurveMode);
  EXPECT_FALSE(screen_->Toolbar1->button("multicurve")->value());
  EXPECT_FALSE(screen_->InputLevelFaderon->isVisibleTo(screen_));
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnudisplay", 2)));
  EXPECT_EQ(screen_->status(2), text::kSingleCurve);
  EXPECT_TRUE(screen_->InputLevelFaderon->isVisibleTo(screen_));
  // The input-level fader: 30 to 100 dB SPL, the response graph only.
  driver().clearLog();
  // Positions 0 to 14 cover 30 to 100 dB in 5 dB steps: 30 + 5 × 14 = 100. Only the response graph
  // is recomputed, at that level.
  screen_->InputLevelFaderon->setValue(14);
  EXPECT_EQ(screen_->InputLevel, 100);
  EXPECT_EQ(screen_->LbLInputLevel->caption(), "Input = 100");
  EXPECT_EQ(driver().args("ZK_get_FR_array"), std::vector<int16_t>{100});
  // The mapping dialog beside the screen, not modal.
  press("trimmer");
  EXPECT_TRUE(screen_->trimmerMapping()->isVisible());
  EXPECT_FALSE(screen_->trimmerMapping()->isShownModal());
  // The single message is the earlier read refusal; opening the dialog adds none.
  EXPECT_EQ(script->messages().size(), 1);
}

TEST_F(Zk1ScreenTest, ReadFailuresLeaveTheSideUnreadAndItsRecordsAlone) {
  startHipro();
  // A failed detection does not stop the read.
  driver().answerOnce("ZK_detect", 2);
  fk::ScopedScript script;
  open();
  EXPECT_TRUE(State().LeftRead);
  EXPECT_TRUE(script->messages().isEmpty());

  // A failed audio-on is a read failure: nothing taken, the box names its code.
  Records().ZK1Params[0].preamp_gain[0] = 6;
  State().LeftRead = false;
  driver().answerOnce("ZK_audio_on", 8);
  driver().clearLog();
  press("read");
  EXPECT_FALSE(State().LeftRead);
  EXPECT_EQ(Records().ZK1Params[0].preamp_gain[0], 6);
  EXPECT_EQ(screen_->status(1), "Communication Error - No Program Read");
  // The box joins "Read Error #" and the code, "\r " and the status text.
  EXPECT_EQ(script->messages().last(), "Read Error #8\r Communication Error - No Program Read");
  EXPECT_EQ(titles(script).last(), "Interface Error");
  EXPECT_EQ(driver().count("ZK_get_last_interface_error"), 1);

  driver().answerOnce("ZK_read", 5);
  press("read");
  EXPECT_EQ(screen_->status(1), "Critical Error 5 - No Program Read");
  EXPECT_EQ(script->messages().last(), "Read Error #5\r " + screenkit::errorWords(5));

  // Lock: the settings are stored; only the audio-on after it failed (from a read aid: an
  // unread one is asked about first).
  State().LeftRead = true;
  driver().answerOnce("ZK_audio_on", 6);
  press("lock");
  EXPECT_EQ(screen_->status(1), text::kLocked + " - Audio On Error #6");
  EXPECT_EQ(script->messages().last(), "Audio On Error #6\r " + screenkit::errorWords(6));
  EXPECT_EQ(titles(script).last(), "Interface Error");
}

TEST_F(Zk1ScreenTest, SwappedOrMissingAidRefusesTheLoad) {
  startHipro();
  open();
  fk::ScopedScript script;
  // Another manufacturer's aid on the left.
  vbus_detach(0);
  // Attaches an aid with another manufacturer's id in place of the ZK1.
  attachZk1(0, 0x22);
  driver().clearLog();
  press("load");
  EXPECT_EQ(driver().count("ZK_load"), 0);
  ASSERT_EQ(script->messages().size(), 2);
  EXPECT_EQ(script->messages()[0],
            "Connected hearing aid has changed since last detect.  Redetect the aid before loading");
  // Code 96 is reported for the changed aid; code 98 follows when no aid is attached.
  EXPECT_EQ(script->messages()[1], "Write Error #96\r Unknown Error Code #96");
  EXPECT_EQ(screen_->status(1), "Critical Error #96 - No Program Written");
  EXPECT_FALSE(State().LeftRead) << "the refused load leaves the side unread";

  State().LeftRead = true;
  script->clear();
  vbus_detach(0);
  press("load");
  EXPECT_EQ(driver().count("ZK_load"), 0);
  ASSERT_GE(script->messages().size(), 2);
  EXPECT_EQ(script->messages()[0], "No Hearing Aid Attached");
  EXPECT_TRUE(script->messages().last().startsWith("Write Error #98"));

  // A refused record loads nothing.
  State().LeftRead = true;
  script->clear();
  attachZk1(0);
  // A failed config write stops before the params are sent and before the load.
  driver().answerOnce("ZK_set_config", 3);
  driver().clearLog();
  press("load");
  EXPECT_EQ(driver().count("ZK_set_params"), 0);
  EXPECT_EQ(driver().count("ZK_load"), 0);
}

TEST_F(Zk1ScreenTest, AboutReadsIntoAScratchRecord) {
  startHipro();
  open();
  // An edit not yet loaded: About must read into a scratch record with -2 and leave this value
  // alone.
  Records().ZK1Config[0].VC_MAP = 2;  // an edit not loaded
  fk::ScopedScript script;
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].endsWith("\rFirmware Version 3.18")) << script->messages()[0].toStdString();
  EXPECT_EQ(Records().ZK1Config[0].VC_MAP, 2);
  EXPECT_EQ(driver().args("ZK_read").back(), -2);

  script->clear();
  // A failed read gives an error box first, then About with version 0.0.
  driver().answerOnce("ZK_read", 2);
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  ASSERT_EQ(script->messages().size(), 2);
  EXPECT_EQ(script->messages()[0], "error #2 " + screenkit::errorWords(2));
  EXPECT_TRUE(script->messages()[1].endsWith("Firmware Version 0.0"));
}

TEST_F(Zk1ScreenTest, VolumeGroupAndSerialNumberShowTheSide) {
  startSimulation();
  open();
  auto& c = Records().ZK1Config[0];
  // VC_MAP 2 shows the volume group; the expected dB texts for VC_pos_4 of 21 and of 31 are fixed
  // values for these inputs.
  c.VC_MAP = 2;
  c.VC_pos_4 = 21;
  c.MANF_reserve_1 = 12;
  c.MANF_reserve_3 = 34;
  c.MANF_reserve_4 = 5678;
  screen_->display_values();
  EXPECT_TRUE(screen_->FrameVCG->isVisibleTo(screen_));
  EXPECT_EQ(screen_->LabelVCGBottom->caption(), "-42 dB");
  EXPECT_EQ(screen_->LabelVCGMiddle->caption(), "-20 dB");
  EXPECT_EQ(screen_->LabelVCGSetting->caption(), "-22 dB");
  // serialNumberText joins 12, 34 and 5678 as "12345678".
  EXPECT_EQ(screen_->txtSN->text(), "12345678");
  c.VC_MAP = 1;
  c.VC_pos_4 = 31;
  screen_->display_values();
  EXPECT_EQ(screen_->LabelVCGSetting->caption(), "-46.5 dB");
  c.VC_MAP = 0;
  screen_->display_values();
  EXPECT_FALSE(screen_->FrameVCG->isVisibleTo(screen_));

  // Only an edit of eight digits is stored; a shorter text and the focus leaving change
  // nothing; a ninth character is dropped.
  screen_->txtSN->setText("1234");
  EXPECT_EQ(c.MANF_reserve_1, 12);
  if (screen_->txtSN->onLostFocus) screen_->txtSN->onLostFocus();
  EXPECT_EQ(c.MANF_reserve_4, 5678);
  // The field keeps eight characters, which are then split 87, 65 and 4321; reserve 2 is not part
  // of the serial number and stays 0.
  screen_->txtSN->setText("876543219");
  EXPECT_EQ(screen_->txtSN->text(), "87654321");
  EXPECT_EQ(c.MANF_reserve_1, 87);
  EXPECT_EQ(c.MANF_reserve_3, 65);
  EXPECT_EQ(c.MANF_reserve_4, 4321);
  EXPECT_EQ(c.MANF_reserve_2, 0);
}

TEST_F(Zk1ScreenTest, OutOfRangeValuesShowClampedAndStayInTheRecord) {
  startSimulation();
  open();
  // Out-of-range values: 9 shows as slider step 6 and "1.25kHz", which is highCutText's clamp; 40
  // shows as index 15, the last of sixteen; -2 selects option 0. The record keeps the raw values.
  Records().ZK1Params[0].LP_filter_corner[0] = 9;
  Records().ZK1Params[0].HC_time_const[0] = 40;
  Records().ZK1Params[0].input_mux[0] = -2;
  screen_->display_values();
  EXPECT_EQ(screen_->SldrLPFC->value(), 6);
  EXPECT_EQ(screen_->lblHCFC->caption(), "1.25kHz");
  EXPECT_EQ(screen_->CombHCTC->listIndex(), 15);
  EXPECT_TRUE(screen_->OptInputMUX[0]->value());
  EXPECT_EQ(Records().ZK1Params[0].LP_filter_corner[0], 9);
  EXPECT_EQ(Records().ZK1Params[0].HC_time_const[0], 40);
  EXPECT_EQ(Records().ZK1Params[0].input_mux[0], -2);
}

TEST_F(Zk1ScreenTest, ProgramFilesOpenSaveAndCancel) {
  startSimulation();
  open();
  // program_ is the fixture's folder for files written by the tests.
  const QString path = program_ + "/side.pgm";
  Records().ZK1Params[0].matrix_gain[0] = 33;
  fk::ScopedScript script;
  script->answerFile(path);
  press("saveprogram");
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_EQ(script->records().back().file.title, "Save a Mirb 2CH Program file");
  EXPECT_EQ(screen_->status(1), "");

  Records().ZK1Params[0].matrix_gain[0] = 10;
  // No path means the dialog was cancelled.
  script->answerFile(std::nullopt);  // cancelled: nothing read
  press("openprogram");
  EXPECT_EQ(Records().ZK1Params[0].matrix_gain[0], 10);
  script->answerFile(path);
  press("openprogram");
  EXPECT_EQ(Records().ZK1Params[0].matrix_gain[0], 33);
  EXPECT_EQ(screen_->SldrMainGain->value(), 33);
  EXPECT_EQ(script->records().back().file.title, "Select a Mirb 2CH Program file");
}

// Panel 4 names the edited program: program 1 after a file was read, the program as it was
// after a file was refused.
TEST_F(Zk1ScreenTest, PanelFourNamesTheProgramEditedAfterAProgramFile) {
  startSimulation();
  open();
  Records().ZK1Config[0].number_of_programs = 3;
  screen_->display_values();
  const QString good = program_ + "/good.pgm";
  fk::ScopedScript script;
  script->answerFile(good);
  press("saveprogram");
  const QString cut = program_ + "/cut.pgm";
  QFile f(cut);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // A file holding only the program count is refused when read.
  f.write("\"number_of_programs = \",3\r\n");
  f.close();

  press("prog3");
  script->clear();
  script->answerFile(cut);
  press("openprogram");
  EXPECT_FALSE(script->messages().isEmpty());  // the refusal
  // After the refusal the screen still edits program 3 (index 2).
  EXPECT_EQ(State().CurrentProgram, 2);
  EXPECT_EQ(screen_->status(4), "Edit Program 3");
  script->answerFile(good);
  press("openprogram");
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
}

TEST_F(Zk1ScreenTest, SaveFrArrayWritesNinetySevenLinesAndACancelNothing) {
  startSimulation();
  open();
  // Saves a curve first, so SavedCurves[0] holds the values the file's first line is checked
  // against.
  press("savecurve");
  const QString path = program_ + "/fr.txt";
  fk::ScopedScript script;
  script->answerFile(std::nullopt);
  screen_->CmdSaveFRArray_Click();
  EXPECT_FALSE(QFile::exists(path));
  script->answerFile(path);
  screen_->CmdSaveFRArray_Click();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
  // 97 lines: 65 response values, a header at 65, 15 low-channel values, a header at 81, and 15
  // high-channel values.
  ASSERT_EQ(lines.size(), 97);
  EXPECT_EQ(lines[65], "\"Low Channel IO curve\"");
  EXPECT_EQ(lines[81], "\"High Channel IO curve\"");
  // Values pass through text, so they are compared within 1e-4.
  EXPECT_NEAR(lines[0].toDouble(), screen_->SavedCurves[0][0], 1e-4);
  EXPECT_NEAR(lines[66].toDouble(), screen_->LowIOCurve[0], 1e-4);
  EXPECT_TRUE(script->messages().isEmpty());
}

// What a user reads on both sides: the time-constant mode pictures drawn (one, two, three
// envelopes), and in multi-curve mode the input-level label whole and clear of the fader's
// caption and scale, at both ends of the fader.
void Zk1ScreenTest::checkModePicturesAndInputLevel() {
  for (const char* side : {"left", "right"}) {
    SCOPED_TRACE(side);
    press(side);
    for (auto* pictures : {&screen_->pictHFmode, &screen_->pictLFmode}) {
      QList<QImage> images;
      for (int i = 0; i < 3; ++i) {
        // ink counts the pixels darker than gray 100; each picture needs more of them than its
        // width, and the three pictures of a set must differ from each other.
        const QImage image = (*pictures)[i]->grab().toImage();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
          for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(ink, image.width()) << i;
        for (const QImage& other : images) EXPECT_NE(image, other) << i;
        images << image;
      }
    }
    // Pressed only while the mode is off, so it is on for the checks on either side.
    if (!screen_->MultiCurveMode) press("multicurve");
    ASSERT_TRUE(screen_->MultiCurveMode);
    fk::Label* level = screen_->LbLInputLevel;
    ASSERT_TRUE(level->isVisibleTo(screen_));
    // The text's drawn rectangle moved by the label's position, so rectangles from different
    // labels share one coordinate system.
    auto textRect = [](fk::Label* l) {
      return l->style()->itemTextRect(l->fontMetrics(), l->contentsRect(), l->alignment(), true, l->text())
          .translated(l->pos());
    };
    // -1 checks the fader where it is; 0 and 14 are its two ends, 30 and 100 dB.
    for (const int position : {-1, 0, 14}) {
      if (position >= 0) screen_->InputLevelFaderon->setValue(position);
      const QRect text = textRect(level);
      EXPECT_LE(text.width(), level->contentsRect().width()) << level->text().toStdString();
      EXPECT_FALSE(text.intersects(textRect(screen_->lblInputLevelCaption))) << level->text().toStdString();
      for (const auto& [k, scale] : screen_->lblInputScale) EXPECT_FALSE(text.intersects(textRect(scale))) << k;
      EXPECT_FALSE(level->geometry().intersects(screen_->InputLevelFaderon->geometry()));
      for (const QString& clipped : fk::clippedControls(screen_))
        EXPECT_FALSE(clipped.startsWith("LbLInputLevel") || clipped.startsWith("lblInputLevelCaption"))
            << clipped.toStdString();
    }
  }
}

TEST_F(Zk1ScreenTest, ModePicturesAndInputLevelInSimulation) {
  startSimulation();
  open();
  checkModePicturesAndInputLevel();
}

TEST_F(Zk1ScreenTest, ModePicturesAndInputLevelWithAidsOverHipro) {
  startHipro();
  fk::ScopedScript script;
  open();
  checkModePicturesAndInputLevel();
}

TEST_F(Zk1ScreenTest, Screenshots) {
  startSimulation();
  open();
  State().SpecialMode = true;
  Records().ZK1Config[0].VC_MAP = 1;
  Records().ZK1Config[0].VC_pos_4 = 10;
  Records().ZK1Params[0].HC_ratio[0] = 4;
  Records().ZK1Params[0].LC_ratio[0] = 2;
  screen_->display_values();
  screen_->show_resonance_boost();
  // Screenshots go to a folder beside the directory named by FADERON_BIN_DIR.
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(fk::grabToPng(screen_, dir + "/Main_ZK1_GUI.png"));
  EXPECT_TRUE(fk::grabToPng(screen_->FR_Graph, dir + "/Main_ZK1_GUI_FR_Graph.png"));
  EXPECT_TRUE(fk::grabToPng(screen_->IO_Curve_Graph, dir + "/Main_ZK1_GUI_IO_Curve_Graph.png"));
  // No control on the screen may have its contents cut off.
  EXPECT_TRUE(fk::clippedControls(screen_).isEmpty()) << fk::clippedControls(screen_).join("|").toStdString();
}

}  // namespace
