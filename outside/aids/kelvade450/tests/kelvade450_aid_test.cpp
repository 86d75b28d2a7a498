/*
 * Tests the Kelvade450 aid through exchange, with frames built by frame() from a command, a page
 * and marker 87 in bits 0-15. It covers status and mute replies, refusal of a foreign marker, the
 * RAM checksum, page-12 positions, loads and lock, and the identity header checksum together with
 * the boot status.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vbus/aid_bits.h"

#include "aids/kelvade450_aid.h"

namespace {

using Bits = std::vector<uint8_t>;

void put(Bits& b, int at, int width, uint32_t v) { vbus_bits::give(b.data(), at, width, v); }
uint32_t get(const Bits& b, int at, int width) { return vbus_bits::take(b.data(), at, width); }
Bits frame(int cmd, int index) {
  Bits b(80, 0);
  put(b, 0, 4, cmd);
  put(b, 4, 4, index);
  put(b, 8, 8, 87);
  return b;
}

TEST(Kelvade450Aid, StatusMuteAndForeignMarker) {
  aids::Kelvade450Aid aid;
  Bits r(80, 9), zero(80, 0);
  ASSERT_EQ(aid.exchange(zero.data(), 16, r.data(), 80), 16u);
  // The head 0x8B fills the low byte and marker 87 (0x57) sits above it.
  EXPECT_EQ(get(r, 0, 16), 0x578Bu);  // 1,1,0,1,0,0,0,1 then 87
  Bits mute = frame(15, 0);
  // The mute frame is sent as a 16-bit frame.
  ASSERT_EQ(aid.exchange(mute.data(), 16, r.data(), 80), 16u);
  EXPECT_EQ(aid.mutes(), 1);
  Bits other = frame(0, 0);
  put(other, 8, 8, 86);
  EXPECT_EQ(aid.exchange(other.data(), 80, r.data(), 80), 0u);
}

TEST(Kelvade450Aid, ImageChecksumLoadLockAndPositions) {
  aids::Kelvade450Aid aid;
  uint16_t sum = 0;
  for (int i = 0; i < 47; ++i) sum = uint16_t(sum + aid.ram(i));
  EXPECT_EQ(aid.ram(47), sum);
  aid.set_positions(1, 2, 3, 4, 20);
  Bits r(80), f = frame(0, 12);
  ASSERT_EQ(aid.exchange(f.data(), 80, r.data(), 80), 80u);
  // set_positions(1,2,3,4,20) puts T2 in the low byte and T1 in the high byte of word 48, which
  // gives 0x0102; word 50, read at bits 48-63, holds the volume position 20.
  EXPECT_EQ(get(r, 16, 16), 0x0102u);  // T2_POS low byte, T1_POS high byte
  EXPECT_EQ(get(r, 48, 16), 20u);

  Bits load = frame(1, 12);
  EXPECT_EQ(aid.exchange(load.data(), 80, r.data(), 80), 0u) << "page 12 belongs to the aid";
  load = frame(1, 2);
  put(load, 16, 16, 0xBEEF);
  ASSERT_EQ(aid.exchange(load.data(), 80, r.data(), 80), 80u);
  // Payload word 0 of page 2 is RAM word 8, and the stored image takes it only at the lock below.
  EXPECT_EQ(aid.ram(8), 0xBEEF);
  EXPECT_NE(aid.stored(8), 0xBEEF);
  Bits lock = frame(2, 0);
  put(lock, 16, 16, 6);
  ASSERT_EQ(aid.exchange(lock.data(), 80, r.data(), 80), 80u);
  EXPECT_EQ(get(r, 16, 15), 0x7FFFu);
  EXPECT_EQ(aid.stored(8), 0xBEEF);
}

TEST(Kelvade450Aid, IdentityHeaderCarriesItsChecksumAndBootState) {
  aids::Kelvade450Aid aid;
  Bits r(80);
  uint32_t sum = 0;
  for (int n = 0; n < 4; ++n) {
    Bits f = frame(4, n);
    ASSERT_EQ(aid.exchange(f.data(), 80, r.data(), 80), 80u);
    for (int k = 0; k < 4; ++k) {
      const uint32_t w = get(r, 16 + 16 * k, 16);
      // Only the low byte of the first header word is counted, and the last word of frame 3 must
      // equal the sum of all the others.
      if (n == 3 && k == 3) EXPECT_EQ(w, sum & 0xFFFF);
      else sum += (n == 0 && k == 0) ? (w & 0xFF) : w;
    }
  }
  aid.set_boot_state(true);
  Bits status = frame(6, 3);
  ASSERT_EQ(aid.exchange(status.data(), 80, r.data(), 80), 80u);
  // With the boot state set, command 6 answers 7 in payload word 0.
  EXPECT_EQ(get(r, 16, 16), 7u);
}

}  // namespace
