// Bus module: registers the aid types "quorlnr", "quorl", "quorldp8" and "kelvade" (each type
// name has a module of that name; every one registers all four).
#include "aids/quorl_line_aid.h"

extern "C" __attribute__((visibility("default"))) int vbus_aid_module_register(void) {
  return aids::register_quorl_line_types();
}
