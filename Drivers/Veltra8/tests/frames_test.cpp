/*
 * Checks the core's bit-level frame code on a State switched to HiPro. convert_to_bit_array fills
 * s().frame_bits one bit per byte and packs ten bytes; the tests read fields back through elems.
 * For replies, set_reply_head writes a head into frame_bits and as_reply packs it for
 * check_reply_frame. check_reply_pattern, check_ack_reply and gtechipID read frame_bits directly.
 * The checksum helpers are checked with worked sums.
 */
#include "fixture.h"

using namespace veltra8;

namespace {

class Frames : public V8Core {
 protected:
  void SetUp() override {
    V8Core::SetUp();
    s().interface_type = v8::kIfHipro;
  }
  // Reads width bits of frame_bits from first; bit i of the result comes from element first + i.
  uint32_t elems(int first, int width) {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= uint32_t(s().frame_bits[first + i]) << i;
    return v;
  }
  // Builds an 80-bit reply head: status in bits 0 and 1, a fixed six-bit pattern in bits 2 to 7,
  // the marker's seven bits least significant first in bits 8 to 14, and e15 in bit 15.
  void set_reply_head(int status, int marker, int e15 = 0) {
    uint8_t* b = s().frame_bits;
    std::memset(b, 0, 80);
    b[0] = status & 1;
    b[1] = (status >> 1) & 1;
    const uint8_t ack[6] = {0, 1, 0, 0, 0, 1};
    std::memcpy(b + 2, ack, 6);
    for (int i = 0; i < 7; ++i) b[8 + i] = (marker >> i) & 1;
    b[15] = e15;
  }
  // Packs the frame bit array MSB-first as a reply.
  void as_reply(uint8_t* packed) {
    std::memset(packed, 0, 10);
    for (int i = 0; i < 80; ++i) packed[i / 8] |= s().frame_bits[i] << (7 - i % 8);
  }
};

TEST_F(Frames, HeadsAndPackedBytes) {
  uint8_t packed[10];
  v8::convert_to_bit_array(cmdConnected, 0, packed, 23);
  for (uint8_t b : packed) EXPECT_EQ(b, 0);
  v8::convert_to_bit_array(cmdMute, 0, packed, 23);
  const uint8_t mute[10] = {0xF0, 0xBA, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(packed, mute, 10), 0);

  // Page 17 splits into 1 in the four-bit page field at bits 4 to 7, plus bit 15 set. Page 15 fits
  // the field alone and leaves bit 15 clear.
  v8::convert_to_bit_array(cmdREAD, 17, packed, 23);
  EXPECT_EQ(elems(4, 4), 1u);
  EXPECT_EQ(s().frame_bits[15], 1);
  EXPECT_EQ(elems(8, 7), 93u);
  v8::convert_to_bit_array(cmdREAD, 15, packed, 23);
  EXPECT_EQ(elems(4, 4), 15u);
  EXPECT_EQ(s().frame_bits[15], 0);

  s().active_program[0] = 4;
  v8::convert_to_bit_array(cmdAUDIO_ON, 0, packed, 23);
  EXPECT_EQ(elems(16, 4), 5u);
  for (int i = 20; i < 80; ++i) EXPECT_EQ(s().frame_bits[i], 0) << i;
  v8::convert_to_bit_array(cmdLOCK, 0, packed, 23);
  EXPECT_EQ(elems(16, 16), 6u);
}

TEST_F(Frames, NoahlinkConnectedIsTwoZeroBytesLsbFirst) {
  s().interface_type = v8::kIfNoahlink;
  uint8_t packed[10];
  std::memset(packed, 0xEE, sizeof packed);
  v8::convert_to_bit_array(cmdConnected, 0, packed, 23);
  EXPECT_EQ(packed[0], 0);
  EXPECT_EQ(packed[1], 0);
  EXPECT_EQ(packed[2], 0xEE);  // only 16 bits packed
  v8::convert_to_bit_array(cmdMute, 0, packed, 23);
  // The NOAHlink mute bytes are the HiPro ones with each byte's bit order reversed: 0xF0 becomes
  // 0x0F and 0xBA becomes 0x5D.
  EXPECT_EQ(packed[0], 0x0F);
  EXPECT_EQ(packed[1], 0x5D);
}

TEST_F(Frames, LoadPayloadIsTheImagePageAndMissingPagesAreZero) {
  // Page 5 is image words 20 to 23, and each word fills sixteen payload bits from bit 16 on.
  for (int k = 0; k < 4; ++k) s().image[0][4 * 5 + k] = static_cast<uint16_t>(0x1234 + k);
  uint8_t packed[10];
  v8::convert_to_bit_array(cmdLOAD, 5, packed, 23);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(elems(16 + 16 * k, 16), 0x1234u + k);
  // Volume-control position 20: page field 4 with the page-high bit, payload zeros.
  v8::convert_to_bit_array(cmdSetActive_VCPos, 20, packed, 23);
  EXPECT_EQ(elems(4, 4), 4u);
  EXPECT_EQ(s().frame_bits[15], 1);
  EXPECT_EQ(elems(16, 32), 0u);
  EXPECT_EQ(elems(48, 32), 0u);
}

TEST_F(Frames, ReplyChecks) {
  uint8_t packed[10];
  struct Case { int status, marker; int16_t want; };
  // With status 3, markers 84, 89 and 93 pass, while 91 and 80 give 2. Status 1 gives 2 even with
  // marker 93.
  const Case cases[] = {{3, 91, 2}, {3, 84, 0}, {1, 93, 2}, {3, 93, 0}, {3, 80, 2}, {3, 89, 0}};
  for (const auto& c : cases) {
    set_reply_head(c.status, c.marker);
    as_reply(packed);
    EXPECT_EQ(v8::check_reply_frame(packed, 23), c.want) << c.marker;
  }
  set_reply_head(3, 93);
  EXPECT_EQ(v8::check_reply_pattern(), 0);
  EXPECT_EQ(v8::check_ack_reply(), 6);
  for (int i = 16; i <= 30; ++i) s().frame_bits[i] = 1;
  EXPECT_EQ(v8::check_ack_reply(), 0);
  set_reply_head(3, 84);
  EXPECT_EQ(v8::check_reply_pattern(), 2);
}

TEST_F(Frames, StatusFamilies) {
  set_reply_head(3, 90, 1);
  EXPECT_EQ(v8::gtechipID(), 2);
  set_reply_head(3, 84, 1);
  EXPECT_EQ(v8::gtechipID(), 600);
  set_reply_head(3, 93);
  EXPECT_EQ(v8::gtechipID(), 1300);
  set_reply_head(3, 92);
  EXPECT_EQ(v8::gtechipID(), 1200);
  std::memset(s().frame_bits, 0, 80);
  EXPECT_EQ(v8::gtechipID(), 2);
}

TEST_F(Frames, Sums) {
  s().vp_language[0] = 1;
  EXPECT_EQ(v8::identity_checksum(), 4096);
  s().detect[0].AlgVer_Major = 17;
  EXPECT_EQ(v8::identity_checksum(), 4096 + 256);
  // Major 17 adds 256 to the sum, and of 0x12345 only 0x2345 counts.
  s().detect[0].MANF_reserve_2 = 0x12345;  // low 16 bits only
  s().detect[0].MANF_ID = 3;
  EXPECT_EQ(v8::identity_checksum(), 4096 + 256 + 0x2345 + 3);

  for (auto& t : s().log_terms) t = 1;
  EXPECT_EQ(v8::data_log_checksum(), 504u);
  v8::clear_data_log();
  s().log_terms[0] = 0xFFFFFF;
  // 0xFFFFFF plus 6 is 2^24 + 5, and the sum keeps 5, its low 24 bits. Adding 0xFFFFFFFF wraps the
  // 32-bit total to 2^24 + 4, leaving 4.
  s().log_terms[1] = 6;  // total 2^24 + 5
  EXPECT_EQ(v8::data_log_checksum(), 5u);
  s().log_terms[2] = 0xFFFFFFFFu;  // the 32-bit total wraps before the cut
  EXPECT_EQ(v8::data_log_checksum(), 4u);

  // 72 words of 0x100 sum to 71 * 0x100 = 0x4700, so word 71 is left out of the sum, and
  // afterwards it reads 0.
  for (int i = 0; i < 72; ++i) s().image[0][i] = 0x0100;
  EXPECT_EQ(v8::image_checksum(), static_cast<uint16_t>(71 * 0x100));
  EXPECT_EQ(s().image[0][71], 0);
}

}  // namespace
