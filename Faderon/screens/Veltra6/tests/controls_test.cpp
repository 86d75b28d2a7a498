// The Veltra6 screen's controls offscreen against the real Veltra6 driver in simulation:
// which record and slot each handler writes, the adjust-alls, the expansion rule, the
// High/Low panel, the not-loaded notice and the graphs.
#include "formkit/canvas.h"
#include "formkit/toolbar.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/graphs/scale.h"
#include "screenkit/texts.h"
#include "veltra6_fixture.h"
#include "veltra6_screen/veltra6_texts.h"

#include <QDir>

#include <cstring>
#include <vector>

using namespace veltra6screen;
using faderon::Records;
using faderon::State;
namespace text = screenkit::text;

namespace {

// Runs each TEST_P twice. The bool parameter picks the Classic or the High/Low view through
// useHighLowParadigm.
class Veltra6ControlsTest : public testsupport::Veltra6Fixture, public ::testing::WithParamInterface<bool> {
 protected:
  // The view flag is set after the base SetUp and before the simulation starts.
  void SetUp() override {
    Veltra6Fixture::SetUp();
    State().useHighLowParadigm = GetParam();
    startSimulation();
  }
  bool highLow() const { return GetParam(); }
  // Fader arrays interleave the sides: channel n of side s sits at index 2n+s. So side 0 reads
  // indexes 0, 2, ... 10 and side 1 reads 1, 3, ... 11.
  std::vector<int> values(const fk::ControlArray<fk::Fader>& faders, int side) {
    std::vector<int> v;
    for (int n = 0; n < 6; ++n) v.push_back(faders[2 * n + side]->value());
    return v;
  }
  void setValues(const fk::ControlArray<fk::Fader>& faders, int side, const std::vector<int>& v) {
    for (int n = 0; n < 6; ++n) faders[2 * n + side]->setValue(v[static_cast<size_t>(n)]);
  }
};

INSTANTIATE_TEST_SUITE_P(Views, Veltra6ControlsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "HighLow" : "Classic"; });

// On the right side at program 2, vsldCR[7] is channel 4 (7 = 2*3+1). It writes C4_Ratio[2] of
// record 1, and step 10 shows "2.00".
TEST_P(Veltra6ControlsTest, HandlersWriteTheirRecordAndSlot) {
  fk::ScopedScript script;
  open();
  press("right");
  screen_->switch_programs(2, false, true);
  screen_->vsldCR[7]->setValue(10);
  EXPECT_EQ(Records().Veltra6Params[1].C4_Ratio[2], 10);
  EXPECT_EQ(screen_->lblCR[7]->text(), "2.00");
  EXPECT_EQ(screen_->CompressionRatio[1]->text(), "Ch 4 Compression Ratio = 2.00 To 1");
  EXPECT_EQ(screen_->CurrentCompressionChannel, 7);

  screen_->switch_programs(3, false, true);
  // Equaliser faders are numbered by band, 1 to 12 on the left and 13 to 24 on the right, so index
  // 14 is right band 2.
  screen_->vsldEQ[14]->setValue(16);
  EXPECT_EQ(Records().Veltra6Params[1].BEQ2_gain[3], 16);
  // comboCompMode[5] is right channel 3, so it writes TimeConstants3.
  screen_->comboCompMode[5]->setListIndex(7);
  EXPECT_EQ(Records().Veltra6Params[1].TimeConstants3[3], 7);
  screen_->SldrMainGain[1]->setValue(12);
  EXPECT_EQ(Records().Veltra6Params[1].matrix_gain[3], 12);
  // The matrix gain label shows the step negated.
  EXPECT_EQ(screen_->lblMatrixGain[1]->text(), "-12");
  screen_->hsldNoiseRed->setValue(2);
  EXPECT_EQ(screen_->lblNoiseRed->text(), "Moderate (10dB)");
  EXPECT_EQ(Records().Veltra6Params[1].Noise_Reduction[3], 2);
  screen_->SldrPAG2->setValue(5);
  EXPECT_EQ(Records().Veltra6Params[1].preamp_gain1[3], 5);
  EXPECT_NE(Records().Veltra6Params[1].preamp_gain0[3], 5);
  // MPO step 0 reads "Off" on both the caption and the label.
  screen_->SldrMPO[1]->setValue(0);
  EXPECT_EQ(screen_->MPOValue[1]->text(), "MPO Ch 1 = Off");
  EXPECT_EQ(screen_->lblMPO[1]->text(), "Off");
  screen_->MpoAttack[1]->setValue(2);
  EXPECT_EQ(screen_->lblMpoAttack[1]->text(), "MPO Attack = 10 mS");
  EXPECT_EQ(Records().Veltra6Params[1].MPO_Attack[3], 2);
  struct Input {
    int index;
    bool first, second;
  };
  // Indexes 3, 4 and 0 show only the second frame, both frames, and only the first frame, as
  // preampFramesFor decides.
  for (const Input& in : {Input{3, false, true}, Input{4, true, true}, Input{0, true, false}}) {
    screen_->cbInput->setListIndex(in.index);
    EXPECT_EQ(Records().Veltra6Params[1].input_mux[3], in.index);
    EXPECT_EQ(!screen_->framePAG1->isHidden(), in.first) << in.index;
    EXPECT_EQ(!screen_->FramePAG2->isHidden(), in.second) << in.index;
  }
  EXPECT_EQ(screen_->vsldEQ[5]->toolTip(), "2000 Hz");
  EXPECT_EQ(screen_->vsldEQ[13]->toolTip(), "<250 Hz");
  // None of these handlers may raise a message box.
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_P(Veltra6ControlsTest, AdjustAllsAsTables) {
  fk::ScopedScript script;
  open();
  const std::vector<int> ratios = {0, 3, 15, 1, 0, 7};
  setValues(screen_->vsldCR, 0, ratios);
  // A step up lowers every ratio by one, stopping at 0, so {0,3,15,1,0,7} becomes {0,2,14,0,0,6}.
  // The up-down control returns to 0 after each step.
  screen_->udAdjAllCompRatio[1]->setValue(1);  // either frame's up-down steps the edited side
  EXPECT_EQ(values(screen_->vsldCR, 0), (std::vector<int>{0, 2, 14, 0, 0, 6}));
  EXPECT_EQ(Records().Veltra6Params[0].C3_Ratio[0], 14);
  EXPECT_EQ(screen_->udAdjAllCompRatio[1]->value(), 0);
  setValues(screen_->vsldCR, 0, ratios);
  // A step down raises each ratio, with 15 staying at 15.
  screen_->udAdjAllCompRatio[0]->setValue(-1);
  EXPECT_EQ(values(screen_->vsldCR, 0), (std::vector<int>{1, 4, 15, 2, 1, 8}));

  setValues(screen_->SldrMPO, 0, {11, 0, 3, 11, 5, 1});
  // A step down raises each MPO step, with 11 staying at 11.
  screen_->udAdjAllMpo[0]->setValue(-1);
  EXPECT_EQ(values(screen_->SldrMPO, 0), (std::vector<int>{11, 1, 4, 11, 6, 2}));

  // The equaliser stays within the view's range.
  const int low = highLow() ? 10 : 0;
  // Odd bands start at the top (20) and even bands at the view's floor. One step up leaves 20 and
  // gives floor+1. Two steps down then give band 2 the floor and band 1 the value 18.
  for (int b = 1; b <= 12; ++b) screen_->vsldEQ[b]->setValue(b % 2 ? 20 : low);
  screen_->udAdjAllEq[0]->setValue(1);
  EXPECT_EQ(screen_->vsldEQ[1]->value(), 20);
  EXPECT_EQ(screen_->vsldEQ[2]->value(), low + 1);
  screen_->udAdjAllEq[0]->setValue(-1);
  screen_->udAdjAllEq[0]->setValue(-1);
  EXPECT_EQ(screen_->vsldEQ[2]->value(), low);
  EXPECT_EQ(Records().Veltra6Params[0].BEQ2_gain[0], low);
  EXPECT_EQ(Records().Veltra6Params[0].BEQ1_gain[0], 18);

  // The right side: bands 13 to 24 rise, the left side's stay.
  press("right");
  // On the right side, bands 13 to 24 each rise by one, capped at 20, while left band 1 keeps its
  // value.
  std::vector<int> before;
  for (int i = 13; i <= 24; ++i) before.push_back(screen_->vsldEQ[i]->value());
  const int left1 = screen_->vsldEQ[1]->value();
  screen_->udAdjAllEq[1]->setValue(1);
  for (int i = 13; i <= 24; ++i)
    EXPECT_EQ(screen_->vsldEQ[i]->value(), std::min(20, before[static_cast<size_t>(i - 13)] + 1)) << i;
  EXPECT_EQ(screen_->vsldEQ[1]->value(), left1);

  // Expansion up at compression step 0: 0 and 1 rise, 2 (32 dB) stays below 34 dB.
  press("left");
  // Channels 1 to 3 have the compression threshold at 34 dB. Raising expansion 2 to step 3 would
  // give 34 dB, which is not below, so it stays at 2. Channel 4 stays at 15, its top step. The
  // adjust-all gives no message.
  setValues(screen_->hsldTK, 0, {0, 0, 0, 15, 15, 15});
  setValues(screen_->hsldExpTK, 0, {0, 1, 2, 15, 3, 0});
  script->clear();
  screen_->udAdjAllExpTk[0]->setValue(1);
  EXPECT_EQ(values(screen_->hsldExpTK, 0), (std::vector<int>{1, 2, 2, 15, 4, 1}));
  EXPECT_EQ(Records().Veltra6Params[0].C2_ExpTK[0], 2);
  screen_->udAdjAllExpTk[0]->setValue(-1);
  EXPECT_EQ(values(screen_->hsldExpTK, 0), (std::vector<int>{0, 1, 1, 14, 3, 0}));
  EXPECT_TRUE(script->messages().isEmpty());

  // Thresholds stepped down keep the expansion thresholds below them.
  setValues(screen_->hsldTK, 0, {1, 1, 1, 1, 1, 1});
  // The thresholds sit at 36 dB. Stepping them down to 34 dB pushes expansion channel 1 from 34 dB
  // (step 3) down to 32 dB (step 2), with no message.
  setValues(screen_->hsldExpTK, 0, {3, 0, 0, 0, 0, 0});  // 34 dB below 36 dB
  screen_->udAdjAllTk[0]->setValue(-1);
  EXPECT_EQ(values(screen_->hsldTK, 0), (std::vector<int>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(screen_->hsldExpTK[0]->value(), 2);
  EXPECT_EQ(Records().Veltra6Params[0].C1_ExpTK[0], 2);
  EXPECT_TRUE(script->messages().isEmpty());
}

TEST_P(Veltra6ControlsTest, ExpansionRuleWarnsOnceFromTheFader) {
  fk::ScopedScript script;
  open();
  screen_->hsldTK[2]->setValue(9);
  // Index 2 is left channel 2, and step 8 is 2*8+34 = 50 dB.
  screen_->hsldTK[2]->setValue(8);  // channel 2 at 50 dB
  EXPECT_EQ(screen_->lblTK[2]->text(), "50dB");
  EXPECT_EQ(screen_->lblThreshold[0]->text(), "Comp TK Chan 2 = 50dB");
  script->clear();
  // Step 11 would be 50 dB, so it is clamped to step 10 (48 dB) and warns once. The test checks
  // the warning text exactly, spelling included.
  screen_->hsldExpTK[2]->setValue(11);  // 50 dB: not below
  EXPECT_EQ(screen_->hsldExpTK[2]->value(), 10);
  EXPECT_EQ(Records().Veltra6Params[0].C2_ExpTK[0], 10);
  EXPECT_EQ(screen_->lblExpTK[2]->text(), "48dB");
  EXPECT_EQ(script->messages(), QStringList{"Expansion Threhold must be below Compression Threshold"});
  // Releasing the fader does not repeat the warning, and turning expansion off gives none.
  screen_->hsldExpTK[2]->onRelease();
  EXPECT_EQ(script->messages().size(), 1);
  screen_->hsldExpTK[2]->setValue(0);
  EXPECT_EQ(screen_->lblExpTK[2]->text(), "Off");
  EXPECT_EQ(script->messages().size(), 1);
}

TEST_P(Veltra6ControlsTest, NotLoadedNoticeAndInputLevel) {
  open();
  const QString shown = screen_->status(1);
  // The first change after the read leaves the status alone; the next one shows the not-loaded
  // notice.
  screen_->vsldCR[0]->setValue(3);  // the first change after the read
  EXPECT_EQ(screen_->status(1), shown);
  screen_->vsldCR[0]->setValue(4);
  EXPECT_EQ(screen_->status(1), text::kNotLoaded);

  screen_->setStatus(1, QString());
  screen_->ExpRelease[0]->setValue(7);
  // Release step 7 gives 3840 mS, and the change raises the notice again.
  EXPECT_EQ(screen_->lblExpRelease[0]->text(), "Expansion Release = 3840 mS");
  EXPECT_EQ(screen_->status(1), text::kNotLoaded);

  // The High/Low view opens in the 50/80 display, where the input level is not shown.
  if (screen_->Show5080) press("50_80");
  screen_->setStatus(1, QString());
  // Steps 10 and 4 give 80 and 50, which fits 30 + 5 × step. Changing the input level does not
  // raise the notice.
  screen_->InputLevelFader[0]->setValue(10);
  EXPECT_EQ(screen_->InputLevel, 80);
  screen_->InputLevelFader[0]->setValue(4);
  EXPECT_EQ(screen_->InputLevel, 50);
  EXPECT_TRUE(screen_->status(1).isEmpty());
  // The response graph shows the response at 50 dB SPL.
  Veltra6_Response r{};
  // The side-0 curve must equal the driver's response at 50 dB, point by point.
  ASSERT_EQ(Driver().Get_FR_array(50, &r), 0);
  for (int k = 0; k < 65; ++k) ASSERT_EQ(r.element[k], screen_->ResponseCurves[0][static_cast<size_t>(k)]) << k;
}

// The High/Low panel over the driver's corrections.
class Veltra6HighLowTest : public testsupport::Veltra6Fixture {
 protected:
  void SetUp() override {
    Veltra6Fixture::SetUp();
    State().useHighLowParadigm = true;
    startSimulation();
  }
};

TEST_F(Veltra6HighLowTest, DriverCorrectionsMoveTheFaders) {
  fk::ScopedScript script;
  open();
  const auto& h = Records().Veltra6HighLowParams[0];
  // Two dB per step, so step -3 gives -6 dB. A High gain of -2 dB lies above the Low gain, so the
  // driver resets it to -6 and the fader moves to -3.
  screen_->sldrLowGain[0]->setValue(-3);  // -6 dB
  EXPECT_EQ(h.C1_LowGain[0], -6);
  screen_->sldrHighGain[0]->setValue(-1);  // -2 dB: above the Low gain
  EXPECT_EQ(h.C1_HighGain[0], -6);
  EXPECT_EQ(screen_->sldrHighGain[0]->value(), -3);
  screen_->sldrHighGain[0]->setValue(-5);
  // Lowering Low to -14 dB drags High from -10 dB to -14 dB, and the tooltip range starts at -14.
  screen_->sldrLowGain[0]->setValue(-7);  // below the High gain: it is lowered too
  EXPECT_EQ(h.C1_HighGain[0], -14);
  EXPECT_EQ(screen_->sldrHighGain[0]->value(), -7);
  EXPECT_TRUE(screen_->sldrHighGain[0]->toolTip().startsWith("Channel 1 High Gain Range: -14 to "));
  EXPECT_FALSE(screen_->lblHighGainMin[0]->text().isEmpty());

  // Adjust-all up with some High gains at 0 (the Low gains at 0 allow them).
  for (int n = 0; n < 6; ++n) screen_->sldrLowGain[2 * n]->setValue(0);
  const int high[6] = {0, -3, 0, -5, -1, 0};
  for (int n = 0; n < 6; ++n) screen_->sldrHighGain[2 * n]->setValue(high[n]);
  screen_->udAdjAllHighGain[0]->setValue(1);
  // In dB, the start values are 0, -6, 0, -10, -2 and 0. One step up gives -4, -8 and 0, and gains
  // already at 0 stay at 0.
  const int16_t want[6] = {0, -4, 0, -8, 0, 0};
  const int16_t got[6] = {h.C1_HighGain[0], h.C2_HighGain[0], h.C3_HighGain[0],
                          h.C4_HighGain[0], h.C5_HighGain[0], h.C6_HighGain[0]};
  EXPECT_EQ(std::vector<int16_t>(got, got + 6), std::vector<int16_t>(want, want + 6));
  EXPECT_EQ(screen_->udAdjAllHighGain[0]->value(), 0);

  // The ratio fader changes only the Classic record.
  const Veltra6_ParamsHighLowGain kept = h;
  screen_->vsldCR[0]->setValue(9);
  EXPECT_EQ(Records().Veltra6Params[0].C1_Ratio[0], 9);
  EXPECT_EQ(0, std::memcmp(kept.C1_HighGain, h.C1_HighGain, sizeof kept.C1_HighGain));
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(Veltra6HighLowTest, DisplayTypesAndTheCurveLeftAtTheInputLevel) {
  open();
  const auto& h = Records().Veltra6HighLowParams[0];
  screen_->cmboHighLowValuesDisplayType->setListIndex(0);
  EXPECT_EQ(screen_->lblHighValue[1]->text(), "Atten Val.");
  EXPECT_EQ(screen_->lblHighGainValue[4]->text(), QString::number(h.C3_HighGain[0]));
  EXPECT_EQ(screen_->lblLowGainValue[4]->text(), QString::number(h.C3_LowGain[0]));

  // Averages the driver's response over channel n's band, the same way the screen computes it.
  const auto bandAverage = [](int16_t level, int n) {
    Veltra6_Response r{};
    EXPECT_EQ(Driver().Get_FR_array(level, &r), 0);
    screenkit::Curve c{};
    std::memcpy(c.data(), r.element, sizeof r.element);
    const Band b = channelBand(n);
    return static_cast<int>(curve_band_average(c, b.from, b.to));
  };
  screen_->ckbxLowGain50orLinear->setValue(1);
  screen_->cmboHighLowValuesDisplayType->setListIndex(1);
  EXPECT_EQ(screen_->lblLowValue[0]->text(), "Avg Gain");
  EXPECT_EQ(screen_->lblLowGain[0]->text(), " Linear Gain");
  for (int n = 1; n <= 6; ++n) {
    // With the Linear box ticked, the Avg Gain labels show the band average minus the reference:
    // 80 dB for High and 30 dB for Low. Index 2(n-1) is channel n's left label.
    EXPECT_EQ(screen_->lblHighGainValue[2 * (n - 1)]->text(), QString::number(bandAverage(80, n) - 80)) << n;
    EXPECT_EQ(screen_->lblLowGainValue[2 * (n - 1)]->text(), QString::number(bandAverage(30, n) - 30)) << n;
  }
  screen_->ckbxLowGain50orLinear->setValue(0);
  EXPECT_EQ(screen_->lblLowGain[1]->text(), " 50 dB Gain");
  // Avg Resp. shows the raw averages at 80 dB and, with the box cleared, at 50 dB.
  screen_->cmboHighLowValuesDisplayType->setListIndex(2);
  EXPECT_EQ(screen_->lblHighValue[0]->text(), "Avg Resp.");
  EXPECT_EQ(screen_->lblHighGainValue[10]->text(), QString::number(bandAverage(80, 6)));
  EXPECT_EQ(screen_->lblLowGainValue[10]->text(), QString::number(bandAverage(50, 6)));

  // A change runs the range display inside the model step; the side's curve is the
  // response at the input level afterwards.
  screen_->vsldEQ[3]->setValue(15);
  Veltra6_Response r{};
  ASSERT_EQ(Driver().Get_FR_array(screen_->InputLevel, &r), 0);
  EXPECT_EQ(0, std::memcmp(r.element, screen_->ResponseCurves[0].data(), sizeof r.element));

  fk::ScopedScript script;
  // The help button shows highLowHelpText as one message.
  screen_->cmdHighLowHelp[1]->click();
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_EQ(script->messages()[0], highLowHelpText());
}

}  // namespace

namespace {

// Runs the default view with no parameter, so the simulation is started inside the test.
class Veltra6GraphsScreenTest : public testsupport::Veltra6Fixture {};

TEST_F(Veltra6GraphsScreenTest, GraphsOfAKnownRecordAndTheirScreenshots) {
  namespace g = screenkit::graphs;
  startSimulation();
  fk::ScopedScript script;
  open();
  // The screenshots go to the screenshots folder next to FADERON_BIN_DIR.
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  const auto curveAt = [](int16_t level) {
    Veltra6_Response r{};
    EXPECT_EQ(Driver().Get_FR_array(level, &r), 0);
    return r;
  };
  // The response graph plots the driver's response at the input level, point by point.
  const auto expectPlotted = [&](bool output) {
    const Veltra6_Response r = curveAt(screen_->InputLevel);
    const g::FrGeometry geo = g::frGeometry(15);
    int checked = 0;
    for (int i = 4; i < 65; i += 6) {
      const double v = output ? r.element[i] : r.element[i] - screen_->InputLevel;
      const int32_t y = g::valueToY(v, g::valueScale(output), geo.bottom, geo.span());
      if (y <= geo.top || y >= geo.bottom) continue;
      EXPECT_EQ(screen_->FR_Graph[0]->pixel(geo.pointX(i), y), fk::toQColor(g::sideColour(0)).rgb()) << i;
      ++checked;
    }
    return checked;
  };
  screen_->Form_Paint();
  EXPECT_GT(expectPlotted(true), 5);
  EXPECT_TRUE(screen_->FR_Graph[0]->image().save(dir + "/veltra6_response_output.png"));
  EXPECT_TRUE(screen_->IO_Curve_Graph[0]->image().save(dir + "/veltra6_io_output.png"));
  screen_->OptGraphGain[0]->setValue(true);
  EXPECT_GT(expectPlotted(false), 5);
  EXPECT_TRUE(screen_->FR_Graph[0]->image().save(dir + "/veltra6_response_gain.png"));
  EXPECT_TRUE(screen_->IO_Curve_Graph[0]->image().save(dir + "/veltra6_io_gain.png"));
  // The side's curve keeps output levels in the gain display.
  const Veltra6_Response r = curveAt(screen_->InputLevel);
  // In gain display, the curve array still holds output levels.
  EXPECT_EQ(screen_->ResponseCurves[0][20], r.element[20]);
  screen_->OptGraphOutput[0]->setValue(true);
  // Pressing 50_80 twice returns to the normal display, with a screenshot taken in between.
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "50_80"));
  EXPECT_TRUE(screen_->FR_Graph[0]->image().save(dir + "/veltra6_response_5080.png"));
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "50_80"));

  // Nothing is drawn while the screen loads.
  const QImage before = screen_->FR_Graph[0]->image();
  const QImage ioBefore = screen_->IO_Curve_Graph[0]->image();
  // While FormLoading is set, changing the graph option must leave both images unchanged.
  screen_->FormLoading = true;
  screen_->OptGraphGain[0]->setValue(true);
  EXPECT_EQ(screen_->FR_Graph[0]->image(), before);
  EXPECT_EQ(screen_->IO_Curve_Graph[0]->image(), ioBefore);
  screen_->FormLoading = false;
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

}  // namespace

TEST_P(Veltra6ControlsTest, AutoWriteBoxTurnsAutoWriteOnAndOff) {
  fk::ScopedScript script;
  open();
  // AutoWrite starts off after open, and each click of the box flips it.
  ASSERT_FALSE(screen_->AutoWrite);
  screen_->CheckboxAutowrite->click();
  EXPECT_TRUE(screen_->AutoWrite);
  screen_->CheckboxAutowrite->click();
  EXPECT_FALSE(screen_->AutoWrite);
}
