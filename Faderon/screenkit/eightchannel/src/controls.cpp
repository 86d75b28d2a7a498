// Equaliser, gain, input and feature controls, and the buttons of the tool dialogs.
#include "faderon/state.h"
#include "formkit/dialogs.h"
#include "screenkit/texts.h"
#include "screenkit/tool_dialogs.h"
#include "screenkit/eight_channel/control_texts.h"
#include "screenkit/eight_channel/eight_channel_screen.h"


namespace screenkit {
namespace {

using faderon::State;

int activeSide() { return State().ActiveEar == 1 ? 1 : 0; }

// Writes a parameter of the edited side's record for the current program.
void setParam(EightChannelScreen& s, int param, int value) {
  s.paramElement(activeSide(), param, State().CurrentProgram) = static_cast<int16_t>(value);
}

// Equaliser fader k: 1 to 12 the left bands, 13 to 24 the right ones.
void eqChanged(EightChannelScreen& s, int k) {
  if (k >= 1 && k <= 24) {
    const int side = k <= 12 ? 0 : 1;
    const int band = k <= 12 ? k : k - 12;
    s.paramElement(side, kBEQ1 + band - 1, State().CurrentProgram) = static_cast<int16_t>(s.vsldEQ[k]->value());
  }
  if (s.ScreenReady) s.process_sldr_changes();
}

// Uses the same pattern as the compression adjust-all. ScreenReady is cleared so the twelve
// setValue calls only write their bands, then one process_sldr_changes runs. The left side steps
// faders 1 to 12, the right 13 to 24.
void adjustAllBands(EightChannelScreen& s, fk::UpDown* ud) {
  if (!s.ScreenReady) return;
  const int v = ud->value();
  s.ScreenReady = false;
  const int step = adjustStep(AdjustKind::Equaliser, v);
  const int first = 12 * activeSide() + 1;
  for (int k = first; k < first + 12; ++k) {
    fk::Fader* f = s.vsldEQ[k];
    if (!f) continue;
    // The bands stay within 0 to 20 whatever the fader would do at its ends.
    const int next = adjustedValue(AdjustKind::Equaliser, f->value(), step);
    if (next != f->value()) f->setValue(next);
  }
  ud->setValue(0);
  s.ScreenReady = true;
  s.process_sldr_changes();
}

}  // namespace

void EightChannelScreen::wireControls() {
  for (int k = 1; k <= 24; ++k)
    if (fk::Fader* f = vsldEQ[k]) f->onChange = [this, k] { eqChanged(*this, k); };
  for (int side = 0; side < 2; ++side) {
    if (fk::UpDown* ud = udAdjAllEq[side]) ud->onChange = [this, ud] { adjustAllBands(*this, ud); };
    // The record keeps the fader value, and the label shows it negated.
    if (fk::Fader* gain = SldrMainGain[side]) {
      gain->onChange = [this, side] {
        const int v = SldrMainGain[side]->value();
        setParam(*this, kMatrixGain, v);
        lblMatrixGain[side]->setCaption(matrix_gain_text(v));
        lblMatrixGain[side]->repaint();
        process_sldr_changes();
      };
    }
    if (fk::ComboBox* mode = comboCompMode[side]) {
      // The compression mode's list position is stored as the time-constants parameter.
      mode->onClick = [this, mode] {
        setParam(*this, kTimeConstants, mode->listIndex());
        process_sldr_changes();
      };
    }
  }
  cbInput->onClick = [this] {
    // The platform maps the list entry to an input code; that code is stored and decides the
    // preamplifier frames.
    const int16_t input = input_index_to_code(static_cast<int16_t>(cbInput->listIndex()));
    setParam(*this, kInputMux, input);
    show_preamp_frames(input);
    // The driver computes the new input's response at once, ready or not.
    auto& st = State();
    const int side = activeSide();
    st.LastResult = handParams(static_cast<int16_t>(side));
    st.LastResult = responseCurve(InputLevel, ResponseCurves[static_cast<size_t>(side)]);
    process_sldr_changes();
  };
  SldrPAG1->onChange = [this] {
    setParam(*this, kPreampGain0, SldrPAG1->value());
    process_sldr_changes();
  };
  SldrPAG2->onChange = [this] {
    setParam(*this, kPreampGain1, SldrPAG2->value());
    process_sldr_changes();
  };
  hsldNoiseRed->onChange = [this] {
    const int v = hsldNoiseRed->value();
    const QString text = noise_reduction_text(v);
    // A value outside the table leaves the old label text but is still written to the record.
    if (!text.isEmpty()) {
      lblExpTK->setCaption(text);
      lblExpTK->repaint();
    }
    setParam(*this, kNoiseReduction, v);
    process_sldr_changes();
  };
  chkFBEnable->onClick = [this] {
    setParam(*this, kFBCEnable, chkFBEnable->value());
    process_sldr_changes();
  };
  // Only a value of 1 turns automatic writing on.
  CheckboxAutowrite->onClick = [this] { AutoWrite = CheckboxAutowrite->value() == 1; };
  // The tools' dialogs, modal over the screen, then the screen's redraw.
  cmdCopy->onClick = [this] {
    // When the copy dialog returns true, the fields are re-filled from the records and the values
    // and model are redrawn; on false nothing is redrawn.
    if (!screenkit::openToolDialog(screenkit::ToolDialog::Copy, this)) return;
    FillFields();
    display_values();
    repaintModel();
  };
  cmdTones->onClick = [this] {
    if (screenkit::openToolDialog(screenkit::ToolDialog::ToneChecker, this)) repaintModel();
  };
  cmdDatalogging->onClick = [this] { screenkit::openToolDialog(screenkit::ToolDialog::DataLog, this); };
  cmdAutofit->onClick = [this] {
    if (screenkit::openToolDialog(screenkit::ToolDialog::Autofit, this)) repaintModel();
  };
}

void EightChannelScreen::show_preamp_frames(int16_t inputCode) {
  const PreampFrames f = preampFramesFor(inputCode);
  // Codes outside 0 to 13 leave both frames as they were.
  if (!f.known) return;
  framePAG1->setVisible(f.first);
  FramePAG2->setVisible(f.second);
}

}  // namespace screenkit
