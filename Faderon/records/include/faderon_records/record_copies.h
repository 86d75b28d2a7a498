// Copies of Faderon's records between sides and programs, and the check of a written Ferrin
// configuration against the one read back. They work on records in memory only.
//
// Every record is passed by reference, source first. A configuration copy takes the always
// group, then, when the reserved-words flag is non-zero, the manufacturer's words, and writes
// the constants its table names (CoilPGM = 4 on the Quorl line and Kelvade 150); the volume
// control and trimmer positions, firmware version, platform id and write-guard word of the
// destination are never changed (the Veltra4 copy takes every field but the write-guard word).
// A program copy copies every parameter of one slot into one slot; both slot numbers are
// checked first (0-3 on the ZK records, 0-4 elsewhere) and an out-of-range slot changes nothing
// and answers false. An ear copy is the configuration copy plus every slot onto the same slot.
#pragma once

#include <cstdint>
#include <string>

#include "faderon_records/driver_records.h"

namespace faderon {

// ---- Configuration copies -------------------------------------------------------------------
void CopyConfig_ZK1(const zk::ZK_Config& src, zk::ZK_Config& dst, int16_t flag);
void CopyConfig_ZK2(const zk::ZK2_Config& src, zk::ZK2_Config& dst, int16_t flag);
void CopyConfig_ZK3(const zk3::ZK3_Config& src, zk3::ZK3_Config& dst, int16_t flag);
void CopyConfig_Ferrin(const ferrin::Ferrin_Config& src, ferrin::Ferrin_Config& dst,
                       int16_t flag);
void CopyConfig_Veltra8(const veltra8::Veltra8_Config& src, veltra8::Veltra8_Config& dst,
                        int16_t flag);
void CopyConfig_Kelvade(const kelvade::Kelvade150_Config& src, kelvade::Kelvade150_Config& dst,
                        int16_t flag);
void CopyConfig_Klvd450(const kelvade450::Kelvade450_Config& src,
                        kelvade450::Kelvade450_Config& dst, int16_t flag);
void CopyConfig_Brisko(const brisko::Brisko_Config& src, brisko::Brisko_Config& dst,
                       int16_t flag);
void CopyConfig_Quorl(const quorl::Quorl_Config& src, quorl::Quorl_Config& dst, int16_t flag);
void CopyConfig_Quorl(const quorlnr::QuorlNR_Config& src, quorlnr::QuorlNR_Config& dst,
                      int16_t flag);
void CopyConfig_QuorlNR2(const quorlnr::QuorlNR_Config2& src, quorlnr::QuorlNR_Config2& dst,
                         int16_t flag);
void CopyConfig_Veltra4(const veltra4::Veltra4_Config& src, veltra4::Veltra4_Config& dst);
void CopyConfig_QuorlDP8(const quorldp8::QuorlDP8_Config& src, quorldp8::QuorlDP8_Config& dst);
void CopyConfig_Veltra6(const Veltra6_Config& src, Veltra6_Config& dst);
// LayoutVersion, ManufacturerID, ModelID and the 94 MANF_reserve words; never the firmware
// version, PassCode or Platform_ID.
void CopyMDA_Veltra6(const Veltra6_MDA& src, Veltra6_MDA& dst);

// ---- Program copies -------------------------------------------------------------------------
bool CopyProgram_ZK1(const zk::ZK_Params& src, zk::ZK_Params& dst, int16_t src_slot,
                     int16_t dst_slot);
bool CopyProgram_ZK2(const zk::ZK2_Params& src, zk::ZK2_Params& dst, int16_t src_slot,
                     int16_t dst_slot);
bool CopyProgram_ZK3(const zk3::ZK3_Params& src, zk3::ZK3_Params& dst, int16_t src_slot,
                     int16_t dst_slot);
// The 43-parameter record of Veltra8 and of Ferrin and Tamsel.
bool CopyProgram_8ch(const veltra8::Veltra8_Params& src, veltra8::Veltra8_Params& dst,
                     int16_t src_slot, int16_t dst_slot);
bool CopyProgram_8ch(const ferrin::Ferrin_Params& src, ferrin::Ferrin_Params& dst,
                     int16_t src_slot, int16_t dst_slot);
bool CopyProgram_Kelvade(const kelvade::Kelvade150_Params& src, kelvade::Kelvade150_Params& dst,
                         int16_t src_slot, int16_t dst_slot);
bool CopyProgram_Klvd450(const kelvade450::Kelvade450_Params& src,
                         kelvade450::Kelvade450_Params& dst, int16_t src_slot, int16_t dst_slot);
bool CopyProgram_Veltra4(const veltra4::Veltra4_Params& src, veltra4::Veltra4_Params& dst,
                         int16_t src_slot, int16_t dst_slot);
bool CopyProgram_Brisko(const brisko::Brisko_Params& src, brisko::Brisko_Params& dst,
                        int16_t src_slot, int16_t dst_slot);
bool CopyProgram_Quorl(const quorl::Quorl_Params& src, quorl::Quorl_Params& dst,
                       int16_t src_slot, int16_t dst_slot);
bool CopyProgram_QuorlNR(const quorlnr::QuorlNR_Params& src, quorlnr::QuorlNR_Params& dst,
                         int16_t src_slot, int16_t dst_slot);
// ActiveProgram and VcPosition are not copied.
bool CopyProgram_Veltra6(const Veltra6_ParamsClassic& src, Veltra6_ParamsClassic& dst,
                         int16_t src_slot, int16_t dst_slot);
// The same on the High/Low-view record: every parameter array, the ratios included.
bool CopyProgram_Veltra6HighLow(const Veltra6_ParamsHighLowGain& src, Veltra6_ParamsHighLowGain& dst,
                                int16_t src_slot, int16_t dst_slot);

// ---- Ear copies -----------------------------------------------------------------------------
void CopyEar_ZK1(const zk::ZK_Config& src_config, zk::ZK_Config& dst_config,
                 const zk::ZK_Params& src_params, zk::ZK_Params& dst_params, int16_t flag);
void CopyEar_ZK2(const zk::ZK2_Config& src_config, zk::ZK2_Config& dst_config,
                 const zk::ZK2_Params& src_params, zk::ZK2_Params& dst_params, int16_t flag);
void CopyEar_ZK3(const zk3::ZK3_Config& src_config, zk3::ZK3_Config& dst_config,
                 const zk3::ZK3_Params& src_params, zk3::ZK3_Params& dst_params, int16_t flag);
void CopyEar_Veltra8(const veltra8::Veltra8_Config& src_config,
                     veltra8::Veltra8_Config& dst_config,
                     const veltra8::Veltra8_Params& src_params,
                     veltra8::Veltra8_Params& dst_params, int16_t flag);
void CopyEar_Ferrin(const ferrin::Ferrin_Config& src_config, ferrin::Ferrin_Config& dst_config,
                    const ferrin::Ferrin_Params& src_params, ferrin::Ferrin_Params& dst_params,
                    int16_t flag);
void CopyEar_Kelvade(const kelvade::Kelvade150_Config& src_config,
                     kelvade::Kelvade150_Config& dst_config,
                     const kelvade::Kelvade150_Params& src_params,
                     kelvade::Kelvade150_Params& dst_params, int16_t flag);
void CopyEar_Klvd450(const kelvade450::Kelvade450_Config& src_config,
                     kelvade450::Kelvade450_Config& dst_config,
                     const kelvade450::Kelvade450_Params& src_params,
                     kelvade450::Kelvade450_Params& dst_params, int16_t flag);
// The flag is not looked at: the Veltra4 configuration copy takes no flag.
void CopyEar_Veltra4(const veltra4::Veltra4_Config& src_config,
                     veltra4::Veltra4_Config& dst_config,
                     const veltra4::Veltra4_Params& src_params,
                     veltra4::Veltra4_Params& dst_params, int16_t flag);
void CopyEar_Brisko(const brisko::Brisko_Config& src_config, brisko::Brisko_Config& dst_config,
                    const brisko::Brisko_Params& src_params, brisko::Brisko_Params& dst_params,
                    int16_t flag);
void CopyEar_Quorl(const quorl::Quorl_Config& src_config, quorl::Quorl_Config& dst_config,
                   const quorl::Quorl_Params& src_params, quorl::Quorl_Params& dst_params,
                   int16_t flag);
// The first QuorlNR configuration record only; the copy dialog copies the second itself.
void CopyEar_QuorlNR(const quorlnr::QuorlNR_Config& src_config,
                     quorlnr::QuorlNR_Config& dst_config,
                     const quorlnr::QuorlNR_Params& src_params,
                     quorlnr::QuorlNR_Params& dst_params, int16_t flag);
// Configuration and every Classic slot; the manufacturer data area too when mda_flag is
// non-zero.
void CopyEar_Veltra6(const Veltra6_Config& src_config, Veltra6_Config& dst_config,
                     const Veltra6_MDA& src_mda, Veltra6_MDA& dst_mda,
                     const Veltra6_ParamsClassic& src_params, Veltra6_ParamsClassic& dst_params,
                     int16_t mda_flag);

// ---- Ferrin configuration check ---------------------------------------------------------------
struct FerrinConfigVerdict {
  bool matched;         // every compared field is equal
  const char* verdict;  // "Good", or the name of the last differing field in compare order
  std::string message;  // the text to show in a message box (OK button, no title)
};

// Compares the configuration read back from the aid with the copy taken before writing, on
// what the write set: AD_Sens, VC_MAP, VC_Range, Dir_Spacing, number_of_programs,
// MANF_ID, Switch_Tone, Low_Batt_Warning, Tone_Frequency, Tone_Level, Tone_Reference,
// Noise_Level, ATC, POL, POD, Cal_Input, Mic_Cal, reserved1, reserved2, MANF_reserve_1-10;
// the calibration words Dir_Spacing, Cal_Input and Mic_Cal only when `calibration_written`
// (the write guard was open). The firmware version and the volume position are the aid's own
// and never compared.
// The message is "Write Config matches Read Config = Good" or
// "Last Config unmatched field = <name>". The caller shows it.
FerrinConfigVerdict CompareConfig_Ferrin(const ferrin::Ferrin_Config& read_back,
                                         const ferrin::Ferrin_Config& written, bool calibration_written);

}  // namespace faderon
