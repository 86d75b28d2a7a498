// The Quorl-line engine with CorvaneEG's traits against the CorvaneEG virtual aid (which packs
// and checks bits with its own code): frames, the 64-word image, reply checks, the setters,
// the manufacturer data area and the page table of Read, Load and Lock. Golden values are the
// protocol's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "aids/corvaneeg_aid.h"
#include "drivers_common/bits.h"
#include "drivers_common/quorl_line.h"
#include "sysclock/clock.h"

#define CORVANEEG_TYPES_ONLY
#include "CorvaneEG.h"

namespace corvaneeg {
// Defined in traits.cpp; the Rig builds its Engine from it.
const dcommon::quorl::Traits& traits();
}

namespace {

using corvaneeg::EG_Config;
using corvaneeg::EG_MDA;
using corvaneeg::EG_Params;
using dcommon::quorl::Engine;
namespace q = dcommon::quorl;

// Frames are held one bit per byte; byte first + i becomes value bit i, so bytes 0, 1, 0, 1 from
// bit 16 read as 10.
uint32_t field(const uint8_t* bits, int first, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>(bits[first + i] & 1u) << i;
  return v;
}
// The reverse of field: value bit i goes into byte first + i.
void put(uint8_t* bits, int first, int width, uint32_t v) {
  for (int i = 0; i < width; ++i) bits[first + i] = (v >> i) & 1u;
}

// The aid as the interface's back-end, with faults a test can ask for.
class AidBackend final : public dcommon::Backend {
 public:
  aids::CorvaneEGAid aid;
  int status_marker = -1;    // the status answer's marker instead of the aid's
  int foreign_read_page = -1;  // this read page answers with marker 80
  int ack_zero_bit = -1;     // this bit of an acknowledgement comes back 0
  bool silent = false;       // no aid: every frame unanswered
  // Counts every exchange, answered or not.
  int frames = 0;

  int16_t open() override { return 0; }
  int16_t close() override { return 0; }
  int16_t last_error() override { return 0; }
  int16_t select_side(int16_t) override { return 0; }
  int16_t exchange(const dcommon::Transfer& t) override {
    ++frames;
    // 2 with no reply, the same answer as when the aid itself stays silent.
    if (silent) return 2;
    uint8_t out[80] = {};
    if (aid.exchange(t.frame_bits, t.nbits, out, 80) == 0) return 2;
    const uint32_t command = field(t.frame_bits, 0, 4), index = field(t.frame_bits, 4, 4);
    // A frame whose first 16 bits are all 0 is the status request: code 0, index 0, marker 0.
    if (status_marker >= 0 && field(t.frame_bits, 0, 16) == 0) put(out, 8, 8, static_cast<uint32_t>(status_marker));
    if (static_cast<int>(index) == foreign_read_page && command == q::kRead) put(out, 8, 8, 80);
    // Only acknowledgement commands get the zeroed bit; other replies are untouched.
    if (ack_zero_bit >= 0 && (command == q::kLock || command == q::kAudioOn || command == q::kLockMda))
      out[ack_zero_bit] = 0;
    // Replies go back MSB first, packed into the transfer's reply buffer.
    dcommon::pack_bits(dcommon::BitOrder::MsbFirst, out, t.packed_reply, t.nbits);
    return 0;
  }
};

struct Rig {
  AidBackend box;
  // Built from the CorvaneEG traits; the backend is registered under the Tavix interface number.
  Engine e{corvaneeg::traits(), dcommon::LinkConfig{}};
  explicit Rig(bool open = true) {
    e.link().add_backend(dcommon::kIfTavix, &box);
    // Rig(false) leaves the engine with no interface chosen and not open.
    if (open) {
      EXPECT_EQ(e.set_interface_type(dcommon::kIfTavix), 0);
      EXPECT_EQ(e.initialize(), 0);
    }
  }
  EG_Params params() {
    EG_Params p;
    EXPECT_EQ(e.get_params(1, &p), 0);
    return p;
  }
  EG_Config config() {
    EG_Config c;
    EXPECT_EQ(e.get_config(1, &c), 0);
    return c;
  }
  EG_MDA mda() {
    EG_MDA m;
    EXPECT_EQ(e.get_mda(1, &m), 0);
    return m;
  }
  const uint16_t* image() { return e.image().side(e.side()); }
  std::vector<std::string> log() const { return box.aid.log(); }
};

template <typename T>
bool same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Names as the aid logs them: "read 0" to "read n-1".
std::vector<std::string> numbered(const char* what, int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back(std::string(what) + " " + std::to_string(i));
  return v;
}

// ---- Frames and reply checks ---------------------------------------------------------------------

TEST(CorvaneEGFrames, HeadersAndDataBits) {
  Rig r;
  uint8_t packed[10];
  struct Case {
    int command;
    int16_t arg;
    uint32_t code, index, marker;
    int data_at, data_width;
    uint32_t data;
  };
  // Sets the active program that the audio-on frame carries.
  r.e.sides.active_program[0] = 9;
  const Case cases[] = {
      {q::kAudioOn, 0, 3, 0, 82, 16, 4, 10},    // program 9 as 10: 0, 1, 0, 1 from bit 16
      {q::kTestTone, 17, 9, 1, 82, 16, 8, 17},  // the count's low 4 bits in the header
      {q::kLock, 0, 2, 0, 82, 16, 3, 6},        // 0, 1, 1
      {q::kLockMda, 0, 12, 0, 82, 16, 3, 6},
      {q::kConnected, 0, 0, 0, 0, 16, 0, 0},
      {q::kMute, 0, 15, 0, 82, 16, 0, 0},
      {q::kEepromRecall, 0, 10, 0, 82, 16, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The checks read r.e.bits, one bit per byte, after build_frame.
    r.e.build_frame(c.command, c.arg, 19, packed);
    EXPECT_EQ(field(r.e.bits, 0, 4), c.code);
    EXPECT_EQ(field(r.e.bits, 4, 4), c.index);
    EXPECT_EQ(field(r.e.bits, 8, 8), c.marker);
    EXPECT_EQ(field(r.e.bits, c.data_at, c.data_width), c.data);
    // Every bit after the data field, up to 80, must be 0.
    for (int i = c.data_at + c.data_width; i < 80; ++i) EXPECT_EQ(r.e.bits[i], 0) << i;
  }
}

TEST(CorvaneEGFrames, RefusedCommandsSendNothing) {
  Rig r;
  // Commands 5, 13, 14 and 16 are refused with 3 before any frame goes out.
  for (int c : {5, 13, 14, 16}) EXPECT_EQ(r.e.send_command(c, -1), 3) << c;
  EXPECT_EQ(r.box.frames, 0);
  Rig none(false);
  EXPECT_EQ(none.e.connected(), 1) << "no interface chosen";
}

// Status answers in order; the last four patterns do not look at the marker's top bit.
TEST(CorvaneEGFrames, StatusAnswers) {
  struct Case {
    int marker;
    int16_t family, connected;
  };
  // Traces: 84 + 128 is compared on 15 bits and matches 84, family 600; 90 + 128 is compared on
  // all 16 and matches nothing, so 2; 82 + 128 still matches 82, the own family; 87 has no
  // pattern.
  for (const Case& c : {Case{82, 900, 0}, Case{88, 400, 10}, Case{84 + 128, 600, 10}, Case{90 + 128, 2, 2},
                        Case{82 + 128, 900, 0}, Case{87, 2, 2}}) {
    Rig r;
    r.box.status_marker = c.marker;
    EXPECT_EQ(r.e.send_command(q::kConnected, -1), c.family) << c.marker;
    EXPECT_EQ(r.e.connected(), c.connected) << c.marker;
  }
}

TEST(CorvaneEGFrames, AcknowledgementAndOwnHeader) {
  Rig r;
  EXPECT_EQ(r.e.lock(0), 0) << "bits 16-30 all 1, bit 31 0";
  r.box.ack_zero_bit = 23;
  // One zeroed bit in 16-30 makes the acknowledgement fail with 6, for lock and audio on alike.
  EXPECT_EQ(r.e.lock(0), 6);
  EXPECT_EQ(r.e.audio_on(2), 6);
  r.box.ack_zero_bit = -1;
  EXPECT_EQ(r.e.mute(), 0);
  r.box.aid.set_reply_marker(80);  // passes the reply check, not the own header
  // Marker 80 is accepted by the reply check but is not the own 82, so mute and detect answer 10.
  EXPECT_EQ(r.e.mute(), 10);
  EG_MDA id{};
  EXPECT_EQ(r.e.detect_aid(&id), 10);
}

// ---- Image ---------------------------------------------------------------------------------------------

TEST(CorvaneEGImage, MatrixGainPairs) {
  Rig r;
  struct Pair {
    int16_t gain;
    uint16_t coarse, fine;
  };
  for (const Pair& p : {Pair{0, 7, 0}, Pair{5, 7, 5}, Pair{6, 6, 0}, Pair{41, 1, 5}, Pair{42, 0, 0}, Pair{47, 0, 5}}) {
    // Side 0, field 23 (matrix), program 3.
    r.e.param(0, 23, 3) = p.gain;
    r.e.pack_image();
    const uint16_t w = r.image()[18];  // program 3, group word 0
    // Coarse is 7 - gain / 6 and fine gain % 6: 41 gives 7 - 6 = 1 and 5.
    EXPECT_EQ((w >> 12) & 7, p.coarse) << p.gain;
    EXPECT_EQ((w >> 9) & 7, p.fine) << p.gain;
  }
}

TEST(CorvaneEGImage, PackedWordsAndChecksum) {
  Rig r;
  EG_Params p{};
  for (int k = 0; k < 10; ++k) {
    // Gain 42 packs as coarse 0, fine 0, so with FBC each program's word 0 is just bit 15, 32768.
    p.matrix_gain[k] = 42;
    p.FBC_Enable[k] = 1;
  }
  EG_Config c{};
  ASSERT_EQ(r.e.correct_params(1, &p), 0);
  ASSERT_EQ(r.e.correct_config(1, &c), 0);
  r.e.config_word(0, offsetof(EG_Config, VC_pos)) = 1234;  // never packed
  r.e.pack_image();
  // Every word 6k below 60 holds 32768 and all others are 0, the checksum too, since ten times
  // 32768 is 5 * 65536 and wraps to 0.
  for (int w = 0; w < 64; ++w) EXPECT_EQ(r.image()[w], w % 6 == 0 && w < 60 ? 32768 : 0) << w;

  for (int k = 0; k < 10; ++k) p.matrix_gain[k] = 0;
  ASSERT_EQ(r.e.correct_params(1, &p), 0);
  c.ATC = 1;
  ASSERT_EQ(r.e.correct_config(1, &c), 0);
  r.e.pack_image();
  // Gain 0 gives coarse 7: 7 << 12 = 28672, plus FBC 32768, is 61440.
  EXPECT_EQ(r.image()[0], 61440);
  // Bit 15 of each program's word 5 stays clear; only word 59 carries ATC.
  for (int w = 5; w < 59; w += 6) EXPECT_EQ(r.image()[w] & 0x8000, 0) << w;
  EXPECT_EQ(r.image()[59], 0x8000);
  // The checksum is the sum of the other words kept to 16 bits: ten times 61440 plus 0x8000.
  EXPECT_EQ(r.image()[63], static_cast<uint16_t>(10 * 61440 + 0x8000));
}

// Every field at its place: the image of the defaults, unpacked by a read of the aid.
TEST(CorvaneEGImage, FieldsRoundTripThroughTheAid) {
  Rig r;
  EG_Params p{};
  for (int k = 0; k < 10; ++k) {
    // 27 values, one per field in kParams order, each inside its set limit; input, band 12 and
    // matrix vary with the program.
    const int16_t v[27] = {static_cast<int16_t>(k % 6), 7, 3, 1, 2, 3, 4, 5, 6, 1, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                           10, 11, static_cast<int16_t>(15 - k), static_cast<int16_t>(4 * k + 5), 6, 1, 8};
    // Field n of program k is int16 slot 10n + k, the 20-byte stride the image uses.
    for (int n = 0; n < 27; ++n) reinterpret_cast<int16_t*>(&p)[10 * n + k] = v[n];
  }
  // Positional, so it follows EG_Config's member order; the values sit at the set limits except
  // VC_pos, which is only read back, and TKCal, at its read limit 30 so a read keeps it.
  EG_Config c{9, 1, 2, 5, 5, 0, 2, 3, 1, 1, 3, 3, 1, 7, 30};
  ASSERT_EQ(r.e.correct_params(1, &p), 0);
  ASSERT_EQ(r.e.correct_config(1, &c), 0);
  ASSERT_EQ(r.e.load(0), 0);
  // VC_pos only comes from word 62, so it is set on the aid; changing a word needs a fresh
  // checksum.
  r.box.aid.set_ram(62, 17);
  r.box.aid.fix_checksum();
  EG_Params zero{};
  EG_Config zc{};
  // Zeroed records leave the read as the only source of the values compared below.
  r.e.correct_params(1, &zero);
  r.e.correct_config(1, &zc);
  ASSERT_EQ(r.e.read(0), 0);
  EXPECT_TRUE(same(p, r.params()));
  c.VC_pos = 17;
  const EG_Config got = r.config();
  EXPECT_TRUE(same(c, got));
}

// Reads clamp every program to the read limits; word 62 enters the checksum whole.
TEST(CorvaneEGImage, ReadLimits) {
  Rig r;
  auto& aid = r.box.aid;
  aid.set_ram(54, static_cast<uint16_t>(7 << 9 | 7));  // program 9: matrix fine 7 coarse 0 (49), input 7
  aid.set_ram(48, static_cast<uint16_t>(7 << 9));      // program 8: 49
  aid.set_ram(4, 7);                                   // program 0: CR1 7
  aid.set_ram(5, static_cast<uint16_t>(12 << 11));     // program 0: time constants 12
  aid.set_ram(61, static_cast<uint16_t>(31 << 9));     // TKCal 31
  // The 15 bits of word 62, 32767, clamp to 31.
  aid.set_ram(62, 0xFFFF);
  aid.fix_checksum();
  ASSERT_EQ(r.e.read(0), 0);
  const EG_Params p = r.params();
  // 49, from fine 7 and coarse 0, lies over 47 and is clamped; input 7 stays below its read limit
  // 9, while CR1 7 drops to 6.
  EXPECT_EQ(p.matrix_gain[9], 47);
  EXPECT_EQ(p.matrix_gain[8], 47);
  EXPECT_EQ(p.input_mux[9], 7) << "read limit 9";
  EXPECT_EQ(p.CR1[0], 6);
  EXPECT_EQ(p.Time_Constants[0], 12) << "read limit 30";
  const EG_Config c = r.config();
  EXPECT_EQ(c.TKCal, 30);
  EXPECT_EQ(c.VC_pos, 31);
}

TEST(CorvaneEGImage, FailedReadsLeaveRecordsAndImage) {
  Rig r;
  const EG_Params p = r.params();
  const EG_Config c = r.config();
  r.e.pack_image();
  std::vector<uint16_t> image(r.image(), r.image() + 64);
  r.box.foreign_read_page = 7;
  // Page 7's foreign marker makes the read answer 10 after pages 0-7 were sent; records, image and
  // the open state 0 stay as before.
  EXPECT_EQ(r.e.read(0), 10);
  EXPECT_EQ(r.log(), numbered("read", 8));
  EXPECT_TRUE(same(p, r.params()));
  const EG_Config c2 = r.config();
  EXPECT_TRUE(same(c, c2));
  EXPECT_EQ(std::vector<uint16_t>(r.image(), r.image() + 64), image);
  EXPECT_EQ(r.e.sides.state[0], 0);

  r.box.foreign_read_page = -1;
  r.box.aid.set_ram(3, 1);  // checksum now wrong
  // A wrong checksum answers 6 and again keeps the records.
  EXPECT_EQ(r.e.read(0), 6);
  EXPECT_TRUE(same(p, r.params()));
}

// ---- Setters -------------------------------------------------------------------------------------------

TEST(CorvaneEGSetters, CorrectInRangeAndAnswerTheLastItem) {
  struct Case {
    const char* what;
    void (*change)(EG_Params&, EG_Config&);
    int16_t params_result, config_result;
    void (*check)(const EG_Params&, const EG_Config&);
  };
  // Nonzero answers give the last corrected item's 1-based number: noise reduction is field 11,
  // time constants 27, TKCal configuration item 15, VC_pos 6; CoilPGM (14) wins over VC_Mode (3),
  // and input in program 10 (field 1) over matrix in program 5.
  const Case cases[] = {
      {"in range", [](EG_Params&, EG_Config&) {}, 0, 0, nullptr},
      {"matrix 60 in program 4, input -1 in program 10",
       [](EG_Params& p, EG_Config&) {
         p.matrix_gain[4] = 60;
         p.input_mux[9] = -1;
       },
       1, 0,
       [](const EG_Params& p, const EG_Config&) {
         EXPECT_EQ(p.matrix_gain[4], 47);
         EXPECT_EQ(p.input_mux[9], 0);
       }},
      {"noise reduction 5 in program 3",
       [](EG_Params& p, EG_Config&) { p.Noise_Reduction[2] = 5; }, 11, 0,
       [](const EG_Params& p, const EG_Config&) {
         EXPECT_EQ(p.Noise_Reduction[2], 3);
         // Another program's default band value stays.
         EXPECT_EQ(p.BEQ1_gain[0], 12);
       }},
      {"time constants 9", [](EG_Params& p, EG_Config&) { p.Time_Constants[7] = 9; }, 27, 0,
       [](const EG_Params& p, const EG_Config&) { EXPECT_EQ(p.Time_Constants[7], 8); }},
      {"TKCal 40", [](EG_Params&, EG_Config& c) { c.TKCal = 40; }, 0, 15,
       [](const EG_Params&, const EG_Config& c) { EXPECT_EQ(c.TKCal, 31); }},
      {"VC_pos -3", [](EG_Params&, EG_Config& c) { c.VC_pos = -3; }, 0, 6,
       [](const EG_Params&, const EG_Config& c) { EXPECT_EQ(c.VC_pos, 0); }},
      {"VC_Mode 3 and CoilPGM -1",
       [](EG_Params&, EG_Config& c) {
         c.VC_Mode = 3;
         c.CoilPGM = -1;
       },
       0, 14,
       [](const EG_Params&, const EG_Config& c) {
         EXPECT_EQ(c.VC_Mode, 2);
         EXPECT_EQ(c.CoilPGM, 0);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Rig r;
    EG_Params p = r.params();
    EG_Config c = r.config();
    k.change(p, c);
    EXPECT_EQ(r.e.correct_params(1, &p), k.params_result);
    EXPECT_EQ(r.e.correct_config(1, &c), k.config_result);
    if (k.check != nullptr) k.check(p, c);  // the caller's record holds the corrections
    EXPECT_TRUE(same(p, r.params())) << "stored as corrected";
    const EG_Config stored = r.config();
    EXPECT_TRUE(same(c, stored));
  }
  Rig r;
  EG_Params p{};
  EG_Config c{};
  // Side arguments 2 and 0 are refused with 7 and nothing is stored.
  EXPECT_EQ(r.e.correct_params(2, &p), 7);
  EXPECT_EQ(r.e.correct_config(0, &c), 7);
  EXPECT_EQ(r.params().BEQ1_gain[0], 12) << "nothing stored";
}

TEST(CorvaneEGSetters, SetMdaKeepsIdentityAndGuardsManufacturerWords) {
  Rig r;
  ASSERT_EQ(r.e.detect_aid(nullptr), 0);  // the aid's area: platform 19, version 1.2, MANF_ID 0x21
  EG_MDA m{};
  m.Platform_ID = 5;
  m.AlgVer_Major = 9;
  m.MANF_ID = 77;
  m.reserved1 = 1;
  m.reserved2 = 2;
  // 74565 needs more than 16 bits; the record member holds it whole.
  m.MANF_reserve_1 = 74565;
  m.MANF_reserve_10 = -1;
  for (uint16_t guard : {uint16_t{0}, uint16_t{DRIVER_CAL_WRITE_GUARD}}) {
    SCOPED_TRACE(guard);
    m.test = static_cast<int16_t>(guard);
    ASSERT_EQ(r.e.set_mda(&m), 0);
    const EG_MDA got = r.mda();
    EXPECT_EQ(got.Platform_ID, 19);
    EXPECT_EQ(got.AlgVer_Major, 1);
    EXPECT_EQ(got.AlgVer_Minor, 2);
    // Identity words always stay the aid's; MANF_ID and reserved1 follow the record only with the
    // guard, the MANF_reserve words in both cases, and test always reads back 0.
    EXPECT_EQ(got.MANF_ID, guard != 0 ? 77 : 0x21);
    EXPECT_EQ(got.reserved1, guard != 0 ? 1 : 0x1111);
    EXPECT_EQ(got.MANF_reserve_1, 74565);
    EXPECT_EQ(got.MANF_reserve_10, -1);
    EXPECT_EQ(got.test, 0);
  }
  EG_MDA out;
  EXPECT_EQ(r.e.get_mda(2, &out), 7);
}

// ---- Manufacturer data area ------------------------------------------------------------------------------

TEST(CorvaneEGMda, LoadLayout) {
  struct Case {
    int16_t reserved1;
    int32_t reserve1, reserve10;
    std::vector<uint16_t> words;
  };
  // The area image is 16 words: reserved1 at word 0, MANF_reserve_1's low half at 3,
  // MANF_reserve_10 at 12, and at 15 the 16-bit sum of words 0-14.
  std::vector<uint16_t> zeros(16, 0);
  std::vector<uint16_t> small = zeros;
  small[0] = 1;
  small[12] = 2;
  small[15] = 3;
  std::vector<uint16_t> wide = zeros;
  wide[0] = 65535;
  wide[3] = 9029;  // 74565 = hex 12345: the low half
  // -1 packs as 65535; the sum 65535 + 9029 wraps to 9028.
  wide[15] = static_cast<uint16_t>(65535 + 9029);
  for (const Case& c : {Case{0, 0, 0, zeros}, Case{1, 0, 2, small}, Case{-1, 74565, 0, wide}}) {
    Rig r;
    EG_MDA m{};
    m.test = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
    m.reserved1 = c.reserved1;
    m.MANF_reserve_1 = c.reserve1;
    m.MANF_reserve_10 = c.reserve10;
    ASSERT_EQ(r.e.set_mda(&m), 0);
    r.e.pack_mda_image();
    EXPECT_EQ(std::vector<uint16_t>(r.image(), r.image() + 16), c.words);
    // A status frame for page 0 carries what the image pages hold.
    uint8_t packed[10];
    // The status frame's data bits 16, 32, 48 and 64 start the four words of page 0.
    r.e.build_frame(q::kGetStatus, 0, 19, packed);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(field(r.e.bits, 16 + 16 * k, 16), c.words[k]);
  }
}

TEST(CorvaneEGMda, IdentityDecodeAndChecksum) {
  Rig r;
  auto& aid = r.box.aid;
  aid.set_identity(0, 32769);  // bit 15 is not decoded, nor counted
  // High byte is the major, low byte the minor version.
  aid.set_identity(1, 0x0203);
  // 65535 decodes as reserved1 -1 in the signed member.
  aid.set_identity(2, 65535);
  aid.set_identity(5, 9029);
  EG_MDA id{};
  ASSERT_EQ(r.e.detect_aid(&id), 0);
  EXPECT_EQ(id.Platform_ID, 1);
  EXPECT_EQ(id.AlgVer_Minor, 3);
  EXPECT_EQ(id.AlgVer_Major, 2);
  EXPECT_EQ(id.reserved1, -1);
  EXPECT_EQ(id.MANF_reserve_1, 9029);
  // Detect also updates the stored platform id of side index 0.
  EXPECT_EQ(r.e.platform_id[0], 1);
  EXPECT_EQ(r.e.mda_record_checksum(&id), aid.identity_checksum());
  id.Platform_ID = 1;
  id.AlgVer_Major = 2;
  id.AlgVer_Minor = 3;
  EG_MDA lone{};
  lone.Platform_ID = 1;
  lone.AlgVer_Major = 2;
  lone.AlgVer_Minor = 3;
  // A record with only platform 1 and version 2.3 sums to 1 + 0x0203 = 516.
  EXPECT_EQ(r.e.mda_record_checksum(&lone), 516);

  aid.corrupt_identity_checksum(true);
  EG_MDA kept{};
  kept.MANF_ID = 5;
  // 6 from the bad identity checksum.
  EXPECT_EQ(r.e.detect_aid(&kept), 6);
  EXPECT_EQ(kept.MANF_ID, 5) << "the caller's record is left";
}

// ---- Read, Load, Lock by page ------------------------------------------------------------------------------

TEST(CorvaneEGPages, ReadLoadLockTable) {
  Rig r;
  auto frames_of = [&](auto action) {
    r.box.aid.clear_log();
    const int16_t result = action();
    return std::pair{result, r.log()};
  };
  std::vector<std::string> reads = numbered("read", 16), ids = numbered("identity", 4),
                           loads = numbered("load", 16), mda_loads = numbered("mda load", 4);
  auto cat = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The area is not known yet: a load of it would wipe the aid's.
  EXPECT_EQ(frames_of([&] { return r.e.load(-1); }), std::pair(int16_t{5}, std::vector<std::string>{}));
  EXPECT_EQ(frames_of([&] { return r.e.load(1); }), std::pair(int16_t{5}, std::vector<std::string>{}));
  EXPECT_EQ(frames_of([&] { return r.e.read(0); }), std::pair(int16_t{0}, reads));
  EXPECT_EQ(frames_of([&] { return r.e.read(1); }), std::pair(int16_t{0}, ids));
  // For read, -2 takes the program pages and then the identity; for load, -1 takes both and -2 is
  // refused with 3.
  EXPECT_EQ(frames_of([&] { return r.e.read(-2); }), std::pair(int16_t{0}, cat(reads, ids)));
  EXPECT_EQ(frames_of([&] { return r.e.load(0); }), std::pair(int16_t{0}, loads));
  EXPECT_EQ(frames_of([&] { return r.e.load(1); }), std::pair(int16_t{0}, mda_loads));
  EXPECT_EQ(frames_of([&] { return r.e.load(-1); }), std::pair(int16_t{0}, cat(loads, mda_loads)));
  for (int16_t bad : {int16_t{-2}, int16_t{2}}) EXPECT_EQ(frames_of([&] { return r.e.load(bad); }).first, 3);
  EXPECT_EQ(frames_of([&] { return r.e.lock(2); }).first, 3);
  sysclock::reset_slept();
  EXPECT_EQ(frames_of([&] { return r.e.lock(-1); }),
            std::pair(int16_t{0}, std::vector<std::string>{"lock", "mda lock"}));
  // A lock of both waits 600 ms in all, and the read right after it 100 ms, as counted by the test
  // clock.
  EXPECT_EQ(sysclock::slept_ms(), 600u);
  sysclock::reset_slept();
  EXPECT_EQ(frames_of([&] { return r.e.read(0); }).first, 0);
  EXPECT_EQ(sysclock::slept_ms(), 100u);
  // Each lock reaches the aid once.
  EXPECT_EQ(r.box.aid.locks(), 1);
  EXPECT_EQ(r.box.aid.mda_locks(), 1);
}

// A loaded area comes back in the identity layout: load word n is identity word n + 2.
TEST(CorvaneEGPages, AreaLoadedAndReadBack) {
  Rig r;
  // Reading the identity makes the area known, so the load below is allowed.
  ASSERT_EQ(r.e.read(1), 0);
  EG_MDA m = r.mda();
  m.MANF_ID = 300;
  m.reserved2 = -2;
  m.MANF_reserve_7 = 4444;
  m.test = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
  ASSERT_EQ(r.e.set_mda(&m), 0);
  ASSERT_EQ(r.e.load(1), 0);
  EXPECT_EQ(r.box.aid.identity(4), 300);
  // -2 as an unsigned word.
  EXPECT_EQ(r.box.aid.identity(3), 65534);
  EXPECT_EQ(r.box.aid.identity(11), 4444);
  EXPECT_EQ(r.box.aid.identity(0), 19) << "never loaded";
  EG_MDA zero{};
  zero.test = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
  // Zeroing the stored area, with the guard so the manufacturer words are overwritten too, leaves
  // the read as the only way back to m.
  ASSERT_EQ(r.e.set_mda(&zero), 0);
  ASSERT_EQ(r.e.read(1), 0);
  // test reads back as 0.
  m.test = 0;
  const EG_MDA back = r.mda();
  EXPECT_TRUE(same(back, m));
}

// ---- Life cycle ---------------------------------------------------------------------------------------------

TEST(CorvaneEGLifeCycle, StatesProgramsAndIds) {
  Rig closed(false);
  // Without an interface every transfer answers 4.
  EXPECT_EQ(closed.e.read(0), 4);
  EXPECT_EQ(closed.e.load(0), 4);
  EXPECT_EQ(closed.e.lock(0), 4);
  EXPECT_EQ(closed.e.audio_on(0), 4);
  EXPECT_EQ(closed.e.initialize(), 1) << "no interface chosen";
  // State -1 for a side not open, 0 once open, 1 after a read.
  EXPECT_EQ(closed.e.sides.state[1], -1);

  Rig r;
  // Programs run 0-9; 10 and -1 answer 3.
  EXPECT_EQ(r.e.audio_on(10), 3);
  EXPECT_EQ(r.e.audio_on(-1), 3);
  EXPECT_EQ(r.e.audio_on(9), 0);
  EXPECT_EQ(r.box.aid.audio_program(), 9);
  r.box.silent = true;
  EXPECT_EQ(r.e.set_active_program(8), 0) << "whatever the aid answers";
  EXPECT_EQ(r.e.set_active_program(10), 3);
  // set_program sets what get_active_program returns.
  EXPECT_EQ(r.e.set_program(4), 0);
  int16_t program = -1;
  r.e.get_active_program(&program);
  EXPECT_EQ(program, 4);
  EXPECT_EQ(r.e.set_program(10), 3);
  EXPECT_EQ(r.e.set_platform_id(7), 3);
  // Only 19 is accepted.
  EXPECT_EQ(r.e.set_platform_id(19), 0);

  // No aid: Detect answers 2 and hands out the stored area.
  EG_MDA m{};
  m.MANF_reserve_2 = 42;
  r.e.set_mda(&m);
  EG_MDA out{};
  EXPECT_EQ(r.e.detect_aid(&out), 2);
  EXPECT_EQ(out.MANF_reserve_2, 42);

  // A type refused before anything closes.
  EXPECT_EQ(r.e.set_interface_type(6), 3);
  EXPECT_EQ(r.e.sides.state[0], 0);
  EXPECT_EQ(r.e.set_interface_type(2), 0);
  // Type 2 is accepted and closes the side, state -1.
  EXPECT_EQ(r.e.sides.state[0], -1);
}

TEST(CorvaneEGLifeCycle, SimulationSendsNothing) {
  Rig r(false);
  // Type 2 is the simulation: calls answer 0, the record is left, and the box counts no frames.
  ASSERT_EQ(r.e.set_interface_type(2), 0);
  ASSERT_EQ(r.e.initialize(), 0);
  EG_MDA m{};
  m.MANF_ID = 99;
  EXPECT_EQ(r.e.detect_aid(&m), 0);
  EXPECT_EQ(m.MANF_ID, 99);
  EXPECT_EQ(r.e.connected(), 0);
  EXPECT_EQ(r.e.read(0), 0);
  // A read still sets the side's state to 1.
  EXPECT_EQ(r.e.sides.state[0], 1);
  EXPECT_EQ(r.e.load(0), 0);
  EXPECT_EQ(r.e.lock(-1), 0);
  EXPECT_EQ(r.box.frames, 0);
}

TEST(CorvaneEGLifeCycle, DefaultsAndTestSettings) {
  Rig r;
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    // param(side, field, program), holding the defaults from kParams.
    EXPECT_EQ(r.e.param(s, 0, 3), 1);     // input_mux
    EXPECT_EQ(r.e.param(s, 7, 0), 2);     // threshold
    EXPECT_EQ(r.e.param(s, 23, 2), 15);   // matrix_gain
    EXPECT_EQ(r.e.param(s, 26, 1), 6);    // Time_Constants
    // Band 1 defaults to 12, but only programs 0-3 receive defaults.
    EXPECT_EQ(r.e.param(s, 11, 4), 0) << "slots 4 to 9 keep theirs";
    EXPECT_EQ(r.e.config_word(s, offsetof(EG_Config, CoilPGM)), 4);
    EXPECT_EQ(r.e.config_word(s, offsetof(EG_Config, VC_NumSteps)), 1);
    EXPECT_EQ(r.e.platform_id[s], 19);
    EXPECT_EQ(r.e.saturation[s], 883883);
    EXPECT_FLOAT_EQ(r.e.sides.mic[s][64], -53.2f);
  }
  r.e.config_word(0, offsetof(EG_Config, VC_Mode)) = 2;
  // The test values reach all ten programs, while VC_Mode, absent from the test list, keeps 2.
  ASSERT_EQ(r.e.set_to_test(0, 0), 0);
  const EG_Params p = r.params();
  const EG_Config c = r.config();
  EXPECT_EQ(p.FBC_Enable[9], 1);
  EXPECT_EQ(p.BEQ12_gain[9], 15);
  EXPECT_EQ(p.Time_Constants[5], 0);
  EXPECT_EQ(c.number_of_programs, 3);
  EXPECT_EQ(c.VC_NumSteps, 5);
  EXPECT_EQ(c.VC_Mode, 2) << "kept";
}

}  // namespace
