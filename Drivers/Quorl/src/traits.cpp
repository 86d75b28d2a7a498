// Quorl as data for the Quorl-line engine.
#include "Quorl.h"
#include "drivers_common/quorl_line_tables.h"

namespace quorl {
namespace {

using namespace dcommon::quorl;

constexpr int16_t kIds[] = {9, 11, 15};

constexpr auto kParams = param_table(
    std::array{param::input_mux, param::preamp_gain, param::preamp_gain, param::ratio, param::ratio,
               param::threshold, param::low_cut, param::high_cut},
    std::array{param::matrix_gain, param::mpo_level, param::fbc_enable, param::cal_input, param::mic_cal});
static_assert(kParams.size() * 10 == sizeof(Quorl_Params));

dcommon::LinkConfig make_link() { return link_config(dcommon::hipro_api_32401()); }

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
    .link_config = make_link,
};

}  // namespace

const Traits& traits() { return kTraits; }

}  // namespace quorl
