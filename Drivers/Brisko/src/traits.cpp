// Brisko as data for the Quorl-line engine: platform 7, marker 88, its 14-page image with
// seven words per program and three mixed words, its load plans and command codes.
#include <cmath>

#include "Brisko.h"
#include "drivers_common/quorl_line_tables.h"

namespace brisko {
namespace {

using namespace dcommon::quorl;
using dcommon::FieldLimit;
using dcommon::ImageField;

// Platform ids this driver accepts: only 7, which kTraits also uses as the load id and the default
// id.
constexpr int16_t kIds[] = {7};

// Parameter j, its Set_params limit (also the read clamp), SetToTest value and default.
constexpr ParamField kParams[] = {
    {0, 15, 1, 1},                                                 // input_mux
    {1, 3, 1, 1},                                                  // preamp_gain
    {2, 15, 0, 0},  {3, 15, 0, 0},  {4, 15, 0, 0},  {5, 15, 0, 0},  // CA..CD_ratio
    {6, 6, 1, 6},   {7, 6, 1, 6},   {8, 6, 1, 6},   {9, 6, 1, 6},   // CA..CD_threshold
    {10, 15, 0, 8},                                                // time_const
    {11, 3, 0, 0},                                                 // Noise_Reduction
    {12, 20, 17, 12}, {13, 20, 17, 12}, {14, 20, 17, 12}, {15, 20, 17, 12}, {16, 20, 17, 12},
    {17, 20, 17, 12}, {18, 20, 17, 12}, {19, 20, 17, 12}, {20, 20, 17, 12}, {21, 20, 17, 12},
    {22, 20, 17, 12}, {23, 20, 17, 12},                            // BEQ1..BEQ12_gain
    {24, 47, 12, 15},                                              // matrix_gain
    {25, 11, 1, 1},                                                // MPO_level
    {26, 1, 0, 0},                                                 // FBC_Enable
};
// Ties the table to the record: each entry covers five int16_t program slots (10 bytes), and 27
// entries times 10 gives the 270 bytes of Brisko_Params, so adding a field to one without the
// other fails to compile.
static_assert(sizeof(kParams) / sizeof(kParams[0]) * 10 == sizeof(Brisko_Params));

// The read clamps are the Set_config limits, so that a record just read passes Set_config.
#define L(f, set, read) QUORL_LINE_LIMIT(Brisko_Config, f, set, read)
// Numeric fields take a set limit equal to their read clamp. reserved1-4 and test use kWhole and
// kNoClamp, and QUORL_LINE_MANF_FIELDS expands the same L macro over the manufacturer words.
constexpr FieldLimit kConfigLimits[] = {
    L(number_of_programs, 3, 3), L(program_switch_mode, 1, 1), L(VC_MAP, 1, 1), L(VC_Range, 5, 5),
    L(VC_pos, 31, 31), L(Dir_Spacing, 7, 7), L(Mic_Cal, 31, 31), L(Cal_Input, 1, 1), L(Power_On_Delay, 3, 3),
    L(Power_On_Level, 3, 3), L(MANF_ID, 255, 255), L(OutMode, 1, 1), L(Switch_Tone, 1, 1),
    L(Low_Batt_Warning, 1, 1), L(Tone_Frequency, 3, 3), L(Tone_Level, 3, 3), L(Auto_Tcoil, 1, 1),
    L(AlgVer_Major, 255, 255), L(AlgVer_Minor, 255, 255), L(reserved1, kWhole, kNoClamp),
    L(reserved2, kWhole, kNoClamp), L(reserved3, kWhole, kNoClamp), L(reserved4, kWhole, kNoClamp),
    L(test, kWhole, kNoClamp), QUORL_LINE_MANF_FIELDS(L)};
#undef L

// Byte offsets 10, 12 and 14 are the guarded words outside the reserved ones; reserved1-3 are
// guarded through the .guarded bits of kTraits instead.
constexpr uint16_t kGuardedWords[] = {offsetof(Brisko_Config, Dir_Spacing), offsetof(Brisko_Config, Mic_Cal),
                                      offsetof(Brisko_Config, Cal_Input)};

// ---- The memory image -------------------------------------------------------------------------
// Programs 0..4 start at words 0, 8, 15, 23, 31 (seven words A..G each); words 7, 22 and 30
// mix the noise reductions with configuration fields.
constexpr uint16_t kProgramBase[5] = {0, 8, 15, 23, 31};
constexpr uint8_t kBoth = ImageField::kPacked | ImageField::kReadBack;

// A program field: the image word is the program's base plus the word within it, and the record
// offset is 10 j + 2 program in Brisko_Params (selector 0). For example, program 2's CB_ratio (j
// 3) sits in word 15 + 5 = 20, bits 4-7, at byte 34.
constexpr ImageField pf(int program, int word, int bit, int width, int j, uint8_t flags = kBoth) {
  return ImageField{static_cast<uint16_t>(kProgramBase[program] + word), static_cast<uint8_t>(bit),
                    static_cast<uint8_t>(width), 0, static_cast<uint16_t>(10 * j + 2 * program), 2, flags};
}
// A configuration field (selector 1) at an absolute word; size is the byte width of the
// Brisko_Config member, 4 for the MANF_reserve words.
constexpr ImageField cf(int word, int bit, int width, uint16_t offset, uint8_t size = 2, uint8_t flags = kBoth) {
  return ImageField{static_cast<uint16_t>(word), static_cast<uint8_t>(bit), static_cast<uint8_t>(width), 1, offset,
                    size, flags};
}
// Noise reduction (parameter 11) is two bits in a mixed word outside the program's seven words, so
// its word is absolute. For program 3, that is word 22, bits 2-3, at byte 110 + 6 = 116.
constexpr ImageField nr(int program, int word, int bit) {
  return ImageField{static_cast<uint16_t>(word), static_cast<uint8_t>(bit), 2, 0,
                    static_cast<uint16_t>(10 * 11 + 2 * program), 2, kBoth};
}

constexpr int kProgramFields = 27 - 1;  // every parameter but the noise reduction
constexpr int kConfigFields = 3 + 5 + 5 + 7 + 3 + 10 + 2;

constexpr std::array<ImageField, 5 * kProgramFields + 5 + kConfigFields> image_fields() {
  std::array<ImageField, 5 * kProgramFields + 5 + kConfigFields> f{};
  size_t n = 0;
  for (int p = 0; p < 5; ++p) {
    f[n++] = pf(p, 0, 0, 4, 0);                                        // input_mux
    f[n++] = pf(p, 0, 4, 2, 1);                                        // preamp_gain
    // The matrix field alone also carries kMatrix; its 6 bits (bits 6-11) hold codes 0-63, of
    // which Set_params allows up to 47.
    f[n++] = pf(p, 0, 6, 6, 24, kBoth | ImageField::kMatrix);          // matrix_gain
    f[n++] = pf(p, 0, 12, 4, 10);                                      // time_const
    // Three 5-bit bands per word from word 1 on: BEQ8 (b 7) lands in word 1 + 2 = 3, bits 5-9,
    // which leaves bit 15 of word 1 for FBC_Enable.
    for (int b = 0; b < 12; ++b) f[n++] = pf(p, 1 + b / 3, 5 * (b % 3), 5, 12 + b);  // BEQ1..12
    f[n++] = pf(p, 1, 15, 1, 26);                                      // FBC_Enable
    for (int c = 0; c < 4; ++c) f[n++] = pf(p, 5, 4 * c, 4, 2 + c);    // ratios
    for (int c = 0; c < 4; ++c) f[n++] = pf(p, 6, 3 * c, 3, 6 + c);    // thresholds
    f[n++] = pf(p, 6, 12, 4, 25);                                      // MPO_level
  }
  // Programs 0-1 share word 7, programs 2-3 word 22 and program 4 word 30 with the configuration
  // fields placed after them.
  f[n++] = nr(0, 7, 0);
  f[n++] = nr(1, 7, 2);
  f[n++] = nr(2, 22, 0);
  f[n++] = nr(3, 22, 2);
  f[n++] = nr(4, 30, 0);
  using C = Brisko_Config;
  f[n++] = cf(7, 4, 3, offsetof(C, VC_Range));
  f[n++] = cf(7, 7, 1, offsetof(C, VC_MAP));
  f[n++] = cf(7, 8, 3, offsetof(C, Tone_Level));
  f[n++] = cf(7, 11, 3, offsetof(C, Tone_Frequency));
  f[n++] = cf(7, 14, 2, offsetof(C, number_of_programs));
  f[n++] = cf(22, 4, 3, offsetof(C, Dir_Spacing));
  f[n++] = cf(22, 7, 5, offsetof(C, Mic_Cal));
  f[n++] = cf(22, 12, 2, offsetof(C, Power_On_Level));
  f[n++] = cf(22, 14, 2, offsetof(C, Power_On_Delay));
  f[n++] = cf(30, 2, 1, offsetof(C, Auto_Tcoil));
  f[n++] = cf(30, 3, 1, offsetof(C, OutMode));
  f[n++] = cf(30, 4, 1, offsetof(C, Cal_Input));
  f[n++] = cf(30, 5, 1, offsetof(C, program_switch_mode));
  f[n++] = cf(30, 6, 1, offsetof(C, Switch_Tone));
  f[n++] = cf(30, 7, 1, offsetof(C, Low_Batt_Warning));
  f[n++] = cf(30, 8, 8, offsetof(C, MANF_ID));
  f[n++] = cf(38, 0, 16, offsetof(C, reserved1));
  f[n++] = cf(39, 0, 16, offsetof(C, reserved2));
  f[n++] = cf(40, 0, 16, offsetof(C, reserved3));
  // One image word per 32-bit MANF_reserve field, words 41-50, each field 4 bytes further into the
  // record.
  for (int m = 0; m < 10; ++m) f[n++] = cf(41 + m, 0, 16, static_cast<uint16_t>(offsetof(C, MANF_reserve_1) + 4 * m), 4);
  // reserved4 (word 51, the checksum_word of kTraits) and VC_pos (word 53) carry only kReadBack,
  // without kPacked.
  f[n++] = cf(51, 0, 16, offsetof(C, reserved4), 2, ImageField::kReadBack);
  f[n++] = cf(53, 0, 16, offsetof(C, VC_pos), 2, ImageField::kReadBack);
  return f;
}
constexpr auto kImageFields = image_fields();

// Each plan lists the pages one program's load sends, then their count. Every plan ends with page
// 12, and the counts 3 and 4 are the frames the bench expects for program 0 and programs 1-4.
constexpr ProgramPlan kPlans[5] = {{{0, 1, 12}, 3}, {{1, 2, 3, 12}, 4}, {{3, 4, 5, 12}, 4},
                                   {{5, 6, 7, 12}, 4}, {{7, 8, 9, 12}, 4}};

// Indexed by zkCommand value 0-15: cmdCal, cmdLoadVCTable, cmdDoTone and the unused 14 map to
// Op::None, and cmdGetEEPROMData maps to Op::Recall.
constexpr CommandTable kCommands = {Op::Read,      Op::Load,       Op::Lock,     Op::AudioOn,
                                    Op::Detect,    Op::None,       Op::SetVCStart, Op::GetVCStart,
                                    Op::Connected, Op::TestTone,   Op::Recall,   Op::None,
                                    Op::ValidationMode, Op::None,  Op::None,     Op::Mute};

// Markers accepted in a reply; 88 is Brisko's own, also named twice in kTraits.frames.
constexpr uint8_t kAccepted[] = {88, 90, 85, 89};
// Each pattern pairs an accepted marker with a status code: marker 88 gives 400, which kActions
// marks Own with id 7 and connected_own also names.
constexpr dcommon::StatusPattern kStatus[] = {{90, 100, 16}, {85, 200, 16}, {89, 300, 16}, {88, 400, 16}};
constexpr StatusAction kActions[] = {{400, StatusAction::Own, 7}};

// The built-in microphone: -53 dB at every point.
constexpr std::array<float, 65> flat_mic() {
  // 65 points, the size of the response grid.
  std::array<float, 65> m{};
  for (float& v : m) v = -53.0f;
  return m;
}
// Built at compile time; default_mic points into kMic, whose static storage keeps that pointer
// valid.
constexpr auto kMic = flat_mic();

}  // namespace

// The engine takes every Brisko choice from this record: 14 image pages of which load-all sends
// 13, the checksum in word 51, 4 default programs, and write guards split between .guarded for
// reserved1-3 and guarded_words for the other three.
const Traits kTraits{
    .name = "Brisko",
    .accepted_ids = kIds,
    .load_id = 7,
    .default_id = 7,
    .interfaces = interface_set({0, 2, 3, 5}),
    .param_bytes = sizeof(Brisko_Params),
    .params = kParams,
    .default_programs = 4,
    .config = {sizeof(Brisko_Config), QUORL_LINE_RESERVED(Brisko_Config), offsetof(Brisko_Config, test),
               kConfigLimits},
    .config_clear_bytes = sizeof(Brisko_Config),
    .always_kept = 0,
    .guarded = kReserved1 | kReserved2 | kReserved3,
    .vc_mode = false,
    .frames = {88, {}, 88, kAccepted, kStatus},
    .status_actions = kActions,
    .connected_own = 400,
    .image = {.manf_id = offsetof(Brisko_Config, MANF_ID), .reserved1 = offsetof(Brisko_Config, reserved1),
              .reserved2 = offsetof(Brisko_Config, reserved2), .reserved3 = offsetof(Brisko_Config, reserved3),
              .manf_reserve_1 = offsetof(Brisko_Config, MANF_reserve_1),
              .reserved4 = offsetof(Brisko_Config, reserved4), .vc_pos = offsetof(Brisko_Config, VC_pos),
              .alg_ver_major = offsetof(Brisko_Config, AlgVer_Major),
              .alg_ver_minor = offsetof(Brisko_Config, AlgVer_Minor)},
    .changed_pages_last = 12,
    .image_fields = kImageFields,
    .pages = 14,
    .load_all_pages = 13,
    .checksum_word = 51,
    .program_plans = kPlans,
    .commands = &kCommands,
    .checked_programs = 5,
    .read_pause_ms = 0,
    .tone_count_in_page = false,
    .boot_status_on_no_reply = false,
    .defaults_current_side = true,
    .default_mic = kMic.data(),
    .guarded_words = kGuardedWords,
};

// Returns the namespace-scope constant by reference; it is declared again in exports.cpp, where
// ql() passes it to the engine.
const Traits& traits() { return kTraits; }

}  // namespace brisko
