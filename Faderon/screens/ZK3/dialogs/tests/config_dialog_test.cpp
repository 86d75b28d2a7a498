// FrmZK3ConfigScreen and FrmZK2ConfigScreen driven as the user works them over their screens,
// each test on both platforms: in simulation and against the drivers over the HI-PRO stand-in
// with an id_zk3 or id_zk2 aid per side.
#include "../../tests/twin_fixture.h"

#include "driver_api/write_guard.h"
#include "faderon/error_text.h"
#include "formkit/geometry.h"
#include "vbus/vbus.h"
#include "zk3_dialogs/frm_zk3_config_screen.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <functional>

using namespace zk3screen;
using faderon::Records;
using faderon::State;
using zk3dialogs::FrmZK3ConfigScreen;

namespace {

// Fixture for both platforms: each test runs once with code 3 and once with code 2, and zk3()
// picks the branch. The helpers edit the left record in Records(), open the dialog through the
// screen's key, leave it without writing, and read back what the left aid holds.
class ZkConfigTest : public testsupport::TwinFixture {
 protected:
  // Runs `f` on the left side's configuration record of the platform.
  template <class F>
  void onRecord(F&& f) {
    // The two records have different types, so `f` must be a generic lambda that accepts either
    // one.
    if (zk3())
      f(Records().ZK3Config[0]);
    else
      f(Records().ZK2Config[0]);
  }
  // The configuration key opens the dialog modal over the screen; `work` drives it.
  void configure(const std::function<void(FrmZK3ConfigScreen&)>& work) {
    bool driven = false;
    // The handler is set before the key is pressed because the dialog opens inside press();
    // `driven` records that a modal form actually came up.
    fk::driveNextModal([&](fk::Form& form) {
      driven = true;
      // The cast is to a reference, so a modal of any other form type throws std::bad_cast instead
      // of passing a bad reference to `work`.
      work(dynamic_cast<FrmZK3ConfigScreen&>(form));
    });
    press("config_id");
    // Fails when the key opened no modal form, for instance when no dialog is set for the
    // platform.
    ASSERT_TRUE(driven);
    // Every `work` must end by closing the dialog, either with leave() or with a close that is
    // accepted.
    EXPECT_EQ(fk::modalFormsLeftOpen(), 0);
  }
  // Leaves without writing: "Cancel" on ZK3, the close box on ZK2 (which has no Cancel).
  void leave(FrmZK3ConfigScreen& f) {
    // cmdCancel is null on ZK2, so the form is unloaded as if from its control menu.
    if (f.cmdCancel)
      f.cmdCancel->click();
    else
      f.unload(fk::UnloadMode::ControlMenu);
  }
  // What the left aid holds, read afresh; `f` gets the record.
  template <class F>
  void onAid(F&& f) {
    // Each driver call must return 0. The record is zero-initialised, so a failed read leaves
    // zeros rather than stale data. Each branch passes a different record type, so `f` must be
    // generic.
    if (zk3()) {
      const auto& d = screenkit::zk3Driver();
      zk3::ZK3_Config c{};
      EXPECT_EQ(d.ZK3_set_RL_channel(0), 0);
      EXPECT_EQ(d.ZK3_read(-1), 0);
      EXPECT_EQ(d.ZK3_get_config(1, &c), 0);
      f(c);
    } else {
      const auto& d = screenkit::zkDriver();
      zk::ZK2_Config c{};
      EXPECT_EQ(d.ZK_set_RL_channel(0), 0);
      EXPECT_EQ(d.ZK_read(-1), 0);
      EXPECT_EQ(d.ZK2_get_config(1, &c), 0);
      f(c);
    }
  }
  // Keys of the program buttons shown, of the four. isVisibleTo is relative to the screen, so the
  // result does not depend on whether the screen's window is shown.
  QStringList visiblePrograms() const {
    QStringList shown;
    for (int16_t p = 0; p < 4; ++p)
      if (screen_->programButton(p)->isVisibleTo(screen_)) shown << screen_->programButton(p)->key();
    return shown;
  }
};

// Parameters 3 and 2 become the name suffixes "ZK3" and "ZK2", so each test reports once per
// platform.
INSTANTIATE_TEST_SUITE_P(Dialogs, ZkConfigTest, ::testing::Values(int16_t{3}, int16_t{2}),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                           return info.param == 3 ? std::string("ZK3") : std::string("ZK2");
                         });

TEST_P(ZkConfigTest, ProgramCountDecidesTheSwitchModeFromTheOpeningOn) {
  startSimulation();
  open();
  struct Case {
    int16_t programs;
    int16_t mode;
    int16_t modeAfterOpening;
    bool staticEnabled;
  } cases[] = {{0, 1, 0, false}, {1, 0, 0, false}, {1, 1, 1, true}, {2, 1, 0, false}, {3, 1, 0, false}};
  for (const Case& k : cases) {
    onRecord([&](auto& r) {
      r.number_of_programs = k.programs;
      r.program_switch_mode = k.mode;
    });
    configure([&](FrmZK3ConfigScreen& f) {
      // Shows that the option for the stored count is selected, e.g. value 1 selects
      // OptionNumberProgram[2].
      EXPECT_TRUE(f.OptionNumberProgram[k.programs + 1]->value()) << k.programs;
      EXPECT_EQ(f.OptionSwitchMode[1]->isEnabled(), k.staticEnabled) << k.programs << "/" << k.mode;
      EXPECT_EQ(f.OptionSwitchMode[1]->value(), k.modeAfterOpening == 1);
      if (k.programs == 1) {
        // "Static" is offered with two programs only.
        f.OptionNumberProgram[2]->click();
        EXPECT_TRUE(f.OptionSwitchMode[1]->isEnabled());
        // Index 4 disables Static, and the selection falls back to Momentary, OptionSwitchMode[0].
        f.OptionNumberProgram[4]->click();
        EXPECT_FALSE(f.OptionSwitchMode[1]->isEnabled());
        EXPECT_TRUE(f.OptionSwitchMode[0]->value());
      }
      leave(f);
    });
    // Left without writing: the momentary switching set by the opening stays.
    onRecord([&](auto& r) {
      // The mode is reset when the dialog opens, not when it closes, so the reset stays in the
      // record even though the dialog was left.
      EXPECT_EQ(r.program_switch_mode, k.modeAfterOpening) << k.programs << "/" << k.mode;
      EXPECT_EQ(r.number_of_programs, k.programs);
    });
  }
}

TEST_P(ZkConfigTest, ListsAndOptionsShowTheRecordAndKeepAValueBeyondThem) {
  startSimulation();
  open();
  onRecord([&](auto& r) {
    // Each value lies outside what the controls list, so the test checks both how it is shown and
    // that it survives a close that writes.
    r.Dir_Spacing = 9;  // beyond the eight spacings
    r.Mic_Cal = 31;
    r.Cal_Input = 1;
    r.FB_Mode = 2;
    r.Switch_Tone = 5;
    r.Output_Mode = 1;
  });
  if (zk3()) {
    Records().ZK3Config[0].Tone_Frequency = 6;
    Records().ZK3Config[0].Tone_Level = 3;
    Records().ZK3Config[0].Low_Batt_Warning = 0;
  }
  configure([&](FrmZK3ConfigScreen& f) {
    EXPECT_EQ(f.cboMicSpacing->text(), "Unknown (9)");
    EXPECT_EQ(f.cboMicSpacing->list(7), "14mm");
    // 32 entries in 0.1 dB steps: index 10 is "-1 dB" and index 31 is "-3.1 dB", which is how
    // Mic_Cal 31 is shown.
    ASSERT_EQ(f.cbCalValue->listCount(), 32);
    EXPECT_EQ(f.cbCalValue->list(0), "0 dB");
    EXPECT_EQ(f.cbCalValue->list(10), "-1 dB");
    EXPECT_EQ(f.cbCalValue->text(), "-3.1 dB");
    EXPECT_TRUE(f.optPreAmpInput[1]->value());
    EXPECT_EQ(f.cboFBM->text(), "ITE LMS Only");
    // The feedback mode is kept in the combo's text even though the combo is hidden.
    EXPECT_FALSE(f.cboFBM->isVisibleTo(&f));
    EXPECT_EQ(f.TxtAux1->text(), "1");
    if (zk3()) {
      EXPECT_EQ(f.chkSwitchTones->value(), 2);  // greyed: no tick for 5
      EXPECT_EQ(f.chkLowBattWarning->value(), 0);
      EXPECT_EQ(f.cboToneFreq->text(), "Unknown (6)");
      EXPECT_EQ(f.cboToneLevel->text(), "78dB SPL");
      EXPECT_TRUE(f.OptionSwitchTone.count() == 0 && f.cmdCancel);
    } else {
      EXPECT_TRUE(f.OptionSwitchTone[1]->value());
      EXPECT_EQ(f.OptionSwitchTone[1]->caption(), "On (1000Hz, 60 dB SPL input referred)");
      // ZK2 has none of these controls, so their pointers are null.
      EXPECT_TRUE(!f.chkSwitchTones && !f.cboToneFreq && !f.cmdCancel);
    }
    // The close writes, which checks that the values out of range come back unchanged.
    f.CmdCloseWindow->click();
  });
  onRecord([&](auto& r) {
    EXPECT_EQ(r.Dir_Spacing, 9);
    EXPECT_EQ(r.Mic_Cal, 31);
    EXPECT_EQ(r.Cal_Input, 1);
    EXPECT_EQ(r.FB_Mode, 2);
    // ZK2's options write 1 for any tone value but 0; ZK3's greyed box keeps it.
    EXPECT_EQ(r.Switch_Tone, zk3() ? 5 : 1);
  });
  if (zk3()) { EXPECT_EQ(Records().ZK3Config[0].Tone_Frequency, 6); }

  // The calibration values in the user's number format.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  configure([&](FrmZK3ConfigScreen& f) {
    EXPECT_EQ(f.cbCalValue->list(1), "-0,1 dB");
    EXPECT_EQ(f.cbCalValue->list(31), "-3,1 dB");
    leave(f);
  });
  // Restores the C locale so that later tests see point-decimal texts.
  QLocale::setDefault(QLocale::c());
}

TEST_P(ZkConfigTest, BoxRulesTrimWhatTheUserTypes) {
  startSimulation();
  open();
  configure([&](FrmZK3ConfigScreen& f) {
    struct Typed {
      fk::TextBox* box;
      const char* typed;
      const char* left;
    } cases[] = {
        {f.TxtManfID, "1234", "123"},        {f.TxtManfID, "12ab", "12"},
        {f.TxtManfID, "7x", "7"},            {f.TxtManfReserve[2], "12345", "1234"},
        {f.TxtManfReserve[2], "1G2Z", "1G2"},  // one non-hexadecimal character goes
        {f.TxtManfReserve[2], "fF0", "fF0"}, {f.TxtManfReserve[4], "ab ", "ab"},
        // ZK2's 8-bit words take two digits, ZK3's word 1 four.
        {f.TxtManfReserve[1], "123", zk3() ? "123" : "12"}, {f.TxtManfReserve[3], "FFFF1", zk3() ? "FFFF" : "FF"},
    };
    // setText applies the box's typing rule, unlike setTextSilently, so what is left is what the
    // rule kept: at most three decimal digits in the ID and four hexadecimal digits in a reserve
    // word.
    for (const Typed& t : cases) {
      t.box->setText(QString::fromLatin1(t.typed));
      EXPECT_EQ(t.box->text(), QString::fromLatin1(t.left)) << t.typed;
    }
    leave(f);
  });
}

TEST_P(ZkConfigTest, UntouchedWordsComeBackWholeAndEditedOnesConvert) {
  startHipro();
  open();
  onRecord([&](auto& r) {
    // 1000 exceeds the ID box's 0 to 255, yet it is shown as "1000" and written back whole because
    // the box was not edited.
    r.MANF_ID = 1000;  // beyond the box's range, from the aid
    r.number_of_programs = 1;
  });
  if (zk3()) {
    auto& r = Records().ZK3Config[0];
    r.MANF_reserve_1 = 0x12345;
    r.MANF_reserve_10 = -2;
    r.KVO_reserve_1 = 0x1234;  // the library's: neither shown nor written
  } else {
    auto& r = Records().ZK2Config[0];
    r.MANF_reserve_1 = 300;  // no two-digit text
    r.MANF_reserve_3 = 0x7F;
    r.MANF_reserve_2 = 0x12345;
    r.KVO_reserve_1 = 0x54321;
    r.KVO_reserve_2 = -1;
  }
  // Collects every message box shown while it lives, so the checks below can see whether the
  // dialog complained.
  fk::ScopedScript script;
  configure([&](FrmZK3ConfigScreen& f) {
    EXPECT_EQ(f.TxtManfID->text(), "1000");
    if (zk3()) {
      EXPECT_EQ(f.TxtManfReserve[1]->text(), "2345");
      EXPECT_EQ(f.TxtManfReserve[10]->text(), "FFFE");
      EXPECT_EQ(f.TxtKVOReserve.count(), 0);
      // An edited word is read as a signed 16-bit value: "8000" is stored sign-extended
      // (0xFFFF8000), and "7fff" is stored as 0x7FFF.
      f.TxtManfReserve[2]->setText("8000");
      f.TxtManfReserve[3]->setText("7fff");
    } else {
      EXPECT_EQ(f.TxtManfReserve[1]->text(), "??");
      EXPECT_EQ(f.TxtManfReserve[3]->text(), "7F");
      EXPECT_EQ(f.TxtManfReserve[2]->text(), "2345");
      EXPECT_EQ(f.TxtKVOReserve[1]->text(), "4321");
      EXPECT_FALSE(f.TxtKVOReserve[1]->isVisibleTo(&f));
      f.TxtManfReserve[4]->setText("8000");
      // ZK2's 8-bit words are not sign-extended: "FF" is stored as 255.
      f.TxtManfReserve[3]->setText("FF");
    }
    f.TxtAux1->setText("1");
    f.CmdCloseWindow->click();
  });
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  // The manufacturer chosen on the screen follows the MANF_ID that was written.
  EXPECT_EQ(State().SelectedManufacturer[0], 1000);
  // Each lambda checks both the screen's record and the values read back from the aid.
  const auto zk3Words = [](const zk3::ZK3_Config& r) {
    EXPECT_EQ(r.MANF_ID, 1000);
    EXPECT_EQ(r.MANF_reserve_1, 0x12345);
    EXPECT_EQ(static_cast<uint32_t>(r.MANF_reserve_2), 0xFFFF8000u);
    EXPECT_EQ(r.MANF_reserve_3, 0x7FFF);
    EXPECT_EQ(r.MANF_reserve_10, -2);
    EXPECT_EQ(r.Output_Mode, 1);
  };
  const auto zk2Words = [](const zk::ZK2_Config& r) {
    EXPECT_EQ(r.MANF_ID, 1000);
    EXPECT_EQ(r.MANF_reserve_1, 300);
    EXPECT_EQ(r.MANF_reserve_3, 255);
    EXPECT_EQ(r.MANF_reserve_2, 0x12345);
    EXPECT_EQ(static_cast<uint32_t>(r.MANF_reserve_4), 0xFFFF8000u);
    EXPECT_EQ(r.KVO_reserve_1, 0x54321);
    EXPECT_EQ(r.KVO_reserve_2, -1);
    EXPECT_EQ(r.Output_Mode, 1);
  };
  if (zk3()) {
    zk3Words(Records().ZK3Config[0]);
    // KVO_reserve_1 is not shown on ZK3, so only the record is checked to keep it.
    EXPECT_EQ(Records().ZK3Config[0].KVO_reserve_1, 0x1234);
    onAid([&](const auto& r) {
      // onAid's callback is compiled for both record types. if constexpr discards the call that
      // would pass the wrong type to zk3Words.
      if constexpr (std::is_same_v<std::decay_t<decltype(r)>, zk3::ZK3_Config>) zk3Words(r);
    });
  } else {
    zk2Words(Records().ZK2Config[0]);
    onAid([&](const auto& r) {
      if constexpr (std::is_same_v<std::decay_t<decltype(r)>, zk::ZK2_Config>) zk2Words(r);
    });
  }
}

TEST_P(ZkConfigTest, OnlyAUsedCalibrationControlLetsTheDriverTakeTheCalibration) {
  startHipro();
  open();
  int16_t aidSpacing = 0, aidCal = 0, aidInput = 0;
  onAid([&](const auto& a) {
    aidSpacing = a.Dir_Spacing;
    aidCal = a.Mic_Cal;
    aidInput = a.Cal_Input;
  });
  // The record says otherwise, but nobody touched the calibration controls.
  onRecord([&](auto& r) {
    // Each value differs from the aid's but stays in range: spacing 6 becomes 1 in 0 to 7, and
    // calibration 30 becomes 5 in 0 to 31.
    r.Dir_Spacing = static_cast<int16_t>((aidSpacing + 3) % 8);
    r.Mic_Cal = static_cast<int16_t>((aidCal + 7) % 32);
    r.write_guard = 0;
  });
  configure([&](FrmZK3ConfigScreen& f) { f.CmdCloseWindow->click(); });
  // No calibration control was used, so the record's differing words are not handed over and the
  // aid keeps its own.
  EXPECT_FALSE(State().CalibrationChanged);
  onAid([&](const auto& a) {
    EXPECT_EQ(a.Dir_Spacing, aidSpacing);
    EXPECT_EQ(a.Mic_Cal, aidCal);
    EXPECT_EQ(a.Cal_Input, aidInput);
  });

  // Each calibration control used hands its words over.
  const int16_t spacing = static_cast<int16_t>((aidSpacing + 2) % 8);
  const int16_t cal = static_cast<int16_t>((aidCal + 5) % 32);
  // Flips the preamplifier input between 0 and 1.
  const int16_t input = aidInput == 0 ? 1 : 0;
  configure([&](FrmZK3ConfigScreen& f) {
    f.cboMicSpacing->setListIndex(spacing);
    f.cbCalValue->setListIndex(cal);
    f.optPreAmpInput[input]->click();
    EXPECT_EQ(f.spacingCopy(), spacing);
    EXPECT_EQ(f.calibrationCopy(), cal);
    EXPECT_EQ(f.preAmpCopy(), input);
    f.CmdCloseWindow->click();
  });
  EXPECT_TRUE(State().CalibrationChanged);
  onAid([&](const auto& a) {
    EXPECT_EQ(a.Dir_Spacing, spacing);
    EXPECT_EQ(a.Mic_Cal, cal);
    EXPECT_EQ(a.Cal_Input, input);
    // After the driver takes the calibration, write_guard is 0 both on the aid and in the record.
    EXPECT_EQ(a.write_guard, 0);
  });
  onRecord([&](auto& r) {
    EXPECT_EQ(r.Dir_Spacing, spacing);
    EXPECT_EQ(r.write_guard, 0);  // cleared once the driver took it
  });
}

TEST_P(ZkConfigTest, EmptyOrUndefinedBoxesAreRefusedBeforeAnythingIsWritten) {
  startSimulation();
  open();
  State().SelectedManufacturer[0] = 5;
  onRecord([&](auto& r) {
    r.MANF_ID = 5;
    r.number_of_programs = 0;
  });
  struct Case {
    int box;  // 0 the ID, -1 Output Mode, k reserve word k
    const char* text;
    const char* message;
  } cases[] = {
      {0, "", "The Manufacturer ID box can't be empty."},
      {4, "", "The Manufacturer Reserve boxes can't be empty."},
      {0, "300", "The Manufacturer ID box must hold a number from 0 to 255."},
      {2, "1G2", "The Manufacturer Reserve Word 2 box must hold one to four hexadecimal digits."},
      {-1, "40000", "The Output Mode box must hold a number from -32768 to 32767."},
      {-1, "1x", "The Output Mode box must hold a number from -32768 to 32767."},
  };
  for (const Case& k : cases) {
    fk::ScopedScript script;
    configure([&](FrmZK3ConfigScreen& f) {
      f.OptionNumberProgram[3]->click();
      fk::TextBox* t = k.box == 0 ? f.TxtManfID : k.box < 0 ? f.TxtAux1 : f.TxtManfReserve[k.box];
      // Bypasses the typing rules so that empty or invalid text reaches the close check.
      t->setTextSilently(QString::fromLatin1(k.text));
      f.CmdCloseWindow->click();
      EXPECT_TRUE(f.isVisible()) << k.text;  // stays open with its contents
      EXPECT_EQ(t->text(), QString::fromLatin1(k.text));
      leave(f);
    });
    // Each refused case shows exactly one message, its own.
    EXPECT_EQ(script->messages(), QStringList{QString::fromLatin1(k.message)}) << k.box << "/" << k.text;
    onRecord([&](auto& r) { EXPECT_EQ(r.number_of_programs, 0); });
    EXPECT_EQ(State().SelectedManufacturer[0], 5);
  }
  if (zk3()) return;
  // ZK2: a word 1 shown as "??" and then edited to text without a meaning.
  Records().ZK2Config[0].MANF_reserve_1 = -4;
  fk::ScopedScript script;
  configure([&](FrmZK3ConfigScreen& f) {
    EXPECT_EQ(f.TxtManfReserve[1]->text(), "??");
    f.TxtManfReserve[1]->setTextSilently("?");
    f.CmdCloseWindow->click();
    EXPECT_TRUE(f.isVisible());
    leave(f);
  });
  EXPECT_EQ(script->messages(),
            QStringList{"The Manufacturer Reserve Word 1 box must hold one or two hexadecimal digits."});
  EXPECT_EQ(Records().ZK2Config[0].MANF_reserve_1, -4);
}

TEST_P(ZkConfigTest, ARefusedRecordKeepsTheDialogOpenAndLeavingKeepsTheRecord) {
  startHipro();
  open();
  State().SelectedManufacturer[0] = 5;
  onRecord([&](auto& r) {
    r.MANF_ID = 5;
    r.number_of_programs = 0;
    r.Output_Mode = 0;
  });
  // For code 3 only the prefix depends on the platform; code 5 uses the same text on both.
  const QString prefix = zk3() ? "Configuration Error code = " : "Error code = ";
  struct Case {
    int16_t code;
    QString text;
    QString title;
  } cases[] = {{3, prefix + "3  Invalid Config data passed", "Config Parameter Error"},
               {5, "Configuration Error code = 5 " + QString::fromStdString(faderon::ErrorText(5)), ""}};
  for (const Case& k : cases) {
    fk::ScopedScript script;
    driver().clearLog();
    // set_config returns the case's code once, so the write is refused after the dialog's own
    // checks pass.
    driver().answerOnce(entry("set_config"), k.code);
    configure([&](FrmZK3ConfigScreen& f) {
      f.TxtManfID->setText("9");
      f.TxtAux1->setText("1");
      f.OptionNumberProgram[4]->click();
      f.CmdCloseWindow->click();
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(f.TxtManfID->text(), "9");
      leave(f);
    });
    ASSERT_EQ(script->records().size(), 1u) << k.code;
    EXPECT_EQ(script->records()[0].message.text, k.text);
    EXPECT_EQ(script->records()[0].message.title, k.title);
    // A refused record stops the steps before any load.
    EXPECT_EQ(driver().count(entry("load")), 0);
    // The ID 9, the 1 in the Output Mode box and the four programs typed above are all dropped.
    onRecord([&](auto& r) {
      EXPECT_EQ(r.MANF_ID, 5);
      EXPECT_EQ(r.number_of_programs, 0);
      EXPECT_EQ(r.Output_Mode, 0);
    });
    EXPECT_EQ(State().SelectedManufacturer[0], 5);
  }
}

TEST_P(ZkConfigTest, FewerProgramsMakeProgramOneCurrentBeforeTheLoad) {
  startHipro();
  open();
  // 3 means four programs. display_values shows their buttons so that "prog4" can be pressed.
  onRecord([&](auto& r) { r.number_of_programs = 3; });
  screen_->display_values();
  press("prog4");
  ASSERT_EQ(State().CurrentProgram, 3);
  fk::ScopedScript script;
  driver().clearLog();
  configure([&](FrmZK3ConfigScreen& f) {
    // Index 2 is two programs, so the current program 3 no longer exists.
    f.OptionNumberProgram[2]->click();
    f.CmdCloseWindow->click();
  });
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(State().CurrentProgram, 0);
  EXPECT_EQ(visiblePrograms(), (QStringList{"prog1", "prog2"}));
  EXPECT_TRUE(screen_->programButton(0)->value());
  const std::vector<std::string> entries = driver().entries();
  const auto active = std::find(entries.begin(), entries.end(), entry("set_active_program"));
  const auto load = std::find(entries.begin(), entries.end(), entry("load"));
  ASSERT_NE(active, entries.end());
  ASSERT_NE(load, entries.end());
  // Program 1 is made current before the load, and set_active_program receives 0.
  EXPECT_LT(active, load);
  EXPECT_EQ(driver().args(entry("set_active_program")).front(), 0);
  onAid([&](const auto& a) { EXPECT_EQ(a.number_of_programs, 1); });
}

TEST_P(ZkConfigTest, AFailedOrRefusedLoadIsReportedAndTheDialogCloses) {
  startHipro();
  open();
  fk::ScopedScript script;
  // The load returns 20 once. The test expects a "Write Error" box titled "Config Error", after
  // which the dialog still closes.
  driver().answerOnce(entry("load"), 20);
  configure([&](FrmZK3ConfigScreen& f) { f.CmdCloseWindow->click(); });
  ASSERT_EQ(script->records().size(), 1u);
  EXPECT_EQ(script->records()[0].message.text, "Write Error #20 " + QString::fromStdString(faderon::ErrorText(20)));
  EXPECT_EQ(script->records()[0].message.title, "Config Error");
  EXPECT_FALSE(faderon::State().LeftRead) << "the failed load leaves the side unread";

  // Another manufacturer's aid: the device layer's box, then the dialog's.
  faderon::State().LeftRead = true;
  script->clear();
  // Replaces the left aid. The device layer then refuses the load with its own box, and the dialog
  // adds a write error.
  vbus_detach(0);
  attach(0, 0x22);
  driver().clearLog();
  configure([&](FrmZK3ConfigScreen& f) { f.CmdCloseWindow->click(); });
  ASSERT_EQ(script->records().size(), 2u);
  EXPECT_EQ(script->records()[0].message.text,
            "Connected hearing aid has changed since last detect.  Redetect the aid before loading");
  EXPECT_TRUE(script->records()[1].message.text.startsWith("Write Error #96 "))
      << script->records()[1].message.text.toStdString();
  EXPECT_EQ(driver().count(entry("load")), 0);
}

TEST_P(ZkConfigTest, WindowAndScreenshot) {
  startSimulation();
  open();
  onRecord([&](auto& r) { r.MANF_reserve_2 = 0x1234; });
  configure([&](FrmZK3ConfigScreen& f) {
    if (zk3())
      EXPECT_FALSE(f.FrameDirectional == nullptr);
    else
      EXPECT_DOUBLE_EQ(fk::height(&f), 9525);
    EXPECT_EQ(f.caption(), "Configuration and ID data");
    const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
    // Creates the folder and any missing parents so that the PNG can be written.
    QDir().mkpath(dir);
    EXPECT_TRUE(fk::grabToPng(&f, dir + (zk3() ? "/zk3_config_screen.png" : "/zk2_config_screen.png")));
    leave(f);
  });
}

}  // namespace
