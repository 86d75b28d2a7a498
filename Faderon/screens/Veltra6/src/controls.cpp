// The controls of Main_Veltra6_GUI outside the compression channels: equaliser, overall
// gain, input selection and preamplifiers, feedback canceller, noise reduction, input level,
// graph options and the tool buttons.
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "screenkit/tool_dialogs.h"
#include "veltra6_screen/main_veltra6_gui.h"
#include "veltra6_screen/veltra6_texts.h"

namespace veltra6screen {
namespace {

using faderon::State;
using Field = int16_t (Veltra6_ParamsClassic::*)[5];

// Member pointers to the twelve band-gain arrays, in band order. The fader handlers index this
// table with (i - 1) % 12, so fader 14 writes BEQ2_gain. Each array holds one value per program,
// five in all.
constexpr Field kBands[12] = {&Veltra6_ParamsClassic::BEQ1_gain,  &Veltra6_ParamsClassic::BEQ2_gain,
                              &Veltra6_ParamsClassic::BEQ3_gain,  &Veltra6_ParamsClassic::BEQ4_gain,
                              &Veltra6_ParamsClassic::BEQ5_gain,  &Veltra6_ParamsClassic::BEQ6_gain,
                              &Veltra6_ParamsClassic::BEQ7_gain,  &Veltra6_ParamsClassic::BEQ8_gain,
                              &Veltra6_ParamsClassic::BEQ9_gain,  &Veltra6_ParamsClassic::BEQ10_gain,
                              &Veltra6_ParamsClassic::BEQ11_gain, &Veltra6_ParamsClassic::BEQ12_gain};

// Any ActiveEar other than 1 counts as side 0.
int activeSide() { return State().ActiveEar == 1 ? 1 : 0; }
// A CurrentProgram outside 0..4 falls back to program 0, which keeps every index inside the
// five-element program arrays.
int program() { return State().CurrentProgram >= 0 && State().CurrentProgram <= 4 ? State().CurrentProgram : 0; }

}  // namespace

void Main_Veltra6_GUI::show_preamp_frames(int16_t inputMux) {
  const PreampFrames f = preampFramesFor(inputMux);
  framePAG1->setVisible(f.first);
  FramePAG2->setVisible(f.second);
}

void Main_Veltra6_GUI::wireControls() {
  // Builds a handler that writes the fader's value into the given field of the active side's
  // classic record, at the current program, and then passes the change on. Nothing is written
  // while filling_ is set, so FillFields loading the controls does not echo values back into the
  // record.
  const auto store = [this](Field field, fk::Fader* f) {
    return [this, field, f] {
      if (filling_) return;
      (classicOf(activeSide()).*field)[program()] = static_cast<int16_t>(f->value());
      process_sldr_changes();
    };
  };
  // The list index is stored as the input mux and also decides which preamp frames are shown.
  cbInput->onClick = [this] {
      if (filling_) return;
    auto& mux = classicOf(activeSide()).input_mux[program()];
    mux = static_cast<int16_t>(cbInput->listIndex());
    show_preamp_frames(mux);
    process_sldr_changes();
  };
  chkFBEnable->onClick = [this] {
      if (filling_) return;
    classicOf(activeSide()).FBC_Enable[program()] = static_cast<int16_t>(chkFBEnable->value() == 1 ? 1 : 0);
    process_sldr_changes();
  };
  SldrPAG1->onChange = store(&Veltra6_ParamsClassic::preamp_gain0, SldrPAG1);
  SldrPAG2->onChange = store(&Veltra6_ParamsClassic::preamp_gain1, SldrPAG2);
  hsldNoiseRed->onChange = [this] {
      if (filling_) return;
    const QString text = noise_reduction_text(hsldNoiseRed->value());
    if (!text.isEmpty()) lblNoiseRed->setCaption(text);
    classicOf(activeSide()).Noise_Reduction[program()] = static_cast<int16_t>(hsldNoiseRed->value());
    process_sldr_changes();
  };
  // Faders 1 to 12 belong to side 0 and faders 13 to 24 to side 1. Unlike the other handlers, each
  // one writes to its own fixed side, not the active one. For example, i = 15 gives side 1 and
  // band index 2, which is BEQ3_gain.
  for (int i = 1; i <= 24; ++i) {
    const int side = i <= 12 ? 0 : 1;
    vsldEQ[i]->onChange = [this, i, side] {
      if (filling_) return;
      (classicOf(side).*kBands[(i - 1) % 12])[program()] = static_cast<int16_t>(vsldEQ[i]->value());
      process_sldr_changes();
    };
  }
  for (int side = 0; side < 2; ++side) {
    // One step on each of the edited side's bands; the fader keeps the view's range.
    fk::UpDown* ud = udAdjAllEq[side];
    // The handler runs only while ScreenReady is set. It clears ScreenReady during the steps and
    // sets it to true afterwards. Resetting the up-down to 0 makes each click read as a single
    // step.
    ud->onChange = [this, ud] {
      if (!ScreenReady) return;
      ScreenReady = false;
      // Any value above zero steps up; zero or below steps down.
      const int step = ud->value() > 0 ? 1 : -1;
      // The edited side's faders are 1..12 for side 0 and 13..24 for side 1.
      const int first = activeSide() == 0 ? 1 : 13;
      for (int i = first; i < first + 12; ++i) vsldEQ[i]->setValue(vsldEQ[i]->value() + step);
      ud->setValue(0);
      ScreenReady = true;
      process_sldr_changes();
    };
    fk::Fader* gain = SldrMainGain[side];
    // The handler writes to the active side's matrix_gain whichever side's fader fired. It labels
    // the fader's own side with the negated value, so a fader value of 6 shows "-6".
    gain->onChange = [this, gain, side] {
      if (filling_) return;
      classicOf(activeSide()).matrix_gain[program()] = static_cast<int16_t>(gain->value());
      lblMatrixGain[side]->setCaption(QString::number(-gain->value()));
      process_sldr_changes();
    };
    // The input level redraws the response graph alone and marks nothing.
    fk::Fader* level = InputLevelFader[side];
    level->onChange = [this, level] {
      // A fader value v gives an input level of 30 + 5v; for example, v = 10 gives 80. This
      // handler ignores filling_ and ScreenReady.
      InputLevel = static_cast<int16_t>(30 + 5 * level->value());
      modeller(InputLevel);
      draw_FR_graph(State().ActiveEar);
    };
    // Both graph options only repaint the whole form.
    for (fk::OptionButton* o : {OptGraphGain[side], OptGraphOutput[side]}) o->onClick = [this] { Form_Paint(); };
    IO_Curve_Graph[side]->onClick = [] {};
  }
  // The dialog's result gates the refresh. On false nothing is redrawn; on true the values are
  // shown afresh and the form is repainted.
  cmdCopy->onClick = [this] {
    if (!screenkit::openToolDialog(screenkit::ToolDialog::Copy, this)) return;
    display_values(false);
    Form_Paint();
  };
  cmdTones->onClick = [this] {
    if (screenkit::openToolDialog(screenkit::ToolDialog::ToneChecker, this)) Form_Paint();
  };
  // These four buttons get empty handlers.
  for (fk::CommandButton* idle : {cmdGetIt, cmdTuneIt, cmdAutofit, cmdSingleTone}) idle->onClick = [] {};
}

}  // namespace veltra6screen
