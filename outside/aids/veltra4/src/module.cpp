// Bus module: registers the aid type "veltra4".
#include "aids/veltra4_aid.h"

namespace {
void* make(int) { return new aids::Veltra4Aid(); }
}  // namespace

extern "C" __attribute__((visibility("default"))) int vbus_aid_module_register(void) {
  return vbus_register_aid_type("veltra4", make, &aids::kVeltra4AidOps);
}
