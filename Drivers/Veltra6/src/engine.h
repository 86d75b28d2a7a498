// Veltra6 command engine: one call per device operation, one frame per page through the
// programming-interface link, replies checked and read pages unpacked.
#pragma once
#include <cstdint>

#include "drivers_common/link.h"
#include "state.h"

namespace veltra6 {

dcommon::Link &link();

// Runs one command (zkCommand) for the current side. argument: -2 changed parameter pages,
// the value of commands 11, 12 and 14, else unused.
int16_t comm_via_programmer(int command, int16_t argument);
// Reads and checks a Veltra6 identity (0 in simulation).
int16_t comm_detect();
// Reads section 1 (parameters), 2 (configuration) or 3 (MDA) and checks its checksum.
int16_t read_and_verify(int section);
// Identity read of another family into the side's identity record.
int16_t detect_family(int16_t platform_id);
int16_t play_validation_tone_frame(int16_t frequency, int16_t level, int16_t duration);
void set_timing_check_pending(bool pending);

}  // namespace veltra6
