// The Veltra6 amplifier model: replies, images and checksums.
#include <gtest/gtest.h>

#include <cstring>

#include "aid.h"

using namespace v6aid;

namespace {

// Eleven 16-bit words: the head (word 0), then payload words 1 to 10.
constexpr int kBits = 176;

// Command in elements 0-4, page in 5-8 and marker in 9-15, one byte per element; together they
// fill word 0.
struct Frame {
  uint8_t bits[kBits] = {};
  Frame(int command, int page, int marker = 91) {
    write_bits(bits, 0, 5, static_cast<uint32_t>(command));
    write_bits(bits, 5, 4, static_cast<uint32_t>(page));
    write_bits(bits, 9, 7, static_cast<uint32_t>(marker));
  }
  // k = 0 would overwrite the head; returning *this lets calls chain.
  Frame &word(int k, uint16_t v) {
    write_bits(bits, 16 * k, 16, v);
    return *this;
  }
};

uint16_t reply_word(const uint8_t *reply, int k) { return static_cast<uint16_t>(read_bits(reply, 16 * k, 16)); }

// The first 15 elements each accepted reply is expected to start with.
const uint8_t kAck[15] = {1, 1, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 1};

}  // namespace

TEST(AidModel, ConnectedAndForeignFrames) {
  Aid aid;
  uint8_t frame[kBits] = {}, reply[kBits];
  // An all-zero frame asks for status, and the reply is as long as the frame: 176, 16 or 80 bits,
  // while 64 bits is refused.
  ASSERT_EQ(aid.exchange(frame, kBits, reply, kBits), 176u);
  EXPECT_EQ(0, std::memcmp(reply, kAck, 15));
  ASSERT_EQ(aid.exchange(frame, 16, reply, kBits), 16u);
  EXPECT_EQ(0, std::memcmp(reply, kAck, 15));
  // The generic detection asks in 80 bits and gets an 80-bit status reply.
  std::memset(reply, 0xEE, sizeof reply);
  ASSERT_EQ(aid.exchange(frame, 80, reply, kBits), 80u);
  EXPECT_EQ(0, std::memcmp(reply, kAck, 15));
  // The 0xEE fill shows that elements 15-79 are zeroed and nothing from element 80 on is written.
  for (int e = 15; e < 80; ++e) EXPECT_EQ(reply[e], 0) << e;
  EXPECT_EQ(reply[80], 0xEE);
  EXPECT_EQ(aid.exchange(frame, 64, reply, kBits), 0u);
  // Marker 93 instead of 91, or unknown command 20, gets no reply.
  Frame foreign(0, 0, 93);
  EXPECT_EQ(aid.exchange(foreign.bits, kBits, reply, kBits), 0u);
  Frame unknown(20, 0);
  EXPECT_EQ(aid.exchange(unknown.bits, kBits, reply, kBits), 0u);
}

TEST(AidModel, FreshImagesCarryTheirChecksums) {
  Aid aid;
  uint16_t sum = 0;
  // params[10][2] is the 16-bit wrapping sum of pages 0-9 plus words 0 and 1 of page 10.
  for (int p = 0; p < 10; ++p)
    for (int w = 0; w < 10; ++w) sum = static_cast<uint16_t>(sum + aid.params[p][w]);
  sum = static_cast<uint16_t>(sum + aid.params[10][0] + aid.params[10][1]);
  EXPECT_EQ(aid.params[10][2], sum);
  EXPECT_EQ(aid.config[4], static_cast<uint16_t>(aid.config[0] + aid.config[1] + aid.config[2] + aid.config[3]));
  // Matrix gain 15 on every even page: coarse 5, fine 3.
  EXPECT_EQ(aid.params[0][0] >> 10, (5 << 3) | 3);
  // identity[1][9] sums the 19 words before it.
  uint16_t id = 0;
  for (int k = 0; k < 10; ++k) id = static_cast<uint16_t>(id + aid.identity[0][k]);
  for (int k = 0; k < 9; ++k) id = static_cast<uint16_t>(id + aid.identity[1][k]);
  EXPECT_EQ(aid.identity[1][9], id);
}

TEST(AidModel, LoadLockReadAndPowerCycle) {
  Aid aid;
  uint8_t reply[kBits];
  Frame load(3, 4);
  // Words 0x1001 to 0x100A go into page 4, and the read echoes them, so reply word 3 is 0x1003.
  for (int k = 1; k <= 10; ++k) load.word(k, static_cast<uint16_t>(0x1000 + k));
  ASSERT_EQ(aid.exchange(load.bits, kBits, reply, kBits), 176u);
  EXPECT_EQ(0, std::memcmp(reply, kAck, 15));
  Frame read(0, 4);
  ASSERT_EQ(aid.exchange(read.bits, kBits, reply, kBits), 176u);
  EXPECT_EQ(reply_word(reply, 3), 0x1003);
  aid.power_cycle();
  ASSERT_EQ(aid.exchange(read.bits, kBits, reply, kBits), 176u);
  EXPECT_NE(reply_word(reply, 3), 0x1003);  // not locked: lost

  ASSERT_EQ(aid.exchange(load.bits, kBits, reply, kBits), 176u);
  Frame lock(7, 0);
  // Command 7 with word 1 = 6 locks and answers with elements 16-30 set; locked data survives the
  // power cycle.
  lock.word(1, 6);
  ASSERT_EQ(aid.exchange(lock.bits, kBits, reply, kBits), 176u);
  for (int e = 16; e <= 30; ++e) EXPECT_EQ(reply[e], 1) << e;
  aid.power_cycle();
  ASSERT_EQ(aid.exchange(read.bits, kBits, reply, kBits), 176u);
  EXPECT_EQ(reply_word(reply, 10), 0x100A);
}

TEST(AidModel, ProgramVcMuteTones) {
  Aid aid;
  uint8_t reply[kBits];
  Frame audio(10, 0);
  // The program goes in elements 16-19 as program + 1, so 5 selects program 4.
  write_bits(audio.bits, 16, 4, 5);
  ASSERT_EQ(aid.exchange(audio.bits, kBits, reply, kBits), 176u);
  EXPECT_EQ(aid.active_program, 4);
  Frame vc(11, 0);
  write_bits(vc.bits, 16, 8, 12);
  aid.exchange(vc.bits, kBits, reply, kBits);
  EXPECT_EQ(aid.vc_position, 12);
  Frame mute(31, 0);
  ASSERT_EQ(aid.exchange(mute.bits, 16, reply, kBits), 16u);
  EXPECT_EQ(aid.muted, 1);
  Frame mode(14, 1);
  aid.exchange(mode.bits, kBits, reply, kBits);
  EXPECT_EQ(aid.validation_mode, 1);
  Frame tone(15, 0);
  tone.word(1, 7).word(2, 10).word(3, 300);
  aid.exchange(tone.bits, kBits, reply, kBits);
  EXPECT_EQ(aid.tone[0], 7);
  EXPECT_EQ(aid.tone[2], 300);
  // Each of the five commands above logs one entry in order, so entry 2 is the mute.
  ASSERT_EQ(aid.log.size(), 5u);
  EXPECT_EQ(aid.log[2].command, 31);
}
