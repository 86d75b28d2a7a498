// Bus module: registers the aid type "corvaneeg".
#include "aids/corvaneeg_aid.h"

extern "C" __attribute__((visibility("default"))) int vbus_aid_module_register(void) {
  return aids::register_corvaneeg_type();
}
