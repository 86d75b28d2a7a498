// frmBriskoConfig driven as the user works it, from the screen's "config_id" key, against the
// Brisko driver over the HI-PRO stand-in with a virtual Brisko aid on each side (and in
// simulation).
#include "../../tests/brisko_fixture.h"

#include "brisko_dialogs/frm_brisko_config.h"
#include "driver_api/write_guard.h"
#include "formkit/toolbar.h"
#include "screenkit/texts.h"

#include <QDir>

#include <cstring>
#include <functional>

using namespace briskoscreen;
using faderon::Records;
using faderon::State;

namespace {

// The list's entries in order, for comparing a whole list at once.
QStringList Entries(const fk::ComboBox* list) {
  QStringList out;
  for (int i = 0; i < list->listCount(); ++i) out << list->list(i);
  return out;
}

// The group's captions in key order.
QStringList Captions(const fk::ControlArray<fk::OptionButton>& group) {
  QStringList out;
  for (const auto& [i, option] : group) out << option->caption();
  return out;
}

// SetUp installs ShowBriskoConfig as the dialog behind the "config_id" key, and TearDown removes
// it so later tests do not open it.
class BriskoConfigTest : public testsupport::BriskoFixture {
 protected:
  void SetUp() override {
    BriskoFixture::SetUp();
    SetBriskoConfigDialog(&ShowBriskoConfig);
  }
  void TearDown() override {
    SetBriskoConfigDialog(nullptr);
    BriskoFixture::TearDown();
  }
  void startAids() {
    startHipro();
    open();
  }
  // The left side's record, the side the fixture's screen edits.
  static Brisko_Config& record() { return Records().BriskoConfig[0]; }
  // The configuration key opens the dialog modal over the screen; `work` drives it.
  void configure(const std::function<void(frmBriskoConfig&)>& work) {
    screenkit::testing::driveKeyDialog(*screen_, "config_id", work);
  }
  // What the driver holds for the left side.
  static Brisko_Config DriverConfig() {
    Brisko_Config c{};
    EXPECT_EQ(Driver().Set_RL_channel(0), 0);
    EXPECT_EQ(Driver().Get_config(1, &c), 0);
    return c;
  }
  // The left aid's configuration as a fresh read finds it.
  static Brisko_Config AidConfig() {
    EXPECT_EQ(Driver().Set_RL_channel(0), 0);
    EXPECT_EQ(Driver().Read(-1), 0);
    return DriverConfig();
  }
};

// The expected record differs from the set one only in the four words the dialog writes at once.
// The record's count of 2 (three programs) forces switch mode 0 at opening. The VC range and
// power-on options are changed during the session.
TEST_F(BriskoConfigTest, OpensWithTheRecordAndTheTitleBarKeepsOnlyWhatIsWrittenAtOnce) {
  startSimulation();
  open();
  auto& c = record();
  c.number_of_programs = 2;
  c.program_switch_mode = 1;  // static needs two programs
  c.Dir_Spacing = 6;
  c.Mic_Cal = 31;
  c.Cal_Input = 1;
  c.Tone_Frequency = 3;
  c.Tone_Level = 1;
  c.Auto_Tcoil = 1;
  c.OutMode = 1;
  c.MANF_ID = 42;
  c.VC_Range = 2;
  c.Power_On_Delay = 1;
  c.Power_On_Level = 3;
  // Only the low 16 bits are shown, so the box reads "2345". The -1 in word 10 shows as "FFFF".
  c.MANF_reserve_1 = 0x12345;  // upper half beyond the box
  c.MANF_reserve_10 = -1;
  Brisko_Config expected = c;
  expected.program_switch_mode = 0;
  expected.VC_Range = 4;
  expected.Power_On_Delay = 0;
  expected.Power_On_Level = 0;
  // Set beforehand, to check that opening the dialog clears it.
  State().CalibrationChanged = true;
  fk::ScopedScript script;
  configure([&](frmBriskoConfig& f) {
    EXPECT_EQ(f.caption(), "Brisko Config");
    EXPECT_FALSE(State().CalibrationChanged);
    EXPECT_EQ(record().program_switch_mode, 0);  // forced at once
    // Option 3 shows the record's count 2, since the options run one above the count.
    EXPECT_TRUE(f.OptionNumberProgram[3]->value());
    EXPECT_EQ(Captions(f.OptionNumberProgram), (QStringList{"1 Program", "2 Programs", "3 Programs", "4 Programs"}));
    EXPECT_TRUE(f.OptionSwitchMode[0]->value());
    EXPECT_FALSE(f.OptionSwitchMode[1]->isEnabled());
    EXPECT_EQ(Captions(f.OptionSwitchMode), (QStringList{"Momentary", "Static"}));
    EXPECT_EQ(f.ckAutoTelecoil->value(), 1);
    EXPECT_EQ(f.ckAutoTelecoil->toolTip(),
              "When reed switch detects telephone, amp will automatically switch to telecoil program");
    EXPECT_EQ(Captions(f.optVC_Range), (QStringList{"50 dB", "40 dB", "30 dB", "20 dB", "10 dB"}));
    EXPECT_TRUE(f.optVC_Range[2]->value());
    EXPECT_EQ(Captions(f.optPowerOnDelay), (QStringList{"3 Seconds", "5 Seconds", "10 Seconds", "15 Seconds"}));
    EXPECT_TRUE(f.optPowerOnDelay[1]->value());
    EXPECT_EQ(Captions(f.optPowerOnLevel), (QStringList{"Mute", "30 ", "20", "10"}));
    EXPECT_TRUE(f.optPowerOnLevel[3]->value());
    EXPECT_EQ(Entries(f.cboMicSpacing), (QStringList{"5mm", "6mm", "7mm", "8mm", "9mm", "10mm", "12mm", "14mm"}));
    // Dir_Spacing 6 selects the seventh entry. Likewise Mic_Cal 31 selects the last of the 32 cal
    // values, "-3.1 dB".
    EXPECT_EQ(f.cboMicSpacing->text(), "12mm");
    const QStringList cal = Entries(f.cbCalValue);
    ASSERT_EQ(cal.size(), 32);
    EXPECT_EQ(cal.mid(0, 2), (QStringList{"0 dB", "-0.1 dB"}));
    EXPECT_EQ(cal.mid(9, 3), (QStringList{"-0.9 dB", "-1 dB", "-1.1 dB"}));
    EXPECT_EQ(f.cbCalValue->text(), "-3.1 dB");
    EXPECT_EQ(f.NewMicCal, 31);
    EXPECT_TRUE(f.optMicFrontRear[1]->value());
    EXPECT_EQ(f.optMicFrontRear[1]->caption(), "Rear Mic");
    EXPECT_EQ(Entries(f.cboToneFreq), (QStringList{"500Hz", "1000Hz", "1500Hz", "2000Hz"}));
    EXPECT_EQ(f.cboToneFreq->text(), "2000Hz");
    EXPECT_EQ(Entries(f.cboToneLevel), (QStringList{"60dB SPL", "66dB SPL", "72dB SPL", "78dB SPL"}));
    EXPECT_EQ(f.cboToneLevel->text(), "66dB SPL");
    EXPECT_EQ(f.TxtAux1->text(), "1");
    EXPECT_EQ(f.TxtManfID->text(), "42");
    EXPECT_EQ(f.TxtManfReserve[1]->text(), "2345");
    EXPECT_EQ(f.TxtManfReserve[10]->text(), "FFFF");
    EXPECT_EQ(f.CmdCloseWindow->caption(), "Load Changes to Device and Exit");
    QDir().mkpath(QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots");
    EXPECT_TRUE(fk::grabToPng(&f, QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) +
                                      "/../screenshots/frmBriskoConfig.png"));
    EXPECT_TRUE(fk::clippedControls(&f).isEmpty()) << fk::clippedControls(&f).join("|").toStdString();

    // Written at once: the range and the power-on choices. The rest waits for the button.
    f.optVC_Range[4]->setValue(true);
    f.optPowerOnDelay[0]->setValue(true);
    f.optPowerOnLevel[0]->setValue(true);
    // These last five changes wait for the button, so the title-bar close below discards them.
    f.OptionNumberProgram[1]->setValue(true);
    f.cbCalValue->setListIndex(3);
    f.TxtAux1->setText("0");
    f.TxtManfReserve[4]->setText("1");
    f.unload(fk::UnloadMode::ControlMenu);
  });
  EXPECT_EQ(0, std::memcmp(&expected, &record(), sizeof expected));
  // The cal list change marked the flag, and the title-bar close does not clear it.
  EXPECT_TRUE(State().CalibrationChanged);  // kept until the next opening
  EXPECT_EQ(screen_->LabelVCGMiddle->caption(), "-6.5 dB");  // the screen shows the new range
  // The graphs are redrawn at once: the model refuses the manufacturer word beyond 16 bits.
  EXPECT_EQ(script->messages(), QStringList{"Model Calculation Error Number 3 " + screenkit::errorWords(3)});
}

// Option 2 enables static switching, and option 4 forces momentary and disables static. The final
// close keeps count 1 with static switching, in both the record and the driver.
TEST_F(BriskoConfigTest, StaticSwitchingIsOfferedOnlyWithTwoPrograms) {
  startSimulation();
  open();
  record().number_of_programs = 1;
  record().program_switch_mode = 0;
  configure([&](frmBriskoConfig& f) {
    EXPECT_TRUE(f.OptionNumberProgram[2]->value());
    EXPECT_FALSE(f.OptionSwitchMode[1]->isEnabled());
    f.OptionNumberProgram[3]->setValue(true);
    f.OptionNumberProgram[2]->setValue(true);
    EXPECT_TRUE(f.OptionSwitchMode[1]->isEnabled());
    f.OptionSwitchMode[1]->setValue(true);
    f.OptionNumberProgram[4]->setValue(true);
    EXPECT_TRUE(f.OptionSwitchMode[0]->value());
    EXPECT_FALSE(f.OptionSwitchMode[1]->isEnabled());
    f.OptionNumberProgram[2]->setValue(true);
    f.OptionSwitchMode[1]->setValue(true);
    f.CmdCloseWindow->click();
  });
  EXPECT_EQ(record().number_of_programs, 1);
  EXPECT_EQ(record().program_switch_mode, 1);
  EXPECT_EQ(DriverConfig().program_switch_mode, 1);
}

// The ID box keeps at most three digits and drops other characters. Each reserve box keeps at most
// four hex digits. Typing in these boxes does not mark a calibration change.
TEST_F(BriskoConfigTest, ManufacturerBoxesDropWhatTheyCannotHold) {
  startSimulation();
  open();
  configure([&](frmBriskoConfig& f) {
    const struct {
      fk::TextBox* box;
      const char* typed;
      const char* kept;
    } typing[] = {{f.TxtManfID, "12x", "12"},          {f.TxtManfID, "1234", "123"},
                  {f.TxtManfID, " 4-5", "45"},         {f.TxtManfReserve[3], "0x1F", "01F"},
                  {f.TxtManfReserve[3], "abcd1", "abcd"}, {f.TxtManfReserve[3], "g7 F", "7F"}};
    for (const auto& t : typing) {
      t.box->setText(t.typed);
      EXPECT_EQ(t.box->text(), t.kept) << t.typed;
    }
    EXPECT_FALSE(State().CalibrationChanged);
    f.unload(fk::UnloadMode::ControlMenu);
  });
}

// Closes in simulation with reserve words as typed: four hexadecimal digits read as a signed
// 16-bit word and widened with its sign.
TEST_F(BriskoConfigTest, ReserveWordsAreStoredSignWidened) {
  startSimulation();
  open();
  const struct {
    int box;
    const char* typed;
    int32_t stored;
  } words[] = {{1, "8000", -32768}, {2, "FFFF", -1}, {3, "7FFF", 32767}, {4, "abcd", -21555}, {5, "1", 1}};
  fk::ScopedScript script;
  configure([&](frmBriskoConfig& f) {
    for (const auto& w : words) f.TxtManfReserve[w.box]->setText(w.typed);
    f.CmdCloseWindow->click();
    // A close the driver accepts unloads the dialog.
    EXPECT_FALSE(f.isLoaded());
  });
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  // The first five reserve words, in box order, indexed by box − 1.
  const int32_t* stored[] = {&record().MANF_reserve_1, &record().MANF_reserve_2, &record().MANF_reserve_3,
                             &record().MANF_reserve_4, &record().MANF_reserve_5};
  for (const auto& w : words) EXPECT_EQ(*stored[w.box - 1], w.stored) << w.typed;
  const Brisko_Config driver = DriverConfig();
  EXPECT_EQ(driver.MANF_reserve_1, -32768);
  EXPECT_EQ(driver.MANF_reserve_2, -1);
}

// One change, then the close over HI-PRO: only the calibration controls open the write guard,
// and only then do the aid's calibration words change. The record's calibration words start
// apart from the aid's, so a close without the guard shows whether the driver let them
// through.
TEST_F(BriskoConfigTest, OnlyCalibrationChangesReachTheAidsCalibrationWords) {
  const struct {
    const char* change;
    std::function<void(frmBriskoConfig&)> make;
    bool calibration;
    int16_t Brisko_Config::*word;  // the word the change writes, and its new value
    int16_t value;
  } cases[] = {
      {"cal value", [](frmBriskoConfig& f) { f.cbCalValue->setListIndex(5); }, true, &Brisko_Config::Mic_Cal, 5},
      {"rear mic", [](frmBriskoConfig& f) { f.optMicFrontRear[1]->setValue(true); }, true, &Brisko_Config::Cal_Input,
       1},
      {"spacing", [](frmBriskoConfig& f) { f.cboMicSpacing->setListIndex(7); }, true, &Brisko_Config::Dir_Spacing, 7},
      {"tone frequency", [](frmBriskoConfig& f) { f.cboToneFreq->setListIndex(2); }, false,
       &Brisko_Config::Tone_Frequency, 2},
      {"manufacturer", [](frmBriskoConfig& f) { f.TxtManfID->setText("33"); }, false, &Brisko_Config::MANF_ID, 33},
      {"VC range", [](frmBriskoConfig& f) { f.optVC_Range[3]->setValue(true); }, false, &Brisko_Config::VC_Range, 3},
  };
  // Both aids are started once, and every case below runs against them in turn.
  startAids();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.change);
    const Brisko_Config before = AidConfig();
    auto& c = record();
    c = before;
    // Each case starts the record from a fresh aid read, then moves its calibration words away
    // from the aid's. For example, an aid Mic_Cal of 30 becomes (30 + 2) % 32 = 0 in the record.
    c.Mic_Cal = static_cast<int16_t>((before.Mic_Cal + 2) % 32);
    c.Dir_Spacing = static_cast<int16_t>((before.Dir_Spacing + 1) % 7);
    c.Cal_Input = 0;
    fk::ScopedScript script;
    configure([&](frmBriskoConfig& f) {
      k.make(f);
      // Only the three calibration controls set the flag.
      EXPECT_EQ(State().CalibrationChanged, k.calibration);
      f.CmdCloseWindow->click();
      EXPECT_FALSE(f.isLoaded());
    });
    EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
    EXPECT_EQ(State().LastResult, 0);
    // The guard word is back to 0 in the record after the close.
    EXPECT_EQ(record().test, 0);
    const Brisko_Config aid = AidConfig();
    // With the flag set, the aid takes all of the record's calibration words, including the
    // shifted ones. Without it, the aid keeps its own words even though the record's differ.
    if (k.calibration) {
      EXPECT_EQ(aid.Mic_Cal, record().Mic_Cal);
      EXPECT_EQ(aid.Dir_Spacing, record().Dir_Spacing);
      EXPECT_EQ(aid.Cal_Input, record().Cal_Input);
    } else {
      EXPECT_EQ(aid.Mic_Cal, before.Mic_Cal);
      EXPECT_EQ(aid.Dir_Spacing, before.Dir_Spacing);
      EXPECT_EQ(aid.Cal_Input, before.Cal_Input);
    }
    // Whatever the case, the changed word itself reaches both the record and the aid.
    EXPECT_EQ(record().*k.word, k.value);
    EXPECT_EQ(aid.*k.word, k.value);
  }
}

// Each case edits a program that the new count removes. After the close, program 0 is current on
// the screen and in the aid. Only the chosen programs are shown, plus AutoTelecoilPgm when auto
// telecoil is kept.
TEST_F(BriskoConfigTest, FewerProgramsThanTheEditedOneSwitchToTheFirst) {
  const struct {
    int16_t editing;
    int chosen;  // option 1 to 4
    bool autoTelecoil;
    QStringList shown;
  } cases[] = {
      {2, 1, false, {"prog1"}},
      {2, 1, true, {"prog1", "AutoTelecoilPgm"}},
      {4, 3, true, {"prog1", "prog2", "prog3", "AutoTelecoilPgm"}},
  };
  startAids();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.editing);
    record().number_of_programs = 3;
    record().Auto_Tcoil = 1;
    // Puts the screen and the left aid on the program being edited before the dialog opens.
    screen_->switch_programs(k.editing, false, true);
    ASSERT_EQ(aid_[0]->audio_program(), k.editing);
    fk::ScopedScript script;
    configure([&](frmBriskoConfig& f) {
      f.OptionNumberProgram[k.chosen]->setValue(true);
      f.ckAutoTelecoil->setValue(k.autoTelecoil ? 1 : 0);
      f.CmdCloseWindow->click();
    });
    EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
    EXPECT_EQ(State().CurrentProgram, 0);
    EXPECT_EQ(visiblePrograms(), k.shown);
    EXPECT_TRUE(screen_->programButton(0)->value());
    EXPECT_EQ(aid_[0]->audio_program(), 0);
    // Option k.chosen stores a count of k.chosen − 1.
    EXPECT_EQ(record().number_of_programs, k.chosen - 1);
    EXPECT_EQ(record().Auto_Tcoil, k.autoTelecoil ? 1 : 0);
  }
}

// The graphs show the settings the dialog leaves as soon as it closes.
TEST_F(BriskoConfigTest, TheCloseRedrawsTheCurvesAtOnce) {
  startSimulation();
  open();
  record().VC_MAP = 1;
  record().VC_pos = 8;
  // Range 0 with the volume map and position set, so that a change of range moves the response
  // curve.
  record().VC_Range = 0;
  screen_->display_values();
  const screenkit::Curve before = screen_->ResponseCurves[0];
  fk::ScopedScript script;
  configure([&](frmBriskoConfig& f) {
    f.optVC_Range[4]->setValue(true);
    f.CmdCloseWindow->click();
  });
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  ASSERT_EQ(record().VC_Range, 4);
  const screenkit::Curve shown = screen_->ResponseCurves[0];
  EXPECT_NE(shown, before);
  // Running the model again gives the same curve, so the curve shown after the close was already
  // up to date.
  screen_->modeller(screen_->InputLevel);
  EXPECT_EQ(screen_->ResponseCurves[0], shown);
}

TEST_F(BriskoConfigTest, SimulationLoadsNothingAndKeepsTheAidsManufacturer) {
  // An aid is attached, but the session is simulated.
  ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  aid_[0] = aids::attach_brisko(0);
  startSimulation();
  State().SelectedManufacturer[0] = 12;
  open();
  record().MANF_ID = 77;
  fk::ScopedScript script;
  configure([&](frmBriskoConfig& f) {
    f.OptionNumberProgram[4]->setValue(true);
    f.CmdCloseWindow->click();
    EXPECT_FALSE(f.isLoaded());
  });
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  // The close loads nothing into the attached aid.
  EXPECT_TRUE(aid_[0]->log().empty());
  // The record's 77 is kept, not the process's selected manufacturer 12.
  EXPECT_EQ(record().MANF_ID, 77);
  EXPECT_EQ(record().number_of_programs, 3);
  EXPECT_EQ(DriverConfig().number_of_programs, 3);
  // An edited box is taken.
  configure([&](frmBriskoConfig& f) {
    f.TxtManfID->setText("9");
    f.CmdCloseWindow->click();
  });
  // The typed ID replaces the record's, and the process's selected manufacturer stays 12.
  EXPECT_EQ(record().MANF_ID, 9);
  EXPECT_EQ(State().SelectedManufacturer[0], 12);
}

// Each refusal leaves one message, and the record and the driver stay byte for byte as they were.
// Option 2 then gives count 1, and cal index 4 reaches the aid through the write guard.
TEST_F(BriskoConfigTest, RefusalsKeepTheDialogOpenTheRecordAndTheDriver) {
  startAids();
  // With no option matching count 5, the first close is refused as unchosen.
  record().number_of_programs = 5;  // no option for it
  const Brisko_Config driverBefore = DriverConfig();
  const Brisko_Config before = record();
  const QString outMode = "The Output Mode box must hold a whole number from -32768 to 32767.";
  fk::ScopedScript script;
  configure([&](frmBriskoConfig& f) {
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(f.OptionNumberProgram[n]->value());
    f.cbCalValue->setListIndex(4);  // the guard opens on the close
    f.CmdCloseWindow->click();
    f.OptionNumberProgram[2]->setValue(true);
    f.TxtManfID->setText("");
    f.CmdCloseWindow->click();
    f.TxtManfID->setText("5");
    f.TxtManfReserve[9]->setText("");
    f.CmdCloseWindow->click();
    f.TxtManfReserve[9]->setText("9");
    // The three texts are refused for a fraction, a value beyond 16 bits and an empty box, each
    // with the same message.
    for (const char* text : {"1.5", "70000", ""}) {
      f.TxtAux1->setText(text);
      f.CmdCloseWindow->click();
    }
    // The dialog's own check accepts this value. The driver's refusal is what produces the
    // "Invalid Config data" message.
    f.TxtAux1->setText("2");  // above the driver's limit
    f.CmdCloseWindow->click();
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(script->messages(),
              (QStringList{"Choose a setting for \"Number of Programs\" before closing.",
                           "The Manufacturer ID box can't be empty.", "The Manufacturer Reserve boxes can't be empty.",
                           outMode, outMode, outMode, "Error code = 3  Invalid Config data passed"}));
    EXPECT_EQ(script->records().back().message.title, "Config Parameter Error");
    EXPECT_EQ(0, std::memcmp(&before, &record(), sizeof before));
    const Brisko_Config driver = DriverConfig();
    EXPECT_EQ(0, std::memcmp(&driverBefore, &driver, sizeof driver));
    f.TxtAux1->setText("0");
    script->clear();
    f.CmdCloseWindow->click();
    EXPECT_FALSE(f.isLoaded());
  });
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(record().number_of_programs, 1);
  EXPECT_EQ(record().Mic_Cal, 4);
  EXPECT_EQ(record().test, 0);
  EXPECT_EQ(AidConfig().Mic_Cal, 4);
}

// The left aid's identity changes after detection. The close reports this and a second error, yet
// still unloads the dialog with the new tone level in the record and the driver. No pages reach
// the aid.
TEST_F(BriskoConfigTest, AChangedAidIsReportedTwiceAndTheDialogClosesWithTheNewRecord) {
  startAids();
  aid_[0]->identity().manf_id = 0x44;  // another aid since the detection
  aid_[0]->clear_loaded_pages();
  fk::ScopedScript script;
  configure([&](frmBriskoConfig& f) {
    f.cboToneLevel->setListIndex(3);
    f.CmdCloseWindow->click();
    EXPECT_FALSE(f.isLoaded());
  });
  ASSERT_EQ(script->records().size(), 2u);
  EXPECT_EQ(script->records()[0].message.text,
            "Connected hearing aid has changed since last detect.  Redetect the aid before loading");
  EXPECT_EQ(script->records()[1].message.text, "Error #96 Unknown Error Code #96");
  EXPECT_EQ(script->records()[1].message.title, "Config Error");
  EXPECT_TRUE(aid_[0]->loaded_pages().empty());
  EXPECT_EQ(record().Tone_Level, 3);
  EXPECT_EQ(DriverConfig().Tone_Level, 3);
}

}  // namespace
