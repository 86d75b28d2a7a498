/*
 * Drives the launchers through the selection window and through direct calls, against a fake
 * device and FakeScreen. The tests check device calls, titles, captions, control visibility and
 * messages. Each test registers FakeScreen under the platform codes it needs. The fixture runs
 * Main so the selection window exists, then clears the script messages and the device call log, so
 * that only each test's own calls are compared.
 */
#include "faderon/ui/launchers.h"
#include "faderon/ui/startup.h"
#include "ui_fixture.h"

namespace {

using faderon::State;

// A stand-in fitting screen with the controls the launchers touch.
class FakeScreen : public fk::Form {
 public:
  // Builds the controls the launchers look up by name. These are a toolbar with four program keys
  // and a read key that must stay visible, and Frame4 holding three hidden labels. There are also
  // four OptInputMUX options captioned Input 1 to 4, and two-member frmCompression and
  // frameEgualizer arrays for the Ferrin sides.
  FakeScreen() : fk::Form(QStringLiteral("FakeScreen")) {
    Toolbar1 = new fk::Toolbar(this, QStringLiteral("Toolbar1"));
    for (const char* k : {"ProgA", "ProgB", "ProgC", "ProgD", "read"}) Toolbar1->addButton(k, k);
    Frame4 = new fk::Frame(this, QStringLiteral("Frame4"));
    Frame4->setVisible(false);
    for (const char* n : {"Label19", "Label20", "Label2"}) {
      labels.push_back(new fk::Label(Frame4, QString::fromUtf8(n)));
      labels.back()->setVisible(false);
    }
    for (int i = 0; i < 4; ++i)
      inputs.add(i, new fk::OptionButton(this, QStringLiteral("OptInputMUX"), QStringLiteral("Input %1").arg(i + 1), i));
    for (int i = 0; i < 2; ++i) {
      compression.add(i, new fk::Frame(this, QStringLiteral("frmCompression"), {}, i));
      equaliser.add(i, new fk::Frame(this, QStringLiteral("frameEgualizer"), {}, i));
    }
  }
  fk::Toolbar* Toolbar1;
  fk::Frame* Frame4;
  std::vector<fk::Label*> labels;
  fk::ControlArray<fk::OptionButton> inputs;
  fk::ControlArray<fk::Frame> compression, equaliser;
  // Records the load step and the registered callbacks in order, so tests can check that
  // display_values follows load.
  std::vector<std::string> log;

 protected:
  void onLoad() override { log.push_back("load"); }
  // Returns to the selection window when closed, which the first test checks after unloading.
  void onUnload(bool&) override { faderon::ShowSelectionWindow(); }
};

class LauncherTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    faderon::Main();  // first run: simulation, Veltra8 chosen
    fk::processEvents();
    script->clear();
    device.calls.clear();
  }
  void TearDown() override {
    if (screen.exists()) screen->unload();
    UiTest::TearDown();
  }
  // Registers the stand-in for the platform codes given.
  void Register(std::initializer_list<int16_t> codes) {
    for (int16_t c : codes) {
      faderon::ScreenEntry e;
      // Every code shares this one screen slot, so tests unload it before the next launch.
      e.form = [this] { return screen.get(); };
      e.display_values = [this] { screen->log.push_back("display_values"); };
      e.FillFields = [this] { screen->log.push_back("FillFields"); };
      faderon::RegisterScreen(c, e);
    }
  }
  // Simulates the circuit of an option and presses the selection key.
  void SelectAndGo(int option) {
    auto* w = faderon::SelectionWindow();
    // In these tests option 13 leads to code 14 and option 11 to code 12.
    fk::clickAsUser(w->optCircuitSelection[option]);
    // Calls caused by picking the option are dropped, so only the selection key's calls are
    // compared.
    device.calls.clear();
    fk::clickAsUser(w->Toolbar1, QStringLiteral("selection"));
    fk::processEvents();
  }
  fk::FormSlot<FakeScreen> screen;
};

TEST_F(LauncherTest, SelectionKeyOpensTheRegisteredScreenOfTheActiveSidesPlatform) {
  Register({14});
  SelectAndGo(13);
  EXPECT_FALSE(faderon::SelectionWindow()->isVisible());
  ASSERT_TRUE(screen.exists());
  EXPECT_TRUE(screen->isVisible());
  EXPECT_EQ(State().ProgrammerTitle, "Veltra 8 Programmer");
  // Only the side channel call is made, and since the screen is registered no message appears.
  EXPECT_EQ(device.calls, std::vector<std::string>{"SetSideChannel(0,14)"});
  EXPECT_TRUE(script->messages().isEmpty());
  // Leaving the screen shows the selection window again.
  screen->unload();
  fk::processEvents();
  EXPECT_TRUE(faderon::SelectionWindow()->isVisible());
}

TEST_F(LauncherTest, AMissingScreenIsNamedAndTheSelectionWindowComesBack) {
  // Code 12 is never registered, yet its side channel is still set before the lookup fails.
  SelectAndGo(11);
  EXPECT_EQ(script->messages(),
            QStringList{QStringLiteral("The Veltra 6 Programmer screen is not available in this version of Faderon.")});
  EXPECT_TRUE(faderon::SelectionWindow()->isVisible());
  ASSERT_FALSE(device.calls.empty());
  EXPECT_EQ(device.calls[0], "SetSideChannel(0,12)");
}

TEST_F(LauncherTest, AScreenWhoseDriverIsMissingDoesNotOpen) {
  Register({14});
  // The hook names a library only for code 14, so the registered screen is refused at the driver
  // check.
  faderon::Device().MissingDriverLibrary = [](int16_t code) {
    return code == 14 ? std::string("libVeltra8.so") : std::string();
  };
  SelectAndGo(13);
  EXPECT_EQ(script->messages(),
            QStringList{QStringLiteral("The Veltra 8 Programmer screen cannot be opened: its driver "
                                       "library libVeltra8.so is not installed beside Faderon.")});
  EXPECT_FALSE(screen.exists() && screen->isVisible());
  EXPECT_TRUE(faderon::SelectionWindow()->isVisible());
}

TEST_F(LauncherTest, QuorlFamilyLaunchersShareOneScreenAndDifferInDriverAndTitle) {
  Register({5, 7, 8, 9});
  struct Case {
    int16_t code;
    const char* title;
  };
  for (const Case& c : {Case{5, "Quorl Programmer"}, Case{7, "QuorlNR Programmer"},
                        Case{8, "Quorl DP8 Programmer"}, Case{9, "Kelvade 150 Programmer"}}) {
    // RLChannel 1 shows up as the first argument of each SetSideChannel call.
    State().RLChannel = 1;
    device.calls.clear();
    faderon::LaunchScreenOf(c.code);
    EXPECT_EQ(State().ProgrammerTitle, c.title);
    EXPECT_EQ(device.calls, std::vector<std::string>{"SetSideChannel(1," + std::to_string(c.code) + ")"});
    EXPECT_TRUE(screen->isVisible());
    screen->unload();
  }
}

TEST_F(LauncherTest, ZK1InputOptionsFollowTheCircuitType) {
  Register({1});
  struct Case {
    int16_t circuit;
    bool visible[4];
    const char* captions[4];
  };
  // Circuit 0 leaves the first option's built caption Input 1, because nullptr keeps captions;
  // circuits 1 and 50 take the default branch and hide the first two options.
  const Case cases[] = {
      {0, {false, true, true, true}, {"Input 1", "Input 1", "Input 2", "Input 3"}},
      {3, {false, true, true, true}, {"", "T-Coil", "Aux", "Mic"}},
      {1, {false, false, true, true}, {"Input 1", "Input 2", "T-Coil", "Mic"}},
      {50, {false, false, true, true}, {"Input 1", "Input 2", "T-Coil", "Mic"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.circuit);
    // Both sides get the same type, so the side bit taken from ActiveEar does not matter.
    State().CircuitType = {c.circuit, c.circuit};
    faderon::Launch_ZK1_GUI();
    EXPECT_EQ(screen->caption(), QStringLiteral(" Mirabel 2CH Programmer - version 1.0.0"));
    EXPECT_EQ(State().ProgrammerTitle, "Mirabel 2CH Programmer");
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(screen->inputs[i]->isVisible(), c.visible[i]) << i;
      EXPECT_EQ(screen->inputs[i]->caption(), QString::fromUtf8(c.captions[i])) << i;
    }
    screen->unload();
  }
}

TEST_F(LauncherTest, CodesWithoutTheirOwnLauncherOpenTheZK1Screen) {
  Register({1});
  // Neither 0 nor 10 has a case in LaunchScreenOf, so both set side channel code 1 and show the
  // ZK1 screen.
  for (int16_t code : {int16_t{0}, int16_t{10}}) {
    device.calls.clear();
    faderon::LaunchScreenOf(code);
    EXPECT_EQ(device.calls, std::vector<std::string>{"SetSideChannel(0,1)"});
    EXPECT_TRUE(screen->isVisible());
    screen->unload();
  }
}

TEST_F(LauncherTest, EveryScreenOpensWithoutTheSpecialMode) {
  Register({1, 11});
  for (int16_t code : {int16_t{1}, int16_t{11}}) {
    // Set before each launch to show that a ZK1 screen and a LaunchShown screen both clear it.
    State().SpecialMode = true;
    faderon::LaunchScreenOf(code);
    EXPECT_FALSE(State().SpecialMode) << code;
    screen->unload();
  }
}

TEST_F(LauncherTest, LoadedKindScreensAreSetUpThenAskedToDisplay) {
  Register({2, 3, 4});
  faderon::Launch_ZK2_GUI();
  EXPECT_EQ(device.calls, (std::vector<std::string>{"SetSideChannel(0,2)", "ZK_set_platform_id(5)"}));
  EXPECT_EQ(screen->caption(), QStringLiteral(" Mirabel 4-Channel Programmer - version 1.0.0"));
  EXPECT_TRUE(screen->Frame4->isVisible());
  EXPECT_TRUE(screen->labels[0]->isVisible() && screen->labels[1]->isVisible());
  // ZK2 shows Label19 and Label20 only; Label2 belongs to the ZK3 setup checked below.
  EXPECT_FALSE(screen->labels[2]->isVisible());
  for (const char* k : {"ProgA", "ProgB", "ProgC", "ProgD"}) EXPECT_TRUE(screen->Toolbar1->button(k)->isHidden());
  EXPECT_FALSE(screen->Toolbar1->button("read")->isHidden());
  EXPECT_EQ(screen->log, (std::vector<std::string>{"load", "display_values"}));
  screen->unload();

  faderon::Launch_ZK3_GUI();
  EXPECT_EQ(State().ProgrammerTitle, "Mirabel 4CH NR/NR+ Programmer");
  EXPECT_TRUE(screen->labels[1]->isVisible() && screen->labels[2]->isVisible());
  screen->unload();

  faderon::Launch_Brisko_GUI();
  EXPECT_EQ(screen->caption(), QStringLiteral(" Mirabel Brisko Programmer - version 1.0.0"));
  EXPECT_EQ(State().ProgrammerTitle, "Mirabel Brisko Programmer");
}

TEST_F(LauncherTest, FerrinScreenOpensWithTheActiveSidesFrames) {
  Register({6});
  State().RLChannel = 1;
  // ActiveEar starts at 0 to show that the launcher overwrites it from RLChannel.
  State().ActiveEar = 0;
  State().CurrentProgram = 2;
  faderon::Launch_ZRV_GUI();
  EXPECT_EQ(State().ActiveEar, 1);
  EXPECT_FALSE(screen->compression[0]->isVisible());
  EXPECT_TRUE(screen->compression[1]->isVisible());
  EXPECT_FALSE(screen->equaliser[0]->isVisible());
  EXPECT_TRUE(screen->equaliser[1]->isVisible());
  // No SetSideChannel call is expected, because this launcher makes only the program call.
  EXPECT_EQ(device.calls, std::vector<std::string>{"Ferrin_Set_active_program(2)"});
  EXPECT_EQ(State().ProgrammerTitle, "Ferrin Programmer");
  EXPECT_EQ(screen->log, (std::vector<std::string>{"load", "FillFields", "display_values"}));
}

TEST_F(LauncherTest, SelectionKeyDetectsFirstWithADeviceInterfaceAndOpensNothingWhenNothingIsFound) {
  Register({14});
  auto* w = faderon::SelectionWindow();
  fk::chooseAsUser(w->mnuprogrammer[0]);  // HI-PRO, the fake initialises
  script->clear();
  device.calls.clear();
  fk::clickAsUser(w->Toolbar1, QStringLiteral("selection"));
  // Each press with the device interface chosen runs DetectSide twice while no matching pair is
  // found, and nothing opens.
  EXPECT_EQ(device.CountPrefix("DetectSide"), 2);
  EXPECT_FALSE(screen.exists());
  EXPECT_TRUE(w->isVisible());

  // A mismatched pair: detects again on every press and opens nothing.
  device.aid[0] = {3, 6, 4, 9};
  device.aid[1] = {14, 23, 1, 0};
  for (int i = 0; i < 2; ++i) {
    device.calls.clear();
    fk::clickAsUser(w->Toolbar1, QStringLiteral("selection"));
    EXPECT_EQ(device.CountPrefix("DetectSide"), 2);
    EXPECT_FALSE(screen.exists());
  }
  // A pair found: the screen opens without detecting again afterwards.
  device.aid[0] = {14, 23, 1, 0};
  fk::clickAsUser(w->Toolbar1, QStringLiteral("selection"));
  ASSERT_TRUE(screen.exists());
  EXPECT_TRUE(screen->isVisible());
  screen->unload();
  device.calls.clear();
  fk::clickAsUser(w->Toolbar1, QStringLiteral("selection"));
  // Once a pair has opened the screen, a later press skips detection entirely.
  EXPECT_EQ(device.CountPrefix("DetectSide"), 0);
}

}  // namespace
