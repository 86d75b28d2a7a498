// QuorlDP8 as data for the Quorl-line engine: four trimmers, HIP32225, every interface number
// up to 5; its own id 13 is also the one the defaults step writes.
#include "QuorlDP8.h"
#include "drivers_common/quorl_line_tables.h"

namespace quorldp8 {
namespace {

using namespace dcommon::quorl;
using dcommon::FieldLimit;

// A single accepted id, unlike Quorl's three.
constexpr int16_t kIds[] = {13};

constexpr auto kParams = param_table(
    std::array{param::input_mux, param::preamp_gain, param::preamp_gain, param::ratio, param::ratio,
               param::threshold, param::low_cut, param::high_cut},
    std::array{param::matrix_gain, param::mpo_level, param::fbc_enable, param::cal_input, param::mic_cal});
// Same table as Quorl's, checked against this driver's own record size.
static_assert(kParams.size() * 10 == sizeof(QuorlDP8_Params));

// Shorthand for one limit entry; it is undefined again after the table.
#define L(f, set, read) QUORL_LINE_LIMIT(QuorlDP8_Config, f, set, read)
// Each entry gives a field's limit when set and when read. The two match for every field except
// two groups. The reserved words and test use kWhole when set and kNoClamp when read. The four
// trimmer positions use kWhole when set but 12 when read. Unlike Quorl, which uses
// kLineConfigLimits, this table covers TG_MAP, T4_DIR and T4_POS.
constexpr FieldLimit kConfigLimits[] = {
    L(number_of_programs, 4, 4), L(VC_MAP, 1, 1), L(VC_Range, 4, 4), L(VC_pos, 31, 31), L(TK_MAP, 4, 4),
    L(HC_MAP, 4, 4), L(LC_MAP, 4, 4), L(MPO_MAP, 4, 4), L(TG_MAP, 4, 4), L(T1_DIR, 1, 1), L(T2_DIR, 1, 1),
    L(T3_DIR, 1, 1), L(T4_DIR, 1, 1), L(CoilPGM, 4, 4), L(MANF_ID, 255, 255), L(OutMode, 1, 1),
    L(Switch_Tone, 1, 1), L(Low_Batt_Warning, 1, 1), L(Tone_Frequency, 3, 3), L(Tone_Level, 3, 3), L(ATC, 1, 1),
    L(TimeConstants, 15, 15), L(Mic_Expansion, 1, 1), L(reserved1, kWhole, kNoClamp),
    L(reserved2, kWhole, kNoClamp), L(reserved3, kWhole, kNoClamp), L(reserved4, kWhole, kNoClamp),
    L(test, kWhole, kNoClamp), L(T1_POS, kWhole, 12), L(T2_POS, kWhole, 12), L(T3_POS, kWhole, 12),
    L(T4_POS, kWhole, 12), QUORL_LINE_MANF_FIELDS(L)};
#undef L

constexpr uint8_t kAccepted[] = {80, 85, 86, 88, 89, 90};
// Code 80 joins the accepted codes and maps to status 700, this driver's own; status 500, Quorl's
// own, gets PlainRead with id 9 here.
constexpr dcommon::StatusPattern kStatus[] = {{90, 100, 16}, {85, 200, 16}, {89, 300, 16}, {88, 400, 16}, {86, 500, 16}, {84, 600, 16}, {80, 700, 16}};
constexpr StatusAction kActions[] = {{700, StatusAction::Own, 13}, {500, StatusAction::PlainRead, 9}};
constexpr uint8_t kBoth = dcommon::ImageField::kPacked | dcommon::ImageField::kReadBack;
// Image fields beyond the shared layout, each tied by offsetof to a configuration field: TG_MAP
// and T4_DIR carry both kPacked and kReadBack, while T4_POS carries only kReadBack.
constexpr dcommon::ImageField kExtra[] = {
    {30, 0, 3, 1, offsetof(QuorlDP8_Config, TG_MAP), 2, kBoth},
    {31, 9, 1, 1, offsetof(QuorlDP8_Config, T4_DIR), 2, kBoth},
    {49, 0, 8, 1, offsetof(QuorlDP8_Config, T4_POS), 2, dcommon::ImageField::kReadBack}};


// Response model and AutoFit: 200 Hz at Low_Cut 0, narrow volume-control steps at id 11; the
// fit leaves VC_pos at 0.
constexpr int16_t kId11[] = {11};
// Uses the Kelvade450 profile rather than Quorl's, and lists no ids for 3-dB MPO steps or for the
// narrow reserve.
constexpr LineModel kModel{.profile = &dcommon::model::kKelvade450Profile, .low_cut_code0_hz = 200,
                           .narrow_vc_ids = kId11, .mpo_3db_ids = {}, .narrow_reserve_ids = {},
                           .mpo_start = LineModel::kMpoKept, .mpo_first = false, .vc_pos_cleared = true};

// Compared with Quorl: every interface type from 0 to 5, vc_mode off, config_clear_bytes covering
// the whole record, frames built on code 80, and kExtra added to the image.
const Traits kTraits{
    .name = "QuorlDP8",
    .accepted_ids = kIds,
    .load_id = 13,
    .default_id = 13,
    .interfaces = interface_set({0, 1, 2, 3, 4, 5}),
    .param_bytes = sizeof(QuorlDP8_Params),
    .params = kParams,
    .default_programs = 4,
    .config = {sizeof(QuorlDP8_Config), QUORL_LINE_RESERVED(QuorlDP8_Config), offsetof(QuorlDP8_Config, test),
               kConfigLimits},
    .config_clear_bytes = sizeof(QuorlDP8_Config),
    .always_kept = 0,
    .guarded = kReserved1 | kReserved2 | kReserved3,
    .vc_mode = false,
    .frames = {80, {}, 80, kAccepted, kStatus},
    .status_actions = kActions,
    .connected_own = 700,
    .image = {.input_mux = 0, .preamp_gain0 = 1, .preamp_gain1 = 2, .matrix_gain = 20, .word0_bit15 = 22, .band1 = 8, .crl = 3, .crh = 4, .threshold = 5, .cal_input = 23, .low_cut = 6, .high_cut = 7, .mpo_level = 21, .mic_cal = 24, .noise_reduction = -1, .fb_notch = -1,
              QUORL_LINE_IMAGE_CONFIG(QuorlDP8_Config), .word31_bit13 = offsetof(QuorlDP8_Config, Mic_Expansion),
              .extra = kExtra},
    .changed_pages_last = 12,
    .model = &kModel,
};

}  // namespace

const Traits& traits() { return kTraits; }

}  // namespace quorldp8
