// Main_ZK3_GUI and Main_ZK2_GUI offscreen, each test on both screens, against the drivers as
// Faderon loads them: in simulation and over the HI-PRO stand-in with an id_zk3 or id_zk2
// aid per side, a scripted table in front of the screen's library logging and failing its
// calls.
#include "formkit/menu.h"
#include "formkit/toolbar.h"
#include "programfiles/defaults.h"
#include "screenkit/texts.h"
#include "screenkit/tool_dialogs.h"
#include "twin_fixture.h"
#include "vbus/vbus.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>

using namespace zk3screen;
using faderon::Records;
using faderon::State;
namespace text = screenkit::text;

namespace {

class TwinScreenTest : public testsupport::TwinFixture {
 protected:
  QStringList visiblePrograms() const {
    QStringList shown;
    for (int16_t p = 0; p < 4; ++p)
      if (screen_->programButton(p)->isVisibleTo(screen_)) shown << screen_->programButton(p)->key();
    return shown;
  }
  static QStringList titles(fk::ScopedScript& script) {
    QStringList t;
    for (const auto& r : script->records())
      if (r.kind == fk::ScriptedResponder::Kind::Message) t << r.message.title;
    return t;
  }
  // Both sides' records equal the defaults of the platform.
  bool recordsAreDefaults() const {
    if (zk3()) {
      zk3::ZK3_Params p{};
      programfiles::DefaultParams_ZK3(p);
      return std::memcmp(&p, &Records().ZK3Params[0], sizeof p) == 0 &&
             std::memcmp(&p, &Records().ZK3Params[1], sizeof p) == 0;
    }
    zk::ZK2_Params p{};
    programfiles::DefaultParams_ZK2(p);
    return std::memcmp(&p, &Records().ZK2Params[0], sizeof p) == 0 &&
           std::memcmp(&p, &Records().ZK2Params[1], sizeof p) == 0;
  }
};

INSTANTIATE_TEST_SUITE_P(Screens, TwinScreenTest, ::testing::Values(int16_t{3}, int16_t{2}),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                           return info.param == 3 ? std::string("ZK3") : std::string("ZK2");
                         });

TEST_P(TwinScreenTest, SimulationOpensOnDefaultsAndRefusesTheDeviceKeys) {
  startSimulation();
  records().param(1, kMatrixGain, 0) = 3;  // an earlier edit: replaced by the defaults
  State().LeftRead = State().RightRead = true;
  State().SpecialMode = true;
  fk::ScopedScript script;
  open();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_TRUE(recordsAreDefaults());
  EXPECT_FALSE(State().LeftRead || State().RightRead);
  EXPECT_FALSE(State().SpecialMode);
  EXPECT_EQ(driver().count(entry("read")), 0);
  EXPECT_EQ(screen_->status(2), text::kSingleCurve);
  EXPECT_EQ(screen_->status(3), text::kLeftSide);
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
  EXPECT_EQ(visiblePrograms(), QStringList{"prog1"});
  for (const char* key : {"ProgA", "ProgB", "ProgC", "ProgD"})
    EXPECT_FALSE(screen_->Toolbar1->button(key)->isVisibleTo(screen_)) << key;
  EXPECT_EQ(screen_->comboCompMode->listCount(), 9);
  EXPECT_EQ(screen_->comboCompMode->listIndex(), zk3() ? 7 : 0);
  EXPECT_EQ(screen_->lblMatrixGain->caption(), "-25");
  EXPECT_EQ(screen_->lblTK[0]->caption(), "50dB");
  EXPECT_EQ(screen_->lblExpTK->caption(), "Off");
  EXPECT_TRUE(screen_->OptInputMUX[0]->value());
  EXPECT_TRUE(screen_->OptGraphMode[1]->value());
  EXPECT_EQ(screen_->InputLevel, 50);
  EXPECT_EQ(screen_->ComboReceiver->text(), "Receiver 1");
  EXPECT_TRUE(screen_->FrameVCG->isVisibleTo(screen_));
  // In simulation the hidden box stays ticked and turns auto-write on (loading does nothing).
  EXPECT_TRUE(screen_->AutoWrite);
  EXPECT_FALSE(screen_->CheckboxAutowrite->isVisibleTo(screen_));
  // ZK3's volume fader is usable in simulation only; ZK2's only shows the record.
  EXPECT_EQ(screen_->SldrVCG->isEnabled(), zk3());
  EXPECT_EQ(screen_->chkOpenEar->isVisibleTo(screen_), !zk3());
  // The launcher's caption follows the activation's.
  EXPECT_TRUE(screen_->caption().startsWith(zk3() ? " Mirabel 4CH NR/NR+ Programmer - version "
                                                  : " Mirabel 4-Channel Programmer - version "));

  script->clear();
  driver().clearLog();
  for (const char* key : {"read", "load", "lock"}) press(key);
  EXPECT_EQ(script->messages(), QStringList(3, text::kSimulationRefusal));
  EXPECT_EQ(driver().count(entry("load")) + driver().count(entry("lock")) + driver().count(entry("read")), 0);
  EXPECT_EQ(screen_->mousePointer(), fk::MousePointer::Default);

  // About in simulation: firmware 0.0, no detection.
  script->clear();
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].startsWith("Simulating " + QString::fromStdString(State().ProgrammerTitle)));
  EXPECT_TRUE(script->messages()[0].endsWith("\rFirmware Version 0.0"));
  EXPECT_EQ(driver().count(entry("detect")), 0);
}

TEST_P(TwinScreenTest, ProgramAndSideKeys) {
  startSimulation();
  open();
  fk::ScopedScript script;
  records().numberOfPrograms(0) = 3;
  screen_->display_values();
  EXPECT_EQ(visiblePrograms(), (QStringList{"prog1", "prog2", "prog3", "prog4"}));
  screen_->Toolbar1->button("ProgB")->setVisible(true);
  press("ProgB");
  EXPECT_EQ(State().CurrentProgram, 1);
  EXPECT_EQ(screen_->status(4), "Edit Program B");
  press("prog4");
  EXPECT_EQ(State().CurrentProgram, 3);
  EXPECT_EQ(screen_->status(4), "Edit Program 4");
  EXPECT_TRUE(screen_->programButton(3)->value());

  press("right");
  EXPECT_EQ(State().ActiveEar, 1);
  EXPECT_EQ(State().RLChannel, 1);
  EXPECT_EQ(screen_->status(3), text::kRightSide);
  // The right side has one program: program 4 is hidden there, so program 1 is edited.
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_EQ(visiblePrograms(), QStringList{"prog1"});
  press("left");
  EXPECT_EQ(State().ActiveEar, 0);
  EXPECT_EQ(State().RLChannel, 0);
  EXPECT_EQ(screen_->status(3), text::kLeftSide);

  // ZK2's trimmer key is disabled; ZK3's does nothing. The separator item does nothing.
  script->clear();
  press("trimmer");
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnufile", 2)));
  EXPECT_EQ(script->messages(), zk3() ? QStringList{} : QStringList{text::kDisabled});
}

// A program count outside 0 to 3 (a program file can hold any) leaves the program buttons as
// they were; "prog1" is always shown.
TEST_P(TwinScreenTest, AProgramCountOutsideTheOptionsLeavesTheProgramButtons) {
  startSimulation();
  open();
  records().numberOfPrograms(0) = 2;
  screen_->display_values();
  press("prog2");
  for (int16_t count : {9, -1}) {
    SCOPED_TRACE(count);
    records().numberOfPrograms(0) = count;
    screen_->display_values();
    EXPECT_EQ(visiblePrograms(), (QStringList{"prog1", "prog2", "prog3"}));
    EXPECT_TRUE(screen_->programButton(1)->value());
    EXPECT_EQ(State().CurrentProgram, 1);
  }
  // Even a screen that showed no button shows "prog1".
  screen_->programButton(0)->setVisible(false);
  screen_->display_values();
  EXPECT_EQ(visiblePrograms(), (QStringList{"prog1", "prog2", "prog3"}));
}

TEST_P(TwinScreenTest, OpensReadingOnceThenLoadsLocksAndReopensOnTheAidsProgram) {
  startHipro();
  fk::ScopedScript script;
  open();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(driver().args(entry("read")), std::vector<int16_t>{-1});
  EXPECT_TRUE(State().LeftRead);
  EXPECT_FALSE(State().RightRead);
  EXPECT_EQ(screen_->status(1), text::kReadOk);
  // Outside simulation the hidden box is cleared: no automatic loading.
  EXPECT_FALSE(screen_->AutoWrite);
  EXPECT_FALSE(screen_->SldrVCG->isEnabled());

  // Four programs, program 3 edited and changed, loaded and locked.
  records().numberOfPrograms(0) = 3;
  screen_->display_values();
  press("prog3");
  screen_->SldrMainGain->setValue(40);
  EXPECT_EQ(records().param(0, kMatrixGain, 2), 40);
  EXPECT_EQ(records().param(0, kMatrixGain, 0), 25);
  driver().clearLog();
  press("load");
  EXPECT_EQ(screen_->status(1), text::kLoaded);
  EXPECT_EQ(driver().args(entry("load")), std::vector<int16_t>{-1});
  press("lock");
  EXPECT_EQ(screen_->status(1), text::kLocked);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();

  // Reopened: the defaults, then the aid's records, read once; the aid's active program is
  // the edited one.
  driver().clearLog();
  reopen();
  EXPECT_EQ(driver().count(entry("read")), 1);
  EXPECT_EQ(records().param(0, kMatrixGain, 2), 40);
  EXPECT_EQ(State().CurrentProgram, 2);
  EXPECT_EQ(screen_->status(4), "Edit Program 3");
  EXPECT_EQ(screen_->SldrMainGain->value(), 40);
  EXPECT_EQ(visiblePrograms(), (QStringList{"prog1", "prog2", "prog3", "prog4"}));

  // The right side: read once, its program sent to its aid, both tables, microphone first.
  driver().clearLog();
  press("right");
  EXPECT_EQ(driver().args(entry("set_RL_channel")).front(), 1);
  EXPECT_EQ(driver().count(entry("read")), 1);
  EXPECT_TRUE(State().RightRead);
  EXPECT_EQ(State().RLChannel, 1);
  const auto calls = driver().entries();
  const auto mic = std::find(calls.begin(), calls.end(), entry("set_mic_response"));
  const auto rec = std::find(calls.begin(), calls.end(), entry("set_rec_response"));
  EXPECT_TRUE(mic != calls.end() && rec != calls.end() && mic < rec);
  EXPECT_FALSE(driver().args(entry("set_active_program")).empty());
  driver().clearLog();
  // The right aid has one program: program 3 is hidden there, so program 1 is edited, on
  // both sides (one edited program).
  EXPECT_EQ(State().CurrentProgram, 0);
  driver().clearLog();
  press("left");  // read already: shown only, the program sent again
  EXPECT_EQ(driver().count(entry("read")), 0);
  EXPECT_EQ(driver().args(entry("set_active_program")), std::vector<int16_t>{0});
}

TEST_P(TwinScreenTest, AFailedReadChangesNoRecordAndABadActiveProgramBecomesTheFirst) {
  startHipro();
  open();
  fk::ScopedScript script;
  // get_active_program failing after a good read: the side stays unread, its records as they were.
  records().param(0, kPreampGain, 0) = 3;
  State().LeftRead = false;
  screen_->AutoWrite = true;
  driver().answerOnce(entry("get_active_program"), 8);
  driver().clearLog();
  press("read");
  EXPECT_FALSE(State().LeftRead);
  EXPECT_FALSE(screen_->AutoWrite);
  EXPECT_EQ(records().param(0, kPreampGain, 0), 3);
  EXPECT_EQ(screen_->status(1), "Communication Error - No Program Read");
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_EQ(script->messages()[0], (zk3() ? "Read Error #8\r " : "Error #8\r ") + screenkit::errorWords(8));
  EXPECT_EQ(titles(script)[0], text::kErrorTitle);
  EXPECT_EQ(driver().count(entry("get_last_interface_error")), 1);

  // An aid of two programs: an active program outside 0 to 3, or beyond its program count,
  // edits program 1.
  records().numberOfPrograms(0) = 1;
  script->answer(fk::MsgAnswer::Yes);  // the unread aid is loaded on the user's word
  press("load");
  const std::pair<int16_t, int16_t> cases[] = {{7, 0}, {-1, 0}, {2, 0}, {1, 1}};
  for (const auto& [active, edited] : cases) {
    State().CurrentProgram = 3;
    driver().answerOut(entry("get_active_program"), active);
    press("read");
    EXPECT_EQ(State().CurrentProgram, edited) << active;
    EXPECT_TRUE(State().LeftRead);
  }
}

TEST_P(TwinScreenTest, FailureTextsByOperationAndCode) {
  startHipro();
  open();
  fk::ScopedScript script;
  const QString readPanel[] = {"Programmer Interface Error - No Program Read", "No HI Found - No Program Read",
                               "Check Sum Status Error - No Program Read", "Communication Error - No Program Read"};
  for (int16_t code : {1, 2, 6, 8, 96, -1}) {
    const QString n = QString::number(code);
    const QString words = screenkit::errorWords(code);
    const int own = code == 1 ? 0 : code == 2 ? 1 : code == 6 ? 2 : code == 8 ? 3 : -1;
    struct Case {
      const char* key;
      const char* failing;
      QString panel;
      QString box;  // empty: no box
    } cases[] = {
        {"read", "read", own >= 0 ? readPanel[own] : "Critical Error " + n + " - No Program Read",
         (zk3() ? "Read Error #" : "Error #") + n + "\r " + words},
        {"load", "load",
         code == 6   ? QString("Check Sum Status Error - No Program Written")
         : code == 8 ? QString("Communication Error - No Program Written")
                     : "Critical Error #" + n + " - No Program Written",
         QString()},
        {"lock", "lock",
         code == 6   ? QString("Check Sum Status Error - Program Not Saved")
         : code == 8 ? QString("Communication Error - Program Not Saved")
                     : "Critical Error #" + n + " - Program Not Saved",
         zk3() ? "Lock Error #" + n + "\r " + words : QString()},
    };
    // The load's box: ZK3 the code's words, ZK2 the status text.
    cases[1].box = zk3() ? "Write Error #" + n + "\r " + words : "Error #" + n + "\r " + cases[1].panel;
    for (const Case& c : cases) {
      script->clear();
      // The write cases start from a read aid: after the failed read it would be asked about first.
      if (std::string(c.key) != "read") State().LeftRead = true;
      driver().answerOnce(entry(c.failing), code);
      press(c.key);
      EXPECT_EQ(screen_->status(1), c.panel) << c.key << " " << code;
      EXPECT_EQ(script->messages(), c.box.isEmpty() ? QStringList{} : QStringList{c.box}) << c.key << " " << code;
    }
  }
}

TEST_P(TwinScreenTest, ASwappedOrSilentAidAndARefusedRecordLoadNothing) {
  startHipro();
  open();
  fk::ScopedScript script;
  const QString changed = "Connected hearing aid has changed since last detect.  Redetect the aid before loading";
  // Another manufacturer's aid: 96; another platform's: 97.
  struct Case {
    uint16_t manufacturer;
    int16_t chipDelta;
    int16_t code;
  } cases[] = {{0x22, 0, 96}, {testsupport::kManufacturer, 1, 97}};
  for (const Case& c : cases) {
    State().LeftRead = true;  // each load starts from a read side: a refused one leaves it unread
    script->clear();
    vbus_detach(0);
    aids::IdentityAid* aid = attach(0, c.manufacturer);
    aid->values().chip = static_cast<uint16_t>(aid->values().chip + c.chipDelta);
    driver().clearLog();
    press("load");
    EXPECT_EQ(driver().count(entry("load")), 0) << c.code;
    ASSERT_EQ(script->messages().size(), 2) << script->messages().join("|").toStdString();
    EXPECT_EQ(script->messages()[0], changed);
    EXPECT_TRUE(script->messages()[1].startsWith((zk3() ? "Write Error #" : "Error #") + QString::number(c.code)));
    EXPECT_EQ(screen_->status(1), "Critical Error #" + QString::number(c.code) + " - No Program Written");
    EXPECT_FALSE(State().LeftRead);
  }

  // An aid that stops answering: the load is refused with the detection's error.
  State().LeftRead = true;
  script->clear();
  vbus_detach(0);
  driver().clearLog();
  press("load");
  EXPECT_EQ(driver().count(entry("load")), 0);
  ASSERT_FALSE(script->messages().isEmpty());
  EXPECT_TRUE(screen_->status(1).endsWith(" - No Program Written")) << screen_->status(1).toStdString();

  // A refused record loads nothing.
  attach(0);
  for (const char* refused : {"set_config", "set_params"}) {
    State().LeftRead = true;
    driver().answerOnce(entry(refused), 3);
    driver().clearLog();
    press("load");
    EXPECT_EQ(driver().count(entry("load")), 0) << refused;
  }
}

TEST_P(TwinScreenTest, StaticSwitchAlertNamesP2ForEveryProgramButTheFirst) {
  startHipro();
  open();
  records().programSwitchMode(0) = 1;
  records().numberOfPrograms(0) = 1;
  press("load");
  fk::ScopedScript script;
  // At the opening: ZK3 during the load, ZK2 at the activation, after the window is shown.
  bool visibleAtAlert = false;
  script->onMessage = [this, &visibleAtAlert](const fk::MessageRequest&) {
    visibleAtAlert = zk3() ? true : Zk2Screen()->isVisible();
  };
  reopen();
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_EQ(script->messages()[0], screenkit::staticSwitchAlert(0));
  EXPECT_TRUE(visibleAtAlert);
  EXPECT_FALSE(screen_->SwitchAlertPending);
  script->clear();
  press("prog2");
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].endsWith("to the P2 position."));
  EXPECT_EQ(titles(script)[0], text::kStaticAlertTitle);
  script->clear();
  press("prog1");
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].endsWith("to the P1 position."));
  // No alert with momentary switching.
  records().programSwitchMode(0) = 0;
  script->clear();
  press("prog2");
  EXPECT_TRUE(script->messages().isEmpty());
}

TEST_P(TwinScreenTest, AFailedReadAtTheOpeningIsReportedOnce) {
  startHipro();
  driver().answerOnce(entry("read"), 2);
  fk::ScopedScript script;
  bool visible = false;
  script->onMessage = [this, &visible](const fk::MessageRequest&) {
    visible = (zk3() ? Zk3Screen() : Zk2Screen())->isVisible();
  };
  open();
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_EQ(script->messages()[0], (zk3() ? "Read Error #2\r " : "Error #2\r ") + screenkit::errorWords(2));
  EXPECT_TRUE(visible);
  EXPECT_FALSE(State().LeftRead);
  EXPECT_TRUE(recordsAreDefaults());
  // Later activations show it no more.
  script->clear();
  fk::activateAsUser(screen_);
  fk::processEvents();
  EXPECT_TRUE(script->messages().isEmpty());
  EXPECT_EQ(screen_->OpeningReadError, 0);
}

TEST_P(TwinScreenTest, AboutDetectsIntoTheScratchRecord) {
  startHipro();
  open();
  fk::ScopedScript script;
  driver().clearLog();
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].endsWith(zk3() ? "\rFirmware Version 4.25" : "\rFirmware Version 2.25"))
      << script->messages()[0].toStdString();
  EXPECT_EQ(driver().count(entry("audio_on")), 1);
  // The side's own identity (the one a load compares) is left alone.
  if (zk3()) {
    Records().ZK3Detect[0].MANF_ID = 0x55;
  } else {
    Records().ZK1Detect[0].MANF_ID = 0x55;
  }
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  EXPECT_EQ(zk3() ? Records().ZK3Detect[0].MANF_ID : Records().ZK1Detect[0].MANF_ID, 0x55);

  script->clear();
  driver().answerOnce(entry("detect"), 2);
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  ASSERT_EQ(script->messages().size(), 2);
  EXPECT_EQ(script->messages()[0], "error #2 " + screenkit::errorWords(2));
  EXPECT_TRUE(script->messages()[1].endsWith("Firmware Version 0.0"));
}

TEST_P(TwinScreenTest, HiddenDetectAndSetToTest) {
  startHipro();
  open();
  fk::ScopedScript script;
  EXPECT_FALSE(screen_->cmdDetect->isVisibleTo(screen_));
  EXPECT_FALSE(screen_->cmdSTT->isVisibleTo(screen_));
  screen_->cmdDetect_Click();
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].startsWith("Man ID = 0\rPlatform ID = " +
                                               QString::number(aids::family_default_chip(
                                                   zk3() ? aids::IdFamily::ZK3 : aids::IdFamily::ZK2)) +
                                               (zk3() ? "\rFirmware Version = 4.25\r" : "\rFirmware Version = 2.25\r")))
      << script->messages()[0].toStdString();
  EXPECT_TRUE(script->messages()[0].endsWith(zk3() ? "Man Reserved 10 = 0\r" : "Man Reserved 4 = 0\r"));
  script->clear();
  driver().answerOnce(entry("detect"), 2);
  screen_->cmdDetect_Click();
  EXPECT_EQ(script->messages(), QStringList{"Detection Error = 2"});
  EXPECT_EQ(titles(script), QStringList{QString()});

  // Set to Test: the test setting, then the records fetched afresh and shown.
  driver().clearLog();
  screen_->cmdSTT_Click();
  EXPECT_EQ(driver().count(zk3() ? "ZK3_SetToTest" : "ZK_SetToTest"), 1);
  EXPECT_EQ(driver().count(entry("get_params")), 1);
  EXPECT_EQ(driver().count(entry("get_config")), 1);
  EXPECT_EQ(screen_->SldrMainGain->value(), records().param(0, kMatrixGain, State().CurrentProgram));
}

TEST_P(TwinScreenTest, ProgramFilesOpenSaveAndCancel) {
  startSimulation();
  open();
  const QString path = program_ + "/side.pgm";
  records().param(0, kMatrixGain, 0) = 33;
  fk::ScopedScript script;
  script->answerFile(path);
  press("saveprogram");
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_EQ(script->records().back().file.title,
            zk3() ? "Save a Mirb NR/NR+ Program file" : "Save a Mirb 4CH Program File");
  EXPECT_EQ(screen_->status(1), "");

  records().param(0, kMatrixGain, 0) = 10;
  script->answerFile(std::nullopt);  // cancelled: nothing read
  press("openprogram");
  EXPECT_EQ(records().param(0, kMatrixGain, 0), 10);
  // Opened on program 2: the file's program 1 is shown through the reader's redraw.
  records().numberOfPrograms(0) = 1;
  screen_->display_values();
  press("prog2");
  script->answerFile(path);
  press("openprogram");
  EXPECT_EQ(records().param(0, kMatrixGain, 0), 33);
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_EQ(screen_->SldrMainGain->value(), 33);
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
  EXPECT_EQ(script->records().back().file.title,
            zk3() ? "Select a Mirb NR/NR+ Program file" : "Select a Mirb 4CH Program file");
}

TEST_P(TwinScreenTest, CopyDialogThenTheGraphsAgain) {
  startSimulation();
  open();
  int shown = 0;
  screenkit::setToolDialog(screenkit::ToolDialog::Copy, [&shown, this](fk::Form* owner) {
    ++shown;
    EXPECT_EQ(owner, screen_);
    records().param(0, kMatrixGain, 0) = 5;
  });
  driver().clearLog();
  fk::clickAsUser(screen_->cmdCopy);
  screenkit::setToolDialog(screenkit::ToolDialog::Copy, nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(driver().count(entry("get_FR_array")), 16);
}

TEST_P(TwinScreenTest, Screenshots) {
  startSimulation();
  open();
  records().vcPos(0) = 10;
  records().param(0, kRatioA, 0) = 6;
  records().param(0, kRatioA + 3, 0) = 10;
  records().param(0, kThresholdA + 1, 0) = 4;
  screen_->display_values();
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  const QString name = zk3() ? "Main_ZK3_GUI" : "Main_ZK2_GUI";
  EXPECT_TRUE(fk::grabToPng(screen_, dir + "/" + name + ".png"));
  EXPECT_TRUE(fk::clippedControls(screen_).isEmpty()) << fk::clippedControls(screen_).join("|").toStdString();
  // Every control lies within the window of its platform's width.
  for (QWidget* w : screen_->client()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (w->isVisibleTo(screen_)) {
      EXPECT_LE(w->geometry().right(), screen_->client()->width()) << w->objectName().toStdString();
    }
  }
}

}  // namespace
