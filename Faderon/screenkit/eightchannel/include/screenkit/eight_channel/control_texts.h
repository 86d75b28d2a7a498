// Texts of the eight-channel screens' controls: fader values as the value labels show them, the
// channel captions of the compression frame, and the list items.
#pragma once

#include "screenkit/value_texts.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace screenkit {

// Value-to-text tables; a value outside a table gives an empty text. The ratio and MPO texts
// and the compression modes are the kit's.
using screenkit::comp_ratio_text;
using screenkit::compressionModeItems;
using screenkit::mpo_text;
QString threshold_text(int k);   // 0 to 7: "40dB" ... "75dB"
// Noise-reduction label: 0 "Off" ... 4 "Max(17dB)"; empty outside 0 to 4 (the label keeps
// its text then).
QString noise_reduction_text(int k);
// Overall-gain label: the negated fader value ("0", "-25").
QString matrix_gain_text(int v);

// The channel number shown for control index i (2 x channel + side) while `activeEar` is
// edited: i / 2 + 1 on the left, (i + 1) / 2 on the right.
int shownChannel(int i, int activeEar);
// The channel (0 to 7) whose colour the captions of index i take: (i - activeEar) / 2.
int captionChannel(int i, int activeEar);

QString ratioCaption(int channel, int ratioValue);      // "Ch 3 Compression Ratio = 2.00 To 1"
QString thresholdCaption(int channel);                  // "TK for Channel 3"
QString mpoCaption(int channel, int mpoValue);          // "MPO Ch 3 = -10dB"

// Items of the input list (index = input_mux).
const QStringList& inputItems();

// Which preamplifier frames an input shows; an input outside 0 to 13 changes neither.
struct PreampFrames {
  bool known = false;
  bool first = false;
  bool second = false;
};
PreampFrames preampFramesFor(int inputCode);

// The adjust-all step of an up-down at value v and whether a fader at `value` moves:
// thresholds step +1 for v > 0 and stop at 0 and 7; ratios and MPO step -1 for v > 0 and
// stop at 0 and 15; the equaliser steps +1 for v > 0 and stays within 0 to 20.
enum class AdjustKind { Threshold, Ratio, Mpo, Equaliser };
int adjustStep(AdjustKind kind, int upDownValue);
// The fader's new value, or its old one when it is at the end the step points to.
int adjustedValue(AdjustKind kind, int value, int step);

}  // namespace screenkit
