// What the Veltra6 records show on the screen: FillFields of both views, the volume
// control, the side frames, and the Veltra6 part of display_values.
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/geometry.h"
#include "screenkit/graphs/legend.h"
#include "screenkit/texts.h"
#include "screenkit/volume_control.h"
#include "veltra6_screen/main_veltra6_gui.h"
#include "veltra6_screen/veltra6_texts.h"

#include <cmath>

namespace veltra6screen {
namespace {

using faderon::Records;
using faderon::State;

// Any ActiveEar other than 1 counts as side 0.
int activeSide() { return State().ActiveEar == 1 ? 1 : 0; }

// Gathers the config's four volume-control fields into the kit's VolumeControl, in the order mode,
// analog range, step count, step size.
screenkit::VolumeControl volumeOf(const Veltra6_Config& c) {
  return {c.VC_Mode, c.VC_AnalogRange, c.VC_DigitalNumSteps, c.VC_DigitalStepSize};
}

}  // namespace

// Loads the active side's controls from its classic and High/Low records at the current program.
// filling_ is set while values are pushed, so the wireControls handlers skip their writes back.
// Labels are rebuilt only after filling_ is cleared. ScreenReady is cleared for the whole run and
// then restored to what it was.
void Main_Veltra6_GUI::FillFields() {
  const bool kept = ScreenReady;
  ScreenReady = false;
  const int s = activeSide();
  // A program outside 0..4 falls back to program 0, as in the handlers.
  const int p = State().CurrentProgram >= 0 && State().CurrentProgram <= 4 ? State().CurrentProgram : 0;
  const auto& C = Records().Veltra6Params[s];
  const auto& H = Records().Veltra6HighLowParams[s];
  filling_ = true;
  cbInput->setListIndex(C.input_mux[p]);
  SldrPAG1->setValue(C.preamp_gain0[p]);
  SldrPAG2->setValue(C.preamp_gain1[p]);
  SldrMainGain[s]->setValue(C.matrix_gain[p]);
  // Band b of side s goes to fader 12s + b + 1. For example, side 1 band 0 is fader 13, and side 0
  // band 11 is fader 12.
  const int16_t(*const bands[12])[5] = {&C.BEQ1_gain, &C.BEQ2_gain, &C.BEQ3_gain,  &C.BEQ4_gain,
                                        &C.BEQ5_gain, &C.BEQ6_gain, &C.BEQ7_gain,  &C.BEQ8_gain,
                                        &C.BEQ9_gain, &C.BEQ10_gain, &C.BEQ11_gain, &C.BEQ12_gain};
  for (int b = 0; b < 12; ++b) vsldEQ[12 * s + b + 1]->setValue((*bands[b])[p]);
  const int16_t(*const high[6])[5] = {&H.C1_HighGain, &H.C2_HighGain, &H.C3_HighGain,
                                      &H.C4_HighGain, &H.C5_HighGain, &H.C6_HighGain};
  const int16_t(*const low[6])[5] = {&H.C1_LowGain, &H.C2_LowGain, &H.C3_LowGain,
                                     &H.C4_LowGain, &H.C5_LowGain, &H.C6_LowGain};
  const int16_t(*const expTk[6])[5] = {&C.C1_ExpTK, &C.C2_ExpTK, &C.C3_ExpTK,
                                       &C.C4_ExpTK, &C.C5_ExpTK, &C.C6_ExpTK};
  const int16_t(*const tk[6])[5] = {&C.C1_TK, &C.C2_TK, &C.C3_TK, &C.C4_TK, &C.C5_TK, &C.C6_TK};
  const int16_t(*const ratio[6])[5] = {&C.C1_Ratio, &C.C2_Ratio, &C.C3_Ratio,
                                       &C.C4_Ratio, &C.C5_Ratio, &C.C6_Ratio};
  const int16_t(*const mpo[6])[5] = {&C.C1_MPO, &C.C2_MPO, &C.C3_MPO, &C.C4_MPO, &C.C5_MPO, &C.C6_MPO};
  const int16_t(*const modes[6])[5] = {&C.TimeConstants1, &C.TimeConstants2, &C.TimeConstants3,
                                       &C.TimeConstants4, &C.TimeConstants5, &C.TimeConstants6};
  // The channel controls interleave the two sides: channel n of side s sits at index 2n + s. For
  // example, channel 2 of side 1 is index 5.
  for (int n = 0; n < 6; ++n) {
    const int i = 2 * n + s;
    sldrHighGain[i]->setValue(gainFaderValue((*high[n])[p]));
    // The label shows the raw record value, while the fader gets it converted through
    // gainFaderValue.
    lblHighGainValue[i]->setCaption(QString::number((*high[n])[p]));
    sldrLowGain[i]->setValue(gainFaderValue((*low[n])[p]));
  }
  ExpRatio[s]->setValue(C.Exp_Ratio[p]);
  ExpAttack[s]->setValue(C.Exp_Attack[p]);
  ExpRelease[s]->setValue(C.Exp_Release[p]);
  for (int n = 0; n < 6; ++n) hsldExpTK[2 * n + s]->setValue((*expTk[n])[p]);
  for (int n = 0; n < 6; ++n) hsldTK[2 * n + s]->setValue((*tk[n])[p]);
  for (int n = 0; n < 6; ++n) vsldCR[2 * n + s]->setValue((*ratio[n])[p]);
  MpoAttack[s]->setValue(C.MPO_Attack[p]);
  MpoRelease[s]->setValue(C.MPO_Release[p]);
  for (int n = 0; n < 6; ++n) SldrMPO[2 * n + s]->setValue((*mpo[n])[p]);
  hsldNoiseRed->setValue(C.Noise_Reduction[p]);
  chkFBEnable->setValue(C.FBC_Enable[p] != 0 ? 1 : 0);
  for (int n = 0; n < 6; ++n) comboCompMode[2 * n + s]->setListIndex((*modes[n])[p]);
  filling_ = false;
  // Labels follow the record also where a control kept its value.
  for (int n = 0; n < 6; ++n) {
    const auto i = static_cast<int16_t>(2 * n + s);
    show_ratio_label(i);
    show_mpo_label(i);
    show_threshold_label(i);
    show_exp_threshold_label(i);
  }
  lblExpRatio[s]->setCaption(QStringLiteral("Expansion Ratio = ") + exp_ratio_text(ExpRatio[s]->value()));
  lblMpoAttack[s]->setCaption(time_constant_text(TimeConstant::MpoAttack, MpoAttack[s]->value()));
  lblMpoRelease[s]->setCaption(time_constant_text(TimeConstant::MpoRelease, MpoRelease[s]->value()));
  lblExpAttack[s]->setCaption(time_constant_text(TimeConstant::ExpAttack, ExpAttack[s]->value()));
  lblExpRelease[s]->setCaption(time_constant_text(TimeConstant::ExpRelease, ExpRelease[s]->value()));
  const QString noise = noise_reduction_text(hsldNoiseRed->value());
  if (!noise.isEmpty()) lblNoiseRed->setCaption(noise);
  // The negated matrix gain, the same text the gain fader's handler writes.
  lblMatrixGain[s]->setCaption(QString::number(-SldrMainGain[s]->value()));
  show_preamp_frames(C.input_mux[p]);
  // The caller's ScreenReady is restored rather than set to true, so a FillFields called inside
  // another guarded step leaves it cleared.
  ScreenReady = kept;
  show_channel_captions(CurrentCompressionChannel);
}

// Fields come first, then the input-level labels. Those are shown only when Show5080 is false. The
// volume control and the channel captions follow.
void Main_Veltra6_GUI::showSettings() {
  FillFields();
  show_input_level_labels(!Show5080);
  Display_VC_Settings();
  show_channel_captions(CurrentCompressionChannel);
}

void Main_Veltra6_GUI::afterDisplay() { FrameDetails->setVisible(true); }

void Main_Veltra6_GUI::drawGraphs() {
  draw_FR_graph(State().ActiveEar);
  draw_IO_graph();
}

// Reads the active side's config but replaces the mode with vcMode, so a mode other than the
// stored one can be asked about; the same holds for the two methods below.
int16_t Main_Veltra6_GUI::vc_number_of_steps(int16_t vcMode) const {
  auto vc = volumeOf(Records().Veltra6Config[activeSide()]);
  vc.mode = vcMode;
  return vc.numberOfSteps();
}

double Main_Veltra6_GUI::vc_step_db(int16_t vcMode) const {
  auto vc = volumeOf(Records().Veltra6Config[activeSide()]);
  vc.mode = vcMode;
  return vc.stepDb();
}

double Main_Veltra6_GUI::vc_range_db(int16_t vcMode) const {
  auto vc = volumeOf(Records().Veltra6Config[activeSide()]);
  vc.mode = vcMode;
  return vc.rangeDb();
}

void Main_Veltra6_GUI::Display_VC_Settings() {
  const int s = activeSide();
  const auto& c = Records().Veltra6Config[s];
  // The position comes from the classic params record, not from the config.
  const int16_t position = Records().Veltra6Params[s].VcPosition;
  fk::Fader* fader = SldrVCG[s];
  // The positions shown here are the record's, not the user's moves.
  fader->setValueSilently(position);
  if (c.VC_Enable != 0) {
    FrameVCG[s]->setVisible(true);
    LabelVCGMiddle[s]->setCaption(QString());
    // The range first, then the position: a position beyond the old range is never clamped.
    fader->setMax(vc_number_of_steps(c.VC_Mode));
    // A fader whose max is m gets m + 1 positions, covering 0..m.
    fader->setPositions(fader->max() + 1);
    LabelVCGBottom[s]->setCaption(screenkit::vcRangeText(vc_range_db(c.VC_Mode)));
    // The setting in dB is the step size times the position; for example, 2 dB steps at position 5
    // give 10 dB. When the control is disabled, VCSettingDb keeps its earlier value and that value
    // is shown.
    VCSettingDb = static_cast<float>(vc_step_db(c.VC_Mode) * position);
  } else {
    FrameVCG[s]->setVisible(false);
  }
  fader->setValueSilently(position);
  LabelVCGSetting[s]->setCaption(screenkit::vcSettingText(VCSettingDb));
}

void Main_Veltra6_GUI::display_Gain_adjuster(int16_t side, int16_t eqLeft, int16_t compLeft,
                                             int16_t detailsLeft) {
  // Any side other than 1 counts as 0. FrameDetails is moved whichever side is given.
  const int s = side == 1 ? 1 : 0;
  fk::setLeft(frameEgualizer[s], eqLeft);
  fk::setLeft(frmCompression[s], compLeft);
  fk::setLeft(FrameDetails, detailsLeft);
}

// The side's frames by the compression tab; the other side's hidden.
void Main_Veltra6_GUI::showSideFrames(int16_t side) {
  // All three compression frames of both sides are hidden first. Tab 1 then shows the compression
  // frame, with the High/Low controls only under useHighLowParadigm. Any other tab shows the
  // time-constant frame.
  const int t = side == 1 ? 1 : 0;
  for (int u = 0; u < 2; ++u) {
    frmCompression[u]->setVisible(false);
    frmTimeConstants[u]->setVisible(false);
    frmHighLowControls[u]->setVisible(false);
  }
  if (tsComp->selectedTab() == 1) {
    frmCompression[t]->setVisible(true);
    frmHighLowControls[t]->setVisible(State().useHighLowParadigm);
  } else {
    frmTimeConstants[t]->setVisible(true);
  }
  frameEgualizer[t]->setVisible(true);
  frameEgualizer[1 - t]->setVisible(false);
  FR_Graph[t]->setVisible(true);
  FR_Graph[1 - t]->setVisible(false);
  FrameDisplayMode[t]->setVisible(true);
  FrameDisplayMode[1 - t]->setVisible(false);
  // Only the other side's input-level fader is hidden; the shown side's visibility stays as
  // show_input_level_labels left it.
  InputLevelFader[1 - t]->setVisible(false);
  IO_Curve_Graph[t]->update();
}

// Leaving side 0 for side 1 stores the current channel as LeftChannelKept and restores
// RightChannelKept. The reverse move does the opposite. If from equals to, or either value is
// outside 0..1, nothing changes.
void Main_Veltra6_GUI::sideChanging(int16_t from, int16_t to) {
  if (to == 1 && from == 0) {
    LeftChannelKept = CurrentCompressionChannel;
    CurrentCompressionChannel = RightChannelKept;
  } else if (to == 0 && from == 1) {
    RightChannelKept = CurrentCompressionChannel;
    CurrentCompressionChannel = LeftChannelKept;
  }
}

void Main_Veltra6_GUI::afterSideSelected() {
  ComboMic_Click();
  ComboReceiver_Click();
}

// For each side, the fader, Label33 and the eight scale labels 8*side..8*side+7 are shown only
// when show is true and that side is active.
void Main_Veltra6_GUI::show_input_level_labels(bool show) {
  const int s = activeSide();
  for (int side = 0; side < 2; ++side) {
    const bool shown = show && side == s;
    InputLevelFader[side]->setVisible(shown);
    Label33[side]->setVisible(shown);
    for (int k = 0; k < 8; ++k) lblInputLevelScale[8 * side + k]->setVisible(shown);
  }
}

// Kinds 2 and 3 go to the active side's response graph. Kinds 0, 1 and 4 to 7 go to both
// input/output graphs. Any other kind draws nothing.
void Main_Veltra6_GUI::draw_curve_legend(int16_t x, int16_t y, int16_t kind) {
  const fk::VbColor black = fk::rgb(0, 0, 0);
  if (kind == 2 || kind == 3) {
    screenkit::graphs::drawCurveLegend(*FR_Graph[activeSide()], x, y, kind, black);
  } else if (kind >= 0 && kind <= 7) {
    for (int side = 0; side < 2; ++side) screenkit::graphs::drawCurveLegend(*IO_Curve_Graph[side], x, y, kind, black);
  }
}

}  // namespace veltra6screen
