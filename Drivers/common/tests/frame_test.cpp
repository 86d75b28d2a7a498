/*
 * Checks how a FrameScheme lays out and judges frames. A scheme gives the frame length, the header
 * field widths, the list of accepted markers and a table of status patterns. Tests write headers,
 * words and reply heads into bit-element arrays, then read the fields back. They run the reply
 * checks: header acceptance, status decoding, the pattern, acknowledgement and word checks, the
 * wrapping word sum, and unpacking in the interface's bit order.
 */
#include "drivers_common/frame.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace dcommon {
namespace {

// Two platforms' data: a 176-bit scheme with a 5-bit command field and a 7-bit marker
// (elements 8-14 compared), and an 80-bit scheme with 4-bit command and 8-bit marker.
constexpr uint8_t kWideMarkers[] = {90, 85, 89, 88, 86, 84, 80, 81, 82, 87, 91};
// Each pattern pairs a marker with the result decode_status returns for it and the number of head
// elements compared.
constexpr StatusPattern kWideStatus[] = {
    {90, 100, 15}, {85, 200, 15}, {89, 300, 15},  {88, 400, 15},  {86, 500, 15}, {84, 600, 15},
    {80, 700, 15}, {81, 800, 15}, {82, 900, 15}, {87, 1000, 15}, {91, 1100, 15}};
const FrameScheme kWide{176, 5, 4, 7, 91, 7, kWideMarkers, kWideStatus, 15};

constexpr uint8_t kNarrowMarkers[] = {80, 84, 85, 86, 88, 89, 90};
constexpr StatusPattern kNarrowStatus[] = {{90, 100, 16}, {85, 200, 16}, {89, 300, 16},
                                           {88, 400, 16}, {86, 500, 16}, {84, 600, 15},
                                           {80, 700, 15}};
// Markers 84 and 80 compare 15 elements; the others compare all 16.
const FrameScheme kNarrow{80, 4, 4, 8, 80, 8, kNarrowMarkers, kNarrowStatus, 16};

// Writes the marker head, then puts the status's two low bits in elements 0 and 1. Status 3 is the
// one the header check accepts.
std::vector<uint8_t> reply_with_head(uint16_t n, uint8_t marker, int status = 3) {
  std::vector<uint8_t> b(n, 0);
  write_status_head(b.data(), marker, 8);
  b[0] = status & 1;
  b[1] = (status >> 1) & 1;
  return b;
}

TEST(FrameScheme, HeaderFieldsFollowTheScheme) {
  // Filled with 1s so that both the cleared payload and the header fields show.
  std::vector<uint8_t> b(176, 1);
  write_header(kWide, b.data(), 12, 3, 91);  // test tone with 3 beeps
  clear_payload(kWide, b.data());
  write_word(b.data(), 0, 3);
  // With kWide the command takes elements 0-4, the page 5-8 and the marker 9-15.
  EXPECT_EQ(bitstovalue(b.data(), 5), 12u);
  EXPECT_EQ(bitstovalue(b.data() + 5, 4), 3u);
  EXPECT_EQ(bitstovalue(b.data() + 9, 7), 91u);
  EXPECT_EQ(read_word(b.data(), 0), 3);
  EXPECT_EQ(read_word(b.data(), 9), 0);
  std::vector<uint8_t> n(80, 0);
  // 0x13 in a 4-bit page field keeps only 3.
  write_header(kNarrow, n.data(), 1, 0x13, 80);  // page keeps its low four bits
  EXPECT_EQ(bitstovalue(n.data() + 4, 4), 3u);
  EXPECT_EQ(bitstovalue(n.data() + 8, 8), 80u);
}

TEST(ReplyChecks, HeaderAcceptsStatusThreeAndKnownMarkers) {
  // A result of 0 needs status 3 and a marker from the scheme's list. Markers 93, 81 and 83 are
  // not listed, and status 1 fails even with a listed marker.
  struct Case { const FrameScheme* s; uint8_t marker; int status; int16_t want; } cases[] = {
      {&kWide, 80, 3, 0}, {&kWide, 93, 3, 2}, {&kWide, 91, 1, 2},
      {&kNarrow, 84, 3, 0}, {&kNarrow, 81, 3, 2}, {&kNarrow, 83, 3, 2}};
  for (const auto& c : cases) {
    auto r = reply_with_head(c.s->frame_bits, c.marker, c.status);
    EXPECT_EQ(check_reply_header(*c.s, r.data()), c.want) << int(c.marker);
  }
}

TEST(ReplyChecks, StatusDecodingComparesTheGivenBitCount) {
  auto r = reply_with_head(176, 91);
  // Marker 91 matches the pattern whose result is 1100. With status 2 instead of 3, the result is
  // 2.
  EXPECT_EQ(decode_status(kWide, r.data()), 1100);
  r[0] = 0;  // status 2
  EXPECT_EQ(decode_status(kWide, r.data()), 2);
  // Marker 208 = 80 with the top bit set: 700 where only bits 0-14 are compared.
  auto n = reply_with_head(80, 80);
  n[15] = 1;
  EXPECT_EQ(decode_status(kNarrow, n.data()), 700);
  auto q = reply_with_head(80, 90);
  q[15] = 1;
  EXPECT_EQ(decode_status(kNarrow, q.data()), 2);  // ZK1 compares all 16
}

TEST(ReplyChecks, PatternAckAndWordChecks) {
  auto r = reply_with_head(176, 91);
  EXPECT_EQ(check_reply_pattern(kWide, r.data()), 0);
  r[7] = 0;
  // Clearing element 7 makes the head fail the pattern check with 2.
  EXPECT_EQ(check_reply_pattern(kWide, r.data()), 2);
  auto a = reply_with_head(80, 80);
  // The acknowledgement needs word 0 to equal 0x7FFF; anything else gives 6.
  EXPECT_EQ(check_ack_reply(a.data()), 6);
  write_word(a.data(), 0, 0x7FFF);
  EXPECT_EQ(check_ack_reply(a.data()), 0);
  write_word(a.data(), 0, 7);
  EXPECT_EQ(check_boot_status_reply(a.data()), 11);
  write_word(a.data(), 0, 40);
  EXPECT_EQ(decode_vc_start_reply(a.data()), 131);
  write_word(a.data(), 0, 0x8000);
  EXPECT_EQ(decode_vc_start_reply(a.data()), 100);
}

TEST(ReplyChecks, WordSumWrapsAndSkipsTheStoredWord) {
  std::vector<uint8_t> r(176, 0);
  for (uint16_t k = 0; k < 10; ++k) write_word(r.data(), k, 0xFFFF);
  uint16_t sum = reply_word_sum(r.data(), 0, false, 10);
  // Ten 0xFFFF words wrap to 0xFFF6.
  EXPECT_EQ(sum, static_cast<uint16_t>(10 * 0xFFFF));
  write_word(r.data(), 9, 0x1234);
  // Here 5 starts the sum and word 9, the last of the ten, is left out. 5 + 9 × 0xFFFF wraps to
  // 0xFFFC whatever word 9 holds.
  EXPECT_EQ(reply_word_sum(r.data(), 5, true, 10), static_cast<uint16_t>(5 + 9 * 0xFFFF));
}

TEST(ReplyChecks, UnpackInTheInterfaceOrder) {
  auto r = reply_with_head(80, 84);
  std::array<uint8_t, 10> msb{}, lsb{};
  bitstopacked(r.data(), msb.data(), 80);
  nl_bitstopacked(r.data(), lsb.data(), 80);
  std::vector<uint8_t> bits(80);
  // Bytes must be unpacked in the order they were packed; the head then passes with 0.
  EXPECT_EQ(unpack_and_check_reply(kNarrow, BitOrder::MsbFirst, bits.data(), msb.data(), 80), 0);
  EXPECT_EQ(unpack_and_check_reply(kNarrow, BitOrder::LsbFirst, bits.data(), lsb.data(), 80), 0);
  // Read in the wrong order the head is garbage.
  EXPECT_EQ(unpack_and_check_reply(kNarrow, BitOrder::LsbFirst, bits.data(), msb.data(), 80), 2);
}

}  // namespace
}  // namespace dcommon
