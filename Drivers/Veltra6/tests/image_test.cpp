// Memory image of the Veltra6 aid: word layouts, transforms, checksums, changed pages.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "image.h"

using namespace veltra6;

TEST(ImageTransforms, RatioCodes) {
  // The expected codes fit 32767 x (1 - 1/r) rounded to nearest; for example, r = 4 gives
  // 24575.25, which becomes 24575. Ratios below 1 clamp to code 0 and ratios above 8 clamp to
  // 28671.
  const std::pair<float, uint16_t> cases[] = {{1.0f, 0},     {1.5f, 10922}, {2.0f, 16384}, {3.0f, 21845},
                                              {4.0f, 24575}, {8.0f, 28671}, {0.5f, 0},     {10.0f, 28671}};
  for (auto [r, code] : cases) {
    EXPECT_EQ(ratio_word(r), code) << r;
    if (r >= 1.0f && r <= 8.0f) {
      EXPECT_FLOAT_EQ(code_to_ratio(static_cast<int16_t>(code)), r);
    }
  }
  // code_to_ratio saturates: code 28672 still reads as 8.0, and a negative code reads as the 1.0
  // floor.
  EXPECT_FLOAT_EQ(code_to_ratio(0x7000), 8.0f);
  EXPECT_FLOAT_EQ(code_to_ratio(-5), 1.0f);
  EXPECT_FLOAT_EQ(code_to_ratio(100), 1.0f);
  // NaN packs as the bottom code and infinity as the top code, so a bad float never escapes the
  // code range.
  EXPECT_EQ(ratio_word(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(ratio_word(std::numeric_limits<float>::infinity()), 28671);
  // Halves round away from zero in both directions.
  EXPECT_EQ(round_to_int(-2.5), -3);
  EXPECT_EQ(round_to_int(2.5), 3);
}

TEST(ParamImage, ZeroRecordGolden) {
  State st;
  for (int p = 0; p < kPrograms; ++p)
    for (int c = 0; c < kChannels; ++c) st.side[0].params.Ratio(c, p) = 1.0f;
  // The checksum is the 16-bit sum of the image. Here five words of 0xE000 (matrix gain 0 in each
  // program) give 0x46000, which truncates to 0x6000.
  EXPECT_EQ(pack_params(st, 0), 0x6000);
  const auto &pg = st.side[0].image.params;
  for (int page = 0; page < 10; ++page)
    for (int w = 0; w < 10; ++w) EXPECT_EQ(pg[page][w], (page % 2 == 0 && w == 0) ? 0xE000 : 0) << page << " " << w;
  EXPECT_EQ(pg[10][2], 0x6000);
}

TEST(ParamImage, MatrixGainSplit) {
  // Every expected word fits gain = 42 - 6 x (bits 13-15) + (bits 10-12); for example, 41 gives
  // coarse 1 and fine 5, so 42 - 6 + 5 = 41. A gain of 42 packs as all zeros.
  const std::pair<int, uint16_t> cases[] = {{47, 5 << 10}, {42, 0}, {41, (1 << 13) | (5 << 10)}, {0, 7 << 13}};
  for (auto [mg, word] : cases) {
    State st;
    st.side[1].params.tail[kMatrixGain][2] = static_cast<int16_t>(mg);
    st.rl_channel = 1;
    pack_params(st, 1);
    EXPECT_EQ(st.side[1].image.params[4][0], word) << mg;
    State back;
    // Unpacking only page 4 of a fresh State is enough to recover program 2's matrix gain.
    unpack_params(back, 1, 4, st.side[1].image.params[4]);
    EXPECT_EQ(back.side[1].params.tail[kMatrixGain][2], mg);
  }
}

TEST(ParamImage, EveryFieldRoundTrips) {
  State st;
  NativeParams &n = st.side[0].params;
  int v = 1;
  for (int p = 0; p < kPrograms; ++p) {
    // Each value is taken modulo its field's maximum plus one, so every field gets a distinct
    // in-range value and a misplaced bit would show up in the memcmp.
    for (int b = 0; b < kBands; ++b) n.BEQ_gain[b][p] = static_cast<int16_t>((v++) % 21);
    for (int c = 0; c < kChannels; ++c) {
      n.Gain[c][p] = static_cast<int16_t>((v++) % 21);
      n.TK[c][p] = static_cast<int16_t>((v++) % 16);
      n.ExpTK[c][p] = static_cast<int16_t>((v++) % 16);
      n.MPO[c][p] = static_cast<int16_t>((v++) % 12);
      n.Ratio(c, p) = 1.0f + static_cast<float>((v++) % 7);
    }
    const int maxes[kTailCount] = {7, 3, 7, 1, 14, 47, 3, 3, 3, 7, 7, 8, 8, 8, 8, 8, 8};
    for (int t = 0; t < kTailCount; ++t) n.tail[t][p] = static_cast<int16_t>((v++) % (maxes[t] + 1));
  }
  n.ActiveProgram = 3;
  n.VcPosition = -2;
  const uint16_t checksum = pack_params(st, 0);
  State back;
  // Page 10 must also be unpacked, because it carries the program selection, VC position and
  // stored checksum.
  for (int page = 0; page < 11; ++page) unpack_params(back, 0, page, st.side[0].image.params[page]);
  EXPECT_EQ(0, std::memcmp(&back.side[0].params, &n, sizeof n));
  EXPECT_EQ(back.stored_params_checksum, checksum);
  EXPECT_EQ(params_checksum(back.side[0].image), checksum);
}

TEST(ParamImage, FieldPositions) {
  State st;
  NativeParams &n = st.side[0].params;
  for (int p = 0; p < kPrograms; ++p)
    for (int c = 0; c < kChannels; ++c) n.Ratio(c, p) = 1.0f;
  n.tail[kMatrixGain][0] = 42;
  n.tail[kInputMux][0] = 9;
  n.tail[kPreampGain1][0] = 5;
  n.Gain[2][0] = 3;
  n.tail[kFbcEnable][0] = 1;
  n.BEQ_gain[11][0] = 20;
  n.Ratio(3, 0) = 2.0f;
  n.TK[1][0] = 0xA;
  n.MPO[1][0] = 11;
  n.tail[kNoiseReduction][0] = 3;
  pack_params(st, 0);
  const auto &pg = st.side[0].image.params;
  // Matrix gain 42 contributes no bits, so word 0 shows only input mux 9 and preamp gain 5 at bit
  // 7.
  EXPECT_EQ(pg[0][0], 9 | (5 << 7));
  EXPECT_EQ(pg[0][1], (3 << 10) | 0x8000);
  EXPECT_EQ(pg[0][6], 20 << 10);
  // 16384 is the ratio code for 2.0, placed in channel 4's ratio word in program 0's second page;
  // the other ratios are 1.0 and pack as 0.
  EXPECT_EQ(pg[1][0], 16384);
  EXPECT_EQ(pg[1][4], 0xA << 12);
  EXPECT_EQ(pg[1][8], (11 << 10) | (3 << 14));
}

TEST(ParamImage, ZeroPageReadsDefaults) {
  State st;
  const uint16_t zero[10] = {};
  unpack_params(st, 0, 0, zero);
  unpack_params(st, 0, 1, zero);
  // An all-zero page decodes as matrix gain 42 and ratio 1.0, which is the inverse of their zero
  // encodings.
  EXPECT_EQ(st.side[0].params.tail[kMatrixGain][0], 42);
  for (int c = 0; c < kChannels; ++c) EXPECT_FLOAT_EQ(st.side[0].params.Ratio(c, 0), 1.0f);
}

TEST(ParamImage, PackingOneSideClearsTheOther) {
  State st;
  st.side[1].image.params[3][3] = 7;
  st.side[1].image.last_written[3][3] = 7;
  pack_params(st, 0);
  // Packing side 0 zeroes side 1's parameter image but leaves its last-written copy alone, so side
  // 1 would later compare as changed.
  EXPECT_EQ(st.side[1].image.params[3][3], 0);
  EXPECT_EQ(st.side[1].image.last_written[3][3], 7);
}

TEST(ParamImage, ChangedPages) {
  State st;
  Side &s = st.side[0];
  for (int p = 0; p < kPrograms; ++p)
    for (int c = 0; c < kChannels; ++c) s.params.Ratio(c, p) = 1.0f;
  int16_t pages[11];
  pack_params(st, 0);
  // Nothing written yet: every page with a non-zero word.
  EXPECT_EQ(list_changed_pages(s, pages), 6);
  // remember_loaded_params copies the current image into the last-written copy, so a diff straight
  // afterwards is empty.
  remember_loaded_params(s);
  EXPECT_EQ(list_changed_pages(s, pages), 0);
  s.params.tail[kExpAttack][2] = 3;  // page 5, and the checksum in page 10
  pack_params(st, 0);
  ASSERT_EQ(list_changed_pages(s, pages), 2);
  EXPECT_EQ(pages[0], 5);
  EXPECT_EQ(pages[1], 10);
}

TEST(ParamImage, ChecksumCoverage) {
  Images img{};
  for (auto &page : img.params)
    for (auto &w : page) w = 0xFFFF;
  // 0xFF9A is -102 modulo 65536, so the parameter checksum sums 102 words of 0xFFFF: the ten
  // program pages plus two words of page 10. Word 5 of page 10 lies outside the sum.
  EXPECT_EQ(params_checksum(img), 0xFF9A);
  img.params[10][5] = 0;
  EXPECT_EQ(params_checksum(img), 0xFF9A);
  img.config[4] = 1;
  img.config[0] = 2;
  // Config word 4 and MDA word [9][9] are the checksum slots themselves, so neither one counts.
  EXPECT_EQ(config_checksum(img), 2);
  img.mda[9][9] = 0x1234;
  img.mda[0][0] = 1;
  EXPECT_EQ(mda_checksum(img), 1);
}

TEST(ConfigImage, LayoutAndFixedBits) {
  State st;
  Veltra6_Config &c = st.side[0].config;
  c.Switch_Mode = 2;
  c.VC_Mode = 1;
  c.Tone_Frequency = 3;
  c.Mic_Cal = 31;
  c.VC_Enable = 1;
  c.VC_AnalogRange = 4;
  c.VC_StartUp = 17;
  c.Program_StartUp = 1;
  st.side[0].auto_save = 1;
  const uint16_t ck = pack_config(st, 0);
  const uint16_t *w = st.side[0].image.config;
  EXPECT_EQ(w[0], 2 | (1 << 2) | (3 << 13));
  EXPECT_EQ(w[1], (31 << 5) | (1 << 14));
  EXPECT_EQ(w[2], (4 << 5) | (4 << 8));
  EXPECT_EQ(w[3], 1 | (17 << 2) | (1 << 7));
  EXPECT_EQ(w[4], ck);
  EXPECT_EQ(ck, static_cast<uint16_t>(w[0] + w[1] + w[2] + w[3]));

  State back;
  unpack_config_data(back, 0, w);
  // Packing and then unpacking restores every config field and auto_save, including the constant
  // bits the packer adds to the words above.
  EXPECT_EQ(0, std::memcmp(&back.side[0].config, &c, sizeof c));
  EXPECT_EQ(back.side[0].auto_save, 1);
  EXPECT_EQ(back.stored_config_checksum, ck);
}

TEST(MdaImage, LayoutPassCodeAndRoundTrip) {
  State st;
  Veltra6_MDA &m = st.side[0].mda;
  m.Platform_ID = 20;
  m.AlgVer_Major = 3;
  m.AlgVer_Minor = 7;
  m.ManufacturerID = 0x123;
  m.LayoutVersion = 2;
  m.ModelID = -4;
  // MANF_reserve runs on from page 0 word 4 as one flat run of ten-word pages, so entry i sits at
  // flat word 4 + i; entry 93 lands at flat word 97, which is page 9 word 7.
  for (int i = 0; i < 94; ++i) m.MANF_reserve[i] = static_cast<int16_t>(i * 3 - 40);
  m.PassCode = 0;       // stale record field
  st.pass_code = 4321;  // what the driver holds
  const uint16_t ck = pack_mda(st, 0);
  const auto &pg = st.side[0].image.mda;
  EXPECT_EQ(pg[0][1], 7 | (3 << 8));
  EXPECT_EQ(pg[0][2], 0x123 | (2 << 12));
  EXPECT_EQ(pg[0][4], static_cast<uint16_t>(-40));
  EXPECT_EQ(pg[1][0], static_cast<uint16_t>(6 * 3 - 40));
  EXPECT_EQ(pg[9][7], static_cast<uint16_t>(93 * 3 - 40));
  // The pass code comes from the driver state, not from the record's PassCode.
  EXPECT_EQ(pg[9][8], 4321);
  EXPECT_EQ(pg[9][9], ck);

  State back;
  back.side[0].mda.PassCode = 55;
  for (int p = 0; p < 10; ++p) unpack_mda(back, 0, p, pg[p]);
  EXPECT_EQ(back.pass_code, 4321);
  // Unpacking fills the driver's pass code but leaves the record's PassCode untouched, which is
  // why the record field is zeroed before the memcmp.
  EXPECT_EQ(back.side[0].mda.PassCode, 55);
  EXPECT_EQ(back.stored_mda_checksum, ck);
  back.side[0].mda.PassCode = 0;
  EXPECT_EQ(0, std::memcmp(&back.side[0].mda, &m, sizeof m));
}

// The last-written image holds the words as read: a ratio code that does not survive the
// round trip (100 reads as 1.00 and packs as 0) makes its page count as changed.
TEST(ParamImage, ReadWordsThatDoNotRoundTripCountAsChanged) {
  State st;
  Side &s = st.side[0];
  uint16_t zero[10] = {};
  // All eleven pages are read, so the last-written copy holds the whole image, including the odd
  // word.
  for (int page = 0; page < 10; ++page) unpack_params(st, 0, page, zero);
  uint16_t odd_page[10] = {};
  odd_page[1] = 100;  // C5_Ratio of program 3
  unpack_params(st, 0, 7, odd_page);
  unpack_params(st, 0, 10, zero);
  remember_loaded_params(s);
  EXPECT_FLOAT_EQ(s.params.Ratio(4, 3), 1.0f);
  pack_params(st, 0);
  int16_t pages[11];
  const int n = list_changed_pages(s, pages);
  // Zero pages repack as zero words (matrix gain 42, ratios 1.00), so only page 7 differs.
  ASSERT_EQ(n, 1);
  EXPECT_EQ(pages[0], 7);
  // Code 100 repacks as 0, so page 7's word now differs from the word that was read.
  EXPECT_EQ(s.image.params[7][1], 0);
}
