// Bus module: registers the aid type "kelvade450".
#include "aids/kelvade450_aid.h"

namespace {
void* make(int) { return new aids::Kelvade450Aid(); }
}  // namespace

extern "C" __attribute__((visibility("default"))) int vbus_aid_module_register(void) {
  return vbus_register_aid_type("kelvade450", make, &aids::kKelvade450AidOps);
}
