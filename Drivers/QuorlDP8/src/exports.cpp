// The exported functions of the QuorlDP8 driver: the Quorl-line engine with QuorlDP8's traits.
#include "QuorlDP8.h"
#include "drivers_common/quorl_line_tables.h"
#include "drivers_common/tavix.h"

using namespace quorldp8;

namespace {
using QlParams = QuorlDP8_Params;
using QlConfig = QuorlDP8_Config;
using QlDetect = QuorlDP8_Detect_data;
using QlTarget = QuorlDP8_Target;
using QlResponse = QuorlDP8_Response;
using QlResponseInt = QuorlDP8_Response_Int;
}  // namespace

namespace quorldp8 {
const dcommon::quorl::Traits& traits();
}

// Frames whose reply the Tavix box clocks in after their header: read, identity, boot status.
constexpr uint8_t kTavixReadCommands[] = {dcommon::quorl::kRead, dcommon::quorl::kDetect, dcommon::quorl::kGetStatus};

static dcommon::quorl::Engine& ql() {
  static dcommon::TavixBackend tavix(dcommon::TavixOptions{kTavixReadCommands});
  static dcommon::quorl::Engine engine(quorldp8::traits(),
                                       dcommon::quorl::link_config(dcommon::hipro_api_32225(), dcommon::mcard_api()));
  static const bool tavix_added = (engine.link().add_backend(dcommon::kIfTavix, &tavix), true);
  (void)tavix_added;
  return engine;
}

#include "drivers_common/quorl_line_exports.inc"
