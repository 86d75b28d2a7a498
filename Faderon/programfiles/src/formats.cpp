// Every platform's program-file format as a table, and the readers and writers built on them.
#include <cstddef>
#include <cstring>
#include <span>
#include <string>

#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "format.h"
#include "programfiles/program_files.h"
#include "veltra6_highlow_gains.h"

namespace programfiles {
namespace {

using detail::Block;
using detail::Blocks;
using detail::Call;
using detail::ConfigKey;
using detail::FormatSpec;
using detail::KeyLimit;
using detail::kAllVariants;
using detail::kVariantA;
using detail::kVariantB;
using detail::ParamKey;
using detail::Read;
using detail::Separator;
using detail::VersionCheck;

// Table rows. Cfg and Prm name the record types of the format being described.
#define CK(key, field) ConfigKey{key, Block::Config, offsetof(Cfg, field)},
// Row the writer emits but the reader never takes back. CutToLimits also skips it, because it acts
// only on rows marked Read::Yes.
#define CK_NO(key, field) ConfigKey{key, Block::Config, offsetof(Cfg, field), Read::No},
// Row taken back only when the reader is asked to read calibration. offsetof(Cfg, field) resolves
// against whichever Cfg alias is in scope where the table is expanded, so each format namespace
// reuses these macros with its own record type.
#define CK_CAL(key, field) ConfigKey{key, Block::Config, offsetof(Cfg, field), Read::Calibration},
// Parameter row. The offset is the start of the field's per-slot array of 16-bit words, so slot s
// sits at offset + 2*s, as CutToLimits computes. Prm must name the format's parameter record in
// the expanding namespace.
#define PK(key, field) ParamKey{key, offsetof(Prm, field)},
// Per-program calibration word, read back only on a calibration read. CutToLimits skips it even
// when a limit row names it.
#define PK_CAL(key, field) ParamKey{key, offsetof(Prm, field), Read::Calibration},

// List macro: K is applied to each (key, field) pair, so BEQ_KEYS(PK) yields twelve ParamKey rows.
// The file word "BEQn" is bound to the field BEQn_gain.
#define BEQ_KEYS(K)                                                                       \
  K("BEQ1", BEQ1_gain) K("BEQ2", BEQ2_gain) K("BEQ3", BEQ3_gain) K("BEQ4", BEQ4_gain)   \
  K("BEQ5", BEQ5_gain) K("BEQ6", BEQ6_gain) K("BEQ7", BEQ7_gain) K("BEQ8", BEQ8_gain)   \
  K("BEQ9", BEQ9_gain) K("BEQ10", BEQ10_gain) K("BEQ11", BEQ11_gain) K("BEQ12", BEQ12_gain)
// Binds the same BEQn_gain fields as BEQ_KEYS, but writes the words "BEQn_gain". The list a format
// picks decides only the key text in its files.
#define BEQ_GAIN_KEYS(K)                                                                    \
  K("BEQ1_gain", BEQ1_gain) K("BEQ2_gain", BEQ2_gain) K("BEQ3_gain", BEQ3_gain)           \
  K("BEQ4_gain", BEQ4_gain) K("BEQ5_gain", BEQ5_gain) K("BEQ6_gain", BEQ6_gain)           \
  K("BEQ7_gain", BEQ7_gain) K("BEQ8_gain", BEQ8_gain) K("BEQ9_gain", BEQ9_gain)           \
  K("BEQ10_gain", BEQ10_gain) K("BEQ11_gain", BEQ11_gain) K("BEQ12_gain", BEQ12_gain)

// Limit rows: every key of a macro list takes the same range.
#define BEQ_LIMITS(LOW, HIGH)                                                                  \
  KeyLimit{"BEQ1", LOW, HIGH}, KeyLimit{"BEQ2", LOW, HIGH}, KeyLimit{"BEQ3", LOW, HIGH},        \
      KeyLimit{"BEQ4", LOW, HIGH}, KeyLimit{"BEQ5", LOW, HIGH}, KeyLimit{"BEQ6", LOW, HIGH},    \
      KeyLimit{"BEQ7", LOW, HIGH}, KeyLimit{"BEQ8", LOW, HIGH}, KeyLimit{"BEQ9", LOW, HIGH},    \
      KeyLimit{"BEQ10", LOW, HIGH}, KeyLimit{"BEQ11", LOW, HIGH}, KeyLimit{"BEQ12", LOW, HIGH},
// Every row keeps the default empty gap (gapLow 1 > gapHigh 0) and readAs at the nearer end, so a
// value outside is cut to LOW or HIGH.
#define BEQ_GAIN_LIMITS(LOW, HIGH)                                                                   \
  KeyLimit{"BEQ1_gain", LOW, HIGH}, KeyLimit{"BEQ2_gain", LOW, HIGH}, KeyLimit{"BEQ3_gain", LOW, HIGH}, \
      KeyLimit{"BEQ4_gain", LOW, HIGH}, KeyLimit{"BEQ5_gain", LOW, HIGH},                          \
      KeyLimit{"BEQ6_gain", LOW, HIGH}, KeyLimit{"BEQ7_gain", LOW, HIGH},                          \
      KeyLimit{"BEQ8_gain", LOW, HIGH}, KeyLimit{"BEQ9_gain", LOW, HIGH},                          \
      KeyLimit{"BEQ10_gain", LOW, HIGH}, KeyLimit{"BEQ11_gain", LOW, HIGH},                        \
      KeyLimit{"BEQ12_gain", LOW, HIGH},
// Keys C1_<suffix> .. C<n>_<suffix>.
#define CH6_LIMITS(SUFFIX, LOW, HIGH)                                                       \
  KeyLimit{"C1_" SUFFIX, LOW, HIGH}, KeyLimit{"C2_" SUFFIX, LOW, HIGH},                     \
      KeyLimit{"C3_" SUFFIX, LOW, HIGH}, KeyLimit{"C4_" SUFFIX, LOW, HIGH},                 \
      KeyLimit{"C5_" SUFFIX, LOW, HIGH}, KeyLimit{"C6_" SUFFIX, LOW, HIGH},
// Adds C7 and C8 to the six-channel rows. SUFFIX is joined by string-literal concatenation, for
// example "C7_" "TK" becomes "C7_TK". Keys are matched by strcmp, so the result must equal the key
// text exactly.
#define CH8_LIMITS(SUFFIX, LOW, HIGH) \
  CH6_LIMITS(SUFFIX, LOW, HIGH) KeyLimit{"C7_" SUFFIX, LOW, HIGH}, KeyLimit{"C8_" SUFFIX, LOW, HIGH},

// The nine compression modes of every screen's list.
constexpr int16_t kLastCompressionMode = 8;

// Order of driver calls after a read: parameters first, then configuration.
constexpr Call kParamsThenConfig[] = {Call::Params, Call::Config};
// The same order, but the configuration goes through the second configuration call. Only QuorlNR
// 2.0 uses it.
constexpr Call kParamsThenConfig2[] = {Call::Params, Call::Config2};
// Ferrin adds a third call that passes the volume-control start-up position after the
// configuration.
constexpr Call kFerrinCalls[] = {Call::Params, Call::Config, Call::VcStart};

// ---- ZK1 ----------------------------------------------------------------------------------
namespace zk1 {
using Cfg = zk::ZK_Config;
using Prm = zk::ZK_Params;
// ZK1 configuration rows. The four trim_pos words are written but never read back, so a load
// leaves the record's trimmer positions as they were. The other rows are read.
constexpr ConfigKey kConfig[] = {
    CK("HPFO_MAP", HPFO_MAP) CK("HPFC_MAP", HPFC_MAP) CK("LPF_MAP", LPF_MAP)
    CK("FBN_MAP", FBN_MAP) CK("HCTH_MAP", HCTH_MAP) CK("LCTH_MAP", LCTH_MAP)
    CK("HCR_MAP", HCR_MAP) CK("LCR_MAP", LCR_MAP) CK("TG_MAP", TG_MAP) CK("MPO_MAP", MPO_MAP)
    CK("VC_MAP", VC_MAP)
    CK_NO("trim_pos_1", trim_pos_1) CK_NO("trim_pos_2", trim_pos_2)
    CK_NO("trim_pos_3", trim_pos_3) CK_NO("trim_pos_4", trim_pos_4)
    CK("trim_dir_1", trim_dir_1) CK("trim_dir_2", trim_dir_2) CK("trim_dir_3", trim_dir_3)
    CK("trim_dir_4", trim_dir_4)
    // Saved as "VC_pos_4"; files that carry "VC_pos" instead still open.
    ConfigKey{"VC_pos_4", Block::Config, offsetof(Cfg, VC_pos_4), Read::Yes, kAllVariants, 0,
              "VC_pos"},
    CK("number_of_programs", number_of_programs) CK("program_switch_mode", program_switch_mode)
    CK("aux1", aux1) CK("aux3", aux3)};
// ZK1 per-program rows. kSpec gives four slots, so each field is an array holding one word per
// program.
constexpr ParamKey kParams[] = {
    PK("input_mux", input_mux) PK("preamp_gain", preamp_gain)
    PK("hp_filter_corner", hp_filter_corner) PK("hp_filter_order", hp_filter_order)
    PK("channel_crossover", channel_crossover) PK("LC_threshold", LC_threshold)
    PK("HC_threshold", HC_threshold) PK("LC_time_const", LC_time_const)
    PK("HC_time_const", HC_time_const) PK("LC_ratio", LC_ratio) PK("HC_ratio", HC_ratio)
    PK("LC_expansion", LC_expansion) PK("HC_expansion", HC_expansion)
    PK("matrix_gain", matrix_gain) PK("LP_filter_corner", LP_filter_corner)
    PK("EQ1000_gain", EQ1000_gain) PK("EQ1500_gain", EQ1500_gain) PK("EQ2000_gain", EQ2000_gain)
    PK("EQ2500_gain", EQ2500_gain) PK("EQ3000_gain", EQ3000_gain) PK("EQ3500_gain", EQ3500_gain)
    PK("EQ4000_gain", EQ4000_gain) PK("EQ4500_gain", EQ4500_gain) PK("EQ5000_gain", EQ5000_gain)
    PK("EQ6500_gain", EQ6500_gain) PK("feedback_notch", feedback_notch)
    PK("MPO_level", MPO_level) PK("MPO_time_const", MPO_time_const) PK("aux2", aux2)};
// The ZK1 screen's controls and the mapping dialog's words (the outside driver checks nothing).
// "aux1" is a free word: the configuration dialog takes any 16-bit number for it.
constexpr KeyLimit kLimits[] = {
    KeyLimit{"HPFO_MAP", 0, 4}, KeyLimit{"HPFC_MAP", 0, 4}, KeyLimit{"LPF_MAP", 0, 4},
    KeyLimit{"FBN_MAP", 0, 4}, KeyLimit{"HCTH_MAP", 0, 4}, KeyLimit{"LCTH_MAP", 0, 4},
    KeyLimit{"HCR_MAP", 0, 4}, KeyLimit{"LCR_MAP", 0, 4}, KeyLimit{"TG_MAP", 0, 4},
    KeyLimit{"MPO_MAP", 0, 4}, KeyLimit{"VC_MAP", 0, 2}, KeyLimit{"trim_dir_1", 0, 1},
    KeyLimit{"trim_dir_2", 0, 1}, KeyLimit{"trim_dir_3", 0, 1}, KeyLimit{"trim_dir_4", 0, 1},
    KeyLimit{"VC_pos_4", 0, 31}, KeyLimit{"number_of_programs", 0, 3},
    KeyLimit{"program_switch_mode", 0, 1}, KeyLimit{"aux3", 0, 4},
    KeyLimit{"input_mux", 0, 3}, KeyLimit{"preamp_gain", 0, 7}, KeyLimit{"hp_filter_corner", 0, 6},
    KeyLimit{"hp_filter_order", 0, 3}, KeyLimit{"channel_crossover", 0, 6},
    KeyLimit{"LC_threshold", 0, 6}, KeyLimit{"HC_threshold", 0, 6},
    KeyLimit{"LC_time_const", 0, 15}, KeyLimit{"HC_time_const", 0, 15}, KeyLimit{"LC_ratio", 0, 6},
    KeyLimit{"HC_ratio", 0, 6}, KeyLimit{"LC_expansion", 0, 3}, KeyLimit{"HC_expansion", 0, 3},
    KeyLimit{"matrix_gain", 0, 47}, KeyLimit{"LP_filter_corner", 0, 6},
    KeyLimit{"EQ1000_gain", 0, 6}, KeyLimit{"EQ1500_gain", 0, 6}, KeyLimit{"EQ2000_gain", 0, 6},
    KeyLimit{"EQ2500_gain", 0, 6}, KeyLimit{"EQ3000_gain", 0, 6}, KeyLimit{"EQ3500_gain", 0, 6},
    KeyLimit{"EQ4000_gain", 0, 6}, KeyLimit{"EQ4500_gain", 0, 6}, KeyLimit{"EQ5000_gain", 0, 6},
    KeyLimit{"EQ6500_gain", 0, 6}, KeyLimit{"feedback_notch", 0, 6}, KeyLimit{"MPO_level", 0, 6},
    KeyLimit{"MPO_time_const", 0, 1}, KeyLimit{"aux2", 0, 6}};
// ZK1 has no header line (nullptr), so a file is recognised by its identity key "HPFO_MAP". The
// spec uses whole-number values and no version check. After a read it calls the ZK1 driver with
// parameters then configuration, does not redraw, and sets CurrentProgram back to 0.
constexpr FormatSpec kSpec{nullptr, "Mirb 2CH", "Error opening Mirb 2CH program file. Error #",
                           false, Separator::None, 4, kConfig, kParams, "HPFO_MAP",
                           ValueKind::Integer, {}, Driver::ZK1, kParamsThenConfig, false, true,
                           kLimits};
}  // namespace zk1

// ---- ZK2 and ZK3 ---------------------------------------------------------------------------
#define ZK_CHANNEL_KEYS(K)                                                                     \
  K("input_mux", input_mux) K("preamp_gain", preamp_gain)                                     \
  K("Channel A Ratio", Channel_A_Ratio) K("Channel B Ratio", Channel_B_Ratio)                 \
  K("Channel C Ratio", Channel_C_Ratio) K("Channel D Ratio", Channel_D_Ratio)                 \
  K("Channel A threshold", Channel_A_threshold) K("Channel B threshold", Channel_B_threshold) \
  K("Channel C threshold", Channel_C_threshold) K("Channel D threshold", Channel_D_threshold) \
  K("Time Constant", Time_Constant)
// Unlike BEQ_KEYS, these rows bind "BEQn" to fields named BEQn, because the ZK2 and ZK3 records
// name their equaliser words that way.
#define ZK_TAIL_KEYS(K)                                                                       \
  K("BEQ1", BEQ1) K("BEQ2", BEQ2) K("BEQ3", BEQ3) K("BEQ4", BEQ4) K("BEQ5", BEQ5)            \
  K("BEQ6", BEQ6) K("BEQ7", BEQ7) K("BEQ8", BEQ8) K("BEQ9", BEQ9) K("BEQ10", BEQ10)          \
  K("BEQ11", BEQ11) K("BEQ12", BEQ12) K("Matrix Gain", Matrix_Gain) K("MPO_level", MPO_level) \
  K("FBC", FBC)

// The ZK2 and ZK3 screen's controls. The input options store 0 (telecoil), 1 (omni), 2
// (direct audio) and 4 to 6 (the three directional modes); 3 shows as omni.
#define ZK_LIMITS(LAST_KEY)                                                                    \
  KeyLimit{"input_mux", 0, 6}, KeyLimit{"preamp_gain", 0, 3}, KeyLimit{"Channel A Ratio", 0, 15}, \
      KeyLimit{"Channel B Ratio", 0, 15}, KeyLimit{"Channel C Ratio", 0, 15},                  \
      KeyLimit{"Channel D Ratio", 0, 15}, KeyLimit{"Channel A threshold", 0, 6},               \
      KeyLimit{"Channel B threshold", 0, 6}, KeyLimit{"Channel C threshold", 0, 6},            \
      KeyLimit{"Channel D threshold", 0, 6}, KeyLimit{"Time Constant", 0, kLastCompressionMode}, \
      KeyLimit{LAST_KEY, 0, 3}, BEQ_LIMITS(0, 15) KeyLimit{"Matrix Gain", 0, 47},              \
      KeyLimit{"MPO_level", 0, 6}, KeyLimit{"FBC", 0, 1},
// Their configuration dialogs' and volume-control options. The output mode has none: the
// dialog's decimal box writes any 16-bit number to the aid, and the aid keeps it.
#define ZK_CONFIG_LIMITS                                                                       \
  KeyLimit{"VC_MAP", 0, 1}, KeyLimit{"VC_pos", 0, 31}, KeyLimit{"number_of_programs", 0, 3},     \
      KeyLimit{"program_switch_mode", 0, 1}, KeyLimit{"Dir Spacing", 0, 7},                    \
      KeyLimit{"Switch Tone", 0, 1},

namespace zk2 {
using Cfg = zk::ZK2_Config;
using Prm = zk::ZK2_Params;
// ZK2 configuration. "Dir Spacing" is calibration. "Output Mode" is read but has no limit row, so
// any 16-bit value in a file is accepted.
constexpr ConfigKey kConfig[] = {
    CK("VC_MAP", VC_MAP) CK("VC_pos", VC_pos) CK("number_of_programs", number_of_programs)
    CK("program_switch_mode", program_switch_mode) CK_CAL("Dir Spacing", Dir_Spacing)
    CK("Output Mode", Output_Mode) CK("Switch Tone", Switch_Tone)};
// The one per-program key that differs between ZK2 and ZK3 sits between the shared channel and
// tail lists. That is why ZK_LIMITS takes it as LAST_KEY.
constexpr ParamKey kParams[] = {ZK_CHANNEL_KEYS(PK) PK("Expansion", Expansion) ZK_TAIL_KEYS(PK)};
// Both limit macros end in a trailing comma, so they can be placed side by side inside one
// initialiser.
constexpr KeyLimit kLimits[] = {ZK_CONFIG_LIMITS ZK_LIMITS("Expansion")};
// ZK2 files start with the header "ZK2 Parameters". No identity key is needed, and the screen is
// redrawn after the driver calls.
constexpr FormatSpec kSpec{"ZK2 Parameters", "Mirb 4CH",
                           "Error opening Mirb 4CH program file. Error #", false, Separator::None,
                           4, kConfig, kParams, nullptr, ValueKind::Integer, {}, Driver::ZK2,
                           kParamsThenConfig, true, true, kLimits};
}  // namespace zk2

namespace zk3spec {
using Cfg = zk3::ZK3_Config;
using Prm = zk3::ZK3_Params;
// ZK3 extends the ZK2 configuration with low-battery warning and tone level and frequency. The
// same ZK_CONFIG_LIMITS rows apply, plus three rows of their own.
constexpr ConfigKey kConfig[] = {
    CK("VC_MAP", VC_MAP) CK("VC_pos", VC_pos) CK("number_of_programs", number_of_programs)
    CK("program_switch_mode", program_switch_mode) CK_CAL("Dir Spacing", Dir_Spacing)
    CK("Output Mode", Output_Mode) CK("Switch Tone", Switch_Tone)
    CK("Low Batt Warning", Low_Batt_Warning) CK("Tone Level", Tone_Level)
    CK("Tone Frequency", Tone_Frequency)};
// Same as ZK2 except "Noise Reduction" takes the place of "Expansion".
constexpr ParamKey kParams[] = {ZK_CHANNEL_KEYS(PK) PK("Noise Reduction", Noise_Reduction)
                                    ZK_TAIL_KEYS(PK)};
// The three added configuration keys are on/off or take four settings (0 to 3).
constexpr KeyLimit kLimits[] = {ZK_CONFIG_LIMITS KeyLimit{"Low Batt Warning", 0, 1},
                                KeyLimit{"Tone Level", 0, 3}, KeyLimit{"Tone Frequency", 0, 3},
                                ZK_LIMITS("Noise Reduction")};
// Matches ZK2 except for the header, the message words and the driver.
constexpr FormatSpec kSpec{"ZK3 Parameters", "Mirb NR/NR+",
                           "Error opening Mirb NR/NR+ program file. Error #", false,
                           Separator::None, 4, kConfig, kParams, nullptr, ValueKind::Integer, {},
                           Driver::ZK3, kParamsThenConfig, true, true, kLimits};
}  // namespace zk3spec

// ---- Brisko --------------------------------------------------------------------------------
namespace briskospec {
using Cfg = brisko::Brisko_Config;
using Prm = brisko::Brisko_Params;
// Brisko configuration. The algorithm version words are written for reference only and never read
// back.
constexpr ConfigKey kConfig[] = {
    CK("VC_MAP", VC_MAP) CK("VC_pos", VC_pos) CK("number_of_programs", number_of_programs)
    CK("program_switch_mode", program_switch_mode) CK_CAL("Dir Spacing", Dir_Spacing)
    CK("Output Mode", OutMode) CK("Switch Tone", Switch_Tone)
    CK("Low Batt Warning", Low_Batt_Warning) CK("Tone Level", Tone_Level)
    CK("Tone Frequency", Tone_Frequency) CK("Power On Delay", Power_On_Delay)
    CK("Power ON Level", Power_On_Level) CK("Auto TCoil", Auto_Tcoil) CK("VC Range", VC_Range)
    CK_NO("AlgVer Major", AlgVer_Major) CK_NO("AlgVer Minor", AlgVer_Minor)};
// Brisko names its fields differently from the file words, for example "Channel A Ratio" maps to
// CA_ratio. The twelve BEQ words land in BEQn_gain.
constexpr ParamKey kParams[] = {
    PK("input_mux", input_mux) PK("preamp_gain", preamp_gain)
    PK("Channel A Ratio", CA_ratio) PK("Channel B Ratio", CB_ratio)
    PK("Channel C Ratio", CC_ratio) PK("Channel D Ratio", CD_ratio)
    PK("Channel A threshold", CA_threshold) PK("Channel B threshold", CB_threshold)
    PK("Channel C threshold", CC_threshold) PK("Channel D threshold", CD_threshold)
    PK("Time Constant", time_const) PK("Noise Reduction", Noise_Reduction) BEQ_KEYS(PK)
    PK("Matrix Gain", matrix_gain) PK("MPO_level", MPO_level) PK("FBC", FBC_Enable)};
// Brisko keeps five program slots and has no limit rows, so only the driver's own check guards its
// values.
constexpr FormatSpec kSpec{"Brisko Parameters", "Brisko",
                           "Error opening Brisko program file. Error #", false, Separator::None,
                           5, kConfig, kParams, nullptr, ValueKind::Integer, {}, Driver::Brisko,
                           kParamsThenConfig, true, true};
}  // namespace briskospec

// ---- Quorl line (Quorl, Kelvade 150, QuorlNR, QuorlNR 2.0, QuorlDP8) -----------------------
#define QUORL_CFG_HEAD(K)                                                                    \
  K("VC_MAP", VC_MAP) K("VC_pos", VC_pos) K("VC Range", VC_Range)                            \
  K("number_of_programs", number_of_programs) K("Output Mode", OutMode)                      \
  K("Switch Tone", Switch_Tone) K("Low Batt Warning", Low_Batt_Warning)                      \
  K("Tone Level", Tone_Level) K("Tone Frequency", Tone_Frequency) K("ATC", ATC)              \
  K("CoilPGM", CoilPGM) K("T1_DIR", T1_DIR) K("T2_DIR", T2_DIR) K("T3_DIR", T3_DIR)
// Trimmer positions, listed apart because DP8 inserts T4 rows around them.
#define QUORL_CFG_POS(K) K("T1_POS", T1_POS) K("T2_POS", T2_POS) K("T3_POS", T3_POS)
// Mapping words shared by the whole Quorl line. DP8 adds TG_MAP after them.
#define QUORL_CFG_MAPS(K) \
  K("HC_MAP", HC_MAP) K("LC_MAP", LC_MAP) K("TK_MAP", TK_MAP) K("MPO_MAP", MPO_MAP)
// Input and the two preamp gains, per program.
#define QUORL_PRM_HEAD(K) \
  K("input_mux", input_mux) K("preamp_gain0", preamp_gain0) K("preamp_gain1", preamp_gain1)
// The BEQ rows bind "BEQn" to BEQn_gain here. The two ratios are stored in fields named CRL and
// CRH.
#define QUORL_PRM_BODY(K)                                                                     \
  K("Channel A Ratio", CRL) K("Channel B Ratio", CRH) K("threshold", threshold) BEQ_KEYS(K) \
  K("Matrix Gain", matrix_gain) K("MPO_level", MPO_level)
// Cut filters and microphone calibration. Mic_Cal is a plain per-program row and is read on every
// load, not only on calibration reads.
#define QUORL_PRM_TAIL(K) K("High_Cut", High_Cut) K("Low_Cut", Low_Cut) K("Mic_Cal", Mic_Cal)

// The drivers check every other key. Trimmer positions are never loaded into the aid, so the
// drivers take any; the aid reports 0 to 6 (QuorlDP8 0 to 12), and the screens show that.
constexpr KeyLimit kTrimmerPositions[] = {
    KeyLimit{"T1_POS", 0, 6}, KeyLimit{"T2_POS", 0, 6}, KeyLimit{"T3_POS", 0, 6}};
// DP8 has a fourth trimmer and a wider reported range. These rows are its only limits, so every
// other key relies on the driver's check.
constexpr KeyLimit kDP8TrimmerPositions[] = {
    KeyLimit{"T1_POS", 0, 12}, KeyLimit{"T2_POS", 0, 12}, KeyLimit{"T3_POS", 0, 12},
    KeyLimit{"T4_POS", 0, 12}};

namespace quorlspec {
using Cfg = quorl::Quorl_Config;
using Prm = quorl::Quorl_Params;
// Quorl configuration: head, positions, then time constants and microphone expansion, then the
// mapping words.
constexpr ConfigKey kConfig[] = {QUORL_CFG_HEAD(CK) QUORL_CFG_POS(CK)
                                     CK("TimeConstants", TimeConstants)
                                         CK("Mic Expansion", Mic_Expansion) QUORL_CFG_MAPS(CK)};
// FBC_Enable is written as "FBC". Quorl has no noise-reduction row.
constexpr ParamKey kParams[] = {QUORL_PRM_HEAD(PK) QUORL_PRM_BODY(PK) PK("FBC", FBC_Enable)
                                    QUORL_PRM_TAIL(PK)};
// Only the trimmer-position limits apply. The positions are read back, but the aid never loads
// them.
constexpr FormatSpec kSpec{"Quorl Parameters", "Quorl",
                           "Error opening Quorl program file. Error #", false, Separator::None, 5,
                           kConfig, kParams, nullptr, ValueKind::Integer, {}, Driver::Quorl,
                           kParamsThenConfig, true, true, kTrimmerPositions};
}  // namespace quorlspec

namespace kelvadespec {
using Cfg = kelvade::Kelvade150_Config;
using Prm = kelvade::Kelvade150_Params;
// Kelvade moves "Mic Expansion" out of the configuration and into the per-program rows.
constexpr ConfigKey kConfig[] = {QUORL_CFG_HEAD(CK) QUORL_CFG_POS(CK)
                                     CK("TimeConstants", TimeConstants) QUORL_CFG_MAPS(CK)};
// "FB_Notch" takes the place of Quorl's FBC row.
constexpr ParamKey kParams[] = {QUORL_PRM_HEAD(PK) PK("Mic Expansion", Mic_Expansion)
                                    QUORL_PRM_BODY(PK) PK("FB_Notch", FB_Notch)
                                        QUORL_PRM_TAIL(PK)};
// Kelvade uses the shared Quorl-line trimmer limits and its own driver.
constexpr FormatSpec kSpec{"Kelvade Parameters", "Kelvade",
                           "Error opening Kelvade program file. Error #", false, Separator::None,
                           5, kConfig, kParams, nullptr, ValueKind::Integer, {}, Driver::Kelvade,
                           kParamsThenConfig, true, true, kTrimmerPositions};
}  // namespace kelvadespec

// Run-time error text shared by QuorlNR, QuorlNR 2.0 and QuorlDP8.
constexpr const char* kQuorlNRError = "Error opening Quorl NR program file. Error #";

namespace quorlnrspec {
using Cfg = quorlnr::QuorlNR_Config;
using Prm = quorlnr::QuorlNR_Params;
// The same configuration rows as Quorl, bound to the QuorlNR record.
constexpr ConfigKey kConfig[] = {QUORL_CFG_HEAD(CK) QUORL_CFG_POS(CK)
                                     CK("TimeConstants", TimeConstants)
                                         CK("Mic Expansion", Mic_Expansion) QUORL_CFG_MAPS(CK)};
// Quorl's parameter rows plus "Noise_Reduction" at the end. QuorlNR 2.0 reuses this table.
constexpr ParamKey kParams[] = {QUORL_PRM_HEAD(PK) QUORL_PRM_BODY(PK) PK("FBC", FBC_Enable)
                                    QUORL_PRM_TAIL(PK) PK("Noise_Reduction", Noise_Reduction)};
constexpr FormatSpec kSpec{"QuorlNR Parameters", "QuorlNR", kQuorlNRError, false,
                           Separator::None, 5, kConfig, kParams, nullptr, ValueKind::Integer, {},
                           Driver::QuorlNR, kParamsThenConfig, true, true, kTrimmerPositions};
}  // namespace quorlnrspec

namespace quorlnr2spec {
using Cfg = quorlnr::QuorlNR_Config2;
// QuorlNR 2.0 keeps QuorlNR's parameter record and adds volume-control mode, tone beep and
// auto-save to a second configuration record. For that reason no Prm alias is declared here.
constexpr ConfigKey kConfig[] = {
    QUORL_CFG_HEAD(CK) QUORL_CFG_POS(CK) CK("TimeConstants", TimeConstants)
    CK("Mic Expansion", Mic_Expansion) QUORL_CFG_MAPS(CK) CK("VC_Mode", VC_Mode)
    CK("VC_Tone_Beep", VC_Tone_Beep) CK("AutoSave", AutoSave)};
// This spec uses the Config2 driver call, so the driver receives the second configuration record.
constexpr FormatSpec kSpec{"QuorlNR 2.0 Parameters", "QuorlNR Version 2.0", kQuorlNRError, false,
                           Separator::None, 5, kConfig, quorlnrspec::kParams, nullptr,
                           ValueKind::Integer, {}, Driver::QuorlNR, kParamsThenConfig2, true,
                           true, kTrimmerPositions};
}  // namespace quorlnr2spec

namespace quorldp8spec {
using Cfg = quorldp8::QuorlDP8_Config;
using Prm = quorldp8::QuorlDP8_Params;
// DP8 puts T4_DIR and T4_POS right after their three-trimmer counterparts and adds TG_MAP at the
// end.
constexpr ConfigKey kConfig[] = {
    QUORL_CFG_HEAD(CK) CK("T4_DIR", T4_DIR) QUORL_CFG_POS(CK) CK("T4_POS", T4_POS)
    CK("TimeConstants", TimeConstants) CK("Mic Expansion", Mic_Expansion) QUORL_CFG_MAPS(CK)
    CK("TG_MAP", TG_MAP)};
// DP8 parameters match Quorl's.
constexpr ParamKey kParams[] = {QUORL_PRM_HEAD(PK) QUORL_PRM_BODY(PK) PK("FBC", FBC_Enable)
                                    QUORL_PRM_TAIL(PK)};
// DP8 uses the 0-to-12 trimmer limits.
constexpr FormatSpec kSpec{"QuorlDP8 Parameters", "QuorlDP8", kQuorlNRError, false,
                           Separator::None, 5, kConfig, kParams, nullptr, ValueKind::Integer, {},
                           Driver::QuorlDP8, kParamsThenConfig, true, true, kDP8TrimmerPositions};
}  // namespace quorldp8spec

// ---- Veltra8 and Ferrin (eight channels) ---------------------------------------------------
#define CHANNEL8_KEYS(K)                                                                      \
  K("C1_MPO", C1_MPO) K("C2_MPO", C2_MPO) K("C3_MPO", C3_MPO) K("C4_MPO", C4_MPO)            \
  K("C5_MPO", C5_MPO) K("C6_MPO", C6_MPO) K("C7_MPO", C7_MPO) K("C8_MPO", C8_MPO)            \
  K("C1_Ratio", C1_Ratio) K("C2_Ratio", C2_Ratio) K("C3_Ratio", C3_Ratio)                    \
  K("C4_Ratio", C4_Ratio) K("C5_Ratio", C5_Ratio) K("C6_Ratio", C6_Ratio)                    \
  K("C7_Ratio", C7_Ratio) K("C8_Ratio", C8_Ratio)                                            \
  K("C1_TK", C1_TK) K("C2_TK", C2_TK) K("C3_TK", C3_TK) K("C4_TK", C4_TK) K("C5_TK", C5_TK)  \
  K("C6_TK", C6_TK) K("C7_TK", C7_TK) K("C8_TK", C8_TK)                                      \
  K("FBC_Enable", FBC_Enable) K("input_mux", input_mux) K("matrix_gain", matrix_gain)        \
  K("Noise_Reduction", Noise_Reduction) K("preamp_gain0", preamp_gain0)                      \
  K("preamp_gain1", preamp_gain1) K("TimeConstants", TimeConstants)

namespace veltra8spec {
using Cfg = veltra8::Veltra8_Config;
using Prm = veltra8::Veltra8_Params;
// Every variant writes FileFormatVersion as the constant 0, which is never read back. The
// algorithm version and VC_pos are also written only, so a load keeps the volume position the
// record already holds.
constexpr ConfigKey kConfig[] = {
    ConfigKey{"FileFormatVersion", Block::Constant, 0, Read::No, kAllVariants, 0},
    CK_NO("AlgVer_Major", AlgVer_Major) CK_NO("AlgVer_Minor", AlgVer_Minor)
    CK("AutoSave_Enable", AutoSave_Enable) CK("ATC", ATC) CK("EnableHPmode", EnableHPmode)
    CK("Noise_Level", Noise_Level) CK("POD", POD) CK("POL", POL) CK("AD_Sens", AD_Sens)
    // Calibration words belong to the aid that wrote the file.
    CK_CAL("Cal_Input", Cal_Input) CK_CAL("Dir_Spacing", Dir_Spacing) CK_CAL("Mic_Cal", Mic_Cal)
    CK("number_of_programs", number_of_programs) CK("PGM_Startup", PGM_Startup)
    CK("Switch_Mode", Switch_Mode) CK("Program_Prompt_Mode", Program_Prompt_Mode)
    CK("Warning_Prompt_Mode", Warning_Prompt_Mode) CK("Tone_Frequency", Tone_Frequency)
    CK("Tone_Level", Tone_Level) CK("VC_Enable", VC_Enable)
    CK("VC_Analog_Range", VC_Analog_Range) CK("VC_Mode", VC_Mode)
    CK("VC_Digital_Numsteps", VC_Digital_Numsteps) CK("VC_Digital_Startup", VC_Digital_Startup)
    CK("VC_Digital_Stepsize", VC_Digital_Stepsize) CK_NO("VC_pos", VC_pos)
    CK("VC_Prompt_Mode", VC_Prompt_Mode)};
// The BEQ words come first, then the eight-channel list, all per program.
constexpr ParamKey kParams[] = {BEQ_KEYS(PK) CHANNEL8_KEYS(PK)};
// Each program's block is introduced by a blank line and "Program_<n>". No limit rows are given,
// and a generic error text is used.
constexpr FormatSpec kSpec{"Veltra8 Parameters", "Veltra8", "Error opening program file. Error #",
                           false, Separator::Marker, 5, kConfig, kParams, nullptr,
                           ValueKind::Integer, {}, Driver::Veltra8, kParamsThenConfig, true, true};
}  // namespace veltra8spec

namespace ferrinspec {
using Cfg = ferrin::Ferrin_Config;
using Prm = ferrin::Ferrin_Params;
// Variant A: original style; variant B: new style.
constexpr ConfigKey kConfig[] = {
    ConfigKey{"FileFormatVersion", Block::Constant, 0, Read::No, kVariantB, 2},
    ConfigKey{"AutoSave", Block::AutoSave, 0, Read::Yes, kVariantB},
    CK("VC_MAP", VC_MAP) CK("VC_pos", VC_pos) CK("VC_Range", VC_Range)
    ConfigKey{"VC_StartupVol", Block::VcStart, 0, Read::Yes, kVariantB},
    CK("ATC", ATC) CK("AD_Sens", AD_Sens)
    ConfigKey{"EnableHPmode", Block::Config, offsetof(Cfg, EnableHPmode), Read::Yes, kVariantB},
    CK_CAL("Cal_Input", Cal_Input) CK_CAL("Mic_Cal", Mic_Cal) CK("Switch_Tone", Switch_Tone)
    CK("Switch_Mode", Switch_Mode) CK("Low_Batt_Warning", Low_Batt_Warning)
    CK("Tone_Level", Tone_Level) CK("Tone_Frequency", Tone_Frequency)
    CK("Tone_Reference", Tone_Reference) CK("number_of_programs", number_of_programs)
    CK("Noise_Level", Noise_Level) CK("POD", POD) CK("POL", POL)
    CK_NO("AlgVer_Major", AlgVer_Major) CK_NO("AlgVer_Minor", AlgVer_Minor)};
// Ferrin binds "BEQn" to fields named BEQn, then shares the eight-channel rows with Veltra8.
constexpr ParamKey kParams[] = {
    PK("BEQ1", BEQ1) PK("BEQ2", BEQ2) PK("BEQ3", BEQ3) PK("BEQ4", BEQ4) PK("BEQ5", BEQ5)
    PK("BEQ6", BEQ6) PK("BEQ7", BEQ7) PK("BEQ8", BEQ8) PK("BEQ9", BEQ9) PK("BEQ10", BEQ10)
    PK("BEQ11", BEQ11) PK("BEQ12", BEQ12) CHANNEL8_KEYS(PK)};
// The eight-channel screen's controls (the Veltra8 driver's own limits) and the configuration
// dialog's: the volume-control fader and the start-up list end at position 31. The input list
// shows codes 0 to 13; a Tamsel's list has no adaptive modes (7 to 9). A read takes an input
// no list shows as MIC1 (0), the input a Tamsel list shows for the adaptive modes.
#define FERRIN_LIMITS(INPUT_GAP_LOW, INPUT_GAP_HIGH)                                                 \
    KeyLimit{"AutoSave", 0, 1}, KeyLimit{"VC_MAP", 0, 3}, KeyLimit{"VC_pos", 0, 31},                 \
    KeyLimit{"VC_Range", 0, 4}, KeyLimit{"VC_StartupVol", 0, 31}, KeyLimit{"AD_Sens", 0, 3},         \
    KeyLimit{"EnableHPmode", 0, 1}, KeyLimit{"Cal_Input", 0, 1}, KeyLimit{"Mic_Cal", 0, 31},         \
    KeyLimit{"Switch_Tone", 0, 1}, KeyLimit{"Switch_Mode", 0, 1},                                    \
    KeyLimit{"Low_Batt_Warning", 0, 1}, KeyLimit{"Tone_Level", 0, 3},                                \
    KeyLimit{"Tone_Frequency", 0, 3}, KeyLimit{"Tone_Reference", 0, 1},                              \
    KeyLimit{"number_of_programs", 0, 3}, KeyLimit{"Noise_Level", 0, 7}, KeyLimit{"POD", 0, 3},      \
    KeyLimit{"POL", 0, 3},                                                                           \
    BEQ_LIMITS(0, 20) CH8_LIMITS("MPO", 0, 15) CH8_LIMITS("Ratio", 0, 15) CH8_LIMITS("TK", 0, 7)     \
    KeyLimit{"FBC_Enable", 0, 1}, KeyLimit{"input_mux", 0, 13, INPUT_GAP_LOW, INPUT_GAP_HIGH, 0},    \
    KeyLimit{"matrix_gain", 0, 47}, KeyLimit{"Noise_Reduction", 0, 4}, KeyLimit{"preamp_gain0", 0, 7}, \
    KeyLimit{"preamp_gain1", 0, 7}, KeyLimit{"TimeConstants", 0, kLastCompressionMode}
// The gap (1, 0) is empty, so input_mux accepts 0 to 13 in full. A value outside that range is
// read as 0 because readAs is 0, not the nearer end.
constexpr KeyLimit kLimits[] = {FERRIN_LIMITS(1, 0)};
// The gap 7 to 9 removes the adaptive modes, so an input of 8 is refused in a file. CutToLimits
// takes 8 as 0.
constexpr KeyLimit kTamselLimits[] = {FERRIN_LIMITS(7, 9)};
#undef FERRIN_LIMITS
// Variant A writes the original style. Variant B also writes FileFormatVersion 2, AutoSave,
// VC_StartupVol and EnableHPmode. The version check is enabled with a range of 0 to 2. The driver
// gets parameters, configuration and the start-up position.
constexpr FormatSpec kSpec{"Ferrin Parameters", "Ferrin or Tamsel",
                           "Error opening Ferrin program file. Error #", false, Separator::Marker,
                           5, kConfig, kParams, nullptr, ValueKind::Integer,
                           VersionCheck{true, 0, 2}, Driver::Ferrin, kFerrinCalls, true, true,
                           kLimits};
// Copies a spec with only its limit rows replaced, at compile time, so both Ferrin specs share
// every other field.
constexpr FormatSpec WithLimits(FormatSpec format, std::span<const KeyLimit> limits) {
  // The span refers to the static limits array, which outlives the copy.
  format.limits = limits;
  // All other fields come back unchanged from the by-value parameter.
  return format;
}
// The Tamsel spec differs from kSpec only in its input gap.
constexpr FormatSpec kTamselSpec = WithLimits(kSpec, kTamselLimits);
// The format with the limits of the side's input list.
const FormatSpec& SpecOf(int side) { return faderon::State().CircuitType[side] == 70 ? kTamselSpec : kSpec; }
}  // namespace ferrinspec

// ---- Kelvade450 ----------------------------------------------------------------------------
namespace klvd450spec {
using Cfg = kelvade450::Kelvade450_Config;
using Prm = kelvade450::Kelvade450_Params;
// Kelvade450 configuration. Trimmer positions and VC_pos are written but not read, and Dir_Spacing
// is calibration. Its T4 position has no row here; CutToFileLimits checks it through
// kKlvd450Positions.
constexpr ConfigKey kConfig[] = {
    // Calibration words belong to the aid that wrote the file.
    CK_CAL("Dir_Spacing", Dir_Spacing) CK("HC_MAP", HC_MAP) CK("LC_MAP", LC_MAP)
    CK("Low_Batt_Warning", Low_Batt_Warning) CK("Mic_Expansion", Mic_Expansion)
    CK("MPO_MAP", MPO_MAP) CK("number_of_programs", number_of_programs) CK("OutMode", OutMode)
    CK("Switch_Tone", Switch_Tone) CK("T1_DIR", T1_DIR) CK_NO("T1_POS", T1_POS)
    CK("T2_DIR", T2_DIR) CK_NO("T2_POS", T2_POS) CK("T3_DIR", T3_DIR) CK_NO("T3_POS", T3_POS)
    CK("TimeConstants", TimeConstants) CK("Tone_Frequency", Tone_Frequency)
    CK("Tone_Level", Tone_Level) CK("VC_MAP", VC_MAP) CK_NO("VC_pos", VC_Pos)
    CK("VC_Range", VC_Range)};
// On this platform input and microphone calibration are per-program words. They are read only on
// calibration reads.
constexpr ParamKey kParams[] = {
    BEQ_GAIN_KEYS(PK) PK_CAL("Cal_Input", Cal_Input) PK("CA_ratio", CA_ratio)
    PK("CB_ratio", CB_ratio) PK("CC_ratio", CC_ratio) PK("CD_ratio", CD_ratio)
    PK("FBC_Enable", FBC_Enable) PK("High_Cut", High_Cut) PK("input_mux", input_mux)
    PK("Low_Cut", Low_Cut) PK("matrix_gain", matrix_gain) PK_CAL("Mic_Cal", Mic_Cal)
    PK("MPO_level", MPO_level) PK("Noise_Reduction", Noise_Reduction)
    PK("preamp_gain0", preamp_gain0) PK("preamp_gain1", preamp_gain1) PK("threshold", threshold)};
// The four-channel screen's controls and the configuration dialog's.
constexpr KeyLimit kLimits[] = {
    KeyLimit{"Dir_Spacing", 0, 7}, KeyLimit{"HC_MAP", 0, 4}, KeyLimit{"LC_MAP", 0, 4},
    KeyLimit{"Low_Batt_Warning", 0, 1}, KeyLimit{"Mic_Expansion", 0, 1}, KeyLimit{"MPO_MAP", 0, 4},
    KeyLimit{"number_of_programs", 0, 3}, KeyLimit{"OutMode", 0, 1}, KeyLimit{"Switch_Tone", 0, 1},
    KeyLimit{"T1_DIR", 0, 1}, KeyLimit{"T2_DIR", 0, 1}, KeyLimit{"T3_DIR", 0, 1},
    KeyLimit{"Tone_Frequency", 0, 3}, KeyLimit{"Tone_Level", 0, 3}, KeyLimit{"VC_MAP", 0, 1},
    KeyLimit{"VC_Range", 0, 4},
    KeyLimit{"TimeConstants", 0, kLastCompressionMode}, BEQ_GAIN_LIMITS(0, 15)
    KeyLimit{"CA_ratio", 0, 6}, KeyLimit{"CB_ratio", 0, 6}, KeyLimit{"CC_ratio", 0, 6},
    KeyLimit{"CD_ratio", 0, 6}, KeyLimit{"FBC_Enable", 0, 1}, KeyLimit{"High_Cut", 0, 6},
    KeyLimit{"input_mux", 0, 5}, KeyLimit{"Low_Cut", 0, 6}, KeyLimit{"matrix_gain", 0, 47},
    KeyLimit{"MPO_level", 0, 6}, KeyLimit{"Noise_Reduction", 0, 3}, KeyLimit{"preamp_gain0", 0, 7},
    KeyLimit{"preamp_gain1", 0, 7}, KeyLimit{"threshold", 0, 6}};
// Programs are separated by a blank line and a "Program listing" line. The spec names
// Driver::Count with an empty call list, and both redraw and the program reset are off. Limits are
// given.
constexpr FormatSpec kSpec{"Kelvade450 Parameters", "Kelvade 450",
                           "Error opening program file. Error #", false, Separator::Listing, 5,
                           kConfig, kParams, nullptr, ValueKind::Integer, {}, Driver::Count, {},
                           false, false, kLimits};
}  // namespace klvd450spec

// ---- Veltra4 -------------------------------------------------------------------------------
namespace veltra4spec {
using Cfg = veltra4::Veltra4_Config;
using Prm = veltra4::Veltra4_Params;
// Veltra4 writes FileFormatVersion 0 as a constant. Every other row here is read, three of them
// only as calibration.
constexpr ConfigKey kConfig[] = {
    ConfigKey{"FileFormatVersion", Block::Constant, 0, Read::No, kAllVariants, 0},
    CK("ATC", ATC) CK("Auto_Save", Auto_Save) CK_CAL("Cal_Input", Cal_Input)
    CK_CAL("Dir_Spacing", Dir_Spacing) CK("Low_Batt_Warning", Low_Batt_Warning)
    CK("MAP_HC", MAP_HC) CK("MAP_LC", MAP_LC) CK("MAP_MPO", MAP_MPO) CK("MAP_TK", MAP_TK)
    CK_CAL("Mic_Cal", Mic_Cal) CK("number_of_programs", number_of_programs)
    CK("Out_Mode", Out_Mode) CK("Power_On_Delay", Power_On_Delay)
    CK("Power_On_Level", Power_On_Level) CK("Program_StartUp", Program_StartUp)
    CK("Switch_Mode", Switch_Mode) CK("Switch_Tone", Switch_Tone) CK("T1_DIR", T1_DIR)
    CK("T2_DIR", T2_DIR) CK("Time_Constants", Time_Constants)
    CK("Tone_Frequency", Tone_Frequency) CK("Tone_Level", Tone_Level)
    CK("VC_AnalogRange", VC_AnalogRange) CK("VC_Beep_Enable", VC_Beep_Enable)
    CK("VC_DigitalNumSteps", VC_DigitalNumSteps) CK("VC_DigitalStepSize", VC_DigitalStepSize)
    CK("VC_Enable", VC_Enable) CK("VC_Mode", VC_Mode) CK("VC_Startup", VC_Startup)};
// Per-program Veltra4 rows, with BEQ words written as "BEQn_gain".
constexpr ParamKey kParams[] = {
    BEQ_GAIN_KEYS(PK) PK("C1_ratio", C1_ratio) PK("C2_ratio", C2_ratio) PK("C3_ratio", C3_ratio)
    PK("C4_ratio", C4_ratio) PK("Expansion_Enable", Expansion_Enable)
    PK("FBC_Enable", FBC_Enable) PK("High_Cut", High_Cut) PK("input_mux", input_mux)
    PK("Low_Cut", Low_Cut) PK("matrix_gain", matrix_gain) PK("MPO_level", MPO_level)
    PK("Noise_Reduction", Noise_Reduction) PK("preamp_gain0", preamp_gain0)
    PK("preamp_gain1", preamp_gain1) PK("threshold", threshold)};
// The four-channel screen's controls (seven inputs) and the configuration dialog's. A
// start-up program or volume position beyond what the other settings allow is the driver's
// to correct; these bounds hold for every setting.
constexpr KeyLimit kLimits[] = {
    KeyLimit{"ATC", 0, 1}, KeyLimit{"Auto_Save", 0, 1}, KeyLimit{"Cal_Input", 0, 1},
    KeyLimit{"Dir_Spacing", 0, 7}, KeyLimit{"Low_Batt_Warning", 0, 1}, KeyLimit{"MAP_HC", 0, 2},
    KeyLimit{"MAP_LC", 0, 2}, KeyLimit{"MAP_MPO", 0, 2}, KeyLimit{"MAP_TK", 0, 2},
    KeyLimit{"Mic_Cal", 0, 31}, KeyLimit{"number_of_programs", 0, 3}, KeyLimit{"Out_Mode", 0, 1},
    KeyLimit{"Power_On_Delay", 0, 3}, KeyLimit{"Power_On_Level", 0, 3},
    KeyLimit{"Program_StartUp", 0, 3}, KeyLimit{"Switch_Mode", 0, 2},
    KeyLimit{"Switch_Tone", 0, 1}, KeyLimit{"T1_DIR", 0, 1}, KeyLimit{"T2_DIR", 0, 1},
    KeyLimit{"Tone_Frequency", 0, 3}, KeyLimit{"Tone_Level", 0, 3},
    KeyLimit{"VC_AnalogRange", 0, 4}, KeyLimit{"VC_Beep_Enable", 0, 1},
    KeyLimit{"VC_DigitalNumSteps", 0, 5}, KeyLimit{"VC_DigitalStepSize", 0, 5},
    KeyLimit{"VC_Enable", 0, 1}, KeyLimit{"VC_Mode", 0, 2},
    KeyLimit{"Time_Constants", 0, kLastCompressionMode}, BEQ_GAIN_LIMITS(0, 15)
    KeyLimit{"C1_ratio", 0, 6}, KeyLimit{"C2_ratio", 0, 6}, KeyLimit{"C3_ratio", 0, 6},
    KeyLimit{"C4_ratio", 0, 6}, KeyLimit{"Expansion_Enable", 0, 1}, KeyLimit{"FBC_Enable", 0, 1},
    KeyLimit{"High_Cut", 0, 6}, KeyLimit{"input_mux", 0, 6}, KeyLimit{"Low_Cut", 0, 6},
    KeyLimit{"matrix_gain", 0, 47}, KeyLimit{"MPO_level", 0, 6}, KeyLimit{"Noise_Reduction", 0, 3},
    KeyLimit{"preamp_gain0", 0, 7}, KeyLimit{"preamp_gain1", 0, 7}, KeyLimit{"threshold", 0, 6}};
// The version check accepts only 0. Like Kelvade450, this spec names Driver::Count with no calls,
// redraw or reset.
constexpr FormatSpec kSpec{"Veltra 4 Parameters", "Veltra 4",
                           "Error opening program file. Error #", false, Separator::Listing, 5,
                           kConfig, kParams, nullptr, ValueKind::Integer,
                           VersionCheck{true, 0, 0}, Driver::Count, {}, false, false, kLimits};
}  // namespace veltra4spec

// ---- Veltra6 -------------------------------------------------------------------------------
// Variant A: version 1; variant B: version 2. "ActiveProgram" and "VcPosition" come from the
// Classic record in both views (PositionBlock).
#define VELTRA6_CONFIG(STYLE, PositionBlock)                                                   \
  ConfigKey{"FileFormatVersion", Block::Constant, 0, Read::No, kVariantA, 1},                  \
      ConfigKey{"FileFormatVersion", Block::Constant, 0, Read::No, kVariantB, 2},              \
      ConfigKey{"Veltra6ParameterStyle", Block::Constant, 0, Read::No, kAllVariants, STYLE},   \
      CK("Auto_Telecoil_Enable", Auto_Telecoil_Enable)                                         \
      ConfigKey{"AutoSave", Block::AutoSave, 0, Read::Yes, kVariantB},                         \
      CK_CAL("Cal_Input", Cal_Input) CK_CAL("Dir_Spacing", Dir_Spacing)                            \
      CK("Low_Battery_Warning", Low_Battery_Warning) CK_CAL("Mic_Cal", Mic_Cal)                \
      CK("number_of_programs", number_of_programs) CK("Output_Mode", Output_Mode)              \
      CK("Power_On_Delay", Power_On_Delay) CK("Power_On_Level", Power_On_Level)                \
      CK("Program_Beep_Enable", Program_Beep_Enable) CK("Program_StartUp", Program_StartUp)    \
      CK("Switch_Mode", Switch_Mode) CK("Tone_Frequency", Tone_Frequency)                      \
      CK("Tone_Level", Tone_Level) CK("VC_AnalogRange", VC_AnalogRange)                        \
      CK("VC_DigitalNumSteps", VC_DigitalNumSteps)                                             \
      CK("VC_DigitalStepSize", VC_DigitalStepSize) CK("VC_Enable", VC_Enable)                  \
      CK("VC_Mode", VC_Mode) CK("VC_StartUp", VC_StartUp)                                      \
      ConfigKey{"ActiveProgram", PositionBlock,                                                \
                offsetof(Veltra6_ParamsClassic, ActiveProgram), Read::No},                     \
      ConfigKey{"VcPosition", PositionBlock, offsetof(Veltra6_ParamsClassic, VcPosition),      \
                Read::No},

// Expansion time constants for the six Veltra6 channels.
#define V6_EXPTK_MPO(K)                                                                     \
  K("C1_ExpTK", C1_ExpTK) K("C2_ExpTK", C2_ExpTK) K("C3_ExpTK", C3_ExpTK)                  \
  K("C4_ExpTK", C4_ExpTK) K("C5_ExpTK", C5_ExpTK) K("C6_ExpTK", C6_ExpTK)
// Output limits for the six channels.
#define V6_MPO(K)                                                                           \
  K("C1_MPO", C1_MPO) K("C2_MPO", C2_MPO) K("C3_MPO", C3_MPO) K("C4_MPO", C4_MPO)          \
  K("C5_MPO", C5_MPO) K("C6_MPO", C6_MPO)
// Compression time constants. The high/low view passes them to highgain_min through kChannels.
#define V6_TK(K) \
  K("C1_TK", C1_TK) K("C2_TK", C2_TK) K("C3_TK", C3_TK) K("C4_TK", C4_TK) K("C5_TK", C5_TK) \
  K("C6_TK", C6_TK)
// Per-program words shared by both Veltra6 views.
#define V6_TAIL(K)                                                                          \
  K("Exp_Attack", Exp_Attack) K("Exp_Ratio", Exp_Ratio) K("Exp_Release", Exp_Release)      \
  K("FBC_Enable", FBC_Enable) K("input_mux", input_mux) K("matrix_gain", matrix_gain)      \
  K("MPO_Attack", MPO_Attack) K("MPO_Release", MPO_Release)                                \
  K("Noise_Reduction", Noise_Reduction) K("preamp_gain0", preamp_gain0)                    \
  K("preamp_gain1", preamp_gain1) K("TimeConstants1", TimeConstants1)                      \
  K("TimeConstants2", TimeConstants2) K("TimeConstants3", TimeConstants3)                  \
  K("TimeConstants4", TimeConstants4) K("TimeConstants5", TimeConstants5)                  \
  K("TimeConstants6", TimeConstants6)

// The Veltra6 screen's controls shared by both views (fifteen inputs), its configuration
// dialog's lists and the auto-save flag the driver takes (0 or 1). The driver corrects the
// rest: the start-up volume position, which depends on the other settings, and the
// volume-control mode, whose default (4) lies past the dialog's choices.
#define VELTRA6_LIMITS                                                                          \
  KeyLimit{"Auto_Telecoil_Enable", 0, 1}, KeyLimit{"AutoSave", 0, 1},                           \
      KeyLimit{"Cal_Input", 0, 1}, KeyLimit{"Dir_Spacing", 0, 7},                               \
      KeyLimit{"Low_Battery_Warning", 0, 1},                                                    \
      KeyLimit{"Mic_Cal", 0, 31}, KeyLimit{"number_of_programs", 0, 3},                         \
      KeyLimit{"Output_Mode", 0, 1}, KeyLimit{"Power_On_Delay", 0, 3},                          \
      KeyLimit{"Power_On_Level", 0, 3}, KeyLimit{"Program_Beep_Enable", 0, 1},                  \
      KeyLimit{"Program_StartUp", 0, 3}, KeyLimit{"Switch_Mode", 0, 2},                         \
      KeyLimit{"Tone_Frequency", 0, 3}, KeyLimit{"Tone_Level", 0, 3},                           \
      KeyLimit{"VC_AnalogRange", 0, 4}, KeyLimit{"VC_DigitalNumSteps", 0, 5},                   \
      KeyLimit{"VC_DigitalStepSize", 0, 5}, KeyLimit{"VC_Enable", 0, 1},                        \
  CH6_LIMITS("ExpTK", 0, 15) CH6_LIMITS("MPO", 0, 11) CH6_LIMITS("TK", 0, 15)                    \
  KeyLimit{"Exp_Attack", 0, 7}, KeyLimit{"Exp_Ratio", 0, 3}, KeyLimit{"Exp_Release", 0, 7},       \
      KeyLimit{"FBC_Enable", 0, 1}, KeyLimit{"input_mux", 0, 14}, KeyLimit{"matrix_gain", 0, 47}, \
      KeyLimit{"MPO_Attack", 0, 3}, KeyLimit{"MPO_Release", 0, 3},                              \
      KeyLimit{"Noise_Reduction", 0, 3}, KeyLimit{"preamp_gain0", 0, 7},                        \
      KeyLimit{"preamp_gain1", 0, 7}, KeyLimit{"TimeConstants1", 0, kLastCompressionMode},      \
      KeyLimit{"TimeConstants2", 0, kLastCompressionMode},                                      \
      KeyLimit{"TimeConstants3", 0, kLastCompressionMode},                                      \
      KeyLimit{"TimeConstants4", 0, kLastCompressionMode},                                      \
      KeyLimit{"TimeConstants5", 0, kLastCompressionMode},                                      \
      KeyLimit{"TimeConstants6", 0, kLastCompressionMode},

// Header-mismatch words shared by both views and the frame.
constexpr const char* kVeltra6Words = "Veltra6";
// Error text used before the view is known, and for a failed style lookup.
constexpr const char* kVeltra6Error = "Error opening Veltra6 program file. Error #";

namespace veltra6classic {
using Cfg = Veltra6_Config;
using Prm = Veltra6_ParamsClassic;
// The classic view writes style 1. Its position words live in its own parameter record, which is
// the Classic record type, so PositionBlock is Params.
constexpr ConfigKey kConfig[] = {VELTRA6_CONFIG(1, Block::Params)};
// Classic rows: equaliser gains, expansion time constants, outputs, the six ratios, time constants
// and the shared tail.
constexpr ParamKey kParams[] = {
    BEQ_GAIN_KEYS(PK) V6_EXPTK_MPO(PK) V6_MPO(PK) PK("C1_Ratio", C1_Ratio) PK("C2_Ratio", C2_Ratio)
    PK("C3_Ratio", C3_Ratio) PK("C4_Ratio", C4_Ratio) PK("C5_Ratio", C5_Ratio)
    PK("C6_Ratio", C6_Ratio) V6_TK(PK) V6_TAIL(PK)};
// Classic equaliser faders run from 0 to 20, and ratios from 0 to 15.
constexpr KeyLimit kLimits[] = {VELTRA6_LIMITS BEQ_GAIN_LIMITS(0, 20) CH6_LIMITS("Ratio", 0, 15)};
// Values are real numbers. The mismatch message puts the path right after ": ". The version must
// lie in 0 to 2.
constexpr FormatSpec kSpec{"Veltra6 Parameters", kVeltra6Words,
                           "Error opening Veltra6 Classic program file. Error #", true,
                           Separator::Listing, 5, kConfig, kParams, nullptr, ValueKind::Real,
                           VersionCheck{true, 0, 2}, Driver::Count, {}, false, false, kLimits};
}  // namespace veltra6classic

namespace veltra6highlow {
using Cfg = Veltra6_Config;
using Prm = Veltra6_ParamsHighLowGain;
// The high/low view writes style 2. ActiveProgram and VcPosition are taken from the Classic
// record, which Veltra6Blocks(true) binds as Block::Classic.
constexpr ConfigKey kConfig[] = {VELTRA6_CONFIG(2, Block::Classic)};
// High/low rows replace the ratios with high gain, lowest high gain and low gain for each channel.
constexpr ParamKey kParams[] = {
    BEQ_GAIN_KEYS(PK) V6_EXPTK_MPO(PK)
    PK("C1_HighGain", C1_HighGain) PK("C2_HighGain", C2_HighGain) PK("C3_HighGain", C3_HighGain)
    PK("C4_HighGain", C4_HighGain) PK("C5_HighGain", C5_HighGain) PK("C6_HighGain", C6_HighGain)
    PK("C1_HighGainMin", C1_HighGainMin) PK("C2_HighGainMin", C2_HighGainMin)
    PK("C3_HighGainMin", C3_HighGainMin) PK("C4_HighGainMin", C4_HighGainMin)
    PK("C5_HighGainMin", C5_HighGainMin) PK("C6_HighGainMin", C6_HighGainMin)
    PK("C1_LowGain", C1_LowGain) PK("C2_LowGain", C2_LowGain) PK("C3_LowGain", C3_LowGain)
    PK("C4_LowGain", C4_LowGain) PK("C5_LowGain", C5_LowGain) PK("C6_LowGain", C6_LowGain)
    V6_MPO(PK) V6_TK(PK) V6_TAIL(PK)};
// The view's equaliser faders run from 10 to 20.
constexpr KeyLimit kLimits[] = {VELTRA6_LIMITS BEQ_GAIN_LIMITS(10, 20)};

// The gains of one compression channel.
struct Channel {
  // File word of the channel's low gain, used in a refusal.
  const char* low_key;
  // Pointer to the record's array of five per-program low gains, one per slot.
  int16_t (Prm::*low)[5];
  // File word of the channel's lowest high gain.
  const char* min_key;
  // Its five per-program values.
  int16_t (Prm::*min)[5];
  // File word of the channel's high gain.
  const char* high_key;
  // Its five per-program values.
  int16_t (Prm::*high)[5];
  // The channel's time-constant words, passed to highgain_min.
  int16_t (Prm::*tk)[5];
};
// Token pasting builds each channel's keys and member pointers. For example, N = 3 gives
// "C3_LowGain" and &Prm::C3_LowGain.
#define V6_CHANNEL(N)                                                                   \
  Channel{"C" #N "_LowGain",     &Prm::C##N##_LowGain,  "C" #N "_HighGainMin",             \
          &Prm::C##N##_HighGainMin, "C" #N "_HighGain", &Prm::C##N##_HighGain, &Prm::C##N##_TK}
// The six channels, checked in this order for each slot.
constexpr Channel kChannels[] = {V6_CHANNEL(1), V6_CHANNEL(2), V6_CHANNEL(3),
                                 V6_CHANNEL(4), V6_CHANNEL(5), V6_CHANNEL(6)};
#undef V6_CHANNEL

// The gains the view would correct: a Low gain that is odd or outside -20 to 0, a lowest High
// gain other than the one the Low gain and threshold give, a High gain that is odd, above the
// Low gain or below that lowest one.
std::string GainRefusal(const Blocks& read, int slots) {
  // Runs on the records as read. The Params block must hold a Veltra6_ParamsHighLowGain, which
  // holds for this spec's blocks.
  const Prm& h = *static_cast<const Prm*>(read.ptr[static_cast<int>(Block::Params)]);
  // Slot is the outer loop, so the first refusal reported is the lowest program, then the lowest
  // channel.
  for (int p = 0; p < slots; ++p) {
    for (const Channel& c : kChannels) {
      // Copied into an int so the checks and the refusal work in int arithmetic.
      const int low = (h.*c.low)[p];
      // An odd negative value still fails the test, because -3 % 2 is -1 in C++. The even flag in
      // the refusal tells the user only even numbers are allowed.
      if (low % 2 != 0 || low < veltra6::kLowGainLowest || low > veltra6::kLowGainHighest) {
        // Returns at the first bad word. The remaining channels and slots are not checked.
        return detail::RefusedWords(c.low_key, low, p,
                                    {veltra6::kLowGainLowest, veltra6::kLowGainHighest, true});
      }
      // The lowest high gain is derived from this slot's low gain and time constant, always with
      // the default high reference.
      const int lowest = veltra6::highgain_min(low, (h.*c.tk)[p], veltra6::kDefaultHighReference);
      // The stored value must match exactly, so the refusal gives a one-value range.
      if ((h.*c.min)[p] != lowest) {
        // The range is {lowest, lowest}, which reads as a single allowed value.
        return detail::RefusedWords(c.min_key, (h.*c.min)[p], p, {lowest, lowest});
      }
      // Checked only after the low gain and its lowest high gain have passed.
      const int high = (h.*c.high)[p];
      // Say low = -10 and highgain_min gives -20. Then -12 passes, -11 is refused as odd, -8 is
      // refused for lying above the low gain, and -22 is refused for lying below -20.
      if (high % 2 != 0 || high < lowest || high > low) {
        // The refusal names the range from the lowest high gain up to the low gain, even numbers
        // only.
        return detail::RefusedWords(c.high_key, high, p, {lowest, low, true});
      }
    }
  }
  // The empty string means every slot and channel passed.
  return {};
}

// The high/low spec adds GainRefusal as its cross-check, run after each key has passed its own
// limit.
constexpr FormatSpec kSpec{"Veltra6 Parameters", kVeltra6Words,
                           "Error opening Veltra6 High/Low program file. Error #", true,
                           Separator::Listing, 5, kConfig, kParams, nullptr, ValueKind::Real,
                           VersionCheck{true, 0, 2}, Driver::Count, {}, false, false, kLimits,
                           GainRefusal};
}  // namespace veltra6highlow

// The frame of ReadPgm_Veltra6 before the view is chosen: its own error text.
constexpr FormatSpec kVeltra6Frame{"Veltra6 Parameters", kVeltra6Words, kVeltra6Error, true,
                                   Separator::Listing, 5, {}, {}, nullptr, ValueKind::Real,
                                   VersionCheck{true, 0, 2}, Driver::Count, {}, false, false};

// ---- Binding to the active side's records --------------------------------------------------

int Side() { return faderon::State().ActiveEar == 1 ? 1 : 0; }

// Binds a configuration and a parameter record as the two blocks that most formats use. Set stores
// the address and sizeof of each record.
template <class C, class P>
Blocks Pair(C& config, P& params) {
  // All other blocks stay null. The engine's handling of a format row that names an unbound block
  // is not shown here; CutToLimits skips it.
  Blocks b;
  // Set keeps a pointer to the record itself, so writes through the block change that record.
  b.Set(Block::Config, config);
  // The parameter block holds every slot's array.
  b.Set(Block::Params, params);
  // The returned Blocks holds only pointers and sizes.
  return b;
}

// Takes a side so CutToFileLimits can bind either side. The default reads the active side at each
// call.
Blocks ZK1Blocks(int side = Side()) { auto& r = faderon::Records(); return Pair(r.ZK1Config[side], r.ZK1Params[side]); }
Blocks ZK2Blocks(int side = Side()) { auto& r = faderon::Records(); return Pair(r.ZK2Config[side], r.ZK2Params[side]); }
Blocks ZK3Blocks(int side = Side()) { auto& r = faderon::Records(); return Pair(r.ZK3Config[side], r.ZK3Params[side]); }
// Readers and writers for these platforms always act on the active side.
Blocks BriskoBlocks() { auto& r = faderon::Records(); return Pair(r.BriskoConfig[Side()], r.BriskoParams[Side()]); }
Blocks QuorlBlocks() { auto& r = faderon::Records(); return Pair(r.QuorlConfig[Side()], r.QuorlParams[Side()]); }
Blocks KelvadeBlocks() { auto& r = faderon::Records(); return Pair(r.KelvadeConfig[Side()], r.KelvadeParams[Side()]); }
Blocks QuorlNRBlocks() { auto& r = faderon::Records(); return Pair(r.QuorlNRConfig[Side()], r.QuorlNRParams[Side()]); }
// QuorlNR 2.0 pairs its second configuration record with QuorlNR's parameter record.
Blocks QuorlNR2Blocks() { auto& r = faderon::Records(); return Pair(r.QuorlNRConfig2[Side()], r.QuorlNRParams[Side()]); }
Blocks QuorlDP8Blocks() { auto& r = faderon::Records(); return Pair(r.QuorlDP8Config[Side()], r.QuorlDP8Params[Side()]); }
Blocks Veltra8Blocks() { auto& r = faderon::Records(); return Pair(r.Veltra8Config[Side()], r.Veltra8Params[Side()]); }
// Takes a side so CutToFileLimits can check a chosen side.
Blocks Klvd450Blocks(int side = Side()) {
  auto& r = faderon::Records();
  return Pair(r.Klvd450Config[side], r.Klvd450Params[side]);
}
Blocks Veltra4Blocks() { auto& r = faderon::Records(); return Pair(r.Veltra4Config[Side()], r.Veltra4Params[Side()]); }

// Ferrin needs two blocks beyond the pair: the side's auto-save flag and its start-up volume
// position. The table reads both at offset 0.
Blocks FerrinBlocks(int side = Side()) {
  auto& r = faderon::Records();
  Blocks b = Pair(r.FerrinConfig[side], r.FerrinParams[side]);
  // Recording sizeof keeps the offset-plus-two check in CutToLimits within this record.
  b.Set(Block::AutoSave, r.AutoSaveFlag[side]);
  // This is the block that the VcStart driver call and the VC_StartupVol key refer to.
  b.Set(Block::VcStart, r.FerrinVcStart[side]);
  return b;
}

// The bound blocks depend on the view. The classic view's Params is the classic record. The
// high/low view reads its parameters from the high/low record and its position words from the
// classic record.
Blocks Veltra6Blocks(bool high_low) {
  auto& r = faderon::Records();
  Blocks b;
  b.Set(Block::Config, r.Veltra6Config[Side()]);
  b.Set(Block::AutoSave, r.AutoSaveFlag[Side()]);
  if (high_low) {
    b.Set(Block::Params, r.Veltra6HighLowParams[Side()]);
    b.Set(Block::Classic, r.Veltra6Params[Side()]);
  } else {
    b.Set(Block::Params, r.Veltra6Params[Side()]);
  }
  return b;
}

// A configuration word that a format does not read back, with the range its screen shows.
struct ShownWord {
  // Key name and range used in the correction message.
  KeyLimit limit;
  // Byte offset in the configuration record.
  uint16_t offset;
};

// The Kelvade450 aid reports its trimmer positions unclamped, while its driver takes 0 to 100
// back; the trimmer dialog shows 0 to 6.
constexpr ShownWord kKlvd450Positions[] = {
    {{"T1_POS", 0, 6}, offsetof(kelvade450::Kelvade450_Config, T1_POS)},
    {{"T2_POS", 0, 6}, offsetof(kelvade450::Kelvade450_Config, T2_POS)},
    {{"T3_POS", 0, 6}, offsetof(kelvade450::Kelvade450_Config, T3_POS)},
    {{"T4_POS", 0, 6}, offsetof(kelvade450::Kelvade450_Config, T4_POS)}};

// Every word of the blocks that the format's reader takes back and checks, brought to the
// nearer end of its limit when outside; each one named in the reader's words, one a line.
// The words of `more` and the keys `aidKept` are the aid's own: a load does not write them.
FileLimitCut CutToLimits(const FormatSpec& format, const Blocks& blocks, std::span<const ShownWord> more = {},
                         std::span<const char* const> aidKept = {}) {
  // Starts empty, with no message and loadDue clear; loadDue is set only below.
  FileLimitCut found;
  // True unless the key is listed in aidKept. An empty aidKept means every key counts as loaded.
  auto loaded = [&](const char* key) {
    return std::none_of(aidKept.begin(), aidKept.end(), [key](const char* k) { return std::strcmp(k, key) == 0; });
  };
  // Returns true only when it changed the word. A null block, or a word that would run past the
  // record, is left alone.
  auto cut = [&](const KeyLimit& limit, void* block, size_t size, size_t offset, int slot) {
    if (block == nullptr || offset + sizeof(int16_t) > size) return false;
    auto* at = static_cast<unsigned char*>(block) + offset;
    int16_t value = 0;
    // memcpy reads the word at any byte offset without alignment or aliasing trouble.
    std::memcpy(&value, at, sizeof value);
    if (detail::Allows(limit, value)) return false;
    // With limit 0 to 6, a value of 9 becomes 6 and -2 becomes 0. With Ferrin's input limit, 20
    // becomes 0 through readAs.
    const int16_t kept = limit.readAs != detail::kNearerEnd ? limit.readAs
                         : value < limit.low                ? limit.low
                                                            : limit.high;
    // Writes the corrected word back into the bound record itself.
    std::memcpy(at, &kept, sizeof kept);
    // Entries are separated by a carriage return, so each correction is on its own line.
    if (!found.named.empty()) found.named += "\r";
    // Each line uses the refusal wording plus ": read as" and the kept value.
    found.named += detail::RefusedWords(limit.key, value, slot, detail::AllowedBy(limit)) + ": read as " +
                   std::to_string(kept);
    return true;
  };
  // Driven by the limit rows. A key with no limit row is never cut, and a limit that names no key
  // does nothing.
  for (const KeyLimit& limit : format.limits) {
    for (const ConfigKey& key : format.config) {
      // Write-only and calibration rows are skipped, so, for example, Ferrin's Mic_Cal limit is
      // never applied here.
      if (key.read != Read::Yes || std::strcmp(key.key, limit.key) != 0) continue;
      const int b = static_cast<int>(key.block);
      // cut runs before loaded is asked, so an aid-kept word is still corrected. It only does not
      // set loadDue.
      if (cut(limit, blocks.ptr[b], blocks.size[b], key.offset, -1) && loaded(key.key)) found.loadDue = true;
    }
    for (const ParamKey& key : format.params) {
      if (key.read != Read::Yes || std::strcmp(key.key, limit.key) != 0) continue;
      const int b = static_cast<int>(Block::Params);
      // Checks every slot the format keeps. Each slot's word is two bytes past the previous one,
      // and cut refuses any beyond the record.
      for (int slot = 0; slot < format.slots; ++slot)
        if (cut(limit, blocks.ptr[b], blocks.size[b], key.offset + 2u * static_cast<size_t>(slot), slot) &&
            loaded(key.key))
          found.loadDue = true;
    }
  }
  // The extra shown words always belong to the configuration block.
  const int config = static_cast<int>(Block::Config);
  // These corrections are named, but they never set loadDue: the aid keeps these words, and a load
  // does not write them.
  for (const ShownWord& w : more) cut(w.limit, blocks.ptr[config], blocks.size[config], w.offset, -1);
  return found;
}

// The by-value Blocks lets callers pass the temporary from a binder, since ReadFormat takes a
// non-const reference. The copy still points at the same records.
PgmResult Read(const FormatSpec& format, Blocks blocks, const std::string& path,
               int16_t readCalibration = 0) {
  return detail::ReadFormat(format, blocks, path, readCalibration);
}

// Writing only reads the records, so a const reference is enough.
PgmResult Write(const FormatSpec& format, const Blocks& blocks, const std::string& path,
                uint8_t variant = kAllVariants) {
  return detail::WriteFormat(format, blocks, path, variant);
}

}  // namespace

// Each platform's entry point pairs its spec with the active side's records.
PgmResult ReadPgm_ZK1(const std::string& path) { return Read(zk1::kSpec, ZK1Blocks(), path); }
PgmResult ReadPgm_ZK2(const std::string& path) { return Read(zk2::kSpec, ZK2Blocks(), path); }
PgmResult ReadPgm_ZK3(const std::string& path) { return Read(zk3spec::kSpec, ZK3Blocks(), path); }
PgmResult WritePgm_ZK1(const std::string& path) { return Write(zk1::kSpec, ZK1Blocks(), path); }
PgmResult WritePgm_ZK2(const std::string& path) { return Write(zk2::kSpec, ZK2Blocks(), path); }
PgmResult WritePgm_ZK3(const std::string& path) { return Write(zk3spec::kSpec, ZK3Blocks(), path); }

PgmResult ReadPgm_Brisko(const std::string& path) {
  return Read(briskospec::kSpec, BriskoBlocks(), path);
}
PgmResult WritePgm_Brisko(const std::string& path) {
  return Write(briskospec::kSpec, BriskoBlocks(), path);
}

PgmResult ReadPgm_Quorl(const std::string& path) { return Read(quorlspec::kSpec, QuorlBlocks(), path); }
PgmResult ReadPgm_Kelvade(const std::string& path) {
  return Read(kelvadespec::kSpec, KelvadeBlocks(), path);
}
PgmResult WritePgm_Quorl(const std::string& path) {
  return Write(quorlspec::kSpec, QuorlBlocks(), path);
}
PgmResult WritePgm_Kelvade(const std::string& path) {
  return Write(kelvadespec::kSpec, KelvadeBlocks(), path);
}

PgmResult ReadPgm_QuorlNR(const std::string& path) {
  return Read(quorlnrspec::kSpec, QuorlNRBlocks(), path);
}
PgmResult ReadPgm_QuorlNR2(const std::string& path) {
  return Read(quorlnr2spec::kSpec, QuorlNR2Blocks(), path);
}
PgmResult ReadPgm_QuorlDP8(const std::string& path) {
  return Read(quorldp8spec::kSpec, QuorlDP8Blocks(), path);
}
PgmResult WritePgm_QuorlNR(const std::string& path) {
  return Write(quorlnrspec::kSpec, QuorlNRBlocks(), path);
}
PgmResult WritePgm_QuorlNR2(const std::string& path) {
  return Write(quorlnr2spec::kSpec, QuorlNR2Blocks(), path);
}
PgmResult WritePgm_QuorlDP8(const std::string& path) {
  return Write(quorldp8spec::kSpec, QuorlDP8Blocks(), path);
}

// The caller decides whether the calibration rows are read.
PgmResult ReadPgm_Veltra8(const std::string& path, int16_t readCalibration) {
  return Read(veltra8spec::kSpec, Veltra8Blocks(), path, readCalibration);
}
PgmResult WritePgm_Veltra8(const std::string& path) {
  return Write(veltra8spec::kSpec, Veltra8Blocks(), path);
}

PgmResult ReadPgm_Ferrin(const std::string& path, int16_t readCalibration) {
  // The spec is chosen by the active side's circuit type. Circuit type 70 selects the Tamsel input
  // gap.
  return Read(ferrinspec::SpecOf(Side()), FerrinBlocks(), path, readCalibration);
}
PgmResult WritePgm_Ferrin(const std::string& path) {
  // A nonzero OrigPgmFormat writes variant A (original style). Otherwise variant B is written.
  return faderon::State().OrigPgmFormat ? WritePgm_FerrinOrig(path) : WritePgm_FerrinNew(path);
}
// Variant A omits the rows marked kVariantB.
PgmResult WritePgm_FerrinOrig(const std::string& path) {
  return Write(ferrinspec::kSpec, FerrinBlocks(), path, kVariantA);
}
// Variant B adds the version, auto-save, start-up volume and high-power rows.
PgmResult WritePgm_FerrinNew(const std::string& path) {
  return Write(ferrinspec::kSpec, FerrinBlocks(), path, kVariantB);
}

// Gives a correction line like CutToLimits's for a value outside low to high. The slot is -1, and
// no gap or evenness rule applies.
std::string ReadCorrectedWords(const char* key, int32_t value, int32_t low, int32_t high, int32_t readAs) {
  return detail::RefusedWords(key, value, -1, {low, high}) + ": read as " + std::to_string(readAs);
}

// Only five platform codes are handled. Any other code returns an empty result with loadDue unset.
// Every side value other than 1 means side 0.
FileLimitCut CutToFileLimits(int16_t platform, int16_t side, std::span<const char* const> aidKept) {
  const int s = side == 1 ? 1 : 0;
  switch (platform) {
    // ZK formats have no extra shown words.
    case 1: return CutToLimits(zk1::kSpec, ZK1Blocks(s), {}, aidKept);
    case 2: return CutToLimits(zk2::kSpec, ZK2Blocks(s), {}, aidKept);
    case 3: return CutToLimits(zk3spec::kSpec, ZK3Blocks(s), {}, aidKept);
    // The Ferrin limits follow the given side's circuit type, not the active side's.
    case 6: return CutToLimits(ferrinspec::SpecOf(s), FerrinBlocks(s), {}, aidKept);
    // Kelvade450 also clamps its four trimmer positions to the dialog's 0 to 6. These corrections
    // never set loadDue.
    case 11: return CutToLimits(klvd450spec::kSpec, Klvd450Blocks(s), kKlvd450Positions, aidKept);
    default: return {};
  }
}

// Kelvade450 reads take the calibration flag.
PgmResult ReadPgm_Klvd450(const std::string& path, int16_t readCalibration) {
  return Read(klvd450spec::kSpec, Klvd450Blocks(), path, readCalibration);
}
PgmResult WritePgm_Klvd450(const std::string& path) {
  return Write(klvd450spec::kSpec, Klvd450Blocks(), path);
}

// Veltra4 does too.
PgmResult ReadPgm_Veltra4(const std::string& path, int16_t readCalibration) {
  return Read(veltra4spec::kSpec, Veltra4Blocks(), path, readCalibration);
}
PgmResult WritePgm_Veltra4(const std::string& path) {
  return Write(veltra4spec::kSpec, Veltra4Blocks(), path);
}

// The pairs are read first, then the file's style word is checked against the chosen view, and the
// records are filled only after that.
PgmResult ReadPgm_Veltra6(const std::string& path, int16_t readCalibration) {
  // Overwritten by ReadPairsPhase whenever it stops the read.
  PgmResult result = PgmResult::Done;
  // The preference picks the view before the file is opened. A file of the other style is refused,
  // not converted.
  const bool high_low = faderon::State().useHighLowParadigm;
  // This spec is passed only as the shape, so a file lacking its last key is refused as
  // incomplete.
  const FormatSpec& format = high_low ? veltra6highlow::kSpec : veltra6classic::kSpec;
  // The frame gives the generic Veltra6 error text and has no key tables.
  if (!detail::ReadPairsPhase(kVeltra6Frame, path, &result, &format)) return result;
  RunTimeError error;
  // Looks up the pair table filled by ReadPairsPhase, so it must run after that phase.
  const int16_t style = PgmLookup("Veltra6ParameterStyle", &error);
  // A style too large for a 16-bit word is reported as the key's first match in no program slot.
  if (error.failed()) {
    detail::NameTooLarge(&error, "Veltra6ParameterStyle", 0, -1);
    detail::ShowFileError(kVeltra6Error, path, error);
    return PgmResult::Failed;
  }
  // Style 0 is shown as a notice and returned as a header mismatch.
  if (style == 0) {
    faderon::ShowOkMessage({"Veltra6 native parameters file found: Not supported!\r\r" + path,
                            "Notice", faderon::MessageIcon::Exclamation});
    return PgmResult::HeaderMismatch;
  }
  // The classic view accepts only style 1.
  if (!high_low && style != 1) {
    faderon::ShowOkMessage(
        {"You are in Classic parameters mode, but the file you chose is High/Low gain style. "
         "You need to change your Veltra6 Paradigm in 'Preferences' to open this file.\r\r" + path,
         "", faderon::MessageIcon::None});
    return PgmResult::HeaderMismatch;
  }
  // The high/low view accepts only style 2.
  if (high_low && style != 2) {
    faderon::ShowOkMessage(
        {"You are in High/Low parameters mode, but the file you chose is of Classic style. You "
         "need to change your Veltra6 Paradigm in 'Preferences' to open this file.\r\r" + path,
         "", faderon::MessageIcon::None});
    return PgmResult::HeaderMismatch;
  }
  // Records are bound only after every check above has passed.
  Blocks blocks = Veltra6Blocks(high_low);
  // FillPhase uses the view's own error text in place of the frame's.
  return detail::FillPhase(format, blocks, readCalibration, format.read_error, path);
}

// OrigPgmFormat picks version 1 or version 2 files, as for Ferrin.
PgmResult WritePgm_Veltra6(const std::string& path, int16_t style) {
  return faderon::State().OrigPgmFormat ? WritePgm_Veltra6V1(path, style)
                                        : WritePgm_Veltra6V2(path, style);
}
// Only style 2 writes the high/low view. Any other value, including 0, writes classic.
PgmResult WritePgm_Veltra6V1(const std::string& path, int16_t style) {
  const bool high_low = style == 2;
  return Write(high_low ? veltra6highlow::kSpec : veltra6classic::kSpec, Veltra6Blocks(high_low),
               path, kVariantA);
}
// Version 2 adds AutoSave, and FileFormatVersion 2 takes the place of 1.
PgmResult WritePgm_Veltra6V2(const std::string& path, int16_t style) {
  const bool high_low = style == 2;
  return Write(high_low ? veltra6highlow::kSpec : veltra6classic::kSpec, Veltra6Blocks(high_low),
               path, kVariantB);
}

}  // namespace programfiles
