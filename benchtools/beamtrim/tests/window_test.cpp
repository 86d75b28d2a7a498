// The window offscreen: start-up with and without settings, the modes, the driver start-up,
// the status display and "Calibrate" over recording driver tables and an emulated analyzer.
#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#define VELTRA8_TYPES_ONLY
#include "Veltra8.h"
#include "beamtrim/frm_beamtrim.h"
#include "faderon/ui/message_boxes.h"
#include "beamtrim_fakes.h"
#include "faderon/report.h"
#include "faderon_device/binding.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "sysclock/clock.h"

namespace beamtrim {
namespace {

namespace fs = std::filesystem;
using testing::Fakes;

// Reads the file in binary mode, so the CR LF line ends of the written settings can be compared
// exactly.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Each test starts with a virtual clock, fake drivers, and an end handler that counts program ends
// instead of ending. TearDown undoes these, so no test sees the bindings or sinks of the test
// before it.
class BeamtrimWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    faderon::RouteMessagesToMessageBoxes();
    sysclock::set_virtual(true);
    testing::InstallFakeDrivers();
    fk::setEndHandler([this] { ++programEnds; });
    // folder and path are where the program keeps Beamtrim.ini. Start checks that SettingsFolder
    // gives the same folder.
    folder = fs::path(std::getenv("XDG_DATA_HOME")) / "Corvane";
    path = (folder / "Beamtrim.ini").string();
  }
  void TearDown() override {
    // Unloads only a loaded form, because some tests have already closed or unloaded it.
    if (form && form->isLoaded()) form->unload();
    form.reset();
    fk::setEndHandler(nullptr);
    faderon::SetMessageSink(nullptr);
    faderon::SetOkMessageSink(nullptr);
    faderon::device::UnbindDrivers();
    sysclock::set_virtual(false);
  }
  // Creates the folder first, so a test can start from any settings text, including one that sets
  // only some keys.
  void Ini(const std::string& text) {
    fs::create_directories(folder);
    std::ofstream(path, std::ios::binary) << text;
  }
  // Builds the window as the program does: settings are read from path, then handed to the form
  // together with a fake analyzer link. analyzer is a raw pointer into that link, which the form
  // now owns, so it is valid until form is reset. processEvents lets the work started at load
  // finish before the test looks.
  frmBeamtrim* Start() {
    benchtools::BenchFileUtilities fu(benchtools::BenchTool::Beamtrim);
    EXPECT_EQ(SettingsFolder(fu), folder.string());
    settings = ReadSettings(fu, path);
    auto link = std::make_unique<testing::FakeAnalyzer>();
    analyzer = link.get();
    form = std::make_unique<frmBeamtrim>(settings, path, std::move(link));
    form->load();
    form->show();
    fk::processEvents();
    return form.get();
  }
  // The tests read panel 1 for the programmer, panel 2 for the analyzer and panel 3 for the
  // calibration step.
  QString Panel(int i) const { return form->StatusBar1->text(i); }

  fk::ScopedScript script;
  fs::path folder;
  std::string path;
  // The form is given this object, and changes made in the window show up in it, as ModesAndStatus
  // checks.
  Settings settings;
  testing::FakeAnalyzer* analyzer = nullptr;
  std::unique_ptr<frmBeamtrim> form;
  int programEnds = 0;
};

TEST_F(BeamtrimWindow, SettingsRoundTrip) {
  const Settings s{false, 7, 3, 5};
  fs::create_directories(folder);
  // WriteSettings gives false on success and true when the write fails, as the two checks here
  // show.
  ASSERT_FALSE(WriteSettings(s, path + ".x"));
  EXPECT_EQ(ReadAll(path + ".x"),
            "[FONIX]\r\nConnect=0\r\nComPortNum=7\r\nFonixType=3\r\n\r\n[Programmer]\r\n"
            "ProgrammerType=5\r\n");
  benchtools::BenchFileUtilities fu(benchtools::BenchTool::Beamtrim);
  const Settings r = ReadSettings(fu, path + ".x");
  EXPECT_EQ(r.Connect, false);
  EXPECT_EQ(r.ComPortNum, 7);
  EXPECT_EQ(r.FonixType, 3);
  EXPECT_EQ(r.ProgrammerType, 5);
  // A write that cannot be made leaves the old file.
  EXPECT_TRUE(WriteSettings(s, (folder / "missing" / "Beamtrim.ini").string()));
  // The write into a missing folder fails and creates no folder.
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST_F(BeamtrimWindow, FirstStartWithoutAnAnalyzer) {
  // No settings and no COM port listed: the analyzer does not answer; automatic calibration
  // stays.
  auto w = Main(settings);
  fk::processEvents();
  // With no settings file, the start creates the folder, Connect defaults to true, and the offline
  // analyzer is reported by one message.
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(settings.Connect);
  EXPECT_EQ(script->messages(), QStringList{"FONIX off-line"});
  EXPECT_TRUE(w->optFonixEnable[1]->value());
  EXPECT_FALSE(w->fraManualCal->isVisible());
  EXPECT_EQ(w->StatusBar1->text(1), "Programmer Connected");
  EXPECT_EQ(w->StatusBar1->text(2), "No FONIX");
  EXPECT_EQ(w->caption(), "Beamtrim - Version 1.0.0");
  // The list holds 64 ports, and index i shows port i + 1.
  EXPECT_EQ(w->ComPortSel->listCount(), 64);
  EXPECT_EQ(w->ComPortSel->list(63), "COM Port 64");
  EXPECT_EQ(w->cbProgrammer->text(), "HI-PRO");
  script->clear();
  w->btnCalibrate->click();
  EXPECT_EQ(script->messages(),
            QStringList{"FONIX must be connected for automatic calibration to work. Switch to "
                        "manual calibration if you are unable to connect to the FONIX"});
  EXPECT_TRUE(Fakes().calls("Veltra8").size() == 3u);  // interface, initialise, close only
  w->unload();
  // Unloading writes the defaults: Connect=1 and every other value 0.
  EXPECT_EQ(ReadAll(folder / "Beamtrim.ini"),
            "[FONIX]\r\nConnect=1\r\nComPortNum=0\r\nFonixType=0\r\n\r\n[Programmer]\r\n"
            "ProgrammerType=0\r\n");
}

TEST_F(BeamtrimWindow, ManualCalibrationFromTheSettings) {
  // Connect=0 starts manual calibration. ComPortNum=70 lies outside the list, and ProgrammerType=3
  // is still passed as interface type 3 to each of the seven drivers, exactly once each.
  Ini("[FONIX]\r\nConnect=0\r\nComPortNum=70\r\n[Programmer]\r\nProgrammerType=3\r\n");
  Start();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_TRUE(form->fraManualCal->isVisible());
  EXPECT_TRUE(form->optCalWhich[0]->value());
  EXPECT_EQ(form->cmbCalValue->text(), "0 dB");
  EXPECT_EQ(form->cmbCalValue->listCount(), 32);
  EXPECT_EQ(form->ComPortSel->listIndex(), 0);  // 70 lies outside the list
  EXPECT_EQ(form->cbProgrammer->listIndex(), -1);
  EXPECT_TRUE(analyzer->commands.empty());
  for (const char* call : {"LumeqZK3.ZK3_set_interface_type(3)", "Ferrin.Ferrin_Set_interface_type(3)",
                           "Brisko.Brisko_Set_interface_type(3)", "ZKdriver.ZK_set_interface_type(3)",
                           "Veltra6.Set_interface_type(3)", "Veltra4.Set_interface_type(3)",
                           "Veltra8.Set_interface_type(3)"})
    EXPECT_EQ(Fakes().count(call), 1) << call;

  // "Rear Mic" and -2.5 dB on a Veltra8 aid: word 1, value 25, no analyzer traffic.
  Fakes().identity["Veltra8"] = {23};
  // Option 1, list index 25 and spacing 3 are stored as Cal_Input 1, Mic_Cal 25 and Dir_Spacing 3,
  // and the labels show "1" and "-2.5 dB".
  form->optCalWhich[1]->setValue(true);
  form->cmbCalValue->setListIndex(25);
  form->cboPortSpacing->setListIndex(3);
  form->btnCalibrate->click();
  const auto saved = Fakes().last<veltra8::Veltra8_Config>("Veltra8.Set_config");
  EXPECT_EQ(saved.Cal_Input, 1);
  EXPECT_EQ(saved.Mic_Cal, 25);
  EXPECT_EQ(saved.Dir_Spacing, 3);
  EXPECT_EQ(form->lblCalInput->caption(), "1");
  EXPECT_EQ(form->lblCalFactor->caption(), "-2.5 dB");
  EXPECT_EQ(form->lblStatus->caption(), "Calibration Complete");
  EXPECT_TRUE(analyzer->commands.empty());

  form->unload();
  benchtools::BenchFileUtilities fu(benchtools::BenchTool::Beamtrim);
  // After unload, ComPortNum is stored as 0, the list index, rather than the 70 that was read;
  // Connect and ProgrammerType are kept.
  const Settings r = ReadSettings(fu, path);
  EXPECT_FALSE(r.Connect);
  EXPECT_EQ(r.ComPortNum, 0);
  EXPECT_EQ(r.ProgrammerType, 3);
}

TEST_F(BeamtrimWindow, FailingDriversAreListedOnce) {
  // Four drivers refuse. The one that refuses the interface type gives its own message, and the
  // three whose initialisation fails are gathered into a single list. Drivers that answer 0 are
  // not listed.
  Fakes().answer("LumeqZK3.ZK3_initialize", 1);
  Fakes().answer("Brisko.Brisko_Initialize", 4);
  Fakes().answer("Veltra6.InitializeDriver", 2);
  Fakes().answer("Veltra4.Set_interface_type", 3);
  Ini("[FONIX]\r\nConnect=0\r\n");
  Start();
  EXPECT_EQ(script->messages(),
            (QStringList{"Error: set_interface_type",
                         "The following programmer interface drivers could not be initialized:"
                         "\r\r     LumeqZK3\r     Brisko\r     Veltra 6\r : OK"}));
  EXPECT_EQ(Fakes().count("Veltra4.InitializeDriver()"), 1);  // tried after the refusal
  EXPECT_EQ(Panel(1), "No Programmer");  // the first failure's name
}

TEST_F(BeamtrimWindow, AutomaticStartAndCalibration) {
  Start();
  EXPECT_EQ(Panel(2), "7000 Connected");
  EXPECT_EQ(settings.FonixType, 2);
  std::vector<uint16_t> codes;
  for (const auto& c : analyzer->commands) codes.push_back(c.code);
  // The four start-up commands are sent to the analyzer in this order.
  EXPECT_EQ(codes, (std::vector<uint16_t>{55, 28, 38, 59}));
  EXPECT_EQ(analyzer->commands.back().args, (std::vector<int16_t>{14, 0}));

  Fakes().identity["Veltra8"] = {23};
  analyzer->sweeps = {testing::SweepAt(81.0), testing::SweepAt(80.0)};
  // The two sweeps differ only at index 8, and the calibration is expected to give -0.9 dB from
  // them.
  analyzer->sweeps[0][8] = 8588;
  analyzer->sweeps[1][8] = 8500;
  form->btnCalibrate->click();
  EXPECT_EQ(form->lblStatus->caption(), "Calibration Complete");
  EXPECT_EQ(form->lblCalInput->caption(), "1");
  EXPECT_EQ(form->lblCalFactor->caption(), "-0.9 dB");
  EXPECT_FALSE(form->prgWait->isVisible());
  EXPECT_EQ(form->mousePointer(), fk::MousePointer::Default);
  // Before the calibration: tone mode, 500 Hz, 60 dB SPL, noise reduction off.
  std::vector<std::vector<int16_t>> first;
  // Indices 0 to 3 are the start-up commands, so 4 to 7 are the ones sent before the sweeps.
  for (size_t i = 4; i < 8; ++i) first.push_back(analyzer->commands[i].args);
  EXPECT_EQ(first, (std::vector<std::vector<int16_t>>{{1000}, {500}, {6000}, {0}}));

  // The screenshot is written under FADERON_BIN_DIR; the layout must have no faults.
  const QString dir = QString::fromUtf8(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(fk::grabToPng(form.get(), dir + "/frmBeamtrim.png"));
  EXPECT_TRUE(fk::layoutFaults(form.get()).isEmpty()) << fk::layoutFaults(form.get()).join("|").toStdString();
}

TEST_F(BeamtrimWindow, InstrumentStateFallback) {
  // The instrument state is not taken; the tone command is, so automatic calibration stays.
  benchtools::BenchFileUtilities fu(benchtools::BenchTool::Beamtrim);
  settings = ReadSettings(fu, path);
  auto link = std::make_unique<testing::FakeAnalyzer>();
  // The form is built by hand here, so that refuse_after can be set on the link before load sends
  // the start-up commands.
  link->refuse_after = 3;  // 55, 28, 38 taken
  analyzer = link.get();
  SettingsFolder(fu);
  form = std::make_unique<frmBeamtrim>(settings, path, std::move(link));
  form->load();
  EXPECT_EQ(script->messages(),
            (QStringList{"FONIX off-line", "SetInstrumentState: FONIX Communication error"}));
  EXPECT_EQ(analyzer->commands.back().code, 2);
  EXPECT_EQ(analyzer->commands.back().args, std::vector<int16_t>{1000});
  EXPECT_TRUE(settings.Connect);
  // ManualCalFlag is 0 in automatic mode and -1 in manual mode, as ModesAndStatus also shows.
  EXPECT_EQ(form->ManualCalFlag, 0);
  EXPECT_FALSE(form->fraManualCal->isVisible());
  EXPECT_TRUE(form->optFonixEnable[1]->value());
  EXPECT_EQ(Panel(2), "No FONIX");
}

TEST_F(BeamtrimWindow, ModesAndStatus) {
  Start();
  // Option 0 is manual and option 1 is automatic. Each switch sets settings.Connect at once, and
  // the analyzer panel follows.
  form->optFonixEnable[0]->setValue(true);
  EXPECT_TRUE(form->fraManualCal->isVisible());
  EXPECT_EQ(form->ManualCalFlag, -1);
  EXPECT_EQ(Panel(2), "No FONIX");
  EXPECT_FALSE(settings.Connect);
  form->optFonixEnable[1]->setValue(true);
  EXPECT_FALSE(form->fraManualCal->isVisible());
  EXPECT_EQ(form->ManualCalFlag, 0);
  EXPECT_TRUE(settings.Connect);

  // A step name stays until the next status that sets none.
  form->CalStepText = "Rear Mic";
  form->UpdateStatus("Rear Mic - Running 60dB SPL Sweep . . .");
  EXPECT_EQ(Panel(3), "Rear Mic");
  form->UpdateStatus("next");
  EXPECT_EQ(Panel(3), "");
  EXPECT_EQ(form->lblStatus->caption(), "next");
  EXPECT_EQ(form->StatusBar1->panel(4)->style(), fk::PanelStyle::Date);
  EXPECT_EQ(form->StatusBar1->panel(5)->style(), fk::PanelStyle::Time);

  // Lists change only the settings, written at exit.
  form->ComPortSel->setListIndex(5);
  form->cbProgrammer->setListIndex(4);
  EXPECT_EQ(settings.ComPortNum, 5);
  EXPECT_EQ(settings.ProgrammerType, 5);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(programEnds, 0);
  form->mnuexit_Click();
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(programEnds, 1) << "the program ends with its window";
}

// A settings file that cannot be read is reported by one message, not one per setting.
TEST_F(BeamtrimWindow, DamagedSettingsFileGivesOneMessage) {
  // ReadSettings reads several keys from the folder, yet only one #75 message appears, and the
  // defaults remain in effect.
  fs::create_directories(path);  // a folder where the file belongs
  benchtools::BenchFileUtilities fu(benchtools::BenchTool::Beamtrim);
  settings = ReadSettings(fu, path);
  EXPECT_EQ(script->messages(), QStringList{"Create ini file Error #75: Path/File access error"});
  EXPECT_TRUE(settings.Connect);
  EXPECT_EQ(settings.ProgrammerType, 0);
}

// The window keeps every control reachable and every text whole in each state it shows:
// without an analyzer, calibrating by hand, after Initialize, and after an automatic
// calibration of an aid.
TEST_F(BeamtrimWindow, LayoutHoldsInEveryState) {
  // Each state pairs the settings text to write before Start with the steps that reach that state
  // afterwards.
  const struct {
    const char* state;
    const char* settings;  // Beamtrim.ini ("" none)
    std::function<void()> reach;
  } states[] = {
      {"opened without an analyzer", "[FONIX]\r\nConnect=0\r\n", [] {}},
      {"manual calibration of an aid", "[FONIX]\r\nConnect=0\r\n",
       [this] {
         Fakes().identity["Veltra8"] = {23};
         form->optCalWhich[1]->setValue(true);
         form->cmbCalValue->setListIndex(25);
         form->btnCalibrate->click();
       }},
      {"Initialize", "", [this] { form->btnFonixInit->click(); }},
      {"automatic calibration of an aid", "",
       [this] {
         Fakes().identity["Veltra8"] = {23};
         analyzer->sweeps = {testing::SweepAt(81.0), testing::SweepAt(80.0)};
         form->btnCalibrate->click();
       }},
  };
  for (const auto& st : states) {
    // An empty settings text writes no file, so Start uses the defaults and connects to the fake
    // analyzer.
    if (*st.settings) Ini(st.settings);
    Start();
    st.reach();
    fk::processEvents();
    EXPECT_EQ(fk::layoutFaults(form.get()).join("\n").toStdString(), "") << st.state;
    // Unloading writes Beamtrim.ini, so the file is removed and the fake drivers are installed
    // again before the next state starts.
    form->unload();
    form.reset();
    fs::remove(path);
    testing::InstallFakeDrivers();
  }
}

// Closing the window from its control menu ends the program as "Exit" does.
TEST_F(BeamtrimWindow, ClosingTheWindowEndsTheProgram) {
  Start();
  // Closing takes the same path as Exit: the form unloads, the settings are written, and the
  // program ends once.
  form->close();
  fk::processEvents();
  EXPECT_FALSE(form->isLoaded());
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(programEnds, 1);
}

}  // namespace
}  // namespace beamtrim
