/*
 * Builds each platform's record copies as thin wrappers that hand a record and its copy tables to
 * the table-driven routines. The configuration copies run with or without the calibration flag,
 * the program copies go from one slot to another, and the ear copies do the configuration copy
 * plus the parameter record. The Veltra4 and Veltra6 ear copies and the Veltra6 High/Low program
 * copy are written out by hand. The Ferrin check compares a read-back configuration with what was
 * written, field by field in table order. CopyConfig_Quorl and CopyProgram_8ch are each overloaded
 * for two record types, so code that takes their address must pick one with a cast.
 */
#include "faderon_records/record_copies.h"

#include <cstring>

#include "faderon_records/copy_tables.h"

namespace faderon {

namespace t = copy_tables;

// Every copy below is the table-driven routine of its kind with the tables of its record.
#define FADERON_CONFIG_COPY(name, Record, table)                                               \
  void name(const Record& s, Record& d, int16_t flag) {                                        \
    copy_config(t::table::config, s, d, flag);                                                 \
  }
// Passes 0 as the flag, so fields that these records' tables put in the with-flag group are never
// copied.
#define FADERON_CONFIG_COPY_NO_FLAG(name, Record, table)                                       \
  void name(const Record& s, Record& d) { copy_config(t::table::config, s, d, 0); }
// Returns false when either slot lies outside the record; the tests check this for slot 4 of a ZK
// record, slot 5 of the others, and negative slots.
#define FADERON_PROGRAM_COPY(name, Record, table)                                              \
  bool name(const Record& s, Record& d, int16_t from, int16_t to) {                            \
    return copy_program(t::table::program, s, d, from, to);                                    \
  }
// The configuration part takes the same flag as the configuration copy, and the tests show that
// the destination parameter record ends up equal to the source byte for byte.
#define FADERON_EAR_COPY(name, Config, Params, table)                                          \
  void name(const Config& sc, Config& dc, const Params& sp, Params& dp, int16_t flag) {        \
    copy_ear(t::table::config, t::table::program, sc, dc, sp, dp, flag);                       \
  }

// ---- Configuration copies -------------------------------------------------------------------
FADERON_CONFIG_COPY(CopyConfig_ZK1, zk::ZK_Config, zk1)
FADERON_CONFIG_COPY(CopyConfig_ZK2, zk::ZK2_Config, zk2)
FADERON_CONFIG_COPY(CopyConfig_ZK3, zk3::ZK3_Config, zk3)
FADERON_CONFIG_COPY(CopyConfig_Ferrin, ferrin::Ferrin_Config, ferrin)
FADERON_CONFIG_COPY(CopyConfig_Veltra8, veltra8::Veltra8_Config, veltra8)
FADERON_CONFIG_COPY(CopyConfig_Kelvade, kelvade::Kelvade150_Config, kelvade)
FADERON_CONFIG_COPY(CopyConfig_Klvd450, kelvade450::Kelvade450_Config, klvd450)
FADERON_CONFIG_COPY(CopyConfig_Brisko, brisko::Brisko_Config, brisko)
FADERON_CONFIG_COPY(CopyConfig_Quorl, quorl::Quorl_Config, quorl)
FADERON_CONFIG_COPY(CopyConfig_Quorl, quorlnr::QuorlNR_Config, quorlnr)
FADERON_CONFIG_COPY(CopyConfig_QuorlNR2, quorlnr::QuorlNR_Config2, quorlnr2)
FADERON_CONFIG_COPY_NO_FLAG(CopyConfig_Veltra4, veltra4::Veltra4_Config, veltra4)
FADERON_CONFIG_COPY_NO_FLAG(CopyConfig_QuorlDP8, quorldp8::QuorlDP8_Config, quorldp8)
FADERON_CONFIG_COPY_NO_FLAG(CopyConfig_Veltra6, Veltra6_Config, veltra6)
FADERON_CONFIG_COPY_NO_FLAG(CopyMDA_Veltra6, Veltra6_MDA, veltra6_mda)

// ---- Program copies -------------------------------------------------------------------------
FADERON_PROGRAM_COPY(CopyProgram_ZK1, zk::ZK_Params, zk1)
FADERON_PROGRAM_COPY(CopyProgram_ZK2, zk::ZK2_Params, zk2)
FADERON_PROGRAM_COPY(CopyProgram_ZK3, zk3::ZK3_Params, zk3)
FADERON_PROGRAM_COPY(CopyProgram_8ch, veltra8::Veltra8_Params, veltra8)
FADERON_PROGRAM_COPY(CopyProgram_8ch, ferrin::Ferrin_Params, ferrin)
FADERON_PROGRAM_COPY(CopyProgram_Kelvade, kelvade::Kelvade150_Params, kelvade)
FADERON_PROGRAM_COPY(CopyProgram_Klvd450, kelvade450::Kelvade450_Params, klvd450)
FADERON_PROGRAM_COPY(CopyProgram_Veltra4, veltra4::Veltra4_Params, veltra4)
FADERON_PROGRAM_COPY(CopyProgram_Brisko, brisko::Brisko_Params, brisko)
FADERON_PROGRAM_COPY(CopyProgram_Quorl, quorl::Quorl_Params, quorl)
FADERON_PROGRAM_COPY(CopyProgram_QuorlNR, quorlnr::QuorlNR_Params, quorlnr)
FADERON_PROGRAM_COPY(CopyProgram_Veltra6, Veltra6_ParamsClassic, veltra6_classic)

// ---- Ear copies -----------------------------------------------------------------------------
FADERON_EAR_COPY(CopyEar_ZK1, zk::ZK_Config, zk::ZK_Params, zk1)
FADERON_EAR_COPY(CopyEar_ZK2, zk::ZK2_Config, zk::ZK2_Params, zk2)
FADERON_EAR_COPY(CopyEar_ZK3, zk3::ZK3_Config, zk3::ZK3_Params, zk3)
FADERON_EAR_COPY(CopyEar_Veltra8, veltra8::Veltra8_Config, veltra8::Veltra8_Params, veltra8)
FADERON_EAR_COPY(CopyEar_Ferrin, ferrin::Ferrin_Config, ferrin::Ferrin_Params, ferrin)
FADERON_EAR_COPY(CopyEar_Kelvade, kelvade::Kelvade150_Config, kelvade::Kelvade150_Params, kelvade)
FADERON_EAR_COPY(CopyEar_Klvd450, kelvade450::Kelvade450_Config, kelvade450::Kelvade450_Params,
                 klvd450)
FADERON_EAR_COPY(CopyEar_Brisko, brisko::Brisko_Config, brisko::Brisko_Params, brisko)
FADERON_EAR_COPY(CopyEar_Quorl, quorl::Quorl_Config, quorl::Quorl_Params, quorl)
FADERON_EAR_COPY(CopyEar_QuorlNR, quorlnr::QuorlNR_Config, quorlnr::QuorlNR_Params, quorlnr)

#undef FADERON_CONFIG_COPY
#undef FADERON_CONFIG_COPY_NO_FLAG
#undef FADERON_PROGRAM_COPY
#undef FADERON_EAR_COPY

void CopyEar_Veltra4(const veltra4::Veltra4_Config& sc, veltra4::Veltra4_Config& dc,
                     const veltra4::Veltra4_Params& sp, veltra4::Veltra4_Params& dp,
                     int16_t /*flag*/) {
  // The flag argument is ignored and 0 goes to the configuration routine; the tests show VC_Pos
  // copied while test keeps its destination value.
  copy_ear(t::veltra4::config, t::veltra4::program, sc, dc, sp, dp, 0);
}
void CopyEar_Veltra6(const Veltra6_Config& sc, Veltra6_Config& dc, const Veltra6_MDA& sm,
                     Veltra6_MDA& dm, const Veltra6_ParamsClassic& sp, Veltra6_ParamsClassic& dp,
                     int16_t mda_flag) {
  // The configuration part always runs with flag 0 and the parameters use the Classic program
  // table; in the tests input_mux is copied while ActiveProgram and VcPosition keep their
  // destination values.
  copy_ear(t::veltra6::config, t::veltra6_classic::program, sc, dc, sp, dp, 0);
  // The MDA record is copied only when mda_flag is nonzero, through its own no-flag copy, so its
  // never-copied fields such as PassCode stay put even then.
  if (mda_flag != 0) CopyMDA_Veltra6(sm, dm);
}

// Copies slot from to slot to in every run of the High/Low table and stops at the first run that
// refuses.
bool CopyProgram_Veltra6HighLow(const Veltra6_ParamsHighLowGain& s, Veltra6_ParamsHighLowGain& d,
                                int16_t from, int16_t to) {
  // The runs share their slots: the first checks them for all.
  for (const ProgramShape& run : t::veltra6_highlow::runs)
    if (!copy_program(run, s, d, from, to)) return false;
  return true;
}

// ---- Ferrin configuration check ---------------------------------------------------------------
FerrinConfigVerdict CompareConfig_Ferrin(const ferrin::Ferrin_Config& read_back,
                                         const ferrin::Ferrin_Config& written, bool calibration_written) {
  // Byte views let each table entry be compared at its offset and size without knowing the field's
  // type.
  const auto* a = reinterpret_cast<const std::byte*>(&read_back);
  const auto* b = reinterpret_cast<const std::byte*>(&written);
  // Keeps only the name of the latest differing entry, so when VC_MAP and Tone_Level both differ,
  // the verdict is Tone_Level, the later one in the table.
  const char* last = nullptr;
  for (const FieldRule& f : t::ferrin::compared) {
    // With-flag entries are skipped unless calibration_written is set.
    if (f.group == CopyGroup::WithFlag && !calibration_written) continue;
    // memcmp covers the whole field, so a 32-bit word that differs only in its upper half still
    // counts.
    if (std::memcmp(a + f.offset, b + f.offset, f.size) != 0) last = f.name;
  }
  if (last == nullptr)
    return {true, "Good", "Write Config matches Read Config = Good"};
  // The verdict points at the table's name string, and the message is a new string built from it.
  return {false, last, std::string("Last Config unmatched field = ") + last};
}

}  // namespace faderon
