// Kelvade (the Kelvade 150 platform) as data for the Quorl-line engine: expansion and the
// feedback notch per program, all five program slots defaulted, ids 16 and 18.
#include "Kelvade.h"
#include "drivers_common/quorl_line_tables.h"

namespace kelvade {
namespace {

using namespace dcommon::quorl;
using dcommon::FieldLimit;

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

dcommon::LinkConfig make_link() { return link_config(dcommon::hipro_api_32401()); }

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
    .link_config = make_link,
};

}  // namespace

const Traits& traits() { return kTraits; }

}  // namespace kelvade
