// frmVeltra4Config opened by the Veltra4 screen's "config_id" key, against the Veltra4 driver
// over the HI-PRO stand-in with a virtual Veltra4 aid on each side.
#include "../../tests/veltra4_fixture.h"

#include "screenkit/four_channel/trimmer_dialog.h"
#include "screenkit/mda/frm_veltra6_mda.h"
#include "veltra4_dialogs/frm_veltra4_config.h"

#include <cstring>
#include <functional>

using namespace veltra4screen;
using faderon::Records;
using faderon::State;

namespace {

class Veltra4ConfigOnScreenTest : public testsupport::Veltra4Fixture {
 protected:
  void configure(const std::function<void(frmVeltra4Config&)>& work) {
    // The dialog is opened through the screen's "config_id" key, so the screen supplies the real
    // hooks.
    screenkit::testing::driveKeyDialog(*screen_, "config_id", work);
  }
  // Reads side 0's configuration back from the aid through the driver; each driver call must
  // return 0.
  static veltra4::Veltra4_Config AidConfig() {
    veltra4::Veltra4_Config c{};
    EXPECT_EQ(Driver().Set_RL_channel(0), 0);
    EXPECT_EQ(Driver().Read(0), 0);
    EXPECT_EQ(Driver().Get_config(1, &c), 0);
    return c;
  }
};

TEST_F(Veltra4ConfigOnScreenTest, EditsSurviveTheMdaEditorAndTheCloseWritesTheAid) {
  startHipro();
  fk::ScopedScript script;
  open();
  const veltra4::Veltra4_Config before = Records().Veltra4Config[0];
  // The spacing and tone level are chosen to differ from the record's values, so a stored change
  // can be told apart from the old value.
  const int16_t spacing = static_cast<int16_t>(before.Dir_Spacing == 3 ? 4 : 3);
  const int16_t level = static_cast<int16_t>(before.Tone_Level == 2 ? 1 : 2);
  script->clear();
  configure([&](frmVeltra4Config& f) {
    f.cboMicSpacing->setListIndex(spacing);
    f.cboToneLevel->setListIndex(level);
    f.cboVcMode->setListIndex(2);
    const int16_t steps = f.VcStepsIndex;
    // Changing the mic spacing counts as a calibration change, so the close will write with the
    // guard.
    ASSERT_TRUE(State().CalibrationChanged);
    bool edited = false;
    fk::driveNextModal([&](fk::Form& mda) {
      edited = true;
      dynamic_cast<screenkit::mda::frm_Veltra6_MDA&>(mda).CmdExit_Click();
    });
    f.cmdLaunchMdaPanel->click();
    ASSERT_TRUE(edited);
    // Back from the editor: nothing refilled from the record.
    EXPECT_TRUE(State().CalibrationChanged);
    EXPECT_EQ(f.cboMicSpacing->listIndex(), spacing);
    EXPECT_EQ(f.cboToneLevel->listIndex(), level);
    EXPECT_EQ(f.VcModeIndex, 2);
    EXPECT_EQ(f.VcStepsIndex, steps);
    script->clear();
    f.CmdCloseWindow->click();
    EXPECT_FALSE(f.isLoaded());
  });
  // No error message was shown during the write and close.
  EXPECT_FALSE(script->messages().join("|").contains("Error")) << script->messages().join("|").toStdString();
  // The guard has been cleared from the record after the write.
  EXPECT_EQ(Records().Veltra4Config[0].test, 0);
  // The aid itself holds the edited values, not only the record.
  const veltra4::Veltra4_Config aid = AidConfig();
  EXPECT_EQ(aid.Dir_Spacing, spacing);
  EXPECT_EQ(aid.Tone_Level, level);
  EXPECT_EQ(aid.VC_Mode, 2);
}

TEST_F(Veltra4ConfigOnScreenTest, CancelLeavesRecordAndAidAsTheyWere) {
  startHipro();
  fk::ScopedScript script;
  open();
  const veltra4::Veltra4_Config before = Records().Veltra4Config[0];
  // The aid's frame log is counted before the dialog opens, so any frame sent by Cancel would show
  // up.
  const size_t frames = aid_[0]->log().size();
  configure([&](frmVeltra4Config& f) {
    f.cboToneLevel->setListIndex(before.Tone_Level == 3 ? 0 : 3);
    f.cboNumberPrograms->setListIndex(0);
    f.cmdCancel->click();
  });
  EXPECT_EQ(0, std::memcmp(&before, &Records().Veltra4Config[0], sizeof before));
  EXPECT_EQ(aid_[0]->log().size(), frames);
}

TEST_F(Veltra4ConfigOnScreenTest, TrimmerDialogFollowsTheRecordAndKeepsFadersMovableInSimulation) {
  startSimulation();
  open();
  auto& c = Records().Veltra4Config[0];
  c.MAP_TK = 1;
  c.MAP_LC = 2;
  c.T1_POS = 2;
  c.T2_POS = 5;
  c.T2_DIR = 1;
  // The screen's controls are decoded from the record directly, without opening the dialog.
  screen_->display_values();
  EXPECT_EQ(screen_->hsldTK1->value(), 4);  // 6 - position
  EXPECT_EQ(screen_->SldrLow_Cut->value(), 1);
  EXPECT_EQ(screen_->trimmer[1]->property("Picture").toInt(), 5);
  EXPECT_EQ(screen_->trimmer[2]->property("Picture").toInt(), 9);
  EXPECT_EQ(fk::backColor(screen_->hsldTK1), screenkit::kTrimmerColour[1]);
  EXPECT_TRUE(screen_->hsldTK1->isEnabled());  // simulation: the fader stands in
  // The values the decode sets are not taken back as trimmer moves.
  EXPECT_EQ(c.T1_POS, 2);
  EXPECT_EQ(c.T2_POS, 5);
}

}  // namespace
