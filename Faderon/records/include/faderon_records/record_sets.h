// Faderon's per-platform record sets: for every platform the aid's records of both sides,
// kept for the whole run. Parameter and configuration arrays hold one record per side (0 left,
// 1 right); identity arrays hold three (left, right, and the scratch record of the re-detect
// before a load); the saved copies hold the copy dialog's undo snapshot and the configuration
// that the re-detect keeps while it detects again. Everything starts zeroed.
#pragma once

#include <array>
#include <cstdint>

#include "faderon_records/driver_records.h"

namespace faderon {

template <class T>
using PerSide = std::array<T, 2>;
// Left, right, re-detect scratch.
template <class T>
using IdentitySlots = std::array<T, 3>;
inline constexpr int kScratchIdentity = 2;

struct RecordSets {
  // ZK1 (platform code 1); ZK1Detect serves ZK2 aids too.
  PerSide<zk::ZK_Params> ZK1Params{};
  PerSide<zk::ZK_Config> ZK1Config{};
  IdentitySlots<zk::ZK_Detect_data> ZK1Detect{};
  PerSide<zk::ZK_Params> ZK1ParamsSaved{};
  PerSide<zk::ZK_Config> ZK1ConfigSaved{};

  // ZK2 (2)
  PerSide<zk::ZK2_Params> ZK2Params{};
  PerSide<zk::ZK2_Config> ZK2Config{};
  PerSide<zk::ZK2_Params> ZK2ParamsSaved{};
  PerSide<zk::ZK2_Config> ZK2ConfigSaved{};

  // ZK3 (3)
  PerSide<zk3::ZK3_Params> ZK3Params{};
  PerSide<zk3::ZK3_Config> ZK3Config{};
  IdentitySlots<zk3::ZK3_Detect_data> ZK3Detect{};
  PerSide<zk3::ZK3_Params> ZK3ParamsSaved{};
  PerSide<zk3::ZK3_Config> ZK3ConfigSaved{};

  // Brisko (4)
  PerSide<brisko::Brisko_Params> BriskoParams{};
  PerSide<brisko::Brisko_Config> BriskoConfig{};
  IdentitySlots<brisko::Brisko_Detect_data> BriskoDetect{};
  PerSide<brisko::Brisko_Params> BriskoParamsSaved{};
  PerSide<brisko::Brisko_Config> BriskoConfigSaved{};

  // Quorl (5)
  PerSide<quorl::Quorl_Params> QuorlParams{};
  PerSide<quorl::Quorl_Config> QuorlConfig{};
  IdentitySlots<quorl::Quorl_Detect_data> QuorlDetect{};
  PerSide<quorl::Quorl_Params> QuorlParamsSaved{};
  PerSide<quorl::Quorl_Config> QuorlConfigSaved{};

  // Ferrin and Tamsel (6), with the two per-side values kept beside the configuration and
  // the "Write and Verify" copy of the configuration dialog.
  PerSide<ferrin::Ferrin_Params> FerrinParams{};
  PerSide<ferrin::Ferrin_Config> FerrinConfig{};
  IdentitySlots<ferrin::Ferrin_Detect_data> FerrinDetect{};
  PerSide<ferrin::Ferrin_Params> FerrinParamsSaved{};
  PerSide<ferrin::Ferrin_Config> FerrinConfigSaved{};
  PerSide<int16_t> FerrinVcStart{};  // volume-control start-up position
  PerSide<int16_t> AutoSaveFlag{};   // auto-save flag 0/1; the Veltra6 screen uses it too
  ferrin::Ferrin_Config FerrinVerifyConfig{};

  // QuorlNR (7): the first configuration layout for firmware major 1, the second for 2 or more.
  PerSide<quorlnr::QuorlNR_Params> QuorlNRParams{};
  PerSide<quorlnr::QuorlNR_Config> QuorlNRConfig{};
  PerSide<quorlnr::QuorlNR_Config2> QuorlNRConfig2{};
  IdentitySlots<quorlnr::QuorlNR_Detect_data> QuorlNRDetect{};
  PerSide<quorlnr::QuorlNR_Params> QuorlNRParamsSaved{};
  PerSide<quorlnr::QuorlNR_Config> QuorlNRConfigSaved{};
  PerSide<quorlnr::QuorlNR_Config2> QuorlNRConfig2Saved{};

  // QuorlDP8 (8): one saved configuration for both sides.
  PerSide<quorldp8::QuorlDP8_Params> QuorlDP8Params{};
  PerSide<quorldp8::QuorlDP8_Config> QuorlDP8Config{};
  IdentitySlots<quorldp8::QuorlDP8_Detect_data> QuorlDP8Detect{};
  quorldp8::QuorlDP8_Config QuorlDP8ConfigSaved{};

  // Kelvade 150 (9)
  PerSide<kelvade::Kelvade150_Params> KelvadeParams{};
  PerSide<kelvade::Kelvade150_Config> KelvadeConfig{};
  IdentitySlots<kelvade::Kelvade150_Detect_data> KelvadeDetect{};
  PerSide<kelvade::Kelvade150_Params> KelvadeParamsSaved{};
  PerSide<kelvade::Kelvade150_Config> KelvadeConfigSaved{};

  // Platform code 10 (CorvaneEG) has no record set in Faderon.

  // Kelvade450 (11)
  PerSide<kelvade450::Kelvade450_Params> Klvd450Params{};
  PerSide<kelvade450::Kelvade450_Config> Klvd450Config{};
  IdentitySlots<kelvade450::Kelvade450_Detect_data> Klvd450Detect{};
  PerSide<kelvade450::Kelvade450_Params> Klvd450ParamsSaved{};
  PerSide<kelvade450::Kelvade450_Config> Klvd450ConfigSaved{};

  // Veltra6 (12): the Classic and the High/Low parameter views.
  PerSide<Veltra6_ParamsClassic> Veltra6Params{};
  PerSide<Veltra6_ParamsHighLowGain> Veltra6HighLowParams{};
  PerSide<Veltra6_Config> Veltra6Config{};
  IdentitySlots<Veltra6_Detect_data> Veltra6Detect{};
  PerSide<Veltra6_ParamsClassic> Veltra6ParamsSaved{};
  PerSide<Veltra6_ParamsHighLowGain> Veltra6HighLowParamsSaved{};  // the copy dialog's undo
  PerSide<Veltra6_Config> Veltra6ConfigSaved{};
  PerSide<Veltra6_MDA> Veltra6MDA{};
  PerSide<Veltra6_MDA> Veltra6MDASaved{};

  // Veltra4 (13)
  PerSide<veltra4::Veltra4_Params> Veltra4Params{};
  PerSide<veltra4::Veltra4_Config> Veltra4Config{};
  IdentitySlots<veltra4::Generic_Detect_data> Veltra4Detect{};
  PerSide<veltra4::Veltra4_Params> Veltra4ParamsSaved{};
  PerSide<veltra4::Veltra4_Config> Veltra4ConfigSaved{};
  PerSide<veltra4::Veltra4_MDA> Veltra4MDA{};

  // Veltra8 (14); Veltra8Detect also receives the generic identity of every aid at detection.
  PerSide<veltra8::Veltra8_Params> Veltra8Params{};
  PerSide<veltra8::Veltra8_Config> Veltra8Config{};
  IdentitySlots<veltra8::Generic_Detect_data> Veltra8Detect{};
  PerSide<veltra8::Veltra8_Params> Veltra8ParamsSaved{};
  PerSide<veltra8::Veltra8_Config> Veltra8ConfigSaved{};
};

// The one process-wide instance.
RecordSets& Records();

}  // namespace faderon
