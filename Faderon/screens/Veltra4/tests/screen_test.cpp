// Main_Veltra4_GUI offscreen against the real Veltra4 driver: in simulation and over the
// HI-PRO stand-in with a virtual Veltra4 aid on each side; reads, loads and locks by section,
// and the manufacturer-data-area editor through the screen.
#include "faderon/error_text.h"
#include "faderon_device/binding.h"
#include "formkit/menu.h"
#include "formkit/toolbar.h"
#include "programfiles/defaults.h"
#include "screenkit/four_channel/trimmer_dialog.h"
#include "screenkit/mda/frm_veltra6_mda.h"
#include "screenkit/texts.h"
#include "vbus/vbus.h"
#include "veltra4_fixture.h"

#include <cstring>

using namespace veltra4screen;
using faderon::Records;
using faderon::State;
namespace text = screenkit::text;

namespace {

// Panel text that status(1) must show after a read of both sections succeeds; the HI-PRO tests
// compare against it after opening and after Read_HA with section -1.
const QString kReadOk = QStringLiteral("Read OK - This Program is LOADED into Hearing Aid");

// Adds two things to the Veltra4 fixture: driver unbinding at teardown, and failEntry, which swaps
// one driver entry for a stub that returns a chosen code.
class Veltra4ScreenTest : public testsupport::Veltra4Fixture {
 protected:
  void TearDown() override {
    // The base fixture is torn down first, so the screen and the bus are gone before the driver
    // tables are unbound.
    Veltra4Fixture::TearDown();
    // Unbinding here keeps a table substituted by failEntry from staying bound into the next test.
    faderon::device::UnbindDrivers();
  }
  // The real driver with one entry answering a fixed code.
  static void failEntry(const char* failing, int16_t code) {
    using faderon::device::DriverId;
    // The stub below has no captures, so unary + can turn it into a plain function pointer. It
    // therefore cannot hold the code itself and reads this static instead. Each call overwrites
    // the static, so only the latest code is answered.
    static int16_t answer = 0;
    answer = code;
    // FindEntry below looks entry points up in the bound drivers, so binding must happen before
    // the table is built.
    faderon::device::EnsureDriversBound();
    // Every listed entry is copied from the real Veltra4 driver, so only the failing one differs
    // from normal behaviour.
    faderon::device::EntryTable t;
    for (const char* name :
         {"InitializeDriver", "Close", "Set_interface_type", "Set_RL_channel", "Detect", "Read", "Load", "Lock",
          "Get_params", "Set_params", "Get_config", "Set_config", "Get_MDA", "Set_MDA", "Set_PassCode", "Audio_on",
          "Mute", "Set_active_program", "Get_active_program", "Set_mic_response", "Set_rec_response",
          "Get_FR_array", "haveAnyParamErrors", "GetNextParamError"})
      t.Set(name, faderon::device::detail::FindEntry(DriverId::Veltra4, name));
    // Set runs after the copy loop, so the stub replaces the real entry of the same name. The stub
    // ignores its argument and returns answer.
    t.Set(failing, reinterpret_cast<void*>(+[](int16_t) -> int16_t { return answer; }));
    faderon::device::SubstituteDriver(DriverId::Veltra4, std::move(t));
  }
};

// Simulation must reset the records to defaults, clear the read flags and leave the attached aid's
// log empty.
TEST_F(Veltra4ScreenTest, OpensInSimulationWithClearedDefaultsAndNoBusTraffic) {
  // Aids on the bus: the simulation must not reach them.
  ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  // An aid is attached on side 0 only so that any bus traffic from simulation would show up in its
  // log.
  aid_[0] = aids::attach_veltra4(0);
  startSimulation();
  Records().Veltra4Params[1].matrix_gain[0] = 3;  // an earlier edit: replaced by the defaults
  Records().Veltra4Config[0].T1_POS = 5;          // cleared with the positions
  // Both flags are set so that the checks further down prove simulation cleared them.
  State().LeftRead = State().RightRead = true;
  // ScopedScript records each message box the screen raises; messages() returns their texts in
  // order.
  fk::ScopedScript script;
  open();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_TRUE(aid_[0]->log().empty());
  for (int side = 0; side < 2; ++side) {
    veltra4::Veltra4_Params params{};
    programfiles::DefaultParams_Veltra4(params);
    EXPECT_EQ(0, std::memcmp(&params, &Records().Veltra4Params[side], sizeof params)) << side;
    veltra4::Veltra4_Config config{};
    // The expected record is seeded with the same T1_POS the real record held, so both records go
    // through DefaultConfig_Veltra4 with -1 from the same start.
    config.T1_POS = 5;
    programfiles::DefaultConfig_Veltra4(config, -1);
    EXPECT_EQ(0, std::memcmp(&config, &Records().Veltra4Config[side], sizeof config)) << side;
  }
  EXPECT_FALSE(State().LeftRead);
  EXPECT_FALSE(State().RightRead);
  // In simulation this slider is enabled; after a HI-PRO read the next tests expect it disabled.
  EXPECT_TRUE(screen_->SldrVCG->isEnabled());
  EXPECT_EQ(screen_->status(2), text::kSingleCurve);
  EXPECT_EQ(screen_->status(3), text::kLeftSide);
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
  EXPECT_EQ(screen_->InputLevel, 50);
  // The level and the fader use different scales: level 50 sits at fader position 4.
  EXPECT_EQ(screen_->InputLevelFader->value(), 4);
  EXPECT_TRUE(screen_->OptGraphMode[1]->value());
  // The compression combo's index follows Time_Constants of the left record.
  EXPECT_EQ(screen_->comboCompMode->listIndex(), Records().Veltra4Config[0].Time_Constants);
  EXPECT_EQ(screen_->ComboReceiver->text(), "Receiver 1");
  ASSERT_EQ(screen_->OptInputMUX.count(), 7);
  EXPECT_EQ(screen_->OptInputMUX[0]->caption(), "Telecoil");
  EXPECT_EQ(screen_->OptInputMUX[6]->caption(), "Telecoil+MIC2");
  EXPECT_FALSE(screen_->frmMicCal->isVisibleTo(screen_));
  EXPECT_EQ(screen_->cmdMute->caption(), "Mute");
  EXPECT_EQ(screen_->cmdAudioOn->caption(), "UnMute");

  // Read, load and lock are each refused with one box. Clearing the script each time keeps a
  // message from one key out of the next key's check.
  for (const char* key : {"read", "load", "lock"}) {
    script->clear();
    press(key);
    ASSERT_EQ(script->messages(), QStringList{"This function is disabled while in Simulation Mode"}) << key;
  }
  EXPECT_TRUE(aid_[0]->log().empty());

  script->clear();
  // Item 0 of the help menu is About. In simulation it reports a firmware version of 0.0.
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  EXPECT_EQ(script->messages(), QStringList{"Simulating Veltra 4 Programmer Version " +
                                            screenkit::programVersionNumbers() + "\rFirmware Version 0.0"});

  // Screenshots go to a screenshots folder next to FADERON_BIN_DIR; mkpath creates the folder if
  // it is missing.
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(fk::grabToPng(screen_, dir + "/veltra4_screen.png"));
  EXPECT_TRUE(fk::grabToPng(screen_->FR_Graph, dir + "/veltra4_response.png"));
  EXPECT_TRUE(fk::grabToPng(screen_->IO_Curve_Graph, dir + "/veltra4_io.png"));
  // clippedControls lists controls whose contents do not fit; the list is joined into the failure
  // message.
  EXPECT_TRUE(fk::clippedControls(screen_).isEmpty()) << fk::clippedControls(screen_).join("|").toStdString();
}

// The aid has two trimmers: pictures and labels of trimmers 3 and 4 never show, those of 1
// and 2 while mapped, in simulation and with aids read over HI-PRO, on both sides.
TEST_F(Veltra4ScreenTest, OnlyTheAidsTwoTrimmersShow) {
  // Simulation runs first. The HI-PRO pass then closes the screen and the driver before starting
  // HI-PRO, so the two setups do not overlap.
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
      // Collects visible trimmer pictures and labels in order 1 to 4, so the expected list also
      // checks their order.
      auto shown = [this] {
        QStringList out;
        for (int t = 1; t <= 4; ++t) {
          if (screen_->trimmer[t]->isVisibleTo(screen_)) out << QStringLiteral("trimmer%1").arg(t);
          if (screen_->LblTrim[t]->isVisibleTo(screen_)) out << screen_->LblTrim[t]->caption();
        }
        return out;
      };
      // Read after press(side), so it names the side just selected.
      const int s = State().ActiveEar;
      Records().Veltra4Config[s].MAP_HC = 0;
      Records().Veltra4Config[s].MAP_LC = 0;
      Records().Veltra4Config[s].MAP_MPO = 0;
      Records().Veltra4Config[s].MAP_TK = 0;
      // Changes made straight to the records only show after display_values is called.
      screen_->display_values();
      EXPECT_EQ(shown(), QStringList{}) << side;
      // Mapping HC and LC makes trimmers 1 and 2 visible. Trimmers 3 and 4 stay hidden even though
      // two of the four maps are now non-zero.
      Records().Veltra4Config[s].MAP_HC = 1;
      Records().Veltra4Config[s].MAP_LC = 2;
      screen_->display_values();
      EXPECT_EQ(shown(), (QStringList{"trimmer1", "trimmer 1", "trimmer2", "trimmer 2"})) << side;
    }
  }
}

TEST_F(Veltra4ScreenTest, ProgramFilesTablesAndDialogKeysInSimulation) {
  startSimulation();
  fk::ScopedScript script;
  open();
  // A program saved and opened again: the records come back, program 1 is edited.
  const QString file = program_ + "/fit.pgm";
  // answerFile supplies the path that the file dialog opened by the next key will return.
  script->answerFile(file);
  press("saveprogram");
  EXPECT_TRUE(QFile::exists(file));
  const veltra4::Veltra4_Params saved = Records().Veltra4Params[0];
  // A program count of 2 is raised so that the prog3 button exists for the next press.
  Records().Veltra4Config[0].number_of_programs = 2;
  screen_->display_values();
  press("prog3");
  // Picks a gain that differs from the saved one (31 if the saved value is 30, otherwise 30), so
  // the reopen below must undo a real change.
  screen_->SldrMainGain->setValue(saved.matrix_gain[2] == 30 ? 31 : 30);
  script->answerFile(file);
  press("openprogram");
  EXPECT_EQ(0, std::memcmp(&saved, &Records().Veltra4Params[0], sizeof saved));
  // Opening a program file returns editing to program index 0, whichever program was selected
  // before.
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
  EXPECT_TRUE(screen_->status(1).isEmpty() || screen_->status(1) == text::kNotLoaded)
      << screen_->status(1).toStdString();

  // A chosen table is remembered under the Veltra4 names.
  screen_->ComboReceiver->setListIndex(3);
  screen_->ComboMic->setListIndex(2);
  EXPECT_EQ(State().Veltra4Rec, "Receiver 4");
  EXPECT_EQ(State().Veltra4Mic, "Mic 3");

  // The trimmer dialog opens modeless beside the screen, the configuration dialog modal.
  script->clear();
  press("trimmer");
  ASSERT_TRUE(screen_->trimmerDialog());
  EXPECT_TRUE(screen_->trimmerDialog()->isVisible());
  EXPECT_EQ(screen_->trimmerDialog()->objectName(), "FrmTrimmerVeltra4");
  bool configured = false;
  // The configuration dialog is modal and blocks the press below, so its handler has to be
  // registered first. Unloading through the control menu closes it.
  fk::driveNextModal([&](fk::Form& form) {
    configured = form.objectName() == "frmVeltra4Config";
    form.unload(fk::UnloadMode::ControlMenu);
  });
  press("config_id");
  EXPECT_TRUE(configured);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(Veltra4ScreenTest, HiproReadsOnceKeepsProgramsPerSideLoadsLocksAndReadsBack) {
  startHipro();
  fk::ScopedScript script;
  open();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  // Opening reads the active left side only; the right aid is not read until it is shown.
  EXPECT_EQ(reads(aid_[0]), 1);
  EXPECT_EQ(reads(aid_[1]), 0);
  EXPECT_TRUE(State().LeftRead);
  EXPECT_FALSE(screen_->SldrVCG->isEnabled());
  EXPECT_EQ(screen_->status(1), kReadOk);

  // Program buttons by the program count and the telecoil word.
  Records().Veltra4Config[0].number_of_programs = 1;
  Records().Veltra4Config[0].ATC = 1;
  screen_->display_values();
  EXPECT_EQ(visiblePrograms(), (QStringList{"prog1", "prog2", "AutoTelecoilPgm"}));
  press("AutoTelecoilPgm");
  // The Auto TC button selects program index 4.
  EXPECT_EQ(State().CurrentProgram, 4);
  EXPECT_EQ(pressedProgram(), "AutoTelecoilPgm");
  EXPECT_EQ(screen_->status(4), "Edit Auto TC");
  press("prog2");
  EXPECT_EQ(screen_->status(4), "Edit Program 2");

  // The right side is read when first shown; each side keeps its own program.
  press("right");
  // The first switch to the right side reads the right aid and starts at program 0.
  EXPECT_EQ(reads(aid_[1]), 1);
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_EQ(screen_->status(3), text::kRightSide);
  press("left");
  // Going back to the left restores its program 1 without a second read.
  EXPECT_EQ(State().CurrentProgram, 1);
  EXPECT_EQ(pressedProgram(), "prog2");
  EXPECT_EQ(reads(aid_[0]), 1);

  // A fader changes the edited program's element only.
  const veltra4::Veltra4_Params before = Records().Veltra4Params[0];
  // The new value always differs from the current one, so the element must change.
  screen_->SldrMainGain->setValue(before.matrix_gain[1] == 10 ? 11 : 10);
  const int16_t gain = Records().Veltra4Params[0].matrix_gain[1];
  EXPECT_EQ(gain, screen_->SldrMainGain->value());
  // Only index 1 changes; every other program's gain is checked against the copy taken before.
  for (int p : {0, 2, 3, 4}) EXPECT_EQ(Records().Veltra4Params[0].matrix_gain[p], before.matrix_gain[p]) << p;
  EXPECT_EQ(screen_->status(1), text::kNotLoaded);

  press("load");
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(screen_->status(1), text::kLoaded);
  // A load writes 10 program pages to the left aid, writes no area pages, and leaves the right aid
  // untouched.
  EXPECT_EQ(aid_[0]->loaded_pages().size(), 10u);
  EXPECT_EQ(aid_[0]->mda_pages_loaded(), 0);
  EXPECT_TRUE(aid_[1]->loaded_pages().empty());
  press("lock");
  EXPECT_EQ(screen_->status(1), "Program Locked into EEPROM");
  // A single lock counts once for the program and once for the area.
  EXPECT_EQ(aid_[0]->locks(), 1);
  EXPECT_EQ(aid_[0]->mda_locks(), 1);

  // Mute and UnMute reach the aid.
  screen_->cmdMute->click();
  EXPECT_EQ(aid_[0]->mutes(), 1);
  screen_->cmdAudioOn->click();
  EXPECT_EQ(aid_[0]->audio_program(), 1);

  // About asks the aid into the scratch identity; the side's record stays for the re-detect.
  const auto identity = Records().Veltra4Detect[0];
  // The scratch slot is cleared so that its MANF_ID can only come from the About query.
  Records().Veltra4Detect[faderon::kScratchIdentity] = {};
  script->clear();
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnuhelp", 0)));
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].startsWith("Veltra 4 Programmer Version ")) << script->messages()[0].toStdString();
  EXPECT_EQ(Records().Veltra4Detect[faderon::kScratchIdentity].MANF_ID, identity.MANF_ID);
  EXPECT_EQ(0, std::memcmp(&identity, &Records().Veltra4Detect[0], sizeof identity));
  script->clear();

  // Reopened, the window reads the aid's settings back.
  screen_->unload();
  Records().Veltra4Params[0].matrix_gain[1] = 0;
  open();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(reads(aid_[0]), 2);
  EXPECT_EQ(Records().Veltra4Params[0].matrix_gain[1], gain);
}

TEST_F(Veltra4ScreenTest, FailedOpeningReadShowsOneBoxAndKeepsTheRecords) {
  startHipro();
  // With the left aid detached, the opening read fails.
  vbus_detach(0);
  Records().Veltra4Params[0].matrix_gain[0] = 17;
  fk::ScopedScript script;
  open();
  ASSERT_EQ(script->messages().size(), 1) << script->messages().join("|").toStdString();
  EXPECT_TRUE(script->messages()[0].startsWith("Error #")) << script->messages()[0].toStdString();
  EXPECT_EQ(script->records()[0].message.title, text::kErrorTitle);
  // A failed read leaves the records untouched and the side unread.
  EXPECT_EQ(Records().Veltra4Params[0].matrix_gain[0], 17);
  EXPECT_FALSE(State().LeftRead);
  script->clear();
  // Hiding and showing again raises no further box, so the failed read is not retried on show.
  screen_->hide();
  screen_->show();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(Veltra4ScreenTest, SectionsAndPassCode) {
  startHipro();
  aid_[0]->set_pass_code(1234);
  fk::ScopedScript script;
  open();
  script->clear();

  // Loading the area before it was read is refused by the driver.
  screen_->Write_HA(1);
  EXPECT_EQ(State().LastResult, 5);
  EXPECT_EQ(screen_->status(1), "Critical Error #5 - No Program Written");
  EXPECT_EQ(script->messages(), QStringList{"Write Error #5\r " + screenkit::errorWords(5)});
  script->clear();

  // A wrong pass code: 49, no box of the screen's own, the records untouched.
  Records().Veltra4Params[0].BEQ3_gain[0] = 9;
  const veltra4::Veltra4_Params params = Records().Veltra4Params[0];
  const veltra4::Veltra4_Config config = Records().Veltra4Config[0];
  // A failed read writes its panel text as "Error 49" without '#', while write failures use "Error
  // #".
  EXPECT_EQ(screen_->Read_HA(1, 99), 49);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(screen_->status(1), "Critical Error 49 - No Program Read");
  EXPECT_EQ(0, std::memcmp(&params, &Records().Veltra4Params[0], sizeof params));
  EXPECT_EQ(0, std::memcmp(&config, &Records().Veltra4Config[0], sizeof config));

  // The right pass code reads the area only, without showing the records again.
  const int before = reads(aid_[0]);
  EXPECT_EQ(screen_->Read_HA(1, 1234), 0);
  EXPECT_EQ(screen_->status(1), "Read MDA OK");
  EXPECT_EQ(Records().Veltra4MDA[0].ManufacturerID, Records().Veltra4Detect[0].MANF_ID);
  EXPECT_EQ(reads(aid_[0]), before);
  EXPECT_EQ(Records().Veltra4Params[0].BEQ3_gain[0], 9);

  // Both sections: everything read and shown.
  EXPECT_EQ(screen_->Read_HA(-1, 1234), 0);
  EXPECT_EQ(screen_->status(1), kReadOk);
  veltra4::Veltra4_Params held{};
  ASSERT_EQ(Driver().Get_params(1, &held), 0);
  EXPECT_EQ(0, std::memcmp(&held, &Records().Veltra4Params[0], sizeof held));
  EXPECT_EQ(screen_->vsldEQ[3]->value(), held.BEQ3_gain[State().CurrentProgram]);

  // Now the area loads.
  aid_[0]->clear_log();
  screen_->Write_HA(1);
  EXPECT_EQ(State().LastResult, 0);
  EXPECT_EQ(screen_->status(1), text::kLoaded);
  EXPECT_GT(aid_[0]->mda_pages_loaded(), 0);
  EXPECT_TRUE(aid_[0]->loaded_pages().empty());
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(Veltra4ScreenTest, FailuresShowTheirTextsInPanelAndBox) {
  startHipro();
  fk::ScopedScript script;
  open();
  // errorWords gives the generic text for a code. The cases below show where the boxes use it and
  // where they repeat the panel text instead.
  const auto words = [](int code) { return screenkit::errorWords(static_cast<int16_t>(code)); };
  struct Case {
    const char* entry;
    const char* key;
    int16_t code;
    QString panel;
    QString box;
  } cases[] = {
      {"Read", "read", 1, "Programmer Interface Error - No Program Read", "Error #1\r " + words(1)},
      {"Read", "read", 2, "No HI Found - No Program Read", "Error #2\r " + words(2)},
      {"Read", "read", 6, "Check Sum Status Error - No Program Read", "Error #6\r " + words(6)},
      {"Read", "read", 8, "Communication Error - No Program Read", "Error #8\r " + words(8)},
      {"Read", "read", 4, "Critical Error 4 - No Program Read", "Error #4\r " + words(4)},
      {"Load", "load", 6, "Check Sum Status Error - No Program Written",
       "Write Error #6\r Check Sum Status Error - No Program Written"},
      {"Load", "load", 8, "Communication Error - No Program Written",
       "Write Error #8\r Communication Error - No Program Written"},
      {"Load", "load", 4, "Critical Error #4 - No Program Written", "Write Error #4\r " + words(4)},
      {"Lock", "lock", 6, "Check Sum Status Error - Program Not Saved", "Lock Error #6\r " + words(6)},
      {"Lock", "lock", 8, "Communication Error - Program Not Saved", "Lock Error #8\r " + words(8)},
      {"Lock", "lock", 2, "Critical Error #2 - Program Not Saved", "Lock Error #2\r " + words(2)},
  };
  // Each case installs a fresh table, and the latest code is the one the stub returns.
  for (const Case& c : cases) {
    failEntry(c.entry, c.code);
    script->clear();
    // The write cases start from a read aid: after the failed reads it would be asked about first.
    if (std::string(c.key) != "read") State().LeftRead = true;
    press(c.key);
    EXPECT_EQ(screen_->status(1), c.panel) << c.entry << " " << c.code;
    EXPECT_EQ(script->messages(), QStringList{c.box}) << c.entry << " " << c.code;
  }
}

TEST_F(Veltra4ScreenTest, OutOfRangeFieldsAreCorrectedLoadedAndReported) {
  startHipro();
  // The aid holds compression mode 12 (four bits of the word; the driver accepts 0 to 8): it
  // is read corrected, and named.
  aid_[0]->set_ram(32, static_cast<uint16_t>((aid_[0]->ram(32) & ~0xFu) | 12u));
  // Checksums are recomputed so the read does not fail on a checksum and reaches the range check.
  aid_[0]->fix_checksums();
  fk::ScopedScript script;
  open();
  ASSERT_EQ(script->messages().size(), 1) << script->messages().join("|").toStdString();
  EXPECT_TRUE(script->messages()[0].contains("Time_Constants")) << script->messages()[0].toStdString();
  // The aid holds the uncorrected value until a Load.
  EXPECT_EQ(screen_->status(1), text::kNotLoaded);
  const int16_t corrected = Records().Veltra4Config[0].Time_Constants;
  EXPECT_GE(corrected, 0);
  EXPECT_LE(corrected, 8);
  EXPECT_EQ(screen_->comboCompMode->listIndex(), corrected);
  script->clear();
  press("load");
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  // The load writes the corrected value into the same four bits.
  EXPECT_EQ(aid_[0]->ram(32) & 0xFu, static_cast<unsigned>(corrected));
  EXPECT_EQ(screen_->status(1), text::kLoaded);

  // A record edited out of range is loaded as the driver corrected it, shown and reported.
  Records().Veltra4Config[0].Time_Constants = 12;
  aid_[0]->clear_log();
  press("load");
  // A load whose record the driver had to correct shows the loaded text followed by " - 91 ".
  EXPECT_TRUE(screen_->status(1).startsWith(text::kLoaded + " - 91 ")) << screen_->status(1).toStdString();
  ASSERT_EQ(script->messages().size(), 1) << script->messages().join("|").toStdString();
  EXPECT_TRUE(script->messages()[0].contains("Time_Constants")) << script->messages()[0].toStdString();
  // The driver's correction is written back into the record and shown in the combo.
  EXPECT_EQ(Records().Veltra4Config[0].Time_Constants, corrected);
  EXPECT_EQ(screen_->comboCompMode->listIndex(), corrected);
  EXPECT_EQ(aid_[0]->loaded_pages().size(), 10u);
  EXPECT_EQ(aid_[0]->ram(32) & 0xFu, static_cast<unsigned>(corrected));
}

// A later read failing leaves the side unread; the Load agreed then reads the aid's calibration
// first. That read shows no box of its own, though the aid still holds the word out of range.
TEST_F(Veltra4ScreenTest, TheCalibrationReadBeforeALoadShowsNoBox) {
  startHipro();
  aid_[0]->set_ram(32, static_cast<uint16_t>((aid_[0]->ram(32) & ~0xFu) | 12u));
  aid_[0]->fix_checksums();
  fk::ScopedScript script;
  open();
  ASSERT_EQ(script->messages().size(), 1) << "the opening read names the correction";
  // Faults 0 to 7 on side 0 get no reply, so this read fails; they are cleared straight after.
  for (uint32_t n = 0; n < 8; ++n) vbus_fault_no_reply(0, n);
  press("read");
  vbus_clear_faults();
  ASSERT_FALSE(State().LeftRead);
  script->clear();
  // Only the "Hearing Aid Not Read" question is answered with Yes; any other box stays unanswered.
  script->onMessage = [&](const fk::MessageRequest& m) {
    if (m.title == QLatin1String("Hearing Aid Not Read")) script->answer(fk::MsgAnswer::Yes);
  };
  press("load");
  // The single box is the unread question itself. Once answered, the load finishes and marks the
  // side read.
  EXPECT_EQ(script->messages().join("|"), screenkit::unreadWriteQuestion(0, screenkit::WriteAct::Load));
  EXPECT_EQ(screen_->status(1), text::kLoaded);
  EXPECT_TRUE(State().LeftRead);
}

TEST_F(Veltra4ScreenTest, ASwappedAidGivesBothBoxesAndLoadsNothing) {
  startHipro();
  fk::ScopedScript script;
  open();
  // The log is cleared after this change, so the empty page list below covers only the refused
  // load.
  aid_[0]->set_mda_ram(2, static_cast<uint16_t>(1 << 12 | 0x22));  // another maker
  aid_[0]->clear_log();
  script->clear();
  press("load");
  // Two boxes appear in order: the changed-aid notice first, then the write error for code 96.
  EXPECT_EQ(script->messages(), (QStringList{QString::fromLatin1(faderon::kMsgAidChanged),
                                              "Write Error #96\r " + screenkit::errorWords(96)}));
  EXPECT_EQ(screen_->status(1), "Critical Error #96 - No Program Written");
  EXPECT_TRUE(aid_[0]->loaded_pages().empty());
}

// The editor reads, loads and locks a Veltra4 aid's area through this screen.
TEST_F(Veltra4ScreenTest, TheMdaEditorWorksThroughTheScreen) {
  startHipro();
  aid_[0]->set_pass_code(77);
  fk::ScopedScript script;
  open();
  script->clear();
  bool driven = false;
  // ShowMdaEditor is modal, so the handler has to be registered before the editor is shown; driven
  // confirms that it ran.
  fk::driveNextModal([&](fk::Form& form) {
    driven = true;
    auto& f = dynamic_cast<screenkit::mda::frm_Veltra6_MDA&>(form);
    // Opened with the default pass code: refused, named by the editor alone.
    EXPECT_EQ(script->messages().size(), 1);
    EXPECT_TRUE(script->messages().value(0).contains("Wrong MDA passcode!"));
    f.PassCodeTB->setText("77");
    // The editor reads with the pass code typed in, and reports through the screen's panel.
    f.cmdReadMDA_Click();
    EXPECT_EQ(screen_->status(1), "Read MDA OK");
    EXPECT_EQ(Records().Veltra4MDA[0].ManufacturerID, Records().Veltra4Detect[0].MANF_ID);
    // Area fields are hexadecimal: "1234" is 0x1234, which is 1·4096 + 2·256 + 3·16 + 4 = 4660.
    f.MDA[5]->setText("1234");  // hexadecimal
    f.cmdLoadMDA_Click();
    EXPECT_EQ(screen_->status(1), text::kLoaded);
    EXPECT_EQ(Records().Veltra4MDA[0].MANF_reserve[5], 4660);
    f.cmdLockMDA_Click();
    EXPECT_EQ(screen_->status(1), "Program Locked into EEPROM");
    f.CmdExit_Click();
  });
  screenkit::mda::ShowMdaEditor(screen_);
  ASSERT_TRUE(driven);
  // The checks after the editor closes prove that the load and the lock reached the aid itself.
  EXPECT_GT(aid_[0]->mda_pages_loaded(), 0);
  EXPECT_EQ(aid_[0]->mda_locks(), 1);
  EXPECT_EQ(aid_[0]->mda_stored(9), 4660);  // reserve 5 is area word 9
}

}  // namespace
