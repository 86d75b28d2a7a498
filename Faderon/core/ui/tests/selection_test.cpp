/*
 * Exercises the amplifier-selection window against a fake device and scripted message boxes. It
 * covers the first-run start in simulation, a start with a stored interface, the circuit option
 * layout, the interface menu, Detect outcomes, circuit and manufacturer choices, the tools
 * launchers, and closing and exit, plus message boxes and start-up globals. Start runs Main and
 * pumps events before returning the window, and StartWith stores an interface first so the
 * first-run message is skipped. Results are read from State(), from the settings store through
 * Stored, and from the fake device's call log. Many tests clear that log just before the action
 * they check, so counts cover only that action.
 */
#include <QDir>
#include <QFileInfo>

#include <cstdlib>

#include "formkit/testing.h"
#include "faderon/error_text.h"
#include "faderon/file_utilities.h"
#include "faderon/program_folder.h"
#include "faderon/report.h"
#include "faderon/ui/frm_preferences.h"
#include "faderon/ui/launchers.h"
#include "faderon/ui/startup.h"
#include "ui_fixture.h"

namespace {

using faderon::State;
using uitest::FakeAid;

// Message comparisons are exact, so this text, including its \r\r breaks, must match what start-up
// shows character for character.
const QString kFirstRun = QStringLiteral(
    "You are starting in Simulation mode. You can choose a Circuit then click the right arrow on "
    "the toolbar to use Faderon without any real devices connected.\r\rTo work with a real "
    "device, plug the programmer into your computer and the device into the programmer then "
    "choose your programmer type under the menu 'Programming Interface'. Then press 'Detect'. "
    "Once your device is detected click the right arrow on the toolbar to go to the Faderon "
    "window.");
const QString kUnable = QStringLiteral("Unable to connect to programmer.");
const QString kMismatch = QStringLiteral(
    "Mismatched pair: Both sides must have same circuit type for binaural use in Faderon.");

// Builds "Error #<code> - " followed by ErrorText(code); for example, ErrorMessage(2) is the text
// shown after a failed or mismatched Detect.
QString ErrorMessage(int code) {
  return QStringLiteral("Error #%1 - ").arg(code) + QString::fromStdString(faderon::ErrorText(code));
}

class SelectionTest : public uitest::UiTest {
 protected:
  faderon::frmSelection* Start() {
    faderon::Main();
    fk::processEvents();
    return faderon::SelectionWindow();
  }
  // Starts with a stored device interface (no first-run message).
  faderon::frmSelection* StartWith(int programmer) {
    Store("Active_Programmer", "Active_Programmer", std::to_string(programmer));
    return Start();
  }
  // Collects the keys of every set circuit option in the container's iteration order. An empty
  // vector means no circuit is marked.
  std::vector<int> SelectedOptions(faderon::frmSelection* w) {
    std::vector<int> v;
    for (auto& [i, o] : w->optCircuitSelection)
      if (o->value()) v.push_back(i);
    return v;
  }
};

TEST_F(SelectionTest, FirstRunStartsInSimulationWithTheFirstRunMessageAndTheVeltra8Circuit) {
  auto* w = Start();
  const auto& s = State();
  EXPECT_EQ(script->messages(), QStringList{kFirstRun});
  // Interface 2 is the simulation interface. Its menu item is 4, as InterfaceOfMenuItem(4) == 2
  // confirms.
  EXPECT_EQ(s.Active_Programmer, 2);
  EXPECT_TRUE(s.SimulationMode);
  EXPECT_EQ(s.DetectState, faderon::kDetectBoth);
  EXPECT_TRUE(s.LeftPresent && s.RightPresent);
  EXPECT_TRUE(s.PlusVariant[0] && s.PlusVariant[1]);
  EXPECT_EQ(s.PlatformCode, (std::array<int16_t, 2>{14, 14}));
  EXPECT_EQ(s.CircuitType, (std::array<int16_t, 2>{23, 23}));
  EXPECT_EQ(s.ActiveEar, 0);
  EXPECT_EQ(s.RLChannel, 0);
  EXPECT_EQ(s.VersionText, "Faderon Software v1.0.0");
  EXPECT_EQ(w->caption(), QStringLiteral("Faderon Software v1.0.0 - Amplifier Selection"));
  EXPECT_TRUE(s.LoggingOn);

  for (int i = 0; i < 6; ++i) EXPECT_EQ(w->mnuprogrammer[i]->isChecked(), i == 4) << i;
  EXPECT_TRUE(w->mnuprogrammer[5]->isVisible());
  // Both simulated sides carry the plus variant, so option 7 reads "Tamsel plus".
  EXPECT_EQ(w->optCircuitSelection[7]->caption(), QStringLiteral("Tamsel plus"));
  // After activation the simulated circuit shows as detected on the left side.
  EXPECT_EQ(SelectedOptions(w), std::vector<int>{13});
  EXPECT_EQ(fk::foreColor(w->optCircuitSelection[13]), faderon::kOptionDetectedLeft);
  EXPECT_TRUE(w->picRL[0]->isVisible() && w->picRL[1]->isVisible());
  EXPECT_EQ(w->lblLeftVersion->caption(), QStringLiteral("Simulate"));
  EXPECT_EQ(w->lblRightVersion->caption(), QStringLiteral("Simulate"));
  // Activation initialises the drivers once and turns on audio for platform 14 once.
  EXPECT_EQ(device.Count("InitAllDrivers"), 1);
  EXPECT_EQ(device.Count("AudioOnPlatform(14,0)"), 1);
  EXPECT_EQ(w->cbManf->text(), faderon::frmSelection::ManufacturerName(0));
  // The manufacturer list holds 257 entries, and index 0 is shown at start.
  EXPECT_EQ(w->cbManf->listCount(), 257);
}

TEST_F(SelectionTest, CircuitOptionsAreLaidOutInTwoColumnsOfSevenRows) {
  auto* w = Start();
  EXPECT_FALSE(w->optCircuitSelection[9]->isVisible());
  // Option 9 is hidden and skipped, so the right column has six rows. Each row steps 380 twips
  // down from 340; for example, row 3 is at 340 + 1140 = 1480.
  const std::vector<int> left{0, 1, 2, 3, 4, 5, 6}, right{7, 8, 10, 11, 12, 13};
  for (size_t r = 0; r < left.size(); ++r) {
    EXPECT_EQ(fk::left(w->optCircuitSelection[left[r]]), 120);
    EXPECT_EQ(fk::top(w->optCircuitSelection[left[r]]), 340 + 380 * r);
  }
  for (size_t r = 0; r < right.size(); ++r) {
    EXPECT_EQ(fk::left(w->optCircuitSelection[right[r]]), 2880);
    EXPECT_EQ(fk::top(w->optCircuitSelection[right[r]]), 340 + 380 * r);
  }
  // The frame, Detect button, manufacturer frame and window bottom stack with gaps of 300, 300 and
  // 800 twips.
  EXPECT_EQ(fk::height(w->FraSelection), 3110);
  EXPECT_EQ(fk::top(w->cmdDetect), fk::top(w->FraSelection) + 3110 + 300);
  EXPECT_EQ(fk::top(w->frmManufactureSelection), fk::top(w->cmdDetect) + fk::height(w->cmdDetect) + 300);
  EXPECT_EQ(fk::height(w), fk::top(w->frmManufactureSelection) + fk::height(w->frmManufactureSelection) + 800);
  // Centred horizontally when the load step placed them; the scale origin (100, 100) it set
  // afterwards shifts the coordinates of the controls on the window, not their places.
  EXPECT_EQ(w->scaleLeft(), 100);
  EXPECT_EQ(w->scaleTop(), 100);
  EXPECT_NEAR(fk::left(w->cmdDetect) - 100, (fk::width(w) - fk::width(w->cmdDetect)) / 2, 15);
  EXPECT_NEAR(fk::left(w->frmManufactureSelection) - 100,
              (fk::width(w) - fk::width(w->frmManufactureSelection)) / 2, 15);
  EXPECT_NEAR(fk::left(w->cbManf), (fk::width(w->frmManufactureSelection) - fk::width(w->cbManf)) / 2, 15);
  // The frame's pixel position equals the plain twip conversion of 150 and 1500, showing that the
  // scale origin of 100 did not move it.
  EXPECT_EQ(w->FraSelection->x(), fk::toPixelsX(150));
  EXPECT_EQ(w->FraSelection->y(), fk::toPixelsY(1500));
}

TEST_F(SelectionTest, ScreenshotInSimulation) {
  auto* w = Start();
  // Unlike the preferences screenshot, this one requires FADERON_BIN_DIR and fails without it.
  const char* bin = std::getenv("FADERON_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  const QString dir = QString::fromUtf8(bin) + QStringLiteral("/../screenshots");
  QDir().mkpath(dir);
  const QString path = dir + QStringLiteral("/frmSelection-simulation.png");
  QFile::remove(path);
  ASSERT_TRUE(fk::grabToPng(w, path));
  // An empty list of clipped controls joins to an empty string.
  EXPECT_EQ(fk::clippedControls(w).join("\n").toStdString(), "");
  EXPECT_GT(QFileInfo(path).size(), 1000);
}

TEST_F(SelectionTest, StoredDeviceInterfaceStartsWithoutMessageAndReportsNoInitFailure) {
  // An init result of 1 makes InitAllDrivers fail. A stored interface reports that failure only
  // through LastResult, with no message box.
  device.initResult = 1;
  auto* w = StartWith(0);
  EXPECT_TRUE(script->messages().isEmpty());
  EXPECT_FALSE(State().SimulationMode);
  EXPECT_EQ(State().DetectState, faderon::kDetectNone);
  EXPECT_TRUE(w->mnuprogrammer[0]->isChecked());
  EXPECT_FALSE(w->mnuprogrammer[4]->isChecked());
  EXPECT_FALSE(w->picRL[0]->isVisible());
  EXPECT_TRUE(SelectedOptions(w).empty());
  EXPECT_EQ(State().LastResult, 1);
  EXPECT_FALSE(State().InterfaceReady);
}

TEST_F(SelectionTest, ChoosingAnInterfaceSavesItClosesAndInitialisesTheDrivers) {
  auto* w = Start();
  script->clear();
  device.calls.clear();
  device.initResult = 1;  // no box connected
  // Choosing an interface closes all drivers first and then initialises them once, which is why
  // the call log must start with CloseAllDrivers.
  ASSERT_TRUE(fk::chooseAsUser(w->mnuprogrammer[0]));
  EXPECT_EQ(State().Active_Programmer, 0);
  EXPECT_EQ(Stored("Active_Programmer", "Active_Programmer"), "0");
  EXPECT_EQ(script->messages(), QStringList{kUnable});
  ASSERT_GE(device.calls.size(), 2u);
  EXPECT_EQ(device.calls.front(), "CloseAllDrivers");
  EXPECT_EQ(device.Count("InitAllDrivers"), 1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(w->mnuprogrammer[i]->isChecked(), i == 0) << i;
  EXPECT_FALSE(State().SimulationMode);
  EXPECT_FALSE(w->lblLeftVersion->isVisible());
  EXPECT_FALSE(w->picRL[1]->isVisible());
  // With no aid present on the new interface, option 7 drops "plus".
  EXPECT_EQ(w->optCircuitSelection[7]->caption(), QStringLiteral("Tamsel"));

  // The simulated Veltra8 pair is forgotten: nothing is detected on the new interface, so
  // no option is marked and no audio-on reaches the hardware.
  EXPECT_EQ(State().PlatformCode, (std::array<int16_t, 2>{0, 0}));
  EXPECT_EQ(State().DetectState, faderon::kDetectNone);
  EXPECT_FALSE(State().LeftPresent || State().RightPresent);
  // Hiding and showing the window re-runs activation, which in simulation would send
  // AudioOnPlatform; here no AudioOn call may reach the device.
  w->hide();
  w->show();
  fk::processEvents();
  EXPECT_EQ(device.CountPrefix("AudioOn"), 0);
  EXPECT_TRUE(SelectedOptions(w).empty());

  // Back to simulation.
  device.initResult = 0;
  script->clear();
  ASSERT_TRUE(fk::chooseAsUser(w->mnuprogrammer[4]));
  EXPECT_TRUE(script->messages().isEmpty());
  // Menu item 4 stores interface 2.
  EXPECT_EQ(Stored("Active_Programmer", "Active_Programmer"), "2");
  EXPECT_TRUE(State().SimulationMode);
  EXPECT_EQ(State().DetectState, faderon::kDetectBoth);
  EXPECT_EQ(w->lblRightVersion->caption(), QStringLiteral("Simulate"));
  EXPECT_TRUE(w->picRL[0]->isVisible());
  EXPECT_EQ(w->optCircuitSelection[7]->caption(), QStringLiteral("Tamsel plus"));
}

TEST_F(SelectionTest, InterfaceMenuItemsStandForTheirInterfaceNumbers) {
  // Menu items 0 to 5 map to interfaces 0, 1, 4, 5, 2, 3. An unknown item gives interface 0, and
  // an unknown interface gives item 4.
  const int expected[6] = {0, 1, 4, 5, 2, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(faderon::frmSelection::InterfaceOfMenuItem(i), expected[i]);
  EXPECT_EQ(faderon::frmSelection::InterfaceOfMenuItem(9), 0);
  EXPECT_EQ(faderon::frmSelection::MenuItemOfInterface(3), 5);
  EXPECT_EQ(faderon::frmSelection::MenuItemOfInterface(7), 4);
}

TEST_F(SelectionTest, DetectIsRefusedInSimulation) {
  auto* w = Start();
  script->clear();
  w->cmdDetect->click();
  EXPECT_EQ(script->messages(),
            QStringList{QStringLiteral("Simulation Mode - Change Programming Interface before using Detect")});
  EXPECT_EQ(device.CountPrefix("DetectSide"), 0);
}

TEST_F(SelectionTest, DetectInitialisesAnInterfaceThatIsNotReady) {
  device.initResult = 1;
  auto* w = StartWith(0);
  w->cmdDetect->click();
  EXPECT_EQ(script->messages(), QStringList{kUnable});
  // One InitAllDrivers call comes from start-up and a second from Detect. Because both fail,
  // neither side is probed.
  EXPECT_EQ(device.Count("InitAllDrivers"), 2);
  EXPECT_EQ(device.CountPrefix("DetectSide"), 0);
}

TEST_F(SelectionTest, DetectOutcomes) {
  struct Case {
    const char* name;
    FakeAid left, right;
    int16_t state;
    int16_t activeEar;
    int option;  // -1: none
    fk::VbColor colour;
    QStringList messages;
  };
  // FakeAid fields are positional: platform, circuit type, and two version numbers, plus a flag
  // used in the Tamsel test. For example, v8r reads back as "Amp ver: 2.5".
  const FakeAid v8{14, 23, 1, 7}, v8r{14, 23, 2, 5}, zk3{3, 6, 4, 9};
  const std::vector<Case> cases = {
      {"both", v8, v8r, 3, 0, 13, faderon::kOptionDetectedLeft, {}},
      {"left only", v8, {}, 1, 0, 13, faderon::kOptionDetectedLeft, {}},
      {"right only", {}, v8r, 2, 1, 13, faderon::kOptionDetectedRight, {}},
      {"none", {}, {}, 49, 1, -1, 0, {ErrorMessage(2)}},
      {"mismatch", zk3, v8r, 98, 1, -1, 0, {kMismatch, ErrorMessage(2)}},
  };
  auto* w = StartWith(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.aid[0] = c.left;
    device.aid[1] = c.right;
    // The log is cleared so its first two entries must be the probes of side 0 and side 1, in that
    // order, for every case.
    device.calls.clear();
    script->clear();
    w->cmdDetect->click();
    const auto& s = State();
    EXPECT_EQ(script->messages(), c.messages);
    EXPECT_EQ(s.DetectState, c.state);
    EXPECT_EQ(s.ActiveEar, c.activeEar);
    EXPECT_EQ(s.RLChannel, c.activeEar);
    EXPECT_EQ(SelectedOptions(w), c.option < 0 ? std::vector<int>{} : std::vector<int>{c.option});
    if (c.option >= 0) { EXPECT_EQ(fk::foreColor(w->optCircuitSelection[c.option]), c.colour); }
    EXPECT_EQ(device.calls[0], "DetectSide(0)");
    EXPECT_EQ(device.calls[1], "DetectSide(1)");
    // A side's picture is shown only when that side held an aid and the pair was not refused as a
    // mismatch (state 98).
    EXPECT_EQ(w->picRL[0]->isVisible(), c.left.platform != 0 && c.state != 98);
    EXPECT_EQ(w->picRL[1]->isVisible(), c.right.platform != 0 && c.state != 98);
    if (c.state == 98) {
      EXPECT_EQ(s.PlatformCode, (std::array<int16_t, 2>{0, 0}));
    }
  }
  // The last outcome shown in detail: right only.
  device.aid[0] = {};
  device.aid[1] = v8r;
  device.calls.clear();
  w->cmdDetect->click();
  EXPECT_EQ(w->lblRightVersion->caption(), QStringLiteral("Amp ver: 2.5"));
  EXPECT_EQ(w->lblLeftVersion->caption(), QString());
  EXPECT_TRUE(State().AidDetected);
  EXPECT_EQ(device.Count("AudioOn(side 1)"), 1);
  EXPECT_EQ(device.Count("AudioOnPlatform(14,0)"), 1);
  // Both found: the right side's audio first, then the left side selected and its audio on.
  device.aid[0] = v8;
  device.calls.clear();
  w->cmdDetect->click();
  // With both aids, the right side's audio comes on first. Then the channel is set to side 0 on
  // platform 14, and the left side's audio and platform audio follow.
  const std::vector<std::string> expected{"DetectSide(0)",      "DetectSide(1)",    "AudioOn(side 1)",
                                          "SetSideChannel(0,14)", "AudioOn(side 0)", "AudioOnPlatform(14,0)"};
  EXPECT_EQ(device.calls, expected);
  EXPECT_EQ(w->lblLeftVersion->caption(), QStringLiteral("Amp ver: 1.7"));
}

TEST_F(SelectionTest, TamselCaptionFollowsThePlusVariantOfEverySideThatHoldsAnAid) {
  struct Case {
    FakeAid left, right;
    const char* caption;
  };
  // The caption says "plus" only when every side that holds an aid has the plus flag. An empty
  // side is ignored, as the third and fourth cases show.
  const FakeAid plus{6, 70, 5, 0, true}, plain{6, 70, 4, 0, false};
  const std::vector<Case> cases = {{plus, plus, "Tamsel plus"},
                                   {plus, plain, "Tamsel"},
                                   {{}, plus, "Tamsel plus"},
                                   {plain, {}, "Tamsel"}};
  auto* w = StartWith(0);
  for (const Case& c : cases) {
    device.aid[0] = c.left;
    device.aid[1] = c.right;
    w->cmdDetect->click();
    EXPECT_EQ(w->optCircuitSelection[7]->caption(), QString::fromUtf8(c.caption));
    EXPECT_TRUE(w->optCircuitSelection[7]->value());
  }
  // Each of the four detects turns on platform-6 audio at least once.
  EXPECT_GE(device.CountPrefix("AudioOnPlatform(6,0)"), 4);
}

TEST_F(SelectionTest, CircuitOptionsInSimulationAndWithADeviceInterface) {
  auto* w = Start();
  // In simulation, clicking option 6 sets platform 7, circuit type 16 and version entries of 2 on
  // both sides. It shows the option in the simulated colour and returns option 13 to plain.
  fk::clickAsUser(w->optCircuitSelection[6]);
  EXPECT_EQ(State().PlatformCode, (std::array<int16_t, 2>{7, 7}));
  EXPECT_EQ(State().ScreenPlatformCode, (std::array<int16_t, 2>{7, 7}));
  EXPECT_EQ(State().CircuitType, (std::array<int16_t, 2>{16, 16}));
  EXPECT_EQ(State().AmpVersion[0], 2);
  EXPECT_EQ(State().AmpVersion[2], 2);
  EXPECT_EQ(fk::foreColor(w->optCircuitSelection[6]), faderon::kOptionSimulated);
  EXPECT_EQ(fk::foreColor(w->optCircuitSelection[13]), faderon::kOptionPlain);
  fk::clickAsUser(w->optCircuitSelection[7]);
  EXPECT_EQ(State().PlatformCode[0], 6);
  EXPECT_EQ(State().CircuitType[1], 70);
  EXPECT_EQ(State().AmpVersion[0], 0);

  device.initResult = 1;
  // Once a device interface is chosen, clicking a circuit option is refused with a hint, and
  // nothing is selected.
  fk::chooseAsUser(w->mnuprogrammer[0]);
  script->clear();
  fk::clickAsUser(w->optCircuitSelection[2]);
  EXPECT_EQ(script->messages(),
            QStringList{QStringLiteral("Use Detect to find the attached device(s) - If no device is "
                                       "attached use simulation mode")});
  EXPECT_TRUE(SelectedOptions(w).empty());
  EXPECT_EQ(State().PlatformCode, (std::array<int16_t, 2>{0, 0}));
}

TEST_F(SelectionTest, ManufacturerListSetsBothSides) {
  auto* w = Start();
  // One list index is written to both sides.
  w->cbManf->setListIndex(31);
  EXPECT_EQ(State().SelectedManufacturer, (std::array<int16_t, 2>{31, 31}));
  w->cbManf->setListIndex(0);
  EXPECT_EQ(State().SelectedManufacturer, (std::array<int16_t, 2>{0, 0}));
}

// "Change Mics" and "Change Receivers" run the picker of the program folder (the folder whose
// tables the screens read), with the window hidden until it ends.
TEST_F(SelectionTest, ToolsMenuRunsThePickersOfTheProgramFolder) {
  const std::string folder = std::string(std::getenv("FADERON_TEST_TMP")) + "/picker program";
  QDir().mkpath(QString::fromStdString(folder));
  for (const char* name : {"Pickmic", "Pickrec"}) {
    const std::string path = folder + "/" + name;
    // Each script appends a line to a .ran file beside itself, so the file's existence proves the
    // launcher ran it.
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "#!/bin/sh\necho ran >> \"$(dirname \"$0\")/%s.ran\"\n", name);
    std::fclose(f);
    // The owner's execute bit is needed for the script to run.
    QFile::setPermissions(QString::fromStdString(path),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  faderon::SetProgramFolder(folder);
  auto* w = Start();
  EXPECT_TRUE(fk::chooseAsUser(w->mnuLaunchMicSelector));
  // The window is shown again once the picker has ended.
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(fk::chooseAsUser(w->mnuLaunchReceiverSelector));
  // The program folder is reset before the checks so later tests do not launch from it.
  faderon::SetProgramFolder("");
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/Pickmic.ran")));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/Pickrec.ran")));
  EXPECT_EQ(w->mnuLaunchMicSelector->caption(), "Change Mics");
  EXPECT_EQ(w->mnuLaunchReceiverSelector->caption(), "Change Receivers");
  EXPECT_EQ(w->mnuVoicePrompts->caption(), "Voice Prompts");
  EXPECT_EQ(w->mnuTools->caption(), "&Tools");
}

TEST_F(SelectionTest, HiddenSideOptionsSelectTheSideOnTheZkDriver) {
  auto* w = Start();
  // Setting hidden side option 1 selects the right side and sends SetSideChannel(1,1) to the
  // driver.
  w->Option1[1]->setValue(true);
  EXPECT_EQ(State().ActiveEar, 1);
  EXPECT_EQ(State().RLChannel, 1);
  EXPECT_EQ(device.Count("SetSideChannel(1,1)"), 1);
}

TEST_F(SelectionTest, ClosingSavesPositionAndSettingsAndClosesTheDrivers) {
  auto* w = Start();
  fk::move(w, 1500, 1200);
  // Positions are compared after rounding, matching the integer values written to the store.
  const int32_t x = static_cast<int32_t>(std::lround(fk::left(w)));
  const int32_t y = static_cast<int32_t>(std::lround(fk::top(w)));
  device.calls.clear();
  w->close();
  fk::processEvents();
  EXPECT_FALSE(faderon::SelectionWindowLoaded());
  EXPECT_EQ(device.calls, std::vector<std::string>{"CloseAllDrivers"});
  EXPECT_EQ(Stored("Windows", "SelectorPositionX"), std::to_string(x));
  EXPECT_EQ(Stored("Windows", "SelectorPositionY"), std::to_string(y));
  EXPECT_EQ(Stored("Active_Programmer", "Active_Programmer"), "2");

  // The next start puts the window where it was.
  faderon::State() = faderon::ProcessState{};
  script->clear();
  auto* again = Start();
  EXPECT_TRUE(script->messages().isEmpty());
  EXPECT_EQ(std::lround(fk::left(again)), x);
  EXPECT_EQ(std::lround(fk::top(again)), y);
}

TEST_F(SelectionTest, ClosingClosesTheDriversEvenWhenTheSettingsCannotBeSaved) {
  auto* w = Start();
  // A folder where the settings file should be: the store refuses to replace it.
  const std::string path = formkit::SettingsFilePath("Faderon");
  std::remove(path.c_str());
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
  script->clear();
  device.calls.clear();
  w->close();
  fk::processEvents();
  // The folder is removed after close so later tests can write settings again.
  QDir(QString::fromStdString(path)).removeRecursively();
  EXPECT_EQ(device.calls, std::vector<std::string>{"CloseAllDrivers"});
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].startsWith(QStringLiteral("Settings could not be saved: ")));
}

TEST_F(SelectionTest, ExitKeyUnloadsAndEndsTheProgram) {
  auto* w = Start();
  device.calls.clear();
  fk::clickAsUser(w->Toolbar1, QStringLiteral("exit"));
  // programEnds counts requests to end the program, and the exit key is expected to make exactly
  // one.
  EXPECT_EQ(programEnds, 1);
  EXPECT_FALSE(faderon::SelectionWindowLoaded());
  EXPECT_EQ(device.Count("CloseAllDrivers"), 1);
}

}  // namespace

namespace {

// Message boxes that name their own title or icon (the program files' errors and notices) keep
// them once the program has started.
TEST_F(SelectionTest, OkMessageBoxesKeepTheirTitleAndIcon) {
  Start();
  script->clear();
  // The three boxes carry their own title and icon, and the third has an empty title that must
  // stay empty.
  faderon::ShowOkMessage({"Not for this aid:\r\rx.pgm", "Error", faderon::MessageIcon::None});
  faderon::ShowOkMessage({"Not supported!", "Notice", faderon::MessageIcon::Exclamation});
  faderon::ShowOkMessage({"Error #53 : File not found", "", faderon::MessageIcon::None});
  const auto& shown = script->records();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].message.text, QStringLiteral("Not for this aid:\r\rx.pgm"));
  EXPECT_EQ(shown[0].message.title, QStringLiteral("Error"));
  EXPECT_EQ(shown[0].message.icon, fk::MsgIcon::None);
  EXPECT_EQ(shown[1].message.title, QStringLiteral("Notice"));
  EXPECT_EQ(shown[1].message.icon, fk::MsgIcon::Exclamation);
  EXPECT_EQ(shown[2].message.title, QString());
  for (const auto& r : shown) EXPECT_EQ(r.message.buttons, fk::MsgButtons::OK);
}

}  // namespace

namespace {

using StartupTest = uitest::UiTest;

TEST_F(StartupTest, IconPathIsSetOnlyWhenTheIconFileLiesBesideTheProgram) {
  const std::string icon = faderon::TheFileUtilities().GetProgramFilesCommonFolder() + "/Faderon72x72E.ico";
  std::remove(icon.c_str());
  // The flags are set first so the checks show that InitGlobals clears them and sets VCModeOption
  // to 0.
  faderon::State().RockerVC = faderon::State().FerrinExtendedVC = true;
  faderon::State().VCModeOption = 3;
  faderon::InitGlobals();
  EXPECT_EQ(faderon::State().IconPath, "");
  EXPECT_FALSE(faderon::State().RockerVC || faderon::State().FerrinExtendedVC);
  EXPECT_EQ(faderon::State().VCModeOption, 0);
  { std::FILE* f = std::fopen(icon.c_str(), "wb"); ASSERT_NE(f, nullptr); std::fclose(f); }
  faderon::InitGlobals();
  // The icon file is removed before the check so it never outlives the test.
  std::remove(icon.c_str());
  EXPECT_EQ(faderon::State().IconPath, icon);
}

TEST_F(StartupTest, SettingsThatCannotBeReadAreReportedInAMessageBoxAtStart) {
  Store("Active_Programmer", "Active_Programmer", "2");
  // An unreadable integer is reported once as a read error and leaves the position at 0. The other
  // stored values, such as interface 2, are still read, and the window still opens.
  Store("Windows", "SelectorPositionX", "abc");
  faderon::Main();
  fk::processEvents();
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].startsWith(QStringLiteral("Read Registry Error = ")));
  EXPECT_EQ(faderon::State().SelectorPositionX, 0);
  EXPECT_EQ(faderon::State().Active_Programmer, 2);
  EXPECT_TRUE(faderon::SelectionWindow()->isVisible());
}

}  // namespace
