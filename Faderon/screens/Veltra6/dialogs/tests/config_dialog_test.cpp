// frmVeltra6Config and the manufacturer-data-area editor opened from it, driven as the user
// works them, against the Veltra6 driver over the HI-PRO stand-in with a virtual Veltra6 aid
// on each side.
#include "../../tests/veltra6_fixture.h"

#include "screenkit/mda/frm_veltra6_mda.h"
#include "screenkit/texts.h"
#include "veltra6_aid/veltra6_aid.h"
#include "veltra6_dialogs/frm_veltra6_config.h"

#include <QDir>

#include <cstring>
#include <functional>

using namespace veltra6screen;
using faderon::Records;
using faderon::State;
using screenkit::mda::frm_Veltra6_MDA;

namespace {

// The editor's range messages for the two bases. Which one appears follows HexMode when the faulty
// box is met.
const QString kHexMessage = "MDA boxes must be within the range of 0 to 0xFFFF. Correct and try again.";
const QString kDecimalMessage = "MDA boxes must be within the range of 0 to 65,535. Correct and try again.";
const QString kSwitchMessage =
    "Double check your switch settings: If Switch Mode is set to Multifunction Pushbutton then VC Mode must be in a "
    "Digital mode.";

// All entries of a list in order, so whole lists can be compared at once.
QStringList Entries(const fk::ComboBox* list) {
  QStringList out;
  for (int i = 0; i < list->listCount(); ++i) out << list->list(i);
  return out;
}

// Writes a PNG into a screenshots folder beside the binaries' folder, creating it if needed. A
// failed grab fails the test without stopping it.
void Screenshot(QWidget* form, const QString& name) {
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(fk::grabToPng(form, dir + "/" + name));
}

class Veltra6ConfigTest : public testsupport::Veltra6Fixture {
 protected:
  // Marks both sides as Veltra6 with platform code 12, the code the MDA host is registered under.
  // Also sets the variant and the version text that the editor shows as its caption.
  void startAids(bool plus) {
    startHipro();
    State().ScreenPlatformCode = {12, 12};
    State().PlusVariant = {plus, plus};
    State().VersionText = "Faderon Software v1.2.3";
    open();
  }

  // The configuration key opens the dialog modal over the screen; `work` drives it.
  void configure(const std::function<void(frmVeltra6Config&)>& work) {
    screenkit::testing::driveKeyDialog(*screen_, "config_id", work);
  }
  // The editor opened with the dialog's button; `work` drives it.
  static void editMda(frmVeltra6Config& f, const std::function<void(frm_Veltra6_MDA&)>& work) {
    // driven proves that the button opened a modal, so work can't be skipped silently.
    bool driven = false;
    fk::driveNextModal([&](fk::Form& form) {
      driven = true;
      work(dynamic_cast<frm_Veltra6_MDA&>(form));
    });
    f.cmdLaunchMdaPanel->click();
    ASSERT_TRUE(driven);
  }
  // The left aid's area as a fresh read with the pass code gives it (after a power cycle:
  // what the aid stored).
  static int16_t AidMda(Veltra6_MDA& out, int16_t passCode, bool powerCycle = false) {
    if (powerCycle) {
      EXPECT_EQ(v6aid_power_cycle(0), 0);
    }
    // Selects side 0 so the read goes to the left aid whatever side the screen is on. The return
    // is Get_MDA's status, which the tests expect to be 0.
    EXPECT_EQ(Driver().Set_RL_channel(0), 0);
    EXPECT_EQ(Driver().ReadMDA(), 0);
    return Driver().Get_MDA(passCode, 1, &out);
  }
};

// Goes through 30 steps of 1 dB, then 3 dB (clamped to 20 steps and position 20), back to 1 dB
// (the clamps stay), then 10 steps of 2 dB, then analog and back again.
TEST_F(Veltra6ConfigTest, VolumeControlListsClampAndKeepTheirChoicesAcrossModes) {
  startAids(false);
  fk::ScopedScript script;
  configure([&](frmVeltra6Config& f) {
    EXPECT_EQ(f.caption(), "Configuration and ID");
    f.ckVcEnable->setValue(1);
    f.cboVcMode->setListIndex(1);
    f.cboVcStepSize->setListIndex(0);  // 1 dB
    f.cboVcNumSteps->setListIndex(5);  // 30 steps
    f.cboDigitalStartValue->setListIndex(30);
    // 30 steps of 1 dB.
    EXPECT_EQ(f.lblVcRangeDisplay->caption(), "VC range = 30 dB");

    // 3 dB: 5 to 20 steps; the remembered 30 becomes 20, the position the new last one.
    f.cboVcStepSize->setListIndex(2);
    EXPECT_EQ(Entries(f.cboVcNumSteps), (QStringList{"5", "10", "15", "20"}));
    EXPECT_EQ(f.VcStepsIndex, 3);
    // 20 steps give 21 positions, from 0 to 20.
    EXPECT_EQ(f.cboDigitalStartValue->listCount(), 21);
    EXPECT_EQ(f.VcStartIndex, 20);
    EXPECT_EQ(f.lblVcRangeDisplay->caption(), "VC range = 60 dB");
    // Back to 1 dB: the clamped choices stay.
    f.cboVcStepSize->setListIndex(0);
    EXPECT_EQ(f.cboVcNumSteps->listCount(), 6);
    EXPECT_EQ(f.VcStepsIndex, 3);
    EXPECT_EQ(f.cboVcNumSteps->listIndex(), 3);
    EXPECT_EQ(f.VcStartIndex, 20);

    // 10 steps of 2 dB: 20 dB and eleven positions.
    f.cboVcStepSize->setListIndex(1);
    f.cboVcNumSteps->setListIndex(1);
    EXPECT_EQ(f.lblVcRangeDisplay->caption(), "VC range = 20 dB");
    const QStringList positions = Entries(f.cboDigitalStartValue);
    ASSERT_EQ(positions.size(), 11);
    EXPECT_EQ(positions.first(), "-0 dB");
    EXPECT_EQ(positions.last(), "-20 dB");
    // Position 20 is clamped to the last of eleven.
    EXPECT_EQ(f.VcStartIndex, 10);

    // Analog and back: the digital choices come back, the range keeps its own code.
    f.cboVcMode->setListIndex(0);
    EXPECT_EQ(f.lblStepSize->caption(), "VC Range");
    EXPECT_TRUE(f.cboVcNumSteps->isHidden());
    EXPECT_TRUE(f.lblVcRangeDisplay->isHidden());
    EXPECT_TRUE(f.cboDigitalStartValue->isHidden());
    // In analog mode index 3 goes to VcRangeIndex only; the digital step size stays at index 1.
    f.cboVcStepSize->setListIndex(3);
    // Mode 2 is digital too, so the shared list shows step sizes again at the kept index.
    f.cboVcMode->setListIndex(2);
    EXPECT_EQ(f.lblStepSize->caption(), "VC Step Size");
    EXPECT_EQ(f.cboVcStepSize->listIndex(), 1);
    EXPECT_EQ(f.cboVcNumSteps->listIndex(), 1);
    EXPECT_EQ(f.cboDigitalStartValue->listIndex(), 10);
    EXPECT_EQ(f.VcRangeIndex, 3);
    f.cboNumberPrograms->setListIndex(2);

    Screenshot(&f, "veltra6_config.png");
    EXPECT_EQ(fk::clippedControls(&f).join("\n").toStdString(), "");
    f.CmdCloseWindow->click();
  });
  // No message box: the load succeeded and nothing was refused.
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();

  // The record holds the choices and the aid the configuration; no not-loaded notice.
  const Veltra6_Config& c = Records().Veltra6Config[0];
  EXPECT_EQ(c.VC_Enable, 1);
  EXPECT_EQ(c.VC_Mode, 2);
  EXPECT_EQ(c.VC_DigitalStepSize, 1);
  EXPECT_EQ(c.VC_DigitalNumSteps, 1);
  EXPECT_EQ(c.VC_StartUp, 10);
  EXPECT_EQ(c.VC_AnalogRange, 3);
  EXPECT_EQ(c.number_of_programs, 2);
  // The screen's status line confirms the load, and the flag is cleared again after the refresh.
  EXPECT_EQ(screen_->status(1), QStringLiteral("Config  LOADED into Hearing Aid"));
  EXPECT_FALSE(screen_->SavingFromConfigWindow);
  Veltra6_Config aid{};
  ASSERT_EQ(Driver().ReadConfig(), 0);
  ASSERT_EQ(Driver().Get_config(1, &aid), 0);
  // The configuration read back from the aid equals the record byte for byte.
  EXPECT_EQ(0, std::memcmp(&aid, &c, sizeof aid));
}

// Runs the plus variant first, then the plain variant on the same open screen. In both, the
// record's auto-save flag starts at 1.
TEST_F(Veltra6ConfigTest, AutoSaveOnThePlusVariantHoldsThePowerOnChoices) {
  for (const bool plus : {true, false}) {
    SCOPED_TRACE(plus);
    if (plus) {
      startAids(true);
    } else {
      // No restart: the aids and the screen from the first pass stay, and only the variant changes
      // before the dialog opens again.
      State().PlusVariant = {false, false};
    }
    Records().AutoSaveFlag[0] = 1;
    configure([&](frmVeltra6Config& f) {
      // Hidden on a non-plus side, yet still checked from the record.
      EXPECT_EQ(f.chkAutoSaveVcPgm->isHidden(), !plus);
      EXPECT_EQ(f.chkAutoSaveVcPgm->value(), 1);
      f.ckVcEnable->setValue(1);
      // Ticking the VC re-runs the enabling. With auto-save in force on a plus side, the power-on
      // program and start position stay disabled.
      EXPECT_EQ(f.cboPowerOnProgram->isEnabled(), !plus);
      EXPECT_EQ(f.cboDigitalStartValue->isEnabled(), !plus);
      if (plus) {
        EXPECT_EQ(f.chkAutoSaveVcPgm->toolTip(),
                  "On power on will start in last program used and at last VC position (depends on # of prorams "
                  "and VC settings)");
        f.chkAutoSaveVcPgm->setValue(0);
        EXPECT_TRUE(f.cboPowerOnProgram->isEnabled());
        EXPECT_TRUE(f.cboDigitalStartValue->isEnabled());
        // VC off disables the start position but not the power-on program, which depends only on
        // auto-save.
        f.ckVcEnable->setValue(0);
        EXPECT_FALSE(f.cboDigitalStartValue->isEnabled());
        EXPECT_FALSE(f.lblVcStartup->isEnabled());
        EXPECT_TRUE(f.cboPowerOnProgram->isEnabled());
      }
      f.CmdCloseWindow->click();
    });
    // The hidden box is written too.
    EXPECT_EQ(Records().AutoSaveFlag[0], plus ? 0 : 1);
  }
}

TEST_F(Veltra6ConfigTest, SwitchCheckKeepsTheDialogOpenAndCancelAndTheEditorKeepEverything) {
  startAids(false);
  fk::ScopedScript script;
  const Veltra6_Config before = Records().Veltra6Config[0];
  configure([&](frmVeltra6Config& f) {
    // Choices made before the refusal, which must all still show afterwards.
    f.cboNumberPrograms->setListIndex(3);
    f.ckVcEnable->setValue(0);
    f.cboVcMode->setListIndex(0);
    f.cboSwitchMode->setListIndex(2);
    f.cboToneLevel->setListIndex(3);
    f.CmdCloseWindow->click();
    EXPECT_EQ(script->messages(), QStringList{kSwitchMessage});
    // The refusal box has no title.
    EXPECT_TRUE(script->records()[0].message.title.isEmpty());
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(f.cboNumberPrograms->listIndex(), 3);
    EXPECT_EQ(f.cboSwitchMode->listIndex(), 2);
    EXPECT_EQ(f.cboToneLevel->listIndex(), 3);
    // The refused close wrote nothing to the record.
    EXPECT_EQ(0, std::memcmp(&before, &Records().Veltra6Config[0], sizeof before));

    // A choice made before the editor opens survives its closing.
    editMda(f, [](frm_Veltra6_MDA& e) { e.CmdExit->click(); });
    EXPECT_EQ(f.cboNumberPrograms->listIndex(), 3);
    EXPECT_EQ(f.ProgramCountIndex, 3);
    EXPECT_EQ(f.cboToneLevel->listIndex(), 3);
    f.cmdCancel->click();
  });
  // Cancel after the editor leaves the record exactly as before.
  EXPECT_EQ(0, std::memcmp(&before, &Records().Veltra6Config[0], sizeof before));
}

// ---- The editor -------------------------------------------------------------------------------

TEST_F(Veltra6ConfigTest, EditorChecksEveryBoxBeforeStoringInEitherBase) {
  // Each faulty box, header or pass code, in either base, gives its message and neither stores nor
  // sends anything, even when a good box comes before it.
  startAids(false);
  fk::ScopedScript script;
  configure([&](frmVeltra6Config& f) {
    editMda(f, [&](frm_Veltra6_MDA& e) {
      // Opened with the default pass code, the aid's area read.
      EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
      EXPECT_EQ(e.PassCodeTB->text(), "0");
      EXPECT_EQ(e.caption(), "Faderon Software v1.2.3");
      EXPECT_EQ(e.ckUseHex->caption(), "\"Use Hex (MDA only): In Hex mode. Use 0000 to FFFF only!!!!\"");
      EXPECT_EQ(e.MDA_RowLabel[9]->caption(), "MDA 90 to 99");
      Screenshot(&e, "veltra6_mda_editor.png");
      EXPECT_EQ(fk::clippedControls(&e).join("\n").toStdString(), "");

      // The editor opens in hex mode. Stored as signed 16-bit words, FFFF is -1, 8000 is -32768
      // and 7fff is 32767.
      e.MDA[0]->setText("FFFF");
      e.MDA[1]->setText("8000");
      e.MDA[2]->setText("7fff");
      e.cmdLoadMDA->click();
      EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
      const Veltra6_MDA& m = Records().Veltra6MDA[0];
      EXPECT_EQ(m.MANF_reserve[0], -1);
      EXPECT_EQ(m.MANF_reserve[1], -32768);
      EXPECT_EQ(m.MANF_reserve[2], 32767);
      Veltra6_MDA aid{};
      // The aid holds the loaded words too, read fresh with pass code 0.
      ASSERT_EQ(AidMda(aid, 0), 0);
      EXPECT_EQ(aid.MANF_reserve[0], -1);
      EXPECT_EQ(aid.MANF_reserve[1], -32768);

      // A faulty box, a faulty header or pass code: its message, nothing stored, nothing sent.
      struct Case {
        bool hex;
        fk::TextBox* box;
        const char* text;
        QString message;
      } cases[] = {
          {true, e.MDA[17], "10000", kHexMessage},
          {true, e.MDA[17], "12x", kHexMessage},
          {true, e.MDA[93], "100000000", kHexMessage},
          {false, e.MDA[5], "-1", kDecimalMessage},
          {false, e.MDA[5], "4294967296", kDecimalMessage},
          {false, e.MDA[5], "65536", kDecimalMessage},
          {false, e.ModelIDTB, "40000", "Model ID must be a decimal number from -32,768 to 32,767. Correct and try again."},
          {false, e.LayoutVersionTB, "x", "Layout Version must be a decimal number from -32,768 to 32,767. Correct and try again."},
          {false, e.PassCodeTB, "70000", "The passcode must be a decimal number from -32,768 to 32,767. Correct and try again."},
      };
      for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The base is switched while every box is still valid, before the faulty text goes in.
        if (e.HexMode != c.hex) fk::clickAsUser(e.ckUseHex);
        ASSERT_EQ(e.HexMode, c.hex);
        const Veltra6_MDA kept = Records().Veltra6MDA[0];
        const QString shown = c.box->text();
        e.MDA[16]->setText(c.hex ? "ABCD" : "4321");  // a good box before the faulty one
        c.box->setText(QString::fromLatin1(c.text));
        // The aid's frame count before the load. An equal count afterwards means nothing was sent.
        const int frames = v6aid_log_count(0);
        script->clear();
        e.cmdLoadMDA->click();
        EXPECT_EQ(script->messages(), QStringList{c.message});
        EXPECT_EQ(0, std::memcmp(&kept, &Records().Veltra6MDA[0], sizeof kept));
        EXPECT_EQ(v6aid_log_count(0), frames);
        // "Use Hex" refuses as well, and the base stays.
        script->clear();
        // Switching the base checks every box too, so it refuses with the same message and leaves
        // HexMode and the check box as they were.
        fk::clickAsUser(e.ckUseHex);
        EXPECT_EQ(script->messages(), QStringList{c.message});
        EXPECT_EQ(e.HexMode, c.hex);
        EXPECT_EQ(e.ckUseHex->value(), c.hex ? 1 : 0);
        EXPECT_EQ(e.ckUseHex->caption(), c.hex ? "\"" + screenkit::mda::UseHexCaption(true) + "\""
                                               : screenkit::mda::UseHexCaption(false));
        // Restores the box so the next case starts from valid text.
        c.box->setText(shown);
      }
      // Decimal mode shows the words unsigned.
      ASSERT_FALSE(e.HexMode);
      // The stored -1 and -32768, shown in decimal as 65535 and 32768.
      EXPECT_EQ(e.MDA[0]->text(), "65535");
      EXPECT_EQ(e.MDA[1]->text(), "32768");

      // The manufacturer box keeps four digits, also of a number filled from the record.
      e.ManfIDTB->setText("12345");
      // Input beyond four characters is dropped, and so is a non-digit ("12a" keeps "12").
      EXPECT_EQ(e.ManfIDTB->text(), "1234");
      e.ManfIDTB->setText("12a");
      EXPECT_EQ(e.ManfIDTB->text(), "12");
      // A five-digit value in the record is cut to four digits when show_mda fills the box.
      Records().Veltra6MDA[0].ManufacturerID = 12345;
      e.show_mda();
      EXPECT_EQ(e.ManfIDTB->text(), "1234");
      e.ManfIDTB->setText("");
      script->clear();
      e.cmdLoadMDA->click();
      EXPECT_EQ(script->messages(), QStringList{"The Manufacturer ID box can't be empty."});
      e.CmdExit->click();
    });
    f.cmdCancel->click();
  });
}

// Lock ignores unstored edits. A pass-code change goes through two prompts and a confirmation, and
// after a power cycle only the new code reads.
TEST_F(Veltra6ConfigTest, EditorChangesThePassCodeLoadsAndLocksIt) {
  startAids(false);
  fk::ScopedScript script;
  configure([&](frmVeltra6Config& f) {
    editMda(f, [&](frm_Veltra6_MDA& e) {
      // Lock ignores edits not stored.
      e.MDA[3]->setText("1234");
      e.cmdLockMDA->click();
      EXPECT_NE(Records().Veltra6MDA[0].MANF_reserve[3], 0x1234);
      Veltra6_MDA aid{};
      // After a power cycle the aid still lacks the unstored edit.
      ASSERT_EQ(AidMda(aid, 0, true), 0);
      EXPECT_NE(aid.MANF_reserve[3], 0x1234);

      // Answers queued in order for the current and the new pass-code prompts.
      script->answerInput(QStringLiteral("0"));
      script->answerInput(QStringLiteral("5"));
      e.cmdChangePassCode_Click();
      ASSERT_EQ(script->records().size(), 3u);
      EXPECT_EQ(script->records()[0].input.prompt, "Current passcode (decimal number from -32,768 to 32,767)?");
      EXPECT_EQ(script->records()[1].input.prompt, "New passcode (decimal number from -32,768 to 32,767)?");
      EXPECT_EQ(script->records()[2].message.title, "Are you sure?");
      EXPECT_EQ(script->records()[2].message.text, "Changing current passcode of 0 to 5");
      EXPECT_EQ(e.PassCodeTB->text(), "5");
      e.cmdLoadMDA->click();
      e.cmdLockMDA->click();
      script->clear();

      // The aid keeps the new code: the old one is refused, the new one reads.
      ASSERT_EQ(v6aid_power_cycle(0), 0);
      e.PassCodeTB->setText("0");
      e.cmdReadMDA->click();
      ASSERT_EQ(script->messages().size(), 1);
      EXPECT_TRUE(script->messages()[0].endsWith("Probably the wrong MDA passcode!")) << script->messages()[0].toStdString();
      script->clear();
      e.PassCodeTB->setText("5");
      e.cmdReadMDA->click();
      EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
      EXPECT_EQ(e.MDA[3]->text(), "1234");  // stored by the load, kept by the lock
      e.CmdExit->click();
    });
    f.cmdCancel->click();
  });
}

// An aid whose pass code is 1234 refuses the editor's opening read with the default 0. The error
// appears at once, and the boxes keep the record's values, such as ModelID 77.
TEST_F(Veltra6ConfigTest, EditorOnAnAidWithAnotherPassCodeSaysSoAtOnce) {
  startAids(false);
  ASSERT_EQ(v6aid_set_pass_code(0, 1234), 0);
  Records().Veltra6MDA[0].ModelID = 77;
  fk::ScopedScript script;
  configure([&](frmVeltra6Config& f) {
    editMda(f, [&](frm_Veltra6_MDA& e) {
      ASSERT_EQ(script->messages().size(), 1);
      EXPECT_TRUE(script->messages()[0].startsWith("Error #3")) << script->messages()[0].toStdString();
      EXPECT_TRUE(script->messages()[0].endsWith("Probably the wrong MDA passcode!"));
      EXPECT_EQ(e.ModelIDTB->text(), "77");
      e.CmdExit->click();
    });
    f.cmdCancel->click();
  });
}

}  // namespace
