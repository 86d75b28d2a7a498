// Control of the NOAHlink stand-in (library Noahlink), for tests and tools that run it in
// their own process. The ThreeWire objects create it by class id through the class registry
// (comreg libNoahlink.so registers it). It is connected when the virtual bus shows a
// NOAHlink box (FADERON_VIRTUAL_AIDS, "boxes=" item); otherwise creating it fails, as with
// no NOAHlink installed.
//
// Frames a ThreeWire object sends go to the responder set here, or else to the aids on the
// virtual bus; no reply is reported as status 1 with no data.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
#define NOAHLINK_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define NOAHLINK_EXPORT __attribute__((visibility("default")))
#endif

// Answers one frame. `input` receives the input buffer the NOAHlink reports for it:
// bit count (2 bytes, most significant first), status, reply bytes (least significant bit
// first). Return 0, or a failure code that the sending call then returns.
typedef int32_t (*noahlink_responder)(void* context, int32_t side, int32_t bits,
                                      const uint8_t* frame, uint32_t frame_bytes, uint8_t* input,
                                      uint32_t capacity, uint32_t* input_length);

// Forgets the responder, injected failures and the call log.
NOAHLINK_EXPORT void noahlink_standin_reset(void);
NOAHLINK_EXPORT void noahlink_standin_set_responder(noahlink_responder responder, void* context);
// Calls of the given slot (7 Login, 28 send, 30 open mailbox, ...) answer `hr` from now on;
// hr 0 removes the failure.
NOAHLINK_EXPORT void noahlink_standin_fail(int32_t slot, int32_t hr);
// As above, after the next `successes` calls of the slot have succeeded.
NOAHLINK_EXPORT void noahlink_standin_fail_after(int32_t slot, int32_t hr, int32_t successes);

// Call log: one line per call, "<slot> <arguments>".
NOAHLINK_EXPORT int32_t noahlink_standin_log_count(void);
// Copies line `index` (NUL-terminated, cut to capacity); returns its full length or -1.
NOAHLINK_EXPORT int32_t noahlink_standin_log_line(int32_t index, char* buffer, int32_t capacity);

// Live general objects.
NOAHLINK_EXPORT int32_t noahlink_standin_objects(void);

// Events, raised on the stand-in's own event thread to every general object.
NOAHLINK_EXPORT void noahlink_standin_raise_system_error(int32_t event, int32_t location,
                                                         const char* text);
NOAHLINK_EXPORT void noahlink_standin_raise_battery(int32_t low, int32_t reminder_minutes,
                                                    int32_t show_message_box, const char* text);
NOAHLINK_EXPORT void noahlink_standin_raise_power_off(int32_t source);
NOAHLINK_EXPORT void noahlink_standin_raise_channel_error(int32_t hr, const char* text);
// Waits until every raised event has been delivered; 0 done, -1 time-out.
NOAHLINK_EXPORT int32_t noahlink_standin_wait_events(int32_t timeout_ms);
// 1 when called on the stand-in's event thread.
NOAHLINK_EXPORT int32_t noahlink_standin_on_event_thread(void);

// Failure codes of the stand-in.
#define NOAHLINK_E_FAIL ((int32_t)0x80041701)
#define NOAHLINK_E_IN_USE ((int32_t)0x80041702)
#define NOAHLINK_E_BAD_HANDLE ((int32_t)0x80041703)
#define NOAHLINK_E_NO_PROTOCOL_FILE ((int32_t)0x80041704)
#define NOAHLINK_E_NO_MAILBOX ((int32_t)0x80041705)
#define NOAHLINK_E_BAD_MESSAGE ((int32_t)0x80041706)
#define NOAHLINK_E_NOT_RECORDING ((int32_t)0x80041707)
#define NOAHLINK_E_CHECKSUM ((int32_t)0x80041708)
