// What the ZK1 screen's controls say: the value labels of its faders, the entries of its
// lists, and the manufacturer number that shows the resonance-boost controls.
#pragma once

#include "screenkit/four_channel_texts.h"
#include "screenkit/value_texts.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace zk1screen {

// The one manufacturer number whose aids show the resonance-boost controls (special mode).
inline constexpr int16_t kSpecialManufacturer = 0x4B;

// Value labels by fader value; the last text stands for every value beyond the list.
QString lowCutCornerText(int v);  // lblLCFC: "200Hz" .. "3kHz"
QString highCutText(int v);       // lblHCFC and lblRB: "Off", "4kHz" .. "1.25kHz"
QString notchText(int v);         // lblFN: "Off", "4.5kHz" .. "2kHz"
QString crossoverText(int v);     // 1000 + 500 v Hz, 7000 Hz from 6 on
// The labels the ZK screens share.
using screenkit::zk::expansionText;
using screenkit::zk::mpoText;
using screenkit::zk::thresholdText;
inline QString matrixGainText(int v) { return screenkit::fourch::matrix_gain_text(v); }  // "-25", "0"

// The sixteen entries of the two channels' time-constant lists and the MPO's two.
const QStringList& timeConstantItems();
const QStringList& mpoTimeConstantItems();

// The serial-number box: the side's words MANF_reserve_1, _3 and _4 as eight digits; and an
// edit of exactly eight digits back into the three words (false: anything else, stored
// nowhere).
QString serialNumberText(int32_t reserve1, int32_t reserve3, int32_t reserve4);
bool parseSerialNumber(const QString& text, int32_t& reserve1, int32_t& reserve3, int32_t& reserve4);

}  // namespace zk1screen
