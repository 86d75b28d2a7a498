// QuorlNR as data for the Quorl-line engine: ids, interfaces, both configuration layouts
// (QuorlNR_Config2 stored, QuorlNR_Config its projection), limits, test values, defaults.
#include "QuorlNR.h"
#include "drivers_common/quorl_line_tables.h"

namespace quorlnr {
namespace {

using namespace dcommon::quorl;
using dcommon::FieldLimit;

constexpr int16_t kIds[] = {16, 22};

constexpr auto kParams = param_table(
    std::array{param::input_mux, param::preamp_gain, param::preamp_gain, param::ratio, param::ratio,
               param::threshold, param::low_cut, param::high_cut, param::noise_reduction},
    std::array{param::matrix_gain, param::mpo_level, param::fbc_enable, param::cal_input, param::mic_cal});
static_assert(kParams.size() * 10 == sizeof(QuorlNR_Params));

#define L2(f, set, read) QUORL_LINE_LIMIT(QuorlNR_Config2, f, set, read)
constexpr FieldLimit kConfig2Limits[] = {QUORL_LINE_CONFIG_FIELDS(L2), L2(VC_Mode, 2, 2), L2(VC_Tone_Beep, 1, 1),
                                         L2(AutoSave, 1, 1), QUORL_LINE_MANF_FIELDS(L2)};
#undef L2

// Every field of QuorlNR_Config and its namesake. Set_config takes all but the trimmer
// positions, which only a read or Set_config2 sets.
constexpr bool taken_by_set_config(uint16_t offset) {
  return offset != offsetof(QuorlNR_Config, T1_POS) && offset != offsetof(QuorlNR_Config, T2_POS) &&
         offset != offsetof(QuorlNR_Config, T3_POS);
}
#define P(f, set, read)                                                                                 \
  ProjectedField{offsetof(QuorlNR_Config, f), offsetof(QuorlNR_Config2, f), sizeof(QuorlNR_Config::f), \
                 taken_by_set_config(offsetof(QuorlNR_Config, f))}
constexpr ProjectedField kProjection[] = {QUORL_LINE_CONFIG_FIELDS(P), QUORL_LINE_MANF_FIELDS(P)};
#undef P

constexpr uint16_t kClearedBySetConfig[] = {offsetof(QuorlNR_Config2, VC_Mode),
                                            offsetof(QuorlNR_Config2, VC_Tone_Beep),
                                            offsetof(QuorlNR_Config2, AutoSave)};

constexpr ConfigLayout kConfig1{sizeof(QuorlNR_Config), QUORL_LINE_RESERVED(QuorlNR_Config),
                                offsetof(QuorlNR_Config, test), kLineConfigLimits};

constexpr uint8_t kAccepted[] = {80, 84, 85, 86, 88, 89, 90};
constexpr dcommon::StatusPattern kStatus[] = {{90, 100, 16}, {85, 200, 16}, {89, 300, 16}, {88, 400, 16}, {86, 500, 16}, {84, 600, 15}, {80, 700, 15}};
constexpr StatusAction kActions[] = {{700, StatusAction::Own, 16}, {500, StatusAction::PlainRead, 9}};
constexpr IdMarker kIdMarkers[] = {{9, 86}};
constexpr uint8_t kBoth = dcommon::ImageField::kPacked | dcommon::ImageField::kReadBack;
constexpr dcommon::ImageField kExtra[] = {
    {30, 0, 1, 1, offsetof(QuorlNR_Config2, VC_Tone_Beep), 2, kBoth},
    {30, 2, 1, 1, offsetof(QuorlNR_Config2, AutoSave), 2, kBoth},
    {30, 13, 2, 1, offsetof(QuorlNR_Config2, VC_Mode), 2, kBoth}};


// Response model and AutoFit: 200 Hz at Low_Cut 0, narrow volume-control steps and 3-dB MPO
// steps at platform id 22; the output limit is fitted first. A digital or rocker control
// named by VC_Mode (second configuration layout) takes the later firmware's steps.
constexpr int16_t kId22[] = {22};
constexpr LineModel kModel{.profile = &dcommon::model::kKelvade450Profile, .low_cut_code0_hz = 200,
                           .narrow_vc_ids = kId22, .mpo_3db_ids = kId22, .narrow_reserve_ids = kId22,
                           .mpo_start = LineModel::kMpoZero, .mpo_first = true, .vc_pos_cleared = false,
                           .vc_kind = offsetof(QuorlNR_Config2, VC_Mode)};

const Traits kTraits{
    .name = "QuorlNR",
    .accepted_ids = kIds,
    .load_id = 16,
    .default_id = 16,
    .interfaces = interface_set({0, 2, 3, 5}),
    .param_bytes = sizeof(QuorlNR_Params),
    .params = kParams,
    .default_programs = 4,
    .config = {sizeof(QuorlNR_Config2), QUORL_LINE_RESERVED(QuorlNR_Config2), offsetof(QuorlNR_Config2, test),
               kConfig2Limits},
    .config_clear_bytes = 98,  // the upper half of MANF_reserve_9 and MANF_reserve_10 are kept
    .always_kept = kReserved1 | kReserved2 | kReserved4,
    .guarded = kReserved3,
    .vc_mode = true,
    .projected = &kConfig1,
    .projection = kProjection,
    .cleared_by_projected_set = kClearedBySetConfig,
    .frames = {80, kIdMarkers, 80, kAccepted, kStatus},
    .status_actions = kActions,
    .connected_own = 700,
    .image = {.input_mux = 0, .preamp_gain0 = 1, .preamp_gain1 = 2, .matrix_gain = 21, .word0_bit15 = 23, .band1 = 9, .crl = 3, .crh = 4, .threshold = 5, .cal_input = 24, .low_cut = 6, .high_cut = 7, .mpo_level = 22, .mic_cal = 25, .noise_reduction = 8, .fb_notch = -1,
              QUORL_LINE_IMAGE_CONFIG(QuorlNR_Config2), .word31_bit13 = offsetof(QuorlNR_Config2, Mic_Expansion),
              .extra = kExtra},
    .changed_pages_last = 12,
    .model = &kModel,
};

}  // namespace

const Traits& traits() { return kTraits; }

}  // namespace quorlnr
