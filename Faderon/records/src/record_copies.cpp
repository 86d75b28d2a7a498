#include "faderon_records/record_copies.h"

#include <cstring>

#include "faderon_records/copy_tables.h"

namespace faderon {

namespace t = copy_tables;

// ---- Configuration copies -------------------------------------------------------------------
void CopyConfig_ZK1(const zk::ZK_Config& s, zk::ZK_Config& d, int16_t flag) {
  copy_config(t::zk1::config, s, d, flag);
}
void CopyConfig_ZK2(const zk::ZK2_Config& s, zk::ZK2_Config& d, int16_t flag) {
  copy_config(t::zk2::config, s, d, flag);
}
void CopyConfig_ZK3(const zk3::ZK3_Config& s, zk3::ZK3_Config& d, int16_t flag) {
  copy_config(t::zk3::config, s, d, flag);
}
void CopyConfig_Ferrin(const ferrin::Ferrin_Config& s, ferrin::Ferrin_Config& d, int16_t flag) {
  copy_config(t::ferrin::config, s, d, flag);
}
void CopyConfig_Veltra8(const veltra8::Veltra8_Config& s, veltra8::Veltra8_Config& d,
                        int16_t flag) {
  copy_config(t::veltra8::config, s, d, flag);
}
void CopyConfig_Kelvade(const kelvade::Kelvade150_Config& s, kelvade::Kelvade150_Config& d,
                        int16_t flag) {
  copy_config(t::kelvade::config, s, d, flag);
}
void CopyConfig_Klvd450(const kelvade450::Kelvade450_Config& s, kelvade450::Kelvade450_Config& d,
                        int16_t flag) {
  copy_config(t::klvd450::config, s, d, flag);
}
void CopyConfig_Brisko(const brisko::Brisko_Config& s, brisko::Brisko_Config& d, int16_t flag) {
  copy_config(t::brisko::config, s, d, flag);
}
void CopyConfig_Quorl(const quorl::Quorl_Config& s, quorl::Quorl_Config& d, int16_t flag) {
  copy_config(t::quorl::config, s, d, flag);
}
void CopyConfig_Quorl(const quorlnr::QuorlNR_Config& s, quorlnr::QuorlNR_Config& d,
                      int16_t flag) {
  copy_config(t::quorlnr::config, s, d, flag);
}
void CopyConfig_QuorlNR2(const quorlnr::QuorlNR_Config2& s, quorlnr::QuorlNR_Config2& d,
                         int16_t flag) {
  copy_config(t::quorlnr2::config, s, d, flag);
}
void CopyConfig_Veltra4(const veltra4::Veltra4_Config& s, veltra4::Veltra4_Config& d) {
  copy_config(t::veltra4::config, s, d, 0);
}
void CopyConfig_QuorlDP8(const quorldp8::QuorlDP8_Config& s, quorldp8::QuorlDP8_Config& d) {
  copy_config(t::quorldp8::config, s, d, 0);
}
void CopyConfig_Veltra6(const Veltra6_Config& s, Veltra6_Config& d) {
  copy_config(t::veltra6::config, s, d, 0);
}
void CopyMDA_Veltra6(const Veltra6_MDA& s, Veltra6_MDA& d) {
  copy_config(t::veltra6_mda::config, s, d, 0);
}

// ---- Program copies -------------------------------------------------------------------------
bool CopyProgram_ZK1(const zk::ZK_Params& s, zk::ZK_Params& d, int16_t from, int16_t to) {
  return copy_program(t::zk1::program, s, d, from, to);
}
bool CopyProgram_ZK2(const zk::ZK2_Params& s, zk::ZK2_Params& d, int16_t from, int16_t to) {
  return copy_program(t::zk2::program, s, d, from, to);
}
bool CopyProgram_ZK3(const zk3::ZK3_Params& s, zk3::ZK3_Params& d, int16_t from, int16_t to) {
  return copy_program(t::zk3::program, s, d, from, to);
}
bool CopyProgram_8ch(const veltra8::Veltra8_Params& s, veltra8::Veltra8_Params& d, int16_t from,
                     int16_t to) {
  return copy_program(t::veltra8::program, s, d, from, to);
}
bool CopyProgram_8ch(const ferrin::Ferrin_Params& s, ferrin::Ferrin_Params& d, int16_t from,
                     int16_t to) {
  return copy_program(t::ferrin::program, s, d, from, to);
}
bool CopyProgram_Kelvade(const kelvade::Kelvade150_Params& s, kelvade::Kelvade150_Params& d,
                         int16_t from, int16_t to) {
  return copy_program(t::kelvade::program, s, d, from, to);
}
bool CopyProgram_Klvd450(const kelvade450::Kelvade450_Params& s, kelvade450::Kelvade450_Params& d,
                         int16_t from, int16_t to) {
  return copy_program(t::klvd450::program, s, d, from, to);
}
bool CopyProgram_Veltra4(const veltra4::Veltra4_Params& s, veltra4::Veltra4_Params& d,
                         int16_t from, int16_t to) {
  return copy_program(t::veltra4::program, s, d, from, to);
}
bool CopyProgram_Brisko(const brisko::Brisko_Params& s, brisko::Brisko_Params& d, int16_t from,
                        int16_t to) {
  return copy_program(t::brisko::program, s, d, from, to);
}
bool CopyProgram_Quorl(const quorl::Quorl_Params& s, quorl::Quorl_Params& d, int16_t from,
                       int16_t to) {
  return copy_program(t::quorl::program, s, d, from, to);
}
bool CopyProgram_QuorlNR(const quorlnr::QuorlNR_Params& s, quorlnr::QuorlNR_Params& d,
                         int16_t from, int16_t to) {
  return copy_program(t::quorlnr::program, s, d, from, to);
}
bool CopyProgram_Veltra6(const Veltra6_ParamsClassic& s, Veltra6_ParamsClassic& d, int16_t from,
                         int16_t to) {
  return copy_program(t::veltra6_classic::program, s, d, from, to);
}

// ---- Ear copies -----------------------------------------------------------------------------
void CopyEar_ZK1(const zk::ZK_Config& sc, zk::ZK_Config& dc, const zk::ZK_Params& sp,
                 zk::ZK_Params& dp, int16_t flag) {
  copy_ear(t::zk1::config, t::zk1::program, sc, dc, sp, dp, flag);
}
void CopyEar_ZK2(const zk::ZK2_Config& sc, zk::ZK2_Config& dc, const zk::ZK2_Params& sp,
                 zk::ZK2_Params& dp, int16_t flag) {
  copy_ear(t::zk2::config, t::zk2::program, sc, dc, sp, dp, flag);
}
void CopyEar_ZK3(const zk3::ZK3_Config& sc, zk3::ZK3_Config& dc, const zk3::ZK3_Params& sp,
                 zk3::ZK3_Params& dp, int16_t flag) {
  copy_ear(t::zk3::config, t::zk3::program, sc, dc, sp, dp, flag);
}
void CopyEar_Veltra8(const veltra8::Veltra8_Config& sc, veltra8::Veltra8_Config& dc,
                     const veltra8::Veltra8_Params& sp, veltra8::Veltra8_Params& dp,
                     int16_t flag) {
  copy_ear(t::veltra8::config, t::veltra8::program, sc, dc, sp, dp, flag);
}
void CopyEar_Ferrin(const ferrin::Ferrin_Config& sc, ferrin::Ferrin_Config& dc,
                    const ferrin::Ferrin_Params& sp, ferrin::Ferrin_Params& dp, int16_t flag) {
  copy_ear(t::ferrin::config, t::ferrin::program, sc, dc, sp, dp, flag);
}
void CopyEar_Kelvade(const kelvade::Kelvade150_Config& sc, kelvade::Kelvade150_Config& dc,
                     const kelvade::Kelvade150_Params& sp, kelvade::Kelvade150_Params& dp,
                     int16_t flag) {
  copy_ear(t::kelvade::config, t::kelvade::program, sc, dc, sp, dp, flag);
}
void CopyEar_Klvd450(const kelvade450::Kelvade450_Config& sc, kelvade450::Kelvade450_Config& dc,
                     const kelvade450::Kelvade450_Params& sp, kelvade450::Kelvade450_Params& dp,
                     int16_t flag) {
  copy_ear(t::klvd450::config, t::klvd450::program, sc, dc, sp, dp, flag);
}
void CopyEar_Veltra4(const veltra4::Veltra4_Config& sc, veltra4::Veltra4_Config& dc,
                     const veltra4::Veltra4_Params& sp, veltra4::Veltra4_Params& dp,
                     int16_t /*flag*/) {
  copy_ear(t::veltra4::config, t::veltra4::program, sc, dc, sp, dp, 0);
}
void CopyEar_Brisko(const brisko::Brisko_Config& sc, brisko::Brisko_Config& dc,
                    const brisko::Brisko_Params& sp, brisko::Brisko_Params& dp, int16_t flag) {
  copy_ear(t::brisko::config, t::brisko::program, sc, dc, sp, dp, flag);
}
void CopyEar_Quorl(const quorl::Quorl_Config& sc, quorl::Quorl_Config& dc,
                   const quorl::Quorl_Params& sp, quorl::Quorl_Params& dp, int16_t flag) {
  copy_ear(t::quorl::config, t::quorl::program, sc, dc, sp, dp, flag);
}
void CopyEar_QuorlNR(const quorlnr::QuorlNR_Config& sc, quorlnr::QuorlNR_Config& dc,
                     const quorlnr::QuorlNR_Params& sp, quorlnr::QuorlNR_Params& dp,
                     int16_t flag) {
  copy_ear(t::quorlnr::config, t::quorlnr::program, sc, dc, sp, dp, flag);
}
void CopyEar_Veltra6(const Veltra6_Config& sc, Veltra6_Config& dc, const Veltra6_MDA& sm,
                     Veltra6_MDA& dm, const Veltra6_ParamsClassic& sp, Veltra6_ParamsClassic& dp,
                     int16_t mda_flag) {
  copy_ear(t::veltra6::config, t::veltra6_classic::program, sc, dc, sp, dp, 0);
  if (mda_flag != 0) CopyMDA_Veltra6(sm, dm);
}

// ---- Ferrin configuration check ---------------------------------------------------------------
FerrinConfigVerdict CompareConfig_Ferrin(const ferrin::Ferrin_Config& read_back,
                                         const ferrin::Ferrin_Config& written) {
  const auto* a = reinterpret_cast<const std::byte*>(&read_back);
  const auto* b = reinterpret_cast<const std::byte*>(&written);
  const char* last = nullptr;
  for (const FieldRule& f : t::ferrin::compared)
    if (std::memcmp(a + f.offset, b + f.offset, f.size) != 0) last = f.name;
  if (last == nullptr)
    return {true, "Good", "Write Config matches Read Config = Good"};
  return {false, last, std::string("Last Config unmatched field = ") + last};
}

}  // namespace faderon
