// Entry points of an extension programmer library (loaded from the path given with
// Set_extension), resolved by name each time they are used. Results are driver result codes.
#pragma once
#include <stdint.h>

typedef int16_t (*ExtInitFn)(void);
typedef int16_t (*ExtCloseFn)(void);
typedef int16_t (*ExtGetErrorFn)(void);
typedef int16_t (*ExtSetSideFn)(int16_t side);
// Frame and reply as bit arrays (one byte per bit), nbits elements each.
typedef int16_t (*ExtReadWriteFn)(uint16_t nbits, uint8_t* reply_bits, const uint8_t* frame_bits);
typedef int16_t (*ExtGetExtVersionFn)(void);
