#include "screens.h"

#include "faderon/screen_registry.h"

namespace faderon {

// One line per fitting screen: its registration call.
void RegisterScreens() {
}

}  // namespace faderon
