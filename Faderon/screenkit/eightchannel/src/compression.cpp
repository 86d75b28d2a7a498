// Compression channel controls: threshold, ratio and MPO faders of the eight channels, their
// value labels and captions, and the adjust-all up-downs.
#include "faderon/state.h"
#include "formkit/color.h"
#include "formkit/geometry.h"
#include "screenkit/eight_channel/control_texts.h"
#include "screenkit/eight_channel/eight_channel_screen.h"

#include <cmath>

namespace screenkit {
namespace {

using faderon::State;

// ActiveEar 1 selects the right side (1); any other value selects the left (0).
int activeSide() { return State().ActiveEar == 1 ? 1 : 0; }

// A fader missing from the array reads as 0, so its texts show the table entry for 0.
int faderValue(const fk::ControlArray<fk::Fader>& faders, int i) {
  fk::Fader* f = faders[i];
  return f ? f->value() : 0;
}

void setLabel(const fk::ControlArray<fk::Label>& labels, int i, const QString& text) {
  if (fk::Label* l = labels[i]) l->setCaption(text);
}

// Each writes fader i's value label from the tables in control_texts; a threshold outside 0 to 7
// gives an empty label.
void show_ratio_label(EightChannelScreen& s, int i) { setLabel(s.lblCR, i, comp_ratio_text(faderValue(s.vsldCR, i))); }
void show_threshold_label(EightChannelScreen& s, int i) { setLabel(s.lblTK, i, threshold_text(faderValue(s.hsldTK, i))); }
void show_mpo_label(EightChannelScreen& s, int i) { setLabel(s.lblMPO, i, mpo_text(faderValue(s.SldrMPO, i))); }

enum class Kind { Threshold, Ratio, Mpo };

// Value change, press and release of fader i of a kind.
void faderChanged(EightChannelScreen& s, Kind kind, int i) {
  const int side = i % 2;
  const int channel = i / 2;
  if (i >= 0 && i <= 15) {
    const int param = kind == Kind::Threshold ? kC1TK : kind == Kind::Ratio ? kC1Ratio : kC1MPO;
    const auto& faders = kind == Kind::Threshold ? s.hsldTK : kind == Kind::Ratio ? s.vsldCR : s.SldrMPO;
    s.paramElement(side, param + channel, State().CurrentProgram) = static_cast<int16_t>(faderValue(faders, i));
  }
  switch (kind) {
    case Kind::Threshold:
      s.show_threshold_value(static_cast<int16_t>(i));
      show_threshold_label(s, i);
      break;
    case Kind::Ratio:
      s.show_ratio_value(static_cast<int16_t>(i));
      show_ratio_label(s, i);
      break;
    case Kind::Mpo:
      s.show_mpo_value(static_cast<int16_t>(i));
      show_mpo_label(s, i);
      break;
  }
  if (s.ScreenReady) s.process_sldr_changes();
}

// Steps all eight channels of the edited side by one. With a ratio up-down at 1 the step is -1, so
// a fader at 5 goes to 4 and one at 0 stays. ScreenReady stays cleared through the loop and the
// up-down's reset to 0, so those setValue calls only write records and labels; one
// process_sldr_changes covers them all.
void adjustAll(EightChannelScreen& s, Kind kind, fk::UpDown* ud) {
  if (!s.ScreenReady) return;
  const int v = ud->value();
  s.ScreenReady = false;
  const AdjustKind adjust = kind == Kind::Threshold ? AdjustKind::Threshold
                            : kind == Kind::Ratio   ? AdjustKind::Ratio
                                                    : AdjustKind::Mpo;
  const int step = adjustStep(adjust, v);
  const auto& faders = kind == Kind::Threshold ? s.hsldTK : kind == Kind::Ratio ? s.vsldCR : s.SldrMPO;
  // Indexes 2n + side pick the edited side's channels; the other side's faders are untouched.
  for (int n = 0; n < 8; ++n) {
    fk::Fader* f = faders[2 * n + activeSide()];
    if (!f) continue;
    const int next = adjustedValue(adjust, f->value(), step);
    if (next != f->value()) f->setValue(next);
  }
  switch (kind) {
    case Kind::Threshold:
      s.show_threshold_value(s.CurrentCompressionChannel);
      ud->setValue(0);
      s.ScreenReady = true;
      break;
    case Kind::Ratio:
      ud->setValue(0);
      s.ScreenReady = true;
      break;
    case Kind::Mpo:
      ud->setValue(0);
      s.ScreenReady = true;
      s.show_mpo_value(s.CurrentCompressionChannel);
      break;
  }
  s.process_sldr_changes();
}

}  // namespace

// Change, press and release share one handler, so the record follows the fader however it moves.
// Focus makes i the current channel that the show_*_labels methods and adjustAll recaption.
void EightChannelScreen::wireCompression() {
  for (int i = 0; i < 16; ++i) {
    const std::pair<fk::Fader*, Kind> faders[] = {{hsldTK[i], Kind::Threshold}, {vsldCR[i], Kind::Ratio}, {SldrMPO[i], Kind::Mpo}};
    for (auto [f, kind] : faders) {
      if (!f) continue;
      auto changed = [this, kind = kind, i] { faderChanged(*this, kind, i); };
      f->onChange = changed;
      f->onPress = changed;
      f->onRelease = changed;
      f->onFocus = [this, i] {
        show_channel_captions(static_cast<int16_t>(i));
        CurrentCompressionChannel = static_cast<int16_t>(i);
      };
    }
  }
  // Each side's up-downs act on whichever side is being edited, not on their own index.
  for (int side = 0; side < 2; ++side) {
    if (fk::UpDown* ud = udAdjAllTk[side]) ud->onChange = [this, ud] { adjustAll(*this, Kind::Threshold, ud); };
    if (fk::UpDown* ud = udAdjAllCompRatio[side]) ud->onChange = [this, ud] { adjustAll(*this, Kind::Ratio, ud); };
    if (fk::UpDown* ud = udAdjAllMpo[side]) ud->onChange = [this, ud] { adjustAll(*this, Kind::Mpo, ud); };
  }
}

// Centres each ratio and MPO value label on its fader's middle, rounded to a whole twip. A fader
// at left 1000 and width 255 has its middle at 1127.5, which rounds to 1128, so a 450-wide label
// starts at 903.
void EightChannelScreen::layout_ratio_labels() {
  auto centreUnder = [](fk::Label* label, fk::Fader* fader, double width) {
    if (!label || !fader) return;
    label->setAlign(fk::Align::Center);
    fk::setWidth(label, width);
    const double centre = std::nearbyint(fk::left(fader) + fk::width(fader) / 2.0);
    fk::setLeft(label, centre - width / 2);
  };
  for (int i = 0; i < 16; ++i) {
    centreUnder(lblCR[i], vsldCR[i], 450);
    // A top of 15 with sixteen positions matches the 0 to 15 range that adjustedValue keeps MPO
    // within.
    if (fk::Fader* mpo = SldrMPO[i]) {
      mpo->setMax(15);
      mpo->setPositions(16);
    }
    // "-28dB" takes more than the ratio's 450 twips; the MPO values have a row of their own,
    // so each takes the channels' 640-twip pitch less a blank.
    centreUnder(lblMPO[i], SldrMPO[i], 600);
  }
  for (int side = 0; side < 2; ++side) {
    for (fk::Label* l : {lblMinComp[side], lblMaxComp[side], lblMinMPO[side], lblMaxMPO[side]}) {
      if (!l) continue;
      fk::setLeft(l, 5340);
      fk::setWidth(l, 495);
      l->setAlign(fk::Align::Center);
    }
    // The range texts name the ends of the row of faders beside them.
    const auto tieEnds = [](fk::Label* top, fk::Label* bottom, const fk::Fader* fader) {
      if (!fader) return;
      if (top) fk::tieToEnd(top, fader, fader->startValue());
      if (bottom) fk::tieToEnd(bottom, fader, fader->endValue());
    };
    // Index 14 + side is the side's last channel, the end of the row.
    tieEnds(lblMinComp[side], lblMaxComp[side], vsldCR[14 + side]);
    tieEnds(lblMinMPO[side], lblMaxMPO[side], SldrMPO[14 + side]);
  }
}

// Tints the active side's four caption labels with the channel's curve colour, then captions the
// channel. For i = 4 on the left the colour is CurveColours[2] and the caption says channel 3.
void EightChannelScreen::show_channel_captions(int16_t i) {
  const int side = activeSide();
  const fk::VbColor colour = CurveColours[static_cast<size_t>(captionChannel(i, side))];
  for (fk::Label* l : {MPOValue[side], ThresholdValue[side], CompressionRatio[side], lblThreshold[side]})
    if (l) fk::setBackColor(l, colour);
  show_mpo_value(i);
  show_ratio_value(i);
  show_threshold_value(i);
}

// For i = 7 on the right the caption reads channel (7 + 1) / 2 = 4.
void EightChannelScreen::show_ratio_value(int16_t i) {
  const int side = activeSide();
  setLabel(CompressionRatio, side, ratioCaption(shownChannel(i, side), faderValue(vsldCR, i)));
}

void EightChannelScreen::show_threshold_value(int16_t i) {
  const int side = activeSide();
  setLabel(lblThreshold, side, thresholdCaption(shownChannel(i, side)));
  setLabel(ThresholdValue, side, threshold_text(faderValue(hsldTK, i)));
}

void EightChannelScreen::show_mpo_value(int16_t i) {
  const int side = activeSide();
  setLabel(MPOValue, side, mpoCaption(shownChannel(i, side), faderValue(SldrMPO, i)));
}

// Refreshes the edited side's eight value labels, then the caption of the focused channel.
void EightChannelScreen::show_ratio_labels() {
  for (int n = 0; n < 8; ++n) show_ratio_label(*this, 2 * n + activeSide());
  show_ratio_value(CurrentCompressionChannel);
}

void EightChannelScreen::show_threshold_labels() {
  for (int n = 0; n < 8; ++n) show_threshold_label(*this, 2 * n + activeSide());
  show_threshold_value(CurrentCompressionChannel);
}

void EightChannelScreen::show_mpo_labels() {
  for (int n = 0; n < 8; ++n) show_mpo_label(*this, 2 * n + activeSide());
  show_mpo_value(CurrentCompressionChannel);
}

}  // namespace screenkit
