// Main_Quorl_GUI offscreen against the real drivers of its four platforms: in simulation and
// over the HI-PRO stand-in with a virtual aid of the platform on each side.
#include "faderon/error_text.h"
#include "faderon_device/device.h"
#include "formkit/menu.h"
#include "formkit/toolbar.h"
#include "programfiles/defaults.h"
#include "formkit/geometry.h"
#include "quorl_fixture.h"
#include "screenkit/testing/screen_fixture.h"
#include "screenkit/texts.h"

#include <QTextStream>

#include <cstring>

using namespace quorlscreen;
using faderon::Records;
using faderon::State;
namespace text = screenkit::text;

namespace {

class QuorlScreenTest : public testsupport::QuorlFixture {
 protected:
  QStringList visiblePrograms() const { return screenkit::testing::visiblePrograms(*screen_); }
  QString pressedProgram() const { return screenkit::testing::pressedProgram(*screen_); }
  // The side's records equal the platform's defaults (QuorlNR: both configuration records).
  void expectDefaults(int side) {
    auto& r = Records();
    switch (code_) {
      case 7: {
        quorlnr::QuorlNR_Params p = r.QuorlNRParams[side];
        programfiles::DefaultParams_QuorlNR(p);
        EXPECT_EQ(0, std::memcmp(&p, &r.QuorlNRParams[side], sizeof p)) << side;
        quorlnr::QuorlNR_Config c = r.QuorlNRConfig[side];
        programfiles::DefaultConfig_QuorlNR(c, static_cast<int16_t>(side));
        EXPECT_EQ(0, std::memcmp(&c, &r.QuorlNRConfig[side], sizeof c)) << side;
        quorlnr::QuorlNR_Config2 c2 = r.QuorlNRConfig2[side];
        programfiles::DefaultConfig_QuorlNR2(c2, static_cast<int16_t>(side));
        EXPECT_EQ(0, std::memcmp(&c2, &r.QuorlNRConfig2[side], sizeof c2)) << side;
        EXPECT_EQ(r.QuorlNRConfig2[side].VC_Range, 3);
        break;
      }
      case 8: {
        quorldp8::QuorlDP8_Params p = r.QuorlDP8Params[side];
        programfiles::DefaultParams_QuorlDP8(p);
        EXPECT_EQ(0, std::memcmp(&p, &r.QuorlDP8Params[side], sizeof p)) << side;
        EXPECT_EQ(r.QuorlDP8Params[side].preamp_gain0[0], 1);
        break;
      }
      case 9: {
        kelvade::Kelvade150_Params p = r.KelvadeParams[side];
        programfiles::DefaultParams_Kelvade150(p);
        EXPECT_EQ(0, std::memcmp(&p, &r.KelvadeParams[side], sizeof p)) << side;
        EXPECT_EQ(r.KelvadeConfig[side].TimeConstants, 7);
        break;
      }
      default: {
        quorl::Quorl_Params p = r.QuorlParams[side];
        programfiles::DefaultParams_Quorl(p);
        EXPECT_EQ(0, std::memcmp(&p, &r.QuorlParams[side], sizeof p)) << side;
        EXPECT_EQ(r.QuorlConfig[side].VC_MAP, 1);
        break;
      }
    }
  }
  QString screenshotDir() const {
    // The screenshots folder sits next to the binary directory and is created if it does not
    // exist.
    const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
    QDir().mkpath(dir);
    return dir;
  }
};

TEST_F(QuorlScreenTest, OpensInSimulationWithEachPlatformsDefaultsAndRefusesTheDeviceKeys) {
  // A null caption means the screen keeps its design caption "Faderon Software - Quorl Amplifier";
  // only code 8 does this.
  const struct {
    int16_t code;
    const char* caption;  // after VersionText; null: the design caption stays
    const char* title;
    const char* shot;
  } platforms[] = {{5, " - Quorl Programmer", "Quorl Programmer", "quorl"},
                   {7, " - Quorl NR Programmer", "Quorl NR Programmer", "quorlnr"},
                   {8, nullptr, "Quorl DP8 Programmer", "quorldp8"},
                   {9, " - Kelvade Programmer", "Kelvade 150 Programmer", "kelvade150"}};
  for (const auto& p : platforms) {
    SCOPED_TRACE(p.code);
    // Each pass calls SetUp and TearDown itself so every platform starts from fresh state and
    // drivers. On the first pass the state is reset a second time.
    SetUp();
    // Aids on the bus: the simulation must not reach them.
    ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    aid_[0] = aids::attach_quorl_line(0, testsupport::aidOf(p.code));
    startSimulation(p.code);
    // Both flags start true so the test can see that opening clears them.
    State().LeftRead = State().RightRead = true;
    fk::ScopedScript script;
    open();
    EXPECT_TRUE(shown(*script).isEmpty()) << shown(*script).join("|").toStdString();
    EXPECT_TRUE(aid_[0]->log().empty());
    expectDefaults(0);
    expectDefaults(1);
    EXPECT_FALSE(State().LeftRead);
    EXPECT_FALSE(State().RightRead);
    const QString version = screenkit::programVersionNumbers();
    // For code 5 the caption is "Faderon Software v1.0.0 - Quorl Programmer - version " followed
    // by the program version.
    EXPECT_EQ(screen_->caption(), p.caption ? "Faderon Software v1.0.0" + QString(p.caption) + " - version " + version
                                            : QString("Faderon Software - Quorl Amplifier"));
    EXPECT_EQ(State().ProgrammerTitle, p.title);
    EXPECT_EQ(screen_->status(2), text::kSingleCurve);
    EXPECT_EQ(screen_->status(4), "Edit Program 1");
    EXPECT_EQ(visiblePrograms(), QStringList{"prog1"});
    EXPECT_EQ(pressedProgram(), "prog1");
    EXPECT_EQ(screen_->comboCompMode->text(), "* DCD mode - BASIC/FAST/REACH B");
    EXPECT_TRUE(screen_->OptInputMUX[1]->value());
    EXPECT_TRUE(screen_->SldrVCG->isEnabled());
    EXPECT_TRUE(screen_->FrameVCG->isVisibleTo(screen_));
    EXPECT_EQ(screen_->hsldEXP->isVisibleTo(screen_), p.code == 7);
    EXPECT_EQ(screen_->comboFBNotch->isVisibleTo(screen_), p.code == 9);
    EXPECT_EQ(screen_->chkFBEnable->isVisibleTo(screen_), p.code != 9);
    EXPECT_EQ(screen_->ckExpansion->caption(), p.code == 9 ? "Enable Expansion" : "Expansion (all programs)");
    EXPECT_FALSE(screen_->frameTrimmer4->isVisibleTo(screen_));
    EXPECT_EQ(screen_->ComboMic->listCount(), 10);
    EXPECT_EQ(screen_->vsldEQ[1]->toolTip(), "<250 Hz");
    EXPECT_TRUE(screen_->ScreenReady);

    // Kept so the test can check that the three refused keys leave panel 1 unchanged.
    const QString status = screen_->status(1);
    // In simulation, read, load and lock each give exactly one box, the simulation refusal, and
    // nothing else.
    for (const char* key : {"read", "load", "lock"}) {
      script->clear();
      press(key);
      EXPECT_EQ(shown(*script), QStringList{text::kSimulationRefusal}) << key;
    }
    EXPECT_EQ(screen_->status(1), status);
    script->clear();
    // Item 0 of the help menu gives the version box. In simulation it reports firmware 0.0.
    ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
    EXPECT_EQ(shown(*script),
              QStringList{"Simulating " + QString(p.title) + " Version " + version + "\rFirmware Version 0.0"});
    EXPECT_TRUE(aid_[0]->log().empty());
    EXPECT_TRUE(fk::grabToPng(screen_, screenshotDir() + "/" + p.shot + "_screen.png"));
    EXPECT_TRUE(fk::grabToPng(screen_->FR_Graph, screenshotDir() + "/" + p.shot + "_response.png"));
    EXPECT_TRUE(fk::grabToPng(screen_->IO_Curve_Graph, screenshotDir() + "/" + p.shot + "_io.png"));
    // Any control whose contents are clipped is named in the failure message, joined with "|".
    EXPECT_TRUE(fk::clippedControls(screen_).isEmpty()) << fk::clippedControls(screen_).join("|").toStdString();
    TearDown();
  }
}

// The QuorlNR picture stands at its left edge, inside the window and over no control: the
// status bar's panels stay readable, in simulation and with aids read over HI-PRO, both sides.
TEST_F(QuorlScreenTest, TheQuorlNRPictureCoversNoControl) {
  // Simulation runs first. The HI-PRO pass tears down and sets up again, because the simulation
  // pass left the screen open and the drivers initialised in simulation.
  for (const bool hipro : {false, true}) {
    SCOPED_TRACE(hipro ? "HI-PRO" : "simulation");
    if (hipro) {
      TearDown();
      SetUp();
      startHipro(7);
    } else {
      startSimulation(7);
    }
    fk::ScopedScript script;
    open();
    for (const char* side : {"left", "right"}) {
      press(side);
      fk::Canvas* pic = screen_->PicQuorlNR;
      ASSERT_TRUE(pic->isVisibleTo(screen_));
      EXPECT_DOUBLE_EQ(fk::left(pic), 12960);
      // Checked after each side is chosen, because the picture is shown again when the side
      // changes.
      EXPECT_FALSE(pic->geometry().intersects(screen_->StatusBar1->geometry())) << side;
    }
  }
}

TEST_F(QuorlScreenTest, TheTrimmerFrameHasNoBorder) {
  startSimulation(5);
  open();
  EXPECT_FALSE(screen_->frameQuorlTrimmers->hasBorder());
}

TEST_F(QuorlScreenTest, ShowsTheRecordsAndLeavesAControlEmptyForAValueItCannotTake) {
  // Records are changed after the screen opens, then display_values is called directly to show
  // them.
  startSimulation(8);
  fk::ScopedScript script;
  open();
  auto& c = Records().QuorlDP8Config[0];
  c.LC_MAP = 4;
  c.TG_MAP = 4;
  c.T4_DIR = 1;
  c.T4_POS = 5;
  // 12 has no entry in the mode list, so listIndex must be -1, not the nearest mode.
  c.TimeConstants = 12;  // no entry
  c.number_of_programs = 2;
  c.ATC = 1;
  // Value 6 matches none of the six input options, so all six stay unset.
  Records().QuorlDP8Params[0].input_mux[0] = 6;  // no option (and refused by the driver)
  Records().QuorlDP8Params[0].threshold[0] = 4;
  screen_->display_values();
  EXPECT_EQ(screen_->cbTrimmer4Map->text(), "LC");
  EXPECT_TRUE(screen_->optT4_Rotation[1]->value());
  EXPECT_EQ(screen_->lblT4_Pos->caption(), "Trimmer 4 position = 5");
  EXPECT_EQ(screen_->comboCompMode->listIndex(), -1);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(screen_->OptInputMUX[i]->value()) << i;
  EXPECT_EQ(screen_->hsldTK1->value(), 4);
  EXPECT_EQ(screen_->lblKT->caption(), "65dB");
  // Nothing shown was written back.
  EXPECT_EQ(c.LC_MAP, 4);
  EXPECT_EQ(c.TG_MAP, 4);
  EXPECT_EQ(c.TimeConstants, 12);
  EXPECT_EQ(Records().QuorlDP8Params[0].input_mux[0], 6);
  EXPECT_TRUE(screen_->ScreenReady);
  EXPECT_TRUE(screen_->TrimmerGridReady);
  // With number_of_programs 2 and ATC 1 the screen shows three programs and the auto telecoil
  // program. With 4 it shows only AutoTelecoilPgm.
  EXPECT_EQ(visiblePrograms(), (QStringList{"prog1", "prog2", "prog3", "AutoTelecoilPgm"}));
  c.LC_MAP = 0;
  c.TG_MAP = 0;
  c.number_of_programs = 4;
  screen_->display_values();
  EXPECT_EQ(screen_->cbTrimmer4Map->text(), "UnAssigned");
  EXPECT_EQ(visiblePrograms(), QStringList{"AutoTelecoilPgm"});
  press("AutoTelecoilPgm");
  EXPECT_EQ(pressedProgram(), "AutoTelecoilPgm");
  EXPECT_EQ(screen_->status(4), "Edit Auto TC");
  // The driver refuses the record with input 6: one model box per refresh, nothing else.
  EXPECT_EQ(shown(*script), QStringList(3, "Model Calculation Error Number 3 " + screenkit::errorWords(3)));
}

TEST_F(QuorlScreenTest, TheModelStepForcesTheTelecoilWordAndLimitsExpansion) {
  startSimulation(9);
  fk::ScopedScript script;
  open();
  // CurrentProgram 2 is the third program. Only that program's Mic_Expansion entry is limited,
  // from 3 to 1, while index 4 keeps 3.
  State().CurrentProgram = 2;
  Records().KelvadeConfig[0].CoilPGM = 1;
  Records().KelvadeParams[0].Mic_Expansion[2] = 3;
  Records().KelvadeParams[0].Mic_Expansion[4] = 3;  // another program: left alone
  Records().KelvadeConfig[0].VC_pos = 9;
  screen_->modeller(50);
  // The first step is accepted, so LastResult must not be the refusal code 3.
  EXPECT_NE(State().LastResult, 3);
  EXPECT_EQ(Records().KelvadeConfig[0].CoilPGM, 4);
  EXPECT_EQ(Records().KelvadeParams[0].Mic_Expansion[2], 1);
  EXPECT_EQ(Records().KelvadeParams[0].Mic_Expansion[4], 3);
  // A refused configuration is reported; the position stays as it was.
  Records().KelvadeConfig[0].Tone_Level = 9;
  screen_->modeller(50);
  EXPECT_EQ(State().LastResult, 3);
  EXPECT_EQ(Records().KelvadeConfig[0].VC_pos, 9);
  EXPECT_EQ(script->messages().last(), "Model Calculation Error Number 3 " + screenkit::errorWords(3));
}

// Quorl and QuorlNR at firmware 1 (left) and 2 (right): open, sides, a change loaded, a lock.
TEST_F(QuorlScreenTest, OverHiproReadsOnceLoadsAChangeAndLocks) {
  for (int16_t code : {5, 7, 8, 9}) {
    SCOPED_TRACE(code);
    SetUp();
    // Firmware major 1 on the left and 2 on the right. Opening reads only the active left side.
    startHipro(code, 1, 2);
    fk::ScopedScript script;
    open();
    EXPECT_TRUE(shown(*script).isEmpty()) << shown(*script).join("|").toStdString();
    EXPECT_EQ(reads(aid_[0]), 1);
    EXPECT_EQ(reads(aid_[1]), 0);
    EXPECT_TRUE(State().LeftRead);
    EXPECT_FALSE(screen_->SldrVCG->isEnabled());
    EXPECT_EQ(screen_->status(1), text::kReadOk);

    press("right");
    EXPECT_EQ(reads(aid_[1]), 1);
    EXPECT_EQ(screen_->status(3), text::kRightSide);
    press("left");
    press("right");
    // Going back to a side already read does not read it again: each side is read once per
    // opening.
    EXPECT_EQ(reads(aid_[0]), 1);
    EXPECT_EQ(reads(aid_[1]), 1);

    press("prog2");
    // Pressing "prog2" selects program index 1, because CurrentProgram counts from 0.
    EXPECT_EQ(State().CurrentProgram, 1);
    const QuorlFamilyPlatform& p = platform_for(code);
    int16_t* gain = param_word(p, 1, Param::matrix_gain, 1);
    // The new gain always differs from the current one: 10 becomes 11, and any other value becomes
    // 10. The label then shows it negated, for example "-10".
    const int16_t want = *gain == 10 ? 11 : 10;
    screen_->SldrMainGain->setValue(want);
    EXPECT_EQ(*gain, want);
    EXPECT_EQ(screen_->lblMatrixGain->caption(), QString::number(-want));
    EXPECT_EQ(screen_->status(1), text::kNotLoaded);
    // Cleared so that loaded_pages afterwards reflects only this load.
    aid_[1]->clear_loaded_pages();
    press("load");
    EXPECT_TRUE(shown(*script).isEmpty()) << shown(*script).join("|").toStdString();
    EXPECT_EQ(screen_->status(1), text::kLoaded);
    EXPECT_FALSE(aid_[1]->loaded_pages().empty());
    press("lock");
    EXPECT_EQ(screen_->status(1), text::kLocked);
    EXPECT_EQ(aid_[1]->locks(), 1);

    // Reopened, the active side is read again and holds the change; the other is read when
    // first chosen.
    screen_->unload();
    *gain = 0;
    open();
    EXPECT_TRUE(shown(*script).isEmpty()) << shown(*script).join("|").toStdString();
    EXPECT_EQ(reads(aid_[1]), 2);
    EXPECT_EQ(*param_word(p, 1, Param::matrix_gain, 1), want);
    press("left");
    EXPECT_EQ(reads(aid_[0]), 2);
    TearDown();
  }
}

TEST_F(QuorlScreenTest, AQuorlNRReadsTheSecondRecordOnlyFromFirmwareTwo) {
  startHipro(7, 1, 2);
  fk::ScopedScript script;
  // The left aid runs firmware 1, so opening replaces this 1 with the default VC_Range 3 instead
  // of reading it.
  Records().QuorlNRConfig2[0].VC_Range = 1;  // replaced by the defaults, never read on firmware 1
  open();
  EXPECT_EQ(Records().QuorlNRConfig2[0].VC_Range, 3);
  // On firmware 1 the live configuration is the first record; on firmware 2 it is QuorlNRConfig2.
  EXPECT_EQ(live_config(0).record, &Records().QuorlNRConfig[0]);
  press("right");
  EXPECT_EQ(live_config(1).record, &Records().QuorlNRConfig2[1]);
  // A change on the 2.x side goes into its live record and reaches the aid.
  Records().QuorlNRConfig2[1].TimeConstants = 3;
  screen_->display_values();
  EXPECT_EQ(screen_->comboCompMode->listIndex(), 3);
  // One list change writes 5 into both configuration records of the side. Read back after the
  // load, the aid still gives 5.
  screen_->comboCompMode->setListIndex(5);
  EXPECT_EQ(Records().QuorlNRConfig2[1].TimeConstants, 5);
  EXPECT_EQ(Records().QuorlNRConfig[1].TimeConstants, 5);
  press("load");
  EXPECT_EQ(screen_->status(1), text::kLoaded);
  press("read");
  EXPECT_EQ(Records().QuorlNRConfig2[1].TimeConstants, 5);
  EXPECT_TRUE(shown(*script).isEmpty()) << shown(*script).join("|").toStdString();
}

// Scripted read answers: the panel and the box of each failure; the records stay.
int16_t gReadAnswer = 0;
// Ignores its argument and returns whatever code the loop stored in gReadAnswer.
int16_t ScriptedRead(int16_t) { return gReadAnswer; }

TEST_F(QuorlScreenTest, AFailedReadNamesItsFaultAndChangesNoRecord) {
  startHipro(5);
  fk::ScopedScript script;
  open();
  faderon::device::EntryTable table;
  // Every named entry points at the real Quorl driver and only Read is replaced. The substitute
  // stays in place until UnbindDrivers at the end of the test.
  for (const char* name : {"Set_RL_channel", "Get_params", "Get_config", "Audio_on", "Get_active_program",
                           "Set_params", "Set_config", "Get_FR_array", "Set_mic_response", "Set_rec_response",
                           "Set_active_program", "Set_VC_Mode", "Detect", "Load", "Lock", "Close"})
    table.Set(name, faderon::device::detail::FindEntry(faderon::device::DriverId::Quorl, name));
  table.Set("Read", reinterpret_cast<void*>(&ScriptedRead));
  faderon::device::SubstituteDriver(faderon::device::DriverId::Quorl, table);
  const struct {
    int16_t code;
    const char* panel;
    const char* tail;  // the box after "Error #<code>\r "; null: ErrorText
  } faults[] = {{1, "Programmer Interface Error - No Program Read", "Programmer Interface Error - No Program Read"},
                {2, "No HI Found - No Program Read", "No HI Found - No Program Read"},
                {6, "Check Sum Status Error - No Program Read", "Check Sum Status Error - No Program Read"},
                {8, "Communication Error - No Program Read", "Communication Error - No Program Read"},
                {4, "Critical Error 4 - No Program Read", nullptr}};
  // A marker value; each failed read must leave it at 33.
  Records().QuorlParams[0].matrix_gain[0] = 33;
  for (const auto& f : faults) {
    gReadAnswer = f.code;
    // Set before each read, because a failed read must clear it.
    screen_->AutoWrite = true;
    script->clear();
    press("read");
    EXPECT_EQ(screen_->status(1), f.panel) << f.code;
    // Code 4 has no tail of its own, so the box uses errorWords(4). Code 2, for example, gives
    // "Error #2\r No HI Found - No Program Read".
    const QString tail = f.tail ? QString(f.tail) : screenkit::errorWords(f.code);
    EXPECT_EQ(shown(*script), QStringList{"Error #" + QString::number(f.code) + "\r " + tail}) << f.code;
    EXPECT_EQ(script->records().back().message.title, text::kErrorTitle);
    EXPECT_FALSE(screen_->AutoWrite);
    EXPECT_EQ(Records().QuorlParams[0].matrix_gain[0], 33);
  }
  faderon::device::UnbindDrivers();
}

TEST_F(QuorlScreenTest, ARefusedRecordIsReportedAndNothingIsLoaded) {
  startHipro(7, 2, 2);
  fk::ScopedScript script;
  open();
  // Tone_Level 9 is refused by the driver, so the load must report write error 3 and write no
  // pages to the aid.
  Records().QuorlNRConfig2[0].Tone_Level = 9;  // above the driver's limit
  aid_[0]->clear_loaded_pages();
  script->clear();
  press("load");
  ASSERT_FALSE(shown(*script).isEmpty());
  EXPECT_EQ(shown(*script).last(), "Write Error #3\r " + screenkit::errorWords(3));
  EXPECT_TRUE(aid_[0]->loaded_pages().empty());
}

TEST_F(QuorlScreenTest, ASwappedAidGivesBothBoxesAlsoAfterTheAboutBox) {
  startHipro(9);
  fk::ScopedScript script;
  open();
  // A changed maker id makes the left aid look swapped. The load then gives the aid-changed box
  // followed by write error 96.
  aid_[0]->identity().manf_id = 0x22;
  aid_[0]->clear_loaded_pages();
  const QStringList refused{QString::fromLatin1(faderon::kMsgAidChanged), "Write Error #96\r Unknown Error Code #96"};
  script->clear();
  press("load");
  EXPECT_EQ(shown(*script), refused);
  EXPECT_EQ(screen_->status(1), "Critical Error #96 - No Program Written");
  EXPECT_FALSE(State().LeftRead) << "the refused load leaves the side unread";
  // Set back to true, so the second refused load cannot be put down to an unread side.
  State().LeftRead = true;
  // About detects into the scratch identity: the side's own record still tells the swap.
  script->clear();
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  // The firmware 2.1 comes from the aid's identity, major 2 set by startHipro.
  EXPECT_EQ(shown(*script), QStringList{"Kelvade 150 Programmer Version " + screenkit::programVersionNumbers() +
                                            "\rFirmware Version 2.1"});
  EXPECT_EQ(Records().KelvadeDetect[faderon::kScratchIdentity].MANF_ID, 0x22);
  script->clear();
  press("load");
  // The about box did not change the side's own identity record, so the second load is refused in
  // the same way.
  EXPECT_EQ(shown(*script), refused);
  EXPECT_TRUE(aid_[0]->loaded_pages().empty());
}

TEST_F(QuorlScreenTest, ProgramFilesOfEachPlatformGoBothWays) {
  const struct {
    int16_t code;
    int16_t major;
    const char* header;
    const char* saveTitle;
  } cases[] = {{5, 2, "Quorl Parameters", "Save a Quorl Program file"},
               {7, 1, "QuorlNR Parameters", "Save a QuorlNR Program file"},
               {7, 2, "QuorlNR 2.0 Parameters", "Save a QuorlNR Program file"},
               {8, 2, "QuorlDP8 Parameters", "Save a Program"},
               {9, 2, "Kelvade Parameters", "Save an Kelvade Program file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    SetUp();
    startSimulation(c.code);
    State().AmpVersion = {c.major, 0, c.major, 0};
    fk::ScopedScript script;
    open();
    const QuorlFamilyPlatform& p = platform_for(c.code);
    *param_word(p, 0, Param::threshold, 3) = 5;
    const QString file = program_ + "/saved.pgm";
    // Panel 1 is set beforehand to show which saves clear it: only QuorlNR clears it, the others
    // keep "before".
    screen_->setStatus(1, "before");
    script->answerFile(file);
    press("saveprogram");
    EXPECT_EQ(script->records().back().file.title, c.saveTitle);
    EXPECT_EQ(screen_->status(1), c.code == 7 ? QString() : QString("before"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first line of the file is the platform's header in double quotes.
    EXPECT_EQ(QString::fromLatin1(f.readLine()).trimmed(), "\"" + QString(c.header) + "\"");
    f.close();

    *param_word(p, 0, Param::threshold, 3) = 0;
    // The marker is cleared and another program is chosen first. Opening the file must restore
    // threshold 5 and return to program 1 with an empty panel 1.
    screen_->switch_programs(2, false, true);
    script->answerFile(file);
    press("openprogram");
    EXPECT_EQ(*param_word(p, 0, Param::threshold, 3), 5);
    EXPECT_EQ(State().CurrentProgram, 0);
    EXPECT_EQ(screen_->status(4), "Edit Program 1");
    EXPECT_EQ(screen_->status(1), QString());
    TearDown();
  }
}

}  // namespace
