// Value texts that several screens' compression controls share; a value outside a table
// gives an empty text.
#pragma once

#include <QString>
#include <QStringList>

namespace screenkit {

// Compression-ratio fader 0 to 15: "1.00" ... "4.00" (1 / (1 - k/20), two decimals).
QString comp_ratio_text(int k);
// MPO fader: 0 "Off", 1 "0dB", 2 "-2dB" ... 15 "-28dB"; with `last`, empty beyond it (the
// six-channel screens stop at 11, "-20dB").
QString mpo_text(int k);
QString mpo_text(int k, int last);
// The nine entries of a compression-mode list (index = TimeConstants).
const QStringList& compressionModeItems();

// The ZK screens' labels; a value beyond a table shows its nearest end.
namespace zk {
// Compression threshold 40 + 5 x v dB: "40dB" .. "70dB".
QString thresholdText(int v);
// Expansion threshold: "Off", "40dB", "45dB", "50dB".
QString expansionText(int v);
// MPO: "Off", "0dB", "-4dB" .. "-20dB".
QString mpoText(int v);
}  // namespace zk

}  // namespace screenkit
