/*
 * Moves values in and out of bit arrays that hold one bit per byte, least significant bit first.
 * It packs such arrays into bytes in either bit order. It also maps compression ratios to and from
 * a code where 32767 stands for the fraction 1.
 */
#include "drivers_common/bits.h"

#include <cstring>

namespace dcommon {

// A width above 32 writes nothing; bit i of value lands in bits[i].
void valuetobits(uint8_t* bits, uint32_t value, uint16_t n) {
  if (n > 32) return;
  for (uint16_t i = 0; i < n; ++i) bits[i] = static_cast<uint8_t>((value >> i) & 1u);
}

uint32_t bitstovalue(const uint8_t* bits, uint16_t n) {
  if (n > 32) return 0;
  uint32_t v = 0;
  for (uint16_t i = 0; i < n; ++i) v += static_cast<uint32_t>(bits[i]) << i;
  return v;
}

// Reads n bits from index s and keeps the low 16.
uint16_t bitstoword(const uint8_t* bits, uint16_t n, int16_t s) {
  if (n > 32) return 0;
  uint32_t v = 0;
  for (uint16_t i = 0; i < n; ++i) v += static_cast<uint32_t>(bits[s + i]) << i;
  return static_cast<uint16_t>(v);
}

// Most significant first: bits[8k] becomes bit 7 of byte k. Eight array entries are read for every
// packed byte.
void bitstopacked(const uint8_t* bits, uint8_t* packed, uint16_t n) {
  const size_t bytes = packed_bytes(n);
  for (size_t k = 0; k < bytes; ++k) {
    unsigned b = 0;
    for (unsigned j = 0; j < 8; ++j) b += static_cast<unsigned>(bits[8 * k + j]) << (7 - j);
    packed[k] = static_cast<uint8_t>(b);
  }
}

void packedtobits(uint8_t* bits, const uint8_t* packed, uint16_t n) {
  const size_t bytes = packed_bytes(n);
  for (size_t k = 0; k < bytes; ++k)
    for (unsigned j = 0; j < 8; ++j) bits[8 * k + j] = (packed[k] >> (7 - j)) & 1u;
}

// Least significant first: bits[8k] becomes bit 0 of byte k.
void nl_bitstopacked(const uint8_t* bits, uint8_t* packed, uint16_t n) {
  const size_t bytes = packed_bytes(n);
  for (size_t k = 0; k < bytes; ++k) {
    unsigned b = 0;
    for (unsigned j = 0; j < 8; ++j) b += static_cast<unsigned>(bits[8 * k + j]) << j;
    packed[k] = static_cast<uint8_t>(b);
  }
}

void nl_packedtobits(uint8_t* bits, const uint8_t* packed, uint16_t n) {
  const size_t bytes = packed_bytes(n);
  for (size_t k = 0; k < bytes; ++k)
    for (unsigned j = 0; j < 8; ++j) bits[8 * k + j] = (packed[k] >> j) & 1u;
}

void clear_packed(uint8_t* packed, uint16_t n) { std::memset(packed, 0, packed_bytes(n)); }

void pack_bits(BitOrder order, const uint8_t* bits, uint8_t* packed, uint16_t n) {
  if (order == BitOrder::LsbFirst)
    nl_bitstopacked(bits, packed, n);
  else
    bitstopacked(bits, packed, n);
}

void unpack_bits(BitOrder order, uint8_t* bits, const uint8_t* packed, uint16_t n) {
  if (order == BitOrder::LsbFirst)
    nl_packedtobits(bits, packed, n);
  else
    packedtobits(bits, packed, n);
}

// Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
int32_t round_to_int(double x) {
  return x >= 0 ? static_cast<int32_t>(x + 0.5) : static_cast<int32_t>(x - 0.5);
}

float round_to_hundredths(float x) {
  return static_cast<float>(round_to_int(static_cast<double>(x) * 100) / 100.0);
}

// The ratio is clamped to 1..8 and the code is round((1 - 1/r) * 32767). Ratio 2 gives 16384,
// ratio 8 gives 28671, ratio 1 gives 0.
uint16_t ratio_to_code(float ratio) {
  double r = ratio;
  if (r > 8) r = 8;
  if (r < 1) r = 1;
  return static_cast<uint16_t>(round_to_int((1.0 - 1.0 / r) * 32767.0));
}

float code_to_ratio(int16_t code) {
  double c = code;
  // 0x6FFF is 28671, the code of ratio 8, so decoding never exceeds 8.0; codes below 1 decode as
  // ratio 1.0.
  if (c > 0x6FFF) c = 0x6FFF;
  if (c < 1) c = 0;
  return round_to_hundredths(static_cast<float>(1.0 / (1.0 - c / 32767.0)));
}

}  // namespace dcommon
