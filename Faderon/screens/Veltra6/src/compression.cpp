// The compression channels of Main_Veltra6_GUI: ratio, threshold and MPO faders with their
// captions and adjust-all up-downs, the compression-mode lists, the expansion thresholds with
// their rule, the expansion ratio and the time constants.
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/value_texts.h"
#include "veltra6_screen/main_veltra6_gui.h"
#include "veltra6_screen/veltra6_texts.h"

namespace veltra6screen {
namespace {

using faderon::Records;
using faderon::State;
using Field = int16_t (Veltra6_ParamsClassic::*)[5];

// Each table maps a channel index 0 to 5 to that channel's five-program array in the Classic
// record, so (r.*kRatio[n])[p] is channel n + 1's ratio step in program p.
constexpr Field kRatio[6] = {&Veltra6_ParamsClassic::C1_Ratio, &Veltra6_ParamsClassic::C2_Ratio,
                             &Veltra6_ParamsClassic::C3_Ratio, &Veltra6_ParamsClassic::C4_Ratio,
                             &Veltra6_ParamsClassic::C5_Ratio, &Veltra6_ParamsClassic::C6_Ratio};
constexpr Field kTk[6] = {&Veltra6_ParamsClassic::C1_TK, &Veltra6_ParamsClassic::C2_TK,
                          &Veltra6_ParamsClassic::C3_TK, &Veltra6_ParamsClassic::C4_TK,
                          &Veltra6_ParamsClassic::C5_TK, &Veltra6_ParamsClassic::C6_TK};
constexpr Field kExpTk[6] = {&Veltra6_ParamsClassic::C1_ExpTK, &Veltra6_ParamsClassic::C2_ExpTK,
                             &Veltra6_ParamsClassic::C3_ExpTK, &Veltra6_ParamsClassic::C4_ExpTK,
                             &Veltra6_ParamsClassic::C5_ExpTK, &Veltra6_ParamsClassic::C6_ExpTK};
constexpr Field kMpo[6] = {&Veltra6_ParamsClassic::C1_MPO, &Veltra6_ParamsClassic::C2_MPO,
                           &Veltra6_ParamsClassic::C3_MPO, &Veltra6_ParamsClassic::C4_MPO,
                           &Veltra6_ParamsClassic::C5_MPO, &Veltra6_ParamsClassic::C6_MPO};
// The compression-mode field of each channel, stored from the list index of comboCompMode.
constexpr Field kMode[6] = {&Veltra6_ParamsClassic::TimeConstants1, &Veltra6_ParamsClassic::TimeConstants2,
                            &Veltra6_ParamsClassic::TimeConstants3, &Veltra6_ParamsClassic::TimeConstants4,
                            &Veltra6_ParamsClassic::TimeConstants5, &Veltra6_ParamsClassic::TimeConstants6};

// Any ActiveEar other than 1 counts as side 0.
int activeSide() { return State().ActiveEar == 1 ? 1 : 0; }
// A CurrentProgram outside 0 to 4 falls back to program 0, which keeps every [5] array index in
// range.
int program() { return State().CurrentProgram >= 0 && State().CurrentProgram <= 4 ? State().CurrentProgram : 0; }
// Channel (0 to 5) of a control index; -1 outside 0 to 11.
int channelOf(int i) { return i >= 0 && i < 12 ? i / 2 : -1; }
// A missing fader reads as 0, so its caption then shows the text of step 0.
int valueOf(const fk::ControlArray<fk::Fader>& faders, int i) {
  fk::Fader* f = faders[i];
  return f ? f->value() : 0;
}
// A missing label is skipped rather than written.
void setCaptionOf(const fk::ControlArray<fk::Label>& labels, int i, const QString& text) {
  if (fk::Label* l = labels[i]) l->setCaption(text);
}

}  // namespace

// Any side other than 1 selects record 0.
Veltra6_ParamsClassic& Main_Veltra6_GUI::classicOf(int side) { return Records().Veltra6Params[side == 1 ? 1 : 0]; }

// ---- Captions -------------------------------------------------------------------------------

void Main_Veltra6_GUI::show_channel_captions(int16_t i) {
  // An even index is a left fader and an odd one a right fader; index 7, for example, gives n = 3,
  // so the captions name channel 4 and take colour 3.
  const int n = channelOf(i);
  if (n < 0) return;
  const int s = activeSide();
  // The colour goes on the four caption labels of the active side, whichever side index i belongs
  // to.
  const fk::VbColor colour = screenkit::graphs::sixChannelColours()[static_cast<size_t>(n)];
  for (fk::Label* l : {MPOValue[s], CompressionRatio[s], lblThreshold[s], lblExpThreshold[s]})
    if (l) fk::setBackColor(l, colour);
  show_ratio_value(i);
  show_threshold_value(i);
  show_exp_threshold_value(i);
  show_mpo_value(i);
}

// The value comes from fader i, but the caption goes on the active side's label; the channel
// number shown is 1-based.
void Main_Veltra6_GUI::show_ratio_value(int16_t i) {
  if (channelOf(i) >= 0) setCaptionOf(CompressionRatio, activeSide(), ratioCaption(channelOf(i) + 1, valueOf(vsldCR, i)));
}
void Main_Veltra6_GUI::show_ratio_label(int16_t i) { setCaptionOf(lblCR, i, screenkit::comp_ratio_text(valueOf(vsldCR, i))); }
void Main_Veltra6_GUI::show_mpo_value(int16_t i) {
  if (channelOf(i) >= 0) setCaptionOf(MPOValue, activeSide(), mpoCaption(channelOf(i) + 1, valueOf(SldrMPO, i)));
}
void Main_Veltra6_GUI::show_mpo_label(int16_t i) { setCaptionOf(lblMPO, i, v6_mpo_text(valueOf(SldrMPO, i))); }
void Main_Veltra6_GUI::show_threshold_value(int16_t i) {
  if (channelOf(i) >= 0) setCaptionOf(lblThreshold, activeSide(), thresholdCaption(channelOf(i) + 1, valueOf(hsldTK, i)));
}
void Main_Veltra6_GUI::show_threshold_label(int16_t i) { setCaptionOf(lblTK, i, thresholdLabel(valueOf(hsldTK, i))); }
void Main_Veltra6_GUI::show_exp_threshold_value(int16_t i) {
  if (channelOf(i) >= 0)
    setCaptionOf(lblExpThreshold, activeSide(), expThresholdCaption(channelOf(i) + 1, valueOf(hsldExpTK, i)));
}
void Main_Veltra6_GUI::show_exp_threshold_label(int16_t i) {
  setCaptionOf(lblExpTK, i, exp_threshold_text(valueOf(hsldExpTK, i)));
}
// The indexes 2n + side cover the active side's six channels, for example 1, 3, 5, 7, 9 and 11 on
// the right.
void Main_Veltra6_GUI::show_all_exp_threshold_labels() {
  for (int n = 0; n < 6; ++n) show_exp_threshold_label(static_cast<int16_t>(2 * n + activeSide()));
  show_exp_threshold_value(CurrentCompressionChannel);
}

// ---- The expansion rule ---------------------------------------------------------------------

void Main_Veltra6_GUI::check_exp_threshold(int16_t index, int step, bool warn) {
  const int n = channelOf(index);
  // ScreenReady is cleared while the fader is set, so the fader's own onChange returns at once
  // instead of re-entering this method.
  if (!ScreenReady || n < 0) return;
  ScreenReady = false;
  auto& r = classicOf(activeSide());
  const int p = program();
  // Converts the stored threshold step to dB SPL, for example step 8 gives 2 × 8 + 34 = 50 dB.
  const int compression = threshold_db((r.*kTk[n])[p]);
  bool lowered = false;
  // Lowers the step until its dB is below the compression threshold. With 50 dB, step 12 (52 dB)
  // drops to 11 (50 dB) and then to 10 (48 dB), where the loop stops with lowered set; step 0
  // always stops the loop.
  while (step > 0 && exp_threshold_db(step) >= compression) {
    --step;
    lowered = true;
  }
  // A negative fader value skips the loop and is stored as 0.
  if (step < 0) step = 0;
  (r.*kExpTk[n])[p] = static_cast<int16_t>(step);
  hsldExpTK[index]->setValue(step);
  show_exp_threshold_label(index);
  ScreenReady = true;
  // The message comes after ScreenReady is restored, and only when the caller asked for a warning.
  if (warn && lowered) fk::msgBox(QStringLiteral("Expansion Threhold must be below Compression Threshold"));
  show_exp_threshold_value(CurrentCompressionChannel);
  process_sldr_changes();
}

// ---- Handlers -------------------------------------------------------------------------------

void Main_Veltra6_GUI::wireCompression() {
  // Builds the focus handler of index i, which makes that index the current channel and redraws
  // its captions.
  const auto focus = [this](int i) {
    return [this, i] {
      CurrentCompressionChannel = static_cast<int16_t>(i);
      show_channel_captions(CurrentCompressionChannel);
    };
  };
  // Covers the 12 per-channel indexes: n is the channel and i % 2 the side the fader belongs to.
  for (int i = 0; i < 12; ++i) {
    const int n = i / 2;
    const auto index = static_cast<int16_t>(i);
    // Ratio and MPO: the fader's own side (the index's parity).
    vsldCR[i]->onChange = [this, i, n, index] {
      if (filling_) return;
      (classicOf(i % 2).*kRatio[n])[program()] = static_cast<int16_t>(vsldCR[i]->value());
      // These first refresh the caption of the channel current before this change. The last two
      // lines then make this index current and redraw all four captions for it.
      show_ratio_value(CurrentCompressionChannel);
      show_ratio_label(index);
      process_sldr_changes();
      CurrentCompressionChannel = index;
      show_channel_captions(index);
    };
    SldrMPO[i]->onChange = [this, i, n, index] {
      if (filling_) return;
      (classicOf(i % 2).*kMpo[n])[program()] = static_cast<int16_t>(SldrMPO[i]->value());
      show_mpo_value(index);
      show_mpo_label(index);
      process_sldr_changes();
      CurrentCompressionChannel = index;
      show_channel_captions(index);
    };
    // A threshold set while the controls are filled from the record only stores it: the
    // expansion rule, the model and the panel run for the user's changes.
    hsldTK[i]->onChange = [this, i, n, index] {
      if (filling_) return;
      (classicOf(i % 2).*kTk[n])[program()] = static_cast<int16_t>(hsldTK[i]->value());
      show_threshold_value(CurrentCompressionChannel);
      show_threshold_label(index);
      // While ScreenReady is false, for example during an adjust-all, the handler stops once the
      // value is stored and shown; the adjust-all handler applies the expansion rule itself.
      if (!ScreenReady) return;
      // Passes the current expansion step with no warning, so a threshold moved down lowers the
      // expansion threshold silently.
      check_exp_threshold(index, hsldExpTK[i]->value(), false);
      if (State().useHighLowParadigm) refresh_highlow_view();
      CurrentCompressionChannel = index;
      show_channel_captions(index);
    };
    // On release the change handler runs again, so the fader's final position is stored and shown.
    vsldCR[i]->onRelease = [this, i] { vsldCR[i]->onChange(); };
    SldrMPO[i]->onRelease = [this, i] { SldrMPO[i]->onChange(); };
    hsldTK[i]->onRelease = [this, i] { hsldTK[i]->onChange(); };
    vsldCR[i]->onFocus = focus(i);
    SldrMPO[i]->onFocus = focus(i);
    hsldTK[i]->onFocus = focus(i);
    hsldExpTK[i]->onFocus = focus(i);
    // The mode is stored on the active side's record, unlike the faders above, which use their
    // index's side.
    comboCompMode[i]->onClick = [this, i, n] {
      if (filling_) return;
      (classicOf(activeSide()).*kMode[n])[program()] = static_cast<int16_t>(comboCompMode[i]->listIndex());
      process_sldr_changes();
    };
    // Returns at once while ScreenReady is false, which includes the setValue that
    // check_exp_threshold makes itself. A user's change is checked with a warning.
    hsldExpTK[i]->onChange = [this, i, index] {
      if (!ScreenReady) return;
      check_exp_threshold(index, hsldExpTK[i]->value(), true);
      CurrentCompressionChannel = index;
      show_channel_captions(index);
    };
    // This has no guard of its own; check_exp_threshold returns when the screen is not ready.
    hsldExpTK[i]->onRelease = [this, i, index] { check_exp_threshold(index, hsldExpTK[i]->value(), true); };
  }

  for (int side = 0; side < 2; ++side) {
    // Adjust-all of ratios, thresholds and MPO: each of the edited side's faders one step
    // unless at its bound; the faders' handlers store the values; one refresh.
    struct Adjust {
      fk::UpDown* upDown;
      fk::ControlArray<fk::Fader>* faders;
      int upStep;
      int top;
    };
    // For ratio and MPO an up step moves the fader value down by 1, and for thresholds it moves it
    // up by 1. The upper bounds are 15, 15 and 11.
    const Adjust adjusts[3] = {{udAdjAllCompRatio[side], &vsldCR, -1, 15},
                               {udAdjAllTk[side], &hsldTK, +1, 15},
                               {udAdjAllMpo[side], &SldrMPO, -1, 11}};
    for (const Adjust& a : adjusts) {
      a.upDown->onChange = [this, a] {
        if (!ScreenReady) return;
        // Any up-down value that is not positive counts as a down step.
        const int step = a.upDown->value() > 0 ? a.upStep : -a.upStep;
        ScreenReady = false;
        const int s = activeSide();
        for (int n = 0; n < 6; ++n) {
          fk::Fader* f = (*a.faders)[2 * n + s];
          const int v = f->value();
          // A fader already at its bound for this direction is skipped, for example a ratio at 0
          // when the up arrow asks for -1.
          if ((step > 0 && v >= a.top) || (step < 0 && v <= 0)) continue;
          f->setValue(v + step);
        }
        // The up-down is reset while ScreenReady is still false, so the change this raises returns
        // without stepping again.
        a.upDown->setValue(0);
        // Thresholds stepped down keep every expansion threshold below its channel's.
        if (a.faders == &hsldTK) {
          auto& r = classicOf(s);
          const int p = program();
          for (int n = 0; n < 6; ++n) {
            int e = (r.*kExpTk[n])[p];
            while (e > 0 && exp_threshold_db(e) >= threshold_db((r.*kTk[n])[p])) --e;
            (r.*kExpTk[n])[p] = static_cast<int16_t>(e);
            // The expansion fader's handler returns here because ScreenReady is false, so the
            // record is written above.
            hsldExpTK[2 * n + s]->setValue(e);
          }
          show_all_exp_threshold_labels();
        }
        ScreenReady = true;
        // Refreshes the MPO caption of the current channel once, after every MPO fader has moved.
        if (a.faders == &SldrMPO) show_mpo_value(CurrentCompressionChannel);
        process_sldr_changes();
      };
    }

    // Expansion thresholds: a step up only while the threshold stays 2 dB below the
    // compression threshold.
    fk::UpDown* exp = udAdjAllExpTk[2 * side];
    exp->onChange = [this, exp] {
      if (!ScreenReady) return;
      const int v = exp->value();
      const int d = v > 0 ? 1 : v < 0 ? -1 : 0;
      ScreenReady = false;
      const int s = activeSide();
      for (int n = 0; n < 6; ++n) {
        const int i = 2 * n + s;
        const int e = hsldExpTK[i]->value();
        const int c = hsldTK[i]->value();
        // An up step is allowed only when e ≤ c + 1, so the new threshold 2(e + 1) + 28 is at most
        // 2c + 32, 2 dB under 2c + 34. With c = 8 (50 dB), e = 9 (46 dB) may step to 10 (48 dB),
        // but 10 may not step further.
        if (d > 0 && (exp_threshold_db(e) >= threshold_db(c - 1) || e >= 15)) continue;
        if (d < 0 && e <= 0) continue;
        hsldExpTK[i]->setValue(e + d);
      }
      auto& r = classicOf(s);
      // The faders' handlers returned while ScreenReady was false, so all six steps of the active
      // side are copied into the record here.
      for (int n = 0; n < 6; ++n) (r.*kExpTk[n])[program()] = static_cast<int16_t>(hsldExpTK[2 * n + s]->value());
      show_all_exp_threshold_labels();
      exp->setValue(0);
      ScreenReady = true;
      process_sldr_changes();
    };

    // Stores on the fader's own side but shows the active side's fader value; value 1, for
    // example, reads "Expansion Ratio = 1 : 1.50".
    ExpRatio[side]->onChange = [this, side] {
      if (filling_) return;
      classicOf(side).Exp_Ratio[program()] = static_cast<int16_t>(ExpRatio[side]->value());
      const int s = activeSide();
      lblExpRatio[s]->setCaption(QStringLiteral("Expansion Ratio = ") + exp_ratio_text(ExpRatio[s]->value()));
      process_sldr_changes();
    };

    // Time constants: stored and shown; a change the user made marks the program as not
    // loaded (and is loaded at once with auto-write) without a model run.
    struct Time {
      fk::ControlArray<fk::Fader>* fader;
      fk::ControlArray<fk::Label>* label;
      int16_t(Veltra6_ParamsClassic::*field)[5];
      TimeConstant kind;
    };
    const Time times[4] = {
        {&MpoAttack, &lblMpoAttack, &Veltra6_ParamsClassic::MPO_Attack, TimeConstant::MpoAttack},
        {&MpoRelease, &lblMpoRelease, &Veltra6_ParamsClassic::MPO_Release, TimeConstant::MpoRelease},
        {&ExpAttack, &lblExpAttack, &Veltra6_ParamsClassic::Exp_Attack, TimeConstant::ExpAttack},
        {&ExpRelease, &lblExpRelease, &Veltra6_ParamsClassic::Exp_Release, TimeConstant::ExpRelease}};
    for (const Time& t : times) {
      (*t.fader)[side]->onChange = [this, t] {
      if (filling_) return;
        // The step is read from the active side's fader and stored on the active side's record,
        // whichever side's fader raised the change.
        const int s = activeSide();
        const int step = (*t.fader)[s]->value();
        (classicOf(s).*t.field)[program()] = static_cast<int16_t>(step);
        (*t.label)[s]->setCaption(time_constant_text(t.kind, step));
        markChanged();
      };
    }
  }
}

}  // namespace veltra6screen
