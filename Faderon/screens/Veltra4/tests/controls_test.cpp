// The Veltra4 screen's controls and graphs in simulation with the real driver: which record
// element each control writes and its label, the seven inputs, the volume control, the
// trimmer stand-in of the mapped faders, the adjust-alls, and the graphs against the model
// values they plot.
#include "faderon_device/binding.h"
#include "formkit/toolbar.h"
#include "screenkit/graphs/four_channel.h"
#include "screenkit/texts.h"
#include "veltra4_fixture.h"

using namespace veltra4screen;
using faderon::Records;
using faderon::State;
using veltra4::Veltra4_Config;
using veltra4::Veltra4_Params;
namespace g = screenkit::graphs;

namespace {

class Veltra4ControlsTest : public testsupport::Veltra4Fixture {
 protected:
  void SetUp() override {
    Veltra4Fixture::SetUp();
    startSimulation();
  }
  Veltra4_Params& params() { return Records().Veltra4Params[State().ActiveEar == 1 ? 1 : 0]; }
  Veltra4_Config& config() { return Records().Veltra4Config[State().ActiveEar == 1 ? 1 : 0]; }
  // The driver's response of the active side at a level (its records as last handed over).
  static screenkit::Curve model(int16_t level) {
    veltra4::Veltra4_Response r{};
    EXPECT_EQ(Driver().Get_FR_array(level, &r), 0);
    screenkit::Curve c{};
    std::copy(std::begin(r.element), std::end(r.element), c.begin());
    return c;
  }
};

TEST(Veltra4Rules, VolumeControlFrames) {
  struct Case {
    int16_t mode, analogRange, numSteps, stepSize, position;
    int16_t steps;
    const char* bottom;
    const char* setting;
  } cases[] = {
      {1, 0, 1, 1, 3, 10, "-20 dB", "-06.0 dB"},  // stepped: 10 steps of 2 dB
      {1, 0, 1, 1, 0, 10, "-20 dB", "00.0 dB"},
      {2, 0, 5, 5, 30, 30, "-180 dB", "-180.0 dB"},
      {0, 2, 5, 5, 31, 31, "-30 dB", "-30.0 dB"},  // analog: 31 steps over 50 - 10 x range
      {0, 0, 0, 0, 0, 31, "-50 dB", "00.0 dB"},
      {-1, 4, 0, 0, 31, 31, "-10 dB", "-10.0 dB"},
  };
  for (const Case& c : cases) {
    Veltra4_Config config{};
    config.VC_Enable = 1;
    config.VC_Mode = c.mode;
    config.VC_AnalogRange = c.analogRange;
    config.VC_DigitalNumSteps = c.numSteps;
    config.VC_DigitalStepSize = c.stepSize;
    const screenkit::VcFrame f = veltra4_vc_frame(config, c.position);
    EXPECT_TRUE(f.shown);
    EXPECT_EQ(f.steps, c.steps) << c.mode << " " << c.position;
    EXPECT_EQ(f.bottom, c.bottom) << c.mode << " " << c.position;
    EXPECT_EQ(f.setting, c.setting) << c.mode << " " << c.position;
  }
  EXPECT_FALSE(veltra4_vc_frame(Veltra4_Config{}, 0).shown);
}

TEST(Veltra4Rules, MapWordsAndTrimmerPositions) {
  for (auto [word, trimmer] : {std::pair<int16_t, int>{0, 0}, {1, 1}, {2, 2}, {3, 0}, {7, 0}, {-1, 0}})
    EXPECT_EQ(mapped_trimmer(word), trimmer) << word;
  struct Case {
    int16_t value, direction, position;
  } cases[] = {{2, 0, 2}, {2, 1, 4}, {2, -1, 2}, {6, 1, 0}, {0, 1, 6}, {8, 0, 6}, {8, 1, 0}, {-3, 0, 0}, {-3, 1, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(trimmer_position(c.value, 6, c.direction), c.position) << c.value << " " << c.direction;
}

TEST_F(Veltra4ControlsTest, ControlsWriteTheEditedProgramsElementAndTheirLabels) {
  fk::ScopedScript script;
  open();
  config().number_of_programs = 3;
  screen_->display_values();
  press("prog3");
  ASSERT_EQ(State().CurrentProgram, 2);
  struct Row {
    fk::Fader* fader;
    int16_t (Veltra4_Params::*field)[5];
    int value;
    fk::Label* label;
    const char* shown;
  };
  const Row rows[] = {
      {screen_->SldrPAG1, &Veltra4_Params::preamp_gain0, 7, nullptr, ""},
      {screen_->SldrPAG2, &Veltra4_Params::preamp_gain1, 0, nullptr, ""},
      {screen_->hsldTK1, &Veltra4_Params::threshold, 0, screen_->lblKT, "40dB"},
      {screen_->hsldTK1, &Veltra4_Params::threshold, 6, screen_->lblKT, "70dB"},
      {screen_->SldrLow_Cut, &Veltra4_Params::Low_Cut, 6, screen_->lblLow_Cut, "3kHz"},
      {screen_->SldrHigh_Cut, &Veltra4_Params::High_Cut, 1, screen_->lblHigh_Cut, "4kHz"},
      {screen_->SldrMPO, &Veltra4_Params::MPO_level, 5, screen_->lblMPO, "-20dB"},
      {screen_->SldrMainGain, &Veltra4_Params::matrix_gain, 47, screen_->lblMatrixGain, "-47"},
      {screen_->hsldNoiseRed, &Veltra4_Params::Noise_Reduction, 3, screen_->lblNoiseRedLevel, "High (13dB)"},
      {screen_->vsldCR[0], &Veltra4_Params::C1_ratio, 6, nullptr, ""},
      {screen_->vsldEQ[1], &Veltra4_Params::BEQ1_gain, 0, nullptr, ""},
  };
  for (const Row& r : rows) {
    if (r.fader->value() == r.value) r.fader->setValue(r.value == 0 ? 1 : 0);
    const Veltra4_Params before = params();
    screen_->setStatus(1, QString());
    r.fader->setValue(r.value);  // also what a key of the keyboard does
    EXPECT_EQ((params().*r.field)[2], r.value) << r.fader->objectName().toStdString();
    for (int p : {0, 1, 3, 4})
      EXPECT_EQ((params().*r.field)[p], (before.*r.field)[p]) << r.fader->objectName().toStdString() << " " << p;
    if (r.label) {
      EXPECT_EQ(r.label->caption(), r.shown) << r.fader->objectName().toStdString();
    }
    EXPECT_EQ(screen_->status(1), screenkit::text::kNotLoaded) << r.fader->objectName().toStdString();
  }

  // Boxes and the mode list store without a model refresh and show the change; the expansion
  // is the program's.
  screen_->setStatus(1, QString());
  screen_->ckMicExpansionEnable->setValue(params().Expansion_Enable[2] ? 0 : 1);
  const int16_t expansion = static_cast<int16_t>(screen_->ckMicExpansionEnable->value());
  EXPECT_EQ(params().Expansion_Enable[2], expansion);
  EXPECT_NE(params().Expansion_Enable[0], expansion);
  screen_->chkFBEnable->setValue(params().FBC_Enable[2] ? 0 : 1);
  EXPECT_EQ(params().FBC_Enable[2], screen_->chkFBEnable->value());
  screen_->comboCompMode->setListIndex(3);
  EXPECT_EQ(config().Time_Constants, 3);
  EXPECT_EQ(screen_->status(1), screenkit::text::kNotLoaded);

  // The seven inputs and their preamplifier frames.
  struct Input {
    int index;
    bool first, second;
  };
  for (const Input& in : {Input{3, false, true}, Input{0, true, false}, Input{6, true, true}, Input{2, false, true},
                          Input{5, true, true}}) {
    screen_->OptInputMUX[in.index]->setValue(true);
    EXPECT_EQ(params().input_mux[2], in.index);
    EXPECT_EQ(screen_->framePAG1->isVisibleTo(screen_), in.first) << in.index;
    EXPECT_EQ(screen_->FramePAG2->isVisibleTo(screen_), in.second) << in.index;
  }
  // Shown again, the stored input is selected.
  params().input_mux[2] = 6;
  screen_->display_values();
  EXPECT_TRUE(screen_->OptInputMUX[6]->value());

  // The "VC Map" options store nothing here: their frame is hidden, and a click from code
  // changes nothing.
  EXPECT_FALSE(screen_->fraVCMode->isVisibleTo(screen_));
  const Veltra4_Config kept = config();
  const bool frame = screen_->FrameVCG->isVisibleTo(screen_);
  screen_->OptVCMode[1]->setValue(true);
  screen_->OptVCMode[0]->setValue(true);
  EXPECT_EQ(0, std::memcmp(&kept, &config(), sizeof kept));
  EXPECT_EQ(screen_->FrameVCG->isVisibleTo(screen_), frame);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(Veltra4ControlsTest, VolumeControlFollowsTheConfiguration) {
  fk::ScopedScript script;
  open();
  config().VC_Enable = 0;
  screen_->display_values();
  EXPECT_FALSE(screen_->FrameVCG->isVisibleTo(screen_));

  config().VC_Enable = 1;
  config().VC_Mode = 1;
  config().VC_DigitalNumSteps = 1;
  config().VC_DigitalStepSize = 1;
  config().VC_Pos = 0;
  screen_->display_values();
  EXPECT_TRUE(screen_->FrameVCG->isVisibleTo(screen_));
  EXPECT_EQ(screen_->SldrVCG->max(), 10);
  EXPECT_EQ(screen_->LabelVCGBottom->caption(), "-20 dB");
  EXPECT_EQ(screen_->LabelVCGSetting->caption(), "00.0 dB");
  screen_->SldrVCG->setValue(3);
  EXPECT_EQ(config().VC_Pos, 3);
  EXPECT_EQ(screen_->LabelVCGSetting->caption(), "-06.0 dB");

  // Analog range 2: 31 steps over 30 dB; the position is kept.
  config().VC_Mode = 0;
  config().VC_AnalogRange = 2;
  config().VC_Pos = 31;
  screen_->Display_VC_Settings(true);
  EXPECT_EQ(screen_->SldrVCG->max(), 31);
  EXPECT_EQ(screen_->SldrVCG->value(), 31);
  EXPECT_EQ(screen_->LabelVCGBottom->caption(), "-30 dB");
  EXPECT_EQ(screen_->LabelVCGSetting->caption(), "-30.0 dB");
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

// In simulation a fader mapped to a trimmer moves the trimmer instead of its parameter.
TEST_F(Veltra4ControlsTest, MappedFadersStandInForTheirTrimmer) {
  fk::ScopedScript script;
  open();
  struct Case {
    bool simulation;
    fk::Fader* fader;
    int16_t Veltra4_Config::*map;
    int16_t mapWord, t1Dir, t2Dir, value;
    int16_t t1Pos, t2Pos;  // expected (-1: unchanged)
    int16_t (Veltra4_Params::*field)[5];
    bool written;
  } cases[] = {
      {true, screen_->hsldTK1, &Veltra4_Config::MAP_TK, 1, 1, 0, 2, 4, -1, &Veltra4_Params::threshold, false},
      {true, screen_->hsldTK1, &Veltra4_Config::MAP_TK, 1, 0, 0, 2, 2, -1, &Veltra4_Params::threshold, false},
      {true, screen_->SldrLow_Cut, &Veltra4_Config::MAP_LC, 2, 0, 1, 1, -1, 5, &Veltra4_Params::Low_Cut, false},
      {true, screen_->SldrMPO, &Veltra4_Config::MAP_MPO, 2, 1, 0, 3, -1, 3, &Veltra4_Params::MPO_level, false},
      {true, screen_->SldrHigh_Cut, &Veltra4_Config::MAP_HC, 1, 1, 1, 5, 1, -1, &Veltra4_Params::High_Cut, false},
      // Unassigned words: the parameter is written.
      {true, screen_->hsldTK1, &Veltra4_Config::MAP_TK, 0, 0, 0, 3, -1, -1, &Veltra4_Params::threshold, true},
      {true, screen_->hsldTK1, &Veltra4_Config::MAP_TK, 3, 0, 0, 4, -1, -1, &Veltra4_Params::threshold, true},
      {true, screen_->hsldTK1, &Veltra4_Config::MAP_TK, 7, 0, 0, 5, -1, -1, &Veltra4_Params::threshold, true},
      // Outside simulation the aid's trimmer is its own.
      {false, screen_->hsldTK1, &Veltra4_Config::MAP_TK, 1, 1, 0, 1, -1, -1, &Veltra4_Params::threshold, true},
  };
  for (const Case& c : cases) {
    Veltra4_Config& cfg = config();
    cfg.MAP_TK = cfg.MAP_LC = cfg.MAP_HC = cfg.MAP_MPO = 0;
    cfg.*c.map = c.mapWord;
    cfg.T1_DIR = c.t1Dir;
    cfg.T2_DIR = c.t2Dir;
    if (c.fader->value() == c.value) c.fader->setValue(c.value == 0 ? 1 : 0);
    cfg.T1_POS = cfg.T2_POS = 6;
    script->clear();
    (params().*c.field)[0] = static_cast<int16_t>(c.value == 0 ? 1 : 0);
    const int16_t before = (params().*c.field)[0];
    State().SimulationMode = c.simulation;
    c.fader->setValue(c.value);
    State().SimulationMode = true;
    const std::string name = c.fader->objectName().toStdString() + " " + std::to_string(c.mapWord);
    EXPECT_EQ(cfg.T1_POS, c.t1Pos < 0 ? 6 : c.t1Pos) << name;
    EXPECT_EQ(cfg.T2_POS, c.t2Pos < 0 ? 6 : c.t2Pos) << name;
    EXPECT_EQ((params().*c.field)[0], c.written ? c.value : before) << name;
    // A word the driver does not take is refused by the model step (and left as it is).
    for (const QString& m : script->messages())
      EXPECT_TRUE(c.mapWord > 2 && m.startsWith("Model Calculation Error Number 91 ")) << name << m.toStdString();
    EXPECT_EQ(cfg.*c.map, c.mapWord) << name;
  }
}

TEST_F(Veltra4ControlsTest, AdjustAllStepsEveryFaderOnceWithinItsRange) {
  fk::ScopedScript script;
  open();
  Veltra4_Params& p = params();
  p.BEQ1_gain[0] = 15;
  p.BEQ2_gain[0] = 3;
  p.C1_ratio[0] = 0;
  p.C2_ratio[0] = 4;
  screen_->display_values();
  fk::stepAsUser(screen_->udAdjAllEq, 1);
  EXPECT_EQ(p.BEQ1_gain[0], 15);  // at the top already
  EXPECT_EQ(p.BEQ2_gain[0], 4);
  EXPECT_EQ(screen_->udAdjAllEq->value(), 0);
  fk::stepAsUser(screen_->udAdjAllEq, -1);
  EXPECT_EQ(p.BEQ1_gain[0], 14);
  EXPECT_EQ(p.BEQ2_gain[0], 3);
  fk::stepAsUser(screen_->udAdjAllCompRatio, 1);  // towards the top: lower ratios
  EXPECT_EQ(p.C1_ratio[0], 0);
  EXPECT_EQ(p.C2_ratio[0], 3);
  EXPECT_EQ(screen_->udAdjAllCompRatio->value(), 0);
  fk::stepAsUser(screen_->udAdjAllCompRatio, -1);
  EXPECT_EQ(p.C1_ratio[0], 1);
  EXPECT_EQ(p.C2_ratio[0], 4);
  EXPECT_EQ(p.BEQ2_gain[1], Records().Veltra4Params[0].BEQ2_gain[1]);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(Veltra4ControlsTest, GraphsPlotTheModelValues) {
  fk::ScopedScript script;
  open();
  fk::Form scratchForm("Scratch");
  auto* scratch = new fk::Canvas(&scratchForm, "scratch");
  scratch->resize(303, 367);
  const auto yOf = [](float v, bool output) {
    return std::clamp<int32_t>(g::valueToY(v, g::valueScale(output), 340, 320), 20, 340);
  };
  EXPECT_EQ(g::valueScale(false).top, 70);
  EXPECT_EQ(g::valueScale(false).bottom, -30);
  EXPECT_EQ(g::valueScale(true).top, 130);
  EXPECT_EQ(g::valueScale(true).bottom, 30);

  // Multi-curve before any save: the saved curve is zeros, all of it below the output axis.
  press("multicurve");
  g::FrGraphRequest fr = screen_->frGraphRequest(true);
  g::applyFourChannelProfile(fr);
  g::FrGraphResult res = g::drawFrGraph(*scratch, fr);
  ASSERT_TRUE(res.comparisonValues && res.comparison);
  EXPECT_EQ(*res.comparisonValues, screenkit::Curve{});
  for (bool drawn : res.comparison->drawn) EXPECT_FALSE(drawn);
  press("multicurve");

  // A curve no scale holds whole, the most of it on the display's own: what lies above the
  // top or below the bottom is clamped there and not drawn.
  screenkit::Curve steep{};
  for (size_t i = 0; i < 65; ++i) steep[i] = i < 20 ? 250.0f : i < 50 ? 80.0f : -100.0f;
  fr = screen_->frGraphRequest(true);
  g::applyFourChannelProfile(fr);
  fr.current = &steep;
  res = g::drawFrGraph(*scratch, fr);
  ASSERT_TRUE(res.current);
  EXPECT_EQ(res.scale.top, 130);
  EXPECT_EQ(res.current->points[5].y(), 20);
  EXPECT_FALSE(res.current->drawn[5]);
  EXPECT_EQ(res.current->points[55].y(), 340);
  EXPECT_FALSE(res.current->drawn[55]);
  EXPECT_TRUE(res.current->drawn[30]);

  // 50/80: the main curve is the 80 dB response tagged at point 3 (x 47), the thin one the
  // 50 dB response tagged at point 7 (x 63).
  press("50_80");
  const screenkit::Curve at50 = model(50), at80 = model(80);
  fr = screen_->frGraphRequest(true);
  g::applyFourChannelProfile(fr);
  res = g::drawFrGraph(*scratch, fr);
  ASSERT_TRUE(res.current && res.comparison);
  EXPECT_EQ(res.current->anchor, QPoint(47, yOf(at80[3], true)));
  EXPECT_EQ(res.comparison->anchor, QPoint(63, yOf(at50[7], true)));
  press("50_80");

  // Gain mode: the live curve less the input level.
  screen_->OptGraphMode[0]->setValue(true);
  screen_->InputLevelFader->setValue(8);  // 70 dB SPL
  fr = screen_->frGraphRequest(false);
  g::applyFourChannelProfile(fr);
  res = g::drawFrGraph(*scratch, fr);
  const screenkit::Curve at70 = model(70);
  ASSERT_TRUE(res.current);
  EXPECT_EQ(res.current->points[20].y(), yOf(at70[20] - 70.0f, false));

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

}  // namespace
