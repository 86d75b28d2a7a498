// Kelvade (the Kelvade 150 platform) as data for the Quorl-line engine: expansion and the
// feedback notch per program, all five program slots defaulted, ids 16 and 18.
#include "Kelvade.h"
#include "drivers_common/quorl_line_tables.h"

namespace kelvade {
namespace {

using namespace dcommon::quorl;
using dcommon::FieldLimit;

// 18 is a Kelvade 150 aid's own id (its identity answer, the defaults' id): the bench adapter
// passes it before it selects and detects such a side.
constexpr int16_t kIds[] = {16, 18};

constexpr auto kParams = param_table(
    std::array{param::input_mux, param::preamp_gain, param::preamp_gain, param::ratio, param::ratio,
               param::threshold, param::mic_expansion, param::low_cut, param::high_cut, param::fb_notch},
    std::array{param::matrix_gain, param::mpo_level, param::cal_input, param::mic_cal});
static_assert(kParams.size() * 10 == sizeof(Kelvade150_Params));

#define L(f, set, read) QUORL_LINE_LIMIT(Kelvade150_Config, f, set, read)
constexpr FieldLimit kConfigLimits[] = {
    L(number_of_programs, 4, 4), L(VC_MAP, 1, 1), L(VC_Range, 4, 4), L(VC_pos, 31, 31), L(SW_Mode, 1, 1),
    L(TK_MAP, 3, 3), L(HC_MAP, 3, 3), L(LC_MAP, 3, 3), L(MPO_MAP, 3, 3), L(FBN_MAP, 3, 3), L(T1_DIR, 1, 1),
    L(T2_DIR, 1, 1), L(T3_DIR, 1, 1), L(CoilPGM, 4, 4), L(MANF_ID, 255, 255), L(OutMode, 1, 1),
    L(Switch_Tone, 1, 1), L(Low_Batt_Warning, 1, 1), L(Tone_Frequency, 3, 3), L(Tone_Level, 3, 3), L(ATC, 1, 1),
    L(TimeConstants, 15, 15), L(reserved1, kWhole, kNoClamp), L(reserved2, kWhole, kNoClamp),
    L(reserved3, kWhole, kNoClamp), L(reserved4, kWhole, kNoClamp), L(test, kWhole, kNoClamp),
    L(T1_POS, kWhole, 6), L(T2_POS, kWhole, 6), L(T3_POS, kWhole, 6), QUORL_LINE_MANF_FIELDS(L)};
#undef L

constexpr uint8_t kAccepted[] = {80, 81, 84, 85, 86, 88, 89, 90};
constexpr dcommon::StatusPattern kStatus[] = {{90, 100, 16}, {85, 200, 16}, {89, 300, 16}, {88, 400, 16}, {86, 500, 16}, {84, 600, 15}, {80, 700, 15}, {81, 800, 15}};
constexpr StatusAction kActions[] = {{700, StatusAction::Own, 16}, {800, StatusAction::Own, 18}, {500, StatusAction::Own, 9}};
constexpr IdMarker kIdMarkers[] = {{16, 80}, {9, 86}};
constexpr uint8_t kBoth = dcommon::ImageField::kPacked | dcommon::ImageField::kReadBack;
constexpr dcommon::ImageField kExtra[] = {{30, 0, 3, 1, offsetof(Kelvade150_Config, FBN_MAP), 2, kBoth}};


// Response model and AutoFit: band 1 at -6 dB, 100 Hz at Low_Cut 0, the feedback notch; the
// fit starts MPO_level at 3 when a trimmer sets it.
constexpr LineModel kModel{.profile = &dcommon::model::kKelvadeProfile, .low_cut_code0_hz = 100,
                           .narrow_vc_ids = {}, .mpo_3db_ids = {}, .narrow_reserve_ids = {},
                           .mpo_start = LineModel::kMpoThreeWhenMapped, .mpo_first = false,
                           .vc_pos_cleared = false};

const Traits kTraits{
    .name = "Kelvade",
    .accepted_ids = kIds,
    .load_id = 16,
    .default_id = 18,
    .interfaces = interface_set({0, 2, 3, 5}),
    .param_bytes = sizeof(Kelvade150_Params),
    .params = kParams,
    .default_programs = 5,
    .config = {sizeof(Kelvade150_Config), QUORL_LINE_RESERVED(Kelvade150_Config), offsetof(Kelvade150_Config, test),
               kConfigLimits},
    .config_clear_bytes = sizeof(Kelvade150_Config),
    .always_kept = 0,
    .guarded = kReserved1 | kReserved2 | kReserved3,
    .vc_mode = false,
    .frames = {81, kIdMarkers, 81, kAccepted, kStatus},
    .status_actions = kActions,
    .connected_own = 800,
    .image = {.input_mux = 0, .preamp_gain0 = 1, .preamp_gain1 = 2, .matrix_gain = 22, .word0_bit15 = 6, .band1 = 10, .crl = 3, .crh = 4, .threshold = 5, .cal_input = 24, .low_cut = 7, .high_cut = 8, .mpo_level = 23, .mic_cal = 25, .noise_reduction = -1, .fb_notch = 9,
              QUORL_LINE_IMAGE_CONFIG(Kelvade150_Config), .word31_bit13 = offsetof(Kelvade150_Config, SW_Mode),
              .extra = kExtra},
    .changed_pages_last = 11,
    .model = &kModel,
};

}  // namespace

const Traits& traits() { return kTraits; }

}  // namespace kelvade
