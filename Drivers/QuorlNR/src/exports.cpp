// The exported functions of the QuorlNR driver: the Quorl-line engine with QuorlNR's traits.
#include "QuorlNR.h"
#include "drivers_common/quorl_line_tables.h"

using namespace quorlnr;

namespace {
using QlParams = QuorlNR_Params;
using QlConfig = QuorlNR_Config;
using QlDetect = QuorlNR_Detect_data;
using QlTarget = QuorlNR_Target;
using QlResponse = QuorlNR_Response;
using QlResponseInt = QuorlNR_Response_Int;
}  // namespace

namespace quorlnr {
// Defined in traits.cpp, where it returns kTraits: QuorlNR's ids, interfaces, record layouts,
// limits and frame patterns, which the engine below is built from.
const dcommon::quorl::Traits& traits();
}

static dcommon::quorl::Engine& ql() {
  // A function-local static is built on the first call only, and C++ runs that initialisation once
  // even if first calls race; after that, every exported function shares this one engine and
  // whatever state it keeps between calls.
  static dcommon::quorl::Engine engine(quorlnr::traits(),
                                       dcommon::quorl::link_config(dcommon::hipro_api_32401()));
  return engine;
}

#include "drivers_common/quorl_line_exports.inc"

// Each of these forwards its arguments to the shared engine and returns the engine's result code
// unchanged.
int16_t SetProgram(int16_t program) { return ql().set_program(program); }
int16_t Set_VC_Mode(int16_t mode) { return ql().set_vc_mode(mode); }
int16_t Get_config2(int16_t version, QuorlNR_Config2* config) { return ql().get_config2(version, config); }
int16_t Set_config2(int16_t version, const QuorlNR_Config2* config) { return ql().set_config2(version, config); }
