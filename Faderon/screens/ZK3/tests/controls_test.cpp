// The twin screen's controls, model step and graphs offscreen, each test on both screens:
// labels, handlers and the fields they write, the adjust-all up-downs, the display of odd
// records, the volume group, ZK2's open-ear correction, the transducer lists and the model
// failure box.
#include "formkit/testing.h"
#include "screenkit/graphs/four_channel.h"
#include "screenkit/graphs/scale.h"
#include "screenkit/texts.h"
#include "screenkit/zk/zk12_curves.h"
#include "twin_fixture.h"
#include "zk3_screen/open_ear.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <cmath>

using namespace zk3screen;
using faderon::Records;
using faderon::State;
namespace text = screenkit::text;

namespace {

class TwinControlsTest : public testsupport::TwinFixture {
 protected:
  int16_t& field(int p, int program = -1) {
    return records().param(State().ActiveEar, p, program < 0 ? State().CurrentProgram : program);
  }
  // Opens in simulation with four programs on the left side, program 3 edited.
  void openOnProgram3() {
    startSimulation();
    open();
    records().numberOfPrograms(0) = 3;
    screen_->display_values();
    press("prog3");
    ASSERT_EQ(State().CurrentProgram, 2);
  }
};

INSTANTIATE_TEST_SUITE_P(Screens, TwinControlsTest, ::testing::Values(int16_t{3}, int16_t{2}),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                           return info.param == 3 ? std::string("ZK3") : std::string("ZK2");
                         });

TEST_P(TwinControlsTest, LabelsOfTheFaders) {
  startSimulation();
  open();
  const QStringList expansion = zk3() ? QStringList{"Off", "Low (7dB)", "Medium (10dB)", "High (13dB)"}
                                      : QStringList{"Off", "40dB", "45dB", "50dB"};
  EXPECT_EQ(screen_->lblEXPCaption->caption(), zk3() ? "Noise Reduction" : "Expansion");
  struct Case {
    fk::Fader* fader;
    fk::Label* label;
    int value;
    QString text;
  } cases[] = {
      {screen_->hsldEXP, screen_->lblExpTK, 3, expansion[3]},
      {screen_->hsldEXP, screen_->lblExpTK, 1, expansion[1]},
      {screen_->hsldEXP, screen_->lblExpTK, 0, expansion[0]},
      {screen_->SldrMPO, screen_->lblMPOFaderon, 6, "-20dB"},
      {screen_->SldrMPO, screen_->lblMPOFaderon, 0, "Off"},
      {screen_->SldrMPO, screen_->lblMPOFaderon, 2, "-4dB"},
      {screen_->hsldTK[2], screen_->lblTK[2], 6, "70dB"},
      {screen_->hsldTK[0], screen_->lblTK[0], 0, "40dB"},
      {screen_->SldrMainGain, screen_->lblMatrixGain, 25, "-25"},
      {screen_->SldrMainGain, screen_->lblMatrixGain, 0, "0"},
  };
  for (const Case& c : cases) {
    c.fader->setValue(c.value);
    EXPECT_EQ(c.label->caption(), c.text) << c.value << " " << c.text.toStdString();
  }
  EXPECT_EQ(field(kParamEleven), 0);
  EXPECT_EQ(field(kThresholdA + 2), 6);
  EXPECT_EQ(screen_->vsldEQ[1]->toolTip(), "<250 Hz");
  EXPECT_EQ(screen_->vsldEQ[12]->toolTip(), "7250 Hz");
}

// ZK2: a caption beside every step of the ratio faders and the equaliser scale "+6 dB" to
// "-24 dB"; a step down an equaliser fader lowers its band by 2 dB. ZK3 shows the ratio ends.
TEST_P(TwinControlsTest, RatioAndEqualiserScales) {
  startSimulation();
  open();
  auto captions = [&](const char* name, int count) {
    QStringList c;
    for (int k = 0; k < count; ++k)
      if (auto* l = fk::find<fk::Label>(screen_, name, k)) c << l->caption();
    return c;
  };
  if (zk3()) {
    EXPECT_TRUE(captions("lblRatioScale", 16).isEmpty());
    EXPECT_TRUE(captions("lblEqScale", 6).isEmpty());
    EXPECT_EQ(fk::find<fk::Label>(screen_, "lblRatioBottom")->caption(), "4.0 : 1");
    return;
  }
  EXPECT_EQ(captions("lblRatioScale", 16), screenkit::ratioScale16());
  EXPECT_EQ(captions("lblRatioScale", 16).at(10), " 2.0 : 1");
  // Each ratio level with its thumb, in a readable type, the values ending at one edge.
  EXPECT_EQ(screenkit::testing::scaleFaults(screen_, "lblRatioScale", 16, screen_->vsldCR4).join("\n").toStdString(), "");
  EXPECT_EQ(captions("lblEqScale", 6), (QStringList{"+6 dB", " 0 dB", "-6 dB", "-12 dB", "-18 dB", "-24 dB"}));
  // Top to bottom beside the faders, as the faders run from value 0 at the top.
  auto* top = fk::find<fk::Label>(screen_, "lblEqScale", 0);
  auto* bottom = fk::find<fk::Label>(screen_, "lblEqScale", 5);
  EXPECT_LT(top->y(), bottom->y());
  EXPECT_LT(top->x() + top->width(), screen_->vsldEQ[1]->x());
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(fk::grabToPng(screen_, dir + "/Main_ZK2_GUI.png"));

  screen_->vsldEQ[1]->setValue(3);  // " 0 dB"
  const screenkit::Curve flat = screen_->ResponseCurves[0];
  screen_->vsldEQ[1]->setValue(5);  // two steps down: "-4 dB"
  EXPECT_FLOAT_EQ(screen_->ResponseCurves[0][0] - flat[0], -4.0f);
  EXPECT_FLOAT_EQ(screen_->ResponseCurves[0][64], flat[64]);
  screen_->vsldEQ[1]->setValue(0);  // "+6 dB"
  EXPECT_FLOAT_EQ(screen_->ResponseCurves[0][0] - flat[0], 6.0f);
}

TEST_P(TwinControlsTest, VolumeGroupByKind) {
  startSimulation();
  open();
  struct Case {
    bool rocker;
    int16_t position;
    const char* bottom;
    const char* middle;
    QString setting;
    QString settingComma;  // under a locale with a decimal comma
  } cases[] = {{false, 31, "-46.5 dB", "-30 dB", "-46.5 dB", "-46,5 dB"},
               {false, 3, "-46.5 dB", "-30 dB", "-4.5 dB", "-4,5 dB"},
               {false, 0, "-46.5 dB", "-30 dB", "0 dB", "0 dB"},
               {true, 14, "-42 dB", "", "-42 dB", "-42 dB"}};
  for (const Case& c : cases) {
    if (c.rocker && !zk3()) continue;  // no rocker on ZK2
    for (bool comma : {false, true}) {
      if (comma && !zk3()) continue;  // ZK2's shortest form has a point
      QLocale::setDefault(comma ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
      State().RockerVC = c.rocker;
      records().vcMap(0) = 1;
      records().vcPos(0) = c.position;
      screen_->display_values();
      EXPECT_TRUE(screen_->FrameVCG->isVisibleTo(screen_));
      EXPECT_EQ(screen_->OptVCMode[1]->caption(), c.rocker ? "Rocker" : "Linear");
      EXPECT_EQ(screen_->LabelVCGBottom->caption(), c.bottom);
      EXPECT_EQ(screen_->LabelVCGMiddle->caption(), c.middle);
      EXPECT_EQ(screen_->SldrVCG->max(), c.rocker ? 14 : 31);
      EXPECT_EQ(screen_->LabelVCGSetting->caption(), comma ? c.settingComma : c.setting) << c.position;
    }
  }
  QLocale::setDefault(QLocale::c());
  // "No VC": the frame hidden, the setting kept.
  screen_->OptVCMode[0]->setValue(true);
  EXPECT_EQ(records().vcMap(0), 0);
  EXPECT_FALSE(screen_->FrameVCG->isVisibleTo(screen_));
  screen_->OptVCMode[1]->setValue(true);
  EXPECT_EQ(records().vcMap(0), 1);
  EXPECT_TRUE(screen_->FrameVCG->isVisibleTo(screen_));
  // Map word 2: ZK3 shows the control; ZK2 says "No VC" and leaves the group as it was.
  records().vcMap(0) = 0;
  screen_->display_values();
  records().vcMap(0) = 2;
  screen_->display_values();
  EXPECT_EQ(screen_->FrameVCG->isVisibleTo(screen_), zk3());
  EXPECT_EQ(screen_->OptVCMode[0]->value(), !zk3());
  records().vcMap(0) = 1;
  screen_->display_values();
  // ZK3's fader in simulation writes the position; ZK2's only shows it.
  State().RockerVC = false;
  screen_->display_values();
  const int16_t before = records().vcPos(0);
  screen_->SldrVCG->setValue(10);
  EXPECT_EQ(records().vcPos(0), zk3() ? 10 : before);
  if (zk3()) {
    EXPECT_EQ(screen_->LabelVCGSetting->caption(), "-15 dB");
  }
  // The volume control's frame finds its room below the compression frame.
  EXPECT_EQ(fk::layoutFaults(screen_).join("\n").toStdString(), "");
}

TEST_P(TwinControlsTest, AFaderWritesItsProgramAndSideAndRefreshesOnce) {
  openOnProgram3();
  const int16_t right = records().param(1, kMatrixGain, 2);
  const int16_t program1 = field(kMatrixGain, 0);
  driver().clearLog();
  screen_->SldrMainGain->setValue(40);
  EXPECT_EQ(field(kMatrixGain), 40);
  EXPECT_EQ(field(kMatrixGain, 0), program1);
  EXPECT_EQ(records().param(1, kMatrixGain, 2), right);
  EXPECT_EQ(driver().count(entry("get_FR_array")), 16);  // one model run per input level
  EXPECT_EQ(screen_->status(1), text::kNotLoaded);

  // Every group writes its field of the edited program.
  struct Case {
    fk::Fader* fader;
    int param;
    int value;
  } cases[] = {{screen_->vsldCR3, kRatioA + 2, 9},   {screen_->hsldTK[1], kThresholdA + 1, 5},
               {screen_->vsldEQ[7], kBeq1 + 6, 3},    {screen_->SldrMPO, kMpoLevel, 4},
               {screen_->hsldEXP, kParamEleven, 2},   {screen_->SldrPAG, kPreampGain, 3}};
  for (const Case& c : cases) {
    const int16_t program1 = field(c.param, 0);
    c.fader->setValue(c.value);
    EXPECT_EQ(field(c.param), c.value) << c.param;
    EXPECT_EQ(field(c.param, 0), program1) << c.param;
  }
  // The preamplifier hands the parameter record over before the refresh.
  driver().clearLog();
  screen_->SldrPAG->setValue(0);
  const auto calls = driver().entries();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), entry("set_params"));

  // The list of compression modes and the feedback box store without a refresh.
  driver().clearLog();
  screen_->comboCompMode->setListIndex(4);
  screen_->chkFBEnable->setValue(1);
  EXPECT_EQ(field(kTimeConstant), 4);
  EXPECT_EQ(field(kFbc), 1);
  EXPECT_EQ(driver().count(entry("get_FR_array")), 0);

  // The input options.
  const std::pair<int, int16_t> inputs[] = {{1, 4}, {2, 0}, {3, 2}, {0, 1}};
  for (const auto& [option, mux] : inputs) {
    screen_->OptInputMUX[option]->setValue(true);
    EXPECT_EQ(field(kInputMux), mux) << option;
    EXPECT_EQ(screen_->FraDirectMode->isVisibleTo(screen_), option == 1);
  }
  screen_->OptInputMUX[1]->setValue(true);
  EXPECT_TRUE(screen_->OptDirMode[0]->value());
  screen_->OptDirMode[2]->setValue(true);
  EXPECT_EQ(field(kInputMux), 6);
}

TEST_P(TwinControlsTest, ThresholdsAreStoredOnEveryChangeAndShownWithTheRecord) {
  openOnProgram3();
  // A change by keys or wheel (no press or release) is stored.
  screen_->hsldTK[3]->setValue(5);
  EXPECT_EQ(field(kThresholdA + 3), 5);
  EXPECT_EQ(screen_->lblTK[3]->caption(), "65dB");
  // Another program shows its own thresholds and labels; showing stores nothing.
  field(kThresholdA + 3, 0) = 1;
  press("prog1");
  EXPECT_EQ(screen_->hsldTK[3]->value(), 1);
  EXPECT_EQ(screen_->lblTK[3]->caption(), "45dB");
  EXPECT_EQ(field(kThresholdA + 3, 2), 5);
}

TEST_P(TwinControlsTest, EqualiserIgnoredWhileNotReadyAndAdjustAllStepsOnce) {
  openOnProgram3();
  // While the screen is not ready an equaliser move writes nothing.
  screen_->ScreenReady = false;
  const int16_t band = field(kBeq1 + 4);
  screen_->vsldEQ[5]->setValue(band == 0 ? 1 : 0);
  EXPECT_EQ(field(kBeq1 + 4), band);
  fk::stepAsUser(screen_->udAdjAllEq, 1);
  EXPECT_EQ(field(kBeq1), 8);
  screen_->ScreenReady = true;
  screen_->vsldEQ[5]->setValue(band);

  // Ratios 5, 1, 7, 15 with the up arrow: 4, 0, 6, 14, one refresh, the up-down back at 0.
  fk::Fader* ratios[4] = {screen_->vsldCR1, screen_->vsldCR2, screen_->vsldCR3, screen_->vsldCR4};
  const int start[4] = {5, 1, 7, 15};
  for (int c = 0; c < 4; ++c) ratios[c]->setValue(start[c]);
  struct Case {
    fk::UpDown* ud;
    bool up;
    int firstParam;
    int count;
    std::vector<int> before;
    std::vector<int> after;
  } cases[] = {
      {screen_->udAdjAllCompRatio, true, kRatioA, 4, {5, 1, 7, 15}, {4, 0, 6, 14}},
      {screen_->udAdjAllCompRatio, true, kRatioA, 4, {4, 0, 6, 14}, {3, 0, 5, 13}},  // stops at 0
      {screen_->udAdjAllCompRatio, false, kRatioA, 4, {3, 0, 5, 13}, {4, 1, 6, 14}},
      {screen_->udAdjAllTk, true, kThresholdA, 4, {2, 2, 2, 2}, {3, 3, 3, 3}},
      {screen_->udAdjAllEq, true, kBeq1, 12, {8, 9, 10, 12, 12, 12, 12, 12, 12, 12, 12, 12},
       {9, 10, 11, 13, 13, 13, 13, 13, 13, 13, 13, 13}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < c.count; ++i) ASSERT_EQ(field(c.firstParam + i), c.before[static_cast<size_t>(i)]) << i;
    driver().clearLog();
    if (c.up)
      fk::stepAsUser(c.ud, 1);
    else
      fk::stepAsUser(c.ud, -1);
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(field(c.firstParam + i), c.after[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(c.ud->value(), 0);
    EXPECT_EQ(driver().count(entry("get_FR_array")), 16);
  }
  EXPECT_EQ(screen_->lblTK[0]->caption(), "55dB");
  EXPECT_EQ(screen_->vsldCR2->value(), 1);

  // At the faders' ends: no field leaves the range.
  for (int b = 1; b <= 12; ++b) screen_->vsldEQ[b]->setValue(15);
  fk::stepAsUser(screen_->udAdjAllEq, 1);
  for (int b = 0; b < 12; ++b) EXPECT_EQ(field(kBeq1 + b), 15);
  for (int c = 0; c < 4; ++c) screen_->hsldTK[c]->setValue(0);
  fk::stepAsUser(screen_->udAdjAllTk, -1);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(field(kThresholdA + c), 0);
}

TEST_P(TwinControlsTest, OddRecordValuesShowClampedAndStayInTheRecord) {
  openOnProgram3();
  field(kInputMux) = 3;
  field(kMatrixGain) = 60;
  field(kTimeConstant) = 12;
  field(kThresholdA) = -4;
  field(kParamEleven) = 9;
  screen_->display_values();
  // input_mux 3 shows "Omni Mic", which stores 1.
  EXPECT_TRUE(screen_->OptInputMUX[0]->value());
  EXPECT_EQ(field(kInputMux), 1);
  EXPECT_EQ(screen_->SldrMainGain->value(), 47);
  EXPECT_EQ(screen_->lblMatrixGain->caption(), "-47");
  EXPECT_EQ(screen_->comboCompMode->listIndex(), 8);
  EXPECT_EQ(screen_->hsldTK[0]->value(), 0);
  EXPECT_EQ(screen_->hsldEXP->value(), 3);
  EXPECT_EQ(field(kMatrixGain), 60);
  EXPECT_EQ(field(kTimeConstant), 12);
  EXPECT_EQ(field(kThresholdA), -4);
  EXPECT_EQ(field(kParamEleven), 9);
  // 7 shows no input option and stays.
  field(kInputMux) = 7;
  screen_->display_values();
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(screen_->OptInputMUX[i]->value()) << i;
  EXPECT_FALSE(screen_->FraDirectMode->isVisibleTo(screen_));
  EXPECT_EQ(field(kInputMux), 7);
  field(kInputMux) = 5;
  screen_->display_values();
  EXPECT_TRUE(screen_->OptInputMUX[1]->value());
  EXPECT_TRUE(screen_->OptDirMode[1]->value());
  EXPECT_TRUE(screen_->FraDirectMode->isVisibleTo(screen_));
}

TEST_P(TwinControlsTest, ARefusingModelShowsOneBoxPerRefresh) {
  startSimulation();
  open();
  fk::ScopedScript script;
  driver().answerAlways(entry("get_FR_array"), 5);
  screen_->SldrMainGain->setValue(30);
  EXPECT_EQ(script->messages(), QStringList{screenkit::modelErrorText(5)});
  EXPECT_TRUE(script->messages()[0].startsWith("Model Calculation Error Number 5 "));
  screen_->SldrMainGain->setValue(31);
  EXPECT_EQ(script->messages().size(), 2);
  driver().forward(entry("get_FR_array"));
}

TEST_P(TwinControlsTest, AutoWriteOnlyForTheUsersChange) {
  startHipro();
  open();
  screen_->CheckboxAutowrite->setValue(1);  // the hidden box ticked: auto-write on
  EXPECT_TRUE(screen_->AutoWrite);
  driver().clearLog();
  screen_->display_values();
  EXPECT_EQ(driver().count(entry("load")), 0);
  screen_->SldrMPO->setValue(2);  // set from code: no change of the user's
  EXPECT_EQ(driver().count(entry("load")), 0);
  fk::dragAsUser(screen_->SldrMPO, 3);
  EXPECT_EQ(driver().args(entry("load")), std::vector<int16_t>{-2});
}

TEST_P(TwinControlsTest, OpenEarCorrectionOnAFreshResponseOnly) {
  startSimulation();
  open();
  if (zk3()) {
    EXPECT_FALSE(screen_->chkOpenEar->isVisibleTo(screen_));
    return;
  }
  // Level 80: a point of 70 dB SPL at point 0 becomes 70 - 25.1, below 80, so 80.
  std::array<float, 65> r{};
  r.fill(70.0f);
  r[50] = 90.0f;
  applyOpenEar(r, 80);
  EXPECT_FLOAT_EQ(r[0], 80.0f);
  EXPECT_FLOAT_EQ(r[50], 105.0f);
  EXPECT_FLOAT_EQ(r[42], 80.0f);

  // On the screen: the box ticked corrects and clamps; a failed run corrects nothing twice.
  screen_->InputLevelFaderon->setValue(10);  // 80 dB SPL
  const screenkit::Curve plain = screen_->ResponseCurves[0];
  screen_->chkOpenEar->setValue(1);
  screen_->modeller(80);
  const screenkit::Curve corrected = screen_->ResponseCurves[0];
  screenkit::Curve expected = plain;
  applyOpenEar(expected, 80);
  for (int i = 0; i < 65; i += 8) EXPECT_FLOAT_EQ(corrected[i], expected[i]) << i;
  for (float v : corrected) EXPECT_GE(v, 80.0f);
  fk::ScopedScript script;
  driver().answerOnce(entry("get_FR_array"), 5);
  screen_->modeller(80);
  EXPECT_EQ(screen_->ResponseCurves[0], corrected);
  EXPECT_EQ(script->messages().size(), 1);
  screen_->chkOpenEar->setValue(0);
  screen_->modeller(80);
  EXPECT_EQ(screen_->ResponseCurves[0], plain);
}

TEST_P(TwinControlsTest, GraphValuesFollowTheModel) {
  startSimulation();
  open();
  // The response graph's row holds the driver's response at the input level.
  screen_->InputLevelFaderon->setValue(6);  // 60 dB SPL
  EXPECT_EQ(screen_->InputLevel, 60);
  std::array<float, 65> model{};
  if (zk3())
    ASSERT_EQ(screenkit::zk3Driver().ZK3_get_FR_array(60, model.data()), 0);
  else
    ASSERT_EQ(screenkit::zkDriver().ZK_get_FR_array(60, model.data()), 0);
  for (int i : {0, 10, 32, 45, 58, 64}) EXPECT_FLOAT_EQ(screen_->ResponseCurves[0][i], model[i]) << i;
  // The input/output curves sample channels A to D at points 10, 32, 45, 58.
  screen_->draw_IO_graph();
  std::array<float, 65> at100{};
  if (zk3())
    ASSERT_EQ(screenkit::zk3Driver().ZK3_get_FR_array(100, at100.data()), 0);
  else
    ASSERT_EQ(screenkit::zkDriver().ZK_get_FR_array(100, at100.data()), 0);
  const int points[4] = {10, 32, 45, 58};
  for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(screen_->IoCurves[static_cast<size_t>(c)][14], at100[points[c]]) << c;

  // The input/output mapping: 131 dB SPL lies at y 24, outside the plot, its segments left out.
  const auto g = screenkit::graphs::ioGeometry(15);
  const auto s = screenkit::graphs::valueScale(true);
  std::array<float, 15> curve{};
  curve.fill(100.0f);
  curve[5] = 131.0f;
  const auto pts = screenkit::graphs::ioCurvePoints(g, s, curve);
  EXPECT_EQ(pts[5].second, 24);
  EXPECT_FALSE(screenkit::graphs::ioSegmentDrawn(g, pts[4].second, pts[5].second));
  EXPECT_FALSE(screenkit::graphs::ioSegmentDrawn(g, pts[5].second, pts[6].second));
  EXPECT_TRUE(screenkit::graphs::ioSegmentDrawn(g, pts[6].second, pts[7].second));
}

TEST_P(TwinControlsTest, GraphScreenshots) {
  startSimulation();
  open();
  records().param(0, kRatioA, 0) = 8;
  records().param(0, kRatioA + 3, 0) = 12;
  records().param(0, kMatrixGain, 0) = 10;
  screen_->display_values();
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  const QString name = zk3() ? "Main_ZK3_GUI" : "Main_ZK2_GUI";
  EXPECT_TRUE(fk::grabToPng(screen_->FR_Graph, dir + "/" + name + "_FR_Graph_Output.png"));
  EXPECT_TRUE(fk::grabToPng(screen_->IO_Curve_Graph, dir + "/" + name + "_IO_Curve_Graph_Output.png"));
  screen_->OptGraphMode[0]->setValue(true);
  EXPECT_TRUE(fk::grabToPng(screen_->FR_Graph, dir + "/" + name + "_FR_Graph_Gain.png"));
  EXPECT_TRUE(fk::grabToPng(screen_->IO_Curve_Graph, dir + "/" + name + "_IO_Curve_Graph_Gain.png"));
  press("50_80");
  EXPECT_EQ(screen_->status(2), text::kCurve5080);
  EXPECT_TRUE(fk::grabToPng(screen_->FR_Graph, dir + "/" + name + "_FR_Graph_5080.png"));
}

TEST_P(TwinControlsTest, TransducerTablesUpToTheFirstMissingFile) {
  // receiver4.txt missing: three receivers; the remembered names select their entries.
  QFile::remove(program_ + "/receiver4.txt");
  (State().*platform().rememberedMic) = "Mic 3";
  (State().*platform().rememberedRec) = "receiver 2";  // another case: entry 0
  startSimulation();
  open();
  EXPECT_EQ(screen_->ComboReceiver->listCount(), 3);
  EXPECT_EQ(screen_->ComboMic->listCount(), 10);
  EXPECT_EQ(screen_->ComboMic->text(), "Mic 3");
  EXPECT_EQ(screen_->ComboReceiver->text(), "Receiver 1");
  // A choice hands its table over, is remembered and keeps the status text.
  screen_->setStatus(1, "kept");
  driver().clearLog();
  screen_->ComboReceiver->setListIndex(2);
  EXPECT_EQ(driver().count(entry("set_rec_response")), 1);
  EXPECT_EQ(State().*platform().rememberedRec, "Receiver 3");
  EXPECT_EQ(screen_->status(1), "kept");
}

TEST_P(TwinControlsTest, NoTableFilesStillOpens) {
  for (int n = 1; n <= 10; ++n) {
    QFile::remove(program_ + QStringLiteral("/mic%1.txt").arg(n));
    QFile::remove(program_ + QStringLiteral("/receiver%1.txt").arg(n));
  }
  startSimulation();
  open();
  EXPECT_TRUE(screen_->isLoaded());
  EXPECT_EQ(screen_->ComboMic->listCount(), 0);
  EXPECT_EQ(driver().count(entry("set_mic_response")) + driver().count(entry("set_rec_response")), 0);
}

TEST_P(TwinControlsTest, SaveFrArrayWritesTheSavedCurveAndChannelsAAndD) {
  startSimulation();
  open();
  if (zk3()) {
    EXPECT_FALSE(screen_->CmdSaveFRArray->isVisibleTo(screen_));
    return;
  }
  press("savecurve");
  const QString path = program_ + "/fr.txt";
  fk::ScopedScript script;
  script->answerFile(std::nullopt);
  screen_->CmdSaveFRArray_Click();
  EXPECT_FALSE(QFile::exists(path));
  script->answerFile(path);
  screen_->CmdSaveFRArray_Click();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 97);
  EXPECT_EQ(lines[65], "\"Low Channel IO curve\"");
  EXPECT_EQ(lines[81], "\"High Channel IO curve\"");
  EXPECT_NEAR(lines[0].toDouble(), screen_->SavedCurves[0][0], 1e-4);
  EXPECT_NEAR(lines[66].toDouble(), screen_->IoCurves[0][0], 1e-4);
  EXPECT_NEAR(lines[96].toDouble(), screen_->IoCurves[3][14], 1e-4);
  EXPECT_TRUE(script->messages().isEmpty());
  // The saved curve is the one the ZK1 screen shares.
  const screenkit::Curve saved = screen_->SavedCurves[0];
  screen_->unload();
  fk::processEvents();
  screen_ = nullptr;
  EXPECT_EQ(screenkit::zk12SavedCurves().curves[0], saved);
}

}  // namespace
