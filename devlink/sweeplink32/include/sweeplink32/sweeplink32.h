/* sweeplink32: serial driver for the Frye FONIX 6500, 7000 and 8000 analyzers.
 *
 * One entry point takes a request block and answers in the same block. Classes 0 to 3
 * (byte 1 of `function`) are plain serial services; class 0xFF carries function codes
 * 0xFF00 to 0xFFFF (low 16 bits of `function`): open and close, the analyzer's packet
 * protocol, buffers, time-outs, statistics and identification. Up to 16 channels,
 * `channel` 0 to 15 for COM1 to COM16 (see serialport/port_map.h for where COM ports are).
 * Each open channel runs a port thread and a timer thread.
 */
#ifndef SWEEPLINK32_SWEEPLINK32_H
#define SWEEPLINK32_SWEEPLINK32_H

#include <stdint.h>

#ifdef __cplusplus
#define SWEEPLINK_API extern "C" __attribute__((visibility("default")))
#else
#define SWEEPLINK_API __attribute__((visibility("default")))
#endif

/* The six 32-bit fields keep their places. Where a function passes an address, the
 * address travels in the native pointer fields after them, with the caller's buffer
 * sizes; the 32-bit field it would have used is set to 0 on answers. */
typedef struct SweeplinkRequest {
  int32_t function; /* +0  in: data byte, class (byte 1) or 0xFFxx code; out: result   */
  int32_t value;    /* +4  */
  int32_t index;    /* +8  byte 8: on/off or choice, byte 9: set flag; or index/count */
  int32_t channel;  /* +12 0 to 15; several answers overwrite it: set it before each call */
  int32_t field16;  /* +16 */
  int32_t field20;  /* +20 */
  uint32_t size4;   /* bytes the caller's array at ptr4 holds (0xFF11, 0xFF12, 0xFF20-0xFF22) */
  uint32_t size16;  /* bytes the caller's buffer at ptr16 holds (0xFFFE) */
  void* ptr4;       /* in: caller's packet array (0xFF11, 0xFF12, 0xFF20-0xFF22) */
  void* ptr16;      /* in: 0xFFFE text buffer (or, with +20 = 2, where its address is);
                       out: 0xFF1F transmit trace */
  void* ptr20;      /* out: 0xFF18 buffer, 0xFF1F receive trace, 0xFFFF identification text */
} SweeplinkRequest;

#ifdef __cplusplus
static_assert(sizeof(SweeplinkRequest) == 56, "SweeplinkRequest layout");
static_assert(__builtin_offsetof(SweeplinkRequest, channel) == 12, "SweeplinkRequest layout");
static_assert(__builtin_offsetof(SweeplinkRequest, field20) == 20, "SweeplinkRequest layout");
static_assert(__builtin_offsetof(SweeplinkRequest, ptr4) == 32, "SweeplinkRequest layout");
static_assert(__builtin_offsetof(SweeplinkRequest, ptr20) == 48, "SweeplinkRequest layout");
#endif

/* The analyzer's packet: command or first reply word, n, n words, checksum (the
 * complemented 16-bit sum of the words before it). Each word is sent low byte first. */
enum {
  SWEEPLINK_IDLE_COMMAND = 0x7FFF,
  SWEEPLINK_ERROR_WORD = 0xFFFF,
  SWEEPLINK_ERROR_WORD_B = 0xFFFB
};

/* Flags word answered by most protocol functions. */
enum {
  SWEEPLINK_F_READY = 0x0001,        /* no command armed */
  SWEEPLINK_F_REPLY = 0x0002,        /* a reply waits */
  SWEEPLINK_F_REFUSED_ARMED = 0x0004,
  SWEEPLINK_F_TOO_LONG = 0x0008,
  SWEEPLINK_F_OVERWRITTEN = 0x0010,
  SWEEPLINK_F_NO_PROTOCOL = 0x0020,
  SWEEPLINK_F_SILENT = 0x0040,       /* no poll within the response time */
  SWEEPLINK_F_ERROR = 0x0080,
  SWEEPLINK_F_CHECKSUM = 0x0100,
  SWEEPLINK_F_ERROR_FFFF = 0x0200,
  SWEEPLINK_F_ERROR_FFFB = 0x0400,
  SWEEPLINK_F_OVERFLOW = 0x0800,
  SWEEPLINK_F_CHAR_TIMEOUT = 0x1000,
  SWEEPLINK_F_NO_REPLY = 0x2000,
  SWEEPLINK_F_LINE_ERROR = 0x4000,
  SWEEPLINK_F_GAVE_UP = 0x8000
};

/* The entry points (both the same on this platform). */
SWEEPLINK_API void CallSweeplink(SweeplinkRequest* request);
SWEEPLINK_API void CallSweeplink_C(SweeplinkRequest* request);

/* Receives the library's messages (one line each); without a hook they go to standard
 * error. */
typedef void (*SweeplinkLogHook)(const char* line, void* context);
SWEEPLINK_API void Sweeplink_SetLogHook(SweeplinkLogHook hook, void* context);

#endif
