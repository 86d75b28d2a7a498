/*
 * Google Test cases that build frames with frame(), which sets the command, page and marker 92 and
 * leaves the payload zero. Each case sends its frames through exchange and checks the reply bits
 * with get and the aid's accessors. The cases cover status, mute and length rules, the parameter
 * load, lock and own words, and the area's identity sum, pass code, load and lock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vbus/aid_bits.h"

#include "aids/veltra4_aid.h"

namespace {

using Bits = std::vector<uint8_t>;

void put(Bits& b, int at, int width, uint32_t v) { vbus_bits::give(b.data(), at, width, v); }
uint32_t get(const Bits& b, int at, int width) { return vbus_bits::take(b.data(), at, width); }
Bits frame(int cmd, int page, int nbits = 80) {
  Bits b(static_cast<size_t>(nbits), 0);
  put(b, 0, 4, cmd);
  put(b, 4, 4, page);
  put(b, 8, 8, 92);
  return b;
}

TEST(Veltra4Aid, StatusMuteAndFrameLengths) {
  aids::Veltra4Aid aid;
  // r starts filled with 9s, so the head check also shows the reply was cleared. Only 16 zero bits
  // are sent.
  Bits r(176, 9), zero(80, 0);
  ASSERT_EQ(aid.exchange(zero.data(), 16, r.data(), 176), 16u);
  EXPECT_EQ(get(r, 0, 16), 0x5C8Bu);  // 1,1,0,1,0,0,0,1 then 92
  Bits mute = frame(15, 0);
  ASSERT_EQ(aid.exchange(mute.data(), 16, r.data(), 176), 16u);
  EXPECT_EQ(aid.mutes(), 1);
  Bits read = frame(0, 0, 176);
  EXPECT_EQ(aid.exchange(read.data(), 176, r.data(), 176), 0u) << "parameter pages travel as 80 bits";
  Bits area = frame(5, 0, 80);
  EXPECT_EQ(aid.exchange(area.data(), 80, r.data(), 176), 0u) << "area pages travel as 176 bits";
  Bits other = frame(0, 0);
  // Marker 87 instead of 92, so there is no reply.
  put(other, 8, 8, 87);
  EXPECT_EQ(aid.exchange(other.data(), 80, r.data(), 176), 0u);
}

TEST(Veltra4Aid, ParameterAreaLoadLockAndOwnWords) {
  aids::Veltra4Aid aid;
  uint16_t sum = 0;
  for (int i = 0; i < 37; ++i) sum = uint16_t(sum + aid.ram(i));
  EXPECT_EQ(aid.ram(37), sum);
  // Page 9 covers words 36-39: payload word 0 at bit 16 is word 36, and payload word 2 at bit 48
  // is word 38.
  Bits r(80), load = frame(1, 9);
  put(load, 16, 16, 7);
  put(load, 48, 16, 0x1111);  // word 38: the aid's own
  ASSERT_EQ(aid.exchange(load.data(), 80, r.data(), 80), 80u);
  EXPECT_EQ(aid.ram(36), 7);
  EXPECT_EQ(aid.ram(38), 0x5A17);
  // The load changes only RAM until the lock below.
  EXPECT_NE(aid.stored(36), 7);
  Bits lock = frame(2, 0);
  put(lock, 16, 16, 6);
  ASSERT_EQ(aid.exchange(lock.data(), 80, r.data(), 80), 80u);
  EXPECT_EQ(get(r, 16, 15), 0x7FFFu);
  EXPECT_EQ(aid.stored(36), 7);
  // Page field 4, the low four bits of 20.
  Bits tone = frame(9, 20 & 0xF);
  put(tone, 16, 8, 20);
  ASSERT_EQ(aid.exchange(tone.data(), 80, r.data(), 80), 80u);
  EXPECT_EQ(aid.tones(), std::vector<int>{20});
}

TEST(Veltra4Aid, AreaIdentityAndPassCode) {
  aids::Veltra4Aid aid;
  EXPECT_EQ(aid.pass_code(), 0);
  aid.set_pass_code(4321);
  uint16_t sum = 0;
  for (int i = 0; i < 99; ++i) sum = uint16_t(sum + aid.mda_stored(i));
  EXPECT_EQ(aid.mda_stored(99), sum);
  Bits r(176), f = frame(5, 9, 176);
  ASSERT_EQ(aid.exchange(f.data(), 176, r.data(), 176), 176u);
  // Page 9, payload word 8 at bit 144, is area word 98, the pass code.
  EXPECT_EQ(get(r, 16 + 16 * 8, 16), 4321u);

  uint32_t id_sum = 0;
  for (int p = 0; p < 2; ++p) {
    Bits id = frame(4, p, 176);
    ASSERT_EQ(aid.exchange(id.data(), 176, r.data(), 176), 176u);
    for (int k = 0; k < 10; ++k) {
      const uint32_t w = get(r, 16 + 16 * k, 16);
      // The last word of page 1 is the 16-bit sum of the 19 words before it.
      if (p == 1 && k == 9) EXPECT_EQ(w, id_sum & 0xFFFF);
      else id_sum += w;
    }
  }
  // r still holds the page 1 reply, whose first word is area word 10.
  EXPECT_EQ(get(r, 16, 16), aid.mda_ram(10));

  Bits load = frame(6, 9, 176);
  put(load, 16 + 16 * 8, 16, 99);
  ASSERT_EQ(aid.exchange(load.data(), 176, r.data(), 176), 176u);
  EXPECT_EQ(aid.mda_ram(98), 99);
  // The area load reached RAM only; the stored code changes at the lock.
  EXPECT_EQ(aid.mda_stored(98), 4321);
  Bits lock = frame(7, 0, 176);
  put(lock, 16, 16, 6);
  ASSERT_EQ(aid.exchange(lock.data(), 176, r.data(), 176), 176u);
  EXPECT_EQ(aid.mda_stored(98), 99);
  EXPECT_EQ(aid.mda_locks(), 1);
}

}  // namespace
