// The hidden trimmer selection frame of the ZK1 screen: features numbered onto the trimmers
// (trimmer 2 left out with more than one program), the extra programs' words and inputs, the
// volume control and the "Add 2nd Program" button.
#include "zk1_fixture.h"

using namespace zk1screen;
using faderon::Records;
using faderon::State;

namespace {

class TrimSelectTest : public testsupport::Zk1Fixture {
 protected:
  void SetUp() override {
    Zk1Fixture::SetUp();
    startSimulation();
    open();
  }
  QStringList labels() const {
    return {screen_->lblYellowMapping->caption(), screen_->lblGreenMapping->caption(),
            screen_->lblWhiteMapping->caption(), screen_->lblBlackMapping->caption()};
  }
  std::vector<int16_t> words() const {
    const auto& c = Records().ZK1Config[0];
    return {c.LPF_MAP, c.HPFC_MAP, c.FBN_MAP, c.MPO_MAP};
  }
  // The buttons that can be clicked, in the frame's order.
  QStringList enabled() const {
    QStringList on;
    for (fk::CommandButton* b : {screen_->cmdAddHighcut, screen_->cmdAddLowcut, screen_->cmdAddFB, screen_->cmdAddMPO,
                                 screen_->cmdAddP2, screen_->cmdTelecoil})
      if (b->isEnabled()) on << b->objectName();
    return on;
  }
};

TEST_F(TrimSelectTest, HiddenWithTheButtonOutsideIt) {
  EXPECT_FALSE(screen_->frmTrimSelect->isVisibleTo(screen_));
  EXPECT_FALSE(screen_->cmdKesmereAddP2->isVisibleTo(screen_));
  EXPECT_EQ(labels(), QStringList(4, "Tx"));
}

TEST_F(TrimSelectTest, FeaturesTakeTheFreeTrimmersInOrder) {
  screen_->cmdAddHighcut->click();
  screen_->cmdAddMPO->click();
  EXPECT_EQ(labels(), (QStringList{"T1", "", "", "T2"}));
  EXPECT_EQ(words(), (std::vector<int16_t>{1, 0, 0, 2}));

  // A second program frees trimmer 2: MPO moves to trimmer 3, every feature is placed.
  screen_->cmdTelecoil->click();
  EXPECT_EQ(Records().ZK1Config[0].number_of_programs, 1);
  EXPECT_EQ(labels(), (QStringList{"T1", "", "", "T3"}));
  EXPECT_EQ(words(), (std::vector<int16_t>{1, 0, 0, 3}));
  EXPECT_EQ(enabled(), (QStringList{"cmdAddHighcut", "cmdAddMPO", "cmdTelecoil"}));
}

TEST_F(TrimSelectTest, ThreeFeaturesFillTheTrimmersAndARemovalMovesTheRestDown) {
  for (fk::CommandButton* b : {screen_->cmdAddHighcut, screen_->cmdAddLowcut, screen_->cmdAddFB}) b->click();
  EXPECT_EQ(labels(), (QStringList{"T1", "T2", "T3", ""}));
  EXPECT_EQ(enabled(), (QStringList{"cmdAddHighcut", "cmdAddLowcut", "cmdAddFB"}));
  screen_->cmdAddLowcut->click();
  EXPECT_EQ(labels(), (QStringList{"T1", "", "T2", ""}));
  EXPECT_EQ(words(), (std::vector<int16_t>{1, 0, 2, 0}));
  EXPECT_EQ(enabled().size(), 6);

  // The volume control and "Add 2nd Program" renumber nothing.
  screen_->cmdRemoveVC->click();
  EXPECT_EQ(Records().ZK1Config[0].VC_MAP, 0);
  EXPECT_EQ(screen_->cmdRemoveVC->caption(), "Add VC");
  EXPECT_FALSE(screen_->FrameVCG->isVisibleTo(screen_));
  screen_->cmdRemoveVC->click();
  EXPECT_EQ(Records().ZK1Config[0].VC_MAP, 1);
  EXPECT_TRUE(screen_->FrameVCG->isVisibleTo(screen_));
  screen_->cmdKesmereAddP2->click();
  EXPECT_EQ(Records().ZK1Config[0].number_of_programs, 1);
  EXPECT_EQ(screen_->cmdKesmereAddP2->caption(), "Remove 2nd Program");
  EXPECT_TRUE(screen_->programButton(1)->isVisibleTo(screen_));
  EXPECT_EQ(words(), (std::vector<int16_t>{1, 0, 2, 0}));
  screen_->cmdKesmereAddP2->click();
  EXPECT_EQ(Records().ZK1Config[0].number_of_programs, 0);
}

TEST_F(TrimSelectTest, ExtraProgramsSetTheirCountAndInputs) {
  auto& c = Records().ZK1Config[0];
  auto& p = Records().ZK1Params[0];
  struct Step {
    fk::CommandButton* Main_ZK1_GUI::*button;
    int16_t programs;
    int16_t input2, input3;  // input_mux of programs 2 and 3 afterwards
  } steps[] = {{&Main_ZK1_GUI::cmdAddP2, 1, 3, 3},     // second microphone program
               {&Main_ZK1_GUI::cmdTelecoil, 2, 3, 2},  // both: microphone 2, telecoil 3
               {&Main_ZK1_GUI::cmdAddP2, 1, 2, 2},     // the telecoil becomes program 2
               {&Main_ZK1_GUI::cmdTelecoil, 0, 2, 2},
               {&Main_ZK1_GUI::cmdTelecoil, 1, 2, 2},
               {&Main_ZK1_GUI::cmdAddP2, 2, 3, 2},
               {&Main_ZK1_GUI::cmdTelecoil, 1, 3, 2}};  // the microphone stays program 2
  int n = 0;
  for (const Step& s : steps) {
    (screen_->*s.button)->click();
    EXPECT_EQ(c.number_of_programs, s.programs) << n;
    EXPECT_EQ(p.input_mux[1], s.input2) << n;
    EXPECT_EQ(p.input_mux[2], s.input3) << n;
    ++n;
  }
}

}  // namespace
