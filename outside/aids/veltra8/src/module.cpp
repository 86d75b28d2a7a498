// Bus module: registers the aid type "veltra8".
#include "aids/veltra8_aid.h"

namespace {
void* make(int) { return new aids::Veltra8Aid(); }
}  // namespace

extern "C" __attribute__((visibility("default"))) int vbus_aid_module_register(void) {
  return vbus_register_aid_type("veltra8", make, &aids::kVeltra8AidOps);
}
