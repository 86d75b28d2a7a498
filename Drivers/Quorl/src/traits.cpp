// Quorl as data for the Quorl-line engine.
#include "Quorl.h"
#include "drivers_common/quorl_line_tables.h"

namespace quorl {
namespace {

using namespace dcommon::quorl;

// Ids this driver accepts; 9, the first, is also load_id and default_id.
constexpr int16_t kIds[] = {9, 11, 15};

constexpr auto kParams = param_table(
    std::array{param::input_mux, param::preamp_gain, param::preamp_gain, param::ratio, param::ratio,
               param::threshold, param::low_cut, param::high_cut},
    std::array{param::matrix_gain, param::mpo_level, param::fbc_enable, param::cal_input, param::mic_cal});
// Each field holds five int16 program slots, 10 bytes, so the table and the record must agree; a
// field added to only one of them stops the build.
static_assert(kParams.size() * 10 == sizeof(Quorl_Params));

constexpr uint8_t kAccepted[] = {85, 86, 88, 89, 90};
// Status 500, which kStatus gives to code 86, is the status that kActions marks Own with id 9 and
// that connected_own names.
constexpr dcommon::StatusPattern kStatus[] = {{90, 100, 16}, {85, 200, 16}, {89, 300, 16}, {88, 400, 16}, {86, 500, 16}};
constexpr StatusAction kActions[] = {{500, StatusAction::Own, 9}};


// Response model and AutoFit: Quorl's shaping, 100 Hz at Low_Cut 0, narrow volume-control
// steps at ids 11 and 15, 3-dB MPO steps at id 15; ManID 31 fits from the trimmer positions.
constexpr int16_t kNarrowIds[] = {11, 15};
constexpr int16_t kId15[] = {15};
// narrow_vc_ids and narrow_reserve_ids share one list, so ids 11 and 15 appear in both; mpo_start
// is kMpoKept.
constexpr LineModel kModel{.profile = &dcommon::model::kQuorlProfile, .low_cut_code0_hz = 100,
                           .narrow_vc_ids = kNarrowIds, .mpo_3db_ids = kId15, .narrow_reserve_ids = kNarrowIds,
                           .mpo_start = LineModel::kMpoKept, .mpo_first = false, .vc_pos_cleared = false,
                           .trimmer_variant_id = 31};

// Unlike QuorlDP8, interface types 1 and 4 are left out, vc_mode is on, config_clear_bytes stops
// short of the whole record, and the image adds no extra fields.
const Traits kTraits{
    .name = "Quorl",
    .accepted_ids = kIds,
    .load_id = 9,
    .default_id = 9,
    .interfaces = interface_set({0, 2, 3, 5}),
    .param_bytes = sizeof(Quorl_Params),
    .params = kParams,
    .default_programs = 4,
    .config = {sizeof(Quorl_Config), QUORL_LINE_RESERVED(Quorl_Config), offsetof(Quorl_Config, test),
               kLineConfigLimits},
    .config_clear_bytes = 98,  // the upper half of MANF_reserve_10 is kept
    .always_kept = 0,
    .guarded = kReserved1 | kReserved2 | kReserved3,
    .vc_mode = true,
    .frames = {86, {}, 86, kAccepted, kStatus},
    .status_actions = kActions,
    .connected_own = 500,
    .image = {.input_mux = 0, .preamp_gain0 = 1, .preamp_gain1 = 2, .matrix_gain = 20, .word0_bit15 = 22, .band1 = 8, .crl = 3, .crh = 4, .threshold = 5, .cal_input = 23, .low_cut = 6, .high_cut = 7, .mpo_level = 21, .mic_cal = 24, .noise_reduction = -1, .fb_notch = -1,
              QUORL_LINE_IMAGE_CONFIG(Quorl_Config), .word31_bit13 = offsetof(Quorl_Config, Mic_Expansion),
              .extra = {}},
    .changed_pages_last = 12,
    .model = &kModel,
};

}  // namespace

// kTraits has static storage, so the returned reference stays valid for the whole program.
const Traits& traits() { return kTraits; }

}  // namespace quorl
