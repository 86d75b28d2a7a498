// Entry points of the e-MiniTec interface library Gantrel, resolved by name at run time.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
#define GANTREL_API extern "C" __attribute__((visibility("default")))
#else
#define GANTREL_API __attribute__((visibility("default")))
#endif

// 0 = success.
GANTREL_API int16_t Gantrel_Init(void);
GANTREL_API int16_t Gantrel_Close(void);
// Frame and reply packed MSB-first, (nbits + 7) / 8 bytes each; 0 = reply received.
GANTREL_API int16_t Gantrel_ReadWrite(int16_t side, uint16_t nbits, const uint8_t* frame,
                                      uint8_t* reply);
// 0 = ready.
GANTREL_API int16_t Gantrel_GetTiming(int16_t side);

typedef int16_t (*Gantrel_InitFn)(void);
typedef int16_t (*Gantrel_CloseFn)(void);
typedef int16_t (*Gantrel_ReadWriteFn)(int16_t, uint16_t, const uint8_t*, uint8_t*);
typedef int16_t (*Gantrel_GetTimingFn)(int16_t);
