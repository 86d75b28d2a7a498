// frmKlvd450Config driven as the user works it, against the Kelvade450 driver over the HI-PRO
// stand-in with a virtual Kelvade450 aid on each side (and in simulation).
#include "../../tests/klvd450_fixture.h"

#include "driver_api/write_guard.h"
#include "formkit/toolbar.h"
#include "kelvade450_dialogs/frm_klvd450_config.h"

#include <QDir>

#include <cstring>

#include <functional>

using namespace kelvade450screen;
using faderon::Records;
using faderon::State;

namespace {

// Copies the list's entries in order so whole lists can be compared.
QStringList Entries(const fk::ComboBox* list) {
  QStringList out;
  for (int i = 0; i < list->listCount(); ++i) out << list->list(i);
  return out;
}

void Screenshot(QWidget* form, const QString& name) {
  // Screenshots go to a screenshots directory next to the directory FADERON_BIN_DIR names.
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(fk::grabToPng(form, dir + "/" + name));
}

class Klvd450ConfigTest : public testsupport::Klvd450Fixture {
 protected:
  void startAids() {
    startHipro();
    // Both sides report platform code 11, the code the screen registers for, before the screen is
    // opened.
    State().ScreenPlatformCode = {11, 11};
    open();
  }
  // Always the left side's record, the side the driver reads below select.
  Kelvade450_Config& record() { return Records().Klvd450Config[0]; }
  // The configuration key opens the dialog modal over the screen; `work` drives it.
  void configure(const std::function<void(frmKlvd450Config&)>& work) {
    screenkit::testing::driveKeyDialog(*screen_, "config_id", work);
  }
  // What the driver holds for the left side.
  static Kelvade450_Config DriverConfig() {
    Kelvade450_Config c{};
    // Selects the left side first, so Get_config reads the left aid's record.
    EXPECT_EQ(Driver().Set_RL_channel(0), 0);
    EXPECT_EQ(Driver().Get_config(1, &c), 0);
    return c;
  }
  void closeWithSpacing(bool spacingChanged);
  QStringList visiblePrograms() const {
    QStringList shown;
    for (int16_t p = 0; p < 4; ++p)
      if (screen_->programButton(p)->isVisibleTo(screen_)) shown << screen_->programButton(p)->key();
    return shown;
  }
};

TEST_F(Klvd450ConfigTest, FillsFromTheRecordTakesOnlyWhatTheBoxesHoldAndTheCloseBoxKeepsOnlyTheRange) {
  startAids();
  auto& c = record();
  c.number_of_programs = 2;
  // Each value has a visible reading checked below: spacing 3 as "8mm", OutMode 1 as "Auxiliary",
  // frequency 2 as "1500 Hz", and programs 2 as option 3.
  c.Dir_Spacing = 3;
  c.OutMode = 1;
  c.Tone_Frequency = 2;
  c.Tone_Level = 3;
  c.VC_Range = 4;
  c.MANF_reserve_1 = 0x12345;  // upper half beyond the box
  c.reserved3 = 0x0304;
  const Kelvade450_Config before = c;
  fk::ScopedScript script;
  configure([&](frmKlvd450Config& f) {
    EXPECT_EQ(f.caption(), "Kelvade 450 Configuration");
    EXPECT_TRUE(f.OptionNumberProgram[3]->value());
    EXPECT_EQ(f.OptionNumberProgram[3]->caption(), "3 Programs");
    EXPECT_EQ(Entries(f.cboMicSpacing), (QStringList{"5mm", "6mm", "7mm", "8mm", "9mm", "10mm", "12mm", "14mm"}));
    EXPECT_EQ(f.cboMicSpacing->text(), "8mm");
    EXPECT_EQ(f.cboOpMode->text(), "Auxiliary");
    EXPECT_EQ(Entries(f.cboToneFreq), (QStringList{"500 Hz", "1000 Hz", "1500 Hz", "2000 Hz"}));
    EXPECT_EQ(f.cboToneFreq->text(), "1500 Hz");
    EXPECT_EQ(f.cboToneLevel->text(), "78 dB");
    EXPECT_TRUE(f.optVC_Range[4]->value());
    EXPECT_EQ(f.optVC_Range[4]->caption(), "10 dB");
    // The reserve box keeps only the low four hex digits of 0x12345.
    EXPECT_EQ(f.TxtManfReserve[1]->text(), "2345");
    EXPECT_EQ(f.TxtKVOReserve[3]->text(), "0304");
    EXPECT_EQ(f.ckAutoTelecoil->value(), 0);
    EXPECT_FALSE(f.fraKVOReserve->isVisibleTo(&f));
    EXPECT_FALSE(f.fraCompChannels->isVisibleTo(&f));
    EXPECT_FALSE(f.cboFBM->isVisibleTo(&f));
    EXPECT_FALSE(State().CalibrationChanged);
    Screenshot(&f, "frmKlvd450Config.png");
    EXPECT_TRUE(fk::clippedControls(&f).isEmpty()) << fk::clippedControls(&f).join("|").toStdString();

    const struct {
      fk::TextBox* box;
      const char* typed;
      const char* kept;
    } typing[] = {{f.TxtManfID, "12a", "12"},   {f.TxtManfID, "1234", "123"},
                  {f.TxtManfReserve[2], "1g", "1"}, {f.TxtManfReserve[2], "abcd", "abcd"},
                  {f.TxtManfReserve[2], "abcd1", "abcd"}};
    for (const auto& t : typing) {
      t.box->setText(t.typed);
      EXPECT_EQ(t.box->text(), t.kept) << t.typed;
    }
    // The range is written at once; the rest waits for the button.
    f.optVC_Range[1]->setValue(true);
    f.OptionNumberProgram[1]->setValue(true);
    f.cboMicSpacing->setListIndex(0);
    // ControlMenu is the close box: only the range written at once may reach the record.
    f.unload(fk::UnloadMode::ControlMenu);
  });
  Kelvade450_Config expected = before;
  expected.VC_Range = 1;
  // Compares byte for byte, so any field written besides VC_Range fails the test.
  EXPECT_EQ(0, std::memcmp(&expected, &c, sizeof c));
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

// Closes the dialog, in simulation, with or without a new microphone spacing. The record's
// reserved3 differs from the driver's, a word the driver takes only behind the write guard.
void Klvd450ConfigTest::closeWithSpacing(bool spacingChanged) {
  startSimulation();
  State().ScreenPlatformCode = {11, 11};
  open();
  const int16_t driverReserved3 = DriverConfig().reserved3;
  // Offsets reserved3 by 0x111 so record and driver differ; the driver takes the record's value
  // only when a spacing change opens the guard.
  record().reserved3 = static_cast<int16_t>(driverReserved3 + 0x111);
  fk::ScopedScript script;
  configure([&](frmKlvd450Config& f) {
    if (spacingChanged) f.cboMicSpacing->setListIndex(5);
    f.CmdCloseWindow->click();
    EXPECT_FALSE(f.isLoaded());
  });
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(record().test, 0);
  // With no pick the record keeps its own spacing, 0 here.
  EXPECT_EQ(record().Dir_Spacing, spacingChanged ? 5 : 0);
  EXPECT_EQ(DriverConfig().reserved3, spacingChanged ? record().reserved3 : driverReserved3);
}

TEST_F(Klvd450ConfigTest, SpacingChangeHandsTheGuardToTheDriverOnce) { closeWithSpacing(true); }
TEST_F(Klvd450ConfigTest, WithoutCalibrationChangeTheGuardStaysShut) { closeWithSpacing(false); }

TEST_F(Klvd450ConfigTest, TheCloseLoadsTheChangedPagesIntoTheAid) {
  startAids();
  // Cleared so the check below sees only pages loaded by this close.
  aid_[0]->clear_loaded_pages();
  fk::ScopedScript script;
  configure([&](frmKlvd450Config& f) {
    f.cboMicSpacing->setListIndex(5);
    // "abcd" is 0xABCD, which as a signed 16-bit value is 43981 - 65536 = -21555.
    f.TxtManfReserve[4]->setText("abcd");
    // Option 2 stores a record value of 1, which shows two program buttons.
    f.OptionNumberProgram[2]->setValue(true);
    f.CmdCloseWindow->click();
    EXPECT_FALSE(f.isLoaded());
  });
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(State().LastResult, 0);
  EXPECT_EQ(record().test, 0);
  EXPECT_EQ(record().MANF_reserve_4, -21555);
  EXPECT_EQ(record().number_of_programs, 1);
  EXPECT_EQ(visiblePrograms(), (QStringList{"prog1", "prog2"}));
  EXPECT_FALSE(aid_[0]->loaded_pages().empty());
  // A fresh read gives what was loaded.
  ASSERT_EQ(Driver().Read(), 0);
  const Kelvade450_Config read = DriverConfig();
  EXPECT_EQ(read.number_of_programs, 1);
  // Only the low 16 bits are compared, the part the reserve box sets.
  EXPECT_EQ(read.MANF_reserve_4 & 0xFFFF, 0xABCD);
  EXPECT_EQ(read.Dir_Spacing, 5);
}

TEST_F(Klvd450ConfigTest, RefusalsKeepTheDialogOpenAndChangeNothing) {
  startAids();
  // 7 has no option, so the first click is refused for the missing program count.
  record().number_of_programs = 7;  // no option for it
  const Kelvade450_Config before = record();
  // Any commit would overwrite 33, so it shows that no refusal saved a manufacturer.
  State().SelectedManufacturer[0] = 33;
  fk::ScopedScript script;
  configure([&](frmKlvd450Config& f) {
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(f.OptionNumberProgram[n]->value());
    f.CmdCloseWindow->click();
    EXPECT_TRUE(f.isLoaded());
    f.OptionNumberProgram[4]->setValue(true);
    f.TxtManfID->setText("");
    f.CmdCloseWindow->click();
    // 300 passes the box check; once the reserve box is filled again, the driver refuses the
    // record with error 3.
    f.TxtManfID->setText("300");
    f.TxtManfReserve[7]->setText("");
    f.CmdCloseWindow->click();
    f.TxtManfReserve[7]->setText("7");
    // Cleared so that only the driver's refusal is counted below.
    script->clear();
    f.CmdCloseWindow->click();
    EXPECT_TRUE(f.isLoaded());
    ASSERT_EQ(script->records().size(), 1u);
    EXPECT_EQ(script->records()[0].message.text, "Error code = 3  Invalid Config data passed");
    EXPECT_EQ(script->records()[0].message.title, "Config Parameter Error");
    EXPECT_EQ(0, std::memcmp(&before, &record(), sizeof before));
    EXPECT_EQ(State().SelectedManufacturer[0], 33);
    f.unload(fk::UnloadMode::ControlMenu);
  });
  EXPECT_EQ(0, std::memcmp(&before, &record(), sizeof before));
  EXPECT_EQ(State().SelectedManufacturer[0], 33);
}

TEST_F(Klvd450ConfigTest, EmptyBoxesAndNoProgramCountAreNamed) {
  startAids();
  // -1 has no option, so the first click names the program count.
  record().number_of_programs = -1;
  fk::ScopedScript script;
  configure([&](frmKlvd450Config& f) {
    f.CmdCloseWindow->click();
    f.OptionNumberProgram[1]->setValue(true);
    f.TxtManfID->setText("");
    f.CmdCloseWindow->click();
    f.TxtManfID->setText("5");
    f.TxtManfReserve[10]->setText("");
    f.CmdCloseWindow->click();
    EXPECT_TRUE(f.isLoaded());
    f.unload(fk::UnloadMode::ControlMenu);
  });
  // One message for each refused click, in the order the clicks were made.
  EXPECT_EQ(script->messages(), (QStringList{"Choose a setting for \"Number of Programs\" before closing.",
                                             "The Manufacturer ID box can't be empty.",
                                             "The Manufacturer Reserve boxes can't be empty."}));
  EXPECT_EQ(record().number_of_programs, -1);
}

TEST_F(Klvd450ConfigTest, FewerProgramsThanTheEditedOneSwitchToTheFirst) {
  startAids();
  record().number_of_programs = 3;
  // Edits the third program (index 2); choosing one program below then forces the screen back to
  // the first.
  screen_->switch_programs(2, false, true);
  ASSERT_EQ(aid_[0]->audio_program(), 2);
  fk::ScopedScript script;
  configure([&](frmKlvd450Config& f) {
    f.OptionNumberProgram[1]->setValue(true);
    f.TxtManfID->setText("45");
    f.CmdCloseWindow->click();
  });
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_EQ(visiblePrograms(), QStringList{"prog1"});
  EXPECT_TRUE(screen_->programButton(0)->value());
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
  // A fresh read from the aid keeps program 1 as the edited program.
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "read"));
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
  EXPECT_EQ(aid_[0]->audio_program(), 0);
  EXPECT_EQ(record().MANF_ID, 45);
  EXPECT_EQ(State().SelectedManufacturer[0], 45);
}

TEST_F(Klvd450ConfigTest, SimulationKeepsTheChosenManufacturerAndLoadsNothing) {
  startSimulation();
  State().ScreenPlatformCode = {11, 11};
  // In simulation the typed ID 99 is dropped and this chosen 12 is kept; option 3 stores 2
  // programs.
  State().SelectedManufacturer[0] = 12;
  open();
  fk::ScopedScript script;
  configure([&](frmKlvd450Config& f) {
    f.OptionNumberProgram[3]->setValue(true);
    f.TxtManfID->setText("99");
    f.CmdCloseWindow->click();
  });
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(record().MANF_ID, 12);
  EXPECT_EQ(record().number_of_programs, 2);
  EXPECT_EQ(State().SelectedManufacturer[0], 12);
}

}  // namespace
