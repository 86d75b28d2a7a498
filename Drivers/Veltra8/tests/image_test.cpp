/*
 * Packs the parameter and configuration records into a 76-word image and unpacks 4-word read pages
 * back into them, with page p covering image words 4p..4p+3. The fixture starts each test from
 * value-initialised records. It places reply words in the frame bit array as a read reply would,
 * and it feeds pages 0..17 through unpack_read_pages to rebuild the records. The tests pin golden
 * words, the bit position of each field, whole round trips, status page 18, the identity pages
 * read by decode_detect_v8 and the changed-page list taken against a remembered image.
 */
#include "fixture.h"

#include <functional>

#include "drivers_common/frame.h"

using namespace veltra8;

namespace {

class Image : public V8Core {
 protected:
  // The records are reset after the base setup, so every test packs from value-initialised params
  // and config rather than whatever the base setup left in them.
  void SetUp() override {
    V8Core::SetUp();
    params() = Veltra8_Params{};
    config() = Veltra8_Config{};
  }
  // Side 0 of the image. ChangedPages shows that image[1] is never compared.
  uint16_t* img() { return s().image[0]; }
  // Puts image page p into the payload of the frame bit array, as a read reply does.
  void reply_page(const uint16_t* words) {
    // Reply word k lands at frame word k, which is where unpack_read_pages and decode_detect_v8
    // read their payload.
    for (int k = 0; k < 4; ++k) dcommon::write_word(s().frame_bits, static_cast<uint16_t>(k), words[k]);
  }
  // last defaults to 17 because pages 0..17 cover image words 0..71; status page 18 is decoded
  // separately in StatusPage.
  void unpack_all(const uint16_t* image, int last = 17) {
    for (int p = 0; p <= last; ++p) {
      reply_page(image + 4 * p);
      v8::unpack_read_pages(static_cast<int16_t>(p), 23);
    }
  }
};

TEST_F(Image, AllZeroRecords) {
  v8::pack_load_pages(23);
  for (int w = 0; w < 71; ++w) {
    // With zero records, block word 0 of each of the five 12-word program blocks (words 0, 12, 24,
    // 36 and 48) is 0xE000. Word 15 is 0x8000, and every other word up to 70 is zero.
    const uint16_t want = (w % 12 == 0 && w < 60) ? 0xE000 : (w == 15 ? 0x8000 : 0);
    EXPECT_EQ(img()[w], want) << w;
  }
  // Word 71 is 0xE000 as well, and packing also copies it into config().reserved2.
  EXPECT_EQ(img()[71], 0xE000);
  EXPECT_EQ(static_cast<uint16_t>(config().reserved2), 0xE000);
}

TEST_F(Image, GoldenProgramBlock) {
  prm(P_preamp_gain0) = 4;
  prm(P_preamp_gain1) = 4;
  prm(P_matrix_gain) = 25;
  const int beq[12] = {9, 12, 16, 17, 17, 17, 17, 17, 17, 16, 14, 9};
  for (int b = 0; b < 12; ++b) prm(P_BEQ1_gain + b) = static_cast<int16_t>(beq[b]);
  for (int c = 0; c < 8; ++c) {
    prm(P_C1_TK + c) = 2;
    prm(P_C1_MPO + c) = 1;
  }
  prm(P_TimeConstants) = 7;
  config().Tone_Frequency = 2;
  v8::pack_load_pages(23);
  // Worked packing: word 0 holds matrix gain 25 in its top six bits (0x6400) and both preamp gains
  // of 4 (0x0040 and 0x0200). Word 1 is BEQ1 9, plus BEQ2 12<<5, plus BEQ3 16<<10, which gives
  // 0x4189. Words 7 and 8 hold four 3-bit TK codes of 2 each (0x0492), and words 9 and 10 hold
  // four 4-bit MPO codes of 1 each (0x1111). Word 11 is Tone_Frequency 2 in bits 0x0C00 plus
  // TimeConstants 7, which gives 0x0807.
  const uint16_t want[12] = {0x6640, 0x4189, 0x4631, 0x4631, 0x25D0, 0x0000,
                             0x0000, 0x0492, 0x0492, 0x1111, 0x1111, 0x0807};
  for (int n = 0; n < 12; ++n) EXPECT_EQ(img()[n], want[n]) << n;
}

// Matrix gain sits in the top six bits of block word 0. The loop pins the two ends of the range:
// gain 0 packs as 0xE000 and gain 47 as 0x1400.
TEST_F(Image, MatrixGainStepsRoundTrip) {
  for (int mg = 0; mg <= 47; ++mg) {
    prm(P_matrix_gain, 2) = static_cast<int16_t>(mg);
    v8::pack_load_pages(23);
    if (mg == 47) {
      EXPECT_EQ(img()[24] & 0xFC00, 0x1400);
    }
    if (mg == 0) {
      EXPECT_EQ(img()[24] & 0xFC00, 0xE000);
    }
    // The gain is poisoned with -1, and only page 6 (words 24..27, block words 0..3 of program 2)
    // is unpacked, so that page alone must restore the gain.
    prm(P_matrix_gain, 2) = -1;
    reply_page(img() + 24);
    v8::unpack_read_pages(6, 23);
    EXPECT_EQ(prm(P_matrix_gain, 2), mg);
  }
}

// Every parameter of every program gets (k*7 + p*3) mod (limit + 1), and each config word w gets a
// value within limits[w]. The records are zeroed before unpacking, so only pages 0..17 can restore
// them.
TEST_F(Image, EveryFieldRoundTrips) {
  // Distinct in-range values everywhere.
  for (int p = 0; p < 5; ++p)
    for (int k = 0; k < kParamCount; ++k)
      prm(k, p) = static_cast<int16_t>((k * 7 + p * 3) % (v8::param_limit(k) + 1));
  Veltra8_Config& c = config();
  const int16_t limits[25] = {1, 1, 1, 7, 3, 3, 3, 1, 7, 31, 3, 3, 2, 2, 2, 3, 6, 1, 4, 5, 31, 5, 3, 0, 4};
  for (int w = 0; w < 25; ++w) v8::config_word(c, w) = static_cast<int16_t>((w * 5 + 1) % (limits[w] + 1));
  c.MANF_ID = 0xC3;
  c.reserved1 = -2;
  // Each manufacturer word is 32-bit in the record but 16-bit in the image. For n = 10 the record
  // holds 0xAAAAA, but only 0xAAAA comes back.
  for (int n = 1; n <= 10; ++n) v8::manf_reserve(c, n) = 0x10000 * n + 0x1111 * n;
  const Veltra8_Params p_in = params();
  Veltra8_Config c_in = c;
  v8::pack_load_pages(23);
  uint16_t packed[76];
  std::memcpy(packed, img(), sizeof packed);
  params() = Veltra8_Params{};
  config() = Veltra8_Config{};
  unpack_all(packed);
  EXPECT_EQ(std::memcmp(&params(), &p_in, sizeof p_in), 0);
  // Config word 23 is left out of the comparison.
  for (int w = 0; w < 25; ++w)
    if (w != 23) {
      EXPECT_EQ(v8::config_word(config(), w), v8::config_word(c_in, w)) << w;
    }
  EXPECT_EQ(config().MANF_ID, 0xC3);
  EXPECT_EQ(config().reserved1, -2);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(v8::manf_reserve(config(), n), (0x1111 * n) & 0xFFFF) << n;
  // reserved2 is not restored to the value that was set; it comes back as image word 71.
  EXPECT_EQ(static_cast<uint16_t>(config().reserved2), packed[71]);
}

// VC_Prompt_Mode keeps one bit in each of image words 26, 27 and 28. Page 6 (words 24..27)
// therefore holds bits 2 and 1, and page 7 (words 28..31) holds bit 0.
TEST_F(Image, SplitPromptModeAcrossPages) {
  config().VC_Prompt_Mode = 4;
  const uint16_t page7[4] = {0x8000, 0, 0, 0};  // block word 4 of program 2: bit 0
  reply_page(page7);
  v8::unpack_read_pages(7, 23);
  // Mode 4 with bit 0 set from word 28 becomes 5; bit 2 is kept because page 7 does not hold it.
  EXPECT_EQ(config().VC_Prompt_Mode, 5);
  const uint16_t page6[4] = {0, 0, 0x8000, 0};  // block word 2: bit 2
  config().VC_Prompt_Mode = 3;
  reply_page(page6);
  v8::unpack_read_pages(6, 23);
  EXPECT_EQ(config().VC_Prompt_Mode, 4);
}

// Page 18 holds the active program, the VC position, the platform id, and one word that carries
// minor version 5, major version 1 and prompt language 2 (0x2105).
TEST_F(Image, StatusPage) {
  const uint16_t page18[4] = {3, 12, 23, 0x2105};
  reply_page(page18);
  v8::unpack_read_pages(18, 23);
  EXPECT_EQ(s().active_program[0], 3);
  EXPECT_EQ(config().VC_pos, 12);
  EXPECT_EQ(config().PlatformID, 23);
  EXPECT_EQ(config().AlgVer_Minor, 5);
  EXPECT_EQ(config().AlgVer_Major, 1);
  EXPECT_EQ(s().vp_language[0], 2);
  // A program number beyond the five slots is kept within them.
  const uint16_t bad[4] = {9, 0, 23, 0};
  reply_page(bad);
  v8::unpack_read_pages(18, 23);
  // Program 9 is pulled down to 4, the last slot.
  EXPECT_EQ(s().active_program[0], 4);
}

TEST_F(Image, IdentityPages) {
  // MANF_ID takes only the low byte of 0xFF21. reserved1 takes the whole of word 3, so 0x8001
  // reads back as a negative int16.
  const uint16_t p0[4] = {0xFF21, 0x3109, 23, 0x8001};
  reply_page(p0);
  v8::decode_detect_v8(0);
  // d refers to detect[0], so it also sees the later page 3 decode.
  const Generic_Detect_data& d = s().detect[0];
  EXPECT_EQ(d.MANF_ID, 0x21);
  EXPECT_EQ(d.AlgVer_Minor, 9);
  EXPECT_EQ(d.AlgVer_Major, 1);
  EXPECT_EQ(s().vp_language[0], 3);
  EXPECT_EQ(d.Platform_ID, 23);
  EXPECT_EQ(d.reserved1, static_cast<int16_t>(0x8001));
  s().detect[0].reserved2 = 77;
  const uint16_t p3[4] = {9, 10, 0xBEEF, 0x4242};
  reply_page(p3);
  v8::decode_detect_v8(3);
  // Decoding page 3 clears the 77 stored in reserved2. It fills manufacturer words 9 and 10 from
  // reply words 0 and 1, and reserved3 from word 3.
  EXPECT_EQ(d.reserved2, 0);
  EXPECT_EQ(d.reserved3, 0x4242);
  EXPECT_EQ(d.MANF_reserve_9, 9);
  EXPECT_EQ(d.MANF_reserve_10, 10);
}

TEST_F(Image, ChangedPages) {
  v8::pack_load_pages(23);
  // The snapshot is taken of an unchanged image, so the first listing is empty.
  v8::remember_aid_image();
  // pages has room for 18 entries because only pages 0..17 can be listed.
  int16_t n = -1, pages[18];
  v8::list_changed_pages_v8(&n, pages);
  EXPECT_EQ(n, 0);
  // C3_MPO of program 2 sits in block word 9, which is image word 24 + 9 = 33 on page 8. Page 17
  // is listed too: its words 68..70 are unchanged manufacturer words, so word 71 is what changed.
  prm(P_C1_MPO + 2, 2) = 5;
  v8::pack_load_pages(23);
  s().image[0][73] = 99;   // page 18 is never listed
  s().image[1][0] = 1;     // nor the other side
  v8::list_changed_pages_v8(&n, pages);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(pages[0], 8);
  EXPECT_EQ(pages[1], 17);
}


// Each named field lands in its own bits of its own image word and nowhere else: packed
// alone into zero records, it changes exactly one word of 0..70 by exactly its bits.
TEST_F(Image, NamedFieldsLandInTheirBits) {
  // base holds image words 0..70 packed from zero records. Word 71 is left out because it changes
  // along with other fields, as ChangedPages shows.
  v8::pack_load_pages(23);
  uint16_t base[71];
  std::memcpy(base, img(), sizeof base);
  struct Case {
    const char* name;
    std::function<void()> set;
    int word;
    uint16_t bits;
  };
  // cfg and par return setters that capture a member pointer or a parameter index, so each case
  // applies exactly one field to fresh records.
  auto cfg = [this](int16_t Veltra8_Config::*f, int16_t v) { return [this, f, v] { config().*f = v; }; };
  auto par = [this](int k, int p, int16_t v) { return [this, k, p, v] { prm(k, p) = v; }; };
  using C = Veltra8_Config;
  const Case cases[] = {
      {"ATC", cfg(&C::ATC, 1), 3, 0x8000},
      {"VC_Enable", cfg(&C::VC_Enable, 1), 4, 0x8000},
      {"VC_Mode", cfg(&C::VC_Mode, 3), 11, 0x0060},
      {"VC_Analog_Range", cfg(&C::VC_Analog_Range, 4), 11, 0x0200},
      {"Tone_Frequency", cfg(&C::Tone_Frequency, 3), 11, 0x0C00},
      {"Switch_Mode", cfg(&C::Switch_Mode, 2), 11, 0x2000},
      {"number_of_programs", cfg(&C::number_of_programs, 3), 11, 0xC000},
      {"EnableHPmode", cfg(&C::EnableHPmode, 1), 13, 0x8000},
      {"Cal_Input", cfg(&C::Cal_Input, 1), 14, 0x8000},
      {"Mic_Cal", cfg(&C::Mic_Cal, 31), 23, 0x03E0},
      {"POL", cfg(&C::POL, 3), 23, 0x0C00},
      {"POD", cfg(&C::POD, 3), 23, 0x3000},
      {"AD_Sens", cfg(&C::AD_Sens, 3), 23, 0xC000},
      {"AutoSave_Enable", cfg(&C::AutoSave_Enable, 1), 25, 0x8000},
      {"VC_Prompt_Mode bit 2", cfg(&C::VC_Prompt_Mode, 4), 26, 0x8000},
      {"VC_Prompt_Mode bit 1", cfg(&C::VC_Prompt_Mode, 2), 27, 0x8000},
      {"VC_Prompt_Mode bit 0", cfg(&C::VC_Prompt_Mode, 1), 28, 0x8000},
      {"Dir_Spacing", cfg(&C::Dir_Spacing, 7), 35, 0x00E0},
      {"Noise_Level", cfg(&C::Noise_Level, 7), 35, 0x0700},
      {"VC_Digital_Startup", cfg(&C::VC_Digital_Startup, 31), 35, 0xF800},
      {"Program_Prompt_Mode bit 1", cfg(&C::Program_Prompt_Mode, 2), 37, 0x8000},
      {"Program_Prompt_Mode bit 0", cfg(&C::Program_Prompt_Mode, 1), 38, 0x8000},
      {"Warning_Prompt_Mode bit 1", cfg(&C::Warning_Prompt_Mode, 2), 39, 0x8000},
      {"Warning_Prompt_Mode bit 0", cfg(&C::Warning_Prompt_Mode, 1), 40, 0x8000},
      {"PGM_Startup", cfg(&C::PGM_Startup, 3), 47, 0x0060},
      {"VC_Digital_Numsteps", cfg(&C::VC_Digital_Numsteps, 5), 47, 0x0280},
      {"VC_Digital_Stepsize", cfg(&C::VC_Digital_Stepsize, 5), 47, 0x1400},
      {"Tone_Level", cfg(&C::Tone_Level, 6), 47, 0xC000},
      {"MANF_ID", cfg(&C::MANF_ID, 0xC3), 59, 0xC300},
      {"reserved1", cfg(&C::reserved1, -2), 60, 0xFFFE},
      {"MANF_reserve_1", [this] { config().MANF_reserve_1 = 0x12345; }, 61, 0x2345},
      {"MANF_reserve_10", [this] { config().MANF_reserve_10 = 0xBEEF; }, 70, 0xBEEF},
      // Parameters of program 3 (block words 36..47).
      {"input_mux", par(P_input_mux, 3, 15), 36, 0x000F},
      {"preamp_gain0", par(P_preamp_gain0, 3, 7), 36, 0x0070},
      {"preamp_gain1", par(P_preamp_gain1, 3, 7), 36, 0x0380},
      {"BEQ2_gain", par(P_BEQ1_gain + 1, 3, 20), 37, 0x0280},
      {"BEQ6_gain", par(P_BEQ1_gain + 5, 3, 20), 38, 0x5000},
      {"BEQ7_gain", par(P_BEQ1_gain + 6, 3, 20), 39, 0x0014},
      {"BEQ12_gain", par(P_BEQ1_gain + 11, 3, 20), 40, 0x5000},
      {"C3_Ratio", par(P_C1_Ratio + 2, 3, 15), 41, 0x0F00},
      {"C8_Ratio", par(P_C1_Ratio + 7, 3, 15), 42, 0xF000},
      {"C4_TK", par(P_C1_TK + 3, 3, 7), 43, 0x0E00},
      {"Noise_Reduction", par(P_Noise_Reduction, 3, 4), 43, 0x4000},
      {"FBC_Enable", par(P_FBC_Enable, 3, 1), 43, 0x8000},
      {"C5_TK", par(P_C1_TK + 4, 3, 7), 44, 0x0007},
      {"C8_TK", par(P_C1_TK + 7, 3, 7), 44, 0x0E00},
      {"C1_MPO", par(P_C1_MPO, 3, 15), 45, 0x000F},
      {"C8_MPO", par(P_C1_MPO + 7, 3, 15), 46, 0xF000},
      {"TimeConstants", par(P_TimeConstants, 3, 8), 47, 0x0008},
  };
  for (const auto& c : cases) {
    params() = Veltra8_Params{};
    config() = Veltra8_Config{};
    c.set();
    v8::pack_load_pages(23);
    for (int w = 0; w < 71; ++w) {
      // The expected word is an XOR with base because some base words already carry bits. Program
      // 3's block word 36 is 0xE000 at zero records, so input_mux 15 must give 0xE00F.
      const uint16_t want = w == c.word ? static_cast<uint16_t>(base[w] ^ c.bits) : base[w];
      EXPECT_EQ(img()[w], want) << c.name << " word " << w;
    }
  }
}

}  // namespace
