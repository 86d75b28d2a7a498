// Equaliser, gain, input and feature controls, and the buttons of the tool dialogs.
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "screenkit/texts.h"
#include "screenkit/tool_dialogs.h"
#include "veltra8_screen/control_texts.h"
#include "veltra8_screen/main_veltra8_gui.h"
#include "veltra8_screen/veltra8_driver.h"

#include <cstring>

namespace veltra8screen {
namespace {

using faderon::Records;
using faderon::State;

// Any ActiveEar other than 1, including out-of-range values, maps to side 0, so the records index
// stays within 0 and 1.
int activeSide() { return State().ActiveEar == 1 ? 1 : 0; }

// Writes into the active side's record at the current program; the value is truncated to int16_t
// without a range check.
void setParam(int param, int value) {
  ParamElement(activeSide(), param, State().CurrentProgram) = static_cast<int16_t>(value);
}

// Equaliser fader k: 1 to 12 the left bands, 13 to 24 the right ones.
void eqChanged(Main_Veltra8_GUI& s, int k) {
  // Equaliser faders map to a side and band; for example, k 15 gives side 1, band 3, word kBEQ1 +
  // 2. A k outside 1 to 24 stores nothing but still reaches the redraw below.
  if (k >= 1 && k <= 24) {
    const int side = k <= 12 ? 0 : 1;
    const int band = k <= 12 ? k : k - 12;
    ParamElement(side, kBEQ1 + band - 1, State().CurrentProgram) = static_cast<int16_t>(s.vsldEQ[k]->value());
  }
  // FillFields clears ScreenReady while it sets the faders, so each fader stores its value here
  // without triggering a recompute of its own.
  if (s.ScreenReady) s.process_sldr_changes();
}

// The up-down's value is the step. ScreenReady is cleared for the loop so each fader's eqChanged
// only stores its band. It also makes the setValue(0) reset re-enter here and return at once. One
// recompute follows at the end.
void adjustAllBands(Main_Veltra8_GUI& s, fk::UpDown* ud) {
  if (!s.ScreenReady) return;
  const int v = ud->value();
  s.ScreenReady = false;
  const int step = adjustStep(AdjustKind::Equaliser, v);
  // The left side's faders are 1 to 12 and the right side's are 13 to 24, so side 1 starts at 13.
  const int first = 12 * activeSide() + 1;
  for (int k = first; k < first + 12; ++k) {
    fk::Fader* f = s.vsldEQ[k];
    if (!f) continue;
    // The bands stay within 0 to 20 whatever the fader would do at its ends.
    const int next = adjustedValue(AdjustKind::Equaliser, f->value(), step);
    // Only faders whose value actually changes are set, which keeps their onChange handlers quiet
    // otherwise.
    if (next != f->value()) f->setValue(next);
  }
  ud->setValue(0);
  s.ScreenReady = true;
  s.process_sldr_changes();
}

// Every mute or unmute result goes to LastResult; only a non-zero code shows a message with its
// error words.
void muteResult(int16_t code) {
  State().LastResult = code;
  if (code != 0)
    fk::msgBox(QStringLiteral("Mute error # ") + QString::number(code) + QStringLiteral(" ") + screenkit::errorWords(code));
}

}  // namespace

void Main_Veltra8_GUI::wireControls() {
  for (int k = 1; k <= 24; ++k)
    if (fk::Fader* f = vsldEQ[k]) f->onChange = [this, k] { eqChanged(*this, k); };
  for (int side = 0; side < 2; ++side) {
    if (fk::UpDown* ud = udAdjAllEq[side]) ud->onChange = [this, ud] { adjustAllBands(*this, ud); };
    if (fk::Fader* gain = SldrMainGain[side]) {
      gain->onChange = [this, side] {
        const int v = SldrMainGain[side]->value();
        setParam(kMatrixGain, v);
        lblMatrixGain[side]->setCaption(matrix_gain_text(v));
        lblMatrixGain[side]->repaint();
        process_sldr_changes();
      };
    }
    if (fk::ComboBox* mode = comboCompMode[side]) {
      mode->onClick = [this, mode] {
        setParam(kTimeConstants, mode->listIndex());
        process_sldr_changes();
      };
    }
    // Mute and UnMute go straight to the driver, with no record change. Unmute turns the audio on
    // at the current program.
    if (fk::CommandButton* b = cmdMute[side]) b->onClick = [] { muteResult(Driver().Mute()); };
    if (fk::CommandButton* b = cmdAudioOn[side]) b->onClick = [] { muteResult(Driver().Audio_on(State().CurrentProgram)); };
  }
  // An input change stores the mux word, shows the matching preamp frames and sends the side's
  // whole parameter record to the aid. It then fetches the response at InputLevel into the side's
  // curve. The curve is copied whatever code Get_FR_array returns, and its code overwrites the
  // Set_params code in LastResult.
  cbInput->onClick = [this] {
    const int input = cbInput->listIndex();
    setParam(kInputMux, input);
    show_preamp_frames(static_cast<int16_t>(input));
    auto& st = State();
    const int side = activeSide();
    st.LastResult = Driver().Set_params(1, &Records().Veltra8Params[side]);
    veltra8::Veltra8_Response r{};
    st.LastResult = Driver().Get_FR_array(InputLevel, &r);
    std::memcpy(ResponseCurves[static_cast<size_t>(side)].data(), r.element, sizeof r.element);
    process_sldr_changes();
  };
  SldrPAG1->onChange = [this] {
    setParam(kPreampGain0, SldrPAG1->value());
    process_sldr_changes();
  };
  SldrPAG2->onChange = [this] {
    setParam(kPreampGain1, SldrPAG2->value());
    process_sldr_changes();
  };
  hsldNoiseRed->onChange = [this] {
    const int v = hsldNoiseRed->value();
    const QString text = noise_reduction_text(v);
    if (!text.isEmpty()) {
      lblExpTK->setCaption(text);
      lblExpTK->repaint();
    }
    setParam(kNoiseReduction, v);
    process_sldr_changes();
  };
  chkFBEnable->onClick = [this] {
    setParam(kFBCEnable, chkFBEnable->value());
    process_sldr_changes();
  };
  // AutoWrite is on only when the checkbox value is exactly 1.
  CheckboxAutowrite->onClick = [this] { AutoWrite = CheckboxAutowrite->value() == 1; };
  // The tools' dialogs, modal over the screen, then the screen's redraw.
  cmdCopy->onClick = [this] {
    // The fields are refilled and redrawn only when the copy dialog reports true.
    if (!screenkit::openToolDialog(screenkit::ToolDialog::Copy, this)) return;
    FillFields();
    display_values();
    repaintModel();
  };
  cmdTones->onClick = [this] {
    if (screenkit::openToolDialog(screenkit::ToolDialog::ToneChecker, this)) repaintModel();
  };
  cmdDatalogging->onClick = [this] { screenkit::openToolDialog(screenkit::ToolDialog::DataLog, this); };
}

// An input code with no known frame layout leaves both preamp frames as they were.
void Main_Veltra8_GUI::show_preamp_frames(int16_t inputCode) {
  const PreampFrames f = preampFramesFor(inputCode);
  if (!f.known) return;
  framePAG1->setVisible(f.first);
  FramePAG2->setVisible(f.second);
}

}  // namespace veltra8screen
