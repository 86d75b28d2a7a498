// Calls of the HI-PRO programming-box library (HIP32401, and the older HIP32225 with the same
// calls). Every call answers a 16-bit result; 1 means success.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define HIPRO_API extern "C" __attribute__((visibility("default")))
#else
#define HIPRO_API __attribute__((visibility("default")))
#endif

// Size of every text buffer the library fills (user id, system id texts), terminator included.
#define HIPRO_TEXT_LEN 64

// Bit-stream record of SetOutputBitStream and GetInputData: fixed layout without padding;
// the buffer address is a native pointer.
#pragma pack(push, 1)
typedef struct HiproBitStream {
  uint8_t b0;
  uint16_t w1;
  uint16_t w3;
  uint8_t b5;
  uint16_t bit_count;  // bits to send; after GetInputData the number of bits received
  uint8_t* data;       // packed frame (output) or packed reply buffer (input), MSB-first
} HiproBitStream;
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(HiproBitStream) == 8 + sizeof(void*), "HiproBitStream layout");
static_assert(offsetof(HiproBitStream, bit_count) == 6, "HiproBitStream layout");
static_assert(offsetof(HiproBitStream, data) == 8, "HiproBitStream layout");
#endif

HIPRO_API int16_t LoggedIn(int16_t port);
HIPRO_API int16_t Login(int16_t port);
HIPRO_API int16_t Logout(void);
HIPRO_API int16_t GetHiProUserID(char* text);
HIPRO_API int16_t SetHiProUserID(const char* text);
HIPRO_API int16_t GetSystemID(char* t1, char* t2, char* t3, char* t4, char* t5);
HIPRO_API int16_t SetHIInterfaceToDefault(void);
HIPRO_API int16_t SetEnable50mAbat(int16_t on);
HIPRO_API int16_t SetEnableIO(int16_t on);
HIPRO_API int16_t SetSelectedHI(int16_t side);
HIPRO_API int16_t SetOutput3Specification(int16_t a, int16_t b, int16_t c);
HIPRO_API int16_t SetOutput4Specification(int16_t a, int16_t b, int16_t c);
HIPRO_API int16_t SetOutput6Specification(int16_t a, int16_t b, int16_t c);
HIPRO_API int16_t SetOutputDataLines(int16_t value);
HIPRO_API int16_t SetInputThresholdVoltage(int16_t value);
HIPRO_API int16_t SetOutputVoltage(int16_t value);
HIPRO_API int16_t SetProgrammingVoltage(int16_t value);
HIPRO_API int16_t SetDSDComSpec(int16_t a, int16_t b);
HIPRO_API int16_t SetDSDComSpecRO(int16_t a, int16_t b, int16_t c);
HIPRO_API int16_t SetDSDComSpecExt(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e,
                                   int16_t f, int16_t g, int16_t h, uint16_t nbits, int16_t j);
HIPRO_API int16_t SetTimingSpec(int16_t value);
HIPRO_API int16_t LearnCommandSequence(int16_t number);
HIPRO_API int16_t EndCommandSequence(void);
HIPRO_API int16_t ExecuteCommandSequence(int16_t number);
HIPRO_API int16_t StartDataOutputAndInput(int16_t a, int16_t b, int16_t c);
HIPRO_API int16_t StartDataInput(int16_t a);
HIPRO_API int16_t SetOutputBitStream(HiproBitStream* record);
HIPRO_API int16_t GetInputData(HiproBitStream* record);
// First byte: the measured I/O voltage, 128 + v * 128 / 3 for v volts. buffer: 4 bytes.
HIPRO_API int16_t GetMeasuredIOVoltageValue(uint8_t* buffer);
