// Value labels and small rules of the four-channel screens' program controls. A position
// beyond a table's last entry shows that last entry, unless said otherwise.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace screenkit::fourch {

// Compression threshold 0 "45dB" .. 5 "70dB", else "75dB".
QString threshold_text(int v);
// The same seven steps of 5 dB from another first level ("40dB" .. "70dB" from 40).
QString threshold_text(int v, int firstDb);
// Low cut 0 "200Hz", 1 "500Hz", 2 "750Hz", 3 "1kHz", 4 "1.5kHz", 5 "2kHz", else "3kHz".
QString low_cut_text(int v);
// High cut 0 "Off", 1 "4kHz", 2 "3.15kHz", 3 "2.5kHz", 4 "2kHz", 5 "1.6kHz", else "1.25kHz".
QString high_cut_text(int v);
// MPO 0 "0dB", 1 "-4dB" .. 5 "-20dB", else "-24dB".
QString mpo_level_text(int v);
// Noise reduction 0 "Off", 1 "Low (7dB)", 2 "Medium (10dB)", 3 "High (13dB)"; none beyond
// (the label keeps its text).
std::optional<QString> noise_reduction_text(int v);
// The overall gain's label: the position negated ("0", "-25").
QString matrix_gain_text(int v);

// The 32 entries of the calibration list: "-0 dB", "-0.1 dB" .. "-3.1 dB".
const QStringList& calibrationItems();
// Captions of the ratio faders' positions 0 to 6: "1.0 : 1" .. "4.0 : 1".
const QStringList& ratioCaptions();
// Captions of the preamplifier faders' positions 0 to 7: "0", "12" .. "30 dB".
const QStringList& preampCaptions();
// Input-select options 0 to 5: "DAI", "MIC1 (Front)", "TC", "MIC2 (Rear)", "Hyper Cardiod",
// "DAI+MIC2".
const QStringList& inputSelectItems();
// Equaliser fader tooltips 1 to 12 are the kit's eqBandTooltip.

// Which preamplifier frames an input shows: 0, 1 the first; 2, 3 the second; 4, 5 both;
// none (frames unchanged) for any other input.
struct PreampFrames {
  bool first;
  bool second;
};
std::optional<PreampFrames> preamp_frames(int inputMux);
// The same for a screen with more inputs: every input from 4 up to the last shows both.
std::optional<PreampFrames> preamp_frames(int inputMux, int inputs);

// The volume control of a range code (0 to 4 for 50 to 10 dB): rangeDb = 10 x code - 50;
// the setting at a position of the 31-step fader, rangeDb / 31 x position (single precision).
double vc_range_db(int rangeCode);
float vc_setting_db(int rangeCode, int position);
// "-50 dB" and "-12.9 dB" ("0.0 dB" at position 0).
QString vc_bottom_text(int rangeCode);
QString vc_setting_text(int rangeCode, int position);

// The adjust-all step of a row from the up-down's value: the ratio row -1 when it is above 0
// (towards the top), else +1; the equaliser row +1 when above 0, else -1.
inline int ratio_row_step(int upDownValue) { return upDownValue > 0 ? -1 : 1; }
inline int eq_row_step(int upDownValue) { return upDownValue > 0 ? 1 : -1; }

}  // namespace screenkit::fourch
