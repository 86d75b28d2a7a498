/*
 * Converts integers to 16-bit signed or unsigned values and to upper-case hexadecimal text of two
 * or four digits.
 */
#include "faderon/conversions.h"

#include <cstdio>

namespace faderon {
namespace {

// Upper-case hexadecimal without leading zeros; negative values as 32-bit two's complement.
std::string HexText(int32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(static_cast<uint32_t>(value)));
  return buf;
}

}  // namespace

int16_t ToSigned16(int32_t value) {
  // Keeps the low 16 bits as two's complement: 0x1FFFF gives 65535, then -1.
  int32_t low = static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFFu);
  return static_cast<int16_t>(low > 32767 ? low - 65536 : low);
}

int32_t ToUnsigned16(int32_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFFu);
}

std::string ToHex2(int32_t value) {
  std::string hex = HexText(value);
  if (hex.size() == 1) return "0" + hex;
  if (hex.size() == 2) return hex;
  return "??";
}

std::string ToHex4(int32_t value) {
  std::string hex = HexText(value);
  if (hex.size() < 4) return std::string(4 - hex.size(), '0') + hex;
  // Keeps the last four digits: -1 gives "FFFF", 0x12345 gives "2345".
  return hex.substr(hex.size() - 4);
}

}  // namespace faderon
