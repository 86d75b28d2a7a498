// The selection window over the real device layer and drivers: HI-PRO with virtual aids.
#include <faderon_device/binding.h>
#include <vbus/vbus.h>

#include "faderon/error_text.h"
#include "faderon/ui/startup.h"
#include "ui_fixture.h"

namespace {

using faderon::State;

class SelectionOverHipro : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // This fixture drives the real device layer over the virtual bus, and each test configures its
    // aids through StartWithAids.
    faderon::UseRealDevice();
    Store("Active_Programmer", "Active_Programmer", "0");
  }
  void TearDown() override {
    UiTest::TearDown();
    // The virtual bus is emptied after the base teardown, so the next test starts with no aids and
    // no box, the same configuration NoBoxConnectedCannotConnect uses.
    vbus_configure("");
  }
  faderon::frmSelection* StartWithAids(const char* aids) {
    // The configuration string lists each side's aid and the box type, separated by semicolons.
    // vbus_configure returns 0 when it accepts the string.
    EXPECT_EQ(vbus_configure(aids), 0);
    faderon::Main();
    fk::processEvents();
    script->clear();  // drivers not yet installed are named at start-up
    return faderon::SelectionWindow();
  }
  static QString Version(int side) {
    // AmpVersion holds two entries per side: side 0 reads indices 0 and 1, and side 1 reads 2 and
    // 3. For example, entries 1 and 2 give "Amp ver: 1.2".
    return QStringLiteral("Amp ver: %1.%2").arg(State().AmpVersion[2 * side]).arg(State().AmpVersion[2 * side + 1]);
  }
};

TEST_F(SelectionOverHipro, DetectFindsAVeltra8Pair) {
  auto* w = StartWithAids("left=veltra8;right=veltra8;boxes=hipro");
  EXPECT_TRUE(State().InterfaceReady);
  w->cmdDetect->click();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  // A pair is expected as kDetectBoth with platform 14 on both sides, the left ear active, and
  // option 13 set in the left-detected colour.
  EXPECT_EQ(State().DetectState, faderon::kDetectBoth);
  EXPECT_EQ(State().PlatformCode, (std::array<int16_t, 2>{14, 14}));
  EXPECT_EQ(State().ActiveEar, 0);
  EXPECT_TRUE(w->optCircuitSelection[13]->value());
  EXPECT_EQ(fk::foreColor(w->optCircuitSelection[13]), faderon::kOptionDetectedLeft);
  EXPECT_EQ(w->lblLeftVersion->caption(), Version(0));
  EXPECT_EQ(w->lblRightVersion->caption(), Version(1));
  // The virtual Veltra8 aids answer firmware 1.2.
  EXPECT_EQ(w->lblLeftVersion->caption(), QStringLiteral("Amp ver: 1.2"));
  EXPECT_EQ(w->lblRightVersion->caption(), QStringLiteral("Amp ver: 1.2"));
  EXPECT_TRUE(w->picRL[0]->isVisible() && w->picRL[1]->isVisible());
}

// The identity aids of the ZK family are found as their own platforms: id_zk3 (chip 6,
// firmware 4.0) as ZK3, id_zk2 as ZK2.
TEST_F(SelectionOverHipro, ZkIdentityAidsAreTheirOwnPlatforms) {
  auto* w = StartWithAids("left=id_zk3;right=id_zk3;boxes=hipro");
  w->cmdDetect->click();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(State().PlatformCode, (std::array<int16_t, 2>{3, 3}));
  EXPECT_TRUE(w->optCircuitSelection[3]->value());
  EXPECT_EQ(w->lblLeftVersion->caption(), QStringLiteral("Amp ver: 4.0"));
}

TEST_F(SelectionOverHipro, ZkTwoIdentityAidIsAZkTwo) {
  auto* w = StartWithAids("left=id_zk2;right=id_zk2;boxes=hipro");
  w->cmdDetect->click();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(State().PlatformCode, (std::array<int16_t, 2>{2, 2}));
  EXPECT_TRUE(w->optCircuitSelection[2]->value());
}

TEST_F(SelectionOverHipro, OnlyARightAidIsShownInRed) {
  auto* w = StartWithAids("right=veltra8;boxes=hipro");
  w->cmdDetect->click();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(State().DetectState, faderon::kDetectRightOnly);
  // With only the right aid present, the right ear becomes active and option 13 takes the
  // right-detected colour.
  EXPECT_EQ(State().ActiveEar, 1);
  EXPECT_EQ(fk::foreColor(w->optCircuitSelection[13]), faderon::kOptionDetectedRight);
  EXPECT_FALSE(w->picRL[0]->isVisible());
  EXPECT_TRUE(w->picRL[1]->isVisible());
  EXPECT_EQ(w->lblRightVersion->caption(), Version(1));
}

TEST_F(SelectionOverHipro, AMismatchedPairIsRefusedAndCleared) {
  auto* w = StartWithAids("left=id_zk3;right=veltra8;boxes=hipro");
  w->cmdDetect->click();
  // The mismatch notice is followed by error 2, whose text comes from ErrorText so the check
  // follows its wording.
  const QString error2 = QStringLiteral("Error #2 - ") + QString::fromStdString(faderon::ErrorText(2));
  EXPECT_EQ(script->messages(),
            (QStringList{QStringLiteral("Mismatched pair: Both sides must have same circuit type for "
                                        "binaural use in Faderon."),
                         error2}));
  ASSERT_FALSE(script->records().empty());
  // The first of the two boxes offers OK and Cancel.
  EXPECT_EQ(script->records()[0].message.buttons, fk::MsgButtons::OKCancel);
  EXPECT_EQ(State().DetectState, faderon::kDetectMismatch);
  // Both platform codes are cleared to 0 and option 13 is unset, so a refused pair leaves nothing
  // selected.
  EXPECT_EQ(State().PlatformCode, (std::array<int16_t, 2>{0, 0}));
  EXPECT_TRUE(faderon::SelectionWindow()->isVisible());
  EXPECT_EQ(w->optCircuitSelection[13]->value(), false);
}

TEST_F(SelectionOverHipro, NoBoxConnectedCannotConnect) {
  auto* w = StartWithAids("");
  EXPECT_FALSE(State().InterfaceReady);
  // Choosing the interface still records "0" in the store even though the connection fails.
  EXPECT_TRUE(fk::chooseAsUser(w->mnuprogrammer[0]));
  EXPECT_EQ(script->messages(), QStringList{QStringLiteral("Unable to connect to programmer.")});
  EXPECT_EQ(Stored("Active_Programmer", "Active_Programmer"), "0");
  script->clear();
  // Detect tries to connect again and reports the same message.
  w->cmdDetect->click();
  EXPECT_EQ(script->messages(), QStringList{QStringLiteral("Unable to connect to programmer.")});
}

TEST_F(SelectionOverHipro, SelectionKeyDetectsAndOpensTheVeltra8Screen) {
  // The screen for platform code 14 is registered before start-up, so the "selection" toolbar key
  // can detect the pair and then open it in place of the hidden selection window.
  fk::FormSlot<fk::Form> screen([] { return new fk::Form(QStringLiteral("Main_Veltra8_GUI")); });
  faderon::RegisterScreen(14, {[&] { return screen.get(); }, {}, {}});
  auto* w = StartWithAids("left=veltra8;right=veltra8;boxes=hipro");
  fk::clickAsUser(w->Toolbar1, QStringLiteral("selection"));
  ASSERT_TRUE(screen.exists());
  EXPECT_TRUE(screen->isVisible());
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(State().ProgrammerTitle, "Veltra 8 Programmer");
  EXPECT_EQ(State().LastResult, 0);
  // Unloading the registered screen stops it from outliving the test.
  screen->unload();
}

}  // namespace
