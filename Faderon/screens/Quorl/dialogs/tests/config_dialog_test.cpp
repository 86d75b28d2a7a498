// frmQuorlConfig driven as the user works it, against the four real drivers in simulation and
// over the HI-PRO stand-in with a virtual aid of the platform on each side.
#include "dialogs_fixture.h"

#include "faderon_device/device.h"

using namespace quorlscreen;
using faderon::Records;
using faderon::State;
using testsupport::HeldConfig;

namespace {

// Lists every entry of the combo in order, so a case compares the whole range list at once.
QStringList Entries(const fk::ComboBox* list) {
  QStringList out;
  for (int i = 0; i < list->listCount(); ++i) out << list->list(i);
  return out;
}

// Returns the key of the first set type option, or -1 when none is set; the cases pair -1 with no
// visible type options.
int SelectedType(const frmQuorlConfig& f) {
  for (const auto& [i, option] : f.opVcType)
    if (option->value()) return i;
  return -1;
}

// isVisibleTo asks whether the option would show with the dialog, so options the dialog hid are
// not counted.
int VisibleTypes(const frmQuorlConfig& f) {
  int n = 0;
  for (const auto& [i, option] : f.opVcType) n += option->isVisibleTo(&f) ? 1 : 0;
  return n;
}

const QStringList kLevels{"50 dB", "40 dB", "30 dB", "20 dB", "10 dB"};
// Range list for QuorlNR 2.x digital; compared entry for entry, so the leading space of the last
// entry counts.
const QStringList kSteps2{"12 Steps of 4dB", "10 Steps of 4dB", "10 Steps of 3dB", "10 Steps of 2dB",
                          " 5 Steps of 2dB"};
// Rocker list for the Quorl simulation case, where VC_Range 0 selects its first entry.
const QStringList kRocker1{"14 Steps of 3dB", "10 Steps of 3dB", "15 Steps of 2dB", "10 Steps of 2dB",
                           "5 Steps of 2dB"};

class QuorlConfigTest : public testsupport::QuorlDialogFixture {};

TEST_F(QuorlConfigTest, FillsEachPlatformFromItsLiveRecord) {
  struct Case {
    const char* name;
    int16_t code;
    bool simulation;
    int16_t major;
    int16_t vcModeOption;
    // Edits the live record after opening and before the snapshot, so the dialog reads them and
    // the cancel check covers them.
    std::function<void(QuorlConfigTest&)> records;
    const char* caption;
    int visibleTypes;
    int selectedType;
    bool beep, beepTicked, autoSave;
    QStringList ranges;
    const char* range;
    const char* programs;  // the selected program-count option, "" for none
  };
  // A program count of -1 leaves no option set, so the chosen caption stays empty, which the
  // chip-22 case expects as ""; nullptr skips a check.
  const Case cases[] = {
      {"QuorlNR 2.x, digital", 7, false, 2, 0,
       [](QuorlConfigTest& t) {
         // VC_Mode 1 selects type option 1, captioned Digital; VC_Range 2 picks the third digital
         // entry, 10 Steps of 3dB.
         t.field(Field::VC_Mode) = 1;
         t.field(Field::VC_Range) = 2;
         t.field(Field::VC_Tone_Beep) = 1;
         // Two shows as 3 Programs: the caption is one above the stored count, as 3 shows 4
         // Programs in the analog case.
         t.field(Field::number_of_programs) = 2;
         // Written into the second QuorlNR record; the first reserve box is expected to read 2345
         // for it.
         Records().QuorlNRConfig2[0].MANF_reserve_1 = 0x12345;
       },
       "QuorlNR Configuration and ID", 3, 1, true, true, true, kSteps2, "10 Steps of 3dB", "3 Programs"},
      {"QuorlNR 2.x, analog", 7, false, 2, 0,
       [](QuorlConfigTest& t) {
         t.field(Field::VC_Mode) = 0;
         // VC_Mode 0 selects type option 0; VC_Range 3 picks the fourth level, 20 dB.
         t.field(Field::VC_Range) = 3;
         t.field(Field::number_of_programs) = 3;
       },
       "QuorlNR Configuration and ID", 3, 0, false, false, true, kLevels, "20 dB", "4 Programs"},
      {"Quorl aid", 5, false, 1, 0, [](QuorlConfigTest&) {}, "Quorl Configuration and ID", 0, -1, false, false,
       false, kLevels, nullptr, nullptr},
      {"Quorl in simulation, rocker", 5, true, 0, 1, [](QuorlConfigTest& t) { t.field(Field::VC_Range) = 0; },
       "Quorl Configuration and ID", 2, 1, false, false, false, kRocker1, "14 Steps of 3dB", nullptr},
      {"QuorlNR 1 of chip 22", 7, true, 1, 0, [](QuorlConfigTest& t) { t.field(Field::number_of_programs) = -1; },
       "QuorlNR Configuration and ID", 2, 0, false, false, false, {"40 dB", "32 dB", "24 dB", "16 dB", "8 dB"},
       nullptr, ""},
      {"Kelvade 150", 9, true, 0, 1, [](QuorlConfigTest&) {}, "Kelvade150 Configuration and ID", 0, -1, false,
       false, false, kLevels, nullptr, nullptr},
      {"QuorlDP8", 8, true, 0, 1, [](QuorlConfigTest&) {}, "Quorl Configuration and ID", 0, -1, false, false,
       false, kLevels, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Simulated aids take firmware and volume-control option from the process state; the HI-PRO
    // path gets the major version through startHipro.
    if (c.simulation) {
      startSimulation(c.code);
      State().AmpVersion = {c.major, 0, c.major, 0};
      State().VCModeOption = c.vcModeOption;
      State().QuorlNRChip22 = true;
    } else {
      startHipro(c.code, c.major, c.major);
    }
    open();
    if (c.simulation) State().VCModeOption = c.vcModeOption;  // the screen's opening derived it
    c.records(*this);
    // Taken after the record edits, so the memcmp later checks only what the dialog might write.
    const HeldConfig before = held();
    configure([&](frmQuorlConfig& f) {
      EXPECT_EQ(f.caption(), c.caption);
      EXPECT_EQ(VisibleTypes(f), c.visibleTypes);
      EXPECT_EQ(f.lblVcType->isVisibleTo(&f), c.visibleTypes > 0);
      EXPECT_EQ(SelectedType(f), c.selectedType);
      EXPECT_EQ(f.chkVC_Beep_Tones->isVisibleTo(&f), c.beep);
      EXPECT_EQ(f.chkVC_Beep_Tones->value(), c.beepTicked ? 1 : 0);
      EXPECT_EQ(f.chkAutoSave->isVisibleTo(&f), c.autoSave);
      EXPECT_EQ(Entries(f.cboVC_Range), c.ranges);
      if (c.range) { EXPECT_EQ(f.cboVC_Range->text(), c.range); }
      if (c.programs) {
        QString chosen;
        // Takes the caption of the set option, the last one if several are set.
        for (const auto& [n, option] : f.OptionNumberProgram)
          if (option->value()) chosen = option->caption();
        EXPECT_EQ(chosen, c.programs);
      }
      // Detail checks and the screenshot run only for the QuorlNR 2.x digital case.
      if (c.code == 7 && c.major == 2 && c.selectedType == 1) {
        EXPECT_EQ(f.TxtManfReserve[1]->text(), "2345");
        EXPECT_EQ(f.lblCircuitFirmwareVersion->caption(), QStringLiteral("2.%1").arg(State().AmpVersion[1]));
        EXPECT_EQ(f.opVcType[1]->caption(), "Digital");
        EXPECT_EQ(Entries(f.cboToneFreq), (QStringList{"500Hz", "1000Hz", "1500Hz", "2000Hz"}));
        // Writes the dialog's picture under the directory beside FADERON_BIN_DIR, then requires no
        // clipped control, joining any clipped names with | on failure.
        fk::grabToPng(&f, screenshotDir() + "/frmQuorlConfig.png");
        EXPECT_TRUE(fk::clippedControls(&f).isEmpty()) << fk::clippedControls(&f).join("|").toStdString();
      }
      f.cmdCancel->click();
    });
    // Opening and cancelling changes no record and no process-wide word.
    EXPECT_EQ(0, std::memcmp(before.bytes.data(), live().record, live().size));
    EXPECT_EQ(State().VCTypeIndex, 0);
    // Unloads the screen and rebuilds the fixture so the next case starts on new platform and
    // records.
    screen_->unload();
    TearDown();
    SetUp();
  }
}

TEST_F(QuorlConfigTest, TypeOptionsActOnTheDialogUntilASuccessfulClose) {
  startSimulation(5);
  open();
  State().RockerVC = false;
  // VC_Range 3 shows the fourth analog level, 20 dB, before the option changes.
  field(Field::VC_Range) = 3;
  const HeldConfig before = held();
  // "Rocker" then Cancel: nothing changes; the range list follows the option, keeping its entry.
  configure([&](frmQuorlConfig& f) {
    EXPECT_EQ(f.cboVC_Range->text(), "20 dB");
    f.opVcType[1]->setValue(true);
    // The list swaps to the rocker steps while the index stays 3: the fourth rocker entry is 10
    // Steps of 2dB.
    EXPECT_EQ(f.cboVC_Range->text(), "10 Steps of 2dB");
    EXPECT_FALSE(State().RockerVC);
    f.cmdCancel->click();
  });
  EXPECT_EQ(0, std::memcmp(before.bytes.data(), live().record, live().size));
  EXPECT_FALSE(State().RockerVC);
  EXPECT_EQ(State().VCTypeIndex, 0);

  // "Rocker" then a successful close: the kind changes, the record only where the dialog wrote it.
  configure([&](frmQuorlConfig& f) {
    f.opVcType[1]->setValue(true);
    // Close Window is the successful close that commits the chosen kind to RockerVC.
    f.CmdCloseWindow->click();
  });
  EXPECT_TRUE(State().RockerVC);
  EXPECT_EQ(State().VCTypeIndex, 0);
  EXPECT_EQ(held()[Field::VC_Range], 3);
  EXPECT_EQ(screen_->LabelVCGBottom->caption().isEmpty(), false);
}

TEST_F(QuorlConfigTest, TheCloseChecksItsBoxesAndStoresTheReserveWordsSignWidened) {
  startSimulation(5);
  open();
  field(Field::MANF_ID) = 17;
  field(Field::number_of_programs) = 5;  // no option shows it
  State().SelectedManufacturer = {5, 5};
  const HeldConfig before = held();
  // Captures the message boxes the dialog shows, so each refusal's text can be compared.
  fk::ScopedScript script;
  configure([&](frmQuorlConfig& f) {
    // Each refusal names its box and writes nothing; the dialog stays open.
    const struct {
      fk::TextBox* box;
      const char* text;
      const char* message;
    } refusals[] = {
        {f.TxtManfID, "", "The Manufacturer ID box can't be empty."},
        {f.TxtManfReserve[7], "", "The Manufacturer Reserve boxes can't be empty."},
        {f.TxtAux1, "1.5", "The \"Output Mode\" box needs a whole number from -32768 to 32767."},
        {f.TxtAux1, "70000", "The \"Output Mode\" box needs a whole number from -32768 to 32767."},
        {f.TxtAux1, "1", "Choose a setting for \"Number of Programs\" before closing."},
    };
    // Each bad entry is tried alone and then restored; the last entry is a valid Output Mode,
    // leaving only the unset program count to refuse.
    for (const auto& r : refusals) {
      const QString kept = r.box->text();
      r.box->setText(r.text);
      script->clear();
      f.CmdCloseWindow->click();
      EXPECT_EQ(script->messages(), QStringList{r.message}) << r.text;
      EXPECT_EQ(0, std::memcmp(before.bytes.data(), live().record, live().size));
      EXPECT_TRUE(f.isVisible());
      r.box->setText(kept);
    }
    // Typed or pasted text keeps only the hexadecimal digits.
    f.TxtManfReserve[5]->setText("1G2F");
    // The non-hexadecimal G is dropped on entry: 1G2F becomes 12F.
    EXPECT_EQ(f.TxtManfReserve[5]->text(), "12F");
    f.TxtManfReserve[6]->setText("ABCDEF");
    // At most four digits are kept: ABCDEF becomes ABCD.
    EXPECT_EQ(f.TxtManfReserve[6]->text(), "ABCD");
    // Setting a program count clears the last refusal so the close can succeed.
    f.OptionNumberProgram[2]->setValue(true);
    // Each word is read as 16-bit two's complement: FFFF is -1, 8000 is -32768, 7FFF is 32767 and
    // a is 10.
    const char* words[4] = {"FFFF", "8000", "7FFF", "a"};
    for (int k = 1; k <= 4; ++k) f.TxtManfReserve[k]->setText(words[k - 1]);
    script->clear();
    f.CmdCloseWindow->click();
  });
  EXPECT_TRUE(shown(*script).isEmpty()) << shown(*script).join("|").toStdString();
  auto& c = Records().QuorlConfig[0];
  EXPECT_EQ(c.MANF_reserve_1, -1);
  EXPECT_EQ(c.MANF_reserve_2, -32768);
  EXPECT_EQ(c.MANF_reserve_3, 32767);
  EXPECT_EQ(c.MANF_reserve_4, 10);
  EXPECT_EQ(c.MANF_reserve_5, 0x12F);
  // The aid's manufacturer stays unless the box was edited.
  EXPECT_EQ(c.MANF_ID, 17);
  // Option 2 is stored one lower, as 1.
  EXPECT_EQ(c.number_of_programs, 1);
  EXPECT_EQ(c.OutMode, 0);
}

TEST_F(QuorlConfigTest, ARefusedRecordLeavesRecordDriverAndButtonsAsTheyWere) {
  startSimulation(7);
  open();
  field(Field::ATC) = 0;
  field(Field::HC_MAP) = 3;
  State().RockerVC = true;  // a QuorlNR 1 rocker releases trimmer 3 on close
  screen_->display_values();
  const HeldConfig before = held();
  const HeldConfig driverBefore = driverConfig();
  fk::ScopedScript script;
  configure([&](frmQuorlConfig& f) {
    // With Output Mode 2 and automatic telecoil ticked, the driver refuses the record, shown as
    // error code 3.
    f.TxtAux1->setText("2");
    f.ckAutoTelecoil->setValue(1);
    script->clear();
    f.CmdCloseWindow->click();
    ASSERT_EQ(shown(*script).size(), 1);
    EXPECT_EQ(shown(*script)[0], "Configuration Error code = 3  Invalid Config data passed");
    EXPECT_EQ(script->records().back().message.title, "Config Parameter Error");
    EXPECT_TRUE(f.isVisible());
    f.cmdCancel->click();
  });
  EXPECT_EQ(0, std::memcmp(before.bytes.data(), live().record, live().size));
  const HeldConfig driverAfter = driverConfig();
  // The driver's own copy of the left record is unchanged too.
  EXPECT_EQ(0, std::memcmp(driverBefore.bytes.data(), driverAfter.bytes.data(), live().size));
  // Program button 4 appears only after an accepted close turns automatic telecoil on.
  EXPECT_FALSE(screen_->programButton(4)->isVisibleTo(screen_));

  // Accepted: the release of trimmer 3 and the telecoil button follow.
  configure([&](frmQuorlConfig& f) {
    // Reopened without the Output Mode edit, the same telecoil change is accepted.
    f.ckAutoTelecoil->setValue(1);
    f.CmdCloseWindow->click();
  });
  // HC_MAP held trimmer 3, which the close released under the rocker.
  EXPECT_EQ(held()[Field::HC_MAP], 0);
  EXPECT_EQ(held()[Field::ATC], 1);
  EXPECT_TRUE(screen_->programButton(4)->isVisibleTo(screen_));
}

TEST_F(QuorlConfigTest, FewerProgramsReturnToTheFirstOnTheSidesOwnDriver) {
  startSimulation(9);
  open();
  field(Field::number_of_programs) = 3;
  screen_->display_values();
  press("prog3");
  // CurrentProgram counts from 0, so prog3 is 2.
  ASSERT_EQ(State().CurrentProgram, 2);
  configure([&](frmQuorlConfig& f) {
    // Two programs leave index 2 out of range, so the screen falls back to program 0.
    f.OptionNumberProgram[2]->setValue(true);
    f.CmdCloseWindow->click();
  });
  EXPECT_EQ(State().CurrentProgram, 0);
  int16_t active = -1;
  // Asks the platform of code 9 directly, showing the driver was told as well as the screen.
  EXPECT_EQ(platform_for(9).getActiveProgram(&active), 0);
  EXPECT_EQ(active, 0);
  EXPECT_TRUE(screen_->programButton(0)->value());
  EXPECT_EQ(visiblePrograms(), (QStringList{"prog1", "prog2"}));
}

// Leaving the automatic-telecoil program for program 1: panel 4 names the program shown.
TEST_F(QuorlConfigTest, LeavingTheAutoTelecoilProgramNamesProgramOneInPanelFour) {
  startSimulation(5);
  open();
  field(Field::number_of_programs) = 3;
  field(Field::ATC) = 1;
  screen_->display_values();
  press("AutoTelecoilPgm");
  ASSERT_EQ(screen_->status(4), "Edit Auto TC");
  configure([&](frmQuorlConfig& f) {
    // Two programs: the close leaves the telecoil program for program 1.
    f.OptionNumberProgram[2]->setValue(true);
    f.CmdCloseWindow->click();
  });
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_TRUE(screen_->programButton(0)->value());
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
}

TEST_F(QuorlConfigTest, TheCloseLoadsTheChangedPagesIntoTheAid) {
  startHipro(7, 1, 1);
  open();
  // Rocker on a QuorlNR 1 aid, so the close releases trimmer 3: HC_MAP 3 goes to 0 while TK_MAP on
  // trimmer 2 stays.
  State().RockerVC = true;
  field(Field::HC_MAP) = 3;
  field(Field::TK_MAP) = 2;
  fk::ScopedScript script;
  configure([&](frmQuorlConfig& f) {
    // Tone level index 3 is the change expected in the aid after the load.
    f.cboToneLevel->setListIndex(3);
    f.CmdCloseWindow->click();
  });
  EXPECT_TRUE(shown(*script).isEmpty()) << shown(*script).join("|").toStdString();
  EXPECT_EQ(State().LastResult, 0);
  EXPECT_EQ(held()[Field::HC_MAP], 0);
  EXPECT_EQ(held()[Field::TK_MAP], 2);
  // Read back from the aid.
  const QuorlFamilyPlatform& p = platform_for(7);
  // Selects the left side and reads from the aid, so driverConfig returns what the aid holds.
  ASSERT_EQ(p.setSide(0), 0);
  ASSERT_EQ(p.read(-1), 0);
  const HeldConfig aid = driverConfig();
  EXPECT_EQ(aid[Field::Tone_Level], 3);
  EXPECT_EQ(aid[Field::HC_MAP], 0);
  EXPECT_EQ(aid[Field::TK_MAP], 2);

  // An aid swapped since the detect: the load sequence's box, then the write error; the dialog
  // closes all the same and nothing is loaded.
  aid_[0]->identity().manf_id = 0x22;
  aid_[0]->clear_loaded_pages();
  script->clear();
  configure([&](frmQuorlConfig& f) {
    f.cboToneLevel->setListIndex(1);
    f.CmdCloseWindow->click();
  });
  EXPECT_EQ(shown(*script), (QStringList{QString::fromLatin1(faderon::kMsgAidChanged),
                                         "Write Error #96 Unknown Error Code #96"}));
  EXPECT_EQ(script->records().back().message.title, "Config Error");
  // The record keeps the dialog's tone level although the write failed.
  EXPECT_EQ(held()[Field::Tone_Level], 1);
  EXPECT_TRUE(aid_[0]->loaded_pages().empty());
  EXPECT_EQ(screen_->status(1), "This Program is NOT LOADED into Hearing Aid");
}

}  // namespace
