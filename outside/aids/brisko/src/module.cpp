// Bus module: registers the aid type "brisko".
#include "aids/brisko_aid.h"

extern "C" __attribute__((visibility("default"))) int vbus_aid_module_register(void) {
  return aids::register_brisko_type();
}
