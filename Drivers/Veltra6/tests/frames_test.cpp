// Veltra6 frame heads and reply checks.
#include <gtest/gtest.h>

#include <cstring>

#include "frames.h"

using namespace veltra6;

namespace {
// Reads `width` one-per-element bits starting at `first`, least significant first, so element
// first+i becomes bit i; for example, elements 9-15 holding 1,1,0,1,1,0,1 give 1+2+8+16+64 = 91.
uint32_t field(const uint8_t *bits, int first, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>(bits[first + i]) << i;
  return v;
}
}  // namespace

TEST(Frames, HeadsOfEveryCommand) {
  Side side{};
  side.active_program = 4;
  uint8_t bits[kFrameBits];
  struct Case { int command; int16_t value; uint32_t page; };
  // The expected page equals the value for reads, loads, tone and validation mode, but stays 0 for
  // Mute and SetVCActivePosition even though their values are non-zero.
  const Case cases[] = {{cmdREADParams, 7, 7}, {cmdLOADMDA, 9, 9}, {cmdMute, 3, 0},
                        {cmdSetVCActivePosition, 12, 0}, {cmdTestTone, 3, 3}, {cmdSetValidationMode, 1, 1}};
  for (const Case &c : cases) {
    build_frame(bits, c.command, c.value, side);
    EXPECT_EQ(field(bits, 0, 5), static_cast<uint32_t>(c.command)) << c.command;
    EXPECT_EQ(field(bits, 5, 4), c.page) << c.command;
    EXPECT_EQ(field(bits, 9, 7), 91u) << c.command;
  }
  // cmdConnected produces an all-zero frame, so even the marker 91 is absent.
  build_frame(bits, cmdConnected, 0, side);
  for (uint8_t b : bits) EXPECT_EQ(b, 0);
  build_frame(bits, cmdMute, 0, side);
  // Only the head carries data for Mute; elements 16 through 175 must all stay zero.
  for (int e = 16; e < 176; ++e) EXPECT_EQ(bits[e], 0);
  build_frame(bits, cmdTestTone, 3, side);
  EXPECT_EQ(field(bits, 16, 8), 3u);
  // With value -1 the four elements after the head read 5, and the 32 elements after those read
  // zero.
  build_frame(bits, cmdAUDIO_ON, -1, side);
  EXPECT_EQ(field(bits, 16, 4), 5u);
  EXPECT_EQ(field(bits, 20, 32), 0u);
  build_frame(bits, cmdLOCKConfig, 0, side);
  EXPECT_EQ(field(bits, 16, 16), 6u);
  build_frame(bits, cmdSetVCActivePosition, 20, side);
  EXPECT_EQ(field(bits, 16, 8), 20u);
}

// A parameter load sends the ten words of the requested page after the 16-element head, with word
// w at element 16 x (w + 1).
TEST(Frames, LoadPayloadAndPacking) {
  Side side{};
  for (int w = 0; w < 10; ++w) side.image.params[3][w] = static_cast<uint16_t>(0xA000 + w);
  uint8_t bits[kFrameBits];
  build_frame(bits, cmdLOADParams, 3, side);
  for (int w = 0; w < 10; ++w) EXPECT_EQ(field(bits, 16 * (w + 1), 16), 0xA000u + w);
  // cmdREADParams page 1: command 0, page 1 (element 5), marker 91 over 9-15.
  build_frame(bits, cmdREADParams, 1, side);
  uint8_t msb[kFrameBytes], lsb[kFrameBytes];
  // MsbFirst puts element 0 in the high bit of byte 0, and LsbFirst puts it in the low bit. For
  // elements 8-15 (0,1,1,0,1,1,0,1), LSB-first packing gives 2+4+16+32+128 = 0xB6.
  dcommon::pack_bits(dcommon::BitOrder::MsbFirst, bits, msb, kFrameBits);
  dcommon::pack_bits(dcommon::BitOrder::LsbFirst, bits, lsb, kFrameBits);
  EXPECT_EQ(msb[0], 0x04);  // elements 0-7: 0,0,0,0,0,1,0,0
  EXPECT_EQ(msb[1], 0x6D);  // elements 8-15: 0,1,1,0,1,1,0,1
  EXPECT_EQ(lsb[0], 0x20);
  EXPECT_EQ(lsb[1], 0xB6);
}

TEST(Frames, ReplyChecks) {
  uint8_t bits[kFrameBits] = {};
  // In a reply, the marker sits over elements 8-14 rather than 9-15; these seven elements spell 91
  // least significant bit first.
  const uint8_t ack[15] = {1, 1, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 1};
  std::memcpy(bits, ack, sizeof ack);
  EXPECT_EQ(check_reply_frame(bits), 0);
  EXPECT_EQ(check_reply_pattern(bits), 0);
  EXPECT_EQ(chip_status(bits), 1100);
  // Marker 93 (Veltra8) is not a family this driver knows; 80 (QuorlNR) is.
  for (int i = 0; i < 7; ++i) bits[8 + i] = static_cast<uint8_t>((93 >> i) & 1);
  // check_reply_frame rejects an unknown family marker with 2.
  EXPECT_EQ(check_reply_frame(bits), 2);
  for (int i = 0; i < 7; ++i) bits[8 + i] = static_cast<uint8_t>((80 >> i) & 1);
  EXPECT_EQ(check_reply_frame(bits), 0);
  // Marker 80 passes the frame check but fails the pattern check, and chip_status follows the
  // marker (1100 for 91, 700 for 80).
  EXPECT_EQ(check_reply_pattern(bits), 2);
  EXPECT_EQ(chip_status(bits), 700);
  bits[1] = 0;  // status 1
  // Once the status element changes, both checks report 2 and chip_status no longer depends on the
  // marker.
  EXPECT_EQ(check_reply_frame(bits), 2);
  EXPECT_EQ(chip_status(bits), 2);
}
