// Main_Veltra8_GUI offscreen against the Veltra8 driver: in simulation, and over the HI-PRO
// stand-in with a virtual Veltra8 aid on each side.
#include <gtest/gtest.h>

#include "aids/veltra8_aid.h"
#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon/ui/startup.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "screenkit/testing/screen_fixture.h"
#include "formkit/geometry.h"
#include "formkit/menu.h"
#include "formkit/testing.h"
#include "programfiles/defaults.h"
#include "screenkit/texts.h"
#include "vbus/vbus.h"
#include "screenkit/eight_channel/control_texts.h"
#include "veltra8_screen/main_veltra8_gui.h"
#include "veltra8_screen/veltra8_driver.h"
#include "veltra8_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace veltra8screen;
using namespace screenkit;
using faderon::Records;
using faderon::State;
namespace text = screenkit::text;

namespace {

// Opens the screen under the name "program". The handlers count how often the program ends and how
// often the selection screen is shown.
class Veltra8ScreenTest : public testsupport::Veltra8Fixture {
 protected:
  void SetUp() override {
    setUpScreen("program");
    fk::setEndHandler([this] { ++ends_; });
    screenkit::setShowSelection([this] { ++selectionShown_; });
    // The core's messages as the program shows them.
    faderon::SetMessageSink([](const std::string& t) { fk::msgBox(QString::fromStdString(t)); });
    faderon::SetOkMessageSink([](const faderon::OkMessage& m) {
      fk::msgBox(QString::fromStdString(m.text), fk::MsgButtons::OK, fk::MsgIcon::None,
                 QString::fromStdString(m.title));
    });
    // The caption check expects exactly this version text.
    State().VersionText = "Faderon Software v1.2.3";
    State().SelectedManufacturer = {17, 23};
  }
  void TearDown() override {
    // The base teardown runs first. The sinks are reset afterwards so no later test sends messages
    // to msgBox through these lambdas.
    Veltra8Fixture::TearDown();
    faderon::SetMessageSink(nullptr);
    faderon::SetOkMessageSink(nullptr);
  }

  // Attaches an aid on each side of the interface and starts the driver with interface type 0. It
  // detects each side into its Veltra8Detect record and marks both sides present, so the screen
  // opens on live aids instead of simulation.
  void startHipro() {
    ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    left_ = aids::attach_veltra8(0);
    right_ = aids::attach_veltra8(1);
    ASSERT_TRUE(left_ && right_);
    ASSERT_EQ(Driver().Set_interface_type(0), 0);
    ASSERT_EQ(Driver().InitializeDriver(), 0);
    for (int16_t side = 0; side < 2; ++side) {
      ASSERT_EQ(Driver().Set_RL_channel(side), 0);
      ASSERT_EQ(Driver().Detect(&Records().Veltra8Detect[side]), 0);
      State().PlatformCode[side] = 14;
    }
    State().LeftPresent = State().RightPresent = true;
  }
  // Clicks a toolbar key as a user would. A click that fails ends press at the assertion, not the
  // calling test.
  void press(const QString& key) { ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, key)) << key.toStdString(); }

  // Handles of the attached aids, used to change what an aid reports and to count its loads and
  // locks.
  aids::Veltra8Aid* left_ = nullptr;
  aids::Veltra8Aid* right_ = nullptr;
  int ends_ = 0;
  int selectionShown_ = 0;
};

TEST_F(Veltra8ScreenTest, OpensInSimulationWithDefaultsAndRefusesDeviceKeys) {
  startSimulation();
  fk::ScopedScript script;
  open();
  // The status bar has four fields: the read result, the curve mode, the side and the edited
  // program.
  EXPECT_EQ(screen_->status(1), text::kReadOk);
  EXPECT_EQ(screen_->status(2), text::kSingleCurve);
  EXPECT_EQ(screen_->status(3), text::kLeftSide);
  EXPECT_EQ(screen_->status(4), QStringLiteral("Edit Program 1"));
  EXPECT_TRUE(screen_->ScreenReady);
  // clippedControls lists the controls cut off by the form; an empty join means there are none.
  EXPECT_EQ(fk::clippedControls(screen_).join("\n").toStdString(), "");
  EXPECT_EQ(screen_->caption(), QStringLiteral("Faderon Software v1.2.3 - Veltra 8"));
  // In simulation nothing is read from an aid. LeftRead stays false, and both sides hold the
  // defaults, compared byte for byte.
  EXPECT_FALSE(State().LeftRead);
  veltra8::Veltra8_Params params{};
  programfiles::DefaultParams_8ch(params);
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(0, std::memcmp(&params, &Records().Veltra8Params[side], sizeof params)) << side;
    veltra8::Veltra8_Config config{};
    programfiles::DefaultConfig_Veltra8(config, static_cast<int16_t>(side));
    EXPECT_EQ(0, std::memcmp(&config, &Records().Veltra8Config[side], sizeof config)) << side;
  }
  // Each device key shows only the simulation refusal and leaves the read status as it was.
  for (const char* key : {"read", "load", "lock"}) {
    script->clear();
    press(key);
    ASSERT_EQ(script->messages(), QStringList{text::kSimulationRefusal}) << key;
  }
  EXPECT_EQ(screen_->status(1), text::kReadOk);
  // The screenshot of the screen just opened.
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(fk::grabToPng(screen_, dir + "/veltra8_screen.png"));
  // Every key shows a picture, never its key's letters.
  for (fk::ToolbarButton* b : screen_->Toolbar1->findChildren<fk::ToolbarButton*>()) {
    if (b->key().isEmpty() || !b->isVisibleTo(screen_) || b->key().startsWith("Prog")) continue;
    EXPECT_FALSE(b->icon().isNull()) << b->key().toStdString();
    EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly) << b->key().toStdString();
  }
  EXPECT_TRUE(fk::grabToPng(screen_->Toolbar1, dir + "/veltra8_toolbar.png"));
}

TEST_F(Veltra8ScreenTest, FreshProgramFolderOpensWithoutAMessage) {
  // Starts from an empty program folder, so the install must supply every file the screen reads.
  QDir(program_).removeRecursively();
  QDir().mkpath(program_);
  // Run without a shell: any folder name serves.
  const auto install = [&] {
    // cmake in script mode (-P) copies the program folder from SOURCE to DEST. QProcess::execute
    // passes the arguments without a shell and returns the exit code, which is 0 on success.
    return QProcess::execute(QStringLiteral(FADERON_CMAKE_COMMAND),
                             {"-DSOURCE=" FADERON_PROGRAM_FOLDER_SOURCE, "-DDEST=" + program_, "-P",
                              FADERON_PROGRAM_FOLDER_SCRIPT});
  };
  ASSERT_EQ(install(), 0);
  startSimulation();
  // The fixed tables and the model folders alike.
  for (bool fixed : {true, false}) {
    State().UseSelectorList = fixed;
    fk::ScopedScript script;
    open();
    EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
    const QString tail = fixed ? QString() : QStringLiteral(".txt");
    ASSERT_GE(screen_->ComboMic->listCount(), 1);
    EXPECT_EQ(screen_->ComboMic->list(0), QStringLiteral("Generic microphone") + tail);
    EXPECT_EQ(screen_->ComboReceiver->list(0), QStringLiteral("Generic receiver") + tail);
    // The selection key unloads the form, so screen_ is cleared before the next round opens again.
    press("selection");
    screen_ = nullptr;
  }

  // The fixed tables: "mic1.txt"..., made from the models, kept when a build runs again.
  QFile mine(program_ + "/mic1.txt");
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly | QIODevice::Truncate));
  mine.write("mine");
  mine.close();
  ASSERT_EQ(install(), 0);
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  EXPECT_EQ(mine.readAll(), QByteArray("mine"));
}

TEST_F(Veltra8ScreenTest, BothSidesShowTheirRecordsTexts) {
  startHipro();
  fk::ScopedScript script;
  open();
  // Each side shows what its record holds, also where a fader kept its starting value.
  for (int16_t side : {0, 1}) {
    SCOPED_TRACE(side);
    if (side == 1) press("right");
    const int p = State().CurrentProgram;
    for (int n = 0; n < 8; ++n) {
      // The labels are indexed 2 * channel + side, so each of the side's eight channels is checked
      // against the text its record gives.
      const int i = 2 * n + side;
      EXPECT_EQ(screen_->lblCR[i]->caption(), comp_ratio_text(ParamElement(side, kC1Ratio + n, p))) << n;
      EXPECT_EQ(screen_->lblTK[i]->caption(), threshold_text(ParamElement(side, kC1TK + n, p))) << n;
      EXPECT_EQ(screen_->lblMPO[i]->caption(), mpo_text(ParamElement(side, kC1MPO + n, p))) << n;
    }
    EXPECT_EQ(screen_->lblMatrixGain[side]->caption(), matrix_gain_text(ParamElement(side, kMatrixGain, p)));
    const QString noise = noise_reduction_text(ParamElement(side, kNoiseReduction, p));
    // The noise-reduction label is shared by both sides, so it is only checked when this side's
    // text is not empty.
    if (!noise.isEmpty()) {
      EXPECT_EQ(screen_->lblExpTK->caption(), noise);
    }
  }
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(Veltra8ScreenTest, ReturnsToSelectionWithPositionStored) {
  startSimulation();
  open();
  // The selection key stores this position in State.
  fk::move(screen_, 1500, 900);
  press("selection");
  EXPECT_FALSE(screen_->isLoaded());
  EXPECT_EQ(selectionShown_, 1);
  EXPECT_EQ(State().FaderonPositionX, 1500);
  EXPECT_EQ(State().FaderonPositionY, 900);
  screen_ = nullptr;
}

TEST_F(Veltra8ScreenTest, ExitKeyEndsTheProgram) {
  startSimulation();
  open();
  // The exit key runs the end handler once and unloads the screen.
  press("exitsign");
  EXPECT_EQ(ends_, 1);
  EXPECT_FALSE(screen_->isLoaded());
  screen_ = nullptr;
}

TEST_F(Veltra8ScreenTest, HiproReadsSwitchesLoadsLocksAndReadsBack) {
  startHipro();
  fk::ScopedScript script;
  open();
  // On live aids, opening reads only the active left aid. The right aid is read when it is first
  // selected.
  EXPECT_TRUE(State().LeftRead);
  EXPECT_FALSE(State().RightRead);
  EXPECT_EQ(screen_->status(1), text::kReadOk);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();

  // Four programs on both aids' records, shown on the buttons.
  Records().Veltra8Config[0].number_of_programs = 3;
  Records().Veltra8Config[1].number_of_programs = 3;
  screen_->display_values();
  press("prog2");
  EXPECT_EQ(State().CurrentProgram, 1);
  EXPECT_EQ(screen_->status(4), QStringLiteral("Edit Program 2"));
  press("right");
  EXPECT_EQ(State().ActiveEar, 1);
  // Each side keeps its own edited program: the right opens at program 0, and the left returns to
  // program 1.
  EXPECT_EQ(State().CurrentProgram, 0);  // right side's own program
  EXPECT_TRUE(State().RightRead);
  EXPECT_EQ(screen_->status(3), text::kRightSide);
  EXPECT_TRUE(screen_->frameEgualizer[1]->isVisibleTo(screen_));
  EXPECT_FALSE(screen_->frameEgualizer[0]->isVisibleTo(screen_));
  press("left");
  EXPECT_EQ(State().ActiveEar, 0);
  EXPECT_EQ(State().CurrentProgram, 1);

  // Change a value of program 2 on the left, load it and lock it.
  ParamElement(0, kMatrixGain, 1) = 33;
  press("load");
  EXPECT_EQ(screen_->status(1), text::kLoaded);
  press("lock");
  EXPECT_EQ(screen_->status(1), text::kLocked);
  EXPECT_EQ(left_->locks(), 1);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();

  // Reopened, the screen reads the value back from the aid.
  press("selection");
  Records().Veltra8Params[0] = {};
  State().LeftRead = false;
  open();
  EXPECT_EQ(ParamElement(0, kMatrixGain, 1), 33);
  EXPECT_EQ(screen_->status(1), text::kReadOk);
}

TEST_F(Veltra8ScreenTest, RefusedRecordIsReportedAndNothingLoaded) {
  startHipro();
  fk::ScopedScript script;
  open();
  left_->clear_loaded_pages();
  // The record takes 48, but the driver refuses it. No page reaches the aid, and the status
  // reports error 3.
  ParamElement(0, kMatrixGain, 0) = 48;  // above the driver's limit
  script->clear();
  press("load");
  EXPECT_TRUE(left_->loaded_pages().empty());
  EXPECT_EQ(screen_->status(1), QStringLiteral("Critical Error #3 - No Program Written"));
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].startsWith("Write Error #3\r "));
  EXPECT_EQ(script->records()[0].message.title, text::kErrorTitle);
}

TEST_F(Veltra8ScreenTest, SwappedAidIsRefusedBeforeLoading) {
  startHipro();
  fk::ScopedScript script;
  open();
  // Another aid, of another manufacturer, on the left side.
  vbus_detach(0);
  auto* other = aids::attach_veltra8(0);
  other->set_manufacturer(Records().Veltra8Detect[0].MANF_ID + 1);
  other->clear_loaded_pages();
  script->clear();
  press("load");
  EXPECT_TRUE(other->loaded_pages().empty());
  ASSERT_EQ(script->messages().size(), 2);
  EXPECT_EQ(script->messages()[0],
            "Connected hearing aid has changed since last detect.  Redetect the aid before loading");
  // The new aid's identity lands in the scratch record Veltra8Detect[2], while side 0's record
  // keeps the first aid's.
  EXPECT_EQ(screen_->status(1), QStringLiteral("Critical Error #96 - No Program Written"));
  // The side's identity is still the one detected.
  EXPECT_NE(Records().Veltra8Detect[0].MANF_ID, Records().Veltra8Detect[2].MANF_ID);
}

TEST_F(Veltra8ScreenTest, FailedReadKeepsTheRecords) {
  startHipro();
  fk::ScopedScript script;
  open();
  const auto before = Records().Veltra8Params[0];
  // With no aid answering, the read fails, and the edited record must survive it byte for byte.
  vbus_detach(0);  // no aid answers
  ParamElement(0, kMatrixGain, 0) = 11;
  const auto edited = Records().Veltra8Params[0];
  script->clear();
  press("read");
  EXPECT_EQ(screen_->status(1), QStringLiteral("No HI Found - No Program Read"));
  ASSERT_FALSE(script->messages().isEmpty());
  EXPECT_EQ(script->messages()[0], "Read Error #2\r No HI Found - No Program Read");
  EXPECT_EQ(0, std::memcmp(&edited, &Records().Veltra8Params[0], sizeof edited));
  (void)before;
}

TEST_F(Veltra8ScreenTest, ReadFailingAfterTheParametersWereFetchedKeepsTheRecords) {
  startHipro();
  fk::ScopedScript script;
  open();
  // The frames of one whole read; its last one is the audio-on after the records were fetched.
  vbus_reset_counters();
  press("read");
  VbusCounters whole{};
  vbus_counters(&whole);
  ASSERT_GT(whole.frames, 1u);
  ASSERT_EQ(screen_->status(1), text::kReadOk);
  ParamElement(0, kMatrixGain, 0) = 11;
  Records().Veltra8Config[0].number_of_programs = 2;
  const auto params = Records().Veltra8Params[0];
  const auto config = Records().Veltra8Config[0];
  // After this fault the next read fails late, so the memcmps show that the fetched values never
  // replaced the edited records.
  vbus_fault_no_reply(0, static_cast<uint32_t>(whole.frames - 1));
  script->clear();
  press("read");
  EXPECT_EQ(screen_->status(1), QStringLiteral("No HI Found - No Program Read"));
  EXPECT_EQ(0, std::memcmp(&params, &Records().Veltra8Params[0], sizeof params));
  EXPECT_EQ(0, std::memcmp(&config, &Records().Veltra8Config[0], sizeof config));
}

TEST_F(Veltra8ScreenTest, ActivationKeepsTheEditedProgram) {
  startSimulation();
  open();
  Records().Veltra8Config[0].number_of_programs = 3;
  // Index 2 is program 3 of the four programs.
  screen_->switch_programs(2, false);
  // The modal dialog closes itself as soon as it opens. Its closing activates the screen again,
  // which must not reset the edited program.
  fk::driveNextModal([](fk::Form& dialog) { dialog.unload(); });
  fk::Form dialog("dlgTest");
  dialog.showModal(screen_);
  EXPECT_GE(screen_->activationCount(), 2);
  EXPECT_EQ(State().CurrentProgram, 2);
  EXPECT_EQ(screen_->status(4), QStringLiteral("Edit Program 3"));
  EXPECT_TRUE(screen_->programButton(2)->value());
}

TEST_F(Veltra8ScreenTest, AboutDetectsIntoTheScratchIdentity) {
  startHipro();
  fk::ScopedScript script;
  open();
  // The aid now reports a higher major version, minor 7 and German prompts. About shows what it
  // reads now, while side 0's detect record stays as it was.
  const auto baseline = Records().Veltra8Detect[0];
  left_->set_version(baseline.AlgVer_Major + 1, 7);
  left_->set_language(veltra8::German);
  script->clear();
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  ASSERT_EQ(script->records().size(), 1u);
  EXPECT_EQ(script->records()[0].message.title, "About Veltra 8 Programmer");
  EXPECT_EQ(script->messages()[0],
            QString("Veltra 8 Programmer Version %1\rFirmware Version %2.7\rVoice Prompts: German")
                .arg(QString::fromStdString(faderon::VersionNumbers()))
                .arg(baseline.AlgVer_Major + 1));
  EXPECT_EQ(0, std::memcmp(&baseline, &Records().Veltra8Detect[0], sizeof baseline));
}

TEST_F(Veltra8ScreenTest, AboutWithAnUnknownLanguageOrNoAidAnswering) {
  startHipro();
  fk::ScopedScript script;
  open();
  const QString head = "Veltra 8 Programmer Version " + QString::fromStdString(faderon::VersionNumbers());
  // Language code 7 has no name here, so the prompts text is left empty.
  left_->set_language(7);
  script->clear();
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].endsWith("\rVoice Prompts: ")) << script->messages()[0].toStdString();
  // With no aid answering, About first reports error 2, then shows firmware 0.0 with no prompts.
  vbus_detach(0);
  script->clear();
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  ASSERT_EQ(script->messages().size(), 2);
  EXPECT_EQ(script->messages()[0], "error #2 " + screenkit::errorWords(2));
  EXPECT_EQ(script->messages()[1], head + "\rFirmware Version 0.0\rVoice Prompts: ");
  EXPECT_EQ(script->records()[1].message.title, "About Veltra 8 Programmer");
}

TEST_F(Veltra8ScreenTest, AboutInSimulation) {
  startSimulation();
  fk::ScopedScript script;
  open();
  script->clear();
  // In simulation, About answers without an aid, prefixed "Simulating", with firmware 0.0 and
  // English prompts.
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  EXPECT_EQ(script->messages(),
            QStringList{"Simulating Veltra 8 Programmer Version " +
                        QString::fromStdString(faderon::VersionNumbers()) +
                        "\rFirmware Version 0.0\rVoice Prompts: English"});
}

TEST_F(Veltra8ScreenTest, ProgramFileSavedAndOpenedAgain) {
  startSimulation();
  fk::ScopedScript script;
  open();
  // The file is written in the folder named by FADERON_TEST_TMP.
  const QString path = QString::fromLocal8Bit(std::getenv("FADERON_TEST_TMP")) + "/fit.pgm";
  ParamElement(0, kMatrixGain, 0) = 21;
  // answerFile supplies the path that the next file dialog returns.
  script->answerFile(path);
  press("saveprogram");
  EXPECT_EQ(script->records().back().file.title, "Save an Veltra 8 Program file");
  EXPECT_EQ(screen_->status(1), "");
  // The value and the program are both changed, so reopening must restore both: 21 back in program
  // 1, which becomes the edited program again.
  ParamElement(0, kMatrixGain, 0) = 5;
  screen_->switch_programs(1, false);
  script->answerFile(path);
  press("openprogram");
  EXPECT_EQ(script->records().back().file.title, "Select an Veltra 8 Program file");
  EXPECT_EQ(ParamElement(0, kMatrixGain, 0), 21);
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
  EXPECT_EQ(screen_->status(1), "");
  EXPECT_EQ(screen_->ProgramFileName, path);
}

// The driver refuses the value; the message names it as every reader's does.
TEST_F(Veltra8ScreenTest, ProgramFileWithARefusedValueNamesIt) {
  startSimulation();
  fk::ScopedScript script;
  open();
  const QString path = QString::fromLocal8Bit(std::getenv("FADERON_TEST_TMP")) + "/refused.pgm";
  script->answerFile(path);
  press("saveprogram");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray text = file.readAll();
  file.close();
  // The saved file holds the key in quotes, a comma, then the value up to CR LF. The replacement
  // runs from the end of the key to the line end. With the key at 100 and 24 characters long, a
  // line end at 126 replaces characters 124 and 125 with "9".
  const QByteArray key = "\"number_of_programs = \",";
  const qsizetype at = text.indexOf(key);
  ASSERT_GE(at, 0);
  text.replace(at + key.size(), text.indexOf("\r\n", at) - at - key.size(), "9");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  file.close();
  // The refused value must leave the config record untouched.
  const veltra8::Veltra8_Config before = Records().Veltra8Config[0];
  script->clear();
  script->answerFile(path);
  press("openprogram");
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_EQ(script->messages()[0],
            "The program file " + path +
                " holds a value the aid does not accept: \"number_of_programs\" = 9, where 0 to 3 "
                "is allowed.\r\rError opening program file. Error #3 : Programming Error, Invalid "
                "Argument Passed.");
  EXPECT_EQ(std::memcmp(&before, &Records().Veltra8Config[0], sizeof before), 0);
}

TEST_F(Veltra8ScreenTest, LoadDefaultLoadsTheFixedSetButNeverInSimulation) {
  startHipro();
  open();
  screen_->switch_programs(1, false);
  // The fixed set as it must appear in program 2 of the left side.
  auto expectFixedSet = [] {
    EXPECT_EQ(ParamElement(0, kPreampGain0, 1), 4);
    EXPECT_EQ(ParamElement(0, kC1MPO + 7, 1), 2);
    EXPECT_EQ(ParamElement(0, kBEQ1, 1), 12);
    EXPECT_EQ(ParamElement(0, kBEQ1 + 11, 1), 14);
    EXPECT_EQ(ParamElement(0, kMatrixGain, 1), 27);
    EXPECT_EQ(ParamElement(0, kTimeConstants, 1), 7);
  };
  // With the simulation flag set, the records take the set but no frame reaches the aid.
  State().SimulationMode = true;
  left_->clear_loaded_pages();
  vbus_reset_counters();
  screen_->LoadDefault();
  expectFixedSet();
  VbusCounters counters{};
  vbus_counters(&counters);
  EXPECT_EQ(counters.frames, 0u);
  EXPECT_TRUE(left_->loaded_pages().empty());
  // With the interface, the changed pages are loaded.
  State().SimulationMode = false;
  // Changing one value first gives the load a changed page to send.
  ParamElement(0, kMatrixGain, 1) = 5;
  screen_->LoadDefault();
  expectFixedSet();
  EXPECT_FALSE(left_->loaded_pages().empty());
  EXPECT_EQ(State().LastResult, 0);
}

}  // namespace
