// The program controls of Main_Klvd450_GUI: every fader, option, list and box with its
// handler, what the records show on them (FillFields), the volume-control frame and the
// adjust-all up-downs.
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/menu.h"
#include "kelvade450_screen/kelvade450_driver.h"
#include "kelvade450_screen/main_klvd450_gui.h"
#include "screenkit/four_channel_texts.h"
#include "screenkit/graphs/eq_bands.h"
#include "screenkit/tool_dialogs.h"

namespace kelvade450screen {
namespace {

using faderon::State;
using kelvade450::Kelvade450_Params;
namespace fourch = screenkit::fourch;
using Field = int16_t (Kelvade450_Params::*)[5];

// Indexed by band minus one, because vsldEQ runs from 1 to 12: band 1 is kBands[0] and band 12 is
// kBands[11]. Each entry points at a record field that holds one int16_t per program, five in all,
// and is used by the EQ handlers, adjustAll and FillFields.
constexpr Field kBands[12] = {&Kelvade450_Params::BEQ1_gain,  &Kelvade450_Params::BEQ2_gain,
                              &Kelvade450_Params::BEQ3_gain,  &Kelvade450_Params::BEQ4_gain,
                              &Kelvade450_Params::BEQ5_gain,  &Kelvade450_Params::BEQ6_gain,
                              &Kelvade450_Params::BEQ7_gain,  &Kelvade450_Params::BEQ8_gain,
                              &Kelvade450_Params::BEQ9_gain,  &Kelvade450_Params::BEQ10_gain,
                              &Kelvade450_Params::BEQ11_gain, &Kelvade450_Params::BEQ12_gain};
// Indexed 0 to 3 in the same order as vsldCR, so ratio fader c writes kRatios[c].
constexpr Field kRatios[4] = {&Kelvade450_Params::CA_ratio, &Kelvade450_Params::CB_ratio,
                              &Kelvade450_Params::CC_ratio, &Kelvade450_Params::CD_ratio};

// Narrows the fader's value to the int16_t that each record element holds.
int16_t faderPos(const fk::Fader* f) { return static_cast<int16_t>(f->value()); }

}  // namespace

// Is false when the second graph-mode option has not been created, instead of reading through a
// null pointer.
bool Main_Klvd450_GUI::outputMode() const { return OptGraphMode[1] && OptGraphMode[1]->value(); }

void Main_Klvd450_GUI::wireControls() {
  // A fader's handler: its value into the current program's element of the field, its label,
  // then the refresh. Nothing is stored while FillFields shows the record.
  const auto store = [this](Field field, fk::Fader* f, std::function<void()> label = {}) {
    // The handler captures the field, the fader and the label callback by value. An empty label
    // callback is skipped, which is how the ratio faders get no caption.
    return [this, field, f, label] {
      if (filling_) return;
      (params().*field)[program()] = faderPos(f);
      if (label) label();
      process_sldr_changes();
    };
  };
  // Both preamp faders share one handler shape. Unlike the other faders, each move also hands the
  // whole params record to the driver before the refresh.
  for (fk::Fader* f : {SldrPAG1, SldrPAG2}) {
    const Field field = f == SldrPAG1 ? &Kelvade450_Params::preamp_gain0 : &Kelvade450_Params::preamp_gain1;
    f->onChange = [this, f, field] {
      if (filling_) return;
      (params().*field)[program()] = faderPos(f);
      // The driver's code is kept in State().LastResult, so the latest preamp move decides what is
      // stored there.
      State().LastResult = Driver().Set_params(1, &params());
      process_sldr_changes();
    };
  }
  // Each caption is computed from the fader's own value, so it shows the position even though the
  // record holds the same number.
  hsldTK1->onChange = store(&Kelvade450_Params::threshold, hsldTK1,
                            [this] { lblKT->setCaption(fourch::threshold_text(hsldTK1->value())); });
  SldrLow_Cut->onChange = store(&Kelvade450_Params::Low_Cut, SldrLow_Cut,
                                [this] { lblLow_Cut->setCaption(fourch::low_cut_text(SldrLow_Cut->value())); });
  SldrHigh_Cut->onChange = store(&Kelvade450_Params::High_Cut, SldrHigh_Cut,
                                 [this] { lblHigh_Cut->setCaption(fourch::high_cut_text(SldrHigh_Cut->value())); });
  SldrMainGain->onChange =
      store(&Kelvade450_Params::matrix_gain, SldrMainGain,
            [this] { lblMatrixGain->setCaption(fourch::matrix_gain_text(SldrMainGain->value())); });
  SldrMPO->onChange = store(&Kelvade450_Params::MPO_level, SldrMPO,
                            [this] { lblMPO->setCaption(fourch::mpo_level_text(SldrMPO->value())); });
  // Press, release and every change (the keyboard's too) store the noise reduction.
  const auto noise = [this] {
    if (filling_) return;
    // Press and release also land here with an unchanged value, so the caption is rewritten and
    // the refresh runs again each time.
    show_noise_reduction_label();
    params().Noise_Reduction[program()] = faderPos(hsldNoiseRed);
    process_sldr_changes();
  };
  hsldNoiseRed->onChange = noise;
  hsldNoiseRed->onPress = noise;
  hsldNoiseRed->onRelease = noise;
  // The ratio faders pass no label, so only the record element and the refresh change.
  for (int c = 0; c < 4; ++c) vsldCR[c]->onChange = store(kRatios[c], vsldCR[c]);
  for (int b = 1; b <= 12; ++b) {
    fk::Fader* f = vsldEQ[b];
    f->onChange = [this, f, b] {
      // Besides filling_, these handlers also stop while ScreenReady is false. During adjustAll
      // that is what keeps twelve band moves from causing twelve refreshes.
      if (!ScreenReady || filling_) return;
      (params().*kBands[b - 1])[program()] = faderPos(f);
      process_sldr_changes();
    };
  }
  // ScreenReady is cleared inside Display_VC_Settings, so the setValue, setMin and setMax calls
  // made there never store into VC_Pos.
  SldrVCG->onChange = [this] {
    if (!ScreenReady || filling_) return;
    config().VC_Pos = faderPos(SldrVCG);
    process_sldr_changes();
    // Passing false refreshes the captions without setting the fader again, which would otherwise
    // run this handler once more.
    Display_VC_Settings(false);
  };
  // This handler has no filling_ guard. Position p gives 30 + 5p, so 0 gives 30, 8 gives 70 and 14
  // gives 100. The model then runs at that level before the response graph is redrawn.
  InputLevelFader->onChange = [this] {
    InputLevel = static_cast<int16_t>(30 + 5 * InputLevelFader->value());
    modeller(InputLevel);
    draw_FR_graph(State().ActiveEar);
  };

  ckMicExpansionEnable->onClick = [this] {
    // Mic expansion is stored in the configuration, so it is shared by every program rather than
    // per program.
    if (!filling_) config().Mic_Expansion = static_cast<int16_t>(ckMicExpansionEnable->value());
  };
  chkFBEnable->onClick = [this] {
    if (!filling_) params().FBC_Enable[program()] = static_cast<int16_t>(chkFBEnable->value());
  };
  for (int i = 0; i < 2; ++i)
    optMicFrontRear[i]->onClick = [this] {
      // Both options run the same handler and read option 0, so the stored value follows the
      // current selection whichever option fired: 0 for front, 1 for rear.
      if (!filling_) params().Cal_Input[program()] = optMicFrontRear[0]->value() ? 0 : 1;
    };
  cbCalValue->onClick = [this] {
    // An index of -1 means nothing is selected, and then nothing is stored.
    if (!filling_ && cbCalValue->listIndex() >= 0) params().Mic_Cal[program()] = static_cast<int16_t>(cbCalValue->listIndex());
  };
  comboCompMode->onClick = [this] {
    if (!filling_ && comboCompMode->listIndex() >= 0) config().TimeConstants = static_cast<int16_t>(comboCompMode->listIndex());
  };
  for (int i = 0; i < 6; ++i)
    OptInputMUX[i]->onClick = [this, i] {
      if (filling_) return;
      // The option's own index is stored, and the preamp frames shown follow that index.
      params().input_mux[program()] = static_cast<int16_t>(i);
      show_preamp_frames(static_cast<int16_t>(i));
      process_sldr_changes();
    };
  // display_values selects the stored option again while it fills: no second run.
  for (int i = 0; i < 2; ++i)
    OptVCMode[i]->onClick = [this, i] {
      if (filling_) return;
      config().VC_MAP = static_cast<int16_t>(i);
      display_values();
    };
  // A graph-mode change stores nothing; it only repaints the form.
  for (int i = 0; i < 2; ++i) OptGraphMode[i]->onClick = [this] {
      if (!filling_) Form_Paint();
    };

  udAdjAllCompRatio->onChange = [this] {
    // The ratio row runs from 0 to 3. The step comes from the up-down's value, so +1 or -1 becomes
    // whatever step fourch maps it to.
    adjustAll(udAdjAllCompRatio, vsldCR, 0, 3, fourch::ratio_row_step(udAdjAllCompRatio->value()));
  };
  // The EQ row runs from 1 to 12, matching vsldEQ's indexing.
  udAdjAllEq->onChange = [this] { adjustAll(udAdjAllEq, vsldEQ, 1, 12, fourch::eq_row_step(udAdjAllEq->value())); };

  cmdCopy->onClick = [this] {
    // When openToolDialog returns false, nothing is displayed or repainted again.
    if (!screenkit::openToolDialog(screenkit::ToolDialog::Copy, this)) return;
    display_values();
    Form_Paint();
  };
  cmdDetect->onClick = [] {};
  // A missing menu item leaves the save-response entry without a handler rather than failing.
  if (auto* item = menuItem(QStringLiteral("mnufile"), 2)) item->onClick = [this] { saveResponse(outputMode()); };
}

// One step of every fader of the row (a fader at its end stays there), the positions stored
// into the current program, then one refresh.
void Main_Klvd450_GUI::adjustAll(fk::UpDown* ud, fk::ControlArray<fk::Fader>& row, int first, int last, int step) {
  // This also blocks re-entry: ud->setValue(0) below fires this up-down's onChange again, and that
  // call returns here.
  if (!ScreenReady) return;
  ScreenReady = false;
  // Each setValue fires its fader's handler, and filling_ makes each of those return before
  // storing or refreshing.
  filling_ = true;
  for (int i = first; i <= last; ++i) row[i]->setValue(row[i]->value() + step);
  filling_ = false;
  for (int i = first; i <= last; ++i) {
    // The row is recognised by its address: vsldCR uses kRatios[i], and any other row uses
    // kBands[i - 1].
    const Field field = &row == &vsldCR ? kRatios[i] : kBands[i - 1];
    (params().*field)[program()] = faderPos(row[i]);
  }
  // Resetting the up-down to 0 makes the next press a single step again.
  ud->setValue(0);
  ScreenReady = true;
  // One refresh for the whole row, which the tests count as one model step plus those of the
  // input/output graph.
  process_sldr_changes();
}

void Main_Klvd450_GUI::FillFields() {
  const auto& P = params();
  const auto& C = config();
  const int p = program();
  // The caller's ScreenReady is restored at the end, so a fill made while not ready leaves the
  // screen not ready.
  const bool kept = ScreenReady;
  ScreenReady = false;
  filling_ = true;
  // An input_mux outside 0 to 5 selects no option, but show_preamp_frames still receives it, and
  // an empty answer there leaves the frames as they were.
  if (P.input_mux[p] >= 0 && P.input_mux[p] < 6) OptInputMUX[P.input_mux[p]]->setValue(true);
  show_preamp_frames(P.input_mux[p]);
  SldrPAG1->setValue(P.preamp_gain0[p]);
  SldrPAG2->setValue(P.preamp_gain1[p]);
  for (int c = 0; c < 4; ++c) vsldCR[c]->setValue((P.*kRatios[c])[p]);
  hsldTK1->setValue(P.threshold[p]);
  SldrLow_Cut->setValue(P.Low_Cut[p]);
  SldrHigh_Cut->setValue(P.High_Cut[p]);
  hsldNoiseRed->setValue(P.Noise_Reduction[p]);
  for (int b = 1; b <= 12; ++b) vsldEQ[b]->setValue((P.*kBands[b - 1])[p]);
  SldrMainGain->setValue(P.matrix_gain[p]);
  SldrMPO->setValue(P.MPO_level[p]);
  // Any nonzero record value shows as a checked box.
  chkFBEnable->setValue(P.FBC_Enable[p] != 0 ? 1 : 0);
  if (P.Cal_Input[p] >= 0 && P.Cal_Input[p] < 2) optMicFrontRear[P.Cal_Input[p]]->setValue(true);
  // A Mic_Cal beyond the list, for example 40 in a 20-item list, clears the selection with -1.
  cbCalValue->setListIndex(P.Mic_Cal[p] >= 0 && P.Mic_Cal[p] < cbCalValue->listCount() ? P.Mic_Cal[p] : -1);
  ckMicExpansionEnable->setValue(C.Mic_Expansion != 0 ? 1 : 0);
  comboCompMode->setListIndex(C.TimeConstants >= 0 && C.TimeConstants < comboCompMode->listCount() ? C.TimeConstants
                                                                                                    : -1);
  // Any VC_MAP other than 1 selects option 0.
  OptVCMode[C.VC_MAP == 1 ? 1 : 0]->setValue(true);
  // The captions below store nothing, so filling_ can be cleared before them.
  filling_ = false;
  // The labels follow the record's values (a value beyond a table shows its last text).
  lblKT->setCaption(fourch::threshold_text(P.threshold[p]));
  lblLow_Cut->setCaption(fourch::low_cut_text(P.Low_Cut[p]));
  lblHigh_Cut->setCaption(fourch::high_cut_text(P.High_Cut[p]));
  lblMatrixGain->setCaption(fourch::matrix_gain_text(P.matrix_gain[p]));
  lblMPO->setCaption(fourch::mpo_level_text(P.MPO_level[p]));
  show_noise_reduction_label();
  ScreenReady = kept;
}

// The volume-control fader is set from the record before the trimmer grid is marked ready.
void Main_Klvd450_GUI::showSettings() {
  Display_VC_Settings(true);
  TrimmerGridReady = true;
}

void Main_Klvd450_GUI::Display_VC_Settings(bool updateControl) {
  const auto& C = config();
  // This ends by setting ScreenReady to true whatever it was on entry.
  ScreenReady = false;
  if (updateControl) {
    filling_ = true;
    SldrVCG->setValue(C.VC_Pos);
    filling_ = false;
  }
  // The frame is shown only for VC_MAP 1. The fader range of 0 to 31 is set before the setting
  // caption reads the fader's value.
  if (C.VC_MAP == 1) {
    FrameVCG->setVisible(true);
    SldrVCG->setMin(0);
    SldrVCG->setMax(31);
    LabelVCGBottom->setCaption(fourch::vc_bottom_text(C.VC_Range));
    LabelVCGSetting->setCaption(fourch::vc_setting_text(C.VC_Range, SldrVCG->value()));
  } else {
    FrameVCG->setVisible(false);
  }
  ScreenReady = true;
}

void Main_Klvd450_GUI::show_noise_reduction_label() {
  // When no text comes back for the value, the caption keeps its old text.
  if (auto text = fourch::noise_reduction_text(hsldNoiseRed->value())) lblNoiseRedLevel->setCaption(*text);
}

void Main_Klvd450_GUI::show_preamp_frames(int16_t input) {
  if (auto frames = fourch::preamp_frames(input)) {
    framePAG1->setVisible(frames->first);
    FramePAG2->setVisible(frames->second);
  }
}

void Main_Klvd450_GUI::fill_cal_list() {
  // The list is cleared first, so filling it again does not duplicate items.
  cbCalValue->clear();
  for (const QString& item : fourch::calibrationItems()) cbCalValue->addItem(item);
}

void Main_Klvd450_GUI::label_EQ_bands() {
  for (int b = 1; b <= 12; ++b) vsldEQ[b]->setToolTip(screenkit::graphs::eqBandTooltip(b));
}

}  // namespace kelvade450screen
