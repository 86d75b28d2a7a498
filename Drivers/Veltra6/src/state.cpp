/*
 * Holds the driver's single State and resets it to defaults.
 */
#include "state.h"


namespace veltra6 {

namespace {
State g_state;
}

State &state() { return g_state; }

void reset_state() { g_state = State{}; }

}  // namespace veltra6
