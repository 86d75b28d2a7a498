// The program controls of the four-channel screens: every fader, option, list and box with
// its handler, what the records show on them (FillFields), the volume-control frame and the
// adjust-all up-downs.
#include "faderon/state.h"
#include "formkit/menu.h"
#include "screenkit/four_channel/four_channel_screen.h"
#include "screenkit/four_channel_texts.h"
#include "screenkit/graphs/eq_bands.h"
#include "screenkit/tool_dialogs.h"

namespace screenkit {
namespace {

using faderon::State;
using Setting = FourChannelSetting;

int16_t faderPos(const fk::Fader* f) { return static_cast<int16_t>(f->value()); }

}  // namespace

int FourChannelScreen::side() const { return State().ActiveEar == 1 ? 1 : 0; }

int16_t FourChannelScreen::program() const {
  const int16_t p = State().CurrentProgram;
  return p >= 0 && p <= 4 ? p : 0;
}

int16_t& FourChannelScreen::param(int p) {
  int16_t* v = fieldOf(static_cast<FourChannelParam>(p), side(), program());
  return v ? *v : scratch_;
}

int16_t& FourChannelScreen::setting(Setting s) {
  int16_t* v = fieldOf(s, side());
  return v ? *v : scratch_;
}

bool FourChannelScreen::outputMode() const { return OptGraphMode[1] && OptGraphMode[1]->value(); }

void FourChannelScreen::wireControls() {
  // A fader's handler: its value into the current program's element of the setting, its
  // label, then the refresh. Nothing is stored while FillFields shows the record.
  const auto store = [this](int p, fk::Fader* f, std::function<void()> label = {}) {
    return [this, p, f, label] {
      if (filling_) return;
      param(p) = faderPos(f);
      if (label) label();
      process_sldr_changes();
    };
  };
  // The preamplifiers hand the side's parameters to the driver at once (its answer kept).
  for (auto [f, p] : {std::pair{SldrPAG1, kFcPreampGain0}, std::pair{SldrPAG2, kFcPreampGain1}}) {
    f->onChange = [this, f = f, p = p] {
      if (filling_) return;
      param(p) = faderPos(f);
      State().LastResult = handParams(static_cast<int16_t>(side()));
      process_sldr_changes();
    };
  }
  // The faders a trimmer can be mapped to: the platform may take the move for the trimmer.
  const auto mapped = [this](int p, fk::Fader* f, std::function<void()> label) {
    return [this, p, f, label] {
      if (filling_) return;
      // A value the trimmer decode sets is the trimmer's own: the parameter follows it.
      if (decodingTrimmers_ || !faderStandsIn(static_cast<FourChannelParam>(p), faderPos(f))) param(p) = faderPos(f);
      label();
      process_sldr_changes();
    };
  };
  hsldTK1->onChange = mapped(kFcThreshold, hsldTK1, [this] { lblKT->setCaption(thresholdText(hsldTK1->value())); });
  SldrLow_Cut->onChange =
      mapped(kFcLowCut, SldrLow_Cut, [this] { lblLow_Cut->setCaption(fourch::low_cut_text(SldrLow_Cut->value())); });
  SldrHigh_Cut->onChange = mapped(kFcHighCut, SldrHigh_Cut,
                                  [this] { lblHigh_Cut->setCaption(fourch::high_cut_text(SldrHigh_Cut->value())); });
  SldrMainGain->onChange = store(kFcMatrixGain, SldrMainGain, [this] {
    lblMatrixGain->setCaption(fourch::matrix_gain_text(SldrMainGain->value()));
  });
  SldrMPO->onChange = mapped(kFcMpoLevel, SldrMPO, [this] { lblMPO->setCaption(fourch::mpo_level_text(SldrMPO->value())); });
  // Press, release and every change (the keyboard's too) store the noise reduction.
  const auto noise = [this] {
    if (filling_) return;
    show_noise_reduction_label();
    param(kFcNoiseReduction) = faderPos(hsldNoiseRed);
    process_sldr_changes();
  };
  hsldNoiseRed->onChange = noise;
  hsldNoiseRed->onPress = noise;
  hsldNoiseRed->onRelease = noise;
  for (int c = 0; c < 4; ++c) vsldCR[c]->onChange = store(kFcRatioA + c, vsldCR[c]);
  for (int b = 1; b <= 12; ++b) {
    fk::Fader* f = vsldEQ[b];
    f->onChange = [this, f, b] {
      if (!ScreenReady || filling_) return;
      param(kFcBand1 + b - 1) = faderPos(f);
      process_sldr_changes();
    };
  }
  SldrVCG->onChange = [this] {
    if (!ScreenReady || filling_) return;
    setting(Setting::VcPos) = faderPos(SldrVCG);
    process_sldr_changes();
    Display_VC_Settings(false);
  };
  InputLevelFader->onChange = [this] {
    InputLevel = static_cast<int16_t>(30 + 5 * InputLevelFader->value());
    modeller(InputLevel);
    draw_FR_graph(State().ActiveEar);
  };

  // The boxes store without a model refresh, then the notice and auto-write of a change.
  ckMicExpansionEnable->onClick = [this] {
    if (filling_) return;
    setting(Setting::MicExpansion) = static_cast<int16_t>(ckMicExpansionEnable->value());
    markChanged();
  };
  chkFBEnable->onClick = [this] {
    if (filling_) return;
    param(kFcFbcEnable) = static_cast<int16_t>(chkFBEnable->value());
    markChanged();
  };
  for (int i = 0; i < 2; ++i)
    optMicFrontRear[i]->onClick = [this] {
      if (filling_) return;
      param(kFcCalInput) = optMicFrontRear[0]->value() ? 0 : 1;
      markChanged();
    };
  // The lists likewise.
  cbCalValue->onClick = [this] {
    if (filling_ || cbCalValue->listIndex() < 0) return;
    param(kFcMicCal) = static_cast<int16_t>(cbCalValue->listIndex());
    markChanged();
  };
  comboCompMode->onClick = [this] {
    if (filling_ || comboCompMode->listIndex() < 0) return;
    setting(Setting::TimeConstants) = static_cast<int16_t>(comboCompMode->listIndex());
    markChanged();
  };
  for (int i = 0; i < OptInputMUX.count(); ++i)
    OptInputMUX[i]->onClick = [this, i] {
      if (filling_) return;
      param(kFcInputMux) = static_cast<int16_t>(i);
      show_preamp_frames(static_cast<int16_t>(i));
      process_sldr_changes();
    };
  // display_values selects the stored option again while it fills: no second run. A
  // platform without the map word leaves the options without behaviour.
  for (int i = 0; i < 2; ++i)
    OptVCMode[i]->onClick = [this, i] {
      if (filling_ || !fieldOf(Setting::VcMap, side())) return;
      setting(Setting::VcMap) = static_cast<int16_t>(i);
      display_values();
    };
  for (int i = 0; i < 2; ++i)
    OptGraphMode[i]->onClick = [this] {
      if (!filling_) Form_Paint();
    };

  udAdjAllCompRatio->onChange = [this] {
    adjustAll(udAdjAllCompRatio, vsldCR, 0, 3, kFcRatioA, fourch::ratio_row_step(udAdjAllCompRatio->value()));
  };
  udAdjAllEq->onChange = [this] {
    adjustAll(udAdjAllEq, vsldEQ, 1, 12, kFcBand1 - 1, fourch::eq_row_step(udAdjAllEq->value()));
  };

  cmdCopy->onClick = [this] {
    if (!openToolDialog(ToolDialog::Copy, this)) return;
    display_values();
    Form_Paint();
  };
  cmdDetect->onClick = [] {};
  if (auto* item = menuItem(QStringLiteral("mnufile"), 2)) item->onClick = [this] { saveResponse(outputMode()); };
}

// One step of every fader of the row (a fader at its end stays there), the positions stored
// into the current program (fader i into setting firstParam + i), then one refresh.
void FourChannelScreen::adjustAll(fk::UpDown* ud, fk::ControlArray<fk::Fader>& row, int first, int last,
                                  int firstParam, int step) {
  if (!ScreenReady) return;
  ScreenReady = false;
  filling_ = true;
  for (int i = first; i <= last; ++i) row[i]->setValue(row[i]->value() + step);
  filling_ = false;
  for (int i = first; i <= last; ++i) param(firstParam + i) = faderPos(row[i]);
  ud->setValue(0);
  ScreenReady = true;
  process_sldr_changes();
}

void FourChannelScreen::FillFields() {
  const bool kept = ScreenReady;
  ScreenReady = false;
  filling_ = true;
  const int16_t mux = shown(kFcInputMux);
  if (mux >= 0 && mux < OptInputMUX.count()) OptInputMUX[mux]->setValue(true);
  show_preamp_frames(mux);
  SldrPAG1->setValue(shown(kFcPreampGain0));
  SldrPAG2->setValue(shown(kFcPreampGain1));
  for (int c = 0; c < 4; ++c) vsldCR[c]->setValue(shown(kFcRatioA + c));
  hsldTK1->setValue(shown(kFcThreshold));
  SldrLow_Cut->setValue(shown(kFcLowCut));
  SldrHigh_Cut->setValue(shown(kFcHighCut));
  hsldNoiseRed->setValue(shown(kFcNoiseReduction));
  for (int b = 1; b <= 12; ++b) vsldEQ[b]->setValue(shown(kFcBand1 + b - 1));
  SldrMainGain->setValue(shown(kFcMatrixGain));
  SldrMPO->setValue(shown(kFcMpoLevel));
  chkFBEnable->setValue(shown(kFcFbcEnable) != 0 ? 1 : 0);
  const int16_t calInput = shown(kFcCalInput);
  if (calInput >= 0 && calInput < 2) optMicFrontRear[calInput]->setValue(true);
  const int16_t cal = shown(kFcMicCal);
  cbCalValue->setListIndex(cal >= 0 && cal < cbCalValue->listCount() ? cal : -1);
  ckMicExpansionEnable->setValue(setting(Setting::MicExpansion) != 0 ? 1 : 0);
  const int16_t mode = setting(Setting::TimeConstants);
  comboCompMode->setListIndex(mode >= 0 && mode < comboCompMode->listCount() ? mode : -1);
  // A platform without the map word has no use for the "VC Map" options: the frame is hidden.
  const bool vcMap = fieldOf(Setting::VcMap, side()) != nullptr;
  fraVCMode->setVisible(vcMap);
  if (vcMap) OptVCMode[setting(Setting::VcMap) == 1 ? 1 : 0]->setValue(true);
  filling_ = false;
  // The labels follow the record's values (a value beyond a table shows its last text).
  lblKT->setCaption(thresholdText(shown(kFcThreshold)));
  lblLow_Cut->setCaption(fourch::low_cut_text(shown(kFcLowCut)));
  lblHigh_Cut->setCaption(fourch::high_cut_text(shown(kFcHighCut)));
  lblMatrixGain->setCaption(fourch::matrix_gain_text(shown(kFcMatrixGain)));
  lblMPO->setCaption(fourch::mpo_level_text(shown(kFcMpoLevel)));
  show_noise_reduction_label();
  ScreenReady = kept;
}

void FourChannelScreen::showSettings() { Display_VC_Settings(true); }

void FourChannelScreen::Display_VC_Settings(bool updateControl) {
  ScreenReady = false;
  const VcFrame frame = vcFrame(side(), setting(Setting::VcPos));
  FrameVCG->setVisible(frame.shown);
  if (frame.shown) {
    SldrVCG->setMin(0);
    SldrVCG->setMax(frame.steps);
    SldrVCG->setPositions(frame.steps + 1);
  }
  if (updateControl) {
    filling_ = true;
    SldrVCG->setValue(setting(Setting::VcPos));
    filling_ = false;
  }
  if (frame.shown) {
    const VcFrame at = vcFrame(side(), faderPos(SldrVCG));
    LabelVCGBottom->setCaption(at.bottom);
    LabelVCGSetting->setCaption(at.setting);
  }
  ScreenReady = true;
}

VcFrame FourChannelScreen::vcFrame(int side, int16_t position) {
  VcFrame f;
  const int16_t* map = fieldOf(Setting::VcMap, side);
  const int16_t* range = fieldOf(Setting::VcRange, side);
  f.shown = map && *map == 1;
  f.steps = 31;
  const int16_t code = range ? *range : int16_t{0};
  f.bottom = fourch::vc_bottom_text(code);
  f.setting = fourch::vc_setting_text(code, position);
  return f;
}

QString FourChannelScreen::thresholdText(int position) const {
  return variant_.thresholdFirstDb == 45 ? fourch::threshold_text(position)
                                         : fourch::threshold_text(position, variant_.thresholdFirstDb);
}

void FourChannelScreen::show_noise_reduction_label() {
  if (auto text = fourch::noise_reduction_text(hsldNoiseRed->value())) lblNoiseRedLevel->setCaption(*text);
}

void FourChannelScreen::show_preamp_frames(int16_t input) {
  if (auto frames = fourch::preamp_frames(input, OptInputMUX.count())) {
    framePAG1->setVisible(frames->first);
    FramePAG2->setVisible(frames->second);
  }
}

void FourChannelScreen::fill_cal_list() {
  cbCalValue->clear();
  for (const QString& item : fourch::calibrationItems()) cbCalValue->addItem(item);
}

void FourChannelScreen::label_EQ_bands() {
  for (int b = 1; b <= 12; ++b) vsldEQ[b]->setToolTip(graphs::eqBandTooltip(b));
}

}  // namespace screenkit
