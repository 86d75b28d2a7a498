// The Kelvade450 screen's controls, graphs, transducer lists and response file, in
// simulation with the real driver: which record element each control writes, the labels,
// the volume control, the adjust-alls, and the graphs against the model values they plot.
#include "faderon/number_text.h"
#include "faderon_device/binding.h"
#include "formkit/menu.h"
#include "formkit/toolbar.h"
#include "klvd450_fixture.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/graphs/four_channel.h"
#include "screenkit/graphs/legend.h"
#include "screenkit/texts.h"

#include <QTextStream>

using namespace kelvade450screen;
using faderon::Records;
using faderon::State;
using kelvade450::Kelvade450_Params;
namespace g = screenkit::graphs;

namespace {

// The real driver's entries with Get_FR_array counted.
struct CountingDriver {
  static inline int responses = 0;
  static inline int16_t (*real)(int16_t, Kelvade450_Response*) = nullptr;
  static int16_t response(int16_t level, Kelvade450_Response* out) {
    ++responses;
    return real(level, out);
  }
  static void install() {
    using faderon::device::DriverId;
    faderon::device::EnsureDriversBound();
    faderon::device::EntryTable t;
    for (const char* name : {"InitializeDriver", "Close", "Set_interface_type", "Set_RL_channel", "Detect", "Read",
                             "Load", "Lock", "Get_params", "Set_params", "Get_config", "Set_config", "Audio_on",
                             "Set_active_program", "Get_active_program", "Set_mic_response", "Set_rec_response"})
      t.Set(name, faderon::device::detail::FindEntry(DriverId::Kelvade450, name));
    real = reinterpret_cast<int16_t (*)(int16_t, Kelvade450_Response*)>(
        faderon::device::detail::FindEntry(DriverId::Kelvade450, "Get_FR_array"));
    t.Set("Get_FR_array", reinterpret_cast<void*>(&response));
    faderon::device::SubstituteDriver(DriverId::Kelvade450, std::move(t));
  }
};

class Klvd450ControlsTest : public testsupport::Klvd450Fixture {
 protected:
  void SetUp() override {
    Klvd450Fixture::SetUp();
    startSimulation();
  }
  void TearDown() override {
    Klvd450Fixture::TearDown();
    faderon::device::UnbindDrivers();
  }
  Kelvade450_Params& params() { return Records().Klvd450Params[State().ActiveEar == 1 ? 1 : 0]; }
  // The driver's response of the active side at a level (its records as last handed over).
  static screenkit::Curve model(int16_t level) {
    Kelvade450_Response r{};
    EXPECT_EQ(Driver().Get_FR_array(level, &r), 0);
    screenkit::Curve c{};
    std::copy(std::begin(r.element), std::end(r.element), c.begin());
    return c;
  }
  static QRgb colourOf(fk::VbColor c) { return fk::toQColor(c).rgb(); }
};

TEST_F(Klvd450ControlsTest, FadersWriteTheCurrentProgramsElementAndTheirLabel) {
  fk::ScopedScript script;
  open();
  Records().Klvd450Config[0].number_of_programs = 3;
  screen_->display_values();
  press("prog3");
  ASSERT_EQ(State().CurrentProgram, 2);
  struct Row {
    fk::Fader* fader;
    int16_t (Kelvade450_Params::*field)[5];
    int value;
    fk::Label* label;
    const char* shown;
  };
  const Row rows[] = {
      {screen_->SldrPAG1, &Kelvade450_Params::preamp_gain0, 7, nullptr, ""},
      {screen_->SldrPAG2, &Kelvade450_Params::preamp_gain1, 0, nullptr, ""},
      {screen_->hsldTK1, &Kelvade450_Params::threshold, 6, screen_->lblKT, "75dB"},
      {screen_->SldrLow_Cut, &Kelvade450_Params::Low_Cut, 6, screen_->lblLow_Cut, "3kHz"},
      {screen_->SldrHigh_Cut, &Kelvade450_Params::High_Cut, 6, screen_->lblHigh_Cut, "1.25kHz"},
      {screen_->SldrMPO, &Kelvade450_Params::MPO_level, 6, screen_->lblMPO, "-24dB"},
      {screen_->SldrMainGain, &Kelvade450_Params::matrix_gain, 47, screen_->lblMatrixGain, "-47"},
      {screen_->hsldNoiseRed, &Kelvade450_Params::Noise_Reduction, 2, screen_->lblNoiseRedLevel, "Medium (10dB)"},
      {screen_->vsldCR[3], &Kelvade450_Params::CD_ratio, 6, nullptr, ""},
      {screen_->vsldEQ[12], &Kelvade450_Params::BEQ12_gain, 0, nullptr, ""},
  };
  for (const Row& r : rows) {
    const Kelvade450_Params before = params();
    screen_->setStatus(1, QString());
    r.fader->setValue(r.value);
    EXPECT_EQ((params().*r.field)[2], r.value) << r.fader->objectName().toStdString();
    for (int p : {0, 1, 3, 4})
      EXPECT_EQ((params().*r.field)[p], (before.*r.field)[p]) << r.fader->objectName().toStdString() << " " << p;
    if (r.label) { EXPECT_EQ(r.label->caption(), r.shown) << r.fader->objectName().toStdString(); }
    EXPECT_EQ(screen_->status(1), screenkit::text::kNotLoaded) << r.fader->objectName().toStdString();
  }
  // The high-cut fader has 6 at its left end.
  EXPECT_EQ(screen_->SldrHigh_Cut->startValue(), 6);
  // A stale failure of some earlier call does not stop the low cut's refresh.
  State().LastResult = 3;
  screen_->setStatus(1, QString());
  screen_->SldrLow_Cut->setValue(1);
  EXPECT_EQ(screen_->lblLow_Cut->caption(), "500Hz");
  EXPECT_EQ(screen_->status(1), screenkit::text::kNotLoaded);
  EXPECT_EQ(State().LastResult, 0);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();

  // Boxes, options and lists store without a model refresh; the boxes and lists show the change.
  screen_->setStatus(1, QString());
  screen_->ckMicExpansionEnable->setValue(1);
  screen_->chkFBEnable->setValue(0);
  screen_->optMicFrontRear[1]->setValue(true);
  screen_->cbCalValue->setListIndex(10);
  screen_->comboCompMode->setListIndex(3);
  EXPECT_EQ(Records().Klvd450Config[0].Mic_Expansion, 1);
  EXPECT_EQ(params().FBC_Enable[2], 0);
  EXPECT_EQ(params().FBC_Enable[0], 1);
  EXPECT_EQ(params().Cal_Input[2], 1);
  EXPECT_EQ(params().Mic_Cal[2], 10);
  EXPECT_EQ(screen_->cbCalValue->text(), "-1 dB");
  EXPECT_EQ(Records().Klvd450Config[0].TimeConstants, 3);
  EXPECT_EQ(screen_->status(1), screenkit::text::kNotLoaded);
  screen_->optMicFrontRear[0]->setValue(true);
  EXPECT_EQ(params().Cal_Input[2], 0);

  // Input select: the stored index and the preamplifier frames.
  struct Input {
    int index;
    bool first, second;
  };
  for (const Input& in : {Input{2, false, true}, Input{4, true, true}, Input{1, true, false}}) {
    screen_->OptInputMUX[in.index]->setValue(true);
    EXPECT_EQ(params().input_mux[2], in.index);
    EXPECT_EQ(screen_->framePAG1->isVisibleTo(screen_), in.first) << in.index;
    EXPECT_EQ(screen_->FramePAG2->isVisibleTo(screen_), in.second) << in.index;
  }

  // The input level: 30 + 5 x position.
  screen_->InputLevelFader->setValue(0);
  EXPECT_EQ(screen_->InputLevel, 30);
  screen_->InputLevelFader->setValue(14);
  EXPECT_EQ(screen_->InputLevel, 100);
}

TEST_F(Klvd450ControlsTest, VolumeControlMapAndFader) {
  fk::ScopedScript script;
  open();
  EXPECT_FALSE(screen_->FrameVCG->isVisibleTo(screen_));  // VC_MAP 0
  EXPECT_TRUE(screen_->fraVCMode->isVisibleTo(screen_));
  EXPECT_TRUE(screen_->OptVCMode[0]->value());
  screen_->OptVCMode[1]->setValue(true);  // redisplays, selecting the option again
  EXPECT_EQ(Records().Klvd450Config[0].VC_MAP, 1);
  EXPECT_TRUE(screen_->FrameVCG->isVisibleTo(screen_));
  EXPECT_EQ(screen_->LabelVCGBottom->caption(), "-50 dB");
  EXPECT_EQ(screen_->LabelVCGSetting->caption(), "0.0 dB");
  screen_->SldrVCG->setValue(8);
  EXPECT_EQ(Records().Klvd450Config[0].VC_Pos, 8);
  EXPECT_EQ(screen_->LabelVCGSetting->caption(), "-12.9 dB");
  screen_->SldrVCG->setValue(31);
  EXPECT_EQ(screen_->LabelVCGSetting->caption(), "-50.0 dB");
  // A range from the configuration.
  Records().Klvd450Config[0].VC_Range = 3;
  screen_->Display_VC_Settings(true);
  EXPECT_EQ(screen_->LabelVCGBottom->caption(), "-20 dB");
  EXPECT_EQ(screen_->LabelVCGSetting->caption(), "-20.0 dB");
  screen_->OptVCMode[0]->setValue(true);
  EXPECT_EQ(Records().Klvd450Config[0].VC_MAP, 0);
  EXPECT_FALSE(screen_->FrameVCG->isVisibleTo(screen_));
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(Klvd450ControlsTest, AdjustAllStepsEveryFaderOnceWithOneRefresh) {
  CountingDriver::install();
  fk::ScopedScript script;
  open();
  // Defaults: bands 9, 12, 14, 15 x 7, 13, 12; ratios 3.
  CountingDriver::responses = 0;
  fk::stepAsUser(screen_->udAdjAllEq, 1);
  EXPECT_EQ(CountingDriver::responses, 16);  // one model step and the 15 of the input/output graph
  EXPECT_EQ(screen_->udAdjAllEq->value(), 0);
  EXPECT_EQ(params().BEQ1_gain[0], 10);
  EXPECT_EQ(params().BEQ5_gain[0], 15);  // at the top already
  EXPECT_EQ(params().BEQ12_gain[0], 13);
  EXPECT_EQ(params().BEQ1_gain[1], 9);  // other programs keep theirs
  fk::stepAsUser(screen_->udAdjAllEq, -1);
  EXPECT_EQ(params().BEQ1_gain[0], 9);
  EXPECT_EQ(params().BEQ5_gain[0], 14);

  CountingDriver::responses = 0;
  fk::stepAsUser(screen_->udAdjAllCompRatio, 1);  // towards the top: ratio position 0
  EXPECT_EQ(CountingDriver::responses, 16);
  for (auto ratio : {&Kelvade450_Params::CA_ratio, &Kelvade450_Params::CD_ratio}) EXPECT_EQ((params().*ratio)[0], 2);
  EXPECT_EQ(screen_->udAdjAllCompRatio->value(), 0);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(Klvd450ControlsTest, GraphsPlotTheModelValues) {
  fk::ScopedScript script;
  open();
  fk::Form scratchForm("Scratch");
  auto* scratch = new fk::Canvas(&scratchForm, "scratch");
  scratch->resize(303, 367);

  // 50/80: the main curve is the 80 dB response marked "80" at point 3, the thin one the
  // 50 dB response marked "50" at point 7.
  press("50_80");
  EXPECT_FALSE(screen_->InputLevelFader->isVisibleTo(screen_));
  EXPECT_FALSE(screen_->Label[33]->isVisibleTo(screen_));
  const screenkit::Curve at50 = model(50), at80 = model(80);
  g::FrGraphRequest fr = screen_->frGraphRequest(true);
  g::applyFourChannelProfile(fr);
  const g::FrGraphResult res = g::drawFrGraph(*scratch, fr);
  ASSERT_TRUE(res.current && res.comparison);
  const auto yOf = [](float v, bool output) {
    return std::clamp<int32_t>(g::valueToY(v, g::valueScale(output), 340, 320), 20, 340);
  };
  EXPECT_EQ(res.current->anchor, QPoint(35 + 4 * 3, yOf(at80[3], true)));
  EXPECT_EQ(res.comparison->anchor, QPoint(35 + 4 * 7, yOf(at50[7], true)));
  // The screen's own graph carries the "80" box there.
  ASSERT_EQ(res.tags.size(), 2u);
  EXPECT_EQ(screen_->FR_Graph->pixel(res.tags[0].x() + g::curveLegendBox(*scratch, 3).left(), res.tags[0].y()),
            colourOf(g::kLegendColour));

  // Gain mode with the multi-curve: the saved curve against the level it was saved at.
  screen_->OptGraphMode[0]->setValue(true);
  press("savecurve");  // at 50 dB SPL
  EXPECT_EQ(screen_->SavedCurves[0], at50);
  screen_->InputLevelFader->setValue(8);  // 70 dB SPL
  press("multicurve");
  EXPECT_EQ(screen_->status(2), screenkit::text::kMultiCurve);
  EXPECT_TRUE(screen_->InputLevelFader->isVisibleTo(screen_));
  fr = screen_->frGraphRequest(false);
  g::applyFourChannelProfile(fr);
  const g::FrGraphResult gain = g::drawFrGraph(*scratch, fr);
  ASSERT_TRUE(gain.comparisonValues && gain.current);
  const screenkit::Curve at70 = model(70);
  for (size_t i = 0; i < 65; ++i) EXPECT_EQ((*gain.comparisonValues)[i], at50[i] - 50.0f) << i;
  EXPECT_EQ(gain.current->points[3].y(), yOf(at70[3] - 70.0f, false));

  // Input/output: "A" to "D" at input levels 80 to 95 of points 10, 32, 45, 58.
  g::IoGraphRequest io = screen_->ioGraphRequest(true);
  g::applyFourChannelProfile(io);
  const g::IoGraphResult ior = g::drawIoGraph({scratch}, io);
  ASSERT_EQ(ior.legends.size(), 4u);
  const int points[4] = {10, 32, 45, 58};
  for (int ch = 0; ch < 4; ++ch) {
    const screenkit::Curve c = model(static_cast<int16_t>(80 + 5 * ch));
    EXPECT_EQ(ior.legends[static_cast<size_t>(ch)],
              (std::pair<int, int32_t>{30 + 12 * (10 + ch), g::valueToY(c[static_cast<size_t>(points[ch])],
                                                                        g::valueScale(true), 266, 240)}))
        << ch;
  }
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(Klvd450ControlsTest, ARightSideTableReachesTheRightSideOnlyAndSavesAppendTheCurveShown) {
  fk::ScopedScript script;
  open();
  press("right");
  Driver().Set_RL_channel(0);
  const screenkit::Curve left = model(50);
  Driver().Set_RL_channel(1);
  const screenkit::Curve right = model(50);
  screen_->ComboReceiver->setListIndex(1);  // "Receiver 2": 1 dB above "Receiver 1"
  EXPECT_EQ(State().Kvd450Rec, "Receiver 2");
  const screenkit::Curve louder = model(50);
  for (size_t i = 0; i < 65; ++i) EXPECT_NEAR(louder[i] - right[i], 1.0f, 1e-4) << i;
  Driver().Set_RL_channel(0);
  EXPECT_EQ(model(50), left);
  Driver().Set_RL_channel(1);

  // Two saves of the curve shown (output at 50 dB SPL; the graphs left the side's curve
  // elsewhere): 130 lines.
  const QString file = program_ + "/response.txt";
  // A program file saved before: the response's dialog neither offers it nor replaces a file.
  const QString programFile = program_ + "/fit.pgm";
  script->answerFile(programFile);
  press("saveprogram");
  screen_->draw_IO_graph();
  for (int n = 0; n < 2; ++n) {
    script->answerFile(file);
    ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnufile", 2)));
    const fk::FileRequest& asked = script->records().back().file;
    EXPECT_EQ(asked.title, "Save a Response");
    EXPECT_FALSE(asked.fileName.contains("fit.pgm")) << asked.fileName.toStdString();
    EXPECT_FALSE(asked.confirmOverwrite);
  }
  EXPECT_EQ(screen_->ProgramFileName, programFile);
  EXPECT_TRUE(screen_->status(1).isEmpty());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 130);
  for (int i = 0; i < 130; ++i)
    EXPECT_EQ(lines[i].toStdString(), faderon::NumberText(louder[static_cast<size_t>(i % 65)])) << i;
  // A dialog that names no file writes nothing; a file that cannot be written is reported.
  script->answerFile(std::nullopt);
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnufile", 2)));
  script->clear();
  script->answerFile(program_ + "/no such folder/response.txt");
  ASSERT_TRUE(fk::chooseAsUser(screen_->menuItem("mnufile", 2)));
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].startsWith("The response could not be saved to "));
}

}  // namespace
