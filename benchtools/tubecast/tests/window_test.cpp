// The main window offscreen, with the drivers replaced by recording tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver_fakes.h"
#include "faderon/report.h"
#include "faderon/ui/message_boxes.h"
#include "faderon_device/binding.h"
#include "formkit/dialogs.h"
#include "formkit/geometry.h"
#include "formkit/testing.h"
#include "tubecast/frm_tubecast.h"
#include "tubecast/general.h"

namespace tubecast {
namespace {

namespace fs = std::filesystem;
using testing::Fakes;

// Builds a model file: a quoted title line, then count values starting at value and rising by 0.1,
// each ending in CRLF. For example, Table("B", 65, 20) ends with 26.4 at index 64.
std::string Table(const std::string& title, int count, float value) {
  std::string t = "\"" + title + "\"\r\n";
  for (int i = 0; i < count; ++i) t += std::to_string(value + static_cast<float>(i) / 10) + "\r\n";
  return t;
}

// Reads the whole file as raw bytes, so CRLF line ends can be compared exactly.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Window : public ::testing::Test {
 protected:
  // Messages go to message boxes so the script records them. The settings path is only named, not
  // created, so a test that writes nothing there starts from the defaults.
  void SetUp() override {
    fk::ensureApplication();
    faderon::RouteMessagesToMessageBoxes();
    testing::InstallFakeDrivers();
    folder = fs::path(std::getenv("FADERON_TEST_TMP")) / "program";
    fs::create_directories(folder);
    settings = fs::path(std::getenv("FADERON_TEST_TMP")) / "TubecastInit.ini";
  }
  // The form is unloaded before the sinks and drivers are released, so its unload still has both.
  void TearDown() override {
    if (form && form->isLoaded()) form->unload();
    form.reset();
    faderon::SetMessageSink(nullptr);
    faderon::SetOkMessageSink(nullptr);
    faderon::device::UnbindDrivers();
  }
  // Events are processed after showing, so layout and start-up work are finished before a test
  // reads the form.
  void Start() {
    form = std::make_unique<frm_Tubecast>(folder.string(), settings.string());
    form->load();
    form->show();
    fk::processEvents();
  }
  // Parent folders are created first, so names such as "Mic Models/A omni.txt" work.
  void Put(const std::string& name, const std::string& text) {
    fs::create_directories((folder / name).parent_path());
    std::ofstream(folder / name, std::ios::binary) << text;
  }

  fk::ScopedScript script;
  fs::path folder, settings;
  std::unique_ptr<frm_Tubecast> form;
};

// With no settings file the form starts on HI-PRO, COM Port 1 of 64 and receiver modelling. Exit
// writes HIPRO, port index 0 and the title read from mic1.txt, and closes CorvaneEG last.
TEST_F(Window, FirstStartAndExitWriteTheDefaults) {
  Put("mic1.txt", Table("Omni 1", 65, 1));
  Start();
  EXPECT_EQ(form->caption(), "Tubecast - version 1.0.0");
  EXPECT_EQ(form->cmbProgrammerType->text(), "HI-PRO");
  EXPECT_EQ(form->ComPortSel->text(), "COM Port 1");
  EXPECT_EQ(form->ComPortSel->listCount(), 64);
  EXPECT_EQ(form->cmbModelType->text(), "Create Receiver Model");
  EXPECT_FALSE(form->LabelHybrid->isVisible());
  EXPECT_EQ(form->ckResetFonix->value(), 1);
  form->CmdExit->click();
  EXPECT_EQ(ReadFile(settings), "[PROGRAMMER]\r\ntype=HIPRO\r\n\r\n[FONIX]\r\nCOMPORT=0\r\n\r\n[MODELS]\r\n"
                                "MicModel=Omni 1\r\n");
  EXPECT_EQ(Fakes().calls().back(), "CorvaneEG.Close()");
}

// The one status panel runs under both panes, to the window's right edge.
TEST_F(Window, StatusBarSpansTheWindow) {
  Start();
  const fk::StatusPanel* status = form->StatusBar1->panel(1);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(form->StatusBar1->width(), form->StatusBar1->parentWidget()->width());
  // The panel must reach to within 4 pixels of the bar's width and be at least fk::toPixelsX(8400)
  // wide.
  EXPECT_GE(status->geometry().right(), form->StatusBar1->width() - 4);
  EXPECT_GE(status->width(), fk::toPixelsX(8400));
}

// Stored names are matched regardless of case, so noahlink and eminitec are found. Types with no
// list entry select position -1 and are written back in upper case.
TEST_F(Window, ProgrammerListAndStoredTypes) {
  struct Case {
    const char* stored;
    int position;
    const char* written;
  };
  // NOAHlink and the Tavix box have no entry and are written back as they were read.
  for (const Case& c : {Case{"HIPRO", 0, "type=HIPRO"}, Case{"MICROCARD", 1, "type=MICROCARD"},
                        Case{"noahlink", -1, "type=NOAHLINK"}, Case{"TAVBOX", -1, "type=TAVBOX"},
                        Case{"eminitec", 3, "type=EMINITEC"}}) {
    SCOPED_TRACE(c.stored);
    std::ofstream(settings, std::ios::binary) << "[PROGRAMMER]\r\ntype=" << c.stored << "\r\n";
    Start();
    EXPECT_EQ(form->cmbProgrammerType->listIndex(), c.position);
    form->unload();
    EXPECT_NE(ReadFile(settings).find(std::string(c.written) + "\r\n"), std::string::npos);
  }
  Start();
  EXPECT_FALSE(form->cmbProgrammerType->isEditable());
  // List positions map to types 0, 1, 2 and 5. Position 2, labelled "Simulate" in the comment
  // below, is stored as HIPRO.
  for (auto [position, type] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 5}}) {
    form->cmbProgrammerType->setListIndex(position);
    EXPECT_EQ(form->globals().programmerType, type);
  }
  form->cmbProgrammerType->setListIndex(2);
  form->unload();
  EXPECT_NE(ReadFile(settings).find("type=HIPRO\r\n"), std::string::npos);  // "Simulate"
}

// Port 70 is beyond the 64 entries, so index 0 and port 0 are used; choosing index 16 then sets
// port 16.
TEST_F(Window, StoredComPortOutsideTheListSelectsTheFirst) {
  std::ofstream(settings, std::ios::binary) << "[FONIX]\r\nCOMPORT=70\r\n";
  Start();
  EXPECT_EQ(form->ComPortSel->listIndex(), 0);
  EXPECT_EQ(form->globals().fonixComPort, 0);
  form->ComPortSel->setListIndex(16);
  EXPECT_EQ(form->globals().fonixComPort, 16);
}

// Choosing the telecoil model replaces whatever header was typed with its template and hides
// lblSkip; going back restores the receiver template.
TEST_F(Window, ModelTypeReplacesTheHeader) {
  Start();
  form->textRecHeader->setText("My receiver");
  form->cmbModelType->setListIndex(1);
  EXPECT_TRUE(form->globals().telecoilModel);
  EXPECT_EQ(form->textRecHeader->text(), "Manf TC ModelNum, passive, wand");
  EXPECT_FALSE(form->lblSkip->isVisible());
  form->cmbModelType->setListIndex(0);
  EXPECT_FALSE(form->globals().telecoilModel);
  EXPECT_EQ(form->textRecHeader->text(), "Manf Rec ModelNum, 1.3id x 4mm tube, HA-1");
}

// The stored name selects B dir.txt as slot 1, with values 20.0 to 26.4. C has only 64 values.
TEST_F(Window, MicrophoneModelsFromTheFolder) {
  Put("Mic Models/A omni.txt", Table("A", 65, 10));
  Put("Mic Models/B dir.txt", Table("B", 65, 20));
  Put("Mic Models/C short.txt", Table("C", 64, 30));
  std::ofstream(settings, std::ios::binary) << "[MODELS]\r\nMicModel=B dir.txt\r\n";
  Start();
  EXPECT_EQ(form->ComboMic->listCount(), 3);
  EXPECT_EQ(form->ComboMic->text(), "B dir.txt");
  EXPECT_EQ(form->globals().micSlot, 1);
  EXPECT_FLOAT_EQ(form->globals().mic()[0], 20.0f);
  EXPECT_FLOAT_EQ(form->globals().mic()[64], 26.4f);
  // A short file is refused whole: the slot keeps the values it had.
  form->ComboMic->setListIndex(2);
  EXPECT_EQ(script->messages(),
            QStringList{"LoadMicModel(): mic model file 'C short.txt' doesn't appears to be missing data."});
  EXPECT_FLOAT_EQ(form->globals().mic()[0], 20.0f);
}

TEST_F(Window, EmptyModelFolderIsReported) {
  fs::create_directories(folder / "Mic Models");
  Start();
  EXPECT_EQ(form->ComboMic->listCount(), 0);
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].contains("holds no microphone model"));
}

// mic2 fails on the value x, and mic3 becomes combo entry 1 but slot 3. micNames is indexed by
// file number less one, so "Dir" sits at 2.
TEST_F(Window, NumberedMicrophoneFiles) {
  Put("mic1.txt", Table("Omni", 65, 1));
  Put("mic2.txt", "\"Broken\"\r\n1,2,x\r\n");  // not a number
  Put("mic3.txt", Table("Dir", 65, 3));
  Start();
  // mic2 is reported and skipped; mic4 to mic10 are missing and named in one message.
  ASSERT_EQ(script->messages().size(), 2);
  EXPECT_TRUE(script->messages()[0].startsWith("LoadMicModel(): mic model file 'mic2.txt' cannot be read"));
  EXPECT_TRUE(script->messages()[1].endsWith("mic4.txt, mic5.txt, mic6.txt, mic7.txt, mic8.txt, mic9.txt, mic10.txt"));
  ASSERT_EQ(form->ComboMic->listCount(), 2);
  EXPECT_EQ(form->ComboMic->list(1), "Dir");
  EXPECT_EQ(form->globals().micSlot, 1);
  form->ComboMic->setListIndex(1);
  EXPECT_EQ(form->globals().micSlot, 3);
  EXPECT_FLOAT_EQ(form->globals().mic()[0], 3.0f);
  EXPECT_EQ(form->micNames[2], "Dir");
}

// List index 16 is the port in the test's name. The step-1 click yields both errors, titled
// "Error!", and the status stays on connecting.
TEST_F(Window, ComPort17CannotBeLinked) {
  Start();
  script->clear();
  form->ComPortSel->setListIndex(16);
  form->Cmd_step[1]->click();
  EXPECT_EQ(script->messages(),
            (QStringList{"RS232 link not enabled", "Cannot run program, Sweeplink Driver not loaded"}));
  EXPECT_EQ(script->records().back().message.title, "Error!");
  EXPECT_EQ(form->StatusBar1->text(1), "Connecting to FONIX box...");
}

// A left Veltra8 gives green status with no message. The flat-receiver model at point 0 is the
// microphone's 40 + 100 - 50 = 90.
TEST_F(Window, ConnectionOutcomes) {
  Put("mic1.txt", Table("Omni", 65, 40));
  Start();
  script->clear();
  Fakes().aids[0] = {23, 1, 0};
  form->Cmd_step[0]->click();
  EXPECT_TRUE(script->messages().isEmpty());
  EXPECT_EQ(form->ProgrammerStatus->fillColor(), fk::rgb(0, 255, 0));
  EXPECT_EQ(form->PgmrAndTestDeviceIndicatortext->caption(), "Programmer and Left Hybrid Connected");
  EXPECT_TRUE(form->cmbHybridSelect->isVisible());
  EXPECT_EQ(form->cmbHybridSelect->text(), "Veltra 8");
  EXPECT_EQ(form->LabelBlack->caption(), "Modeled Response using Flat Receiver Table");
  // The flat-receiver model: microphone + 100 - 50 dB with the recording driver.
  EXPECT_FLOAT_EQ(form->globals().flatModelResponse[0], 90.0f);
  EXPECT_FALSE(form->lastGraph.measured);
  // The screenshot goes to a screenshots folder beside the binary folder.
  fs::create_directories(fs::path(std::getenv("FADERON_BIN_DIR")).parent_path() / "screenshots");
  fk::grabToPng(form.get(), QString::fromStdString(
                                (fs::path(std::getenv("FADERON_BIN_DIR")).parent_path() / "screenshots" /
                                 "tubecast_connected.png").string()));
  EXPECT_TRUE(fk::layoutFaults(form.get()).isEmpty()) << fk::layoutFaults(form.get()).join("|").toStdString();

  // A ZK identity on the right changes the caption to RIGHT and the hybrid list to its entry.
  testing::InstallFakeDrivers();
  Fakes().aids[1] = {2, 1, 0};
  form->Cmd_step[0]->click();
  EXPECT_EQ(form->PgmrAndTestDeviceIndicatortext->caption(), "Programmer and RIGHT Hybrid Connected");
  EXPECT_EQ(form->cmbHybridSelect->text(), "Mirabel 2C/2CT");

  testing::InstallFakeDrivers();
  script->clear();
  // With no amplifier, the two failures are reported, the status turns red and the hybrid list is
  // hidden.
  form->Cmd_step[0]->click();
  EXPECT_EQ(script->messages(),
            (QStringList{"No Circuit Detected",
                         "Connection to Hybrid fails. Error #2: No hearing Instrument found."}));
  EXPECT_EQ(form->ProgrammerStatus->fillColor(), fk::rgb(255, 0, 0));
  EXPECT_EQ(form->PgmrAndTestDeviceIndicatortext->caption(), "Unable to Connect");
  EXPECT_FALSE(form->cmbHybridSelect->isVisible());
  EXPECT_TRUE(fk::layoutFaults(form.get()).isEmpty()) << fk::layoutFaults(form.get()).join("|").toStdString();
}

TEST_F(Window, GraphCurves) {
  Start();
  Curve equal;
  equal.fill(70.0f);
  ResponseGraph g = form->DrawResponseGraph(equal, equal, true);
  ASSERT_TRUE(g.difference);
  for (const QPoint& p : g.difference->points) EXPECT_EQ(p.y(), 244);
  EXPECT_EQ(g.measured->points[10].y(), 180);

  Curve zero{};
  g = form->DrawResponseGraph(zero, zero, false);
  // An all-zero curve marks no point as drawn.
  EXPECT_EQ(std::count(g.modelled.drawn.begin(), g.modelled.drawn.end(), true), 0);

  Curve c{};
  c[1] = 20.0f;
  c[2] = 30.0f;
  // Half-pixel results round to the even pixel. 339.5 becomes 340 and 338.5 becomes 338.
  c[3] = 20.15625f;  // 0.5 pixel above the bottom: halves go to the even pixel
  c[4] = 20.46875f;  // 1.5 pixels
  g = form->DrawResponseGraph(zero, c, false);
  EXPECT_EQ(g.modelled.points[1], QPoint(39, 340));
  EXPECT_EQ(g.modelled.points[2], QPoint(43, 308));
  EXPECT_TRUE(g.modelled.drawn[2]);
  EXPECT_FALSE(g.modelled.drawn[1]);
  EXPECT_EQ(g.modelled.points[3].y(), 340);
  EXPECT_EQ(g.modelled.points[4].y(), 338);

  // Modelled minus measured: a model 10 dB above the measurement lies above the zero line.
  Curve measured;
  measured.fill(60.0f);
  g = form->DrawResponseGraph(measured, equal, true);
  // A 10 dB difference is 32 pixels above the zero line.
  EXPECT_EQ(g.difference->points[0].y(), 244 - 32);
}

}  // namespace
}  // namespace tubecast
