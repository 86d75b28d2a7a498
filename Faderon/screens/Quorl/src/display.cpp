// Main_Quorl_GUI: the records of the shown side and program on every control (FillFields,
// which display_values runs with the controls' handlers held back), and the handlers that
// store what the user changes into the platform's records.
#include "faderon/state.h"
#include "formkit/menu.h"
#include "quorl_screen/main_quorl_gui.h"
#include "screenkit/config_fields.h"
#include "screenkit/four_channel_texts.h"
#include "screenkit/graphs/eq_bands.h"
#include "screenkit/texts.h"
#include "screenkit/tool_dialogs.h"
#include "screenkit/volume_control.h"

#include <algorithm>

namespace quorlscreen {
namespace {

using faderon::State;
namespace fourch = screenkit::fourch;

int16_t faderPos(const fk::Fader* f) { return static_cast<int16_t>(f->value()); }

// The MPO label: 3-dB steps on a QuorlNR of chip 22, 4-dB steps on every other aid.
QString mpoText(int v, bool threeDb) {
  // A value outside 0 to 6 falls to row 6, the deepest step: v = 9 shows "-24dB" at 4-dB steps or
  // "-18dB" at 3-dB steps, and v = 2 shows "-8dB" or "-6dB".
  const int row = v < 0 || v > 6 ? 6 : v;
  return row == 0 ? QStringLiteral("0dB") : QStringLiteral("-%1dB").arg(row * (threeDb ? 3 : 4));
}

}  // namespace

// Writes the word into the live record, then into the platform's first record only when that is a
// different record, so a platform whose live record is the first gets one write; a record type
// without the field is left as it is.
void Main_Quorl_GUI::setBothRecords(Field f, int16_t value) {
  const ConfigRecord live = live_config(side());
  if (int16_t* w = live.field(f)) *w = value;
  const ConfigRecord first = platform().config(side());
  if (first.record != live.record)
    if (int16_t* w = first.field(f)) *w = value;
}

// Every handler returns at once while filling_ is set, so FillFields can set the controls without
// storing back into the records or starting a refresh.
void Main_Quorl_GUI::wireControls() {
  // Builds a fader handler: the fader's position goes into the edited program's parameter word,
  // the optional label follows, then one model refresh.
  const auto store = [this](Param p, fk::Fader* f, std::function<void()> label = {}) {
    return [this, p, f, label] {
      if (filling_) return;
      param(p) = faderPos(f);
      if (label) label();
      process_sldr_changes();
    };
  };
  // The preamplifiers hand the side's parameters to the driver at once (its answer kept).
  for (auto [f, p] : {std::pair{SldrPAG1, Param::preamp_gain0}, std::pair{SldrPAG2, Param::preamp_gain1}}) {
    // The init-captures copy the structured bindings, which a lambda cannot capture by name before
    // C++20.
    f->onChange = [this, f = f, p = p] {
      if (filling_) return;
      param(p) = faderPos(f);
      State().LastResult = handParams(static_cast<int16_t>(side()));
      process_sldr_changes();
    };
  }
  hsldTK1->onChange =
      store(Param::threshold, hsldTK1, [this] { lblKT->setCaption(fourch::threshold_text(hsldTK1->value())); });
  SldrLow_Cut->onChange = store(Param::Low_Cut, SldrLow_Cut,
                                [this] { lblLow_Cut->setCaption(fourch::low_cut_text(SldrLow_Cut->value())); });
  SldrHigh_Cut->onChange = store(Param::High_Cut, SldrHigh_Cut,
                                 [this] { lblHigh_Cut->setCaption(fourch::high_cut_text(SldrHigh_Cut->value())); });
  SldrMainGain->onChange = store(Param::matrix_gain, SldrMainGain, [this] {
    lblMatrixGain->setCaption(fourch::matrix_gain_text(SldrMainGain->value()));
  });
  SldrMPO->onChange = store(Param::MPO_level, SldrMPO, [this] {
    // Only a QuorlNR with the chip-22 flag gets 3-dB steps.
    lblMPO->setCaption(mpoText(SldrMPO->value(), platform().family == Family::QuorlNR && State().QuorlNRChip22));
  });
  vsldCR1->onChange = store(Param::CRL, vsldCR1);
  vsldCR2->onChange = store(Param::CRH, vsldCR2);
  // Press, release and every change (the keyboard's too) store the noise reduction.
  const auto noise = [this] {
    if (filling_) return;
    // The label follows the fader's current value before the word is stored.
    show_noise_reduction_label();
    param(Param::Noise_Reduction) = faderPos(hsldEXP);
    process_sldr_changes();
  };
  hsldEXP->onChange = noise;
  hsldEXP->onPress = noise;
  hsldEXP->onRelease = noise;
  for (int b = 1; b <= 12; ++b) {
    fk::Fader* f = vsldEQ[b];
    f->onChange = [this, f, b] {
      // Besides filling_, a false ScreenReady holds the bands back; adjustAllBands relies on it to
      // avoid twelve refreshes for one step.
      if (!ScreenReady || filling_) return;
      param(band(b)) = faderPos(f);
      process_sldr_changes();
    };
  }
  udAdjAllEq->onChange = [this] { adjustAllBands(); };

  for (int i = 0; i < 6; ++i)
    OptInputMUX[i]->onClick = [this, i] {
      if (filling_) return;
      // The option's index is itself the input_mux value, and the preamp frames follow it at once.
      param(Param::input_mux) = static_cast<int16_t>(i);
      show_preamp_frames(static_cast<int16_t>(i));
      process_sldr_changes();
    };
  // Boxes and lists store without a model refresh (the next one takes them), then the notice
  // and auto-write of a change.
  chkFBEnable->onClick = [this] {
    if (filling_) return;
    // Only a checked box (value 1) stores 1; any other state stores 0.
    param(Param::FBC_Enable) = static_cast<int16_t>(chkFBEnable->value() == 1);
    markChanged();
  };
  ckExpansion->onClick = [this] {
    if (filling_) return;
    const auto v = static_cast<int16_t>(ckExpansion->value() == 1);
    // Kelvade 150 keeps expansion in each program's parameters; the others keep one configuration
    // word, or scratch where the record has none.
    if (platform().expansionPerProgram)
      param(Param::Mic_Expansion) = v;
    else
      setting(Field::Mic_Expansion) = v;
    markChanged();
  };
  comboCompMode->onClick = [this] {
    // With nothing selected (index -1) nothing is stored.
    if (filling_ || comboCompMode->listIndex() < 0) return;
    setBothRecords(Field::TimeConstants, static_cast<int16_t>(comboCompMode->listIndex()));
    markChanged();
  };
  comboFBNotch->onClick = [this] {
    if (filling_ || comboFBNotch->listIndex() < 0) return;
    param(Param::FB_Notch) = static_cast<int16_t>(comboFBNotch->listIndex());
    markChanged();
  };
  // The fourth trimmer of QuorlDP8 takes one parameter: its map word holds 4.
  cbTrimmer4Map->onClick = [this] {
    if (filling_) return;
    // Always works on QuorlDP8's first configuration record of the side.
    const ConfigRecord c = platform_for(8).config(side());
    // The order matches list entries 1 to 5 and the table in FillFields; e.g. entry 3 clears
    // whichever map word held 4 and sets TK_MAP to 4, while entry 0 leaves every map cleared.
    const Field maps[5] = {Field::HC_MAP, Field::LC_MAP, Field::TK_MAP, Field::MPO_MAP, Field::TG_MAP};
    for (Field f : maps)
      if (c.value(f) == 4) *c.field(f) = 0;
    const int i = cbTrimmer4Map->listIndex();
    if (i >= 1 && i <= 5) *c.field(maps[i - 1]) = 4;
    markChanged();
  };
  for (int i = 0; i < 2; ++i)
    optT4_Rotation[i]->onClick = [this, i] {
      if (filling_) return;
      *platform_for(8).config(side()).field(Field::T4_DIR) = static_cast<int16_t>(i);
      markChanged();
    };

  for (int i = 0; i < 2; ++i)
    OptVCMode[i]->onClick = [this, i] {
      if (filling_) return;
      // VC_MAP 0 is off, 1 on; the full redisplay lets the volume-control frame follow.
      setBothRecords(Field::VC_MAP, static_cast<int16_t>(i));
      display_values();
    };
  SldrVCG->onChange = [this] {
    if (filling_) return;
    setBothRecords(Field::VC_pos, faderPos(SldrVCG));
    process_sldr_changes();
    // false keeps the fader where the user put it and only works out the dB setting again.
    Display_VC_Settings(false);
  };
  InputLevelFader->onChange = [this] {
    // Not held back by filling_: fader value 10 gives 30 + 5 * 10 = 80 dB, the model runs at that
    // level and only the response graph is redrawn.
    InputLevel = static_cast<int16_t>(30 + 5 * InputLevelFader->value());
    modeller(InputLevel);
    draw_FR_graph(State().ActiveEar);
  };
  for (int i = 0; i < 2; ++i)
    OptGraphMode[i]->onClick = [this] {
      if (!filling_) Form_Paint();
    };
  CheckboxAutowrite->onClick = [this] { AutoWrite = CheckboxAutowrite->value() == 1; };
  cmdCopy->onClick = [this] {
    // The graphs are redrawn only when the copy dialog reports success.
    if (!screenkit::openToolDialog(screenkit::ToolDialog::Copy, this)) return;
    Form_Paint();
  };
}

// One step of all twelve bands, each kept within 0 to 15, stored, then one refresh.
void Main_Quorl_GUI::adjustAllBands() {
  // Also guards against re-entry while a step is under way.
  if (!ScreenReady) return;
  ScreenReady = false;
  // A positive up-down value steps up, zero or negative steps down; a band at 15 stepping up stays
  // at 15.
  const int step = udAdjAllEq->value() > 0 ? 1 : -1;
  filling_ = true;
  for (int b = 1; b <= 12; ++b) vsldEQ[b]->setValue(std::clamp(vsldEQ[b]->value() + step, 0, 15));
  filling_ = false;
  for (int b = 1; b <= 12; ++b) param(band(b)) = faderPos(vsldEQ[b]);
  // Putting the up-down back to 0 silently makes each click read a fresh direction.
  udAdjAllEq->setValueSilently(0);
  ScreenReady = true;
  process_sldr_changes();
}

void Main_Quorl_GUI::show_preamp_frames(int16_t input) {
  const auto frames = fourch::preamp_frames(input);
  // An input without frames leaves both frames as they were.
  if (!frames) return;
  framePAG1->setVisible(frames->first);
  FramePAG2->setVisible(frames->second);
}

void Main_Quorl_GUI::show_noise_reduction_label() {
  // A position without a text keeps the old caption, but the label is repainted either way.
  if (const auto text = fourch::noise_reduction_text(hsldEXP->value())) lblExpTK->setCaption(*text);
  lblExpTK->repaint();
}

void Main_Quorl_GUI::label_EQ_bands() {
  for (int b = 1; b <= 12; ++b) vsldEQ[b]->setToolTip(screenkit::graphs::eqBandTooltip(b));
}

// Every control from the records, with the handlers held back: a value that no control can
// take leaves that control empty and the record as it is.
void Main_Quorl_GUI::FillFields() {
  const QuorlFamilyPlatform& p = platform();
  const ConfigRecord c = live_config(p, side());
  // ScreenReady is put back to what it was, so a caller that held it false keeps it false.
  const bool kept = ScreenReady;
  ScreenReady = false;
  filling_ = true;

  const int16_t input = param(Param::input_mux);
  screenkit::SetOption(OptInputMUX, input);
  show_preamp_frames(input);
  screenkit::SetCheck(ckExpansion, p.expansionPerProgram ? param(Param::Mic_Expansion) : c.value(Field::Mic_Expansion));
  // Silent setting is a second guard beside filling_: no fader handler runs.
  const auto fader = [](fk::Fader* f, int16_t v) { f->setValueSilently(v); };
  fader(SldrPAG1, param(Param::preamp_gain0));
  fader(SldrPAG2, param(Param::preamp_gain1));
  fader(SldrHigh_Cut, param(Param::High_Cut));
  lblHigh_Cut->setCaption(fourch::high_cut_text(param(Param::High_Cut)));
  fader(SldrLow_Cut, param(Param::Low_Cut));
  lblLow_Cut->setCaption(fourch::low_cut_text(param(Param::Low_Cut)));
  fader(SldrMainGain, param(Param::matrix_gain));
  lblMatrixGain->setCaption(fourch::matrix_gain_text(param(Param::matrix_gain)));
  for (int b = 1; b <= 12; ++b) fader(vsldEQ[b], param(band(b)));
  fader(hsldTK1, param(Param::threshold));
  lblKT->setCaption(fourch::threshold_text(param(Param::threshold)));
  fader(vsldCR1, param(Param::CRL));
  fader(vsldCR2, param(Param::CRH));
  fader(SldrMPO, param(Param::MPO_level));
  lblMPO->setCaption(mpoText(param(Param::MPO_level), p.family == Family::QuorlNR && State().QuorlNRChip22));
  // Only platforms that show noise reduction get the fader and label set.
  if (p.showsNoiseReduction) {
    fader(hsldEXP, param(Param::Noise_Reduction));
    show_noise_reduction_label();
  }
  const int16_t mode = c.value(Field::TimeConstants);
  // A TimeConstants word outside the list, such as 5 in a four-entry list, leaves the box empty
  // and the record unchanged.
  comboCompMode->setListIndexSilently(mode >= 0 && mode < comboCompMode->listCount() ? mode : -1);
  // The AFC box is set only where the platform's record has an FBC_Enable parameter.
  if (p.param[static_cast<size_t>(Param::FBC_Enable)] >= 0) screenkit::SetCheck(chkFBEnable, param(Param::FBC_Enable));
  if (p.showsFbNotch) {
    const int16_t notch = param(Param::FB_Notch);
    comboFBNotch->setListIndexSilently(notch >= 0 && notch < comboFBNotch->listCount() ? notch : -1);
  }
  if (p.family == Family::QuorlDP8) {
    static const std::pair<Field, int> kMaps[5] = {
        {Field::HC_MAP, 1}, {Field::LC_MAP, 2}, {Field::TK_MAP, 3}, {Field::MPO_MAP, 4}, {Field::TG_MAP, 5}};
    // The first map word holding 4 chooses its list entry; with none the list shows entry 0.
    int entry = 0;
    for (const auto& [f, i] : kMaps)
      if (c.value(f) == 4) {
        entry = i;
        break;
      }
    cbTrimmer4Map->setListIndexSilently(entry);
    screenkit::SetOption(optT4_Rotation, c.value(Field::T4_DIR));
    lblT4_Pos->setCaption(QStringLiteral("Trimmer 4 position = ") + QString::number(c.value(Field::T4_POS)));
  }
  // Any nonzero VC_MAP selects "VC On", although Display_VC_Settings shows the frame only for
  // exactly 1.
  screenkit::SetOption(OptVCMode, c.value(Field::VC_MAP) == 0 ? 0 : 1);

  filling_ = false;
  TrimmerGridReady = true;
  ScreenReady = kept;
  // Runs after ScreenReady is restored and sets the fader from the stored VC_pos.
  Display_VC_Settings(true);
}

// The volume-control frame of the live record: shown while the control is mapped, with the
// kind's bottom text, the fader's range and then its position (never through its handler),
// and the setting in dB. A range code outside the kind's rows changes none of them.
void Main_Quorl_GUI::Display_VC_Settings(bool updateFader) {
  const ConfigRecord c = live_config(side());
  const int16_t pos = c.value(Field::VC_pos);
  // The frame hides for any VC_MAP other than 1; the fader still takes the stored position when
  // asked.
  if (c.value(Field::VC_MAP) != 1) {
    if (updateFader) SldrVCG->setValueSilently(pos);
    FrameVCG->setVisible(false);
    return;
  }
  FrameVCG->setVisible(true);
  const auto kind = quorl_vc_kind(firmware_major(side()), c.value(Field::VC_Mode), State().RockerVC,
                                  State().QuorlNRChip22);
  // With no kind for the firmware and VC_Mode, vc stays null as well.
  const screenkit::VolumeControlKind* vc = kind ? screenkit::quorlVcKind(kind->table, c.value(Field::VC_Range)) : nullptr;
  if (kind) OptVCMode[1]->setCaption(QString::fromLatin1(kind->caption));
  if (vc) {
    LabelVCGBottom->setCaption(QString::fromLatin1(vc->bottomText));
    // applyVcKind gives back the position it shows: the stored VC_pos on a full display, else the
    // fader's own value after a drag.
    const int shown = updateFader ? screenkit::applyVcKind(*SldrVCG, *vc, pos)
                                  : screenkit::applyVcKind(*SldrVCG, *vc, SldrVCG->value());
    VCSettingDb = vc->settingDb(shown);
  } else if (updateFader) {
    SldrVCG->setValueSilently(pos);
  }
  // Without a kind this repeats the dB value last worked out, to one decimal.
  LabelVCGSetting->setCaption(screenkit::valueText(VCSettingDb, 1) + QStringLiteral(" dB"));
}

void Main_Quorl_GUI::apply_VC_mode() {
  auto& s = State();
  // Outside simulation the fader is only disabled and shows what the record holds.
  SldrVCG->setEnabled(s.SimulationMode);
  if (!s.SimulationMode) return;
  const QuorlFamilyPlatform& p = platform();
  if (p.setVcMode) {
    // A rocker control is mode 1, otherwise 0, and the driver's answer is kept; platforms without
    // the call fall back to mode 0 and no rocker.
    s.VCModeOption = s.RockerVC ? 1 : 0;
    s.LastResult = p.setVcMode(s.VCModeOption);
  } else {
    s.VCModeOption = 0;
    s.RockerVC = false;
  }
  Display_VC_Settings(true);
}

}  // namespace quorlscreen
