// Main_Brisko_GUI offscreen against the real Brisko driver: in simulation and over the HI-PRO
// stand-in with a virtual Brisko aid on each side.
#include "brisko_fixture.h"
#include "faderon/error_text.h"
#include "formkit/menu.h"
#include "formkit/toolbar.h"
#include "programfiles/defaults.h"
#include "screenkit/texts.h"

#include <cstring>

using namespace briskoscreen;
using faderon::Records;
using faderon::State;
namespace text = screenkit::text;

namespace {

class BriskoScreenTest : public testsupport::BriskoFixture {
 protected:
  QStringList visiblePrograms() const {
    QStringList shown;
    for (int16_t p = 0; p < 5; ++p)
      if (screen_->programButton(p)->isVisibleTo(screen_)) shown << screen_->programButton(p)->key();
    return shown;
  }
  QString pressedProgram() const {
    for (int16_t p = 0; p < 5; ++p)
      if (screen_->programButton(p)->value()) return screen_->programButton(p)->key();
    return {};
  }
};

TEST_F(BriskoScreenTest, OpensInSimulationWithDefaultsAndNoBusTraffic) {
  // An aid on the bus: the simulation must not reach it.
  ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  aid_[0] = aids::attach_brisko(0);
  startSimulation();
  State().SelectedManufacturer = {5, 6};
  Records().BriskoParams[1].matrix_gain[0] = 3;  // an earlier edit: replaced by the defaults
  Records().BriskoConfig[0].MANF_reserve_1 = 9;
  State().LeftRead = State().RightRead = true;
  fk::ScopedScript script;
  open();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_TRUE(aid_[0]->log().empty());
  for (int16_t side = 0; side < 2; ++side) {
    brisko::Brisko_Params params{};
    programfiles::DefaultParams_Brisko(params);
    EXPECT_EQ(0, std::memcmp(&params, &Records().BriskoParams[side], sizeof params)) << side;
    brisko::Brisko_Config config{};
    programfiles::DefaultConfig_Brisko(config, side);
    EXPECT_EQ(0, std::memcmp(&config, &Records().BriskoConfig[side], sizeof config)) << side;
  }
  EXPECT_EQ(Records().BriskoConfig[1].MANF_ID, 6);
  EXPECT_FALSE(State().LeftRead);
  EXPECT_FALSE(State().RightRead);
  EXPECT_TRUE(screen_->ScreenReady);
  EXPECT_TRUE(screen_->AutoWrite);  // the hidden box stays checked in simulation
  EXPECT_EQ(screen_->status(2), text::kSingleCurve);
  EXPECT_EQ(screen_->status(3), text::kLeftSide);
  EXPECT_EQ(screen_->status(4), "Edit Program 1");
  EXPECT_EQ(screen_->InputLevel, 50);
  EXPECT_EQ(screen_->InputLevelFaderon->value(), 4);
  EXPECT_EQ(screen_->LbLInputLevel->caption(), "Input Level = 50 dB SPL");
  EXPECT_TRUE(screen_->OptGraphMode[1]->value());
  EXPECT_EQ(visiblePrograms(), QStringList{"prog1"});
  EXPECT_EQ(pressedProgram(), "prog1");
  EXPECT_EQ(screen_->comboCompMode->listCount(), 9);
  EXPECT_EQ(screen_->comboCompMode->listIndex(), 7);
  EXPECT_TRUE(screen_->OptInputMUX[1]->value());
  EXPECT_FALSE(screen_->OptInputMUX[15]->isVisibleTo(screen_));
  EXPECT_FALSE(screen_->FraDirectMode->isVisibleTo(screen_));
  EXPECT_TRUE(screen_->OptVCMode[1]->value());
  EXPECT_TRUE(screen_->FrameVCG->isVisibleTo(screen_));
  EXPECT_EQ(screen_->LabelVCGBottom->caption(), "-20 dB");
  EXPECT_EQ(screen_->LabelVCGMiddle->caption(), "-13 dB");
  EXPECT_EQ(screen_->LabelVCGSetting->caption(), "00.0 dB");
  EXPECT_EQ(screen_->lblTK[2]->caption(), "55dB");
  EXPECT_EQ(screen_->lblMatrixGain->caption(), "-25");
  EXPECT_EQ(screen_->lblMPOFaderon->caption(), "Off");
  EXPECT_EQ(screen_->lblExpTK->caption(), "Off");
  EXPECT_EQ(screen_->ComboMic->listCount(), 10);
  EXPECT_EQ(screen_->ComboReceiver->text(), "Receiver 1");
  EXPECT_EQ(State().BriskoRec, "Receiver 1");
  EXPECT_EQ(screen_->vsldEQ[1]->toolTip(), "<250 Hz");
  EXPECT_EQ(screen_->vsldEQ[12]->toolTip(), "7250 Hz");
  for (const char* hidden : {"ProgA", "ProgB", "ProgC", "ProgD"})
    EXPECT_FALSE(screen_->Toolbar1->button(hidden)->isVisibleTo(screen_)) << hidden;
  EXPECT_EQ(screen_->caption(), " Mirabel Brisko Programmer - version " + screenkit::programVersionNumbers());

  for (const char* key : {"read", "load", "lock"}) {
    script->clear();
    press(key);
    ASSERT_EQ(script->messages(), QStringList{text::kSimulationRefusal}) << key;
    EXPECT_TRUE(script->records()[0].message.title.isEmpty());
  }
  EXPECT_TRUE(screen_->AutoWrite);
  EXPECT_TRUE(aid_[0]->log().empty());

  script->clear();
  ASSERT_TRUE(screen_->menuItem("mnuhelp", 0)->click());
  EXPECT_EQ(script->messages(), QStringList{"Simulating Mirabel Brisko Programmer Version " +
                                            screenkit::programVersionNumbers() + "\rFirmware Version 0.0"});

  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(fk::grabToPng(screen_, dir + "/brisko_screen.png"));
  EXPECT_TRUE(fk::clippedControls(screen_).isEmpty()) << fk::clippedControls(screen_).join("|").toStdString();
}

}  // namespace
