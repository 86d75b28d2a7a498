// The data-entry window, its sweeps against the simulated analyzer on a pseudo-terminal, the
// receiver and telecoil computations and the table file; the drivers are recording tables
// whose model answers microphone + receiver - 50 dB.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#define VELTRA8_TYPES_ONLY
#include "Veltra8.h"
#include "devsim/analyzer.h"
#include "driver_fakes.h"
#include "faderon/report.h"
#include "faderon/ui/message_boxes.h"
#include "faderon_device/binding.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "screenkit/transducers/table_file.h"
#include "serialport/port_map.h"
#include "tubecast/frm_tubecast.h"

namespace tubecast {
namespace {

namespace fs = std::filesystem;
using testing::Fakes;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<int16_t> Ramp(int from) {
  std::vector<int16_t> v(64);
  for (int i = 0; i < 64; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(from + 25 * i);
  return v;
}

class DataEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    faderon::RouteMessagesToMessageBoxes();
    testing::InstallFakeDrivers();
    tmp = fs::path(std::getenv("FADERON_TEST_TMP"));
    fs::create_directories(tmp / "program");
    std::ofstream mic(tmp / "program" / "mic1.txt", std::ios::binary);
    mic << "\"Omni\"\r\n";
    for (int i = 0; i < 65; ++i) mic << 10 + i % 3 << "\r\n";
  }
  void TearDown() override {
    if (form && form->isLoaded()) form->unload();
    form.reset();
    if (sim) sim->stop();
    faderon::SetMessageSink(nullptr);
    faderon::SetOkMessageSink(nullptr);
    faderon::device::UnbindDrivers();
  }
  void Start() {
    form = std::make_unique<frm_Tubecast>((tmp / "program").string(), (tmp / "TubecastInit.ini").string());
    form->load();
    form->show();
    fk::processEvents();
    script->clear();
  }
  void Connect(std::array<int16_t, 3> id = {23, 1, 0}) {
    Fakes().aids[0] = id;
    form->Cmd_step[0]->click();
    script->clear();
  }
  void StartAnalyzer(int model = 7000) {
    sim = std::make_unique<devsim::AnalyzerSim>();
    sim->set_poll_interval_ms(10);
    sim->set_model(model);
    ASSERT_TRUE(sim->start());
    const fs::path map = serialport::port_map_file();
    fs::create_directories(map.parent_path());
    std::ofstream(map) << "COM1 = " << sim->port_path() << "\n";
  }
  formLoadFONIXData* Open(int step) {
    form->Cmd_step[step]->click();
    fk::processEvents();
    formLoadFONIXData* d = form->dataEntry();
    if (d) d->sweepWaitSeconds = 0.02;
    return d;
  }
  void Type(fk::TextBox* box, const QString& keys) {
    for (QChar k : keys) box->setText(box->text() + k);
  }
  // The commands the analyzer took from position `first` on, without the link's repeats of a
  // command (the same code and arguments again).
  std::vector<devsim::AnalyzerCommand> Since(size_t first) {
    const std::vector<devsim::AnalyzerCommand> all = sim->commands();
    // A repeat of the command before `first` that arrives late counts as that command.
    std::vector<devsim::AnalyzerCommand> out;
    size_t i = first;
    while (first > 0 && i < all.size() && all[i].code == all[first - 1].code && all[i].args == all[first - 1].args) ++i;
    for (; i < all.size(); ++i)
      if (out.empty() || out.back().code != all[i].code || out.back().args != all[i].args) out.push_back(all[i]);
    return out;
  }
  // Their codes, once at least `count` have come (a command that is only sent goes out at
  // the analyzer's next poll, after the click has returned; up to 20 s).
  std::vector<uint16_t> Codes(size_t first, size_t count) {
    std::vector<uint16_t> codes;
    for (int tries = 0; tries < 2000; ++tries) {
      codes.clear();
      for (const auto& c : Since(first)) codes.push_back(c.code);
      if (codes.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return codes;
  }

  fk::ScopedScript script;
  fs::path tmp;
  std::unique_ptr<devsim::AnalyzerSim> sim;
  std::unique_ptr<frm_Tubecast> form;
};

TEST_F(DataEntry, BoxRule) {
  Start();
  formLoadFONIXData* d = Open(2);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(d->frmManualMode->isVisible());
  EXPECT_FALSE(d->frmAutomatic->isVisible());
  // With the link down the boxes open empty.
  for (int i = 0; i < 64; ++i) EXPECT_TRUE(d->textFreqData[i]->text().isEmpty());
  struct Case {
    QString keys;
    QString shown;
    float stored;
  };
  const Case cases[] = {
      {".", "", 20.0f},      {"7", "7", 7.0f},       {"7.", "7.", 7.0f},  {"7.5", "7.5", 7.5f},
      {"7.5.", "7.5", 7.5f}, {"75a", "75", 75.0f},   {"160", "160", 160.0f},
  };
  int box = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.toStdString());
    Type(d->textFreqData[box], c.keys);
    EXPECT_EQ(d->textFreqData[box]->text(), c.shown);
    EXPECT_FLOAT_EQ(d->state().fonixData[static_cast<size_t>(box)], c.stored);
    ++box;
  }
  // Pasted texts that end in a digit but are not one number are not stored.
  for (const char* pasted : {"1-2", "1.2.3"}) {
    d->textFreqData[box]->setText(pasted);
    EXPECT_EQ(d->textFreqData[box]->text(), pasted);
    EXPECT_EQ(d->state().fonixData[static_cast<size_t>(box)], 20.0f);
    ++box;
  }
  EXPECT_TRUE(script->messages().isEmpty());
  // 160.5 is refused: message, box emptied, point 0.
  Type(d->textFreqData[20], "160.5");
  EXPECT_EQ(script->messages(), QStringList{"That is too large a number for FONIX data. Try again..."});
  EXPECT_TRUE(d->textFreqData[20]->text().isEmpty());
  EXPECT_EQ(d->state().fonixData[20], 0.0f);
  // A minus in front of digits gives a negative level.
  Type(d->textFreqData[21], "5");
  d->textFreqData[21]->setText("-5");
  EXPECT_EQ(d->state().fonixData[21], -5.0f);
  // Deleting the text keeps the value.
  d->textFreqData[21]->setText("");
  EXPECT_EQ(d->state().fonixData[21], -5.0f);
  // Each accepted value is interpolated at once.
  d->textFreqData[0]->setText("42");
  EXPECT_FLOAT_EQ(form->globals().interpolatedMeasuredResponse[0], 42.0f);

  // Typed values survive a visit to the matrix-gain dialog.
  d->AdjustGain->click();
  ASSERT_NE(d->volumeDialog(), nullptr);
  d->volumeDialog()->CancelButton->click();
  fk::activateAsUser(d);
  fk::processEvents();
  EXPECT_EQ(d->textFreqData[3]->text(), "7.5");
  EXPECT_EQ(d->state().fonixData[3], 7.5f);
  // Return: the main window computes with the data entered.
  d->commandReturn->click();
  fk::processEvents();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->dataEntry(), nullptr);
  EXPECT_TRUE(form->globals().haveMeasuredData);
}

TEST_F(DataEntry, NoDataStateShowsEmptyBoxes) {
  Start();
  form->fonix().fonixConnected = true;  // as when the analyzer answered
  form->fonixState().fonixData.fill(55.0f);
  for (size_t i : {0u, 12u, 22u, 63u}) form->fonixState().fonixData[i] = 20.0f;
  formLoadFONIXData* d = Open(2);
  for (int i = 0; i < 64; ++i) EXPECT_TRUE(d->textFreqData[i]->text().isEmpty());
  EXPECT_EQ(d->state().fonixData[5], 55.0f);
  d->commandReturn->click();
  form->fonix().fonixConnected = false;
}

// "Setup And Run Sweep" takes the window's dialog font, not its frame's heading font, and its
// text keeps clear of the button's edges.
TEST_F(DataEntry, SweepButtonTextInTheDialogFontWithRoomToItsEdges) {
  Start();
  formLoadFONIXData* d = Open(2);
  fk::CommandButton* b = d->SetupRunSweep;
  EXPECT_DOUBLE_EQ(b->font().pointSizeF(), 8.25);
  EXPECT_FALSE(b->font().bold());
  EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 16, b->width());
  EXPECT_TRUE(fk::clippedControls(d).isEmpty()) << fk::clippedControls(d).join("|").toStdString();
  EXPECT_TRUE(fk::layoutFaults(d).isEmpty()) << fk::layoutFaults(d).join("|").toStdString();
  d->commandReturn->click();
}

TEST_F(DataEntry, MatrixGainDialogWithoutAmplifier) {
  Start();
  formLoadFONIXData* d = Open(2);
  d->AdjustGain->click();
  dlgVolumeAdjust* v = d->volumeDialog();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->sldrMatrixGain->value(), 0);
  EXPECT_EQ(v->lblDbValue->caption(), "0 dB");
  // The advice keeps its line breaks and fits its box.
  const QStringList lines = v->lblMainMessage->text().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 12) << v->lblMainMessage->text().toStdString();
  EXPECT_EQ(lines[0], "Make sure the aid is well sealed to the coupler!");
  EXPECT_EQ(lines[6], "   1) You are seeing sharp spikes due to feedback (too much gain).");
  EXPECT_EQ(lines[9], "       has background noise (rare).");
  for (int empty : {1, 3, 5, 7, 10}) EXPECT_TRUE(lines[empty].isEmpty()) << empty;
  EXPECT_TRUE(fk::clippedControls(v).isEmpty()) << fk::clippedControls(v).join("|").toStdString();
  EXPECT_TRUE(fk::layoutFaults(v).isEmpty()) << fk::layoutFaults(v).join("|").toStdString();
  const fs::path shots = fs::path(std::getenv("FADERON_BIN_DIR")).parent_path() / "screenshots";
  fs::create_directories(shots);
  EXPECT_TRUE(fk::grabToPng(v, QString::fromStdString((shots / "tubecast_matrix_gain.png").string())));
  testing::InstallFakeDrivers();
  v->OKButton->click();
  EXPECT_TRUE(Fakes().calls().empty());
  EXPECT_TRUE(script->messages().isEmpty());
}

// Every window of Tubecast keeps each control reachable and each text whole: the main window
// as it opens and with an aid detected, the data entry by hand and from the analyzer, and the
// matrix-gain dialog.
TEST_F(DataEntry, EveryWindowKeepsItsLayout) {
  const struct {
    const char* window;
    bool analyzer;
    std::function<fk::Form*()> open;
  } windows[] = {
      {"main window", false, [this]() -> fk::Form* { return form.get(); }},
      {"main window, aid detected", false,
       [this]() -> fk::Form* {
         Connect();
         return form.get();
       }},
      {"Manual Data Entry", false, [this]() -> fk::Form* { return Open(2); }},
      {"Automatic Data Entry", true,
       [this]() -> fk::Form* {
         Connect();
         return Open(1);
       }},
      {"matrix gain", false,
       [this]() -> fk::Form* {
         formLoadFONIXData* d = Open(2);
         d->AdjustGain->click();
         return d->volumeDialog();
       }},
  };
  for (const auto& w : windows) {
    if (w.analyzer) StartAnalyzer(7000);
    Start();
    fk::Form* shown = w.open();
    ASSERT_NE(shown, nullptr) << w.window;
    fk::processEvents();
    EXPECT_EQ(fk::layoutFaults(shown).join("\n").toStdString(), "") << w.window;
    form->unload();
    form.reset();
    if (sim) sim->stop();
    sim.reset();
    testing::InstallFakeDrivers();
  }
}

TEST_F(DataEntry, ReceiverSweepNoThreeTimesThenYes) {
  StartAnalyzer(7000);
  Start();
  Connect();
  sim->queue_sweep(Ramp(6000));
  formLoadFONIXData* d = Open(1);
  ASSERT_NE(d, nullptr) << script->messages().join("|").toStdString();
  EXPECT_TRUE(d->frmAutomatic->isVisible());
  EXPECT_EQ(d->FonixIndicatortext->caption(), "Fonix 7000 Connected");
  // The first automatic opening shows the start values, 0.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(d->textFreqData[i]->text(), "0");
  script->clear();
  const int before = d->interpolations;
  testing::InstallFakeDrivers();
  script->answer(fk::MsgAnswer::OK);
  for (int i = 0; i < 3; ++i) script->answer(fk::MsgAnswer::No);
  script->answer(fk::MsgAnswer::Yes);
  const size_t first = sim->commands().size();
  d->SetupRunSweep->click();
  const auto& rec = script->records();
  ASSERT_EQ(rec.size(), 5u);
  EXPECT_EQ(rec[0].message.title, "Step 1 - Mic + Reciever Sweep");
  EXPECT_EQ(rec[1].message.title, "Mic + Receiver Sweep");
  EXPECT_TRUE(rec[1].message.text.contains("Is data on FONIX screen Acceptable?"));
  // The microphone input was selected and loaded first.
  EXPECT_EQ(Fakes().calls().front(), "Veltra8.Set_params(1)");
  EXPECT_EQ(Codes(first, 10), (std::vector<uint16_t>{2, 77, 11, 12, 4, 1, 0, 21, 54, 25}));
  EXPECT_EQ(Since(first)[2].args, std::vector<uint16_t>{0});
  EXPECT_EQ(Since(first)[6].args, std::vector<uint16_t>{6000});
  // Four sweeps were started and judged.
  int questions = 0;
  for (const auto& r : rec) questions += r.message.title == "Mic + Receiver Sweep";
  EXPECT_EQ(questions, 4);
  const auto all = sim->commands();
  EXPECT_GE(std::count_if(all.begin() + static_cast<long>(first), all.end(), [](const auto& c) { return c.code == 54; }), 4);
  // The read-out: the boxes, one interpolation, the bar, the log.
  EXPECT_EQ(d->textFreqData[0]->text(), "60");
  EXPECT_EQ(d->textFreqData[63]->text(), "75.75");
  EXPECT_EQ(d->interpolations, before + 1);
  EXPECT_NE(d->prgWait->maximum(), 100);  // the waits fed the bar
  EXPECT_TRUE(form->globals().haveMeasuredData);
  const std::string log = ReadFile(form->log().ApplicationLocalDataFolder() + "/TubecastData.log");
  auto commas = [&log](const std::string& heading, const char* closing) {
    const size_t at = log.find(heading + "\r\n");
    if (at == std::string::npos) return -1L;
    const size_t from = at + heading.size() + 2;
    return static_cast<long>(std::count(log.begin() + static_cast<long>(from),
                                        log.begin() + static_cast<long>(log.find(closing, from)), ','));
  };
  EXPECT_NE(log.find("GetData_Click:() Start Fonix Data, fonixData[]\r\n60,60.25,"), std::string::npos);
  EXPECT_EQ(commas("GetData_Click:() Start Fonix Data, fonixData[]", ": End\r\n"), 64);
  EXPECT_EQ(commas("Fonix Interpolated Data, interpolatedMeasuredResponse[]", ": END\r\n"), 65);
  EXPECT_LT(log.find("GetData_Click:()"), log.find("Fonix Interpolated Data"));
}

TEST_F(DataEntry, CancelAndRefusals) {
  StartAnalyzer(8000);
  Start();
  Connect();
  formLoadFONIXData* d = Open(1);
  ASSERT_NE(d, nullptr);
  // Cancel at the first prompt: set-up sent, microphone input selected, nothing read.
  script->clear();
  testing::InstallFakeDrivers();
  script->answer(fk::MsgAnswer::Cancel);
  size_t first = sim->commands().size();
  d->SetupRunSweep->click();
  EXPECT_EQ(Codes(first, 8), (std::vector<uint16_t>{2, 77, 106, 12, 4, 1, 0, 21}));
  EXPECT_EQ(Fakes().last<veltra8::Veltra8_Params>("Veltra8.Set_params").input_mux[0], 0);
  EXPECT_FALSE(form->globals().haveMeasuredData);

  // A short answer at read-out: a message, nothing changed.
  sim->set_handler([](uint16_t code, const std::vector<uint16_t>&) -> std::vector<uint16_t> {
    if (code == 25) return {0x8019, 1, 2, 3};
    return {static_cast<uint16_t>(0x8000 + code)};
  });
  script->clear();
  const auto before = d->state().fonixData;
  const Curve interp = form->globals().interpolatedMeasuredResponse;
  script->answer(fk::MsgAnswer::OK);
  script->answer(fk::MsgAnswer::Yes);
  d->SetupRunSweep->click();
  ASSERT_EQ(script->messages().size(), 3);
  EXPECT_TRUE(script->messages()[2].startsWith("No complete sweep came from the FONIX"));
  EXPECT_EQ(d->state().fonixData, before);
  EXPECT_EQ(form->globals().interpolatedMeasuredResponse, interp);
  EXPECT_FALSE(form->globals().haveMeasuredData);
  EXPECT_EQ(d->textFreqData[0]->text(), "0");
}

TEST_F(DataEntry, TelecoilSweeps) {
  StartAnalyzer(8000);
  Start();
  Connect();
  form->cmbModelType->setListIndex(1);
  formLoadFONIXData* d = Open(1);
  ASSERT_NE(d, nullptr);
  // The analyzer answers a sweep by the source selected last (the link may repeat a command,
  // so a queue of sweeps could be consumed early).
  std::atomic<int> micBase{6000}, source{0}, lastLevel{0};
  sim->set_handler([&](uint16_t code, const std::vector<uint16_t>& args) -> std::vector<uint16_t> {
    if (code == 106 && !args.empty()) source = args[0];
    if (code == 0 && !args.empty()) lastLevel = args[0];
    if (code == 21) return {0x8015, static_cast<uint16_t>(lastLevel.load())};
    if (code != 25) return {static_cast<uint16_t>(0x8000 + code)};
    std::vector<uint16_t> a(10, 0);
    a[0] = 0x8019;
    for (int16_t p : Ramp(source == 2 ? 5000 : micBase.load())) a.push_back(static_cast<uint16_t>(p));
    return a;
  });
  script->clear();
  // Cancel at step 2 keeps the microphone sweep.
  script->answer(fk::MsgAnswer::OK);
  script->answer(fk::MsgAnswer::Yes);
  script->answer(fk::MsgAnswer::Cancel);
  size_t first = sim->commands().size();
  d->SetupRunSweep->click();
  ASSERT_EQ(script->records().size(), 3u);
  EXPECT_TRUE(script->records()[1].message.text.contains("Accpetable"));
  EXPECT_EQ(script->records()[2].message.title, "Step 2 - TC + Reciever Sweep");
  EXPECT_FLOAT_EQ(form->globals().measuredReceiverResponse[0], 60.0f);
  EXPECT_EQ(form->globals().measuredReceiverResponse, form->globals().interpolatedMeasuredResponse);
  EXPECT_TRUE(form->globals().haveMeasuredData);
  // The telecoil set-up: source 106 with 2 and 31.6 as 3160.
  bool tc = false, level = false;
  for (const auto& c : Since(first)) {
    tc = tc || (c.code == 106 && c.args == std::vector<uint16_t>{2});
    level = level || (c.code == 0 && c.args == std::vector<uint16_t>{3160});
  }
  EXPECT_TRUE(tc);
  EXPECT_TRUE(level);

  // Both steps: the telecoil sweep read, the microphone sweep kept.
  script->clear();
  micBase = 6400;
  for (auto a : {fk::MsgAnswer::OK, fk::MsgAnswer::Yes, fk::MsgAnswer::OK, fk::MsgAnswer::Yes}) script->answer(a);
  d->SetupRunSweep->click();
  EXPECT_FLOAT_EQ(form->globals().interpolatedMeasuredResponse[0], 50.0f);
  EXPECT_FLOAT_EQ(form->globals().measuredReceiverResponse[0], 64.0f);
  EXPECT_TRUE(d->state().telecoilStep);
}

TEST_F(DataEntry, TelecoilRefusedOn6500) {
  StartAnalyzer(6500);
  Start();
  form->cmbModelType->setListIndex(1);
  formLoadFONIXData* d = Open(1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->FonixIndicatortext->caption(), "Fonix 6500 Connected");
  script->clear();
  const size_t first = sim->commands().size();
  d->SetupRunSweep->click();
  EXPECT_EQ(script->messages(), QStringList{"Telecoil models cannot be created with the FONIX 6500. You must "
                                            "use a FONIX 7000 or 8000."});
  EXPECT_EQ(script->records()[0].message.title, "Sorry...");
  EXPECT_EQ(sim->commands().size(), first);
  // The 6500's receiver set-up: 2/1000 for the tone and again for the sweep mode (one entry
  // here, as the link's repeats are), 11/0 for the source, 16 to start.
  form->cmbModelType->setListIndex(0);
  script->answer(fk::MsgAnswer::OK);
  script->answer(fk::MsgAnswer::Cancel);
  d->SetupRunSweep->click();
  EXPECT_EQ(Codes(first, 8), (std::vector<uint16_t>{2, 11, 12, 4, 1, 0, 21, 16}));
  EXPECT_EQ(Since(first)[0].args, std::vector<uint16_t>{1000});
}

// Receiver and telecoil tables with the linear model (output = microphone + receiver - 50).
TEST_F(DataEntry, Computations) {
  Start();
  Globals& g = form->globals();
  const Curve mic = g.mic();
  Curve m;
  for (size_t i = 0; i < m.size(); ++i) m[i] = 60.0f + static_cast<float>(i) / 4;
  // No amplifier: the table is 2M + 80 and the model zero.
  g.interpolatedMeasuredResponse = m;
  form->calcNewRecModelAndUpdateGraph();
  EXPECT_FLOAT_EQ(form->receiverTable[7], 2 * m[7] + 80);
  EXPECT_EQ(g.modeledResponse, Curve{});

  Connect();
  g.interpolatedMeasuredResponse = m;
  form->calcNewRecModelAndUpdateGraph();
  const auto fresh = form->receiverTable;
  for (size_t i = 0; i < m.size(); ++i) {
    EXPECT_FLOAT_EQ(g.modeledResponse[i], m[i]);
    EXPECT_FLOAT_EQ(form->receiverTable[i], m[i] + 50 - mic[i]);
  }
  EXPECT_EQ(form->LabelBlack->caption(), "Modeled Response using New Receiver Table");
  ASSERT_TRUE(form->lastGraph.difference);
  EXPECT_EQ(form->lastGraph.difference->points[3].y(), 244);

  // Telecoil: the table is m - (R - T) exactly, and the model reproduces T.
  Curve r, t;
  for (size_t i = 0; i < r.size(); ++i) {
    r[i] = 70.0f + static_cast<float>(i) / 8;
    t[i] = 55.0f + static_cast<float>(i % 5);
  }
  g.measuredReceiverResponse = r;
  g.interpolatedMeasuredResponse = t;
  form->calcNewTcModelAndUpdateGraph();
  for (size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(form->receiverTable[i], mic[i] - (r[i] - t[i]));
    EXPECT_FLOAT_EQ(g.modeledResponse[i], t[i]);
  }
  EXPECT_EQ(form->LabelBlack->caption(), "Modeled Response using New TC Table");
  // A receiver run after the telecoil run equals a fresh one.
  g.interpolatedMeasuredResponse = m;
  form->calcNewRecModelAndUpdateGraph();
  EXPECT_EQ(form->receiverTable, fresh);

  // A failing driver call is reported once.
  Fakes().answer("Veltra8.Get_FR_array", 6);
  form->calcNewRecModelAndUpdateGraph();
  EXPECT_EQ(script->messages().back(), "Error #6 in calculating response to graph: Checksum error (Communication "
                                       "error) - try turning the HA off, then back on.");
}

TEST_F(DataEntry, TableFile) {
  std::array<float, kGridPoints> table{};
  table[1] = 1.5f;
  table[2] = 1E-05f;
  table[3] = -12.25f;
  const char* old = std::setlocale(LC_ALL, "de_DE.UTF-8");
  const std::string text = ReceiverTableText("Rec A, 1.3id, HA-1", table);
  if (old) std::setlocale(LC_ALL, "C");
  std::string expected = "\"Rec A, 1.3id, HA-1\"\r\n0\r\n1.5\r\n1E-05\r\n-12.25\r\n";
  for (int i = 4; i < 65; ++i) expected += "0\r\n";
  EXPECT_EQ(text, expected);
  const screenkit::transducers::TableResult back = screenkit::transducers::parseTable(text);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.table.title, "Rec A, 1.3id, HA-1");
  EXPECT_EQ(back.table.values[3], -12.25f);

  Start();
  // Cancel writes nothing; the proposed name drops path separators.
  form->textRecHeader->setText("Rec/B\\C");
  script->answerFile(std::nullopt);
  form->cmdSaveModelFile->click();
  EXPECT_EQ(script->records().back().file.fileName, "RecBC");
  EXPECT_EQ(script->records().back().file.title, "Save the Receiver Table file");
  EXPECT_FALSE(fs::exists(tmp / "RecBC"));
  // Right after start: 65 lines "0".
  const fs::path out = tmp / "table.txt";
  script->answerFile(QString::fromStdString(out.string()));
  form->cmdSaveModelFile->click();
  EXPECT_EQ(form->StatusBar1->text(1), "Table File Saved");
  std::string zeros = "\"Rec/B\\C\"\r\n";
  for (int i = 0; i < 65; ++i) zeros += "0\r\n";
  EXPECT_EQ(ReadFile(out), zeros);
  // A header with a double quote is refused.
  form->textRecHeader->setText("Rec \"X\"");
  script->clear();
  form->cmdSaveModelFile->click();
  EXPECT_EQ(script->records().size(), 1u);
  EXPECT_EQ(script->records()[0].kind, fk::ScriptedResponder::Kind::Message);
}

}  // namespace
}  // namespace tubecast
