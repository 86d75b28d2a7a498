// The Quorl-line engine with each driver's traits against a recording back-end that answers
// as a small aid: frames, markers and replies, the memory image word by word, the page plans
// of every command, reads that fail, and detection. Golden values are the protocol's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers_common/bits.h"
#include "drivers_common/quorl_line.h"
#include "drivers_common/record_value.h"
#include "identity/identity.h"

#define QUORLNR_TYPES_ONLY
#include "QuorlNR.h"
#define QUORL_TYPES_ONLY
#include "Quorl.h"
#define QUORLDP8_TYPES_ONLY
#include "QuorlDP8.h"
#define KELVADE_TYPES_ONLY
#include "Kelvade.h"

namespace quorlnr { const dcommon::quorl::Traits& traits(); }
namespace quorl { const dcommon::quorl::Traits& traits(); }
namespace quorldp8 { const dcommon::quorl::Traits& traits(); }
namespace kelvade { const dcommon::quorl::Traits& traits(); }

namespace {

using dcommon::quorl::Engine;
using dcommon::quorl::Traits;
namespace q = dcommon::quorl;

// Reads width one-bit entries starting at first, entry i becoming bit i of the result, so fields
// are LSB-first in the unpacked array; only the low bit of each byte counts. For example, entries
// {1,0,1} with width 3 give 5.
uint32_t field(const uint8_t* bits, int first, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>(bits[first + i] & 1u) << i;
  return v;
}
// The inverse of field: writes bit i of v as a 0 or 1 entry at first+i, and any bits of v above
// width are dropped.
void put(uint8_t* bits, int first, int width, uint32_t v) {
  for (int i = 0; i < width; ++i) bits[first + i] = (v >> i) & 1u;
}
// Fills the 16-entry reply head: the fixed eight entries, then the marker LSB-first in entries 8
// to 15. The engine's acceptance of a reply depends on this marker.
void status_head(uint8_t* bits, uint8_t marker) {
  static constexpr uint8_t kHead[8] = {1, 1, 0, 1, 0, 0, 0, 1};
  std::memcpy(bits, kHead, 8);
  put(bits, 8, 8, marker);
}

// A back-end that answers every frame as an aid of the line would: 13 pages of memory,
// four identity frames, a status answer, acknowledgements; it logs what it got.
class TestAid final : public dcommon::Backend {
 public:
  // One request as the aid decodes it: command in bits 0-3, index in bits 4-7, marker in bits
  // 8-15, and four 16-bit words from bit 16; nbits is the transfer length as passed in.
  struct Frame {
    uint32_t command, index, marker;
    uint16_t nbits;
    uint16_t words[4];
  };
  // Written into the head of every reply except the status answer; tests set it to values such as
  // 91 to make replies unacceptable to the driver.
  uint8_t reply_marker = 86;  // accepted by every driver of the line
  // Head marker of the answer to a status request, which the engine maps to a family result in
  // connected and detection.
  uint8_t status_marker = 80;
  // Thirteen pages of four words: page p holds words 4p to 4p+3, and the frame index is taken
  // modulo 13.
  uint16_t memory[52] = {};
  // Four identity frames of four words each, chosen by the low two bits of a detect frame's index.
  uint16_t identity[4][4] = {};
  // Returned in the first word of every kGetStatus answer.
  uint16_t boot_word = 0;
  // Checked after the frame is logged. With 5, the frames at positions 0 to 4 are answered, the
  // sixth gets 2, and so does every frame after it.
  int fail_from = -1;  // frames from this one on get no reply
  // A frame whose command equals this value gets 2 and no reply, but it is still logged.
  int fail_command = -1;  // frames of this command get no reply
  // Every frame received, including the unanswered ones, so tests can count frames up to a
  // failure.
  std::vector<Frame> log;

  // The link calls on the back-end other than exchange always succeed, so only exchange decides
  // outcomes.
  int16_t open() override { return 0; }
  int16_t close() override { return 0; }
  int16_t last_error() override { return 0; }
  int16_t select_side(int16_t) override { return 0; }
  // Decodes and logs the frame before the failure checks, so a failing frame is recorded. A
  // failing load returns before its memcpy and leaves memory unchanged.
  int16_t exchange(const dcommon::Transfer& t) override {
    const uint8_t* in = t.frame_bits;
    Frame f{field(in, 0, 4), field(in, 4, 4), field(in, 8, 8), t.nbits, {}};
    for (int k = 0; k < 4; ++k) f.words[k] = static_cast<uint16_t>(field(in, 16 + 16 * k, 16));
    log.push_back(f);
    if (fail_from >= 0 && static_cast<int>(log.size()) > fail_from) return 2;
    if (static_cast<int>(f.command) == fail_command) return 2;
    uint8_t out[80] = {};
    // A status request is recognised by a 16-bit length with zero command and marker; the index is
    // not checked.
    if (t.nbits == 16 && f.command == 0 && f.marker == 0) {
      status_head(out, status_marker);
    } else {
      status_head(out, reply_marker);
      // Computed for every command; only read and load use the page.
      uint16_t* page = &memory[4 * (f.index % 13)];
      switch (f.command) {
        case q::kRead:
          for (int k = 0; k < 4; ++k) put(out, 16 + 16 * k, 16, page[k]);
          break;
        // A load stores the frame's four words in the page, and the reply carries only the head.
        case q::kLoad: std::memcpy(page, f.words, sizeof f.words); break;
        case q::kLock:
        // Lock and audio-on are acknowledged with fifteen one bits after the head.
        case q::kAudioOn: put(out, 16, 15, 0x7FFF); break;
        case q::kDetect:
          for (int k = 0; k < 4; ++k) put(out, 16 + 16 * k, 16, identity[f.index & 3][k]);
          break;
        case q::kGetStatus: put(out, 16, 16, boot_word); break;
        default: break;
      }
    }
    // Packs only the first nbits entries of out, MSB-first, into the caller's reply buffer. A
    // 16-bit frame therefore gets just the head.
    dcommon::pack_bits(dcommon::BitOrder::MsbFirst, out, t.packed_reply, t.nbits);
    return 0;
  }
  // Indices of the logged frames of one command, in the order they were sent; this shows a
  // command's page plan.
  std::vector<int> pages_of(uint32_t command) const {
    std::vector<int> v;
    for (const Frame& f : log)
      if (f.command == command) v.push_back(static_cast<int>(f.index));
    return v;
  }
};

// The engine of one driver, its interface the test aid, opened.
struct Rig {
  // Declared before e, so the aid is built first and destroyed last and outlives the engine that
  // is given its address.
  TestAid aid;
  Engine e;
  // The aid is registered under the Tavix slot and that interface is selected, so every exchange
  // of the engine reaches it.
  explicit Rig(const Traits& t) : e(t, dcommon::LinkConfig{}) {
    e.link().add_backend(dcommon::kIfTavix, &aid);
    e.link().set_interface(dcommon::kIfTavix);
    EXPECT_EQ(e.initialize(), 0);
  }
  // A reference into side 0's config record at a byte offset; writing through it changes the
  // engine's record directly.
  int16_t& cfg(uint16_t offset) { return e.config_word(0, offset); }
};

// A driver's name with the function that returns its traits, so each test can run over all four
// drivers.
struct Named {
  const char* name;
  const Traits& (*traits)();
};
const Named kDrivers[] = {{"QuorlNR", quorlnr::traits}, {"Quorl", quorl::traits},
                          {"QuorlDP8", quorldp8::traits}, {"Kelvade", kelvade::traits}};

// ---- Frames, markers, replies ------------------------------------------------------------------

TEST(QuorlLineFrames, MarkersAndPayloads) {
  // Each case sets a side's platform id and gives the marker expected on audio-on frames and the
  // mute marker. For example, QuorlNR sends 80 for ids 16 and 22 but 86 for id 9.
  struct Case { int driver; int16_t id; uint32_t marker, mute; } cases[] = {
      {0, 16, 80, 80}, {0, 22, 80, 80}, {0, 9, 86, 80}, {1, 9, 86, 86}, {1, 15, 86, 86},
      {2, 13, 80, 80}, {2, 9, 80, 80},  {3, 16, 80, 81}, {3, 18, 81, 81}, {3, 9, 86, 81}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << kDrivers[c.driver].name << " id " << c.id);
    // A fresh rig per case, so the log, the markers and the ids of one case do not reach the next.
    Rig r(kDrivers[c.driver].traits());
    r.e.platform_id[0] = c.id;
    ASSERT_EQ(r.e.audio_on(4), 0);
    EXPECT_EQ(r.aid.log.back().marker, c.marker);
    EXPECT_EQ(r.aid.log.back().words[0], 5) << "program 4 travels as 5";
    ASSERT_EQ(r.e.lock(), 0);
    EXPECT_EQ(r.aid.log.back().words[0], 6);
    EXPECT_EQ(r.aid.log.back().nbits, 80);
    ASSERT_EQ(r.e.test_tone(3), 0);
    EXPECT_EQ(r.aid.log.back().index, 3u);
    EXPECT_EQ(r.aid.log.back().words[0], 3);
    r.aid.reply_marker = static_cast<uint8_t>(c.mute);  // the acknowledgement head carries it
    EXPECT_EQ(r.e.mute(), 0);
    EXPECT_EQ(r.aid.log.back().command, 15u);
    EXPECT_EQ(r.aid.log.back().marker, c.mute);
    EXPECT_EQ(r.aid.log.back().nbits, 16);
    r.aid.reply_marker = 86;
    // connected sends a bare 16-bit status request, which is checked on the last logged frame.
    r.e.connected();
    const TestAid::Frame& st = r.aid.log.back();
    EXPECT_EQ(st.nbits, 16);
    // The three fields are unsigned, so a zero sum means all three are zero.
    EXPECT_EQ(st.command + st.index + st.marker, 0u) << "a zero header";
  }
}

TEST(QuorlLineFrames, RepliesAndStatusAnswers) {
  // Reply markers accepted (a command without a further check) and status answers.
  struct Case { uint8_t marker; int16_t reply[4]; int16_t status[4]; } cases[] = {
      {84, {0, 2, 2, 0}, {600, 2, 600, 600}},
      {81, {2, 2, 2, 0}, {2, 2, 2, 800}},
      {80, {0, 2, 0, 0}, {700, 2, 700, 700}},
      {212, {2, 2, 2, 2}, {600, 2, 2, 600}},  // 84 with the top bit: 15-bit compares only
      {208, {2, 2, 2, 2}, {700, 2, 2, 700}},
      {86, {0, 0, 0, 0}, {500, 500, 500, 500}},
      {91, {2, 2, 2, 2}, {2, 2, 2, 2}}};
  // Each marker's reply and status arrays are indexed by driver: reply[d] is what get_eeprom_data
  // returns, status[d] what the connected command returns. For example, marker 86 gives 0 and 500
  // for every driver, and 91 gives 2 everywhere.
  for (const Case& c : cases)
    for (int d = 0; d < 4; ++d) {
      SCOPED_TRACE(testing::Message() << kDrivers[d].name << " marker " << int{c.marker});
      Rig r(kDrivers[d].traits());
      r.aid.reply_marker = c.marker;
      r.aid.status_marker = c.marker;
      EXPECT_EQ(r.e.get_eeprom_data(), c.reply[d]);
      EXPECT_EQ(r.e.send_command(q::kConnected, -1), c.status[d]);
    }
}

TEST(QuorlLineFrames, ConnectedMapsOwnAndOtherFamilies) {
  // 0 means the driver's own family, 10 another family it knows, and 2 a marker it does not
  // accept. For example, QuorlNR gives 0 for 80 and 10 for 86, and Kelvade gives 0 only for 81.
  struct Case { int driver; uint8_t marker; int16_t result; } cases[] = {
      {0, 80, 0}, {0, 86, 10}, {0, 84, 10}, {0, 91, 2}, {1, 86, 0}, {1, 88, 10}, {1, 80, 2},
      {2, 80, 0}, {2, 86, 10}, {3, 81, 0}, {3, 80, 10}, {3, 86, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << kDrivers[c.driver].name << " marker " << int{c.marker});
    Rig r(kDrivers[c.driver].traits());
    r.aid.status_marker = c.marker;
    EXPECT_EQ(r.e.connected(), c.result);
  }
}

// ---- Memory image ----------------------------------------------------------------------------

TEST(QuorlLineImage, MatrixGainSteps) {
  // The matrix gain is packed into program 2's first block word as c in bits 12-14 and f in bits
  // 9-11. For example, 41 gives c 1, f 5; 42 gives 0, 0; 0 gives 7, 0.
  struct Case { int16_t g; uint16_t c, f; } cases[] = {{47, 0, 5}, {42, 0, 0}, {41, 1, 5}, {0, 7, 0}};
  for (const Named& d : kDrivers) {
    Rig r(d.traits());
    const int k = d.traits().image.matrix_gain;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << d.name << " g " << c.g);
      r.e.param(0, k, 2) = c.g;
      r.e.pack_image();
      // Program blocks are six words each, so program 2 starts at word 6*2 = 12.
      const uint16_t w = r.e.image().side(0)[12];  // program 2, block word 0
      EXPECT_EQ((w >> 9) & 7, c.f);
      EXPECT_EQ((w >> 12) & 7, c.c);
    }
  }
}

TEST(QuorlLineImage, WordsOfEachDriver) {
  for (const Named& d : kDrivers) {
    SCOPED_TRACE(d.name);
    Rig r(d.traits());
    const q::ImageMap& m = d.traits().image;
    r.e.param(0, m.crl, 1) = 3;
    r.e.param(0, m.crh, 1) = 5;
    r.e.param(0, m.threshold, 1) = 0;
    if (m.fb_notch >= 0) r.e.param(0, m.fb_notch, 1) = 2;
    r.cfg(m.manf_id) = 300;
    r.cfg(m.reserved1) = static_cast<int16_t>(0x9C40);
    dcommon::set_record_value(r.e.config[0], static_cast<uint16_t>(m.manf_reserve_1 + 8), 4, 0x12345);
    r.e.pack_image();
    const uint16_t* w = r.e.image().side(0);
    // Word 10 is program 1's block word 4. With a feedback-notch field, 3 + 5*8 + 2*64 = 171 is
    // expected; the other layout is checked by its own sum.
    EXPECT_EQ(w[6 + 4], m.fb_notch >= 0 ? 3 + 5 * 8 + 2 * 64 : 3 + 3 * 8 + 5 * 64 + 5 * 512);
    EXPECT_EQ(w[33], 300);
    EXPECT_EQ(w[34], 0x9C40);
    // Only the low 16 bits of the 0x12345 written at MANF_reserve_1 + 8 reach word 39.
    EXPECT_EQ(w[39], 0x2345);
    uint16_t sum = 0;
    // Word 47 must be the 16-bit wrapping sum of words 0 to 46, and the same sum must be stored in
    // the reserved4 config field.
    for (int i = 0; i < 47; ++i) sum = static_cast<uint16_t>(sum + w[i]);
    EXPECT_EQ(w[47], sum);
    EXPECT_EQ(static_cast<uint16_t>(r.cfg(m.reserved4)), sum);

    // Read back through the aid: MANF_ID as 8 bits, the others unchanged.
    std::memcpy(r.aid.memory, w, sizeof r.aid.memory);
    ASSERT_EQ(r.e.read(-1), 0);
    // MANF_ID comes back as 8 bits, so 300 returns as 300 - 256 = 44.
    EXPECT_EQ(r.cfg(m.manf_id), 44);
    EXPECT_EQ(static_cast<uint16_t>(r.cfg(m.reserved1)), 0x9C40);
    EXPECT_EQ(dcommon::record_value(r.e.config[0], static_cast<uint16_t>(m.manf_reserve_1 + 8), 4), 0x2345);
    EXPECT_EQ(r.e.param(0, m.crh, 1), 5);
  }
}

TEST(QuorlLineImage, FieldsOfOneDriverOnly) {
  {  // QuorlDP8: the fourth trimmer and TG_MAP
    Rig r(quorldp8::traits());
    r.cfg(offsetof(quorldp8::QuorlDP8_Config, TG_MAP)) = 4;
    r.cfg(offsetof(quorldp8::QuorlDP8_Config, T4_DIR)) = 1;
    r.e.pack_image();
    const uint16_t* w = r.e.image().side(0);
    // TG_MAP is in the low three bits of word 30, and T4_DIR in bit 9 of word 31.
    EXPECT_EQ(w[30] & 7, 4);
    EXPECT_EQ((w[31] >> 9) & 1, 1);
    std::memcpy(r.aid.memory, w, sizeof r.aid.memory);
    r.aid.memory[49] = 0x0B0C;  // T3_POS 11, T4_POS 12
    ASSERT_EQ(r.e.read(-1), 0);
    EXPECT_EQ(r.cfg(offsetof(quorldp8::QuorlDP8_Config, TG_MAP)), 4);
    EXPECT_EQ(r.cfg(offsetof(quorldp8::QuorlDP8_Config, T4_POS)), 12);
    EXPECT_EQ(r.cfg(offsetof(quorldp8::QuorlDP8_Config, T3_POS)), 11);
  }
  {  // QuorlNR and Quorl pack the same program blocks; Quorl leaves NR's bits zero
    Rig nr(quorlnr::traits());
    Rig qr(quorl::traits());
    for (Rig* r : {&nr, &qr}) {
      for (uint16_t& word : r->aid.memory) word = 0xFFFF;
      // Writes field k of program p at index 5*k+p of the record, alternating 0 and 1 so that a
      // shifted field would show.
      for (int k = 0; k < 26; ++k)
        for (int p = 0; p < 5; ++p) r->e.params[0][5 * k + p] = static_cast<int16_t>((k + p) % 2);
    }
    for (int p = 0; p < 5; ++p) nr.e.param(0, 8, p) = 0;  // Noise_Reduction
    // Quorl's record lacks Noise_Reduction: its later fields sit one field lower.
    for (int k = 8; k < 25; ++k)
      for (int p = 0; p < 5; ++p) qr.e.param(0, k, p) = nr.e.param(0, k + 1, p);
    nr.e.pack_image();
    qr.e.pack_image();
    // Once NR's field 8 is zero and Quorl's fields are moved one lower, the five program blocks
    // (words 0-29) must match word for word.
    EXPECT_EQ(std::vector<uint16_t>(nr.e.image().side(0), nr.e.image().side(0) + 30),
              std::vector<uint16_t>(qr.e.image().side(0), qr.e.image().side(0) + 30));
    // Mic_Expansion on Quorl must leave bits 9-10 of each block's word 5 and the 0xE007 bits of
    // word 30 zero.
    qr.cfg(offsetof(quorl::Quorl_Config, Mic_Expansion)) = 1;
    qr.e.pack_image();
    const uint16_t* w = qr.e.image().side(0);
    for (int p = 0; p < 5; ++p) EXPECT_EQ((w[6 * p + 5] >> 9) & 3, 0);
    EXPECT_EQ(w[30] & 0xE007, 0);
  }
}

// A full read keeps reserved2 from word 35, where loads write it, whatever word 51 holds.
TEST(QuorlLineImage, ReadKeepsReservedTwoFromWord35) {
  for (const Named& d : kDrivers) {
    SCOPED_TRACE(d.name);
    Rig r(d.traits());
    // The value is packed into word 35 and cleared in the record. The read must bring it back from
    // word 35 even though word 51 was changed to 777.
    r.cfg(d.traits().image.reserved2) = 1234;
    r.e.pack_image();
    std::memcpy(r.aid.memory, r.e.image().side(0), sizeof r.aid.memory);
    r.aid.memory[51] = 777;
    r.cfg(d.traits().image.reserved2) = 0;
    ASSERT_EQ(r.e.read(-1), 0);
    EXPECT_EQ(r.cfg(d.traits().image.reserved2), 1234);
    EXPECT_EQ(r.e.image().side(0)[51], 777) << "word 51 stays in the image";
  }
}

// ---- Page plans and failures -----------------------------------------------------------------

TEST(QuorlLineEngine, PagesOfEachLoad) {
  // Each program's load plan: the two pages holding its six block words, then checksum page 11
  // (words 44-47). For example, program 2 covers words 12-17 and so pages 3 and 4.
  const std::vector<std::vector<int>> programs = {{0, 1, 11}, {1, 2, 11}, {3, 4, 11}, {4, 5, 11}, {6, 7, 11}};
  for (const Named& d : kDrivers) {
    SCOPED_TRACE(d.name);
    Rig r(d.traits());
    ASSERT_EQ(r.e.load(-1), 0);
    // A full load sends pages 0 to 11 and never page 12, which holds words 48-51.
    EXPECT_EQ(r.aid.pages_of(q::kLoad), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    for (int p = 0; p < 5; ++p) {
      r.aid.log.clear();
      ASSERT_EQ(r.e.load(static_cast<int16_t>(p)), 0);
      EXPECT_EQ(r.aid.pages_of(q::kLoad), programs[static_cast<size_t>(p)]) << p;
    }
    r.aid.log.clear();
    // Out-of-range programs give 3. The load(-2) below still logs nothing, which shows these
    // rejected loads sent no frames either.
    EXPECT_EQ(r.e.load(5), 3);
    EXPECT_EQ(r.e.load(-3), 3);
    EXPECT_EQ(r.e.load(-2), 0) << "nothing changed";
    EXPECT_TRUE(r.aid.log.empty());
    // Image word 7 lies in page 1 (words 4-7), so a change-only load sends page 1 and checksum
    // page 11.
    r.e.param(0, d.traits().image.band1, 1) = 3;  // program 1, block word 1: image word 7
    ASSERT_EQ(r.e.load(-2), 0);
    EXPECT_EQ(r.aid.pages_of(q::kLoad), (std::vector<int>{1, 11}));
    // After the loads, the aid's words 0-47 must equal the engine's image, including the checksum.
    EXPECT_EQ(std::vector<uint16_t>(r.aid.memory, r.aid.memory + 48),
              std::vector<uint16_t>(r.e.image().side(0), r.e.image().side(0) + 48));
  }
}

TEST(QuorlLineEngine, FramesOfTheOtherCommands) {
  Rig r(quorlnr::traits());
  r.e.pack_image();
  ASSERT_EQ(r.e.read(-1), 0);
  // A full read covers all 13 pages, one more than a full load writes.
  EXPECT_EQ(r.aid.pages_of(q::kRead), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  r.aid.log.clear();
  r.e.reset_boot_status();
  EXPECT_EQ(r.aid.pages_of(q::kResetStatus), (std::vector<int>{0, 1, 2, 3}));
  // They carry the image words of pages 0 to 3.
  EXPECT_EQ(r.aid.log[2].words[1], r.e.image().side(0)[9]);
  // The boot word decides the status result: 7 gives 11 (boot loader) and 1 gives 2.
  r.aid.boot_word = 7;
  EXPECT_EQ(r.e.send_command(q::kGetStatus, -1), 11);
  r.aid.boot_word = 1;
  EXPECT_EQ(r.e.send_command(q::kGetStatus, -1), 2);
  // Commands that send_command rejects give 3.
  for (int c : {5, 11, 14, 16, -1}) EXPECT_EQ(r.e.send_command(c, -1), 3) << c;
}

// A read that fails leaves records and image as they were; the first failing frame ends it.
TEST(QuorlLineEngine, FailedReadsChangeNothing) {
  for (const Named& d : kDrivers) {
    SCOPED_TRACE(d.name);
    Rig r(d.traits());
    r.e.pack_image();
    std::memcpy(r.aid.memory, r.e.image().side(0), sizeof r.aid.memory);
    // The settings change but word 47 is left stale, so the first read must fail with 6.
    for (int i = 0; i < 30; ++i) r.aid.memory[i] ^= 0x0101;  // other settings in the aid
    const std::vector<int16_t> params(r.e.params[0], r.e.params[0] + 130);
    const std::vector<int16_t> config(r.e.config[0], r.e.config[0] + 52);
    const std::vector<uint16_t> image(r.e.image().side(0), r.e.image().side(0) + 52);
    auto unchanged = [&] {
      EXPECT_EQ(std::vector<int16_t>(r.e.params[0], r.e.params[0] + 130), params);
      EXPECT_EQ(std::vector<int16_t>(r.e.config[0], r.e.config[0] + 52), config);
      EXPECT_EQ(std::vector<uint16_t>(r.e.image().side(0), r.e.image().side(0) + 52), image);
      EXPECT_EQ(r.e.sides.state[0], 0);
    };
    EXPECT_EQ(r.e.read(-1), 6) << "checksum word no longer matches";
    unchanged();

    // Recomputes the aid's checksum over words 0 to 46, so the next failures come only from the
    // frames.
    r.aid.memory[47] = 0;
    for (int i = 0; i < 47; ++i) r.aid.memory[47] = static_cast<uint16_t>(r.aid.memory[47] + r.aid.memory[i]);
    r.aid.log.clear();
    // Five frames are answered and the sixth fails; the read must stop there with 2 and take
    // nothing.
    r.aid.fail_from = 5;
    EXPECT_EQ(r.e.read(-1), 2);
    EXPECT_EQ(r.aid.log.size(), 6u) << "no frame after the failing one";
    unchanged();

    r.aid.log.clear();
    r.aid.fail_from = -1;
    // The first reply is already refused, so exactly one frame is sent.
    r.aid.reply_marker = 91;  // a reply the driver does not accept
    EXPECT_EQ(r.e.read(-1), 2);
    EXPECT_EQ(r.aid.log.size(), 1u);
    unchanged();

    r.aid.reply_marker = 86;
    // With a good reply, the side's state becomes 1 and the XOR-changed settings reach the
    // records.
    EXPECT_EQ(r.e.read(-1), 0);
    EXPECT_EQ(r.e.sides.state[0], 1);
    EXPECT_NE(std::vector<int16_t>(r.e.params[0], r.e.params[0] + 130), params);
  }
}

TEST(QuorlLineEngine, ReadClampsProgramsZeroToThree) {
  Rig r(quorl::traits());
  const int k = quorl::traits().image.threshold;
  r.e.pack_image();
  std::memcpy(r.aid.memory, r.e.image().side(0), sizeof r.aid.memory);
  // threshold 7 (limit 6) in programs 0 and 4: block word 4, bits 12-14
  for (int p : {0, 4}) r.aid.memory[6 * p + 4] = static_cast<uint16_t>((r.aid.memory[6 * p + 4] & ~0x7000) | 0x7000);
  r.aid.memory[47] = 0;
  for (int i = 0; i < 47; ++i) r.aid.memory[47] = static_cast<uint16_t>(r.aid.memory[47] + r.aid.memory[i]);
  ASSERT_EQ(r.e.read(-1), 0);
  // Programs 0 to 3 are clamped to 6, while program 4 keeps the 7 that was read.
  EXPECT_EQ(r.e.param(0, k, 0), 6);
  EXPECT_EQ(r.e.param(0, k, 4), 7);
  // The clamped record packs differently from what was read: Load(-2) sends that page.
  r.aid.log.clear();
  ASSERT_EQ(r.e.load(-2), 0);
  // Program 0's word 4 lies in page 1, so the clamped value differs from the aid there and only
  // pages 1 and 11 go out.
  EXPECT_EQ(r.aid.pages_of(q::kLoad), (std::vector<int>{1, 11}));
}

// ---- Detection ------------------------------------------------------------------------------------

// Identity frames of an aid of the line with a consistent checksum.
void own_identity(TestAid& aid, uint16_t platform, uint16_t manf, bool good_checksum = true) {
  // Fills frames 0 and 1 and puts the 16-bit sum of their six words in frame 3 word 3;
  // good_checksum false adds 1 to break it.
  std::memset(aid.identity, 0, sizeof aid.identity);
  aid.identity[0][0] = manf;
  aid.identity[0][1] = 0x0203;  // version 2.3
  aid.identity[0][2] = platform;
  aid.identity[0][3] = 55;  // reserved2
  aid.identity[1][0] = 66;  // reserved3
  aid.identity[1][1] = 1000;  // MANF_reserve_1
  uint16_t sum = 0;
  for (uint16_t w : {aid.identity[0][0], aid.identity[0][1], aid.identity[0][2], aid.identity[0][3],
                     aid.identity[1][0], aid.identity[1][1]})
    sum = static_cast<uint16_t>(sum + w);
  aid.identity[3][3] = static_cast<uint16_t>(sum + (good_checksum ? 0 : 1));
}

// The status marker picks the family. marker_sent is checked on log[1], the first identity frame
// after the status request in log[0].
TEST(QuorlLineDetect, OwnFamily) {
  struct Case { int driver; uint8_t status; uint16_t platform; uint32_t marker_sent; } cases[] = {
      {0, 80, 22, 80}, {3, 80, 16, 80}, {3, 81, 18, 81}, {1, 86, 15, 86}, {2, 80, 13, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << kDrivers[c.driver].name << " status marker " << int{c.status});
    Rig r(kDrivers[c.driver].traits());
    const q::ImageMap& m = kDrivers[c.driver].traits().image;
    r.aid.status_marker = c.status;
    own_identity(r.aid, c.platform, 0x21);
    driver_api::DetectData<void> out{};
    ASSERT_EQ(r.e.detect_aid(&out), 0);
    EXPECT_EQ(r.aid.log[1].marker, c.marker_sent);
    EXPECT_EQ(out.Platform_ID, c.platform);
    EXPECT_EQ(out.AlgVer_Major, 2);
    // A read of the driver's own family replaces the side's platform id with the one read.
    EXPECT_EQ(r.e.platform_id[0], c.platform);
    EXPECT_EQ(r.cfg(m.manf_id), 0x21);
    EXPECT_EQ(r.cfg(m.reserved3), 66);
    EXPECT_EQ(dcommon::record_value(r.e.config[0], m.manf_reserve_1, 4), 1000);
  }
}

TEST(QuorlLineDetect, Failures) {
  {  // checksum: 6, nothing taken
    Rig r(quorlnr::traits());
    own_identity(r.aid, 22, 0x21, false);
    driver_api::DetectData<void> out{};
    out.Platform_ID = 99;
    // A bad identity checksum gives 6, and neither the caller's record, the side's id (16), the
    // detect record nor the config is changed.
    EXPECT_EQ(r.e.detect_aid(&out), 6);
    EXPECT_EQ(out.Platform_ID, 99) << "not copied out";
    EXPECT_EQ(r.e.platform_id[0], 16);
    EXPECT_EQ(r.e.detect[0].Platform_ID, 0);
    EXPECT_EQ(r.cfg(quorlnr::traits().image.manf_id), 0);
  }
  {  // identity frames unanswered: the status command tells the boot loader (11) or not (2)
    Rig r(quorlnr::traits());
    own_identity(r.aid, 22, 0x21);
    r.aid.fail_command = q::kDetect;
    r.aid.boot_word = 7;
    // With identity frames unanswered, the status command goes out as four frames, indices 0 to 3,
    // and boot word 7 gives 11.
    EXPECT_EQ(r.e.detect_aid(nullptr), 11);
    EXPECT_EQ(r.aid.pages_of(q::kGetStatus), (std::vector<int>{0, 1, 2, 3}));
    r.aid.boot_word = 0;
    EXPECT_EQ(r.e.detect_aid(nullptr), 2);
    // A frame lost in the middle of the identity: nothing taken.
    r.aid.fail_command = -1;
    r.aid.log.clear();
    // The status frame and identity frames 0 and 1 are answered, and the fourth frame fails.
    r.aid.fail_from = 3;  // status, identity frames 0 and 1 answered
    EXPECT_EQ(r.e.detect_aid(nullptr), 2);
    EXPECT_EQ(r.e.detect[0].Platform_ID, 0);
    EXPECT_EQ(r.e.platform_id[0], 16);
  }
}

TEST(QuorlLineDetect, OtherFamilies) {
  {  // QuorlNR reads a Quorl aid plainly with platform 9's marker
    Rig r(quorlnr::traits());
    r.aid.status_marker = 86;
    own_identity(r.aid, 9, 0x30);
    driver_api::DetectData<void> out{};
    EXPECT_EQ(r.e.detect_aid(&out), 0);
    EXPECT_EQ(r.aid.log[1].marker, 86u);
    EXPECT_EQ(out.Platform_ID, 9);
    // Platform 9 is read with marker 86, but unlike an own-family read the side's id stays 16.
    EXPECT_EQ(r.e.platform_id[0], 16) << "a plain read keeps the side's id";
  }
  {  // a ZK1 aid: two frames, reserved3 and MANF_reserve_5..10 cleared
    Rig r(quorl::traits());
    r.e.detect[0].reserved3 = 5;
    r.e.detect[0].MANF_reserve_7 = 5;
    r.aid.status_marker = 90;
    std::memset(r.aid.identity, 0, sizeof r.aid.identity);
    // For a ZK1 aid, the first word splits into reserved2 (high byte) and MANF_ID (low byte).
    r.aid.identity[0][0] = 0x1321;  // reserved2 0x13, MANF_ID 0x21
    r.aid.identity[0][2] = 2;
    r.aid.identity[1][3] = 0x4444;  // reserved4
    driver_api::DetectData<void> out{};
    EXPECT_EQ(r.e.detect_aid(&out), 0);
    // The status request plus two identity frames.
    EXPECT_EQ(r.aid.log.size(), 3u);
    EXPECT_EQ(r.aid.log[1].marker, 90u);
    EXPECT_EQ(out.Platform_ID, 2);
    EXPECT_EQ(out.MANF_ID, 0x21);
    EXPECT_EQ(out.reserved2, 0x13);
    EXPECT_EQ(out.reserved3, 0);
    EXPECT_EQ(out.MANF_reserve_7, 0);
    EXPECT_EQ(static_cast<uint16_t>(out.reserved4), 0x4444);
    // Detecting the ZK1 aid leaves the side's id at 9.
    EXPECT_EQ(r.e.platform_id[0], 9);
  }
  {  // a Ferrin aid: reserved3 from frame 3 word 3, reserved2 kept
    Rig r(quorlnr::traits());
    r.e.detect[0].reserved2 = 17;
    r.aid.status_marker = 84;
    std::memset(r.aid.identity, 0, sizeof r.aid.identity);
    r.aid.identity[0][2] = 10;
    r.aid.identity[3][3] = 0x0303;
    driver_api::DetectData<void> out{};
    EXPECT_EQ(r.e.detect_aid(&out), 0);
    EXPECT_EQ(out.Platform_ID, 10);
    EXPECT_EQ(out.reserved2, 17);
    // For a Ferrin aid, reserved3 is taken from frame 3 word 3, and reserved2 keeps the 17 already
    // in the detect record.
    EXPECT_EQ(out.reserved3, 0x0303);
  }
}

}  // namespace
