// The Kelvade450 memory image: field map, matrix coder, read-back rules, changed pages.
#include <cstring>
#include <random>

#include "fixture.h"

using namespace k450;

namespace {

class K450Image : public K450Core {
 protected:
  // Puts image page n into the frame bit array as a reply and unpacks it.
  void reply_page(int n, const uint16_t* words) {
    for (int k = 0; k < 4; ++k) dcommon::write_word(s().bits, static_cast<uint16_t>(k), words[k]);
    unpack_page(n);
  }
  void read_back_all() {
    // The 52 words are 13 pages of four; the image is copied first, and each page is replayed from
    // the copy.
    uint16_t copy[52];
    std::memcpy(copy, img(), sizeof copy);
    for (int n = 0; n < 13; ++n) reply_page(n, copy + 4 * n);
  }
};

TEST(K450MatrixGain, CoarseAndFineSteps) {
  struct Case { int m, c, f; };
  // The low three bits hold the fine step and the rest the coarse step: 41 encodes as coarse 1,
  // fine 5, and decodes back to 41; 0 needs coarse 7.
  for (const Case& x : {Case{47, 0, 5}, Case{42, 0, 0}, Case{41, 1, 5}, Case{6, 6, 0}, Case{0, 7, 0}}) {
    SCOPED_TRACE(x.m);
    const uint16_t code = dcommon::encode_matrix_gain(x.m);
    EXPECT_EQ(code & 7, x.f);
    EXPECT_EQ(code >> 3, x.c);
    EXPECT_EQ(dcommon::decode_matrix_gain(code), x.m);
  }
}

TEST_F(K450Image, ProgramBlocksAndConfigurationWords) {
  prm(P_input_mux, 1) = 5;
  prm(P_matrix_gain, 1) = 41;
  prm(P_FBC_Enable, 1) = 1;
  prm(P_BEQ1_gain + 4, 1) = 0xA;  // BEQ5 of program 1: word 2 of its block
  prm(P_Mic_Cal, 1) = 31;
  config().MPO_MAP = 2;
  config().Switch_Tone = 1;
  config().TimeConstants = 8;
  config().MANF_ID = 0x1FF;
  config().MANF_reserve_10 = 0x12345;
  config().VC_Pos = 9;  // never packed
  pack_image();
  const uint16_t* w = img();
  // Word 6 opens program 1's block: input_mux 5 in bits 0 to 2, the default 4 in bits 3 to 5 and 6
  // to 8, the matrix code for 41 in bits 9 to 14, and FBC_Enable in bit 15.
  EXPECT_EQ(w[6], 5 | 4 << 3 | 4 << 6 | 5 << 9 | 1 << 12 | 1 << 15);
  EXPECT_EQ(w[8] & 0xF, 0xA);
  EXPECT_EQ(w[11] >> 11, 31);
  EXPECT_EQ(w[31], 2 | 1 << 15);
  EXPECT_EQ(w[32] >> 8, 8);
  EXPECT_EQ(w[33], 0x1FF);
  EXPECT_EQ(w[34], 6);  // the default reserved1
  // MANF_reserve_10 keeps only its low 16 bits: 0x12345 packs as 0x2345.
  EXPECT_EQ(w[46], 0x2345);
  // Word 50 stays 0 because VC_Pos is never packed.
  EXPECT_EQ(w[50], 0);
  uint16_t sum = 0;
  for (int i = 0; i < 47; ++i) sum = uint16_t(sum + w[i]);
  EXPECT_EQ(w[47], sum);
  // Packing also writes the checksum back into reserved4.
  EXPECT_EQ(static_cast<uint16_t>(config().reserved4), sum);
}

TEST_F(K450Image, OutOfRangeValuesSpillNowhere) {
  prm(P_input_mux, 0) = 9;      // 3 bits
  prm(P_preamp_gain0, 0) = -1;  // 3 bits
  prm(P_matrix_gain, 4) = 60;   // program 4 is never checked
  prm(P_BEQ1_gain, 4) = 31;
  pack_image();
  const uint16_t* w = img();
  // Oversized values are masked to their width: input_mux 9 becomes 1, and preamp_gain0 -1 becomes
  // 7, with the neighbouring fields unchanged.
  EXPECT_EQ(w[0] & 7, 1);
  EXPECT_EQ((w[0] >> 3) & 7, 7);
  EXPECT_EQ((w[0] >> 6) & 7, 4) << "preamp_gain1 untouched";
  // Program 4's block starts at word 24; BEQ1 31 keeps its low four bits, 0xF, in word 25.
  EXPECT_EQ(w[25] & 0xF, 0xF);
  EXPECT_EQ((w[25] >> 4) & 0xF, 12) << "BEQ2 untouched";
  EXPECT_EQ(w[24] >> 15, 0) << "FBC_Enable untouched by the matrix gain";
}

TEST_F(K450Image, PackThenReadBackGivesTheRecords) {
  // A fixed seed makes each of the 50 random rounds repeatable.
  std::mt19937 rng(450);
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    // Each param field's largest accepted value, in field order; every draw stays inside its
    // field's range.
    static constexpr int kMax[kParamFields] = {7, 7, 7, 6, 6, 6, 6, 6, 6, 7, 3, 15, 15, 15, 15,
                                               15, 15, 15, 15, 15, 15, 15, 15, 47, 6, 1, 1, 31};
    for (int k = 0; k < kParamFields; ++k)
      for (int p = 0; p < 5; ++p) prm(k, p) = static_cast<int16_t>(rng() % (kMax[k] + 1));
    config().LC_MAP = static_cast<int16_t>(rng() % 5);
    config().number_of_programs = static_cast<int16_t>(rng() % 4);
    config().MANF_ID = static_cast<int16_t>(rng() % 256);
    config().reserved1 = static_cast<int16_t>(rng() % 0x8000);
    config().MANF_reserve_3 = static_cast<int32_t>(rng() % 65536);
    pack_image();
    const Kelvade450_Params p = params();
    const Kelvade450_Config c = config();
    params() = {};
    config() = {};
    read_back_all();
    EXPECT_EQ(std::memcmp(&params(), &p, sizeof p), 0);
    EXPECT_EQ(config().LC_MAP, c.LC_MAP);
    EXPECT_EQ(config().number_of_programs, c.number_of_programs);
    EXPECT_EQ(config().MANF_ID, c.MANF_ID);
    EXPECT_EQ(config().reserved1, c.reserved1);
    EXPECT_EQ(config().MANF_reserve_3, c.MANF_reserve_3);
    EXPECT_EQ(config().reserved4, c.reserved4);
  }
}

TEST_F(K450Image, ReadBackRules) {
  // reserved1 loses bit 15, MANF_ID keeps 8 bits, reserved2 comes from page 12 only.
  const uint16_t page8[4] = {0, 511, 0x8123, 0x7777};
  config().reserved2 = 5;
  reply_page(8, page8);
  // MANF_ID keeps 8 bits, so 511 reads back as 255; reserved1 drops bit 15, so 0x8123 becomes
  // 0x0123.
  EXPECT_EQ(config().MANF_ID, 255);
  EXPECT_EQ(config().reserved1, 0x0123);
  EXPECT_EQ(config().reserved2, 5);
  const uint16_t page12[4] = {0x0A0B, 0x0C0D, 0xFF1F, 0xBEEF};
  reply_page(12, page12);
  EXPECT_EQ(config().T1_POS, 0x0A);
  EXPECT_EQ(config().T2_POS, 0x0B);
  EXPECT_EQ(config().T3_POS, 0x0C);
  EXPECT_EQ(config().T4_POS, 0x0D);
  EXPECT_EQ(config().VC_Pos, 0x1F);
  EXPECT_EQ(static_cast<uint16_t>(config().reserved2), 0xBEEF);
  const uint16_t page9[4] = {0x4444, 0xFFFF, 1, 2};
  config().reserved3 = 3;
  reply_page(9, page9);
  EXPECT_EQ(config().reserved3, 3) << "word 36 is never read back";
  // Word 37 of page 9 (words 36 to 39) reads back unsigned: 0xFFFF gives 65535.
  EXPECT_EQ(config().MANF_reserve_1, 65535);
}

TEST_F(K450Image, ChangedPagesAfterOneBandStep) {
  pack_image();
  // After remembering the loaded state, nothing differs, so no page is listed.
  image().remember_loaded_params(0);
  int16_t pages[13];
  EXPECT_EQ(image().list_changed_pages(0, pages), 0);
  prm(P_BEQ1_gain + 4, 1) = 3;
  pack_image();
  // BEQ5 of program 1 is word 8, in page 2; page 11 follows through the checksum word 47.
  ASSERT_EQ(image().list_changed_pages(0, pages), 2);
  EXPECT_EQ(pages[0], 2);
  EXPECT_EQ(pages[1], 11);
}

}  // namespace
