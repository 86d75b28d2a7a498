// The Veltra8 screen's controls, graphs and transducer lists offscreen against the Veltra8
// driver in simulation (and over the HI-PRO stand-in where an aid must answer).
#include <gtest/gtest.h>

#include "aids/veltra8_aid.h"
#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/graphs/io_graph.h"
#include "screenkit/graphs/scale.h"
#include "screenkit/texts.h"
#include "screenkit/tool_dialogs.h"
#include "vbus/vbus.h"
#include "veltra8_screen/main_veltra8_gui.h"
#include "veltra8_screen/veltra8_driver.h"
#include "veltra8_fixture.h"

#include <QColor>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace veltra8screen;
using faderon::Records;
using faderon::State;
namespace g = screenkit::graphs;
namespace text = screenkit::text;

namespace {

// Builds a table in the form the readers take: the title in quotes on the first line, then count
// copies of the value, each line ended by CR LF. The default of 65 numbers makes a full table.
// Passing 64, as the short-table test does, leaves it one number short.
QString flatTable(const QString& title, double value, int count = 65) {
  QString s = "\"" + title + "\"\r\n";
  for (int i = 0; i < count; ++i) s += QString::number(value) + "\r\n";
  return s;
}

// The text is written as UTF-8, and the file closes when f leaves scope. A failed open ends this
// helper at the assertion, but the calling test carries on.
void writeFile(const QString& path, const QString& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.toUtf8());
}

class Veltra8ControlsTest : public testsupport::Veltra8Fixture {
 protected:
  // Each test opens its screen under a name built from "controls_" and its own test name. The end
  // and selection handlers are set to do nothing, so a key that would end the program or go back
  // to the selection screen has no further effect here.
  void SetUp() override {
    setUpScreen("controls_" +
                QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fk::setEndHandler([] {});
    screenkit::setShowSelection([] {});
  }

  // The response the driver computes now for the side's records (what modeller asks for).
  g::Curve model(int side, int16_t level) {
    // The driver is pointed at the requested side and given that side's records as they stand now,
    // so the curve reflects every edit the test made through the screen.
    EXPECT_EQ(Driver().Set_RL_channel(static_cast<int16_t>(side)), 0);
    EXPECT_EQ(Driver().Set_config(1, &Records().Veltra8Config[side]), 0);
    EXPECT_EQ(Driver().Set_params(1, &Records().Veltra8Params[side]), 0);
    veltra8::Veltra8_Response r{};
    EXPECT_EQ(Driver().Get_FR_array(level, &r), 0);
    g::Curve c{};
    std::copy(std::begin(r.element), std::end(r.element), c.begin());
    // The channel goes back to the active ear afterwards. Leaving it on the other side would make
    // later screen actions reach the wrong side of the driver.
    EXPECT_EQ(Driver().Set_RL_channel(State().ActiveEar), 0);
    return c;
  }

  // True when a pixel of the colour lies within one pixel of (x, y).
  static bool near(const fk::Canvas& c, int x, int y, QRgb colour) {
    // Searches the 3 by 3 block centred on the point, which allows one pixel of rounding between
    // the test's mapping and the drawn line.
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (c.pixel(x + dx, y + dy) == colour) return true;
    return false;
  }

  // The response graph of the side plots the model's values at InputLevel: every point
  // inside the plot lies on the side's curve. Returns how many points were checked.
  int expectResponsePlotted(int side, bool output) {
    // The model is taken at the screen's current InputLevel, the same level the graph was drawn
    // for.
    g::Curve values = model(side, screen_->InputLevel);
    const g::FrGeometry geo = g::frGeometry(15);
    const QRgb colour = fk::toQColor(g::sideColour(side)).rgb();
    int checked = 0;
    for (int i = 0; i < g::kCurvePoints; ++i) {
      // In gain display each point is the response minus the input level. At InputLevel 70, a
      // response of 95 is plotted as 25.
      const double v = output ? values[static_cast<size_t>(i)] : values[static_cast<size_t>(i)] - screen_->InputLevel;
      const int32_t y = g::valueToY(v, g::valueScale(output), geo.bottom, geo.span());
      // Points that map onto or beyond the top or bottom edge are skipped and not counted. Callers
      // then require a minimum count, such as 40, so that enough of the curve was checked.
      if (y <= geo.top || y >= geo.bottom) continue;
      EXPECT_TRUE(near(*screen_->FR_Graph[side], geo.pointX(i), y, colour)) << "point " << i;
      ++checked;
    }
    return checked;
  }

  // The input/output graph plots channel 8 (drawn last) at the model's values of point 63.
  int expectIoChannel8Plotted(int side, bool output) {
    const g::IoGeometry geo = g::ioGeometry(15);
    std::array<float, g::kIoLevels> values{};
    for (int k = 0; k < g::kIoLevels; ++k) {
      // Levels run 30, 35, 40 and so on in steps of 5, with one model per level. Only element 63
      // of each curve is kept.
      const int16_t level = static_cast<int16_t>(30 + 5 * k);
      values[static_cast<size_t>(k)] = model(side, level)[63] - (output ? 0.0f : static_cast<float>(level));
    }
    auto pts = g::ioCurvePoints(geo, g::valueScale(output), values);
    // CurveColours[7] is the eighth colour, the one for channel 8.
    const QRgb colour = fk::toQColor(screen_->CurveColours[7]).rgb();
    int checked = 0;
    // Only the end point of each segment is looked for, from k = 1 on, and only where
    // ioSegmentDrawn says that segment is drawn. The point at the first level is never checked on
    // its own.
    for (int k = 1; k < g::kIoLevels; ++k) {
      if (!g::ioSegmentDrawn(geo, pts[k - 1].second, pts[k].second)) continue;
      EXPECT_TRUE(near(*screen_->IO_Curve_Graph[side], pts[k].first, pts[k].second, colour)) << "level " << 30 + 5 * k;
      ++checked;
    }
    return checked;
  }
};

}  // namespace

TEST_F(Veltra8ControlsTest, MovingAFaderWritesTheRecordRedrawsAndShowsTheNotice) {
  // ScopedScript collects the message boxes the screen shows, so the final check can require that
  // none appeared.
  startSimulation();
  fk::ScopedScript script;
  open();
  ASSERT_EQ(screen_->status(1), text::kReadOk);
  // Index 1 is program 2. The status still shows the read result because one refresh does not
  // replace it.
  screen_->switch_programs(1, false);
  EXPECT_EQ(screen_->status(1), text::kReadOk);  // the read's outcome survives one refresh

  // Per-channel faders are indexed 2 * channel + side, with channels counted from 0. So channel 3
  // (n = 2) on the left (side 0) is index 4. ParamElement takes side, element and program, so this
  // reads channel 3's ratio in program 2.
  screen_->vsldCR[4]->setValue(10);  // channel 3, left
  EXPECT_EQ(ParamElement(0, kC1Ratio + 2, 1), 10);
  EXPECT_EQ(screen_->lblCR[4]->caption(), "2.00");
  EXPECT_EQ(screen_->CompressionRatio[0]->caption(), "Ch 3 Compression Ratio = 2.00 To 1");
  // Any edit of a value replaces the read notice with the not-loaded one.
  EXPECT_EQ(screen_->status(1), text::kNotLoaded);
  EXPECT_GT(expectResponsePlotted(0, true), 40);
  EXPECT_GT(expectIoChannel8Plotted(0, true), 5);

  // Every kind of control writes its parameter for the edited program and side.
  screen_->SldrMPO[0]->setValue(0);
  EXPECT_EQ(screen_->lblMPO[0]->caption(), "Off");
  EXPECT_EQ(screen_->MPOValue[0]->caption(), "MPO Ch 1 = Off");
  EXPECT_EQ(ParamElement(0, kC1MPO, 1), 0);
  // Index 14 is 2 * 7 + 0, channel 8 on the left, so its threshold is element kC1TK + 7. Moving it
  // also makes channel 8 the one named in the threshold caption.
  screen_->hsldTK[14]->setValue(7);
  EXPECT_EQ(ParamElement(0, kC1TK + 7, 1), 7);
  EXPECT_EQ(screen_->lblTK[14]->caption(), "75dB");
  EXPECT_EQ(screen_->lblThreshold[0]->caption(), "TK for Channel 8");
  screen_->SldrMainGain[0]->setValue(25);
  EXPECT_EQ(screen_->lblMatrixGain[0]->caption(), "-25");
  EXPECT_EQ(ParamElement(0, kMatrixGain, 1), 25);
  screen_->hsldNoiseRed->setValue(4);
  EXPECT_EQ(screen_->lblExpTK->caption(), "Max(17dB)");
  EXPECT_EQ(ParamElement(0, kNoiseReduction, 1), 4);
  screen_->SldrPAG2->setValue(5);
  EXPECT_EQ(ParamElement(0, kPreampGain1, 1), 5);
  screen_->comboCompMode[0]->setListIndex(2);
  EXPECT_EQ(ParamElement(0, kTimeConstants, 1), 2);
  // Toggles the box from whatever state it opened in, so the check holds for either default.
  screen_->chkFBEnable->setValue(screen_->chkFBEnable->value() == 1 ? 0 : 1);
  EXPECT_EQ(ParamElement(0, kFBCEnable, 1), screen_->chkFBEnable->value());
  // The equaliser faders are numbered from 1, twelve per side: left bands 0 to 11 are indices 1 to
  // 12, and right bands are 13 to 24. Index 3 is therefore left band 2, element kBEQ1 + 2.
  screen_->vsldEQ[3]->setValue(7);
  EXPECT_EQ(ParamElement(0, kBEQ1 + 2, 1), 7);
  EXPECT_GT(expectResponsePlotted(0, true), 30);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(Veltra8ControlsTest, RightSideFadersCaptionsAndAdjustAll) {
  startSimulation();
  fk::ScopedScript script;
  open();
  // The right key makes side 1 active. p is the program the right side is editing, which need not
  // match the left's.
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "right"));
  ASSERT_EQ(State().ActiveEar, 1);
  const int p = State().CurrentProgram;

  // Index 15 is right band 2 (15 - 13).
  screen_->vsldEQ[15]->setValue(9);
  EXPECT_EQ(ParamElement(1, kBEQ1 + 2, p), 9);

  // Focus on channel 3's threshold fader shows channel 3 in its colour.
  screen_->hsldTK[5]->onFocus();
  EXPECT_EQ(screen_->CurrentCompressionChannel, 5);
  EXPECT_EQ(screen_->lblThreshold[1]->caption(), "TK for Channel 3");
  EXPECT_EQ(fk::backColor(screen_->lblThreshold[1]), 0xC0FFC0u);
  EXPECT_TRUE(screen_->CompressionRatio[1]->caption().startsWith("Ch 3 Compression Ratio"));

  // The equaliser's up arrow raises every band of the side by one, keeping 0 to 20.
  for (int k = 13; k <= 24; ++k) screen_->vsldEQ[k]->setValue(k == 13 ? 20 : 10);
  fk::stepAsUser(screen_->udAdjAllEq[1], 1);
  // The up-down control returns to 0 after each step, so every click is a fresh step of one.
  EXPECT_EQ(screen_->udAdjAllEq[1]->value(), 0);
  EXPECT_EQ(ParamElement(1, kBEQ1, p), 20);
  for (int b = 1; b < 12; ++b) EXPECT_EQ(ParamElement(1, kBEQ1 + b, p), 11) << b;

  // The ratio up arrow: 0 stays, 7 and 15 step down; the thresholds' down arrow keeps 0.
  screen_->vsldCR[1]->setValue(0);
  screen_->vsldCR[3]->setValue(7);
  screen_->vsldCR[5]->setValue(15);
  fk::stepAsUser(screen_->udAdjAllCompRatio[1], 1);
  EXPECT_EQ(ParamElement(1, kC1Ratio, p), 0);
  EXPECT_EQ(ParamElement(1, kC1Ratio + 1, p), 6);
  EXPECT_EQ(ParamElement(1, kC1Ratio + 2, p), 14);
  EXPECT_EQ(screen_->udAdjAllCompRatio[1]->value(), 0);
  screen_->hsldTK[1]->setValue(0);
  screen_->hsldTK[3]->setValue(6);
  // The thresholds' down arrow lowers each value by one, with 0 as the floor: 6 becomes 5.
  fk::stepAsUser(screen_->udAdjAllTk[1], -1);
  EXPECT_EQ(ParamElement(1, kC1TK, p), 0);
  EXPECT_EQ(ParamElement(1, kC1TK + 1, p), 5);
  EXPECT_EQ(screen_->lblThreshold[1]->caption(), "TK for Channel 3");  // CurrentCompressionChannel again
  screen_->SldrMPO[1]->setValue(14);
  // For MPO the down step moves the stored value up: 14 becomes 15.
  fk::stepAsUser(screen_->udAdjAllMpo[1], -1);
  EXPECT_EQ(ParamElement(1, kC1MPO, p), 15);

  // Not ready: the adjust-all does nothing at all.
  screen_->ScreenReady = false;
  fk::stepAsUser(screen_->udAdjAllMpo[1], -1);
  EXPECT_EQ(ParamElement(1, kC1MPO + 1, p), Records().Veltra8Params[1].C2_MPO[p]);
  screen_->ScreenReady = true;
  EXPECT_GT(expectResponsePlotted(1, true), 30);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(Veltra8ControlsTest, InputListShowsThePreamplifierFramesAndTellsTheDriver) {
  startSimulation();
  open();
  struct Case {
    int input;
    bool first, second;
  } cases[] = {{10, false, false}, {13, true, false}, {7, true, true}, {0, true, false}};
  for (const auto& c : cases) {
    screen_->cbInput->setListIndex(c.input);
    // The choice is written to program 0 of the left side.
    EXPECT_EQ(ParamElement(0, kInputMux, 0), c.input);
    EXPECT_EQ(screen_->framePAG1->isVisibleTo(screen_), c.first) << c.input;
    EXPECT_EQ(screen_->FramePAG2->isVisibleTo(screen_), c.second) << c.input;
  }
}

TEST_F(Veltra8ControlsTest, GraphsOfAKnownRecordAndTheirScreenshots) {
  startSimulation();
  fk::ScopedScript script;
  open();
  // Screenshots go to a screenshots folder beside the directory named by FADERON_BIN_DIR. mkpath
  // creates it along with any missing parents.
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  // The default records in output display.
  screen_->repaintModel();
  EXPECT_GT(expectResponsePlotted(0, true), 40);
  EXPECT_GT(expectIoChannel8Plotted(0, true), 5);
  EXPECT_TRUE(screen_->FR_Graph[0]->image().save(dir + "/veltra8_response_output.png"));
  EXPECT_TRUE(screen_->IO_Curve_Graph[0]->image().save(dir + "/veltra8_io_output.png"));

  // Gain display: both graphs redraw with the response minus the input level.
  screen_->OptGraphGain[0]->setValue(true);
  EXPECT_GT(expectResponsePlotted(0, false), 40);
  EXPECT_GT(expectIoChannel8Plotted(0, false), 5);
  EXPECT_TRUE(screen_->FR_Graph[0]->image().save(dir + "/veltra8_response_gain.png"));
  EXPECT_TRUE(screen_->IO_Curve_Graph[0]->image().save(dir + "/veltra8_io_gain.png"));

  // The input-level fader moves the response graph only.
  screen_->InputLevelFaderon[0]->setValue(8);
  EXPECT_EQ(screen_->InputLevel, 70);
  EXPECT_GT(expectResponsePlotted(0, false), 40);

  // 50/80 mode with its tags, and the saved curve of each side with its own level.
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "50_80"));
  EXPECT_FALSE(screen_->InputLevelFaderon[0]->isVisibleTo(screen_));
  EXPECT_TRUE(screen_->FR_Graph[0]->image().save(dir + "/veltra8_response_5080.png"));
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "50_80"));
  // Each savecurve keeps the active side's curve together with its own input level: 70 for the
  // left, and 80 for the right once its fader is set to 10.
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "savecurve"));
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "right"));
  screen_->InputLevelFaderon[1]->setValue(10);
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "savecurve"));
  EXPECT_EQ(screen_->SavedInputLevel[0], 70);
  EXPECT_EQ(screen_->SavedInputLevel[1], 80);
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "multicurve"));
  EXPECT_TRUE(screen_->FR_Graph[1]->image().save(dir + "/veltra8_response_multicurve.png"));
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(Veltra8ControlsTest, ChoosingAReceiverHandsItsCurveToTheDriver) {
  // Three receiver tables and one microphone table go into the model folders. a and b are flat at
  // 110 and 120; c is one number short, so reading it fails.
  writeFile(program_ + "/Rec Models/a.txt", flatTable("Receiver A, wide", 110));
  writeFile(program_ + "/Rec Models/b.txt", flatTable("B", 120));
  writeFile(program_ + "/Rec Models/c.txt", flatTable("C", 100, 64));
  writeFile(program_ + "/Mic Models/m.txt", flatTable("M", -53));
  // Naming a.txt before opening makes it the starting choice, index 0 of the three listed.
  State().Veltra8Rec = "a.txt";
  startSimulation();
  fk::ScopedScript script;
  open();
  ASSERT_EQ(screen_->ComboReceiver->listCount(), 3);
  EXPECT_EQ(screen_->ComboReceiver->listIndex(), 0);
  const g::Curve before = model(0, 50);

  screen_->ComboReceiver->setListIndex(1);
  EXPECT_EQ(State().Veltra8Rec, "b.txt");
  const g::Curve after = model(0, 50);
  // Both tables are flat and differ by 10, so every point of the response rises by 10 within 1e-3.
  for (int i = 0; i < g::kCurvePoints; ++i) EXPECT_NEAR(after[i] - before[i], 10.0f, 1e-3f) << i;
  EXPECT_EQ(screen_->status(1), text::kReadOk);  // a transducer choice shows no notice
  EXPECT_GT(expectResponsePlotted(0, true), 40);

  // A short table is refused with its reason; the driver keeps the curve it had.
  screen_->ComboReceiver->setListIndex(2);
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_EQ(script->messages()[0], "LoadRecModel( " + program_ + "/Rec Models/c.txt ) Error# 62 : the table ends after 64 of 65 numbers");
  EXPECT_EQ(State().Veltra8Rec, "b.txt");
  const g::Curve kept = model(0, 50);
  for (int i = 0; i < g::kCurvePoints; ++i) EXPECT_FLOAT_EQ(kept[i], after[i]) << i;

  // Back to b, then the right side gets the chosen curves when it is selected.
  script->clear();
  screen_->ComboReceiver->setListIndex(1);
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "right"));
  const g::Curve right = model(1, 50);
  // Once the right side's records equal the left's, its response matches the left's with receiver
  // b. This shows that selecting the right side gave the driver the chosen curves.
  Records().Veltra8Params[1] = Records().Veltra8Params[0];
  Records().Veltra8Config[1] = Records().Veltra8Config[0];
  const g::Curve rightSame = model(1, 50);
  for (int i = 0; i < g::kCurvePoints; ++i) EXPECT_NEAR(rightSame[i], after[i], 1e-3f) << i;
  (void)right;
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

TEST_F(Veltra8ControlsTest, FixedTablesAreReadWhenTheSelectorListIsChosen) {
  // With UseSelectorList set, the tables are read from fixed files in the program folder. The list
  // and State name them by their titles, not by file names.
  writeFile(program_ + "/receiver1.txt", flatTable("Std", 110));
  writeFile(program_ + "/receiver2.txt", flatTable("Power", 125));
  writeFile(program_ + "/mic1.txt", flatTable("Omni", -53));
  State().UseSelectorList = true;
  State().Veltra8Rec = "Power";
  startSimulation();
  open();
  EXPECT_EQ(screen_->ComboReceiver->listCount(), 2);
  EXPECT_EQ(screen_->ComboReceiver->text(), "Power");
  EXPECT_EQ(State().Veltra8Mic, "Omni");
  const g::Curve power = model(0, 50);
  screen_->ComboReceiver->setListIndex(0);
  EXPECT_EQ(State().Veltra8Rec, "Std");
  const g::Curve standard = model(0, 50);
  // 125 against 110 gives a difference of 15 at any point; point 30 is checked.
  EXPECT_NEAR(power[30] - standard[30], 15.0f, 1e-3f);
}

TEST_F(Veltra8ControlsTest, UnmuteWithNoAidAnsweringShowsItsCode) {
  // Only the left aid is attached, detected into Veltra8Detect[0] and marked present, so the
  // screen opens with a live left side.
  ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  ASSERT_TRUE(aids::attach_veltra8(0));
  ASSERT_EQ(Driver().Set_interface_type(0), 0);
  ASSERT_EQ(Driver().InitializeDriver(), 0);
  ASSERT_EQ(Driver().Set_RL_channel(0), 0);
  ASSERT_EQ(Driver().Detect(&Records().Veltra8Detect[0]), 0);
  State().PlatformCode[0] = 14;
  State().LeftPresent = true;
  fk::ScopedScript script;
  open();
  script->clear();
  // While the aid answers, mute shows no message.
  screen_->cmdMute[0]->click();
  EXPECT_TRUE(script->messages().isEmpty());
  // After the detach, the audio-on command fails. Its message uses the mute error wording, with
  // the code left in State().LastResult.
  vbus_detach(0);
  screen_->cmdAudioOn[0]->click();
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].startsWith("Mute error # " + QString::number(State().LastResult) + " "))
      << script->messages()[0].toStdString();
  EXPECT_NE(State().LastResult, 0);
}

TEST_F(Veltra8ControlsTest, ShowingTheVolumeControlNeverChangesItsPosition) {
  startSimulation();
  open();
  auto& c = Records().Veltra8Config[0];
  // A digital control of 5 steps, then an analog one of 31 steps at position 25.
  c.VC_Enable = 1;
  c.VC_Mode = 1;
  c.VC_Digital_Numsteps = 0;
  c.VC_pos = 3;
  screen_->Display_VC_Settings();
  EXPECT_EQ(screen_->SldrVCG[0]->max(), 5);
  c.VC_Mode = 0;
  c.VC_Analog_Range = 0;
  c.VC_pos = 25;
  screen_->Display_VC_Settings();
  EXPECT_EQ(screen_->SldrVCG[0]->max(), 31);
  // Display_VC_Settings sets the range before the position, so 25 fits the new 31-step range and
  // is shown unchanged.
  EXPECT_EQ(screen_->SldrVCG[0]->value(), 25);
  EXPECT_EQ(c.VC_pos, 25);
  // Back to the short digital range: the fader stops at its end, the record keeps 25.
  c.VC_Mode = 1;
  // Back at 5 steps, the fader stops at 5, but the record keeps 25. The display marks the fader
  // busy, so vcFaderChanged writes nothing back.
  screen_->Display_VC_Settings();
  EXPECT_EQ(screen_->SldrVCG[0]->value(), 5);
  EXPECT_EQ(c.VC_pos, 25);
}

TEST_F(Veltra8ControlsTest, ConfigurationKeyRedrawsAndKeepsTheChannelShown) {
  startSimulation();
  fk::ScopedScript script;
  open();
  const int16_t channel = screen_->CurrentCompressionChannel;
  // Matrix gain 40 is written to the record without a redraw, so only the key's redisplay can show
  // it.
  ParamElement(0, kMatrixGain, 0) = 40;  // not shown yet
  bool driven = false;
  // driveNextModal runs the lambda when the next modal dialog opens. The lambda moves the focus
  // onto channel 4's left threshold fader (index 6), then closes the dialog.
  fk::driveNextModal([&](fk::Form& dialog) {
    driven = true;
    screen_->hsldTK[6]->onFocus();  // the focus passes over a fader meanwhile
    dialog.unload();
  });
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "config_id"));
  ASSERT_TRUE(driven);
  // After the key, the compression channel is the one held before the dialog, here channel 1.
  EXPECT_EQ(screen_->CurrentCompressionChannel, channel);
  // The captions name the channel kept, not the one the focus passed over.
  EXPECT_EQ(screen_->lblThreshold[0]->caption(), "TK for Channel 1");
  EXPECT_TRUE(screen_->CompressionRatio[0]->caption().startsWith("Ch 1 Compression Ratio"));
  EXPECT_GT(expectResponsePlotted(0, true), 30);
  // The input-level scale and caption under their own names.
  EXPECT_EQ(fk::find<fk::Label>(screen_, "Label33", 1)->caption(), "Input Level - dB SPL");
  EXPECT_EQ(fk::find<fk::Label>(screen_, "Label41", 0)->caption(), "100");
  EXPECT_EQ(fk::find<fk::Frame>(screen_, "Frame2", 0)->caption(), "Display Mode");
}

TEST_F(Veltra8ControlsTest, VolumeControlRangeAndSettingLabels) {
  startSimulation();
  open();
  auto& c = Records().Veltra8Config[0];
  // Each case sets the volume-control fields and gives the expected fader maximum and both labels.
  // The setting is position times step in dB. Range 0 spans -50 dB over 31 steps, so position 1
  // shows -50 / 31 ≈ -1.6, printed "-01.6 dB". The digital case with Stepsize 3 steps by 4 dB, so
  // position 3 gives -12.0.
  struct Case {
    int16_t mode, analogRange, numSteps, stepSize, pos;
    int max;
    const char* bottom;
    const char* setting;
  } cases[] = {
      {0, 0, 0, 0, 31, 31, "-50 dB", "-50.0 dB"}, {0, 0, 0, 0, 0, 31, "-50 dB", "00.0 dB"},
      {0, 0, 0, 0, 1, 31, "-50 dB", "-01.6 dB"},  {0, 3, 0, 0, 31, 31, "-20 dB", "-20.0 dB"},
      {1, 0, 1, 3, 3, 10, "-40 dB", "-12.0 dB"},  {2, 0, 3, 0, 20, 20, "-20 dB", "-20.0 dB"},
  };
  for (const auto& k : cases) {
    c.VC_Enable = 1;
    c.VC_Mode = k.mode;
    c.VC_Analog_Range = k.analogRange;
    c.VC_Digital_Numsteps = k.numSteps;
    c.VC_Digital_Stepsize = k.stepSize;
    c.VC_pos = k.pos;
    screen_->Display_VC_Settings();
    EXPECT_EQ(screen_->SldrVCG[0]->max(), k.max) << k.setting;
    // The fader counts 0 to max, so it has one position more than its maximum.
    EXPECT_EQ(screen_->SldrVCG[0]->positions(), k.max + 1) << k.setting;
    EXPECT_EQ(screen_->SldrVCG[0]->value(), k.pos) << k.setting;
    EXPECT_EQ(screen_->LabelVCGBottom[0]->caption(), k.bottom) << k.setting;
    EXPECT_EQ(screen_->LabelVCGSetting[0]->caption(), k.setting);
    EXPECT_TRUE(screen_->FrameVCG[0]->isVisibleTo(screen_));
  }
  // When disabled, the frame is hidden, but the fader still takes the record's position, here 4.
  c.VC_Enable = 0;
  c.VC_pos = 4;
  screen_->Display_VC_Settings();
  EXPECT_FALSE(screen_->FrameVCG[0]->isVisibleTo(screen_));
  EXPECT_EQ(screen_->SldrVCG[0]->value(), 4);

  // Moving the fader writes the position and shows its setting.
  c.VC_Enable = 1;
  c.VC_Mode = 1;
  c.VC_Digital_Numsteps = 1;
  c.VC_Digital_Stepsize = 1;
  c.VC_pos = 0;
  screen_->Display_VC_Settings();
  // SuppressNotLoaded is cleared so that this edit shows the not-loaded notice.
  screen_->SuppressNotLoaded = false;  // past the refresh that follows the opening
  // A user move: vcFaderChanged writes 7 to VC_pos and redisplays. With Numsteps 1 and Stepsize 1
  // each step is 2 dB, so 7 shows -14.0 dB.
  screen_->SldrVCG[0]->setValue(7);
  EXPECT_EQ(c.VC_pos, 7);
  EXPECT_EQ(screen_->LabelVCGSetting[0]->caption(), "-14.0 dB");
  EXPECT_EQ(screen_->status(1), screenkit::text::kNotLoaded);
}

TEST_F(Veltra8ControlsTest, ToolButtonsOpenTheRegisteredDialogsAndRedisplay) {
  startSimulation();
  open();
  std::vector<screenkit::ToolDialog> opened;
  // Each registered dialog records its kind, checks that the screen is its owner and changes
  // program 0's matrix gain to 12, as a copy would.
  for (auto kind : {screenkit::ToolDialog::Copy, screenkit::ToolDialog::ToneChecker, screenkit::ToolDialog::DataLog})
    screenkit::setToolDialog(kind, [&opened, kind, this](fk::Form* owner) {
      EXPECT_EQ(owner, screen_);
      opened.push_back(kind);
      ParamElement(0, kMatrixGain, 0) = 12;  // the copy changes the records
    });
  screen_->cmdCopy->click();
  // The fader shows 12, which proves the screen redisplays the records once the copy dialog
  // returns.
  EXPECT_EQ(screen_->SldrMainGain[0]->value(), 12);  // shown again after the copy
  screen_->cmdTones->click();
  screen_->cmdDatalogging->click();
  EXPECT_EQ(opened, (std::vector<screenkit::ToolDialog>{screenkit::ToolDialog::Copy, screenkit::ToolDialog::ToneChecker,
                                                        screenkit::ToolDialog::DataLog}));
  // Passing nullptr unregisters each kind, so the click that follows reaches no dialog and must
  // end the test without a failure.
  for (auto kind : {screenkit::ToolDialog::Copy, screenkit::ToolDialog::ToneChecker, screenkit::ToolDialog::DataLog})
    screenkit::setToolDialog(kind, nullptr);
  screen_->cmdCopy->click();  // none registered: nothing happens
}
