/*
 * Checks the 16-bit conversions and hex formatting against tables of inputs and expected outputs,
 * streaming each input on failure so a broken case is easy to find.
 */
#include "faderon/conversions.h"

#include <gtest/gtest.h>

namespace faderon {
namespace {

// ToSigned16 keeps only the low 16 bits and reads them as two's complement: 98304 is 0x18000, its
// low bits are 0x8000, so the result is -32768.
TEST(Conversions, ToSigned16) {
  const struct { int32_t in; int16_t out; } cases[] = {
      {0, 0}, {1, 1}, {32767, 32767}, {32768, -32768}, {65535, -1},
      {-1, -1}, {-32768, -32768},
      // Outside 0..65535: only the low 16 bits count.
      {65536, 0}, {65537, 1}, {98303, 32767}, {98304, -32768}, {-65537, -1},
      {INT32_MIN, 0}, {INT32_MAX, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ToSigned16(c.in), c.out) << c.in;
}

// ToUnsigned16 maps any input onto 0..65535 by its low 16 bits: -32768 gives 32768 and 70000 gives
// 4464.
TEST(Conversions, ToUnsigned16) {
  const struct { int32_t in; int32_t out; } cases[] = {
      {0, 0}, {-1, 65535}, {-32768, 32768}, {32767, 32767},
      {65536, 0}, {70000, 70000 - 65536}, {-65536, 0}, {INT32_MIN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUnsigned16(c.in), c.out) << c.in;
}

TEST(Conversions, ToHex2) {
  const struct { int32_t in; const char* out; } cases[] = {
      {0, "00"}, {5, "05"}, {10, "0A"}, {255, "FF"}, {256, "??"}, {-1, "??"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToHex2(c.in), c.out) << c.in;
}

// Unlike ToHex2, out-of-range values wrap to their low 16 bits: 74565 is 0x12345 and prints as
// "2345", and -1 prints as "FFFF".
TEST(Conversions, ToHex4) {
  const struct { int32_t in; const char* out; } cases[] = {
      {0, "0000"}, {15, "000F"}, {171, "00AB"}, {2748, "0ABC"}, {4660, "1234"},
      {65535, "FFFF"}, {74565, "2345"}, {-1, "FFFF"}, {INT32_MIN, "0000"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToHex4(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace faderon
