// The exported functions of the Kelvade driver: the Quorl-line engine with Kelvade's traits.
#include "Kelvade.h"
#include "drivers_common/quorl_line_tables.h"

using namespace kelvade;

namespace {
using QlParams = Kelvade150_Params;
using QlConfig = Kelvade150_Config;
using QlDetect = Kelvade150_Detect_data;
using QlTarget = Kelvade150_Target;
using QlResponse = Kelvade150_Response;
using QlResponseInt = Kelvade150_Response_Int;
}  // namespace

namespace kelvade {
// Declared so that ql() can build its engine from Kelvade's traits.
const dcommon::quorl::Traits& traits();
}

// A function-local static, so one engine is built on first use, with Kelvade's traits and a HI-PRO
// link configuration, and is shared by every later call.
static dcommon::quorl::Engine& ql() {
  static dcommon::quorl::Engine engine(kelvade::traits(),
                                       dcommon::quorl::link_config(dcommon::hipro_api_32401()));
  return engine;
}

#include "drivers_common/quorl_line_exports.inc"

// Forwards straight to the engine's set_program and returns its code.
int16_t SetProgram(int16_t program) { return ql().set_program(program); }
