// Calls of the PCMCIA programmer-card library MCARD32. 0 means success for every call.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
#define MCARD_API extern "C" __attribute__((visibility("default")))
#else
#define MCARD_API __attribute__((visibility("default")))
#endif

// Size of the parameter block of microcardGetParamsEx / microcardSetParamsEx.
#define MCARD_PARAM_BLOCK_LEN 32

// status: 1 when the card is up.
MCARD_API int16_t microcardGetStatus(uint16_t* status);
MCARD_API int16_t microcardSetComPort(int16_t port, int16_t mode);
MCARD_API int16_t microcardInit(void);
MCARD_API int16_t microcardClose(void);
MCARD_API int16_t microcardGetParamsEx(int16_t set, uint8_t* block);
MCARD_API int16_t microcardSetParamsEx(int16_t set, const uint8_t* block);
MCARD_API int16_t microcardSetSide(int16_t side, int16_t mode);
// Frame and reply as bit arrays (one byte per bit), nbits elements each.
MCARD_API int16_t microcardDSDReadWriteRaw(uint16_t nbits, const uint8_t* frame_bits,
                                           uint8_t* reply_bits, int16_t flags);
