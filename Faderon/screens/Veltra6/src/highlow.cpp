// The High/Low panel of Main_Veltra6_GUI: the gain faders with their adjust-alls, the range
// display, the two display options and the help.
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "screenkit/texts.h"
#include "veltra6_screen/main_veltra6_gui.h"
#include "veltra6_screen/veltra6_driver.h"
#include "veltra6_screen/veltra6_texts.h"

#include <cmath>

namespace veltra6screen {
namespace {

using faderon::Records;
using faderon::State;
using Gain = int16_t (Veltra6_ParamsHighLowGain::*)[5];

// Member pointers to each channel's High gain, Low gain and High-gain minimum arrays, with channel
// n at index n - 1.
constexpr Gain kHigh[6] = {&Veltra6_ParamsHighLowGain::C1_HighGain, &Veltra6_ParamsHighLowGain::C2_HighGain,
                           &Veltra6_ParamsHighLowGain::C3_HighGain, &Veltra6_ParamsHighLowGain::C4_HighGain,
                           &Veltra6_ParamsHighLowGain::C5_HighGain, &Veltra6_ParamsHighLowGain::C6_HighGain};
constexpr Gain kLow[6] = {&Veltra6_ParamsHighLowGain::C1_LowGain, &Veltra6_ParamsHighLowGain::C2_LowGain,
                          &Veltra6_ParamsHighLowGain::C3_LowGain, &Veltra6_ParamsHighLowGain::C4_LowGain,
                          &Veltra6_ParamsHighLowGain::C5_LowGain, &Veltra6_ParamsHighLowGain::C6_LowGain};
constexpr Gain kMin[6] = {&Veltra6_ParamsHighLowGain::C1_HighGainMin, &Veltra6_ParamsHighLowGain::C2_HighGainMin,
                          &Veltra6_ParamsHighLowGain::C3_HighGainMin, &Veltra6_ParamsHighLowGain::C4_HighGainMin,
                          &Veltra6_ParamsHighLowGain::C5_HighGainMin, &Veltra6_ParamsHighLowGain::C6_HighGainMin};

// Any ActiveEar other than 1 counts as side 0.
int activeSide() { return State().ActiveEar == 1 ? 1 : 0; }
// A program outside 0..4 falls back to 0.
int program() { return State().CurrentProgram >= 0 && State().CurrentProgram <= 4 ? State().CurrentProgram : 0; }
// Returns channel n's float ratio at program p, with n counted from 0. n must lie in 0..5 and p in
// 0..4.
float ratioOf(const Veltra6_ParamsHighLowGain& h, int n, int p) {
  const float* ratios[6] = {h.C1_Ratio, h.C2_Ratio, h.C3_Ratio, h.C4_Ratio, h.C5_Ratio, h.C6_Ratio};
  return ratios[n][p];
}

}  // namespace

// Fills out through responseCurve and keeps the code in LastResult. Zero is success; any other
// code shows the model's error text and returns false.
bool Main_Veltra6_GUI::scratchModel(int16_t level, screenkit::Curve& out) {
  const int16_t code = responseCurve(level, out);
  State().LastResult = code;
  if (code == 0) return true;
  errorBox(screenkit::modelErrorText(code));
  return false;
}

void Main_Veltra6_GUI::refresh_highlow_view() {
  // Reloads the active side's High/Low record through the driver, keeping the result code in
  // LastResult, and then redraws the panel.
  State().LastResult = Driver().Get_paramsHighLowGain(1, &Records().Veltra6HighLowParams[activeSide()]);
  show_highlow_ranges();
}

// Clearing ScreenReady makes the High/Low fader handlers return at once while values are set here;
// the saved value is restored at the end.
void Main_Veltra6_GUI::show_highlow_ranges() {
  const bool kept = ScreenReady;
  ScreenReady = false;
  const int s = activeSide();
  const int p = program();
  const auto& h = Records().Veltra6HighLowParams[s];
  // The value is set before the range is fixed at -30..0 with 30 positions.
  for (int n = 0; n < 6; ++n) sldrHighGain[2 * n + s]->setValue(gainFaderValue((h.*kHigh[n])[p]));
  for (int n = 0; n < 6; ++n) sldrHighGain[2 * n + s]->setMax(0);
  for (int n = 0; n < 6; ++n) sldrHighGain[2 * n + s]->setMin(-30);
  for (int n = 0; n < 6; ++n) sldrHighGain[2 * n + s]->setPositions(30);
  for (int n = 0; n < 6; ++n) lblHighGainMin[2 * n + s]->setCaption(ratioLabelText(ratioOf(h, n, p)));
  for (int n = 0; n < 6; ++n)
    sldrHighGain[2 * n + s]->setToolTip(highGainRangeTip(n + 1, (h.*kLow[n])[p], (h.*kMin[n])[p]));
  // A type below 1 shows the record's raw gains; any other type shows values taken from model
  // curves.
  const int16_t type = State().HLgainValuesShowType;
  if (type < 1) {
    for (int n = 0; n < 6; ++n) {
      lblHighGainValue[2 * n + s]->setCaption(QString::number((h.*kHigh[n])[p]));
      lblLowGainValue[2 * n + s]->setCaption(QString::number((h.*kLow[n])[p]));
    }
  } else {
    // Computed at 80 dB and at the Low reference into a scratch curve: the side's response
    // stays the one at the input level.
    screenkit::Curve curve{};
    // The Low row is modelled at level 30 when the linear threshold is chosen, otherwise at 50.
    const int16_t low = State().bLowGainValuesAtLinearThresh ? 30 : 50;
    const struct {
      int16_t level;
      fk::ControlArray<fk::Label>* labels;
    } rows[2] = {{80, &lblHighGainValue}, {low, &lblLowGainValue}};
    for (const auto& row : rows) {
      scratchModel(row.level, curve);
      for (int n = 0; n < 6; ++n) {
        const Band b = channelBand(n + 1);
        const double avg = curve_band_average(curve, b.from, b.to);
        // Type 1 shows the average minus the level, for example 95 at level 80 shows 15. Other
        // types show the average itself. The cast to an integer truncates toward zero.
        const double shown = type == 1 ? avg - row.level : avg;
        (*row.labels)[2 * n + s]->setCaption(QString::number(static_cast<long long>(shown)));
      }
    }
  }
  ScreenReady = kept;
}

void Main_Veltra6_GUI::wireHighLow() {
  for (int i = 0; i < 12; ++i) {
    // Fader i belongs to channel i / 2, so each channel's two side faders share a field. For
    // example, i = 5 is channel 2 on side 1.
    const int n = i / 2;
    const auto index = static_cast<int16_t>(i);
    for (const auto& [faders, gain] : {std::pair{&sldrHighGain, kHigh[n]}, std::pair{&sldrLowGain, kLow[n]}}) {
      fk::Fader* f = (*faders)[i];
      f->onChange = [this, f, field = gain, index] {
        if (!ScreenReady) return;
        (Records().Veltra6HighLowParams[activeSide()].*field)[program()] = static_cast<int16_t>(2 * f->value());
        process_sldr_changes();
        refresh_highlow_view();
        CurrentCompressionChannel = index;
        show_channel_captions(index);
      };
      // Focus only makes the fader's channel current and relabels; no record changes.
      f->onFocus = [this, index] {
        CurrentCompressionChannel = index;
        show_channel_captions(index);
      };
    }
  }
  for (int side = 0; side < 2; ++side) {
    for (const auto& [ud, bank, gains] : {std::tuple{udAdjAllHighGain[side], &sldrHighGain, kHigh},
                                          std::tuple{udAdjAllLowGain[side], &sldrLowGain, kLow}}) {
      ud->onChange = [this, upDown = ud, faders = bank, fields = gains] {
        if (!ScreenReady) return;
        // Any positive value steps up, anything else steps down. Faders already at their max or
        // min are left where they are.
        const int d = upDown->value() > 0 ? 1 : -1;
        ScreenReady = false;
        const int s = activeSide();
        for (int n = 0; n < 6; ++n) {
          fk::Fader* f = (*faders)[2 * n + s];
          if ((d > 0 && f->value() < f->max()) || (d < 0 && f->value() > f->min())) f->setValue(f->value() + d);
        }
        auto& h = Records().Veltra6HighLowParams[s];
        // All six of the side's channels are rewritten from their faders, doubled, not only the
        // ones that moved.
        for (int n = 0; n < 6; ++n) (h.*fields[n])[program()] = static_cast<int16_t>(2 * (*faders)[2 * n + s]->value());
        upDown->setValue(0);
        ScreenReady = true;
        process_sldr_changes();
        refresh_highlow_view();
      };
    }
    cmdHighLowHelp[side]->onClick = [] { fk::msgBox(highLowHelpText()); };
  }
  ckbxLowGain50orLinear->onClick = [this] {
    const bool linear = ckbxLowGain50orLinear->value() == 1;
    // The choice goes into State before the redraw, because show_highlow_ranges reads it there.
    State().bLowGainValuesAtLinearThresh = linear;
    const QString t = linear ? QStringLiteral(" Linear Gain") : QStringLiteral(" 50 dB Gain");
    for (int side = 0; side < 2; ++side) lblLowGain[side]->setCaption(t);
    show_highlow_ranges();
  };
  cmboHighLowValuesDisplayType->onClick = [this] {
    const int index = cmboHighLowValuesDisplayType->listIndex();
    // Stored before the redraw, which reads the display type from State.
    State().HLgainValuesShowType = static_cast<int16_t>(index);
    const QString t = highLowValueCaption(index);
    for (int side = 0; side < 2; ++side) {
      lblLowValue[side]->setCaption(t);
      lblHighValue[side]->setCaption(t);
    }
    show_highlow_ranges();
  };
}

}  // namespace veltra6screen
