// What the Veltra8 records show on the screen: FillFields, the volume control, the side
// frames, and the Veltra8 part of display_values.
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/geometry.h"
#include "screenkit/texts.h"
#include "screenkit/volume_control.h"
#include "veltra8_screen/main_veltra8_gui.h"

#include <cmath>

namespace veltra8screen {
namespace {

using faderon::Records;
using faderon::State;

// Any ActiveEar other than 1 maps to side 0.
int activeSide() { return State().ActiveEar == 1 ? 1 : 0; }

// Packs the config's volume fields in the order mode, analog range, digital step count, digital
// step size.
screenkit::VolumeControl volumeOf(const veltra8::Veltra8_Config& c) {
  return {c.VC_Mode, c.VC_Analog_Range, c.VC_Digital_Numsteps, c.VC_Digital_Stepsize};
}

}  // namespace

void Main_Veltra8_GUI::FillFields() {
  // The caller's ScreenReady value is restored afterwards rather than set to true, so a call made
  // while it is already false keeps it false.
  const bool kept = ScreenReady;
  ScreenReady = false;
  const int side = activeSide();
  const int p = State().CurrentProgram;
  auto v = [&](int param) { return static_cast<int>(ParamElement(side, param, p)); };
  cbInput->setListIndex(v(kInputMux));
  SldrPAG1->setValue(v(kPreampGain0));
  SldrPAG2->setValue(v(kPreampGain1));
  SldrMainGain[side]->setValue(v(kMatrixGain));
  // The equaliser fader for band b on side s is 12*s + b + 1. The compression faders interleave
  // the sides: channel n is 2n + side, so channel 3 on the right is fader 7.
  for (int b = 0; b < 12; ++b) vsldEQ[12 * side + b + 1]->setValue(v(kBEQ1 + b));
  for (int n = 0; n < 8; ++n) hsldTK[2 * n + side]->setValue(v(kC1TK + n));
  for (int n = 0; n < 8; ++n) vsldCR[2 * n + side]->setValue(v(kC1Ratio + n));
  for (int n = 0; n < 8; ++n) SldrMPO[2 * n + side]->setValue(v(kC1MPO + n));
  hsldNoiseRed->setValue(v(kNoiseReduction));
  comboCompMode[side]->setListIndex(v(kTimeConstants));
  ScreenReady = kept;
  show_channel_captions(CurrentCompressionChannel);
}

void Main_Veltra8_GUI::showSettings() {
  Display_VC_Settings();
  chkFBEnable->setValue(ParamElement(activeSide(), kFBCEnable, State().CurrentProgram));
  show_channel_captions(CurrentCompressionChannel);
}

void Main_Veltra8_GUI::afterDisplay() { FrameDetails->setVisible(true); }

void Main_Veltra8_GUI::drawGraphs() {
  draw_FR_graph(State().ActiveEar);
  draw_IO_graph();
}

void Main_Veltra8_GUI::repaintModel() {
  modeller(InputLevel);
  draw_FR_graph(State().ActiveEar);
  draw_IO_graph();
}

// VCFaderBusy makes vcFaderChanged ignore the onChange events that setMax and setValue fire here.
// The earlier value is restored afterwards, so a call from inside vcFaderChanged stays busy.
void Main_Veltra8_GUI::Display_VC_Settings() {
  const int side = activeSide();
  const auto& c = Records().Veltra8Config[side];
  fk::Fader* fader = SldrVCG[side];
  const bool busy = VCFaderBusy;
  VCFaderBusy = true;  // the values set here are not the user's moves
  const int16_t pos = c.VC_pos;
  // The range first, then the position: a position beyond the old range is never clamped.
  float setting = 0.0f;
  if (c.VC_Enable != 0) {
    const auto vc = volumeOf(c);
    FrameVCG[side]->setVisible(true);
    LabelVCGMiddle[side]->setCaption(QString());
    fader->setMax(vc.numberOfSteps());
    fader->setPositions(fader->max() + 1);
    LabelVCGBottom[side]->setCaption(screenkit::vcRangeText(vc.rangeDb()));
    // The setting in dB is the position times the step size, for example 4 × 2 = 8. When VC_Enable
    // is 0 the frame is hidden, the setting text shows 0, and the fader still takes the position.
    setting = static_cast<float>(pos * vc.stepDb());
  } else {
    FrameVCG[side]->setVisible(false);
  }
  fader->setValue(pos);
  LabelVCGSetting[side]->setCaption(screenkit::vcSettingText(setting));
  VCFaderBusy = busy;
}

// The fader of `side` is read, but the value is stored in the active side's config. The recompute
// and the redraw run while busy, so Display_VC_Settings cannot re-enter this handler.
void Main_Veltra8_GUI::vcFaderChanged(int side) {
  if (VCFaderBusy || !ScreenReady) return;
  Records().Veltra8Config[activeSide()].VC_pos = static_cast<int16_t>(SldrVCG[side]->value());
  VCFaderBusy = true;
  process_sldr_changes();
  Display_VC_Settings();
  VCFaderBusy = false;
}

void Main_Veltra8_GUI::display_Gain_adjuster(int16_t side, int16_t eqLeft, int16_t compLeft,
                                             int16_t detailsLeft) {
  // Any side other than 1 positions the left frames.
  const int s = side == 1 ? 1 : 0;
  fk::setLeft(frameEgualizer[s], eqLeft);
  fk::setLeft(frmCompression[s], compLeft);
  fk::setLeft(FrameDetails, detailsLeft);
}

// Shows the chosen side's equaliser and compression frames and hides the other side's frames.
void Main_Veltra8_GUI::showSideFrames(int16_t side) {
  const int s = side == 1 ? 1 : 0;
  frameEgualizer[s]->setVisible(true);
  frmCompression[s]->setVisible(true);
  frameEgualizer[1 - s]->setVisible(false);
  frmCompression[1 - s]->setVisible(false);
  IO_Curve_Graph[s]->update();
}

// Keeps a compression channel per side. Going from 0 to 1 saves the current channel as the left
// one and restores the right one; going back does the reverse. Any other pair changes nothing.
void Main_Veltra8_GUI::sideChanging(int16_t from, int16_t to) {
  if (to == 1 && from == 0) {
    LeftCompressionChannel = CurrentCompressionChannel;
    CurrentCompressionChannel = RightCompressionChannel;
  } else if (to == 0 && from == 1) {
    RightCompressionChannel = CurrentCompressionChannel;
    CurrentCompressionChannel = LeftCompressionChannel;
  }
}

// Re-sends the remembered microphone and receiver choices for the new side before FillFields loads
// its controls.
void Main_Veltra8_GUI::afterSideSelected() {
  ComboMic_Click();
  ComboReceiver_Click();
  FillFields();
}

}  // namespace veltra8screen
