// Main_Klvd450_GUI offscreen against the real Kelvade450 driver: in simulation and over the
// HI-PRO stand-in with a virtual Kelvade450 aid on each side.
#include "faderon/error_text.h"
#include "formkit/menu.h"
#include "formkit/toolbar.h"
#include "klvd450_fixture.h"
#include "programfiles/defaults.h"
#include "screenkit/texts.h"

#include <cstring>

using namespace kelvade450screen;
using faderon::Records;
using faderon::State;
namespace text = screenkit::text;

namespace {

// Adds nothing to the fixture; each test picks simulation or HI-PRO itself before opening the
// screen.
class Klvd450ScreenTest : public testsupport::Klvd450Fixture {};

TEST_F(Klvd450ScreenTest, OpensInSimulationWithDefaultsAndNoBusTraffic) {
  // Aids on the bus: the simulation must not reach them.
  ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  // Only the left aid is attached, and its empty log below is the proof that neither the simulated
  // opening nor the refused keys reach the bus.
  aid_[0] = aids::attach_kelvade450(0);
  startSimulation();
  Records().Klvd450Params[1].matrix_gain[0] = 3;  // an earlier edit: replaced by the defaults
  // Both read flags start true so the checks below show that a simulated opening clears them.
  State().LeftRead = State().RightRead = true;
  // Message boxes raised from here on are collected in the script, where the test reads their
  // texts and titles.
  fk::ScopedScript script;
  open();
  // Any box at opening fails the test, and the joined box texts go into the failure output.
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_TRUE(aid_[0]->log().empty());
  // Each side's parameter and configuration records must match a fresh default record byte for
  // byte, so the earlier edit to side 1 must have been overwritten.
  for (int side = 0; side < 2; ++side) {
    kelvade450::Kelvade450_Params params{};
    programfiles::DefaultParams_Klvd450(params);
    EXPECT_EQ(0, std::memcmp(&params, &Records().Klvd450Params[side], sizeof params)) << side;
    kelvade450::Kelvade450_Config config{};
    programfiles::DefaultConfig_Klvd450(config);
    EXPECT_EQ(0, std::memcmp(&config, &Records().Klvd450Config[side], sizeof config)) << side;
  }
  EXPECT_FALSE(State().LeftRead);
  EXPECT_FALSE(State().RightRead);
  EXPECT_TRUE(screen_->ScreenReady);
  EXPECT_TRUE(screen_->SldrVCG->isEnabled());
  // Panels 2 to 4 after a simulated opening show the single-curve graph, the left side and program
  // 1.
  EXPECT_EQ(screen_->status(2), text::kSingleCurve);
  EXPECT_EQ(screen_->status(3), text::kLeftSide);
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
  EXPECT_EQ(screen_->InputLevel, 50);
  EXPECT_TRUE(screen_->OptGraphMode[1]->value());
  // Only the first program button shows, and it is the pressed one.
  EXPECT_EQ(visiblePrograms(), QStringList{"prog1"});
  EXPECT_EQ(pressedProgram(), "prog1");
  EXPECT_EQ(screen_->comboCompMode->listCount(), 9);
  EXPECT_EQ(screen_->comboCompMode->listIndex(), 7);  // TimeConstants 7
  EXPECT_EQ(screen_->cbCalValue->listCount(), 32);
  EXPECT_EQ(screen_->ComboMic->listCount(), 10);
  EXPECT_EQ(screen_->ComboReceiver->text(), "Receiver 1");
  EXPECT_TRUE(screen_->Toolbar1->button("trimmer")->isVisibleTo(screen_));
  // The equaliser faders carry their band texts: fader 1 is the lowest band, fader 12 the 7250 Hz
  // band.
  EXPECT_EQ(screen_->vsldEQ[1]->toolTip(), "<250 Hz");
  EXPECT_EQ(screen_->vsldEQ[12]->toolTip(), "7250 Hz");

  // Each key is paired with the one box it must raise in simulation; all three refusals share one
  // text.
  const struct {
    const char* key;
    const char* refusal;
  } refusals[] = {{"read", "This function is disabled while in Simulation Mode"},
                  {"load", "This function is disabled while in Simulation Mode"},
                  {"lock", "This function is disabled while in Simulation Mode"}};
  for (const auto& r : refusals) {
    // Cleared for each key so that each key's box is counted alone.
    script->clear();
    press(r.key);
    ASSERT_EQ(script->messages(), QStringList{r.refusal}) << r.key;
    // The refusal box carries no title.
    EXPECT_TRUE(script->records()[0].message.title.isEmpty());
  }
  EXPECT_TRUE(aid_[0]->log().empty());

  script->clear();
  // The first help menu entry, chosen as a user would, gives the version box; in simulation the
  // firmware reads 0.0.
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  EXPECT_EQ(script->messages(), QStringList{"Simulating Kelvade 450 Programmer Version " +
                                            screenkit::programVersionNumbers() + "\rFirmware Version 0.0"});

  // Screenshots go next to the folder named by FADERON_BIN_DIR, and mkpath creates that folder
  // when it is missing.
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(fk::grabToPng(screen_, dir + "/kelvade450_screen.png"));
  EXPECT_TRUE(fk::grabToPng(screen_->FR_Graph, dir + "/kelvade450_response.png"));
  EXPECT_TRUE(fk::grabToPng(screen_->IO_Curve_Graph, dir + "/kelvade450_io.png"));
  // No control may be clipped; the names of any clipped ones go into the failure output.
  EXPECT_TRUE(fk::clippedControls(screen_).isEmpty()) << fk::clippedControls(screen_).join("|").toStdString();
}

TEST_F(Klvd450ScreenTest, HiproReadsOnceEditsLoadsLocksAndReadsBack) {
  startHipro();
  fk::ScopedScript script;
  open();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  // Opening reads only the active left side, and reads it once; the right aid sees no read yet.
  EXPECT_EQ(reads(aid_[0]), 1);
  EXPECT_EQ(reads(aid_[1]), 0);
  EXPECT_TRUE(State().LeftRead);
  // Over HI-PRO the SldrVCG fader is disabled, unlike in simulation.
  EXPECT_FALSE(screen_->SldrVCG->isEnabled());
  EXPECT_EQ(screen_->status(1), text::kReadOk);

  // The right side is read when first shown, then shown without reading.
  press("right");
  EXPECT_EQ(reads(aid_[1]), 1);
  EXPECT_EQ(screen_->status(3), text::kRightSide);
  // Switching back and forth must not read again, so both counts stay at 1.
  press("left");
  press("right");
  EXPECT_EQ(reads(aid_[0]), 1);
  EXPECT_EQ(reads(aid_[1]), 1);

  // Program buttons by the side's program count; the edited one stays pressed.
  Records().Klvd450Config[1].number_of_programs = 2;
  screen_->display_values();
  EXPECT_EQ(visiblePrograms(), (QStringList{"prog1", "prog2", "prog3"}));
  press("prog3");
  // CurrentProgram counts from 0, so prog3 is 2 while panel 4 reads 3.
  EXPECT_EQ(State().CurrentProgram, 2);
  EXPECT_EQ(screen_->status(4), "Edit Program 3");
  EXPECT_EQ(pressedProgram(), "prog3");
  // One program for both sides.
  press("left");
  EXPECT_EQ(State().CurrentProgram, 2);
  press("right");

  // A fader changes the current program's element only.
  const kelvade450::Kelvade450_Params before = Records().Klvd450Params[1];
  // Picks a value that surely differs from the current one: a gain of 10 moves to 11, and any
  // other gain moves to 10.
  screen_->SldrMainGain->setValue(before.matrix_gain[2] == 10 ? 11 : 10);
  const int16_t gain = Records().Klvd450Params[1].matrix_gain[2];
  EXPECT_EQ(gain, screen_->SldrMainGain->value());
  // Programs other than index 2 keep their gains.
  for (int p : {0, 1, 3, 4}) EXPECT_EQ(Records().Klvd450Params[1].matrix_gain[p], before.matrix_gain[p]) << p;
  // Any edit marks the side as not loaded.
  EXPECT_EQ(screen_->status(1), text::kNotLoaded);

  press("load");
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(screen_->status(1), text::kLoaded);
  // Only the right aid received pages, since right is the active side.
  EXPECT_FALSE(aid_[1]->loaded_pages().empty());
  EXPECT_TRUE(aid_[0]->loaded_pages().empty());
  EXPECT_FALSE(screen_->AutoWrite);
  press("lock");
  EXPECT_EQ(screen_->status(1), "Program Locked into EEPROM");
  EXPECT_EQ(aid_[1]->locks(), 1);

  // An edited program outside 0 to 4 shows program 1.
  State().CurrentProgram = 7;
  screen_->display_values();
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_EQ(pressedProgram(), "prog1");
  // The read key on the telecoil program: its hidden button is the pressed one, panel 4 names
  // it.
  screen_->switch_programs(4, false, true);
  // A stale panel text proves that the read key rewrites panel 4.
  screen_->setStatus(4, "stale");
  press("read");
  EXPECT_EQ(State().CurrentProgram, 4);
  EXPECT_EQ(pressedProgram(), "AutoTelecoilPgm");
  EXPECT_EQ(screen_->status(4), text::kEditAutoTc);
  EXPECT_EQ(screen_->status(1), text::kReadOk);
  // Returns to program index 2, the program whose gain was edited.
  screen_->switch_programs(2, false, true);

  // About asks the aid into the scratch identity; the side's record stays for the re-detect.
  const auto identity = Records().Klvd450Detect[1];
  // The scratch identity is emptied so that the MANF_ID check proves About filled it from the aid.
  Records().Klvd450Detect[faderon::kScratchIdentity] = {};
  script->clear();
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  EXPECT_EQ(script->messages(), QStringList{"Kelvade 450 Programmer Version " + screenkit::programVersionNumbers() +
                                            "\rFirmware Version 3.1"});
  EXPECT_EQ(Records().Klvd450Detect[faderon::kScratchIdentity].MANF_ID, 0x21);
  EXPECT_EQ(0, std::memcmp(&identity, &Records().Klvd450Detect[1], sizeof identity));
  script->clear();

  // Reopened, the window reads the aid's settings back.
  screen_->unload();
  // Zeroed so that only a read from the aid, which holds the loaded gain, can restore it.
  Records().Klvd450Params[1].matrix_gain[2] = 0;
  // Right becomes the active ear and channel, so the reopening reads aid 1.
  State().ActiveEar = State().RLChannel = 1;
  open();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(reads(aid_[1]), 3);  // the opening, the read key, the reopening
  EXPECT_EQ(Records().Klvd450Params[1].matrix_gain[2], gain);
}

TEST_F(Klvd450ScreenTest, FailedOpeningReadShowsOneBoxAndKeepsTheRecords) {
  startHipro();
  // The left aid leaves the bus, so the opening read of the active left side fails.
  vbus_detach(0);
  // A marker value that the failed read must leave in place.
  Records().Klvd450Params[0].matrix_gain[0] = 17;
  fk::ScopedScript script;
  open();
  ASSERT_EQ(script->messages().size(), 1) << script->messages().join("|").toStdString();
  EXPECT_TRUE(script->messages()[0].startsWith("Error #")) << script->messages()[0].toStdString();
  EXPECT_EQ(script->records()[0].message.title, text::kErrorTitle);
  EXPECT_EQ(Records().Klvd450Params[0].matrix_gain[0], 17);
  EXPECT_FALSE(State().LeftRead);
}

// An aid may hold High_Cut 7, which the driver reads and refuses on the way back: the read
// shows it corrected and says so; a record the driver refuses loads nothing.
TEST_F(Klvd450ScreenTest, ARecordTheDriverRefusesLoadsNothing) {
  startHipro();
  // Clears bits 3 to 5 of RAM word 5 and then sets all three, which gives that field the value 7
  // and leaves the other bits as they were.
  aid_[0]->set_ram(5, static_cast<uint16_t>((aid_[0]->ram(5) & ~(7u << 3)) | (7u << 3)));
  // The checksum is recomputed after the edit so that it matches the changed RAM.
  aid_[0]->fix_checksum();
  fk::ScopedScript script;
  open();
  // Exactly one box is raised, and it is the correction notice rather than an error.
  ASSERT_EQ(script->records().size(), 1u) << script->messages().join("|").toStdString();
  EXPECT_EQ(script->records()[0].message.title, "Settings Corrected");
  EXPECT_TRUE(script->messages()[0].endsWith("\r\"High_Cut\" = 7 in program 1, where 0 to 6 is allowed: read as 6"))
      << script->messages()[0].toStdString();
  EXPECT_EQ(Records().Klvd450Params[0].High_Cut[0], 6);
  EXPECT_EQ(screen_->lblHigh_Cut->caption(), "1.25kHz");
  // The refused value is put back into the record so that the load meets it.
  Records().Klvd450Params[0].High_Cut[0] = 7;
  script->clear();
  // Pages from the opening are cleared, so an empty list proves that this load sent none.
  aid_[0]->clear_loaded_pages();
  press("load");
  ASSERT_FALSE(script->messages().isEmpty());
  EXPECT_EQ(script->messages().last(), "Write Error #3\r " + screenkit::errorWords(3));
  EXPECT_TRUE(aid_[0]->loaded_pages().empty());
  EXPECT_EQ(Records().Klvd450Params[0].High_Cut[0], 7);  // the model step changed no record
}

TEST_F(Klvd450ScreenTest, ASwappedAidGivesBothBoxesAndLoadsNothing) {
  startHipro();
  fk::ScopedScript script;
  open();
  // Changing the left aid's manufacturer ID makes it look like a different aid at load time.
  aid_[0]->identity().manf_id = 0x22;
  aid_[0]->clear_loaded_pages();
  script->clear();
  press("load");
  // Two boxes come in order: the aid-changed notice, then write error 96, which has no error words
  // of its own.
  EXPECT_EQ(script->messages(), (QStringList{QString::fromLatin1(faderon::kMsgAidChanged),
                                              "Write Error #96\r Unknown Error Code #96"}));
  EXPECT_EQ(screen_->status(1), "Critical Error #96 - No Program Written");
  EXPECT_TRUE(aid_[0]->loaded_pages().empty());
}

TEST_F(Klvd450ScreenTest, AFailedAudioOnAfterALockIsNamed) {
  startHipro();
  fk::ScopedScript script;
  open();
  // A good lock shows which of its frames switches the audio on; the next lock loses its reply.
  const size_t start = aid_[0]->log().size();
  press("lock");
  ASSERT_EQ(screen_->status(1), "Program Locked into EEPROM");
  const auto& log = aid_[0]->log();
  // rfind with position 0 matches only at the start of a string, so this finds the first frame of
  // this lock that begins with "audio on".
  const auto audio = std::find_if(log.begin() + static_cast<long>(start), log.end(),
                                  [](const std::string& l) { return l.rfind("audio on", 0) == 0; });
  ASSERT_NE(audio, log.end());
  // Gives that frame's position within a lock: if this lock's frames start at log entry 40 and the
  // audio-on frame is entry 43, position 3 is passed for the next lock.
  vbus_fault_no_reply(0, static_cast<uint32_t>(audio - (log.begin() + static_cast<long>(start))));
  script->clear();
  press("lock");
  // The lock itself still counts; the status names the audio-on error, and exactly one box is
  // shown.
  EXPECT_EQ(aid_[0]->locks(), 2);
  EXPECT_TRUE(screen_->status(1).startsWith("Program Locked into EEPROM - Audio On Error #"))
      << screen_->status(1).toStdString();
  EXPECT_EQ(script->messages().size(), 1);
}

}  // namespace
