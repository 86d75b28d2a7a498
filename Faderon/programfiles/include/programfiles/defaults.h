// Default records: what the fitting screens fill both sides with when they open in
// simulation. Each procedure fills the one record it is given; side (0 or 1) only chooses the
// entry of faderon::State().SelectedManufacturer that goes into the manufacturer field,
// limited to the drivers' largest manufacturer number (kMaxManufacturer).
#pragma once

#include <cstdint>

#include "faderon_records/driver_records.h"

namespace programfiles {

inline constexpr int16_t kMaxManufacturer = 255;

// Eight-channel parameters of Veltra8, and of Ferrin and Tamsel (same layout).
// ZK1: every program the same. The configuration's program count, switch mode, ten map words
// (all but TG_MAP), VC_MAP, aux1, aux3 and MANF_ID become 0; TG_MAP, the trimmer directions
// and positions, VC_pos_4, the reserved and firmware words keep their values.
void DefaultParams_ZK1(zk::ZK_Params& params);
void DefaultConfig_ZK1(zk::ZK_Config& config);

// ZK3 and ZK2: every program the same (compression mode 7 on ZK3, 0 on ZK2). The
// configuration's KVO reserved words, reserved word and write guard keep their values; every
// other word takes its default, MANF_ID the side's manufacturer.
void DefaultParams_ZK3(zk3::ZK3_Params& params);
void DefaultConfig_ZK3(zk3::ZK3_Config& config, int16_t side);
void DefaultParams_ZK2(zk::ZK2_Params& params);
void DefaultConfig_ZK2(zk::ZK2_Config& config, int16_t side);

void DefaultParams_8ch(veltra8::Veltra8_Params& params);
void DefaultParams_8ch(ferrin::Ferrin_Params& params);
void DefaultConfig_Veltra8(veltra8::Veltra8_Config& config, int16_t side);

void DefaultConfig_Ferrin(ferrin::Ferrin_Config& config, int16_t side);
void DefaultConfig_Tamsel(ferrin::Ferrin_Config& config, int16_t side);

void DefaultParams_Veltra6(Veltra6_ParamsClassic& params);
void DefaultConfig_Veltra6(Veltra6_Config& config);
void DefaultMDA_Veltra6(Veltra6_MDA& mda, int16_t side);

void DefaultParams_Klvd450(kelvade450::Kelvade450_Params& params);
void DefaultConfig_Klvd450(kelvade450::Kelvade450_Config& config);

// The Quorl line and Kelvade 150. Fields the fitting screen keeps (reserved words, the write
// guard, QuorlDP8's fourth trimmer and most of its aid-wide words, noise reduction and
// calibration) are left as they are.
void DefaultParams_Quorl(quorl::Quorl_Params& params);
void DefaultConfig_Quorl(quorl::Quorl_Config& config, int16_t side);
void DefaultParams_QuorlNR(quorlnr::QuorlNR_Params& params);
void DefaultConfig_QuorlNR(quorlnr::QuorlNR_Config& config, int16_t side);
void DefaultConfig_QuorlNR2(quorlnr::QuorlNR_Config2& config, int16_t side);
void DefaultParams_QuorlDP8(quorldp8::QuorlDP8_Params& params);
void DefaultConfig_QuorlDP8(quorldp8::QuorlDP8_Config& config, int16_t side);
void DefaultParams_Kelvade150(kelvade::Kelvade150_Params& params);
void DefaultConfig_Kelvade150(kelvade::Kelvade150_Config& config, int16_t side);

// Brisko: FBC_Enable, the reserved words and the write guard keep their values.
void DefaultParams_Brisko(brisko::Brisko_Params& params);
void DefaultConfig_Brisko(brisko::Brisko_Config& config, int16_t side);

void DefaultParams_Veltra4(veltra4::Veltra4_Params& params);
// clearPositions non-zero also sets Active_PGM, T1_POS, T2_POS and VC_Pos to 0.
void DefaultConfig_Veltra4(veltra4::Veltra4_Config& config, int16_t clearPositions);

}  // namespace programfiles
