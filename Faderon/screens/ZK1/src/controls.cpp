// The program controls of the ZK1 screen: every fader, list, option and box with its handler,
// what the records show on them (FillFields), the volume-control group and the resonance-boost
// rule.
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "screenkit/tool_dialogs.h"
#include "screenkit/volume_control.h"
#include "zk1_dialogs/frm_trimmer_mapping.h"
#include "zk1_screen/main_zk1_gui.h"
#include "zk1_screen/zk1_texts.h"

#include <algorithm>
#include <functional>

namespace zk1screen {
namespace {

using faderon::Records;
using faderon::State;
using P = zk::ZK_Params;

// The record's parameters by number (element 4 x p + program).
constexpr int16_t (P::*kParams[29])[4] = {
    &P::input_mux,      &P::preamp_gain,  &P::hp_filter_order, &P::hp_filter_corner, &P::LP_filter_corner,
    &P::feedback_notch, &P::channel_crossover, &P::HC_ratio,   &P::HC_threshold,     &P::HC_time_const,
    &P::HC_expansion,   &P::LC_ratio,     &P::LC_threshold,    &P::LC_time_const,    &P::LC_expansion,
    &P::EQ1000_gain,    &P::EQ1500_gain,  &P::EQ2000_gain,     &P::EQ2500_gain,      &P::EQ3000_gain,
    &P::EQ3500_gain,    &P::EQ4000_gain,  &P::EQ4500_gain,     &P::EQ5000_gain,      &P::EQ6500_gain,
    &P::matrix_gain,    &P::MPO_level,    &P::MPO_time_const,  &P::aux2};

// Only the parameters the handlers name are listed. kEq1000 falls to 15, the ten bands are reached
// as kEq1000 plus an offset (15 to 24), and kMatrixGain restarts the count at 25 so that kAux2 is
// 28, the last entry of kParams.
enum Param : int {
  kInputMux = 0, kPreamp, kHpOrder, kHpCorner, kLpCorner, kNotch, kCrossover, kHcRatio, kHcThreshold,
  kHcTimeConst, kHcExpansion, kLcRatio, kLcThreshold, kLcTimeConst, kLcExpansion, kEq1000,
  kMatrixGain = 25, kMpoLevel, kMpoTimeConst, kAux2
};

}  // namespace

// Any ActiveEar other than 1 reads as side 0, so the index into the two-sided record arrays is
// always 0 or 1.
int Main_ZK1_GUI::side() const { return State().ActiveEar == 1 ? 1 : 0; }

// A CurrentProgram outside 0 to 3 edits program 0; for example, -1 or 4 both land on element 0 of
// the four-element parameter arrays.
int16_t Main_ZK1_GUI::program() const {
  const int16_t p = State().CurrentProgram;
  return p >= 0 && p <= 3 ? p : 0;
}

// Returns a reference into the live record, so a write through it changes Records at once; p must
// lie in 0 to 28 and is not checked.
int16_t& Main_ZK1_GUI::param(int p) { return (Records().ZK1Params[side()].*kParams[p])[program()]; }

// Reads as gain mode while the "Output" option element is missing.
bool Main_ZK1_GUI::outputMode() const { return OptGraphMode[1] && OptGraphMode[1]->value(); }

void Main_ZK1_GUI::wireControls() {
  // A fader's label follows its value; the value is stored (and the model refreshed) only
  // when the user moved it, not while the record is shown.
  const auto store = [this](int p, fk::Fader* f, std::function<void()> label = {}) {
    // The label runs before the filling check, so FillFields can refresh a caption through
    // onChange while the store is skipped.
    return [this, p, f, label] {
      if (label) label();
      if (filling_) return;
      param(p) = static_cast<int16_t>(f->value());
      process_sldr_changes();
    };
  };
  SldrPAG->onChange = store(kPreamp, SldrPAG);
  SldrHPFO->onChange = store(kHpOrder, SldrHPFO);
  SldrHPFC->onChange = store(kHpCorner, SldrHPFC, [this] { lblLCFC->setCaption(lowCutCornerText(SldrHPFC->value())); });
  SldrLPFC->onChange = store(kLpCorner, SldrLPFC, [this] { lblHCFC->setCaption(highCutText(SldrLPFC->value())); });
  SldrFBN->onChange = store(kNotch, SldrFBN, [this] { lblFN->setCaption(notchText(SldrFBN->value())); });
  // ioFromCrossover_ brackets only the option changes, so any option click they fire leaves the
  // graph to the refresh that follows. It is cleared before the filling check, so it never stays
  // set.
  SldrCrossover->onChange = [this] {
    lblCrossover->setCaption(crossoverText(SldrCrossover->value()));
    ioFromCrossover_ = true;
    crossoverOptions(SldrCrossover->value());
    ioFromCrossover_ = false;
    if (filling_) return;
    param(kCrossover) = static_cast<int16_t>(SldrCrossover->value());
    process_sldr_changes();
  };
  SldrHCR->onChange = store(kHcRatio, SldrHCR);
  SldrHCTH->onChange = store(kHcThreshold, SldrHCTH, [this] { lblHCCT->setCaption(thresholdText(SldrHCTH->value())); });
  SldrHCEX->onChange = store(kHcExpansion, SldrHCEX, [this] { lblHCET->setCaption(expansionText(SldrHCEX->value())); });
  SldrLCR->onChange = store(kLcRatio, SldrLCR);
  SldrLCTH->onChange = store(kLcThreshold, SldrLCTH, [this] { lblLCCT->setCaption(thresholdText(SldrLCTH->value())); });
  SldrLCEX->onChange = store(kLcExpansion, SldrLCEX, [this] { lblLCET->setCaption(expansionText(SldrLCEX->value())); });
  SldrMainGain->onChange =
      store(kMatrixGain, SldrMainGain, [this] { lblMatrixGain->setCaption(matrixGainText(SldrMainGain->value())); });
  SldrMPO->onChange = store(kMpoLevel, SldrMPO, [this] { lblMPOLevel->setCaption(mpoText(SldrMPO->value())); });
  SldrRP->onChange = store(kAux2, SldrRP, [this] { lblRB->setCaption(highCutText(SldrRP->value())); });
  // Fader b stores parameter kEq1000 + b - 16; for example, fader 16 stores parameter 15 and fader
  // 25 stores parameter 24.
  for (int b = 16; b <= 25; ++b) {
    fk::Fader* f = SldrEQ[b];
    f->onChange = [this, f, b] {
      // Unlike the other faders, these also wait for ScreenReady, which the all-bands step clears
      // while it moves them.
      if (!ScreenReady || filling_) return;
      param(kEq1000 + b - 16) = static_cast<int16_t>(f->value());
      process_sldr_changes();
    };
  }
  // A value below 1 steps every band down and any other value steps them up. Clearing ScreenReady
  // keeps the ten per-fader handlers from storing, so the bands are stored in one pass from what
  // each fader holds after the step and processed once.
  udAdjAllEq->onChange = [this] {
    if (!ScreenReady || filling_) return;
    ScreenReady = false;
    const int step = udAdjAllEq->value() < 1 ? -1 : 1;
    for (int b = 16; b <= 25; ++b) SldrEQ[b]->setValue(SldrEQ[b]->value() + step);
    for (int b = 16; b <= 25; ++b) param(kEq1000 + b - 16) = static_cast<int16_t>(SldrEQ[b]->value());
    // Resetting silently to 0 lets the next click read as -1 or +1 again without firing this
    // handler.
    udAdjAllEq->setValueSilently(0);
    ScreenReady = true;
    process_sldr_changes();
  };

  const auto list = [this](int p, fk::ComboBox* c) {
    return [this, p, c] {
      // A list with nothing chosen (index -1) stores nothing.
      if (filling_ || c->listIndex() < 0) return;
      param(p) = static_cast<int16_t>(c->listIndex());
      process_sldr_changes();
    };
  };
  CombHCTC->onClick = list(kHcTimeConst, CombHCTC);
  CombLCTC->onClick = list(kLcTimeConst, CombLCTC);
  CombMPOTC->onClick = list(kMpoTimeConst, CombMPOTC);
  for (int i = 0; i < 3; ++i) {
    // Picture i stores time constant 1, 4 or 7. It stores even while filling_ is set and then
    // redraws through display_values instead of process_sldr_changes.
    const int16_t mode = static_cast<int16_t>(1 + 3 * i);  // single 1, dual 4, trio 7
    pictHFmode[i]->onClick = [this, mode] {
      param(kHcTimeConst) = mode;
      display_values();
    };
    pictLFmode[i]->onClick = [this, mode] {
      param(kLcTimeConst) = mode;
      display_values();
    };
  }
  for (int i = 0; i < 4; ++i) {
    OptInputMUX[i]->onClick = [this, i] {
      if (filling_) return;
      param(kInputMux) = static_cast<int16_t>(i);
      process_sldr_changes();
    };
  }

  // The I/O frequencies redraw the input/output graph alone; while the crossover or the
  // record chooses them, the refresh that follows draws it.
  for (int i = 1; i <= 2; ++i) {
    // The frequency is always remembered; only the graph draw waits for a ready screen that is not
    // being filled and not being changed by the crossover.
    OptLCIO[i]->onClick = [this, i] {
      LCIOFrequency = static_cast<int16_t>(i);
      if (ScreenReady && !filling_ && !ioFromCrossover_) draw_IO_graph();
    };
    OptHCIO[i]->onClick = [this, i] {
      HCIOFrequency = static_cast<int16_t>(i);
      if (ScreenReady && !filling_ && !ioFromCrossover_) draw_IO_graph();
    };
  }
  for (int i = 0; i < 2; ++i) {
    // Both mode options share one handler: the model is rerun at the current input level, then
    // both graphs are redrawn.
    OptGraphMode[i]->onClick = [this] {
      modeller(InputLevel);
      draw_FR_graph(State().ActiveEar);
      draw_IO_graph();
    };
  }
  // The fader position becomes a dB SPL level through inputLevelOfFader; only the
  // frequency-response graph follows it.
  InputLevelFaderon->onChange = [this] {
    InputLevel = screenkit::graphs::inputLevelOfFader(InputLevelFaderon->value());
    LbLInputLevel->setCaption(QStringLiteral("Input = ") + QString::number(InputLevel));
    modeller(InputLevel);
    draw_FR_graph(State().ActiveEar);
  };

  // The serial-number box stores an edit of exactly eight digits; a shorter text, or the
  // focus leaving the box, changes nothing.
  txtSN->onGotFocus = [this] { txtSN->selectAll(); };
  txtSN->onChange = [this] {
    QString t = txtSN->text();
    // A text longer than eight characters is cut back silently and the cursor is kept at its end.
    if (t.size() > 8) {
      t.truncate(8);
      txtSN->setTextSilently(t);
      txtSN->setCursorPosition(8);
    }
    zk::ZK_Config& c = Records().ZK1Config[side()];
    int32_t r1 = 0, r3 = 0, r4 = 0;
    // When the parse fails, the three words keep their former values.
    if (!parseSerialNumber(t, r1, r3, r4)) return;
    c.MANF_reserve_1 = r1;
    c.MANF_reserve_3 = r3;
    c.MANF_reserve_4 = r4;
  };

  // Whatever the dialog did, the model and both graphs are rebuilt afterwards.
  cmdCopy->onClick = [this] {
    screenkit::openToolDialog(screenkit::ToolDialog::Copy, this);
    modeller(InputLevel);
    drawGraphs();
  };
  cmdDetect->onClick = [this] { cmdDetect_Click(); };
  cmdSTT->onClick = [this] { cmdSTT_Click(); };
  CmdSaveFRArray->onClick = [this] { CmdSaveFRArray_Click(); };
}

// Value 0 forces 500 Hz and hides 1000 Hz; a value of 2 or more forces 4000 Hz and hides 2000 Hz.
// Value 1 shows all four options and chooses none.
void Main_ZK1_GUI::crossoverOptions(int value) {
  if (value == 0) {
    OptLCIO[1]->setValue(true);
    OptLCIO[2]->setVisible(false);
  } else {
    OptLCIO[2]->setVisible(true);
  }
  if (value >= 2) {
    OptHCIO[2]->setValue(true);
    OptHCIO[1]->setVisible(false);
  } else {
    OptHCIO[1]->setVisible(true);
  }
}

// Every control from the edited program of the active side. A value outside a control's
// range shows clamped; the record keeps it.
void Main_ZK1_GUI::FillFields() {
  // This flag is held for the whole fill, so each handler called below only updates its caption or
  // options.
  filling_ = true;
  // The aid's input stays in sight even where the circuit type hides its option.
  const int16_t mux = std::clamp<int16_t>(param(kInputMux), 0, 3);
  fk::selectShown(OptInputMUX, mux, QStringLiteral("Input %1").arg(mux));
  // setValueSilently followed by a direct onChange call refreshes the label, and for the crossover
  // its I/O options, while filling_ stops the store.
  const auto set = [](fk::Fader* f, int v) {
    f->setValueSilently(v);
    if (f->onChange) f->onChange();  // its label and options, nothing stored
  };
  // An empty list is left alone; an index past the end shows as the last entry; for example, 20 in
  // a list of 16 shows entry 15.
  const auto choose = [](fk::ComboBox* c, int v) {
    if (c->listCount() > 0) c->setListIndexSilently(std::clamp(v, 0, c->listCount() - 1));
  };
  set(SldrPAG, param(kPreamp));
  set(SldrHPFO, param(kHpOrder));
  set(SldrHPFC, param(kHpCorner));
  set(SldrLPFC, param(kLpCorner));
  choose(CombMPOTC, param(kMpoTimeConst));
  set(SldrCrossover, param(kCrossover));
  set(SldrHCR, param(kHcRatio));
  set(SldrHCTH, param(kHcThreshold));
  choose(CombHCTC, param(kHcTimeConst));
  set(SldrLCR, param(kLcRatio));
  set(SldrLCTH, param(kLcThreshold));
  choose(CombLCTC, param(kLcTimeConst));
  set(SldrMainGain, param(kMatrixGain));
  // Visibility is set from special mode before SldrRP takes its value.
  show_resonance_boost();
  set(SldrRP, param(kAux2));
  set(SldrFBN, param(kNotch));
  // setValue fires the band handlers, which return early because filling_ is set.
  for (int b = 16; b <= 25; ++b) SldrEQ[b]->setValue(param(kEq1000 + b - 16));
  set(SldrMPO, param(kMpoLevel));
  set(SldrHCEX, param(kHcExpansion));
  set(SldrLCEX, param(kLcExpansion));
  const zk::ZK_Config& c = Records().ZK1Config[side()];
  // Set silently so onChange does not reparse and rewrite the words being shown.
  txtSN->setTextSilently(serialNumberText(c.MANF_reserve_1, c.MANF_reserve_3, c.MANF_reserve_4));
  filling_ = false;
}

void Main_ZK1_GUI::showSettings() { showVolumeControl(); }

// The group comes from the active side's VC_MAP. When zk1VcKind finds no kind, only the frame is
// hidden and the fader, labels and VcSettingDb keep their last values.
void Main_ZK1_GUI::showVolumeControl() {
  const zk::ZK_Config& c = Records().ZK1Config[side()];
  const screenkit::VolumeControlKind* kind = screenkit::zk1VcKind(c.VC_MAP);
  FrameVCG->setVisible(kind != nullptr);
  if (!kind) return;
  LabelVCGBottom->setCaption(QString::fromLatin1(kind->bottomText));
  LabelVCGMiddle->setCaption(QString::fromLatin1(kind->middleText));
  // The dB setting and its text come from the value applyVcKind leaves on the fader, not from the
  // raw VC_pos_4.
  const int v = screenkit::applyVcKind(*SldrVCG, *kind, c.VC_pos_4);
  VcSettingDb = kind->settingDb(v);
  LabelVCGSetting->setCaption(kind->settingText(VcSettingDb));
}

// Special mode alone decides the three controls' visibility and the mapping dialog's resonance
// row.
void Main_ZK1_GUI::show_resonance_boost() {
  const bool on = State().SpecialMode;
  SldrRP->setVisible(on);
  Label16->setVisible(on);
  lblRB->setVisible(on);
  trimmerMapping()->showResonanceRow(on);
}

}  // namespace zk1screen
