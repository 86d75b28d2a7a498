/*
 * Tests the identity-only aids through exchange, using bit arrays of one byte per bit with the
 * least significant bit first. It covers the status head of each family, the identity-command
 * checks of a narrow and a wide family, and the checksum word that closes the 176-bit identities.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "aids/identity_aid.h"

namespace {

using Bits = std::vector<uint8_t>;
void put(Bits& b, int at, int width, uint32_t v) {
  for (int i = 0; i < width; ++i) b[at + i] = (v >> i) & 1u;
}
uint32_t get(const Bits& b, int at, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= uint32_t(b[at + i]) << i;
  return v;
}

TEST(IdentityAid, StatusHeadOfEachFamily) {
  for (int f = 0; f <= static_cast<int>(aids::IdFamily::Veltra4); ++f) {
    aids::IdentityAid aid(static_cast<aids::IdFamily>(f), {});
    Bits zero(80, 0), r(80);
    ASSERT_EQ(aid.exchange(zero.data(), 80, r.data(), 80), 80u);
    // Bits 1,1,0,1,0,0,0,1 read least significant first give 0x8B.
    EXPECT_EQ(get(r, 0, 8), 0x8Bu);
    EXPECT_EQ(get(r, 8, 7), aids::family_marker(static_cast<aids::IdFamily>(f)));
    EXPECT_EQ(r[15], 0);
  }
}

TEST(IdentityAid, AnswersOnlyItsOwnIdentityHead) {
  aids::IdentityValues v;
  v.chip = 13;
  v.major = 2;
  v.minor = 4;
  aids::IdentityAid aid(aids::IdFamily::Quorl, v);
  Bits f(80, 0), r(80);
  // Quorl's identity command is code 4 in bits 0-3, frame 0 in bits 4-7 and Quorl's marker 86 in
  // bits 8-15.
  put(f, 0, 4, 4);
  put(f, 4, 4, 0);
  put(f, 8, 8, 86);
  ASSERT_EQ(aid.exchange(f.data(), 80, r.data(), 80), 80u);
  // The Quorl layout places the chip's low byte in bits 48-55.
  EXPECT_EQ(get(r, 48, 8), 13u);
  EXPECT_EQ(get(r, 40, 8), 2u);
  EXPECT_EQ(get(r, 32, 8), 4u);
  put(f, 8, 8, 88);
  EXPECT_EQ(aid.exchange(f.data(), 80, r.data(), 80), 0u);

  aids::IdentityAid v6(aids::IdFamily::Veltra6, v);
  Bits g(176, 0), q(176);
  // Veltra6 has a 5-bit command code, so the frame number sits in bits 5-8 and the 7-bit marker in
  // bits 9-15.
  put(g, 0, 5, 4);
  put(g, 5, 4, 1);
  put(g, 9, 7, 91);
  EXPECT_EQ(v6.exchange(g.data(), 176, q.data(), 176), 176u);
  // The same frame sent as 80 bits is refused, because Veltra6 identity frames must be 176 bits.
  EXPECT_EQ(v6.exchange(g.data(), 80, q.data(), 176), 0u);
}

// The 176-bit identities end with their checksum word: frame 1 word 10 is the sum of words
// 1-10 of frame 0 and 1-9 of frame 1.
TEST(IdentityAid, WideIdentityCarriesItsChecksum) {
  aids::IdentityValues v;
  v.chip = 20;
  v.major = 1;
  v.minor = 9;
  v.manf_id = 0xFFF;
  v.model_id = 0xFFFF;
  for (int i = 0; i < 10; ++i) v.manf_reserve[i] = static_cast<uint16_t>(0xF000 + i);
  for (auto [family, cw, marker] : {std::tuple{aids::IdFamily::Veltra6, 5, 91},
                                    std::tuple{aids::IdFamily::Veltra4, 4, 92}}) {
    aids::IdentityAid aid(family, v);
    uint32_t sum = 0;
    for (int n = 0; n < 2; ++n) {
      Bits f(176, 0), r(176);
      put(f, 0, cw, 4);
      put(f, cw, 4, n);
      put(f, cw + 4, 16 - cw - 4, marker);
      ASSERT_EQ(aid.exchange(f.data(), 176, r.data(), 176), 176u);
      // sum keeps running across both frames, so at frame 1 it holds words 1-10 of frame 0 and
      // words 1-9 of frame 1.
      for (int k = 1; k <= (n == 0 ? 10 : 9); ++k) sum += get(r, 16 * k, 16);
      if (n == 1) { EXPECT_EQ(get(r, 160, 16), sum & 0xFFFFu); }
    }
    EXPECT_EQ(aid.identity_frames(), 2);
  }
}

}  // namespace
