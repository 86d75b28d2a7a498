/*
 * Holds the single process-wide ProcessState, created on the first call to State().
 */
#include "faderon/state.h"

namespace faderon {

ProcessState& State() {
  static ProcessState state;
  return state;
}

}  // namespace faderon
