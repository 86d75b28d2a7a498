// Texts and small rules of the Veltra6 screen's controls: value labels, captions, the
// time-constant tables, the High/Low panel's bands and help, and the preamplifier frames.
#pragma once

#include "screenkit/fitting_screen.h"

#include <QString>
#include <QStringList>

namespace veltra6screen {

// Compression threshold step v: 2v + 34 dB SPL. Expansion threshold step v: 0 (off) for 0,
// else 2v + 28.
int threshold_db(int v);
int exp_threshold_db(int v);
// "Off" for 0, else "<dB>dB" ("30dB" for 1, "58dB" for 15).
QString exp_threshold_text(int v);
// "1 : 1.25", "1 : 1.50", "1 : 1.75", "1 : 2.0"; empty outside 0 to 3.
QString exp_ratio_text(int v);

// Milliseconds of a time-constant step; 0 outside the table.
enum class TimeConstant { MpoAttack, MpoRelease, ExpAttack, ExpRelease };
int time_constant_ms(TimeConstant kind, int step);
// "MPO Attack = 10 mS", "Expansion Release = 3840 mS".
QString time_constant_text(TimeConstant kind, int step);

// Noise reduction 0 "Off", 1 "Low (7dB)", 2 "Moderate (10dB)", 3 "High (13dB)"; empty
// otherwise (the label keeps its text then).
QString noise_reduction_text(int v);

// Channel captions for channel n (1 to 6).
QString ratioCaption(int n, int ratioValue);       // "Ch 4 Compression Ratio = 2.00 To 1"
QString mpoCaption(int n, int mpoValue);           // "MPO Ch 6 = Off"
QString expThresholdCaption(int n, int expValue);  // "Expan TK Chan 2 = 30dB"
QString thresholdCaption(int n, int tkValue);      // "Comp TK Chan 2 = 50dB"
QString thresholdLabel(int tkValue);               // "50dB"
// The six-channel MPO texts: the kit's table up to 11 ("-20dB").
QString v6_mpo_text(int v);

// A record's gain on a fader of 2 dB steps; an odd gain rounds as the driver rounds it
// (halves away from zero).
int gainFaderValue(int16_t db);
// A High/Low ratio to two decimals (a half to even), in its shortest form: "1.67", "2".
QString ratioLabelText(float ratio);
// "Channel n High Gain Range: <low> to <min>".
QString highGainRangeTip(int n, int lowGain, int highGainMin);
// The value rows' caption by display type: "Atten Val.", "Avg Gain", "Avg Resp.".
QString highLowValueCaption(int displayType);
// The help box of the High/Low panel, lines ended by carriage returns.
QString highLowHelpText();

// The grid points of channel n's band (1 to 6) for the value display.
struct Band {
  int from;
  int to;
};
Band channelBand(int n);
// Average of curve points from..to in double, rounded to whole dB (halves to even).
double curve_band_average(const screenkit::Curve& curve, int from, int to);

// Which preamplifier frames an input shows: 0, 1 the first; 2, 3 the second; others both.
struct PreampFrames {
  bool first;
  bool second;
};
PreampFrames preampFramesFor(int inputMux);

// Entries of the input list (index = input_mux) and of the High/Low display-type list.
const QStringList& inputItems();
const QStringList& highLowDisplayTypes();

}  // namespace veltra6screen
