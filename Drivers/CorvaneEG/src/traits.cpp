// CorvaneEG as data for the Quorl-line engine: ten programs, a 64-word image of 16 pages,
// correcting setters, the manufacturer data area apart from the configuration, every
// interface number up to 5.
#include <array>

#include "CorvaneEG.h"
#include "drivers_common/quorl_line_tables.h"
#include "eg_fields.h"

namespace corvaneeg {
namespace {

using namespace dcommon::quorl;
using dcommon::FieldLimit;
using dcommon::ImageField;

// The only platform id the traits accept, and the one they load and default to;
// Set_platform_id(19) answers 0 while 7 answers 3.
constexpr int16_t kIds[] = {19};
constexpr int kPrograms = 10;

// Each parameter field is ten int16 slots, one per program, so 20 bytes; the image builder relies
// on this when it takes field k of program p from byte 20k + 2p.
static_assert(kFieldCount * 20 == sizeof(EG_Params));

// k, set limit, test value, default value, read limit.
constexpr ParamField kParams[] = {
    {kInputMux, 5, 1, 1, 9},  {kPreamp0, 7, 4, 4},  {kPreamp1, 7, 4, 4},   {kCR1, 6, 0, 0},
    {kCR2, 6, 0, 0},          {kCR3, 6, 0, 0},      {kCR4, 6, 0, 0},       {kThreshold, 6, 0, 2},
    {kLowCut, 6, 0, 0},       {kHighCut, 6, 0, 0},  {kNoiseReduction, 3, 0, 0},
    {kBand1 + 0, 15, 15, 12}, {kBand1 + 1, 15, 15, 12}, {kBand1 + 2, 15, 15, 12}, {kBand1 + 3, 15, 15, 12},
    {kBand1 + 4, 15, 15, 12}, {kBand1 + 5, 15, 15, 12}, {kBand1 + 6, 15, 15, 12}, {kBand1 + 7, 15, 15, 12},
    {kBand1 + 8, 15, 15, 12}, {kBand1 + 9, 15, 15, 12}, {kBand1 + 10, 15, 15, 12}, {kBand1 + 11, 15, 15, 12},
    {kMatrix, 47, 15, 15},    {kMpo, 6, 0, 1},      {kFbc, 1, 1, 0},       {kTimeConstants, 8, 0, 6, 30}};
// Only the count is checked, so each row names its field through k; only kInputMux (read 9 over
// set 5) and kTimeConstants (read 30 over set 8) give a fifth number.
static_assert(std::size(kParams) == kFieldCount);

// TKCal is the one member whose limits differ, so a setter clamps 40 to 31 while a read clamps 31
// to 30.
#define L(f, set, read) QUORL_LINE_LIMIT(EG_Config, f, set, read)
constexpr FieldLimit kConfigLimits[] = {
    L(number_of_programs, 9, 9), L(VC_MAP, 1, 1),      L(VC_Mode, 2, 2),          L(VC_NumSteps, 5, 5),
    L(VC_Stepsize, 5, 5),        L(VC_pos, 31, 31),    L(SW_Mode, 2, 2),          L(OpMode, 3, 3),
    L(Switch_Tone, 1, 1),        L(Low_Batt_Warning, 1, 1), L(Tone_Frequency, 3, 3), L(Tone_Level, 3, 3),
    L(ATC, 1, 1),                L(CoilPGM, 7, 7),     L(TKCal, 31, 30)};
#undef L

#define C(f, v) ConfigValue { offsetof(EG_Config, f), v }
// After initialize both sides hold these, e.g. CoilPGM 4 and VC_NumSteps 1.
constexpr ConfigValue kConfigDefaults[] = {C(VC_NumSteps, 1), C(VC_Stepsize, 2),   C(Switch_Tone, 1),
                                           C(Low_Batt_Warning, 1), C(Tone_Frequency, 1), C(Tone_Level, 1),
                                           C(CoilPGM, 4)};
// VC_Mode keeps its value.
constexpr ConfigValue kConfigTest[] = {
    C(number_of_programs, 3), C(VC_MAP, 0),   C(VC_NumSteps, 5),      C(VC_Stepsize, 2),     C(VC_pos, 0),
    C(SW_Mode, 0),            C(OpMode, 0),   C(Switch_Tone, 1),      C(Low_Batt_Warning, 1), C(Tone_Frequency, 1),
    C(Tone_Level, 1),         C(ATC, 0),      C(CoilPGM, 4),          C(TKCal, 0)};
#undef C

// The image: program k in words 6k .. 6k+5, the configuration in words 60 and 61 (and ATC in
// bit 15 of word 59), the volume-control position read back from word 62, checksum word 63.
constexpr uint8_t kBoth = ImageField::kPacked | ImageField::kReadBack;
// Built at compile time: 27 fields for each of the ten programs, then 15 configuration fields, 285
// in all.
constexpr auto kImage = [] {
  std::array<ImageField, kPrograms * 27 + 15> f{};
  size_t n = 0;
  // Word 6p + w takes its value from field k of program p; for example field 23 of program 3 comes
  // from byte 466 and goes to word 18.
  auto param = [&](int p, int w, int bit, int width, int k, uint8_t flags = kBoth) {
    f[n++] = ImageField{static_cast<uint16_t>(6 * p + w), static_cast<uint8_t>(bit), static_cast<uint8_t>(width), 0,
                        static_cast<uint16_t>(20 * k + 2 * p), 2, flags};
  };
  auto cfg = [&](int w, int bit, int width, size_t offset, uint8_t flags = kBoth) {
    f[n++] = ImageField{static_cast<uint16_t>(w), static_cast<uint8_t>(bit), static_cast<uint8_t>(width), 1,
                        static_cast<uint16_t>(offset), 2, flags};
  };
  for (int p = 0; p < kPrograms; ++p) {
    param(p, 0, 0, 3, kInputMux);
    param(p, 0, 3, 3, kPreamp0);
    param(p, 0, 6, 3, kPreamp1);
    // The kMatrix flag packs the gain as a pair: coarse 7 - gain / 6 in bits 12-14 and fine gain %
    // 6 in bits 9-11, so 41 gives coarse 1, fine 5 and 47 gives coarse 0, fine 5.
    param(p, 0, 9, 6, kMatrix, kBoth | ImageField::kMatrix);
    param(p, 0, 15, 1, kFbc);
    // Band b goes to word 1 + b / 4 at bit 4 * (b % 4), so band 6 fills bits 8-11 of word 2.
    for (int b = 0; b < 12; ++b) param(p, 1 + b / 4, 4 * (b % 4), 4, kBand1 + b);
    param(p, 4, 0, 3, kCR1);
    param(p, 4, 3, 3, kCR2);
    param(p, 4, 6, 3, kCR3);
    param(p, 4, 9, 3, kCR4);
    param(p, 4, 12, 3, kThreshold);
    param(p, 5, 0, 3, kLowCut);
    param(p, 5, 3, 3, kHighCut);
    param(p, 5, 6, 3, kMpo);
    param(p, 5, 9, 2, kNoiseReduction);
    // Bits 11-14 end the word, leaving bit 15 of each program's word 5 free; read limit 30 lies
    // above what four bits hold, so a read of 12 stays 12.
    param(p, 5, 11, 4, kTimeConstants);
  }
  // This is the free top bit of program 9's last word.
  cfg(59, 15, 1, offsetof(EG_Config, ATC));
  cfg(60, 0, 3, offsetof(EG_Config, VC_Mode));
  cfg(60, 3, 3, offsetof(EG_Config, VC_NumSteps));
  cfg(60, 6, 3, offsetof(EG_Config, VC_Stepsize));
  cfg(60, 9, 2, offsetof(EG_Config, Tone_Level));
  cfg(60, 11, 2, offsetof(EG_Config, Tone_Frequency));
  cfg(60, 13, 2, offsetof(EG_Config, SW_Mode));
  cfg(60, 15, 1, offsetof(EG_Config, VC_MAP));
  cfg(61, 0, 4, offsetof(EG_Config, number_of_programs));
  cfg(61, 4, 3, offsetof(EG_Config, CoilPGM));
  cfg(61, 7, 1, offsetof(EG_Config, Low_Batt_Warning));
  cfg(61, 8, 1, offsetof(EG_Config, Switch_Tone));
  cfg(61, 9, 5, offsetof(EG_Config, TKCal));
  cfg(61, 14, 2, offsetof(EG_Config, OpMode));
  // Without kPacked a stored VC_pos leaves word 62 at 0 in the packed image; a read of 0xFFFF is
  // clamped to 31.
  cfg(62, 0, 15, offsetof(EG_Config, VC_pos), ImageField::kReadBack);
  return std::pair{f, n};
}();
static_assert(kImage.second == kImage.first.size());
constexpr std::span<const ImageField> kImageFields(kImage.first.data(), kImage.second);

// A reply with 80 passes this check, but a call that needs the own marker 82 then answers 10.
constexpr uint8_t kAccepted[] = {82, 81, 80, 86, 88, 90, 85, 89, 84};
// The last four compare elements 0-14: the marker's top bit is not looked at.
constexpr dcommon::StatusPattern kStatus[] = {{90, 100, 16}, {85, 200, 16}, {89, 300, 16},
                                              {88, 400, 16}, {86, 500, 16}, {84, 600, 15},
                                              {80, 700, 15}, {81, 800, 15}, {82, 900, 15}};
// Family 900, from marker 82, counts as this line's own with id 19: Connected answers 0 for it, 10
// for another family such as 400, and 2 when no pattern matches.
constexpr StatusAction kActions[] = {{900, StatusAction::Own, 19}};

// The offset of test names the member carrying DRIVER_CAL_WRITE_GUARD; without the guard set_mda
// keeps MANF_ID and reserved1 as the aid holds them.
const MdaTraits kMda{identity::Layout::CorvaneEG, identity::record_layout_of<EG_MDA>(), offsetof(EG_MDA, test),
                     &identity::corvaneeg_layouts(), 300};

}  // namespace

extern const LineModel kModel;

// Designated initializers must follow the declaration order of Traits' members. Sixteen pages of
// four words cover the 64-word image, so a program Read or Load sends 16 frames; default_programs
// 4 gives parameter defaults to programs 0-3 only.
const Traits kTraits{
    .name = "CorvaneEG",
    .accepted_ids = kIds,
    .load_id = 19,
    .default_id = 19,
    .interfaces = interface_set({0, 1, 2, 3, 4, 5}),
    .param_bytes = sizeof(EG_Params),
    .params = kParams,
    .default_programs = 4,
    .config = {sizeof(EG_Config), {kNoOffset, kNoOffset, kNoOffset, kNoOffset}, kNoOffset, kConfigLimits},
    .config_clear_bytes = sizeof(EG_Config),
    .always_kept = 0,
    .guarded = 0,
    .vc_mode = false,
    .frames = {82, {}, 82, kAccepted, kStatus},
    .status_actions = kActions,
    .connected_own = 900,
    .image = {},
    .changed_pages_last = 15,
    .model = &kModel,
    .image_fields = kImageFields,
    .pages = 16,
    .checksum_word = 63,
    .commands = &kCorvaneEGCommands,
    .checked_programs = kPrograms,
    .test_programs = kPrograms,
    .boot_status_on_no_reply = false,
    .default_mic = kMicCurve,
    .programs = kPrograms,
    .correcting = true,
    .config_defaults = kConfigDefaults,
    .config_test = kConfigTest,
    .mda = &kMda,
};

const Traits& traits() { return kTraits; }

}  // namespace corvaneeg
