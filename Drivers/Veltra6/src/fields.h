// Field tables of the exported parameter views: per-program fields by channel, band or order.
#pragma once
#include <cstdint>

#include "Veltra6.h"

namespace veltra6 {

using ClassicField = int16_t (Veltra6_ParamsClassic::*)[5];
using HighLowField = int16_t (Veltra6_ParamsHighLowGain::*)[5];

// Pointers to members, one per band. params.*kClassicBEQ[b] gives band b's five per-program
// values, so (params.*kClassicBEQ[0])[2] is BEQ1_gain of program 2. Each entry has the
// ClassicField type, which lets code loop over bands instead of naming twelve fields one by one.
inline constexpr int16_t (Veltra6_ParamsClassic::*kClassicBEQ[12])[5] = {
    &Veltra6_ParamsClassic::BEQ1_gain,
    &Veltra6_ParamsClassic::BEQ2_gain,
    &Veltra6_ParamsClassic::BEQ3_gain,
    &Veltra6_ParamsClassic::BEQ4_gain,
    &Veltra6_ParamsClassic::BEQ5_gain,
    &Veltra6_ParamsClassic::BEQ6_gain,
    &Veltra6_ParamsClassic::BEQ7_gain,
    &Veltra6_ParamsClassic::BEQ8_gain,
    &Veltra6_ParamsClassic::BEQ9_gain,
    &Veltra6_ParamsClassic::BEQ10_gain,
    &Veltra6_ParamsClassic::BEQ11_gain,
    &Veltra6_ParamsClassic::BEQ12_gain,
};
// Channel tables index from 0: channel c sits at index c, so entry 0 is C1_ExpTK and a loop over
// six channels reaches C1 through C6 in order.
inline constexpr int16_t (Veltra6_ParamsClassic::*kClassicExpTK[6])[5] = {
    &Veltra6_ParamsClassic::C1_ExpTK,
    &Veltra6_ParamsClassic::C2_ExpTK,
    &Veltra6_ParamsClassic::C3_ExpTK,
    &Veltra6_ParamsClassic::C4_ExpTK,
    &Veltra6_ParamsClassic::C5_ExpTK,
    &Veltra6_ParamsClassic::C6_ExpTK,
};
// Same channel order as kClassicExpTK, so one channel index selects the matching MPO array.
inline constexpr int16_t (Veltra6_ParamsClassic::*kClassicMPO[6])[5] = {
    &Veltra6_ParamsClassic::C1_MPO,
    &Veltra6_ParamsClassic::C2_MPO,
    &Veltra6_ParamsClassic::C3_MPO,
    &Veltra6_ParamsClassic::C4_MPO,
    &Veltra6_ParamsClassic::C5_MPO,
    &Veltra6_ParamsClassic::C6_MPO,
};
// Classic ratios are int16_t arrays, unlike the float ratios of the high-low view, so this table
// and kHighLowRatio are not interchangeable.
inline constexpr int16_t (Veltra6_ParamsClassic::*kClassicRatio[6])[5] = {
    &Veltra6_ParamsClassic::C1_Ratio,
    &Veltra6_ParamsClassic::C2_Ratio,
    &Veltra6_ParamsClassic::C3_Ratio,
    &Veltra6_ParamsClassic::C4_Ratio,
    &Veltra6_ParamsClassic::C5_Ratio,
    &Veltra6_ParamsClassic::C6_Ratio,
};
// Same channel order as the other classic channel tables.
inline constexpr int16_t (Veltra6_ParamsClassic::*kClassicTK[6])[5] = {
    &Veltra6_ParamsClassic::C1_TK,
    &Veltra6_ParamsClassic::C2_TK,
    &Veltra6_ParamsClassic::C3_TK,
    &Veltra6_ParamsClassic::C4_TK,
    &Veltra6_ParamsClassic::C5_TK,
    &Veltra6_ParamsClassic::C6_TK,
};
// The seventeen per-program fields that belong to no band or channel. Their order is shared with
// kHighLowTail and kTailNames, so index i names the same field in all three tables.
inline constexpr int16_t (Veltra6_ParamsClassic::*kClassicTail[17])[5] = {
    &Veltra6_ParamsClassic::Exp_Attack,
    &Veltra6_ParamsClassic::Exp_Ratio,
    &Veltra6_ParamsClassic::Exp_Release,
    &Veltra6_ParamsClassic::FBC_Enable,
    &Veltra6_ParamsClassic::input_mux,
    &Veltra6_ParamsClassic::matrix_gain,
    &Veltra6_ParamsClassic::MPO_Attack,
    &Veltra6_ParamsClassic::MPO_Release,
    &Veltra6_ParamsClassic::Noise_Reduction,
    &Veltra6_ParamsClassic::preamp_gain0,
    &Veltra6_ParamsClassic::preamp_gain1,
    &Veltra6_ParamsClassic::TimeConstants1,
    &Veltra6_ParamsClassic::TimeConstants2,
    &Veltra6_ParamsClassic::TimeConstants3,
    &Veltra6_ParamsClassic::TimeConstants4,
    &Veltra6_ParamsClassic::TimeConstants5,
    &Veltra6_ParamsClassic::TimeConstants6,
};
// Same band order as kClassicBEQ, so a band index picks the same band in both views.
inline constexpr int16_t (Veltra6_ParamsHighLowGain::*kHighLowBEQ[12])[5] = {
    &Veltra6_ParamsHighLowGain::BEQ1_gain,
    &Veltra6_ParamsHighLowGain::BEQ2_gain,
    &Veltra6_ParamsHighLowGain::BEQ3_gain,
    &Veltra6_ParamsHighLowGain::BEQ4_gain,
    &Veltra6_ParamsHighLowGain::BEQ5_gain,
    &Veltra6_ParamsHighLowGain::BEQ6_gain,
    &Veltra6_ParamsHighLowGain::BEQ7_gain,
    &Veltra6_ParamsHighLowGain::BEQ8_gain,
    &Veltra6_ParamsHighLowGain::BEQ9_gain,
    &Veltra6_ParamsHighLowGain::BEQ10_gain,
    &Veltra6_ParamsHighLowGain::BEQ11_gain,
    &Veltra6_ParamsHighLowGain::BEQ12_gain,
};
// Same channel order as kClassicExpTK, so an expansion threshold moves between views at the same
// index.
inline constexpr int16_t (Veltra6_ParamsHighLowGain::*kHighLowExpTK[6])[5] = {
    &Veltra6_ParamsHighLowGain::C1_ExpTK,
    &Veltra6_ParamsHighLowGain::C2_ExpTK,
    &Veltra6_ParamsHighLowGain::C3_ExpTK,
    &Veltra6_ParamsHighLowGain::C4_ExpTK,
    &Veltra6_ParamsHighLowGain::C5_ExpTK,
    &Veltra6_ParamsHighLowGain::C6_ExpTK,
};
// The high-low view has three per-channel gain tables (high, high minimum and low), and all three
// keep the same channel order.
inline constexpr int16_t (Veltra6_ParamsHighLowGain::*kHighLowHighGain[6])[5] = {
    &Veltra6_ParamsHighLowGain::C1_HighGain,
    &Veltra6_ParamsHighLowGain::C2_HighGain,
    &Veltra6_ParamsHighLowGain::C3_HighGain,
    &Veltra6_ParamsHighLowGain::C4_HighGain,
    &Veltra6_ParamsHighLowGain::C5_HighGain,
    &Veltra6_ParamsHighLowGain::C6_HighGain,
};
inline constexpr int16_t (Veltra6_ParamsHighLowGain::*kHighLowHighGainMin[6])[5] = {
    &Veltra6_ParamsHighLowGain::C1_HighGainMin,
    &Veltra6_ParamsHighLowGain::C2_HighGainMin,
    &Veltra6_ParamsHighLowGain::C3_HighGainMin,
    &Veltra6_ParamsHighLowGain::C4_HighGainMin,
    &Veltra6_ParamsHighLowGain::C5_HighGainMin,
    &Veltra6_ParamsHighLowGain::C6_HighGainMin,
};
// These entries point at float arrays, so this table has its own element type and does not fit the
// HighLowField alias.
inline constexpr float (Veltra6_ParamsHighLowGain::*kHighLowRatio[6])[5] = {
    &Veltra6_ParamsHighLowGain::C1_Ratio,
    &Veltra6_ParamsHighLowGain::C2_Ratio,
    &Veltra6_ParamsHighLowGain::C3_Ratio,
    &Veltra6_ParamsHighLowGain::C4_Ratio,
    &Veltra6_ParamsHighLowGain::C5_Ratio,
    &Veltra6_ParamsHighLowGain::C6_Ratio,
};
inline constexpr int16_t (Veltra6_ParamsHighLowGain::*kHighLowLowGain[6])[5] = {
    &Veltra6_ParamsHighLowGain::C1_LowGain,
    &Veltra6_ParamsHighLowGain::C2_LowGain,
    &Veltra6_ParamsHighLowGain::C3_LowGain,
    &Veltra6_ParamsHighLowGain::C4_LowGain,
    &Veltra6_ParamsHighLowGain::C5_LowGain,
    &Veltra6_ParamsHighLowGain::C6_LowGain,
};
inline constexpr int16_t (Veltra6_ParamsHighLowGain::*kHighLowMPO[6])[5] = {
    &Veltra6_ParamsHighLowGain::C1_MPO,
    &Veltra6_ParamsHighLowGain::C2_MPO,
    &Veltra6_ParamsHighLowGain::C3_MPO,
    &Veltra6_ParamsHighLowGain::C4_MPO,
    &Veltra6_ParamsHighLowGain::C5_MPO,
    &Veltra6_ParamsHighLowGain::C6_MPO,
};
inline constexpr int16_t (Veltra6_ParamsHighLowGain::*kHighLowTK[6])[5] = {
    &Veltra6_ParamsHighLowGain::C1_TK,
    &Veltra6_ParamsHighLowGain::C2_TK,
    &Veltra6_ParamsHighLowGain::C3_TK,
    &Veltra6_ParamsHighLowGain::C4_TK,
    &Veltra6_ParamsHighLowGain::C5_TK,
    &Veltra6_ParamsHighLowGain::C6_TK,
};
// Must keep the same order as kClassicTail and kTailNames; reordering only one of them would pair
// a field with another field's name.
inline constexpr int16_t (Veltra6_ParamsHighLowGain::*kHighLowTail[17])[5] = {
    &Veltra6_ParamsHighLowGain::Exp_Attack,
    &Veltra6_ParamsHighLowGain::Exp_Ratio,
    &Veltra6_ParamsHighLowGain::Exp_Release,
    &Veltra6_ParamsHighLowGain::FBC_Enable,
    &Veltra6_ParamsHighLowGain::input_mux,
    &Veltra6_ParamsHighLowGain::matrix_gain,
    &Veltra6_ParamsHighLowGain::MPO_Attack,
    &Veltra6_ParamsHighLowGain::MPO_Release,
    &Veltra6_ParamsHighLowGain::Noise_Reduction,
    &Veltra6_ParamsHighLowGain::preamp_gain0,
    &Veltra6_ParamsHighLowGain::preamp_gain1,
    &Veltra6_ParamsHighLowGain::TimeConstants1,
    &Veltra6_ParamsHighLowGain::TimeConstants2,
    &Veltra6_ParamsHighLowGain::TimeConstants3,
    &Veltra6_ParamsHighLowGain::TimeConstants4,
    &Veltra6_ParamsHighLowGain::TimeConstants5,
    &Veltra6_ParamsHighLowGain::TimeConstants6,
};

// Field names as text, indexed by the shared tail index. For example, index 5 is "matrix_gain",
// which matches matrix_gain at index 5 of both tail tables.
inline constexpr const char *kTailNames[17] = {
    "Exp_Attack",
    "Exp_Ratio",
    "Exp_Release",
    "FBC_Enable",
    "input_mux",
    "matrix_gain",
    "MPO_Attack",
    "MPO_Release",
    "Noise_Reduction",
    "preamp_gain0",
    "preamp_gain1",
    "TimeConstants1",
    "TimeConstants2",
    "TimeConstants3",
    "TimeConstants4",
    "TimeConstants5",
    "TimeConstants6",
};

}  // namespace veltra6
