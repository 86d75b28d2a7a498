// Bit arrays and byte packing shared by every platform driver.
//
// A bit array holds one frame one byte per bit (each 0 or 1); element 0 is the first bit on
// the wire, and a value written into it occupies consecutive elements least significant bit
// first. Packed buffers hold the same bits eight to a byte, in one of two orders:
//   MSB-first: element 8k+j goes into bit 7-j of byte k (HI-PRO, e-MiniTec, and the replies
//              that the card and extension back-ends repack);
//   LSB-first: element 8k+j goes into bit j of byte k (NOAHlink, interface number 6).
// Packing always covers whole bytes: n bits are (n + 7) / 8 bytes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace dcommon {

enum class BitOrder : uint8_t { MsbFirst = 0, LsbFirst = 1 };

constexpr size_t packed_bytes(uint16_t nbits) { return (static_cast<size_t>(nbits) + 7) / 8; }

// element i = bit i of value, for i < n; n > 32 writes nothing.
void valuetobits(uint8_t* bits, uint32_t value, uint16_t n);
// Sum of element i << i for i < n; n > 32 gives 0.
uint32_t bitstovalue(const uint8_t* bits, uint16_t n);
// Sum of element i << (i - s) for i = s .. s+n-1, kept in 16 bits; n > 32 gives 0.
uint16_t bitstoword(const uint8_t* bits, uint16_t n, int16_t s);

// MSB-first packing of (n+7)/8 bytes, and its inverse ((n+7)/8*8 elements written).
void bitstopacked(const uint8_t* bits, uint8_t* packed, uint16_t n);
void packedtobits(uint8_t* bits, const uint8_t* packed, uint16_t n);
// LSB-first packing and its inverse.
void nl_bitstopacked(const uint8_t* bits, uint8_t* packed, uint16_t n);
void nl_packedtobits(uint8_t* bits, const uint8_t* packed, uint16_t n);
// Sets (n+7)/8 bytes to 0.
void clear_packed(uint8_t* packed, uint16_t n);

// Packing in the given order.
void pack_bits(BitOrder order, const uint8_t* bits, uint8_t* packed, uint16_t n);
void unpack_bits(BitOrder order, uint8_t* bits, const uint8_t* packed, uint16_t n);

// Halves go away from zero: 2.5 -> 3, -2.5 -> -3.
int32_t round_to_int(double x);
float round_to_hundredths(float x);
// Compression ratio (clamped to 1..8) to its 15-bit code: round((1 - 1/ratio) * 32767).
uint16_t ratio_to_code(float ratio);
// Code (clamped to 0..0x6FFF) back to the ratio, rounded to hundredths.
float code_to_ratio(int16_t code);

}  // namespace dcommon
