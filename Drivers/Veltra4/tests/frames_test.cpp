// Veltra4 request frames and reply checks, golden values on the wire.
#include <gtest/gtest.h>

#include "drivers_common/bits.h"
#include "v4.h"

using namespace v4;

namespace {

// Two packings of up to 176 bits, 22 bytes each; the golden values show each lsb byte as the
// bit-reverse of the msb byte, e.g. 0x8C = 10001100 against 0x31 = 00110001.
struct Wire {
  uint8_t msb[22] = {};
  uint8_t lsb[22] = {};
};
Wire wire(const uint8_t* bits, uint16_t n) {
  Wire w;
  dcommon::bitstopacked(bits, w.msb, n);
  dcommon::nl_bitstopacked(bits, w.lsb, n);
  return w;
}

TEST(V4Frames, LoadPageAndAcknowledgementHead) {
  const uint16_t words[4] = {0x1234, 0, 0, 0xFFFF};
  uint8_t bits[176];
  // A LOAD of page 3 with four words is an 80-bit frame, and the words, 0xFFFF included, read back
  // as written.
  ASSERT_EQ(build_request(cmdLOAD, 3, -1, 0, words, bits), 80);
  const Wire w = wire(bits, 80);
  EXPECT_EQ(w.msb[0], 0x8C);
  EXPECT_EQ(w.msb[1], 0x3A);
  EXPECT_EQ(w.lsb[0], 0x31);
  EXPECT_EQ(w.lsb[1], 0x5C);
  EXPECT_EQ(dcommon::read_word(bits, 0), 0x1234);
  EXPECT_EQ(dcommon::read_word(bits, 3), 0xFFFF);

  uint8_t ack[80] = {};
  // The head written with 92 shares the request's second packed byte (0x3A msb, 0x5C lsb), and
  // check_reply_pattern accepts it with 0.
  dcommon::write_status_head(ack, 92, 8);
  const Wire a = wire(ack, 80);
  EXPECT_EQ(a.msb[0], 0xD1);
  EXPECT_EQ(a.msb[1], 0x3A);
  EXPECT_EQ(a.lsb[0], 0x8B);
  EXPECT_EQ(a.lsb[1], 0x5C);
  EXPECT_EQ(dcommon::check_reply_pattern(scheme80(), ack), 0);
}

TEST(V4Frames, SingleCommands) {
  uint8_t bits[176];
  // For the test tone the value 20 fills bits 16-23 and its low nibble 4 also bits 4-7, beside 9
  // in bits 0-3 and 92 in bits 8-15.
  build_request(cmdTestTone, 0, 20, 0, nullptr, bits);
  EXPECT_EQ(dcommon::bitstovalue(bits, 4), 9u);
  EXPECT_EQ(dcommon::bitstovalue(bits + 4, 4), 4u);  // low four bits of 20
  EXPECT_EQ(dcommon::bitstovalue(bits + 16, 8), 20u);
  EXPECT_EQ(dcommon::bitstovalue(bits + 8, 8), 92u);

  // The fourth argument 4 shows up as 5 in bits 16-19, and the next 32 bits stay zero.
  build_request(cmdAUDIO_ON, 0, -1, 4, nullptr, bits);
  EXPECT_EQ(dcommon::bitstovalue(bits + 16, 4), 5u);
  EXPECT_EQ(dcommon::bitstovalue(bits + 20, 32), 0u);

  // 0x1FF yields 0xFF in bits 16-31 and 0 in bits 4-7: only the low byte of the position is
  // carried.
  build_request(cmdSetActiveVCPostion, 0, 0x1FF, 0, nullptr, bits);
  EXPECT_EQ(dcommon::bitstovalue(bits + 4, 4), 0u);
  EXPECT_EQ(dcommon::bitstovalue(bits + 16, 16), 0xFFu);

  build_request(cmdMute, 0, -1, 0, nullptr, bits);
  EXPECT_EQ(dcommon::bitstovalue(bits, 16), 15u | 92u << 8);

  build_request(cmdConnected, 0, -1, 0, nullptr, bits);
  EXPECT_EQ(dcommon::bitstovalue(bits, 32), 0u);

  // Area commands use 176-bit frames: LockMDA with word 0 = 6, LoadMDA with page 9 in bits 4-7 and
  // all ten words, ReadMDA with page 5 and no words, so the ten-word sum is 0.
  ASSERT_EQ(build_request(cmdLockMDA, 0, -1, 0, nullptr, bits), 176);
  EXPECT_EQ(dcommon::bitstovalue(bits, 4), 7u);
  EXPECT_EQ(dcommon::read_word(bits, 0), 6);

  const uint16_t area[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ASSERT_EQ(build_request(cmdLoadMDA, 9, -1, 0, area, bits), 176);
  EXPECT_EQ(dcommon::bitstovalue(bits + 4, 4), 9u);
  EXPECT_EQ(dcommon::read_word(bits, 9), 10);

  ASSERT_EQ(build_request(cmdReadMDA, 5, -1, 0, area, bits), 176);
  EXPECT_EQ(dcommon::bitstovalue(bits + 4, 4), 5u);
  EXPECT_EQ(dcommon::reply_word_sum(bits, 0, false, 10), 0);

  // The identity request: the parameter page's four words in a 176-bit exchange.
  const uint16_t page[4] = {0xA, 0xB, 0xC, 0xD};
  ASSERT_EQ(build_request(cmdDETECT, 1, -1, 0, page, bits), 176);
  EXPECT_EQ(dcommon::read_word(bits, 3), 0xD);
  // Word 4 stays 0: only the four page words are taken.
  EXPECT_EQ(dcommon::read_word(bits, 4), 0);
}

TEST(V4Frames, RepliesAndStatus) {
  uint8_t bits[80] = {};
  struct Case {
    uint8_t marker;
    bool bit15;
    int16_t status;
    int16_t header;
  };
  // Among these cases bit 15 changes the status only for marker 90 (100 against 2); only marker 93
  // fails the header check with 2, and clearing bit 1 of a 92 head fails it the same way.
  for (const Case& x : {Case{92, false, 1200, 0}, Case{92, true, 1200, 0}, Case{87, true, 1000, 0},
                        Case{84, true, 600, 0}, Case{91, false, 1100, 0}, Case{90, false, 100, 0},
                        Case{90, true, 2, 0}, Case{86, true, 2, 0}, Case{93, false, 2, 2}}) {
    SCOPED_TRACE(x.marker);
    dcommon::write_status_head(bits, x.marker, 8);
    bits[15] = x.bit15;
    EXPECT_EQ(dcommon::decode_status(scheme80(), bits), x.status);
    EXPECT_EQ(dcommon::check_reply_header(scheme80(), bits), x.header);
  }
  dcommon::write_status_head(bits, 92, 8);
  bits[1] = 0;
  EXPECT_EQ(dcommon::check_reply_header(scheme80(), bits), 2);
}

}  // namespace
