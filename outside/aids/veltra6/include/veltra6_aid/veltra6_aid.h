// The Veltra6 virtual aid: a Veltra6 amplifier emulated in software on the virtual bus.
//
// It answers 176-bit three-wire frames (marker 91) as the amplifier does: status, identity,
// read, load and lock of the parameter, configuration and manufacturer-data images (RAM and
// stored copies, each with its checksum word), audio on, volume-control position, mute,
// tones and validation mode. The status request (all-zero frame) is answered in whatever
// length it comes: 16, 80 (the generic detection of any family) or 176 bits. It reads and
// writes frame bits with its own code. Attach it
// with vbus_attach(side, "veltra6") or FADERON_VIRTUAL_AIDS="left=veltra6;...".
//
// The functions below reach the aid attached on a side (0 left, 1 right) through this
// module; each answers -1 when no Veltra6 aid of this module sits there.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define V6AID_API extern "C" __attribute__((visibility("default")))
#else
#define V6AID_API __attribute__((visibility("default")))
#endif

// Registers the aid type "veltra6" with the bus (also run by the bus when it loads this
// module by name).
V6AID_API int vbus_aid_module_register(void);

// Words of the RAM images: section 0 parameters (11 pages), 1 configuration (1 page),
// 2 manufacturer data (10 pages); `stored` selects the stored copy.
V6AID_API int v6aid_get_page(int side, int section, int stored, int page, uint16_t words[10]);
// Overwrites a RAM page as it is (no checksum update: to make an inconsistent image).
V6AID_API int v6aid_set_page(int side, int section, int page, const uint16_t words[10]);
// Sets the pass code of the manufacturer data area (RAM and stored, checksum kept right).
V6AID_API int v6aid_set_pass_code(int side, uint16_t pass_code);
// Power cycle: RAM is loaded from the stored copies.
V6AID_API int v6aid_power_cycle(int side);

typedef struct V6AidStatus {
  int32_t active_program;  // last audio-on program (0..4), -1 before any
  int32_t vc_position;     // last volume-control position set, -1 before any
  int32_t muted;
  int32_t validation_mode;
  int32_t beeps;           // beeps of the last test tone
  int32_t tone_frequency, tone_level, tone_duration;  // last validation tone, -1 before any
} V6AidStatus;
V6AID_API int v6aid_status(int side, V6AidStatus* out);

// Command log: one entry per frame the aid accepted (command code, page field).
V6AID_API int v6aid_log_count(int side);
V6AID_API int v6aid_log_entry(int side, int index, int* command, int* page);
V6AID_API int v6aid_clear_log(int side);
