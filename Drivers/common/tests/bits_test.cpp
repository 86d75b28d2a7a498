/*
 * Checks the bit-array helpers, where each byte holds one bit as 0 or 1. It covers packing those
 * elements into bytes most significant bit first (bitstopacked, packedtobits) and least
 * significant bit first (the nl_ variants), and writing and reading multi-bit values in runs of
 * elements. It also checks the rounding and ratio-code helpers. Tests build frames with
 * valuetobits, pack them both ways, compare against hand-worked bytes and unpack again to check
 * the round trip.
 */
#include "drivers_common/bits.h"

#include <gtest/gtest.h>

#include <vector>

namespace dcommon {
namespace {

// Copies small ints into one-element-per-bit bytes, so expected arrays can be written as lists of
// 0 and 1.
std::vector<uint8_t> bits_of(std::initializer_list<int> v) {
  std::vector<uint8_t> b;
  for (int x : v) b.push_back(static_cast<uint8_t>(x));
  return b;
}

// Frame bit array of a header (command 4 bits, page 4 bits, marker 8 bits), then payload.
std::vector<uint8_t> header_frame(uint16_t nbits, uint32_t command, uint32_t page, uint32_t marker) {
  // Rounds the length up to whole bytes of zeroed elements (10 bits gives 16), because packing
  // fills the last byte from all eight elements. Fields go in least significant bit first, so
  // command 1 puts 1,0,0,0 in elements 0-3.
  std::vector<uint8_t> b((nbits + 7) / 8 * 8, 0);
  valuetobits(b.data(), command, 4);
  valuetobits(b.data() + 4, page, 4);
  valuetobits(b.data() + 8, marker, 8);
  return b;
}

TEST(Packing, SingleFirstBitInBothOrders) {
  auto b = bits_of({1, 0, 0, 0, 0, 0, 0, 0});
  // Starts at 0xAA so that any bit the packer failed to set or clear would show.
  uint8_t packed = 0xAA;
  bitstopacked(b.data(), &packed, 8);
  EXPECT_EQ(packed, 0x80);
  nl_bitstopacked(b.data(), &packed, 8);
  EXPECT_EQ(packed, 0x01);
  // Filled with 9 so that any element unpacking leaves unwritten fails the comparison.
  std::vector<uint8_t> back(8, 9);
  packedtobits(back.data(), (const uint8_t[]){0x80}, 8);
  EXPECT_EQ(back, b);
  nl_packedtobits(back.data(), (const uint8_t[]){0x01}, 8);
  EXPECT_EQ(back, b);
}

struct PackCase {
  const char* name;
  uint16_t nbits;
  uint32_t command, page, marker;
  std::vector<uint8_t> msb_head;  // first bytes MSB-first
  std::vector<uint8_t> lsb_head;  // first bytes LSB-first
};

void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }

// Worked examples: LOAD page 3 of Veltra4 (marker 92) and the acknowledgement head
// (command 11, page 8, marker 92), in frames of every length the drivers use.
class PackTable : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackTable, HeadBytesAndRoundTrip) {
  const PackCase& c = GetParam();
  auto frame = header_frame(c.nbits, c.command, c.page, c.marker);
  std::vector<uint8_t> msb(packed_bytes(c.nbits), 0xEE), lsb(packed_bytes(c.nbits), 0xEE);
  bitstopacked(frame.data(), msb.data(), c.nbits);
  nl_bitstopacked(frame.data(), lsb.data(), c.nbits);
  // All four lengths are multiples of 8, so packed_bytes must give exactly nbits / 8.
  ASSERT_EQ(msb.size(), c.nbits / 8u);
  for (size_t i = 0; i < c.msb_head.size(); ++i) EXPECT_EQ(msb[i], c.msb_head[i]) << i;
  for (size_t i = 0; i < c.lsb_head.size(); ++i) EXPECT_EQ(lsb[i], c.lsb_head[i]) << i;
  // Only the 16 header elements are set, so every byte after the first two is zero in both orders.
  for (size_t i = 2; i < msb.size(); ++i) {
    EXPECT_EQ(msb[i], 0) << i;
    EXPECT_EQ(lsb[i], 0) << i;
  }
  // Filled with 7 so that both unpackers must rewrite every element to match the frame.
  std::vector<uint8_t> back(frame.size(), 7);
  packedtobits(back.data(), msb.data(), c.nbits);
  EXPECT_EQ(back, frame);
  nl_packedtobits(back.data(), lsb.data(), c.nbits);
  EXPECT_EQ(back, frame);
}

// Command 1, page 3, marker 92 read MSB-first as 1000 1100 and 0011 1010, giving 0x8C and 0x3A.
// Read LSB-first, the same elements weigh 1, 16 and 32 (0x31), and the marker byte is 92 itself
// (0x5C). Command 11 (elements 1,1,0,1) with page 8 gives 0xD1 and 0x8B.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, PackTable,
    ::testing::Values(PackCase{"load16", 16, 1, 3, 92, {0x8C, 0x3A}, {0x31, 0x5C}},
                      PackCase{"load80", 80, 1, 3, 92, {0x8C, 0x3A}, {0x31, 0x5C}},
                      PackCase{"ack176", 176, 11, 8, 92, {0xD1, 0x3A}, {0x8B, 0x5C}},
                      PackCase{"ack2440", 2440, 11, 8, 92, {0xD1, 0x3A}, {0x8B, 0x5C}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Packing, PayloadWordInBothOrders) {
  // Word 1 of an 80-bit frame = 0x1234: elements 32..47 least significant first.
  std::vector<uint8_t> frame(80, 0);
  valuetobits(frame.data() + 32, 0x1234, 16);
  uint8_t msb[10], lsb[10];
  bitstopacked(frame.data(), msb, 80);
  nl_bitstopacked(frame.data(), lsb, 80);
  // LSB-first bytes are the word's little-endian bytes; MSB-first bytes are them bit-reversed.
  EXPECT_EQ(lsb[4], 0x34);
  EXPECT_EQ(lsb[5], 0x12);
  // 0x34 is 0011 0100; reversed it is 0010 1100, which is 0x2C.
  EXPECT_EQ(msb[4], 0x2C);
  EXPECT_EQ(msb[5], 0x48);
}

TEST(Packing, PartialByteTakesTrailingElementsAsTheyAre) {
  std::vector<uint8_t> frame(16, 0);
  frame[9] = 1;
  frame[12] = 1;  // element past bit 10, still packed
  uint8_t out[3] = {0xFF, 0xFF, 0xFF};
  // Ten bits take two bytes, and the second packs elements 8-15, so element 9 gives 0x40 and
  // element 12 gives 0x08.
  bitstopacked(frame.data(), out, 10);
  EXPECT_EQ(out[0], 0x00);
  EXPECT_EQ(out[1], 0x48);
  EXPECT_EQ(out[2], 0xFF);  // untouched
  // Zeroes the same two bytes the 10-bit pack wrote and leaves the third alone.
  clear_packed(out, 10);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 0xFF);
}

TEST(Values, WidthLimits) {
  std::vector<uint8_t> b(40, 5);
  // Widths 0 and 33 write nothing, so the buffer keeps its 5s. Reading 33 bits likewise returns 0.
  valuetobits(b.data(), 0xFFFFFFFF, 0);
  valuetobits(b.data(), 0xFFFFFFFF, 33);
  EXPECT_EQ(b, std::vector<uint8_t>(40, 5));
  valuetobits(b.data(), 0xFFFFFFFF, 32);
  EXPECT_EQ(bitstovalue(b.data(), 32), 0xFFFFFFFFu);
  EXPECT_EQ(bitstovalue(b.data(), 33), 0u);
  std::vector<uint8_t> w(40, 0);
  valuetobits(w.data() + 16, 0xABCDE, 20);
  // Reading 20 elements gives 0xABCDE, which the 16-bit result cuts to 0xBCDE.
  EXPECT_EQ(bitstoword(w.data(), 16, 16), 0xBCDE);
  EXPECT_EQ(bitstoword(w.data(), 20, 16), 0xBCDE);  // the top four bits are lost
}

TEST(Values, RoundingAndRatios) {
  // Halves round away from zero in both directions.
  EXPECT_EQ(round_to_int(2.5), 3);
  EXPECT_EQ(round_to_int(-2.5), -3);
  EXPECT_EQ(round_to_int(2.4), 2);
  // The expected codes equal round(32767 × (1 − 1/ratio)); for example, 4 gives 24575.25, so
  // 24575. Ratios below 1 and above 8 get the codes of 1 and 8.
  struct R { float ratio; uint16_t code; } table[] = {
      {1.0f, 0}, {1.5f, 10922}, {2.0f, 16384}, {3.0f, 21845}, {4.0f, 24575}, {8.0f, 28671},
      {0.5f, 0}, {10.0f, 28671}};
  for (const auto& r : table) {
    EXPECT_EQ(ratio_to_code(r.ratio), r.code) << r.ratio;
    // The inverse is checked only inside 1..8, because a clamped ratio cannot come back.
    if (r.ratio >= 1 && r.ratio <= 8) {
      EXPECT_FLOAT_EQ(code_to_ratio(static_cast<int16_t>(r.code)), r.ratio);
    }
  }
  EXPECT_FLOAT_EQ(code_to_ratio(0x7000), 8.0f);
  EXPECT_FLOAT_EQ(code_to_ratio(-5), 1.0f);
}

}  // namespace
}  // namespace dcommon
