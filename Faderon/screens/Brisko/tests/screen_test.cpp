// Main_Brisko_GUI offscreen against the real Brisko driver: in simulation and over the HI-PRO
// stand-in with a virtual Brisko aid on each side.
#include "brisko_fixture.h"
#include "faderon/error_text.h"
#include "formkit/geometry.h"
#include "formkit/menu.h"
#include "formkit/testing.h"
#include "formkit/toolbar.h"
#include "programfiles/defaults.h"
#include "screenkit/texts.h"

#include <QFontMetrics>

#include <cstdlib>
#include <cstring>

using namespace briskoscreen;
using faderon::Records;
using faderon::State;
namespace text = screenkit::text;

namespace {

class BriskoScreenTest : public testsupport::BriskoFixture {};

// The scales stand level with the thumbs they name in a readable type, the twelve equaliser
// faders stand evenly apart with their bands under them, the aid's input is always shown, and
// the frames above the input/output graph end above it.
TEST_F(BriskoScreenTest, ScalesBandsAndInputsAreReadableAndTheGraphCoversNoFrame) {
  startSimulation();
  open();
  using screenkit::testing::scaleFaults;
  EXPECT_EQ(scaleFaults(screen_, "lblRatioScale", 16, screen_->vsldCR[3]).join("\n").toStdString(), "");
  EXPECT_EQ(scaleFaults(screen_, "lblEqScale", 6, screen_->vsldEQ[1], 4).join("\n").toStdString(), "");

  const QStringList bands = {"<.25", ".5", "1", "1.5", "2", "2.5", "3", "3.5", "4.25", "5.25", "6.25", "7.25"};
  int lastInk = -1;
  for (int b = 1; b <= 12; ++b) {
    fk::Fader* fader = screen_->vsldEQ[b];
    if (b > 1) {
      EXPECT_EQ(fader->x() - screen_->vsldEQ[b - 1]->x(), screen_->vsldEQ[2]->x() - screen_->vsldEQ[1]->x()) << b;
    }
    auto* band = fk::find<fk::Label>(screen_, "lblEqBand", b);
    ASSERT_NE(band, nullptr) << b;
    EXPECT_EQ(band->caption(), bands[b - 1]);
    EXPECT_LE(std::abs(band->geometry().center().x() - fader->geometry().center().x()), 1) << b;
    EXPECT_GT(band->y(), fader->geometry().bottom()) << b;
    EXPECT_LT(band->geometry().bottom(), screen_->FR_Graph->y()) << b;
    const int ink = QFontMetrics(band->font()).horizontalAdvance(band->caption());
    const int inkLeft = band->geometry().center().x() - ink / 2;
    EXPECT_GT(inkLeft, lastInk + 2) << b;  // a clear space between neighbouring bands
    lastInk = inkLeft + ink;
  }
  // The hidden input option is shown while the aid uses it.
  Records().BriskoParams[0].input_mux[0] = 15;
  screen_->display_values();
  EXPECT_TRUE(screen_->OptInputMUX[15]->value() && screen_->OptInputMUX[15]->isVisibleTo(screen_));
  Records().BriskoParams[0].input_mux[0] = 1;
  screen_->display_values();
  EXPECT_FALSE(screen_->OptInputMUX[15]->isVisibleTo(screen_));
  EXPECT_TRUE(screen_->OptInputMUX[1]->value());
  for (fk::Frame* frame : {screen_->Frame5, screen_->Frame1})
    EXPECT_FALSE(frame->geometry().intersects(screen_->IO_Curve_Graph->geometry())) << frame->objectName().toStdString();
}

TEST_F(BriskoScreenTest, OpensInSimulationWithDefaultsAndNoBusTraffic) {
  // An aid on the bus: the simulation must not reach it.
  ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  aid_[0] = aids::attach_brisko(0);
  startSimulation();
  State().SelectedManufacturer = {5, 6};
  Records().BriskoParams[1].matrix_gain[0] = 3;  // an earlier edit: replaced by the defaults
  Records().BriskoConfig[0].MANF_reserve_1 = 9;
  State().LeftRead = State().RightRead = true;
  fk::ScopedScript script;
  open();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_TRUE(aid_[0]->log().empty());
  for (int16_t side = 0; side < 2; ++side) {
    brisko::Brisko_Params params{};
    programfiles::DefaultParams_Brisko(params);
    EXPECT_EQ(0, std::memcmp(&params, &Records().BriskoParams[side], sizeof params)) << side;
    brisko::Brisko_Config config{};
    programfiles::DefaultConfig_Brisko(config, side);
    EXPECT_EQ(0, std::memcmp(&config, &Records().BriskoConfig[side], sizeof config)) << side;
  }
  EXPECT_EQ(Records().BriskoConfig[1].MANF_ID, 6);
  EXPECT_FALSE(State().LeftRead);
  EXPECT_FALSE(State().RightRead);
  EXPECT_TRUE(screen_->ScreenReady);
  EXPECT_TRUE(screen_->AutoWrite);  // the hidden box stays checked in simulation
  EXPECT_EQ(screen_->status(2), text::kSingleCurve);
  EXPECT_EQ(screen_->status(3), text::kLeftSide);
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
  EXPECT_EQ(screen_->InputLevel, 50);
  EXPECT_EQ(screen_->InputLevelFaderon->value(), 4);
  EXPECT_EQ(screen_->LbLInputLevel->caption(), "Input Level = 50 dB SPL");
  EXPECT_TRUE(screen_->OptGraphMode[1]->value());
  EXPECT_EQ(visiblePrograms(), QStringList{"prog1"});
  EXPECT_EQ(pressedProgram(), "prog1");
  EXPECT_EQ(screen_->comboCompMode->listCount(), 9);
  EXPECT_EQ(screen_->comboCompMode->listIndex(), 7);
  EXPECT_TRUE(screen_->OptInputMUX[1]->value());
  EXPECT_FALSE(screen_->OptInputMUX[15]->isVisibleTo(screen_));
  EXPECT_FALSE(screen_->FraDirectMode->isVisibleTo(screen_));
  EXPECT_TRUE(screen_->OptVCMode[1]->value());
  EXPECT_TRUE(screen_->FrameVCG->isVisibleTo(screen_));
  EXPECT_EQ(screen_->LabelVCGBottom->caption(), "-20 dB");
  EXPECT_EQ(screen_->LabelVCGMiddle->caption(), "-13 dB");
  EXPECT_EQ(screen_->LabelVCGSetting->caption(), "00.0 dB");
  EXPECT_EQ(screen_->lblTK[2]->caption(), "55dB");
  EXPECT_EQ(screen_->lblMatrixGain->caption(), "-25");
  EXPECT_EQ(screen_->lblMPOFaderon->caption(), "Off");
  EXPECT_EQ(screen_->lblExpTK->caption(), "Off");
  EXPECT_EQ(screen_->ComboMic->listCount(), 10);
  EXPECT_EQ(screen_->ComboReceiver->text(), "Receiver 1");
  EXPECT_EQ(State().BriskoRec, "Receiver 1");
  EXPECT_EQ(screen_->vsldEQ[1]->toolTip(), "<250 Hz");
  EXPECT_EQ(screen_->vsldEQ[12]->toolTip(), "7250 Hz");
  for (const char* hidden : {"ProgA", "ProgB", "ProgC", "ProgD"})
    EXPECT_FALSE(screen_->Toolbar1->button(hidden)->isVisibleTo(screen_)) << hidden;
  EXPECT_EQ(screen_->caption(), " Mirabel Brisko Programmer - version " + screenkit::programVersionNumbers());

  for (const char* key : {"read", "load", "lock"}) {
    script->clear();
    press(key);
    ASSERT_EQ(script->messages(), QStringList{text::kSimulationRefusal}) << key;
    EXPECT_TRUE(script->records()[0].message.title.isEmpty());
  }
  EXPECT_TRUE(screen_->AutoWrite);
  EXPECT_TRUE(aid_[0]->log().empty());

  script->clear();
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  EXPECT_EQ(script->messages(), QStringList{"Simulating Mirabel Brisko Programmer Version " +
                                            screenkit::programVersionNumbers() + "\rFirmware Version 0.0"});

  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(fk::grabToPng(screen_, dir + "/brisko_screen.png"));
  EXPECT_TRUE(fk::clippedControls(screen_).isEmpty()) << fk::clippedControls(screen_).join("|").toStdString();
}

// At MPO level 1, the aid's default, the MPO label reads whole beside the volume-control frame
// (at its designed width) and clear of the input/output graph, in simulation and with aids read
// over HI-PRO, on both sides.
TEST_F(BriskoScreenTest, MpoLabelReadsWholeBesideTheVolumeControlFrame) {
  for (const bool hipro : {false, true}) {
    SCOPED_TRACE(hipro ? "HI-PRO" : "simulation");
    if (hipro) {
      closeScreen();
      Driver().Close();
      startHipro();
    } else {
      startSimulation();
    }
    fk::ScopedScript script;
    open();
    for (const char* side : {"left", "right"}) {
      press(side);
      const int s = State().ActiveEar;
      Records().BriskoConfig[s].VC_MAP = 1;
      Records().BriskoParams[s].MPO_level[State().CurrentProgram] = 1;
      screen_->display_values();
      ASSERT_EQ(screen_->lblMPOFaderon->caption(), "MAX Undistorted");
      ASSERT_TRUE(screen_->FrameVCG->isVisibleTo(screen_));
      EXPECT_DOUBLE_EQ(fk::width(screen_->FrameVCG), 1125);
      const QRect label = screen_->lblMPOFaderon->geometry();
      EXPECT_FALSE(label.intersects(screen_->FrameVCG->geometry())) << side;
      EXPECT_FALSE(label.intersects(screen_->IO_Curve_Graph->geometry())) << side;
    }
  }
}

TEST_F(BriskoScreenTest, HiproReadsOnceKeepsEachSidesProgramLoadsLocksAndReopens) {
  startHipro();
  ASSERT_EQ(Driver().Set_active_program(1), 0);  // the left aid runs program 2
  fk::ScopedScript script;
  open();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(reads(aid_[0]), 1);
  EXPECT_EQ(reads(aid_[1]), 0);
  EXPECT_TRUE(State().LeftRead);
  EXPECT_FALSE(State().RightRead);
  EXPECT_FALSE(screen_->AutoWrite);
  EXPECT_EQ(State().CurrentProgram, 1);
  EXPECT_EQ(screen_->status(4), "Edit Program 2");
  EXPECT_EQ(pressedProgram(), "prog2");
  EXPECT_EQ(screen_->status(1), text::kReadOk);

  // The fitter's first change after the read shows as not loaded.
  fk::dragAsUser(screen_->SldrMainGain, 10);
  EXPECT_EQ(screen_->status(1), text::kNotLoaded);
  screen_->vsldEQ[3]->setValue(4);
  EXPECT_EQ(screen_->status(1), text::kNotLoaded);
  EXPECT_EQ(Records().BriskoParams[0].matrix_gain[1], 10);

  // The right side is read on its first selection and keeps its own program.
  press("right");
  EXPECT_EQ(reads(aid_[1]), 1);
  EXPECT_EQ(screen_->status(3), text::kRightSide);
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_EQ(State().RLChannel, 1);
  press("left");
  EXPECT_EQ(State().CurrentProgram, 1);
  EXPECT_EQ(State().RLChannel, 0);
  press("right");
  press("left");
  EXPECT_EQ(reads(aid_[0]), 1);
  EXPECT_EQ(reads(aid_[1]), 1);

  // Load: the aid holds the edit; lock stores it.
  aid_[0]->clear_loaded_pages();
  press("load");
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(screen_->status(1), text::kLoaded);
  EXPECT_FALSE(aid_[0]->loaded_pages().empty());
  EXPECT_TRUE(aid_[1]->loaded_pages().empty());
  press("lock");
  EXPECT_EQ(screen_->status(1), text::kLocked);
  EXPECT_EQ(aid_[0]->locks(), 1);

  // About asks the aid into the scratch identity; the side's record stays for the re-detect.
  const auto identity = Records().BriskoDetect[0];
  script->clear();
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  EXPECT_EQ(script->messages(), QStringList{"Mirabel Brisko Programmer Version " + screenkit::programVersionNumbers() +
                                            "\rFirmware Version 1.2"});
  EXPECT_EQ(Records().BriskoDetect[faderon::kScratchIdentity].MANF_ID, 0x21);
  EXPECT_EQ(0, std::memcmp(&identity, &Records().BriskoDetect[0], sizeof identity));
  script->clear();

  // Reopened, the window reads the active side once and the other on its first selection.
  screen_->unload();
  Records().BriskoParams[0].matrix_gain[1] = 0;
  open();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(reads(aid_[0]), 2);
  EXPECT_EQ(Records().BriskoParams[0].matrix_gain[1], 10);
  EXPECT_FALSE(State().RightRead);
  press("right");
  EXPECT_EQ(reads(aid_[1]), 2);
}

// A driver whose one entry answers a fixed code; every other entry is the real one.
struct FailingDriver {
  static inline int16_t code = 0;
  static int16_t read(int16_t) { return code; }
  static int16_t getConfig(int16_t, brisko::Brisko_Config*) { return code; }
  static int16_t lock() { return code; }
  static void install(const std::string& failing) {
    void* entry = failing == "Brisko_Read"       ? reinterpret_cast<void*>(&read)
                  : failing == "Brisko_Get_config" ? reinterpret_cast<void*>(&getConfig)
                                                   : reinterpret_cast<void*>(&lock);
    testsupport::substituteEntries({{failing.c_str(), entry}});
  }
};

TEST_F(BriskoScreenTest, FailedReadsAndLocksAsTabled) {
  startHipro();
  fk::ScopedScript script;
  open();
  const QString words6 = screenkit::errorWords(6);
  struct Row {
    const char* entry;
    int16_t code;
    const char* key;
    QString panel;
    QString box;
  };
  const Row rows[] = {
      {"Brisko_Read", 2, "read", "No HI Found - No Program Read", "Read Error #2\r No HI Found - No Program Read"},
      {"Brisko_Read", 5, "read", "Critical Error 5 - No Program Read", "Read Error #5\r " + screenkit::errorWords(5)},
      // The parameters were fetched before the configuration failed: no record changes.
      {"Brisko_Get_config", 8, "read", "Communication Error - No Program Read",
       "Read Error #8\r Communication Error - No Program Read"},
      {"Brisko_Lock", 6, "lock", "Check Sum Status Error - Program Not Saved", "Lock Error #6\r " + words6},
  };
  for (const Row& r : rows) {
    // Reads start from an unread side, the lock from a read one (an unread one asks first).
    State().LeftRead = std::string(r.key) != "read";
    Records().BriskoParams[0].matrix_gain[0] = 33;
    const brisko::Brisko_Config config = Records().BriskoConfig[0];
    FailingDriver::code = r.code;
    FailingDriver::install(r.entry);
    screen_->AutoWrite = true;
    script->clear();
    press(r.key);
    EXPECT_EQ(screen_->status(1), r.panel) << r.entry << " " << r.code;
    EXPECT_EQ(script->messages(), QStringList{r.box}) << r.entry << " " << r.code;
    EXPECT_EQ(script->records()[0].message.title, text::kErrorTitle);
    EXPECT_EQ(Records().BriskoParams[0].matrix_gain[0], 33);
    EXPECT_EQ(0, std::memcmp(&config, &Records().BriskoConfig[0], sizeof config));
    EXPECT_FALSE(State().LeftRead);  // a failed lock, as a failed read, leaves it unread
    if (QString(r.key) == "read") { EXPECT_FALSE(screen_->AutoWrite); }
    faderon::device::UnbindDrivers();
  }
}

TEST_F(BriskoScreenTest, ARefusedRecordIsReportedAndNothingLoaded) {
  startHipro();
  fk::ScopedScript script;
  open();
  Records().BriskoParams[0].matrix_gain[0] = 48;  // above the driver's limit
  aid_[0]->clear_loaded_pages();
  script->clear();
  press("load");
  EXPECT_EQ(script->messages(), QStringList{"Write Error #3\r " + screenkit::errorWords(3)});
  EXPECT_EQ(screen_->status(1), "Critical Error #3 - No Program Written");
  EXPECT_TRUE(aid_[0]->loaded_pages().empty());
  EXPECT_EQ(Records().BriskoParams[0].matrix_gain[0], 48);
}

TEST_F(BriskoScreenTest, ASwappedAidGivesBothBoxesAlsoAfterAbout) {
  startHipro();
  fk::ScopedScript script;
  open();
  struct Row {
    std::function<void()> swap;
    int16_t code;
  };
  const Row rows[] = {{[this] { aid_[0]->identity().manf_id = 0x22; }, 96},
                      {[this] { aid_[0]->identity().platform_id = 8; }, 97}};
  for (const Row& r : rows) {
    r.swap();
    for (bool about : {false, true}) {
      if (about) { ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0))); }
      aid_[0]->clear_loaded_pages();
      State().LeftRead = true;  // each load starts from a read side: a refused one leaves it unread
      script->clear();
      press("load");
      EXPECT_FALSE(State().LeftRead);
      const QString c = QString::number(r.code);
      EXPECT_EQ(script->messages(), (QStringList{QString::fromLatin1(faderon::kMsgAidChanged),
                                                  "Write Error #" + c + "\r Unknown Error Code #" + c}))
          << r.code << " " << about;
      EXPECT_EQ(screen_->status(1), "Critical Error #" + c + " - No Program Written");
      EXPECT_TRUE(aid_[0]->loaded_pages().empty());
    }
    aid_[0]->identity() = aids::BriskoAid::Identity{};
  }
}

// An aid switched statically: the opening alerts once, after the read, naming the program the
// aid runs.
TEST_F(BriskoScreenTest, OpeningOnAStaticAidAlertsOnceForItsProgram) {
  startHipro();
  brisko::Brisko_Config c{};
  ASSERT_EQ(Driver().Read(-1), 0);
  ASSERT_EQ(Driver().Get_config(1, &c), 0);
  c.program_switch_mode = 1;
  c.number_of_programs = 3;
  ASSERT_EQ(Driver().Set_config(1, &c), 0);
  ASSERT_EQ(Driver().Load(-1), 0);
  for (int16_t running : {0, 2}) {
    ASSERT_EQ(Driver().Set_active_program(running), 0);
    fk::ScopedScript script;
    open();
    EXPECT_EQ(script->messages(), QStringList{screenkit::staticSwitchAlert(running)}) << running;
    EXPECT_EQ(State().CurrentProgram, running);
    EXPECT_EQ(screen_->status(1), text::kReadOk);
    screen_->unload();
  }
}

// Auto-write loads a change of the user's only, never what a display sets: the compression mode
// too, which stores without a model refresh.
TEST_F(BriskoScreenTest, AutoWriteLoadsTheUsersChangesOnly) {
  startHipro();
  fk::ScopedScript script;
  open();
  screen_->CheckboxAutowrite->setValue(1);
  ASSERT_TRUE(screen_->AutoWrite);
  aid_[0]->clear_loaded_pages();
  Records().BriskoConfig[0].VC_MAP = 0;
  screen_->display_values();
  press("prog1");
  EXPECT_TRUE(aid_[0]->loaded_pages().empty());
  // The user's changes (a value set from code loads nothing).
  screen_->SldrMainGain->setValue(4);
  EXPECT_TRUE(aid_[0]->loaded_pages().empty());
  fk::chooseAsUser(screen_->comboCompMode, 2);
  EXPECT_FALSE(aid_[0]->loaded_pages().empty());
  aid_[0]->clear_loaded_pages();
  fk::dragAsUser(screen_->SldrMainGain, 5);
  EXPECT_FALSE(aid_[0]->loaded_pages().empty());
  EXPECT_EQ(screen_->status(1), text::kLoaded);
  aid_[0]->clear_loaded_pages();
  fk::clickAsUser(screen_->OptInputMUX[3], Qt::LeftButton, QPoint(4, screen_->OptInputMUX[3]->height() / 2));
  EXPECT_FALSE(aid_[0]->loaded_pages().empty());
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(BriskoScreenTest, ProgramFilesSaveAndOpenTheActiveSide) {
  startSimulation();
  fk::ScopedScript script;
  open();
  Records().BriskoParams[0].CC_threshold[3] = 5;
  const QString file = program_ + "/saved.pgm";
  script->answerFile(file);
  press("saveprogram");
  EXPECT_EQ(script->records().back().file.title, "Save an Brisko Program file");
  EXPECT_EQ(screen_->status(1), QString());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromLatin1(f.readLine()).contains("Brisko Parameters"));
  f.close();

  Records().BriskoParams[0].CC_threshold[3] = 0;
  Records().BriskoConfig[0].number_of_programs = 3;
  screen_->switch_programs(3, false, true);
  script->answerFile(file);
  press("openprogram");
  EXPECT_EQ(script->records().back().file.title, "Select an Brisko Program file");
  EXPECT_EQ(Records().BriskoParams[0].CC_threshold[3], 5);
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
  EXPECT_EQ(screen_->status(1), QString());
}


// A file opens on program 1, which the driver and the aid then play too.
TEST_F(BriskoScreenTest, AnOpenedFileMakesProgramOneActiveInTheAid) {
  startHipro();
  fk::ScopedScript script;
  open();
  const QString file = program_ + "/active.pgm";
  script->answerFile(file);
  press("saveprogram");
  Records().BriskoConfig[0].number_of_programs = 3;
  press("prog2");
  ASSERT_EQ(aid_[0]->audio_program(), 1);
  script->answerFile(file);
  press("openprogram");
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
  int16_t active = -1;
  ASSERT_EQ(Driver().Get_active_program(&active), 0);
  EXPECT_EQ(active, 0);
  EXPECT_EQ(aid_[0]->audio_program(), 0);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

// A read protects the status text of the side read only.
TEST_F(BriskoScreenTest, AReadOfOneSideLeavesTheOtherSidesChangesNotLoaded) {
  startHipro();
  fk::ScopedScript script;
  open();
  press("right");
  ASSERT_EQ(reads(aid_[1]), 1);
  EXPECT_EQ(screen_->status(1), text::kReadOk);
  press("left");
  screen_->vsldEQ[3]->setValue(screen_->vsldEQ[3]->value() == 4 ? 5 : 4);
  EXPECT_EQ(screen_->status(1), text::kNotLoaded);
}

}  // namespace
