// The Brisko traits on the Quorl-line engine against a recording back-end: the memory image
// word by word, read-back and clamps, frames and their packing, page plans, the single-frame
// commands, the tone and volume-control-table frames, the setters and the defaults step.
// Golden values are the protocol's worked examples.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "driver_api/write_guard.h"
#include "drivers_common/bits.h"
#include "drivers_common/quorl_line.h"

#define BRISKO_TYPES_ONLY
#include "Brisko.h"

namespace brisko {
// Declared here so the tests can build a q::Engine on the Brisko traits directly.
const dcommon::quorl::Traits& traits();
}

namespace {

using brisko::Brisko_Config;
using brisko::Brisko_Params;
namespace q = dcommon::quorl;

// Reads `width` bits, least significant first, from an array that holds one bit per byte; only bit
// 0 of each byte counts. For example, bytes {1,0,1} at first 0 and width 3 give 5.
uint32_t field(const uint8_t* bits, int first, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>(bits[first + i] & 1u) << i;
  return v;
}
// The inverse of field: bit i of v goes into bits[first + i] as a whole byte of 0 or 1,
// overwriting what was there.
void put(uint8_t* bits, int first, int width, uint32_t v) {
  for (int i = 0; i < width; ++i) bits[first + i] = (v >> i) & 1u;
}

// Answers as a Brisko aid from a 56-word memory; the reply head can be spoiled.
class TestAid final : public dcommon::Backend {
 public:
  // One decoded request. Bits 0-3 give command, 4-7 give page, 8-15 give marker, and four 16-bit
  // words start at bit 16.
  struct Frame {
    uint32_t command, page, marker;
    uint16_t nbits;
    uint16_t words[4];
  };
  // Page p covers words 4p to 4p+3, so the 56 words make pages 0-13.
  uint16_t memory[56] = {};
  uint16_t status_word = 0x588B;  // the 16-bit status reply
  // These fill bits 0-1 and 8-15 of every reply that is not a status poll.
  uint32_t reply_status = 3, reply_marker = 88;
  uint16_t reply_word0 = 0;  // word 0 of replies that carry no page
  // Compared with the log index after the frame is pushed, so the failing frame is still logged.
  int fail_frame = -1;       // this frame (0-based) gets no reply
  std::vector<Frame> log;

  int16_t open() override { return 0; }
  int16_t close() override { return 0; }
  int16_t last_error() override { return 0; }
  int16_t select_side(int16_t) override { return 0; }
  // Each request is decoded and logged before any reply is built, so pages_of sees failed frames
  // too.
  int16_t exchange(const dcommon::Transfer& t) override {
    const uint8_t* in = t.frame_bits;
    Frame f{field(in, 0, 4), field(in, 4, 4), field(in, 8, 8), t.nbits, {}};
    for (int k = 0; k < 4; ++k) f.words[k] = static_cast<uint16_t>(field(in, 16 + 16 * k, 16));
    log.push_back(f);
    // Returns 2 and leaves packed_reply untouched; this is the failure the engine sees.
    if (static_cast<int>(log.size()) - 1 == fail_frame) return 2;
    uint8_t out[80] = {};
    // A status poll is a 16-bit frame whose command and marker are both 0.
    if (t.nbits == 16 && f.command == 0 && f.marker == 0) {
      put(out, 0, 16, status_word);
    } else {
      // The head starts as 0x008B; then bits 0-1 and 8-15 are replaced. With the defaults 3 and 88
      // the result is 0x588B, the same as status_word.
      put(out, 0, 16, 0x0008B);
      put(out, 0, 2, reply_status);
      put(out, 8, 8, reply_marker);
      // A read (command 0) is answered with the four memory words of the requested page.
      if (f.command == 0) {
        for (int k = 0; k < 4; ++k) put(out, 16 + 16 * k, 16, memory[4 * f.page + k]);
      } else if (f.command == 2 || f.command == 3) {
        put(out, 16, 15, 0x7FFF);
      } else {
        // This covers every command except 0, 2 and 3, for example the VC start query, whose word
        // 0 the engine decodes.
        put(out, 16, 16, reply_word0);
      }
    }
    // The reply bits are packed MSB first into nbits bits of the transfer's reply buffer.
    dcommon::pack_bits(dcommon::BitOrder::MsbFirst, out, t.packed_reply, t.nbits);
    return 0;
  }
  // Returns the pages of logged frames that carry `command`, in the order sent, with repeats kept.
  std::vector<int> pages_of(uint32_t command) const {
    std::vector<int> v;
    for (const Frame& f : log)
      if (f.command == command) v.push_back(static_cast<int>(f.page));
    return v;
  }
  // Word 51 becomes the wrapping 16-bit sum of words 0-50; words 52-55 are outside the sum.
  void seal() {
    uint16_t sum = 0;
    for (int i = 0; i < 51; ++i) sum = static_cast<uint16_t>(sum + memory[i]);
    memory[51] = sum;
  }
};

// aid is declared before e, so it is constructed first and destroyed last, and the engine's
// back-end pointer stays valid for the engine's whole life.
struct Rig {
  TestAid aid;
  q::Engine e{brisko::traits(), dcommon::LinkConfig{}};
  Rig() {
    e.link().add_backend(dcommon::kIfTavix, &aid);
    e.link().set_interface(dcommon::kIfTavix);
    EXPECT_EQ(e.initialize(), 0);
  }
  // Views the engine's side-0 parameter storage as the Brisko record; the config accessor does the
  // same for configuration.
  Brisko_Params& p() { return *reinterpret_cast<Brisko_Params*>(e.params[0]); }
  Brisko_Config& c() { return *reinterpret_cast<Brisko_Config*>(e.config[0]); }
  const uint16_t* image() { return e.image().side(0); }
  // Value-initialises both records, so the default values that initialize set no longer show in
  // the packed words.
  void zero() {
    p() = Brisko_Params{};
    c() = Brisko_Config{};
  }
};

// ---- The memory image -----------------------------------------------------------------------

TEST(BriskoImage, AllZeroRecordsPackTheMatrixCodeAndChecksum) {
  Rig r;
  r.zero();
  r.e.pack_image();
  for (int w = 0; w < 52; ++w) {
    // A matrix gain of 0 packs to 0x0E00 in each program's matrix word. The checksum is then 5 ×
    // 0x0E00 = 0x4600.
    const bool program_word_a = w == 0 || w == 8 || w == 15 || w == 23 || w == 31;
    EXPECT_EQ(r.image()[w], program_word_a ? 0x0E00 : w == 51 ? 0x4600 : 0) << "word " << w;
  }
  // Packing writes the checksum back into the config record as well as into the image.
  EXPECT_EQ(static_cast<uint16_t>(r.c().reserved4), 0x4600);
}

TEST(BriskoImage, FieldsLandInTheirWords) {
  struct Case {
    const char* what;
    void (*set)(Brisko_Params&, Brisko_Config&);
    int word;
    uint16_t expected;
  };
  // Each case changes fields of zeroed records and checks one image word. For example, matrix 47
  // gives 0x0140 (5 << 6), and noise reduction 1 and 2 gives 1 | 2 << 3.
  const Case cases[] = {
      {"matrix 47", [](Brisko_Params& p, Brisko_Config&) { p.matrix_gain[0] = 47; }, 0, 0x0140},
      {"matrix 42", [](Brisko_Params& p, Brisko_Config&) { p.matrix_gain[0] = 42; }, 0, 0x0000},
      {"matrix 5", [](Brisko_Params& p, Brisko_Config&) { p.matrix_gain[0] = 5; }, 0, 0x0E00 | 5 << 6},
      {"program 2 time constant and input",
       [](Brisko_Params& p, Brisko_Config&) {
         // Each of the two 4-bit fields fills one end nibble of word 15; matrix 42 keeps the
         // middle bits zero.
         p.time_const[2] = 15;
         p.input_mux[2] = 15;
         p.matrix_gain[2] = 42;
       },
       15, 0xF00F},
      {"spacing and calibration", [](Brisko_Params&, Brisko_Config& c) { c.Mic_Cal = 31; c.Dir_Spacing = 7; }, 22,
       0x0FF0},
      {"maker", [](Brisko_Params&, Brisko_Config& c) { c.MANF_ID = 0xA5; }, 30, 0xA500},
      {"programs", [](Brisko_Params&, Brisko_Config& c) { c.number_of_programs = 3; }, 7, 0xC000},
      {"noise reduction of programs 0 and 1", [](Brisko_Params& p, Brisko_Config&) { p.Noise_Reduction[0] = 1; p.Noise_Reduction[1] = 2; }, 7, 0x0009},
      {"noise reduction of program 4", [](Brisko_Params& p, Brisko_Config&) { p.Noise_Reduction[4] = 3; }, 30, 0x0003},
      {"program 1 bands 1-3, feedback",
       [](Brisko_Params& p, Brisko_Config&) {
         // In word 9 the expected value puts band 1 in bits 0-4, band 2 in 5-9, band 3 in 10-14
         // and feedback in bit 15.
         p.BEQ1_gain[1] = 20;
         p.BEQ2_gain[1] = 1;
         p.BEQ3_gain[1] = 2;
         p.FBC_Enable[1] = 1;
       },
       9, 20 | 1 << 5 | 2 << 10 | 0x8000},
      {"program 4 thresholds and MPO",
       [](Brisko_Params& p, Brisko_Config&) {
         // In word 37 the expected value puts CA at bit 0, CD at bit 9 and MPO at bit 12.
         p.CA_threshold[4] = 1;
         p.CD_threshold[4] = 6;
         p.MPO_level[4] = 11;
       },
       37, 1 | 6 << 9 | 11 << 12},
      {"reserve word 4", [](Brisko_Params&, Brisko_Config& c) { c.MANF_reserve_4 = 65535; }, 44, 0xFFFF},
      // A negative value stays inside its field: band 2 at -1 fills bits 5-9 only.
      {"negative band", [](Brisko_Params& p, Brisko_Config&) { p.BEQ2_gain[0] = -1; }, 1, 0x03E0},
      {"negative threshold", [](Brisko_Params& p, Brisko_Config&) { p.CB_threshold[0] = -1; }, 6, 0x0038},
  };
  // A fresh Rig for each case keeps one case's fields out of the next case's word.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    r.zero();
    // Matrix gain 42 packs to zero, so the program words hold only what the case sets.
    r.p().matrix_gain[0] = r.p().matrix_gain[1] = r.p().matrix_gain[2] = 42;
    r.p().matrix_gain[3] = r.p().matrix_gain[4] = 42;
    c.set(r.p(), r.c());
    r.e.pack_image();
    EXPECT_EQ(r.image()[c.word], c.expected);
  }
}

// A full read: every page unpacked, the clamps applied (they equal the setter limits, so the
// record read passes the setters), page 13 read but never loaded.
TEST(BriskoImage, ReadBackRulesAndClamps) {
  Rig r;
  r.aid.memory[0] = 7 << 6;                   // fine step 7, coarse 0: 49
  r.aid.memory[6] = 7 | 3 << 3;               // program 0 thresholds 7 and 3
  r.aid.memory[7] = 7 << 4;                   // VC range 7
  // Word 38 comes back whole, so reserved1 reads as 0x8001 even though that is negative as an
  // int16.
  r.aid.memory[38] = 0x8001;
  r.aid.memory[44] = 0xFFFF;
  // The value 40 in word 53, on page 13, comes back as VC_pos 31, which is the clamp.
  r.aid.memory[53] = 40;
  r.aid.memory[54] = 0x5555;
  // The checksum is sealed after the edits; words 53 and 54 lie outside it, so they do not affect
  // it.
  r.aid.seal();
  ASSERT_EQ(r.e.read(-1), 0);
  EXPECT_EQ(r.aid.pages_of(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  // The fine step of 7 decodes to 49, which is clamped to 47.
  EXPECT_EQ(r.p().matrix_gain[0], 47);
  // CA's 7 is clamped to 6; CB's 3 is already in range.
  EXPECT_EQ(r.p().CA_threshold[0], 6);
  EXPECT_EQ(r.p().CB_threshold[0], 3);
  EXPECT_EQ(r.c().VC_Range, 5);
  EXPECT_EQ(static_cast<uint16_t>(r.c().reserved1), 0x8001);
  EXPECT_EQ(r.c().MANF_reserve_4, 65535);
  EXPECT_EQ(r.c().VC_pos, 31);
  EXPECT_EQ(r.image()[54], 0x5555);
  Brisko_Params p = r.p();
  Brisko_Config c = r.c();
  // Setting the records back shows that each clamped value passes the setter limits.
  EXPECT_EQ(r.e.set_params(1, &p), 0);
  EXPECT_EQ(r.e.set_config(1, &c), 0);

  // What the clamps changed goes back (pages 0 and 1, and the checksum's page); then nothing
  // has changed: no frame. Band 12 of program 1 (word 12): pages 3 and 12.
  r.aid.log.clear();
  ASSERT_EQ(r.e.load(-2), 0);
  EXPECT_EQ(r.aid.pages_of(1), (std::vector<int>{0, 1, 12}));
  r.aid.log.clear();
  // A second differential load right after the first finds every page equal to the last loaded
  // image.
  ASSERT_EQ(r.e.load(-2), 0);
  EXPECT_TRUE(r.aid.log.empty());
  r.p().BEQ12_gain[1] = 3;
  ASSERT_EQ(r.e.load(-2), 0);
  EXPECT_EQ(r.aid.pages_of(1), (std::vector<int>{3, 12}));
}

TEST(BriskoImage, FailedReadLeavesRecordsAndImage) {
  Rig r;
  r.aid.memory[2] = 0x1234;
  r.aid.seal();
  // Flipping one bit of the stored checksum makes the read return 6.
  r.aid.memory[51] ^= 1;
  const Brisko_Params p = r.p();
  // A copy of the image taken before the read, to show that a failed read writes nothing into it.
  std::vector<uint16_t> image(r.image(), r.image() + 56);
  EXPECT_EQ(r.e.read(-1), 6);
  EXPECT_EQ(std::memcmp(&p, &r.p(), sizeof p), 0);
  EXPECT_EQ(std::vector<uint16_t>(r.image(), r.image() + 56), image);
  r.aid.seal();
  r.aid.reply_status = 1;  // status bits spoilt
  EXPECT_EQ(r.e.read(-1), 2);
  // The log was not cleared after the checksum failure, so the count includes that earlier read.
  EXPECT_EQ(r.aid.log.size(), 15u) << "the first reply ends the read";
}

// ---- Frames -----------------------------------------------------------------------------------

TEST(BriskoFrames, LoadOfPageFivePackedPerInterface) {
  struct Case {
    int16_t interface;
    uint8_t b0, b1;
  };
  // Interfaces 0 and 5 pack MSB first: command 1, page 5 and marker 7 give 0x8A for byte 0.
  // Interface 3 gives the bit-reversed bytes (0x8A becomes 0x51 and 0x1A becomes 0x58).
  for (const Case& c : {Case{0, 0x8A, 0x1A}, Case{3, 0x51, 0x58}, Case{5, 0x8A, 0x1A}}) {
    // No back-end is added, because build_frame only packs and never exchanges.
    q::Engine e{brisko::traits(), dcommon::LinkConfig{}};
    e.link().set_interface(c.interface);
    uint8_t packed[10] = {};
    e.build_frame(q::kLoad, 5, 7, packed);
    EXPECT_EQ(packed[0], c.b0) << c.interface;
    EXPECT_EQ(packed[1], c.b1) << c.interface;
  }
}

TEST(BriskoFrames, StatusReplies) {
  struct Case {
    uint16_t word;
    int16_t connected;
  };
  // Marker 0x58 gives 0. The markers 0x5A, 0x55 and 0x59 give 10. A spoiled status bit, marker
  // 0x56 or an all-ones line gives 2.
  for (const Case& c : {Case{0x588B, 0}, Case{0x5A8B, 10}, Case{0x558B, 10}, Case{0x598B, 10},
                        Case{0x588A, 2}, Case{0x568B, 2}, Case{0xFFFF, 2}}) {
    Rig r;
    r.aid.status_word = c.word;
    EXPECT_EQ(r.e.connected(), c.connected) << std::hex << c.word;
    // connected() sends only the 16-bit status poll.
    EXPECT_EQ(r.aid.log.back().nbits, 16);
  }
}

TEST(BriskoFrames, ReplyMarkersOfTheLineAreAccepted) {
  for (uint32_t marker : {88u, 90u, 85u, 89u, 86u}) {
    Rig r;
    r.aid.reply_marker = marker;
    // Marker 86 is the only one in the list that get_eeprom_data refuses.
    EXPECT_EQ(r.e.get_eeprom_data(), marker == 86 ? 2 : 0) << marker;
  }
}

TEST(BriskoFrames, LoadPlans) {
  struct Case {
    int16_t page;
    std::vector<int> pages;
  };
  // Program n is loaded as pages 2n-1 to 2n+1 (program 0 as pages 0 and 1), each followed by
  // checksum page 12. Page 5 and negative pages other than -1 are refused with 3, and nothing is
  // sent.
  const Case cases[] = {{-1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                        {0, {0, 1, 12}},
                        {1, {1, 2, 3, 12}},
                        {2, {3, 4, 5, 12}},
                        {3, {5, 6, 7, 12}},
                        {4, {7, 8, 9, 12}},
                        {5, {}},
                        {-3, {}}};
  for (const Case& c : cases) {
    Rig r;
    // MANF_ID is packed into the high byte of word 30, which shows that packing happens even when
    // the page is refused.
    r.c().MANF_ID = 0x33;
    EXPECT_EQ(r.e.load(c.page), c.pages.empty() ? 3 : 0) << c.page;
    EXPECT_EQ(r.aid.pages_of(1), c.pages) << c.page;
    // Packed before the page is judged.
    EXPECT_EQ(r.image()[30] >> 8, 0x33) << c.page;
  }
}

TEST(BriskoFrames, FailedProgramLoadStopsAndKeepsTheLastLoadedImage) {
  Rig r;
  ASSERT_EQ(r.e.load(-1), 0);
  r.p().BEQ1_gain[1] = 3;  // page 2
  r.p().input_mux[1] = 2;  // page 2
  r.p().CA_ratio[1] = 4;   // page 3
  r.aid.log.clear();
  // The second frame, page 2, gets no reply; the load returns 2 and stops, so page 3 is never
  // sent.
  r.aid.fail_frame = 1;
  EXPECT_EQ(r.e.load(1), 2);
  EXPECT_EQ(r.aid.pages_of(1), (std::vector<int>{1, 2}));
  r.aid.fail_frame = -1;
  r.aid.log.clear();
  // Pages 2 and 3 still differ from the last loaded image, and page 1 was never changed, so only
  // 2, 3 and 12 go.
  ASSERT_EQ(r.e.load(-2), 0);
  EXPECT_EQ(r.aid.pages_of(1), (std::vector<int>{2, 3, 12}));
}

TEST(BriskoFrames, SingleFrameCommands) {
  Rig r;
  r.e.sides.active_program[0] = 2;
  ASSERT_EQ(r.e.audio_on(2), 0);
  // With program 2 active, word 0 of the audio-on frame carries 3.
  EXPECT_EQ(r.aid.log.back().words[0], 3);
  ASSERT_EQ(r.e.set_vc_start(17), 0);
  TestAid::Frame f = r.aid.log.back();
  EXPECT_EQ(f.command, 6u);
  EXPECT_EQ(f.page, 0u);
  EXPECT_EQ(f.words[0], 17);
  // The VC start frame is command 6 on page 0, with the start in word 0 and 6 in word 1; starts
  // outside 0-31 are refused with 3.
  EXPECT_EQ(f.words[1], 6);
  EXPECT_EQ(r.e.set_vc_start(32), 3);
  EXPECT_EQ(r.e.set_vc_start(-1), 3);
  // The validation mode travels as the page of command 12; 2 is refused.
  ASSERT_EQ(r.e.set_validation_mode(1), 0);
  f = r.aid.log.back();
  EXPECT_EQ(f.command, 12u);
  EXPECT_EQ(f.page, 1u);
  EXPECT_EQ(r.e.set_validation_mode(2), 3);
  ASSERT_EQ(r.e.test_tone(300), 0);
  f = r.aid.log.back();
  EXPECT_EQ(f.command, 9u);
  EXPECT_EQ(f.page, 0u);
  // Only the low byte of the count is sent, so 300 goes out as 44.
  EXPECT_EQ(f.words[0], 300 & 0xFF);
  ASSERT_EQ(r.e.mute(), 0);
  EXPECT_EQ(r.aid.log.back().nbits, 16);
  EXPECT_EQ(r.aid.log.back().marker, 88u);
  // send_command refuses command numbers 5 and 14 with 3.
  EXPECT_EQ(r.e.send_command(5, 0), 3);
  EXPECT_EQ(r.e.send_command(14, 0), 3);
}

TEST(BriskoFrames, VcStartDecode) {
  struct Case {
    uint16_t word;
    int16_t result, start;
  };
  // A reply of 40 is clamped to 31, and 0xFFF0 gives 0.
  for (const Case& c : {Case{0, 0, 0}, Case{17, 0, 17}, Case{40, 0, 31}, Case{0xFFF0, 0, 0}}) {
    Rig r;
    r.aid.reply_word0 = c.word;
    int16_t start = -5;
    EXPECT_EQ(r.e.get_vc_start(&start), c.result);
    EXPECT_EQ(start, c.start) << c.word;
    EXPECT_EQ(r.aid.log.back().words[1], 6);
  }
  Rig r;
  // A spoiled status makes the query return 3 and leaves the caller's value unset.
  r.aid.reply_status = 2;
  int16_t start = -5;
  EXPECT_EQ(r.e.get_vc_start(&start), 3);
  EXPECT_EQ(start, -5);
}

// Tone and table frames refuse a reply unless both its status bits and its marker are the
// aid's: a line stuck at ones is no aid.
TEST(BriskoFrames, ToneAndTableReplies) {
  struct Case {
    uint32_t status, marker;
    int16_t result;
  };
  // Only status 3 with marker 88 is accepted; a 90 marker, accepted by other commands, is refused
  // here.
  for (const Case& c : {Case{3, 88, 0}, Case{1, 88, 2}, Case{3, 90, 2}, Case{3, 255, 2}, Case{0, 0, 2}}) {
    SCOPED_TRACE(testing::Message() << c.status << " " << c.marker);
    Rig r;
    r.aid.reply_status = c.status;
    r.aid.reply_marker = c.marker;
    EXPECT_EQ(r.e.play_tone(3, 10, 500), c.result);
    int16_t table[32] = {};
    EXPECT_EQ(r.e.load_vc_table(table), c.result);
    // A refused reply ends the table at its first frame, so nine table frames mean success.
    EXPECT_EQ(r.aid.pages_of(11).size(), c.result == 0 ? 9u : 1u);
  }
}

TEST(BriskoFrames, ToneArgumentsAndFrame) {
  struct Case {
    int16_t freq, level, duration, result;
  };
  // The accepted ranges are frequency 0-7, level 0-10 and duration 0-32767; a refused argument
  // sends no frame.
  for (const Case& c : {Case{0, 0, 0, 0}, Case{7, 10, 32767, 0}, Case{8, 0, 0, 3}, Case{-1, 0, 0, 3},
                        Case{0, 11, 0, 3}, Case{0, -1, 0, 3}, Case{0, 0, -1, 3}}) {
    Rig r;
    EXPECT_EQ(r.e.play_tone(c.freq, c.level, c.duration), c.result) << c.freq << " " << c.level << " " << c.duration;
    EXPECT_EQ(r.aid.log.size(), c.result == 0 ? 1u : 0u);
  }
  Rig r;
  ASSERT_EQ(r.e.play_tone(5, 9, 1200), 0);
  const TestAid::Frame f = r.aid.log.back();
  EXPECT_EQ(f.command, 13u);
  EXPECT_EQ(f.marker, 88u);
  // The tone is one 80-bit frame with command 13: frequency, level and duration in words 0-2, and
  // word 3 zero.
  EXPECT_EQ(f.nbits, 80);
  EXPECT_EQ(f.words[0], 5);
  EXPECT_EQ(f.words[1], 9);
  EXPECT_EQ(f.words[2], 1200);
  EXPECT_EQ(f.words[3], 0);
}

TEST(BriskoFrames, VcTableInNineFrames) {
  Rig r;
  int16_t table[32];
  // The -1 in the last entry makes the 16-bit sum wrap; 1000 × 30 = 30000 still fits an int16.
  for (int i = 0; i < 32; ++i) table[i] = static_cast<int16_t>(i == 31 ? -1 : 1000 * i);
  ASSERT_EQ(r.e.load_vc_table(table), 0);
  ASSERT_EQ(r.aid.log.size(), 9u);
  uint16_t sum = 0;
  for (int16_t v : table) sum = static_cast<uint16_t>(sum + static_cast<uint16_t>(v));
  // Frames 0-7 carry four entries each, with the frame index as page. Frame 8 carries the wrapping
  // sum, then 6, then 0.
  for (int i = 0; i < 9; ++i) {
    const TestAid::Frame& f = r.aid.log[static_cast<size_t>(i)];
    EXPECT_EQ(f.command, 11u);
    EXPECT_EQ(f.page, static_cast<uint32_t>(i));
    EXPECT_EQ(f.marker, 88u);
    if (i < 8) {
      for (int k = 0; k < 4; ++k) EXPECT_EQ(f.words[k], static_cast<uint16_t>(table[4 * i + k]));
    } else {
      EXPECT_EQ(f.words[0], sum);
      EXPECT_EQ(f.words[1], 6);
      EXPECT_EQ(f.words[2], 0);
    }
  }
  r.aid.log.clear();
  // The fifth frame gets no reply; the load returns 2 and sends no further frame.
  r.aid.fail_frame = 4;
  EXPECT_EQ(r.e.load_vc_table(table), 2);
  EXPECT_EQ(r.aid.log.size(), 5u);
}

// ---- Setters and defaults ----------------------------------------------------------------------

TEST(BriskoSetters, ParameterLimits) {
  struct Case {
    int j, program;
    int16_t value, result;
  };
  const Case cases[] = {
      {24, 4, 48, 3}, {24, 4, 47, 0}, {24, 0, -5, 3}, {6, 0, 7, 3},  {6, 3, 6, 0},  {10, 0, 16, 3},
      {10, 0, 15, 0}, {0, 0, 16, 3},  {1, 0, 4, 3},   {12, 2, 21, 3}, {23, 4, 20, 0}, {25, 0, 12, 3},
      {26, 1, 2, 3},  {11, 0, 4, 3},  {2, 4, 16, 3},  {0, 4, -1, 3},
  };
  for (const Case& c : cases) {
    Rig r;
    Brisko_Params p = r.p();
    // The record is indexed as rows of five int16 programs: field j of program k is entry 5j + k,
    // so j 24 with program 4 is entry 124.
    reinterpret_cast<int16_t*>(&p)[5 * c.j + c.program] = c.value;
    const Brisko_Params before = r.p();
    EXPECT_EQ(r.e.set_params(1, &p), c.result) << "field " << c.j << " program " << c.program << " " << c.value;
    // A refused record leaves the stored one unchanged; an accepted one is stored exactly as
    // given.
    EXPECT_EQ(std::memcmp(&r.p(), c.result == 0 ? &p : &before, sizeof p), 0);
  }
  Rig r;
  Brisko_Params p{};
  // Side 2 is refused with 7.
  EXPECT_EQ(r.e.set_params(2, &p), 7);
}

TEST(BriskoSetters, ConfigLimitsAndWriteGuard) {
  struct Case {
    const char* what;
    void (*set)(Brisko_Config&);
    int16_t result;
  };
  // The limits are checked before the guard: spacing 8 is refused without it. The reserve accepts
  // -32768 to 65535.
  const Case cases[] = {
      {"VC range 6", [](Brisko_Config& c) { c.VC_Range = 6; }, 3},
      {"VC range 5", [](Brisko_Config& c) { c.VC_Range = 5; }, 0},
      {"spacing 8 unguarded", [](Brisko_Config& c) { c.Dir_Spacing = 8; }, 3},
      {"reserve 65536", [](Brisko_Config& c) { c.MANF_reserve_3 = 65536; }, 3},
      {"reserve 65535", [](Brisko_Config& c) { c.MANF_reserve_3 = 65535; }, 0},
      {"reserve -1", [](Brisko_Config& c) { c.MANF_reserve_3 = -1; }, 0},
      {"reserve -32769", [](Brisko_Config& c) { c.MANF_reserve_3 = -32769; }, 3},
      {"negative programs", [](Brisko_Config& c) { c.number_of_programs = -1; }, 3},
      {"programs 4", [](Brisko_Config& c) { c.number_of_programs = 4; }, 3},
      {"major 256", [](Brisko_Config& c) { c.AlgVer_Major = 256; }, 3},
      {"reserved words whole", [](Brisko_Config& c) { c.reserved2 = -32768; c.reserved4 = -1; }, 0},
  };
  for (const Case& c : cases) {
    Rig r;
    Brisko_Config cfg = r.c();
    c.set(cfg);
    EXPECT_EQ(r.e.set_config(1, &cfg), c.result) << c.what;
  }

  // Without the guard value the six guarded words keep theirs; every other field is taken.
  Rig r;
  r.c().Mic_Cal = 4;
  r.c().Dir_Spacing = 2;
  // Values are set directly on the record, bypassing the setter, so the later checks can tell
  // which guarded fields were kept.
  r.c().reserved1 = 7;
  Brisko_Config cfg = r.c();
  cfg.Mic_Cal = 20;
  cfg.Dir_Spacing = 5;
  cfg.Cal_Input = 1;
  cfg.reserved1 = 11;
  cfg.reserved2 = 12;
  cfg.reserved3 = 13;
  cfg.reserved4 = 14;
  cfg.Tone_Level = 2;
  ASSERT_EQ(r.e.set_config(1, &cfg), 0);
  EXPECT_EQ(r.c().Mic_Cal, 4);
  EXPECT_EQ(r.c().Dir_Spacing, 2);
  EXPECT_EQ(r.c().Cal_Input, 0);
  EXPECT_EQ(r.c().reserved1, 7);
  EXPECT_EQ(r.c().reserved2, 0);
  EXPECT_EQ(r.c().reserved3, 0);
  EXPECT_EQ(r.c().reserved4, 14);
  EXPECT_EQ(r.c().Tone_Level, 2);
  // The guard field is stored as 0 after each set, so the guard must be given again on every call.
  EXPECT_EQ(r.c().test, 0);
  // With the guard value, the guarded fields are taken from the caller.
  cfg.test = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
  ASSERT_EQ(r.e.set_config(1, &cfg), 0);
  EXPECT_EQ(r.c().Mic_Cal, 20);
  EXPECT_EQ(r.c().Dir_Spacing, 5);
  EXPECT_EQ(r.c().Cal_Input, 1);
  EXPECT_EQ(r.c().reserved1, 11);
  EXPECT_EQ(r.c().reserved3, 13);
  EXPECT_EQ(r.c().test, 0);
}

TEST(BriskoSetters, DefaultsFillTheCurrentSidesRecordsAndBothSidesCurves) {
  q::Engine e{brisko::traits(), dcommon::LinkConfig{}};
  e.params[0][0] = 9;
  e.config[0][0] = 2;
  // Entry 4 of side 1's parameters is input_mux program 4, and the check at 528 shows that
  // init_defaults leaves it alone.
  e.params[1][4] = 3;  // program 4 of input_mux keeps its value
  // Defaults go to the selected side; side 0's records keep 9 and 2.
  e.link().set_side(1);
  e.init_defaults();
  EXPECT_EQ(e.params[0][0], 9);
  EXPECT_EQ(e.config[0][0], 2);
  const auto& p = *reinterpret_cast<const Brisko_Params*>(e.params[1]);
  const auto& c = *reinterpret_cast<const Brisko_Config*>(e.config[1]);
  EXPECT_EQ(p.input_mux[0], 1);
  EXPECT_EQ(p.input_mux[4], 3);
  EXPECT_EQ(p.CA_threshold[3], 6);
  EXPECT_EQ(p.time_const[2], 8);
  EXPECT_EQ(p.BEQ7_gain[1], 12);
  EXPECT_EQ(p.matrix_gain[0], 15);
  EXPECT_EQ(p.MPO_level[3], 1);
  EXPECT_EQ(c.reserved1, 7);
  EXPECT_EQ(e.platform_id[1], 7);
  EXPECT_EQ(e.sides.mic[1][30], -53.0f);
  EXPECT_FLOAT_EQ(e.sides.rec[1][0], 106.2f);
  EXPECT_FLOAT_EQ(e.sides.rec[1][64], 66.7f);
  // The other side keeps its records but gets the built-in curves as well.
  EXPECT_EQ(e.sides.mic[0][30], -53.0f);
  EXPECT_FLOAT_EQ(e.sides.rec[0][0], 106.2f);
  EXPECT_FLOAT_EQ(e.sides.rec[0][64], 66.7f);

  // The test settings go into programs 0-3 of the side; program 4 keeps its own.
  ASSERT_EQ(e.set_to_test(1, 0), 0);
  EXPECT_EQ(p.CD_threshold[3], 1);
  EXPECT_EQ(p.BEQ12_gain[0], 17);
  EXPECT_EQ(p.matrix_gain[2], 12);
  EXPECT_EQ(p.time_const[1], 0);
  EXPECT_EQ(p.input_mux[4], 3);
}

}  // namespace
