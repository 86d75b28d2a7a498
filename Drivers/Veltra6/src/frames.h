// Veltra6 three-wire frames (176 bits): the frame scheme as data for the shared frame code,
// how each command fills its frame, and the reply checks of the engine.
#pragma once
#include <cstdint>

#include "drivers_common/frame.h"
#include "state.h"

namespace veltra6 {

constexpr uint16_t kFrameBits = 176;
constexpr size_t kFrameBytes = kFrameBits / 8;
constexpr uint8_t kMarker = 91;

extern const dcommon::FrameScheme kScheme;

// Builds the frame of `command` into bits (176 elements). `value` is the page, or the
// caller's argument for commands 11, 12 and 14. The payload comes from the side's images
// and active program.
void build_frame(uint8_t *bits, int command, int16_t value, const Side &side);
// The validation-tone frame (command 15).
void build_tone_frame(uint8_t *bits, int16_t frequency, int16_t level, int16_t duration);

// Status 3 and the marker of one of the eleven families this driver knows: 0, else 2.
int16_t check_reply_frame(const uint8_t *bits);
// The Veltra6 acknowledgement head (status 3, acknowledgement, marker 91): 0, else 2.
int16_t check_reply_pattern(const uint8_t *bits);
// Status code (100..1100) of the family that answered the connected command, else 2.
int16_t chip_status(const uint8_t *bits);
// The marker of a reply (elements 8-14).
uint8_t reply_marker(const uint8_t *bits);

}  // namespace veltra6
