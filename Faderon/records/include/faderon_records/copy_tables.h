// The field tables of the record copies: which fields each configuration copy takes always,
// only with the reserved-words flag, never, or writes as a constant, and the shapes of the
// parameter records for the program copies. Every table is checked at compile time to cover
// its record byte for byte.
#pragma once

#include "faderon_records/copy_rules.h"
#include "faderon_records/driver_records.h"

namespace faderon::copy_tables {

// Expands GROUP once for each of the ten MANF_reserve_1..10 words, so a table can put all of them
// in one group with a single entry. It is undefined before the namespace closes, so no file that
// includes this header sees it.
#define FADERON_ALL_MANF_RESERVE(GROUP)                                                    \
  GROUP(MANF_reserve_1), GROUP(MANF_reserve_2), GROUP(MANF_reserve_3), GROUP(MANF_reserve_4), \
      GROUP(MANF_reserve_5), GROUP(MANF_reserve_6), GROUP(MANF_reserve_7),                    \
      GROUP(MANF_reserve_8), GROUP(MANF_reserve_9), GROUP(MANF_reserve_10)

// ---- ZK1: ZK_Config (84 bytes) ---------------------------------------------------------------
namespace zk1 {
using R = zk::ZK_Config;
// Only MANF_reserve_1..4 are listed here, because ZK_Config has just four of the manufacturer's
// reserve words. The trimmer positions, VC_pos_4, the unused words and the AlgVer pair are Never,
// so the destination keeps its own values. The aux and trim_dir words are Always.
inline constexpr FieldRule config[] = {
    FADERON_ALWAYS(number_of_programs), FADERON_ALWAYS(program_switch_mode),
    FADERON_ALWAYS(HPFO_MAP),           FADERON_ALWAYS(HPFC_MAP),
    FADERON_ALWAYS(LPF_MAP),            FADERON_ALWAYS(FBN_MAP),
    FADERON_ALWAYS(HCTH_MAP),           FADERON_ALWAYS(LCTH_MAP),
    FADERON_ALWAYS(HCR_MAP),            FADERON_ALWAYS(LCR_MAP),
    FADERON_ALWAYS(TG_MAP),             FADERON_ALWAYS(MPO_MAP),
    FADERON_ALWAYS(VC_MAP),             FADERON_ALWAYS(aux3),
    FADERON_ALWAYS(trim_dir_1),         FADERON_ALWAYS(trim_dir_2),
    FADERON_ALWAYS(trim_dir_3),         FADERON_ALWAYS(trim_dir_4),
    FADERON_NEVER(trim_pos_1),          FADERON_NEVER(trim_pos_2),
    FADERON_NEVER(trim_pos_3),          FADERON_NEVER(trim_pos_4),
    FADERON_NEVER(VC_pos_4),            FADERON_WITH_FLAG(MANF_ID),
    FADERON_WITH_FLAG(MANF_reserve_1),  FADERON_WITH_FLAG(MANF_reserve_2),
    FADERON_WITH_FLAG(MANF_reserve_3),  FADERON_WITH_FLAG(MANF_reserve_4),
    FADERON_ALWAYS(aux1),               FADERON_NEVER(unused66),
    FADERON_WITH_FLAG(KVO_reserve_1),   FADERON_WITH_FLAG(KVO_reserve_2),
    FADERON_WITH_FLAG(reserved_word),   FADERON_NEVER(unused76),
    FADERON_NEVER(AlgVer_Major),        FADERON_NEVER(AlgVer_Minor),
    FADERON_NEVER(unused82),
};
// Fails the build if the entries of config, taken together, do not cover each byte of ZK_Config.
// Any field added to the record must therefore be given a group here.
static_assert(covers_record(config, sizeof(R)));
// The first value is the record offset where the parameters start. The second is the parameter
// count. The third is the slot count, which is 4 on the ZK records, so valid program slots are
// 0-3.
inline constexpr ProgramShape program{0, 29, 4};
// Pins ZK_Params to 29 parameters × 4 slots × 2 bytes = 232 bytes, so the shape and the record
// cannot drift apart.
static_assert(fits_record<zk::ZK_Params>(program) && sizeof(zk::ZK_Params) == 2 * 29 * 4);
}  // namespace zk1

// ---- ZK2: ZK2_Config (48 bytes) --------------------------------------------------------------
namespace zk2 {
using R = zk::ZK2_Config;
// Unlike ZK3, both Mic_Cal and Cal_Input are WithFlag here, so a copy with a zero flag leaves both
// calibration words of the destination as they were. write_guard and both spare words are Never.
inline constexpr FieldRule config[] = {
    FADERON_ALWAYS(number_of_programs), FADERON_ALWAYS(program_switch_mode),
    FADERON_ALWAYS(VC_MAP),             FADERON_NEVER(VC_pos),
    FADERON_ALWAYS(Dir_Spacing),        FADERON_WITH_FLAG(Mic_Cal),
    FADERON_WITH_FLAG(Cal_Input),       FADERON_ALWAYS(FB_Mode),
    FADERON_WITH_FLAG(MANF_ID),         FADERON_WITH_FLAG(MANF_reserve_1),
    FADERON_WITH_FLAG(MANF_reserve_3),  FADERON_ALWAYS(Output_Mode),
    FADERON_WITH_FLAG(KVO_reserve_2),   FADERON_WITH_FLAG(reserved_word),
    FADERON_NEVER(write_guard),         FADERON_NEVER(spare1),
    FADERON_NEVER(spare2),              FADERON_ALWAYS(Switch_Tone),
    FADERON_WITH_FLAG(MANF_reserve_2),  FADERON_WITH_FLAG(MANF_reserve_4),
    FADERON_WITH_FLAG(KVO_reserve_1),
};
// The build fails unless these entries cover each byte of ZK2_Config.
static_assert(covers_record(config, sizeof(R)));
// Same count of 4 slots as ZK1, but with 27 parameters.
inline constexpr ProgramShape program{0, 27, 4};
// 27 parameters × 4 slots × 2 bytes = 216 bytes for ZK2_Params.
static_assert(fits_record<zk::ZK2_Params>(program) && sizeof(zk::ZK2_Params) == 2 * 27 * 4);
}  // namespace zk2

// ---- ZK3: ZK3_Config (80 bytes) --------------------------------------------------------------
namespace zk3 {
using R = ::zk3::ZK3_Config;
// Cal_Input is Always here, and Mic_Cal, MANF_ID, the KVO words and reserved_word need the flag.
// All ten MANF_reserve words come in through the macro as WithFlag. VC_pos, the spare words and
// write_guard are Never.
inline constexpr FieldRule config[] = {
    FADERON_ALWAYS(number_of_programs), FADERON_ALWAYS(program_switch_mode),
    FADERON_ALWAYS(VC_MAP),             FADERON_NEVER(VC_pos),
    FADERON_ALWAYS(Dir_Spacing),        FADERON_WITH_FLAG(Mic_Cal),
    FADERON_ALWAYS(Cal_Input),          FADERON_ALWAYS(FB_Mode),
    FADERON_WITH_FLAG(MANF_ID),         FADERON_ALWAYS(Output_Mode),
    FADERON_ALWAYS(Switch_Tone),        FADERON_ALWAYS(Low_Batt_Warning),
    FADERON_ALWAYS(Tone_Frequency),     FADERON_ALWAYS(Tone_Level),
    FADERON_NEVER(spare1),              FADERON_NEVER(spare2),
    FADERON_WITH_FLAG(KVO_reserve_1),   FADERON_WITH_FLAG(KVO_reserve_2),
    FADERON_WITH_FLAG(reserved_word),   FADERON_NEVER(write_guard),
    FADERON_ALL_MANF_RESERVE(FADERON_WITH_FLAG),
};
// The build fails unless the table covers each byte of ZK3_Config.
static_assert(covers_record(config, sizeof(R)));
// Same 27 × 4 shape as ZK2, checked separately against ZK3_Params.
inline constexpr ProgramShape program{0, 27, 4};
// 27 × 4 × 2 = 216 bytes for ZK3_Params.
static_assert(fits_record<::zk3::ZK3_Params>(program) && sizeof(::zk3::ZK3_Params) == 2 * 27 * 4);
}  // namespace zk3

// ---- Ferrin and Tamsel: Ferrin_Config (92 bytes) ----------------------------------------------
namespace ferrin {
using R = ::ferrin::Ferrin_Config;
// Switch_Mode and EnableHPmode are copied Always, even though the comparison table below leaves
// them out. VC_pos, reserved0, the AlgVer pair and WriteGuard are Never. MANF_ID, Mic_Cal,
// reserved1, reserved2 and the ten MANF_reserve words need the flag.
inline constexpr FieldRule config[] = {
    FADERON_ALWAYS(number_of_programs), FADERON_ALWAYS(Switch_Mode),
    FADERON_ALWAYS(VC_MAP),             FADERON_ALWAYS(VC_Range),
    FADERON_NEVER(VC_pos),              FADERON_ALWAYS(Dir_Spacing),
    FADERON_ALWAYS(AD_Sens),            FADERON_WITH_FLAG(MANF_ID),
    FADERON_ALWAYS(Switch_Tone),        FADERON_ALWAYS(Low_Batt_Warning),
    FADERON_ALWAYS(Tone_Frequency),     FADERON_ALWAYS(Tone_Level),
    FADERON_ALWAYS(Tone_Reference),     FADERON_ALWAYS(Noise_Level),
    FADERON_ALWAYS(ATC),                FADERON_ALWAYS(POL),
    FADERON_ALWAYS(POD),                FADERON_ALWAYS(Cal_Input),
    FADERON_WITH_FLAG(Mic_Cal),         FADERON_ALWAYS(EnableHPmode),
    FADERON_NEVER(reserved0),           FADERON_NEVER(AlgVer_Major),
    FADERON_NEVER(AlgVer_Minor),        FADERON_WITH_FLAG(reserved1),
    FADERON_WITH_FLAG(reserved2),       FADERON_NEVER(WriteGuard),
    FADERON_ALL_MANF_RESERVE(FADERON_WITH_FLAG),
};
// The build fails unless the copy table covers each byte of Ferrin_Config. The comparison table
// that follows has no coverage check, because it leaves fields out on purpose.
static_assert(covers_record(config, sizeof(R)));

// The fields the configuration comparison looks at, in its order; the verdict names the last
// one that differs. Only what a write sets is compared: the calibration words (WithFlag) when
// the write guard let them through; never the firmware version or the volume position, which
// the aid keeps itself, nor Switch_Mode, EnableHPmode, reserved0 and WriteGuard.
inline constexpr FieldRule compared[] = {
    FADERON_ALWAYS(AD_Sens),          FADERON_ALWAYS(VC_MAP),
    FADERON_ALWAYS(VC_Range),         FADERON_WITH_FLAG(Dir_Spacing),
    FADERON_ALWAYS(number_of_programs),
    FADERON_ALWAYS(MANF_ID),          FADERON_ALWAYS(Switch_Tone),
    FADERON_ALWAYS(Low_Batt_Warning), FADERON_ALWAYS(Tone_Frequency),
    FADERON_ALWAYS(Tone_Level),       FADERON_ALWAYS(Tone_Reference),
    FADERON_ALWAYS(Noise_Level),      FADERON_ALWAYS(ATC),
    FADERON_ALWAYS(POL),              FADERON_ALWAYS(POD),
    FADERON_WITH_FLAG(Cal_Input),     FADERON_WITH_FLAG(Mic_Cal),
    FADERON_ALWAYS(reserved1),        FADERON_ALWAYS(reserved2),
    FADERON_ALL_MANF_RESERVE(FADERON_ALWAYS),
};

// The same 43-parameter shape as the Veltra8 record.
inline constexpr ProgramShape program{0, 43, 5};
// 43 parameters × 5 slots × 2 bytes = 430 bytes, so slots 0-4 are valid.
static_assert(fits_record<::ferrin::Ferrin_Params>(program) &&
              sizeof(::ferrin::Ferrin_Params) == 2 * 43 * 5);
}  // namespace ferrin

// ---- Veltra8: Veltra8_Config (104 bytes) ------------------------------------------------------
namespace veltra8 {
using R = ::veltra8::Veltra8_Config;
// Almost everything is Always, including Mic_Cal, Cal_Input and Dir_Spacing, which other platforms
// put behind the flag. Only MANF_ID, reserved1, reserved2 and the ten MANF_reserve words need it.
// VC_pos, the AlgVer pair, PlatformID and test are Never.
inline constexpr FieldRule config[] = {
    FADERON_ALWAYS(AutoSave_Enable),     FADERON_ALWAYS(ATC),
    FADERON_ALWAYS(EnableHPmode),        FADERON_ALWAYS(Noise_Level),
    FADERON_ALWAYS(POL),                 FADERON_ALWAYS(POD),
    FADERON_ALWAYS(AD_Sens),             FADERON_ALWAYS(Cal_Input),
    FADERON_ALWAYS(Dir_Spacing),         FADERON_ALWAYS(Mic_Cal),
    FADERON_ALWAYS(number_of_programs),  FADERON_ALWAYS(PGM_Startup),
    FADERON_ALWAYS(Switch_Mode),         FADERON_ALWAYS(Program_Prompt_Mode),
    FADERON_ALWAYS(Warning_Prompt_Mode), FADERON_ALWAYS(Tone_Frequency),
    FADERON_ALWAYS(Tone_Level),          FADERON_ALWAYS(VC_Enable),
    FADERON_ALWAYS(VC_Analog_Range),     FADERON_ALWAYS(VC_Digital_Numsteps),
    FADERON_ALWAYS(VC_Digital_Startup),  FADERON_ALWAYS(VC_Digital_Stepsize),
    FADERON_ALWAYS(VC_Mode),             FADERON_NEVER(VC_pos),
    FADERON_ALWAYS(VC_Prompt_Mode),      FADERON_NEVER(AlgVer_Major),
    FADERON_NEVER(AlgVer_Minor),         FADERON_WITH_FLAG(MANF_ID),
    FADERON_NEVER(PlatformID),           FADERON_WITH_FLAG(reserved1),
    FADERON_WITH_FLAG(reserved2),        FADERON_NEVER(test),
    FADERON_ALL_MANF_RESERVE(FADERON_WITH_FLAG),
};
// The build fails unless these entries cover each byte of Veltra8_Config.
static_assert(covers_record(config, sizeof(R)));
// The same 43 × 5 shape as Ferrin, checked against its own record below.
inline constexpr ProgramShape program{0, 43, 5};
// 43 × 5 × 2 = 430 bytes for Veltra8_Params.
static_assert(fits_record<::veltra8::Veltra8_Params>(program) &&
              sizeof(::veltra8::Veltra8_Params) == 2 * 43 * 5);
}  // namespace veltra8

// ---- The Quorl line and the Kelvades: how a configuration copy takes a field ---------------
// Quorl_Config and the first QuorlNR record (one layout), QuorlNR_Config2, Kelvade150_Config and
// Kelvade450_Config take a field alike wherever it stands: never the volume-control and trimmer
// positions, the write-guard word, SW_Mode, FBN_MAP, TG_MAP and gap58; the manufacturer's words
// only with the flag; CoilPGM set to 4; every other field always.
inline constexpr NameRule quorl_line_rules[] = {
    {"VC_pos", CopyGroup::Never},       {"VC_Pos", CopyGroup::Never},
    {"T1_POS", CopyGroup::Never},       {"T2_POS", CopyGroup::Never},
    {"T3_POS", CopyGroup::Never},       {"T4_POS", CopyGroup::Never},
    {"SW_Mode", CopyGroup::Never},      {"FBN_MAP", CopyGroup::Never},
    {"TG_MAP", CopyGroup::Never},       {"gap58", CopyGroup::Never},
    {"test", CopyGroup::Never},         {"CoilPGM", CopyGroup::Forced, 4},
    {"MANF_ID", CopyGroup::WithFlag},   {"reserved1", CopyGroup::WithFlag},
    {"reserved2", CopyGroup::WithFlag}, {"reserved3", CopyGroup::WithFlag},
    {"reserved4", CopyGroup::WithFlag}, {"MANF_reserve_*", CopyGroup::WithFlag},
};

// Taking the field list as a reference to an array lets N be deduced from the braced list at each
// call. The platform tables can then list every field by place alone and leave the choice of group
// to the shared name rules.
template <std::size_t N>
constexpr auto quorl_line_config(const FieldPlace (&fields)[N]) {
  // Each FieldPlace gets the group of the first matching rule, with the default set out in the
  // comment above. Because the call is constexpr, the result can be used in the static_assert that
  // follows each table.
  return apply_name_rules(quorl_line_rules, fields);
}

// ---- Kelvade 150: Kelvade150_Config (100 bytes) -----------------------------------------------
namespace kelvade {
using R = ::kelvade::Kelvade150_Config;
// The list holds SW_Mode and FBN_MAP, which the rules make Never, and CoilPGM, which they force to
// 4. VC_pos, test and the three T*_POS words also become Never. MANF_ID, reserved1..4 and the
// MANF_reserve words become WithFlag.
inline constexpr auto config = quorl_line_config({
    FADERON_FIELD(number_of_programs), FADERON_FIELD(VC_MAP),
    FADERON_FIELD(VC_Range),           FADERON_FIELD(VC_pos),
    FADERON_FIELD(SW_Mode),            FADERON_FIELD(TK_MAP),
    FADERON_FIELD(HC_MAP),             FADERON_FIELD(LC_MAP),
    FADERON_FIELD(MPO_MAP),            FADERON_FIELD(FBN_MAP),
    FADERON_FIELD(T1_DIR),             FADERON_FIELD(T2_DIR),
    FADERON_FIELD(T3_DIR),             FADERON_FIELD(CoilPGM),
    FADERON_FIELD(MANF_ID),            FADERON_FIELD(OutMode),
    FADERON_FIELD(Switch_Tone),        FADERON_FIELD(Low_Batt_Warning),
    FADERON_FIELD(Tone_Frequency),     FADERON_FIELD(Tone_Level),
    FADERON_FIELD(ATC),                FADERON_FIELD(TimeConstants),
    FADERON_FIELD(reserved1),          FADERON_FIELD(reserved2),
    FADERON_FIELD(reserved3),          FADERON_FIELD(reserved4),
    FADERON_FIELD(test),               FADERON_FIELD(T1_POS),
    FADERON_FIELD(T2_POS),             FADERON_FIELD(T3_POS),
    FADERON_ALL_MANF_RESERVE(FADERON_FIELD),
});
// Coverage is checked on the table built by the name rules, so a field missing from the list fails
// the build even though the rules assign no byte ranges.
static_assert(covers_record(config, sizeof(R)));
// 26 parameters × 5 slots.
inline constexpr ProgramShape program{0, 26, 5};
// 26 × 5 × 2 = 260 bytes for Kelvade150_Params.
static_assert(fits_record<::kelvade::Kelvade150_Params>(program) &&
              sizeof(::kelvade::Kelvade150_Params) == 2 * 26 * 5);
}  // namespace kelvade

// ---- Kelvade450: Kelvade450_Config (100 bytes) ------------------------------------------------
namespace klvd450 {
using R = ::kelvade450::Kelvade450_Config;
// Spells the position as VC_Pos, which is why the rules hold both spellings. There is no CoilPGM
// in this record, so nothing is forced. TG_MAP and T1..T4_POS become Never.
inline constexpr auto config = quorl_line_config({
    FADERON_FIELD(number_of_programs), FADERON_FIELD(VC_MAP),
    FADERON_FIELD(VC_Range),           FADERON_FIELD(VC_Pos),
    FADERON_FIELD(TG_MAP),             FADERON_FIELD(HC_MAP),
    FADERON_FIELD(LC_MAP),             FADERON_FIELD(MPO_MAP),
    FADERON_FIELD(T1_DIR),             FADERON_FIELD(T2_DIR),
    FADERON_FIELD(T3_DIR),             FADERON_FIELD(T4_DIR),
    FADERON_FIELD(Dir_Spacing),        FADERON_FIELD(MANF_ID),
    FADERON_FIELD(OutMode),            FADERON_FIELD(Switch_Tone),
    FADERON_FIELD(Low_Batt_Warning),   FADERON_FIELD(Tone_Frequency),
    FADERON_FIELD(Tone_Level),         FADERON_FIELD(TimeConstants),
    FADERON_FIELD(Mic_Expansion),      FADERON_FIELD(reserved1),
    FADERON_FIELD(reserved2),          FADERON_FIELD(reserved3),
    FADERON_FIELD(reserved4),          FADERON_FIELD(test),
    FADERON_FIELD(T1_POS),             FADERON_FIELD(T2_POS),
    FADERON_FIELD(T3_POS),             FADERON_FIELD(T4_POS),
    FADERON_ALL_MANF_RESERVE(FADERON_FIELD),
});
// The build fails unless the listed fields cover each byte of Kelvade450_Config.
static_assert(covers_record(config, sizeof(R)));
// 28 parameters × 5 slots.
inline constexpr ProgramShape program{0, 28, 5};
// 28 × 5 × 2 = 280 bytes for Kelvade450_Params.
static_assert(fits_record<::kelvade450::Kelvade450_Params>(program) &&
              sizeof(::kelvade450::Kelvade450_Params) == 2 * 28 * 5);
}  // namespace klvd450

// ---- Veltra4: Veltra4_Config (68 bytes), every field but the write-guard word ----------------
namespace veltra4 {
using R = ::veltra4::Veltra4_Config;
// The only table where the trimmer positions, VC_Pos and Active_PGM are copied Always. test is the
// one Never entry, and nothing depends on a flag, which matches the flagless CopyConfig_Veltra4.
inline constexpr FieldRule config[] = {
    FADERON_ALWAYS(ATC),                FADERON_ALWAYS(Auto_Save),
    FADERON_ALWAYS(Cal_Input),          FADERON_ALWAYS(Dir_Spacing),
    FADERON_ALWAYS(Low_Batt_Warning),   FADERON_ALWAYS(MAP_HC),
    FADERON_ALWAYS(MAP_LC),             FADERON_ALWAYS(MAP_MPO),
    FADERON_ALWAYS(MAP_TK),             FADERON_ALWAYS(Mic_Cal),
    FADERON_ALWAYS(number_of_programs), FADERON_ALWAYS(Power_On_Level),
    FADERON_ALWAYS(Power_On_Delay),     FADERON_ALWAYS(Program_StartUp),
    FADERON_ALWAYS(Out_Mode),           FADERON_ALWAYS(Switch_Mode),
    FADERON_ALWAYS(Switch_Tone),        FADERON_ALWAYS(T1_DIR),
    FADERON_ALWAYS(T2_DIR),             FADERON_NEVER(test),
    FADERON_ALWAYS(Tone_Frequency),     FADERON_ALWAYS(Tone_Level),
    FADERON_ALWAYS(Time_Constants),     FADERON_ALWAYS(VC_AnalogRange),
    FADERON_ALWAYS(VC_Beep_Enable),     FADERON_ALWAYS(VC_DigitalNumSteps),
    FADERON_ALWAYS(VC_DigitalStepSize), FADERON_ALWAYS(VC_Enable),
    FADERON_ALWAYS(VC_Mode),            FADERON_ALWAYS(VC_Startup),
    FADERON_ALWAYS(Active_PGM),         FADERON_ALWAYS(T1_POS),
    FADERON_ALWAYS(T2_POS),             FADERON_ALWAYS(VC_Pos),
};
// The build fails unless the table covers each byte of Veltra4_Config.
static_assert(covers_record(config, sizeof(R)));
// 27 parameters × 5 slots.
inline constexpr ProgramShape program{0, 27, 5};
// 27 × 5 × 2 = 270 bytes for Veltra4_Params.
static_assert(fits_record<::veltra4::Veltra4_Params>(program) &&
              sizeof(::veltra4::Veltra4_Params) == 2 * 27 * 5);
}  // namespace veltra4

// ---- Brisko: Brisko_Config (88 bytes) ---------------------------------------------------------
namespace brisko {
using R = ::brisko::Brisko_Config;
// Mic_Cal, MANF_ID, reserved1..4 and the ten MANF_reserve words need the flag. VC_pos, the AlgVer
// pair and test are Never. Power_On_Delay, Power_On_Level and Auto_Tcoil are Always.
inline constexpr FieldRule config[] = {
    FADERON_ALWAYS(number_of_programs), FADERON_ALWAYS(program_switch_mode),
    FADERON_ALWAYS(VC_MAP),             FADERON_ALWAYS(VC_Range),
    FADERON_NEVER(VC_pos),              FADERON_ALWAYS(Dir_Spacing),
    FADERON_WITH_FLAG(Mic_Cal),         FADERON_ALWAYS(Cal_Input),
    FADERON_ALWAYS(Power_On_Delay),     FADERON_ALWAYS(Power_On_Level),
    FADERON_WITH_FLAG(MANF_ID),         FADERON_ALWAYS(OutMode),
    FADERON_ALWAYS(Switch_Tone),        FADERON_ALWAYS(Low_Batt_Warning),
    FADERON_ALWAYS(Tone_Frequency),     FADERON_ALWAYS(Tone_Level),
    FADERON_ALWAYS(Auto_Tcoil),         FADERON_NEVER(AlgVer_Major),
    FADERON_NEVER(AlgVer_Minor),        FADERON_WITH_FLAG(reserved1),
    FADERON_WITH_FLAG(reserved2),       FADERON_WITH_FLAG(reserved3),
    FADERON_WITH_FLAG(reserved4),       FADERON_NEVER(test),
    FADERON_ALL_MANF_RESERVE(FADERON_WITH_FLAG),
};
// The build fails unless the table covers each byte of Brisko_Config.
static_assert(covers_record(config, sizeof(R)));
// The same 27 × 5 count as Veltra4, checked against Brisko_Params.
inline constexpr ProgramShape program{0, 27, 5};
// 27 × 5 × 2 = 270 bytes for Brisko_Params.
static_assert(fits_record<::brisko::Brisko_Params>(program) &&
              sizeof(::brisko::Brisko_Params) == 2 * 27 * 5);
}  // namespace brisko

// ---- Quorl and the first QuorlNR record: one 100-byte layout, one table ---------------------
namespace quorl {
using R = ::quorl::Quorl_Config;
// gap58 is listed so that the byte-for-byte check finds its bytes, and the rules make it Never, so
// it is not copied. CoilPGM is forced to 4. This table is also used for the first QuorlNR record.
inline constexpr auto config = quorl_line_config({
    FADERON_FIELD(number_of_programs), FADERON_FIELD(VC_MAP),
    FADERON_FIELD(VC_Range),           FADERON_FIELD(VC_pos),
    FADERON_FIELD(TK_MAP),             FADERON_FIELD(HC_MAP),
    FADERON_FIELD(LC_MAP),             FADERON_FIELD(MPO_MAP),
    FADERON_FIELD(T1_DIR),             FADERON_FIELD(T2_DIR),
    FADERON_FIELD(T3_DIR),             FADERON_FIELD(CoilPGM),
    FADERON_FIELD(MANF_ID),            FADERON_FIELD(OutMode),
    FADERON_FIELD(Switch_Tone),        FADERON_FIELD(Low_Batt_Warning),
    FADERON_FIELD(Tone_Frequency),     FADERON_FIELD(Tone_Level),
    FADERON_FIELD(ATC),                FADERON_FIELD(TimeConstants),
    FADERON_FIELD(Mic_Expansion),      FADERON_FIELD(reserved1),
    FADERON_FIELD(reserved2),          FADERON_FIELD(reserved3),
    FADERON_FIELD(reserved4),          FADERON_FIELD(test),
    FADERON_FIELD(T1_POS),             FADERON_FIELD(T2_POS),
    FADERON_FIELD(T3_POS),             FADERON_FIELD(gap58),
    FADERON_ALL_MANF_RESERVE(FADERON_FIELD),
});
// The build fails unless the listed fields cover each byte of Quorl_Config.
static_assert(covers_record(config, sizeof(R)));
// 25 parameters × 5 slots, one parameter fewer than the QuorlNR record that shares this
// configuration table.
inline constexpr ProgramShape program{0, 25, 5};
// 25 × 5 × 2 = 250 bytes for Quorl_Params.
static_assert(fits_record<::quorl::Quorl_Params>(program) &&
              sizeof(::quorl::Quorl_Params) == 2 * 25 * 5);
}  // namespace quorl

namespace quorlnr {
// QuorlNR_Config is the Quorl layout (driver_api::QuorlLineConfig).
inline constexpr const auto& config = quorl::config;
// config is a reference to quorl::config, so this assertion checks the Quorl table against the
// size of QuorlNR_Config. Any change to the Quorl table changes this copy too.
static_assert(covers_record(config, sizeof(::quorlnr::QuorlNR_Config)));
// The parameter record is not shared with Quorl: 26 parameters × 5 slots.
inline constexpr ProgramShape program{0, 26, 5};
// 26 × 5 × 2 = 260 bytes for QuorlNR_Params.
static_assert(fits_record<::quorlnr::QuorlNR_Params>(program) &&
              sizeof(::quorlnr::QuorlNR_Params) == 2 * 26 * 5);
}  // namespace quorlnr

// ---- QuorlNR second record: QuorlNR_Config2 (104 bytes) ---------------------------------------
namespace quorlnr2 {
using R = ::quorlnr::QuorlNR_Config2;
// Adds VC_Mode, VC_Tone_Beep and AutoSave to the Quorl field set, and these fall to Always. This
// namespace declares no ProgramShape; the only parameter shape for QuorlNR is in quorlnr.
inline constexpr auto config = quorl_line_config({
    FADERON_FIELD(number_of_programs), FADERON_FIELD(VC_MAP),
    FADERON_FIELD(VC_Mode),            FADERON_FIELD(VC_Range),
    FADERON_FIELD(VC_pos),             FADERON_FIELD(TK_MAP),
    FADERON_FIELD(HC_MAP),             FADERON_FIELD(LC_MAP),
    FADERON_FIELD(MPO_MAP),            FADERON_FIELD(T1_DIR),
    FADERON_FIELD(T2_DIR),             FADERON_FIELD(T3_DIR),
    FADERON_FIELD(CoilPGM),            FADERON_FIELD(MANF_ID),
    FADERON_FIELD(OutMode),            FADERON_FIELD(Switch_Tone),
    FADERON_FIELD(Low_Batt_Warning),   FADERON_FIELD(VC_Tone_Beep),
    FADERON_FIELD(Tone_Frequency),     FADERON_FIELD(Tone_Level),
    FADERON_FIELD(ATC),                FADERON_FIELD(TimeConstants),
    FADERON_FIELD(Mic_Expansion),      FADERON_FIELD(AutoSave),
    FADERON_FIELD(reserved1),          FADERON_FIELD(reserved2),
    FADERON_FIELD(reserved3),          FADERON_FIELD(reserved4),
    FADERON_FIELD(test),               FADERON_FIELD(T1_POS),
    FADERON_FIELD(T2_POS),             FADERON_FIELD(T3_POS),
    FADERON_ALL_MANF_RESERVE(FADERON_FIELD),
});
// The build fails unless the listed fields cover each byte of QuorlNR_Config2.
static_assert(covers_record(config, sizeof(R)));
}  // namespace quorlnr2

// ---- QuorlDP8: QuorlDP8_Config (104 bytes), no flag -------------------------------------------
namespace quorldp8 {
using R = ::quorldp8::QuorlDP8_Config;
inline constexpr FieldRule config[] = {
    FADERON_ALWAYS(number_of_programs), FADERON_ALWAYS(VC_MAP),
    FADERON_ALWAYS(VC_Range),           FADERON_NEVER(VC_pos),
    FADERON_ALWAYS(TK_MAP),             FADERON_ALWAYS(HC_MAP),
    FADERON_ALWAYS(LC_MAP),             FADERON_ALWAYS(MPO_MAP),
    FADERON_NEVER(TG_MAP),              FADERON_ALWAYS(T1_DIR),
    FADERON_ALWAYS(T2_DIR),             FADERON_ALWAYS(T3_DIR),
    FADERON_ALWAYS(T4_DIR),             FADERON_FORCED(CoilPGM, 4),
    FADERON_NEVER(MANF_ID),             FADERON_ALWAYS(OutMode),
    FADERON_ALWAYS(Switch_Tone),        FADERON_ALWAYS(Low_Batt_Warning),
    FADERON_ALWAYS(Tone_Frequency),     FADERON_ALWAYS(Tone_Level),
    FADERON_ALWAYS(ATC),                FADERON_ALWAYS(TimeConstants),
    FADERON_ALWAYS(Mic_Expansion),      FADERON_ALWAYS(reserved1),
    FADERON_ALWAYS(reserved2),          FADERON_ALWAYS(reserved3),
    FADERON_NEVER(reserved4),           FADERON_NEVER(test),
    FADERON_NEVER(T1_POS),              FADERON_NEVER(T2_POS),
    FADERON_NEVER(T3_POS),              FADERON_NEVER(T4_POS),
    FADERON_ALL_MANF_RESERVE(FADERON_ALWAYS),
};
// The build fails unless the table covers each byte of QuorlDP8_Config.
static_assert(covers_record(config, sizeof(R)));
}  // namespace quorldp8

// ---- Veltra6: Veltra6_Config (40 bytes), every field; the MDA; the Classic parameter view -----
namespace veltra6 {
using R = ::Veltra6_Config;
// A single Always rule running from offset 0 to sizeof(R) copies the whole record. Any field added
// to Veltra6_Config is then copied with no change here.
inline constexpr FieldRule config[] = {
    FieldRule{"every field", 0, sizeof(R), CopyGroup::Always, 0},
};
// Holds trivially, since the single rule spans the full record.
static_assert(covers_record(config, sizeof(R)));
}  // namespace veltra6

namespace veltra6_mda {
using R = ::Veltra6_MDA;
// The AlgVer pair, PassCode and Platform_ID are Never. MANF_reserve is one Always entry covering
// the whole reserve array.
inline constexpr FieldRule config[] = {
    FADERON_NEVER(AlgVer_Major),     FADERON_NEVER(AlgVer_Minor),
    FADERON_ALWAYS(LayoutVersion),   FADERON_ALWAYS(ManufacturerID),
    FADERON_ALWAYS(ModelID),         FADERON_NEVER(PassCode),
    FADERON_NEVER(Platform_ID),      FADERON_ALWAYS(MANF_reserve),
};
// The build fails unless these eight entries cover each byte of Veltra6_MDA.
static_assert(covers_record(config, sizeof(R)));
}  // namespace veltra6_mda

namespace veltra6_classic {
// ActiveProgram and VcPosition, the words before and after the 53 parameter arrays, are not
// program slots and are never copied.
inline constexpr ProgramShape program{offsetof(::Veltra6_ParamsClassic, BEQ1_gain), 53, 5};
// Pins BEQ1_gain at offset 2, right after the ActiveProgram word, and VcPosition at 2 + 2 × 53 × 5
// = 532. This leaves no bytes between the last program slot and VcPosition.
static_assert(program.first_offset == 2 &&
              offsetof(::Veltra6_ParamsClassic, VcPosition) == 2 + 2 * 53 * 5);
// Checks that 53 parameters × 5 slots, starting at offset 2, fit inside Veltra6_ParamsClassic.
static_assert(fits_record<::Veltra6_ParamsClassic>(program));
}  // namespace veltra6_classic

namespace veltra6_highlow {
// The High/Low parameter view: three runs of parameter arrays, the ratios in between 32-bit
// floats; ActiveProgram, the pad before the ratios and VcPosition are not program slots.
using R = ::Veltra6_ParamsHighLowGain;
// Three shapes are needed because the ratio run is made of 4-byte floats, given by the fourth
// value, while the other runs use 2-byte words. A single shape could not step over both widths.
inline constexpr ProgramShape runs[] = {
    {offsetof(R, BEQ1_gain), 30, 5},   // BEQ1_gain .. C6_HighGainMin
    {offsetof(R, C1_Ratio), 6, 5, 4},  // C1_Ratio .. C6_Ratio
    {offsetof(R, C1_LowGain), 35, 5},  // C1_LowGain .. TimeConstants6
};
// Puts pad_302 right after the first run: 2 + 2 × 30 × 5 = 302.
static_assert(runs[0].first_offset == 2 && offsetof(R, pad_302) == 2 + 2 * 30 * 5);
// The ratios start after the 2-byte pad at 304, and the third run starts at 304 + 4 × 6 × 5 = 424.
static_assert(runs[1].first_offset == offsetof(R, pad_302) + 2 && runs[2].first_offset == runs[1].first_offset + 4 * 6 * 5);
// VcPosition follows the last run at 424 + 2 × 35 × 5 = 774, so nothing lies between the runs and
// VcPosition.
static_assert(offsetof(R, VcPosition) == runs[2].first_offset + 2 * 35 * 5);
// Checks that each run, with its own width and offset, ends inside Veltra6_ParamsHighLowGain.
static_assert(fits_record<R>(runs[0]) && fits_record<R>(runs[1]) && fits_record<R>(runs[2]));
}  // namespace veltra6_highlow

#undef FADERON_ALL_MANF_RESERVE

}  // namespace faderon::copy_tables
