// Main_Brisko_GUI: the records of the shown side and program on every control (FillFields and
// the display procedures, which set the controls without their handlers), and the handlers
// that store what the user changes.
#include "brisko_screen/brisko_driver.h"
#include "brisko_screen/main_brisko_gui.h"
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "screenkit/config_fields.h"
#include "screenkit/four_channel_texts.h"
#include "screenkit/graphs/eq_bands.h"
#include "screenkit/texts.h"
#include "screenkit/tool_dialogs.h"
#include "screenkit/volume_control.h"

#include <algorithm>

namespace briskoscreen {
namespace {

using faderon::Records;
using faderon::State;
using P = brisko::Brisko_Params;
namespace fourch = screenkit::fourch;

// The record's fields in their order.
constexpr int16_t (P::*kParams[27])[5] = {
    &P::input_mux,    &P::preamp_gain,  &P::CA_ratio,     &P::CB_ratio,        &P::CC_ratio,   &P::CD_ratio,
    &P::CA_threshold, &P::CB_threshold, &P::CC_threshold, &P::CD_threshold,    &P::time_const, &P::Noise_Reduction,
    &P::BEQ1_gain,    &P::BEQ2_gain,    &P::BEQ3_gain,    &P::BEQ4_gain,       &P::BEQ5_gain,  &P::BEQ6_gain,
    &P::BEQ7_gain,    &P::BEQ8_gain,    &P::BEQ9_gain,    &P::BEQ10_gain,      &P::BEQ11_gain, &P::BEQ12_gain,
    &P::matrix_gain,  &P::MPO_level,    &P::FBC_Enable};
enum : int {
  kInputMux = 0,
  kPreamp = 1,
  kRatioA = 2,
  kThresholdA = 6,
  kTimeConst = 10,
  kNoiseReduction = 11,
  kBand1 = 12,
  kMatrixGain = 24,
  kMpo = 25,
  kFbc = 26,
};

int16_t faderPos(const fk::Fader* f) { return static_cast<int16_t>(f->value()); }

}  // namespace

QString threshold_text(int v) { return QString::number(45 + 5 * v) + QStringLiteral("dB"); }

QString mpo_text(int v) {
  if (v == 0) return QStringLiteral("Off");
  if (v == 1) return QStringLiteral("MAX Undistorted");
  if (v >= 2 && v <= 10) return QStringLiteral("-%1dB").arg(2 * (v - 1));
  return QStringLiteral("-20dB");
}

int Main_Brisko_GUI::side() const { return State().ActiveEar == 1 ? 1 : 0; }

int16_t Main_Brisko_GUI::program() const {
  const int16_t p = State().CurrentProgram;
  return p >= 0 && p <= 4 ? p : 0;
}

int16_t& Main_Brisko_GUI::param(int p) { return (Records().BriskoParams[side()].*kParams[p])[program()]; }

bool Main_Brisko_GUI::outputMode() const { return OptGraphMode[1] && OptGraphMode[1]->value(); }

void Main_Brisko_GUI::wireControls() {
  // A fader's handler: its value into the edited program's slot, its label, then the refresh.
  // Every move acts (mouse, keyboard, wheel); nothing is stored while the record is shown.
  const auto store = [this](int p, fk::Fader* f, std::function<void()> label = {}) {
    return [this, p, f, label] {
      if (filling_) return;
      param(p) = faderPos(f);
      if (label) label();
      process_sldr_changes();
    };
  };
  // The preamp hands the side's parameters to the driver at once (its answer kept).
  SldrPAG->onChange = [this] {
    if (filling_) return;
    param(kPreamp) = faderPos(SldrPAG);
    State().LastResult = handParams(static_cast<int16_t>(side()));
    process_sldr_changes();
  };
  for (int c = 0; c < 4; ++c) {
    vsldCR[c]->onChange = store(kRatioA + c, vsldCR[c]);
    hsldTK[c]->onChange = [this, c] {
      if (!filling_) show_TK_label(c);
    };
  }
  for (int b = 1; b <= 12; ++b) vsldEQ[b]->onChange = store(kBand1 + b - 1, vsldEQ[b]);
  hsldEXP->onChange = [this] {
    if (filling_) return;
    show_noise_reduction_label();
    param(kNoiseReduction) = faderPos(hsldEXP);
    process_sldr_changes();
  };
  SldrMainGain->onChange = store(kMatrixGain, SldrMainGain, [this] {
    lblMatrixGain->setCaption(fourch::matrix_gain_text(SldrMainGain->value()));
    lblMatrixGain->repaint();
  });
  SldrMPO->onChange = store(kMpo, SldrMPO, [this] { show_MPO_label(); });
  InputLevelFaderon->onChange = [this] {
    InputLevel = static_cast<int16_t>(30 + 5 * InputLevelFaderon->value());
    LbLInputLevel->setCaption(QStringLiteral("Input = ") + QString::number(InputLevel));
    modeller(InputLevel);
    draw_FR_graph(State().ActiveEar);
  };

  for (int i = 0; i < OptInputMUX.count(); ++i)
    OptInputMUX[i]->onClick = [this, i] {
      if (filling_) return;
      param(kInputMux) = static_cast<int16_t>(i);
      process_input_change();
    };
  // The compression mode and the feedback box change no response: stored, then the notice and
  // auto-write of a change.
  comboCompMode->onClick = [this] {
    if (filling_ || comboCompMode->listIndex() < 0) return;
    param(kTimeConst) = static_cast<int16_t>(comboCompMode->listIndex());
    markChanged();
  };
  chkFBEnable->onClick = [this] {
    if (filling_) return;
    param(kFbc) = chkFBEnable->value() == 1 ? 1 : 0;
    markChanged();
  };
  for (int i = 0; i < 2; ++i)
    OptVCMode[i]->onClick = [this, i] {
      if (filling_) return;
      Records().BriskoConfig[side()].VC_MAP = static_cast<int16_t>(i);
      display_values();
    };
  // Any change of the graph mode redraws (mouse or keyboard).
  for (int i = 0; i < 2; ++i)
    OptGraphMode[i]->onClick = [this] {
      if (!filling_) Form_Paint();
    };

  udAdjAllTk->onChange = [this] {
    if (!ScreenReady) return;
    adjustAll(udAdjAllTk, hsldTK, 0, 3, kThresholdA, udAdjAllTk->value() > 0 ? 1 : -1);
    show_all_TK_labels();
    process_sldr_changes();
  };
  udAdjAllCompRatio->onChange = [this] {
    if (!ScreenReady) return;
    adjustAll(udAdjAllCompRatio, vsldCR, 0, 3, kRatioA, fourch::ratio_row_step(udAdjAllCompRatio->value()));
    process_sldr_changes();
  };
  udAdjAllEq->onChange = [this] {
    if (!ScreenReady) return;
    adjustAll(udAdjAllEq, vsldEQ, 1, 12, kBand1, fourch::eq_row_step(udAdjAllEq->value()));
    process_sldr_changes();
  };

  CheckboxAutowrite->onClick = [this] { AutoWrite = CheckboxAutowrite->value() == 1; };
  cmdCopy->onClick = [this] {
    if (screenkit::openToolDialog(screenkit::ToolDialog::Copy, this)) Form_Paint();
  };
}

// Each fader of the row one step (kept inside its range), then every value of the row into the
// edited program; the up-down rests at 0 again.
void Main_Brisko_GUI::adjustAll(fk::UpDown* ud, fk::ControlArray<fk::Fader>& row, int first, int last,
                                int firstParam, int step) {
  ScreenReady = false;
  filling_ = true;
  for (int i = first; i <= last; ++i) row[i]->setValue(std::clamp(row[i]->value() + step, row[i]->min(), row[i]->max()));
  filling_ = false;
  for (int i = first; i <= last; ++i) param(firstParam + i - first) = faderPos(row[i]);
  ud->setValueSilently(0);
  ScreenReady = true;
}

void Main_Brisko_GUI::show_TK_label(int channel) {
  if (channel < 0 || channel > 3) return;
  param(kThresholdA + channel) = faderPos(hsldTK[channel]);
  lblTK[channel]->setCaption(threshold_text(hsldTK[channel]->value()));
  process_sldr_changes();
}

void Main_Brisko_GUI::show_all_TK_labels() {
  for (int c = 0; c < 4; ++c) show_TK_label(c);
}

void Main_Brisko_GUI::show_noise_reduction_label() {
  if (const auto text = fourch::noise_reduction_text(hsldEXP->value())) lblExpTK->setCaption(*text);
  lblExpTK->repaint();
}

void Main_Brisko_GUI::show_MPO_label() {
  lblMPOFaderon->setCaption(mpo_text(SldrMPO->value()));
  lblMPOFaderon->repaint();
}

void Main_Brisko_GUI::label_EQ_bands() {
  for (int b = 1; b <= 12; ++b) vsldEQ[b]->setToolTip(screenkit::graphs::eqBandTooltip(b));
}

// The input options change the response at once.
void Main_Brisko_GUI::process_input_change() {
  if (ScreenReady) process_sldr_changes();
}

// The volume-control map before the controls (the frame follows it).
void Main_Brisko_GUI::showSettings() {
  filling_ = true;
  screenkit::SetOption(OptVCMode, Records().BriskoConfig[side()].VC_MAP == 1 ? 1 : 0);
  filling_ = false;
  Display_VC_Settings();
}

// Every control from the record, with the handlers held back: a value that no control can take
// leaves that control empty (a fader shows its nearest end) and the record as it is.
void Main_Brisko_GUI::FillFields() {
  filling_ = true;
  for (int i = 0; i < 3; ++i) OptDirMode[i]->setValueSilently(false);
  FraDirectMode->setVisible(false);
  // The hidden "Omni/Directional Module" is shown while the aid uses it.
  fk::selectShown(OptInputMUX, param(kInputMux), QString());
  SldrPAG->setValueSilently(param(kPreamp));
  SldrMainGain->setValueSilently(param(kMatrixGain));
  for (int b = 1; b <= 12; ++b) vsldEQ[b]->setValueSilently(param(kBand1 + b - 1));
  for (int c = 0; c < 4; ++c) hsldTK[c]->setValueSilently(param(kThresholdA + c));
  for (int c = 0; c < 4; ++c) vsldCR[c]->setValueSilently(param(kRatioA + c));
  SldrMPO->setValueSilently(param(kMpo));
  hsldEXP->setValueSilently(param(kNoiseReduction));
  const int16_t mode = param(kTimeConst);
  comboCompMode->setListIndexSilently(mode >= 0 && mode < comboCompMode->listCount() ? mode : -1);
  screenkit::SetCheck(chkFBEnable, param(kFbc));
  filling_ = false;
  Display_Other_Settings();
}

void Main_Brisko_GUI::Display_Other_Settings() {
  lblMatrixGain->setCaption(fourch::matrix_gain_text(SldrMainGain->value()));
  show_MPO_label();
  show_noise_reduction_label();
  for (int c = 0; c < 4; ++c) lblTK[c]->setCaption(threshold_text(hsldTK[c]->value()));
}

// The frame shows while the map is linear; a range code without a row keeps the labels and
// the setting as they were.
void Main_Brisko_GUI::Display_VC_Settings() {
  const brisko::Brisko_Config& c = Records().BriskoConfig[side()];
  SldrVCG->setValueSilently(c.VC_pos);
  const screenkit::VolumeControlKind* kind = screenkit::briskoVcKind(c.VC_Range);
  FrameVCG->setVisible(c.VC_MAP == 1);
  if (c.VC_MAP == 1 && kind) {
    LabelVCGBottom->setCaption(QString::fromLatin1(kind->bottomText));
    LabelVCGMiddle->setCaption(QString::fromLatin1(kind->middleText));
    VCSetting = kind->settingDb(SldrVCG->value());
  }
  LabelVCGSetting->setCaption(screenkit::briskoVcKind(0)->settingText(VCSetting));
}

}  // namespace briskoscreen
