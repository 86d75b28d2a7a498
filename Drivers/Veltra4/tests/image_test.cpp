// The Veltra4 memory images: parameter field map with the matrix coder, Mic_Cal in program
// 4's group, the constant bits, the echoed words 38-39, changed pages; the area image with
// its pass code and checksum.
#include <gtest/gtest.h>

#include <cstring>

#include "v4.h"

using namespace v4;

namespace {

// bits starts zeroed and is the 176-bit buffer the reply helpers fill before unpacking.
class V4Image : public ::testing::Test {
 protected:
  dcommon::PagedImage params_img{kParamsLayout};
  dcommon::PagedImage mda_img{kMdaLayout};
  Veltra4_Params params{};
  Veltra4_Config config{};
  uint8_t bits[176] = {};

  // Reads page p of the given words back as an aid reply would deliver it.
  void reply_page(int p, const uint16_t* words, Veltra4_Params& pr, Veltra4_Config& cf) {
    // Clears the buffer, puts the four words of page p (words 4p to 4p+3) at reply words 0-3 and
    // lets unpack_page decode that page into the records.
    std::memset(bits, 0, sizeof bits);
    for (int k = 0; k < 4; ++k) dcommon::write_word(bits, static_cast<uint16_t>(k), words[4 * p + k]);
    unpack_page(params_img, 0, p, bits, pr, cf);
  }
  void reply_mda(int p, const uint16_t* words, Veltra4_MDA& m, int32_t* pass) {
    std::memset(bits, 0, sizeof bits);
    // Area pages hold ten words, 10p to 10p+9.
    for (int k = 0; k < 10; ++k) dcommon::write_word(bits, static_cast<uint16_t>(k), words[10 * p + k]);
    unpack_mda_page(mda_img, 0, p, bits, m, pass);
  }
};

TEST_F(V4Image, ProgramGroupsConfigurationAndChecksum) {
  params.input_mux[2] = 5;
  params.preamp_gain0[2] = 4;
  params.preamp_gain1[2] = 4;
  params.matrix_gain[2] = 41;  // coarse 1, fine 5
  params.FBC_Enable[2] = 1;
  params.BEQ5_gain[2] = 0xA;
  params.threshold[2] = 6;
  params.Expansion_Enable[2] = 1;
  params.Noise_Reduction[2] = 3;
  config.Mic_Cal = 31;
  config.number_of_programs = 3;
  config.Switch_Tone = 1;
  config.MAP_MPO = 2;
  config.Dir_Spacing = 7;
  config.Cal_Input = 1;
  config.VC_Beep_Enable = 1;
  config.T2_POS = 6;
  config.Active_PGM = 4;
  config.VC_Pos = 30;
  config.test = 0x7FFF;  // no place in the image
  pack_image(params_img, 0, params, config);
  const uint16_t* w = params_img.side(0);
  // Word 12 is program 2's first group word: input_mux bits 0-2, the two preamp gains bits 3-5 and
  // 6-8, fine 5 in bits 9-11, coarse 1 in bits 12-14 and FBC_Enable bit 15.
  EXPECT_EQ(w[12], 5 | 4 << 3 | 4 << 6 | 5 << 9 | 1 << 12 | 1 << 15);
  EXPECT_EQ(w[14] & 0xF, 0xA);
  EXPECT_EQ(w[16], 6 << 12 | 1 << 15);
  EXPECT_EQ(w[17], 3 << 9);
  EXPECT_EQ(w[29], 31 << 11);  // Mic_Cal in program 4's last group word
  EXPECT_EQ(w[30], 3 << 14);
  EXPECT_EQ(w[31], 2 << 6 | 1 << 15);
  EXPECT_EQ(w[32], 4 << 7 | 1 << 10 | 7 << 11);  // bits 7-9 always 4
  EXPECT_EQ(w[33], 1 << 11);
  EXPECT_EQ(w[34], 6 << 8);
  EXPECT_EQ(w[35], 4);
  EXPECT_EQ(w[36], 30);
  // Word 37 is the 16-bit wrapping sum of words 0-36.
  uint16_t sum = 0;
  for (int i = 0; i < 37; ++i) sum = static_cast<uint16_t>(sum + w[i]);
  EXPECT_EQ(w[37], sum);

  // Every page read back gives the same records; test stays as the reader had it.
  Veltra4_Params pr{};
  Veltra4_Config cf{};
  uint16_t copy[40];
  std::memcpy(copy, w, sizeof copy);
  // All ten pages are replayed; test is zeroed in the expected record because it has no place in
  // the image and the reader's zero stays.
  for (int p = 0; p < 10; ++p) reply_page(p, copy, pr, cf);
  EXPECT_EQ(std::memcmp(&pr, &params, sizeof pr), 0);
  config.test = 0;
  EXPECT_EQ(std::memcmp(&cf, &config, sizeof cf), 0);
  EXPECT_TRUE(params_img.checksum_matches(0));
}

TEST_F(V4Image, MatrixGainOverItsWholeRange) {
  for (int m = 0; m <= 47; ++m) {
    SCOPED_TRACE(m);
    params.matrix_gain[0] = static_cast<int16_t>(m);
    pack_image(params_img, 0, params, config);
    const uint16_t w0 = params_img.side(0)[0];
    // Coarse sits in bits 12-14 and fine in bits 9-11, with coarse = (47 - m) / 6: 41 gives 6 / 6
    // = coarse 1 with fine 5, and 0 gives 47 / 6 = coarse 7 with fine 0.
    const int coarse = (w0 >> 12) & 7, fine = (w0 >> 9) & 7;
    EXPECT_EQ(coarse, (47 - m) / 6);
    EXPECT_LE(fine, 5);
    Veltra4_Params pr{};
    Veltra4_Config cf{};
    uint16_t copy[40];
    std::memcpy(copy, params_img.side(0), sizeof copy);
    reply_page(0, copy, pr, cf);
    EXPECT_EQ(pr.matrix_gain[0], m);
  }
}

TEST_F(V4Image, ValuesWiderThanTheirFieldDoNotSpill) {
  // Each value is cut to its field width, 0x1F to 0xF, -1 to 7 in three bits and 0x7F to 0xF,
  // without touching the neighbouring fields.
  params.BEQ1_gain[0] = 0x1F;  // 4-bit field
  params.input_mux[0] = -1;
  config.Active_PGM = 0x7F;    // 4 bits, word 35 otherwise 0
  pack_image(params_img, 0, params, config);
  const uint16_t* w = params_img.side(0);
  EXPECT_EQ(w[1], 0xF);
  EXPECT_EQ(w[0], 7 | 7 << 12);  // input_mux 7, matrix gain 0 (coarse 7)
  EXPECT_EQ(w[35], 0xF);
}

TEST_F(V4Image, MicCalReadFromPageSevenOnly) {
  uint16_t words[40] = {};
  words[29] = 31 << 11;
  words[3] = 0xF800;  // program 0, group word 3: BEQ12 nibble only
  // Word 29 lies in page 7 (words 28-31), so replying page 0 leaves Mic_Cal at 0 while page 7 sets
  // it to 31.
  reply_page(0, words, params, config);
  EXPECT_EQ(config.Mic_Cal, 0);
  reply_page(7, words, params, config);
  EXPECT_EQ(config.Mic_Cal, 31);
}

TEST_F(V4Image, WordsAfterTheChecksumEchoTheLastRead) {
  uint16_t words[40] = {};
  words[38] = 0xBEEF;
  words[39] = 0x1234;
  // Page 9 covers words 36-39; the later pack keeps 38 and 39 as that reply delivered them.
  reply_page(9, words, params, config);
  params.BEQ1_gain[1] = 3;
  pack_image(params_img, 0, params, config);
  EXPECT_EQ(params_img.side(0)[38], 0xBEEF);
  EXPECT_EQ(params_img.side(0)[39], 0x1234);
}

TEST_F(V4Image, ChangedPages) {
  pack_image(params_img, 0, params, config);
  // Snapshot of the image as loaded; unchanged it lists no page, and changing program 2's
  // BEQ1_gain lists its page 3 plus page 9 with the checksum.
  params_img.remember_loaded_params(0);
  int16_t pages[10];
  EXPECT_EQ(params_img.list_changed_pages(0, pages), 0);
  params.BEQ1_gain[2] = 7;
  pack_image(params_img, 0, params, config);
  ASSERT_EQ(params_img.list_changed_pages(0, pages), 2);
  EXPECT_EQ(pages[0], 3);
  EXPECT_EQ(pages[1], 9);
}

TEST_F(V4Image, AreaCarriesTheGivenPassCodeAndItsChecksum) {
  Veltra4_MDA mda{};
  mda.Platform_ID = 21;
  mda.AlgVer_Major = 3;
  mda.AlgVer_Minor = 7;
  mda.ManufacturerID = 0xABC;
  mda.LayoutVersion = 2;
  mda.ModelID = 0x12345;
  mda.PassCode = 1111;  // not what goes to the aid
  for (int k = 0; k < 94; ++k) mda.MANF_reserve[k] = 1000 + k;
  mda.MANF_reserve[93] = 0x1FFFF;
  // The pass code comes from the argument 4242, not the record's 1111; ModelID keeps its low 16
  // bits (0x12345 to 0x2345), major and minor share word 1, layout and manufacturer word 2, and
  // MANF_reserve fills words 4-97 with 0x1FFFF cut to 0xFFFF.
  pack_mda(mda_img, 0, mda, 4242);
  const uint16_t* w = mda_img.side(0);
  EXPECT_EQ(w[0], 21);
  EXPECT_EQ(w[1], 3 << 8 | 7);
  EXPECT_EQ(w[2], 2 << 12 | 0xABC);
  EXPECT_EQ(w[3], 0x2345);
  EXPECT_EQ(w[4], 1000);
  EXPECT_EQ(w[97], 0xFFFF);
  EXPECT_EQ(w[98], 4242);
  EXPECT_TRUE(mda_img.checksum_matches(0));

  uint16_t copy[100];
  std::memcpy(copy, w, sizeof copy);
  Veltra4_MDA back{};
  back.PassCode = 77;
  int32_t pass = -1;
  // Pages 0-8 leave pass untouched; page 9 (words 90-99) reports 4242 through pass and sets the
  // record's PassCode from 77 to 0.
  for (int p = 0; p < 9; ++p) reply_mda(p, copy, back, &pass);
  EXPECT_EQ(pass, -1);  // only page 9 carries it
  reply_mda(9, copy, back, &pass);
  EXPECT_EQ(pass, 4242);
  EXPECT_EQ(back.PassCode, 0);
  EXPECT_EQ(back.ModelID, 0x2345);
  EXPECT_EQ(back.MANF_reserve[93], 0xFFFF);  // zero-extended
  EXPECT_EQ(back.MANF_reserve[10], 1010);
  EXPECT_EQ(back.Platform_ID, 21);
  EXPECT_EQ(back.AlgVer_Major, 3);
  EXPECT_EQ(back.LayoutVersion, 2);
  EXPECT_TRUE(mda_img.checksum_matches(0));
}

}  // namespace
