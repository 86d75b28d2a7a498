// Millisecond clock and sleep used by drivers and device sequences.
//
// Real time by default. With FADERON_CLOCK=virtual in the environment (or after
// set_virtual(true)) time only advances when someone sleeps, so tests never wait out
// pauses; sleeps are still recorded and can be inspected.
#pragma once
#include <cstdint>

namespace sysclock {

// Milliseconds since an arbitrary start (wraps like a 32-bit tick counter).
uint32_t tick_ms();
// Sleeps for ms milliseconds (virtual mode: advances the clock at once).
void sleep_ms(uint32_t ms);

void set_virtual(bool on);
bool is_virtual();
// Total milliseconds slept since the last reset (both modes).
uint64_t slept_ms();
void reset_slept();

}  // namespace sysclock
