// The exported functions of the Quorl driver: the Quorl-line engine with Quorl's traits.
#include "Quorl.h"
#include "drivers_common/quorl_line_tables.h"

using namespace quorl;

namespace {
using QlParams = Quorl_Params;
using QlConfig = Quorl_Config;
using QlDetect = Quorl_Detect_data;
using QlTarget = Quorl_Target;
using QlResponse = Quorl_Response;
using QlResponseInt = Quorl_Response_Int;
}  // namespace

namespace quorl {
const dcommon::quorl::Traits& traits();
}

// This is a function-local static, so the one engine behind every export is built on first use
// from traits() and the link configuration.
static dcommon::quorl::Engine& ql() {
  static dcommon::quorl::Engine engine(quorl::traits(),
                                       dcommon::quorl::link_config(dcommon::hipro_api_32401()));
  return engine;
}

#include "drivers_common/quorl_line_exports.inc"

// Both forward straight to that engine; Set_VC_Mode goes with vc_mode being on in Quorl's traits.
int16_t SetProgram(int16_t program) { return ql().set_program(program); }
int16_t Set_VC_Mode(int16_t mode) { return ql().set_vc_mode(mode); }
