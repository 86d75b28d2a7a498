/* TavixXXX: client of the Tavix-301 programming box on a serial port.
 *
 * Every function returns a TavixResult. The library holds one box per process and has
 * no threads and no locks: calls must not overlap. The box's COM port is found in the
 * serial-port list (see serialport/port_map.h) by the device name "Tavix-301".
 */
#ifndef TAVIXXXX_TAVIXXXX_H
#define TAVIXXXX_TAVIXXXX_H

#include <stdint.h>

#ifdef __cplusplus
#define TAVIX_API extern "C" __attribute__((visibility("default")))
#else
#define TAVIX_API __attribute__((visibility("default")))
#endif

enum TavixResult {
  noError = 0,              /* success */
  errTavixCommTimeout = 1,  /* answer header not complete in time */
  errTavixComm = 2,         /* answer data not complete in time; no box listed (CommGetPort) */
  errTavixBadData = 3,      /* bad start, class echo, end bytes or data length in the answer */
  errTavixOpen = 4,         /* no box listed, or its port cannot be opened or configured */
  errTavixReload = 5,       /* application update or its verification failed */
  errTavixOutOfMemory = 6,  /* a buffer cannot be allocated */
  errTavixTaskFailure = 7,  /* the box refused (NAK); no valid application; DSD timing 0 */
  errTavixParam = 8         /* bad argument: DSD bit value other than 0 or 1, missing buffer */
};

/* Mode and voltages. Field 6 is the delay the library waits before DSD and I2C transfers. */
typedef struct TavixParams {
  int16_t mode;              /* low byte goes to the box (drivers: the side) */
  int16_t voltage1_mv;       /* four supply voltages in millivolts, 0 to 2430 */
  int16_t voltage2_mv;
  int16_t voltage3_mv;
  int16_t voltage4_mv;
  int16_t transfer_delay_ms; /* kept by the library, never sent */
} TavixParams;

typedef struct TavixDSDParams {
  uint16_t pullup_ohms; /* 33000, 10000, 3300 or 1000 */
  uint16_t setting2;    /* low byte passed to the box unchanged */
} TavixDSDParams;

typedef struct TavixI2CParams {
  uint16_t setting1;    /* low byte passed to the box */
  uint16_t pullup_ohms; /* coded as for DSD */
  uint16_t setting3;    /* low byte passed to the box */
} TavixI2CParams;

typedef struct TavixStatus {
  uint32_t mode;         /* mode byte: 'B' boot loader, other: application */
  uint32_t mode2;        /* second byte of the mode answer */
  uint32_t header_word1; /* EEPROM header words 1 and 2 */
  uint32_t header_word2;
  uint32_t app_version;  /* EEPROM header word 3: application version */
} TavixStatus;

#ifdef __cplusplus
static_assert(sizeof(TavixParams) == 12, "TavixParams layout");
static_assert(sizeof(TavixDSDParams) == 4, "TavixDSDParams layout");
static_assert(sizeof(TavixI2CParams) == 6, "TavixI2CParams layout");
static_assert(sizeof(TavixStatus) == 20, "TavixStatus layout");
static_assert(__builtin_offsetof(TavixParams, transfer_delay_ms) == 10, "TavixParams layout");
static_assert(__builtin_offsetof(TavixStatus, app_version) == 16, "TavixStatus layout");
#endif

/* Receives each trace line (without line end) and, with debug flag bit 3, the text
 * "Function <name> returned <result>" of every failing export. Without a hook the lines
 * go to standard error. */
typedef void (*TavixLogHook)(const char* line, void* context);
TAVIX_API int Tavix_SetLogHook(TavixLogHook hook, void* context);

/* Opens the box's port, starts its application (updating it first when needed). */
TAVIX_API int Tavix_Init(void);
/* Closes the port; always 0. */
TAVIX_API int Tavix_Close(void);
/* Mode byte and second byte of the box; written only on success. */
TAVIX_API int Tavix_Query(uint8_t* mode, uint8_t* second);
/* Mode bytes and EEPROM header words 1 to 3; written only on success. */
TAVIX_API int Tavix_GetStatus(TavixStatus* status);
/* Mode and voltages (codes turned back into millivolts) and the transfer delay. */
TAVIX_API int Tavix_GetParams(TavixParams* params);
/* Sends mode and voltage codes; the transfer delay is taken whatever the result. */
TAVIX_API int Tavix_SetParams(const TavixParams* params);
/* Box EEPROM and RAM, 16-bit addresses and lengths. */
TAVIX_API int Tavix_ReadEEPROM(int address, int length, uint8_t* buffer);
TAVIX_API int Tavix_WriteEEPROM(int address, int length, const uint8_t* data);
TAVIX_API int Tavix_ReadRAM(int address, int length, uint8_t* buffer);
TAVIX_API int Tavix_WriteRAM(int address, int length, const uint8_t* data);
/* Puts the box into its test mode. */
TAVIX_API int Tavix_TestMode(void);
/* Bit 0 trace, bit 1 answer timing, bit 2 extra-data check, bit 3 report failing exports. */
TAVIX_API int Tavix_SetDebugFlags(int flags);
/* COM number of the first listed box; 2 when none is listed. */
TAVIX_API int Tavix_CommGetPort(int16_t* port);

/* DSD bit interface. Bit arrays hold one byte per bit, each 0 or 1. */
TAVIX_API int Tavix_DSDSetParamDefaults(void);
TAVIX_API int Tavix_DSDSetParams(const TavixDSDParams* params);
/* Written only on success. */
TAVIX_API int Tavix_DSDGetParams(TavixDSDParams* params);
TAVIX_API int Tavix_DSDInit(void);
/* Clocks n_out bits out and n_in more in; in_bits receives all n_out + n_in bits clocked
 * and status the box's word; both written only on success. */
TAVIX_API int Tavix_DSDRead(const uint8_t* out_bits, int n_out, uint8_t* in_bits, int n_in,
                            uint16_t* status);
/* Drives n + extra bits; status written only on success. */
TAVIX_API int Tavix_DSDWrite(const uint8_t* bits, int n, int extra, uint16_t* status);
/* Box's bit timing (1.5 us units); sets the transfer time-outs; 0 gives errTavixTaskFailure. */
TAVIX_API int Tavix_DSDGetTiming(uint16_t* timing);
TAVIX_API int Tavix_DSDSetTiming(int timing);
/* 1 when an instrument is connected, else 0; written only on success. */
TAVIX_API int Tavix_DSDConnectionStatus(uint8_t* connected);

/* I2C buses; device addresses are 7-bit. */
TAVIX_API int Tavix_I2CSetParamDefaults(void);
TAVIX_API int Tavix_I2CSetParams(const TavixI2CParams* params);
TAVIX_API int Tavix_I2CGetParams(TavixI2CParams* params);
TAVIX_API int Tavix_I2CInit(void);
TAVIX_API int Tavix_I2CWrite(int device, const uint8_t* data, int length);
TAVIX_API int Tavix_I2CRead(int device, uint8_t* buffer, int length);
TAVIX_API int Tavix_I2CMemoryWrite(int device, int address, const uint8_t* data, int length);
TAVIX_API int Tavix_I2CMemoryRead(int device, int address, uint8_t* buffer, int length);

/* SSI bus. */
TAVIX_API int Tavix_SSIMemoryWrite(int device, int address, const uint8_t* data, int length);
TAVIX_API int Tavix_SSIMemoryRead(int device, int address, uint8_t* buffer, int length);
TAVIX_API int Tavix_SSIGetID(int device, uint8_t* id);

#endif
