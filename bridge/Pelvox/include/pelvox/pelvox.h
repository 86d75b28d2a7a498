// Pelvox: the NOAHlink bridge that platform drivers call for three-wire transfers.
//
// One worker thread owns a ThreeWire object per side (left 0, right 1), both logged in on
// the same NOAHlink. Every call hands a request to that worker and waits for its answer
// (with a time limit). Frames and replies are packed first bit into the least significant
// bit of each byte.
#pragma once
#include <stdint.h>

#include <driver_api/export.h>

// Results of the bridge calls.
enum {
  NL_OK = 0,
  NL_BAD_ARGUMENT = 1,        // mode not 0/1, side not 0/1, bit count not above 0
  NL_NOT_OPEN = 2,            // nl_close / nl_readwrite / nl_is_initialized: bridge not open
  NL_ALREADY_OPEN = 3,        // nl_init while open
  NL_READ_ERROR = 16,         // reply status 1 (equals zkNL_Read_Error)
  NL_ALIVE_FAILED = 17,       // reply status 2 (equals zkNL_Alive_Failed)
  NL_NOT_INSTALLED = 256,     // nl_init: a ThreeWire object cannot be created
  NL_LOGIN_FAILED = 257,      // nl_init: a log-in fails
  NL_IN_USE = 258,            // nl_init: the NOAHlink is in use
  NL_FAILURE = 0xffff         // thread, COM, array or set-up failure, or a time-out
};

// Data pin of nl_init.
enum { NL_MODE_PIN3 = 0, NL_MODE_PIN4 = 1 };

// Event callbacks. They run on the bridge's worker thread; they must not call nl_* and wait.
typedef void (*nl_SystemErrorCallback)(void);
typedef void (*nl_BatteryStatusCallback)(int32_t batteryLow, int32_t reminderMinutes,
                                         int32_t showMessageBox);
typedef void (*nl_PowerOffCallback)(int32_t source);  // a PowerOffSource value
typedef void (*nl_ChannelErrorCallback)(void);

// Opens the bridge: starts the worker, logs in and sets up both sides.
// mode 0 = data line on pin 3, 1 = pin 4 (the drivers pass 1).
// 0 opened, 3 already open, 1 bad mode, 256 not installed, 257 log-in failed,
// 258 NOAHlink in use, 0xffff other failure. A failure leaves the bridge closed.
DRIVER_EXPORT int32_t nl_init(int32_t mode);

// Logs both sides out and ends the worker. 0 closed, 2 not open, 0xffff a log-out failed
// (the bridge is closed all the same).
DRIVER_EXPORT int32_t nl_close(void);

// 0 when the bridge is open, 2 when it is not.
DRIVER_EXPORT int32_t nl_is_initialized(void);

// Exchanges one frame of `bits` bits with the aid on `side`. `write` holds (bits+7)/8 bytes;
// `read` receives at most (bits+7)/8 reply bytes. `bitsOut` (may be null) receives the reply's
// bit count, never more than `bits`. 0 ok, 2 not open, 1 bad side or count, 16/17 reply
// status 1/2, 0xffff any failure of the exchange.
DRIVER_EXPORT int32_t nl_readwrite(int32_t side, int32_t bits, const uint8_t* write,
                                   uint8_t* read, int32_t* bitsOut);

// Store the callback for that event (null clears it) and return the pointer given.
DRIVER_EXPORT nl_SystemErrorCallback nl_setSystemErrorCallback(nl_SystemErrorCallback cb);
DRIVER_EXPORT nl_BatteryStatusCallback nl_setBatteryStatusCallback(nl_BatteryStatusCallback cb);
DRIVER_EXPORT nl_PowerOffCallback nl_setPowerOffCallback(nl_PowerOffCallback cb);
DRIVER_EXPORT nl_ChannelErrorCallback nl_setChannelErrorCallback(nl_ChannelErrorCallback cb);
