/*
 * Tests the identity code through its public functions. It covers frame building for every
 * reference command and decoding of each layout's runs element by element. Two records place the
 * same field names at different offsets, so decoding is checked by name in both. Record clearing,
 * absent fields, the header checksum, status decoding of the connected reply and the Kelvade450
 * command set are also covered. Replies are built as 176-element arrays with put, in the
 * least-significant-first order the decoder reads.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "identity/identity.h"

namespace {

// Two records with the same field names at different offsets.
struct RecA {
  // All 16-bit fields come first and the ten 32-bit MANF_reserve fields after them, so every field
  // sits at its natural alignment.
  int16_t Platform_ID, AlgVer_Major, AlgVer_Minor, LayoutVersion, MANF_ID, ModelID;
  int16_t reserved1, reserved2, reserved3, reserved4;
  int32_t MANF_reserve_1, MANF_reserve_2, MANF_reserve_3, MANF_reserve_4, MANF_reserve_5;
  int32_t MANF_reserve_6, MANF_reserve_7, MANF_reserve_8, MANF_reserve_9, MANF_reserve_10;
};
// Here ModelID and the reserved words come after the MANF_reserve block. pad and pad2 match no
// field name, so record_layout_of maps neither.
struct RecB {
  int16_t Platform_ID, AlgVer_Major, AlgVer_Minor, LayoutVersion, MANF_ID, pad;
  int32_t MANF_reserve_1, MANF_reserve_2, MANF_reserve_3, MANF_reserve_4, MANF_reserve_5;
  int32_t MANF_reserve_6, MANF_reserve_7, MANF_reserve_8, MANF_reserve_9, MANF_reserve_10;
  int16_t ModelID, reserved1, reserved2, reserved3, reserved4, pad2;
};
// Both layouts are computed at compile time; any field name missing from a record would come out
// as kAbsent.
constexpr identity::RecordLayout kA = identity::record_layout_of<RecA>();
constexpr identity::RecordLayout kB = identity::record_layout_of<RecB>();

using Bits = std::array<uint8_t, 176>;

// Writes v's low width bits from element first, least significant first, as build_identity_frame
// does; get reads them back the same way.
void put(Bits& b, int first, int width, uint32_t v) {
  for (int i = 0; i < width; ++i) b[first + i] = (v >> i) & 1u;
}
uint32_t get(const uint8_t* b, int first, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= uint32_t(b[first + i]) << i;
  return v;
}

// The array is filled with 7 first, so checking elements 16 up to cmd->bits shows that the builder
// cleared them. Frame 3 puts 3 in the frame-number field. The ids in the second loop, including 23
// (Veltra8), have no reference command.
TEST(IdentityFrames, HeadsOfEveryFamily) {
  struct Case { int16_t id; int bits, cw, marker, frames; };
  const Case cases[] = {{1, 80, 4, 90, 2},  {5, 80, 4, 85, 2},  {6, 80, 4, 89, 4},
                        {7, 80, 4, 88, 4},  {8, 80, 4, 87, 4},  {9, 80, 4, 86, 4},
                        {10, 80, 4, 84, 4}, {16, 80, 4, 80, 4}, {18, 80, 4, 81, 4},
                        {19, 80, 4, 82, 4}, {20, 176, 5, 91, 2}, {21, 176, 4, 92, 2}};
  for (const auto& c : cases) {
    const auto* cmd = identity::identity_command(c.id);
    ASSERT_NE(cmd, nullptr) << c.id;
    EXPECT_EQ(cmd->bits, c.bits);
    EXPECT_EQ(cmd->frames, c.frames);
    Bits b;
    b.fill(7);
    identity::build_identity_frame(*cmd, 3, b.data());
    EXPECT_EQ(get(b.data(), 0, c.cw), 4u) << c.id;
    EXPECT_EQ(get(b.data(), c.cw, 4), 3u) << c.id;
    EXPECT_EQ(get(b.data(), c.cw + 4, 16 - c.cw - 4), uint32_t(c.marker)) << c.id;
    for (int i = 16; i < c.bits; ++i) ASSERT_EQ(b[i], 0) << c.id << " element " << i;
  }
  for (int16_t id : {0, 2, 3, 4, 11, 12, 13, 14, 15, 17, 22, 23})
    EXPECT_EQ(identity::identity_command(id), nullptr) << id;
}

// Command 4 in five elements, frame 1 in four, then marker 91 in the seven left: 0,0,1,0,0 then
// 1,0,0,0 then 1,1,0,1,1,0,1.
TEST(IdentityFrames, Veltra6HeadPacksCommandInFiveElements) {
  Bits b{};
  identity::build_identity_frame(*identity::identity_command(20), 1, b.data());
  const uint8_t want[16] = {0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(b[i], want[i]) << i;
}

// 0x8007 at elements 48-63: Platform_ID takes the low byte 7, and reserved1 takes the whole word,
// stored as the negative int16 -32761.
TEST(IdentityParse, BriskoReadsPlatformTwiceAndSignsReserved1) {
  Bits b{};
  put(b, 16, 8, 0x2A);       // MANF_ID
  put(b, 24, 8, 0xFF);       // not read
  put(b, 32, 8, 9);          // minor
  put(b, 40, 8, 1);          // major
  put(b, 48, 16, 0x8007);    // platform 7 in 48-55, reserved1 = 0x8007
  put(b, 64, 16, 0x1234);
  RecA a{};
  identity::parse_detect_brisko(b.data(), 0, &a, kA);
  EXPECT_EQ(a.MANF_ID, 0x2A);
  EXPECT_EQ(a.AlgVer_Minor, 9);
  EXPECT_EQ(a.AlgVer_Major, 1);
  EXPECT_EQ(a.Platform_ID, 7);
  EXPECT_EQ(a.reserved1, int16_t(0x8007));
  EXPECT_LT(a.reserved1, 0);
  EXPECT_EQ(a.reserved2, 0x1234);
}

// 0xFFFF in a 16-bit field reads -1 in either record, while 0xBEEF in a 32-bit field stays 48879.
// Parsing frame 1 leaves frame 0's Platform_ID at 0.
TEST(IdentityParse, SameFieldsLandByNameInEitherRecord) {
  Bits b{};
  put(b, 16, 16, 0xFFFF);  // MANF_ID of CorvaneEG frame 1
  put(b, 32, 16, 0xBEEF);  // MANF_reserve_1 (zero-extended into 32 bits)
  RecA a{};
  RecB r{};
  identity::parse_detect_corvaneeg(b.data(), 1, &a, kA);
  identity::parse_detect_corvaneeg(b.data(), 1, &r, kB);
  EXPECT_EQ(a.MANF_ID, -1);
  EXPECT_EQ(r.MANF_ID, -1);
  EXPECT_EQ(a.MANF_reserve_1, 0xBEEF);
  EXPECT_EQ(r.MANF_reserve_1, 0xBEEF);
  EXPECT_EQ(a.Platform_ID, 0);  // frame 0 field not touched
}

// Element 31 lies outside Platform_ID's 15-element run, so Platform_ID stays 20. Frame 2 is past
// Veltra6's two frames, so the record stays unchanged byte for byte.
TEST(IdentityParse, Veltra6LayoutAndUnknownFrame) {
  Bits b{};
  put(b, 16, 15, 20);
  put(b, 31, 1, 1);  // not read
  put(b, 32, 8, 9);
  put(b, 40, 8, 1);
  put(b, 48, 12, 0xABC);
  put(b, 60, 4, 3);
  put(b, 64, 16, 0x4242);
  put(b, 160, 16, 0x1111);
  RecA a{};
  identity::parse_detect_veltra6(b.data(), 0, &a, kA);
  EXPECT_EQ(a.Platform_ID, 20);
  EXPECT_EQ(a.MANF_ID, 0xABC);
  EXPECT_EQ(a.LayoutVersion, 3);
  EXPECT_EQ(a.ModelID, 0x4242);
  EXPECT_EQ(a.MANF_reserve_6, 0x1111);
  RecA before = a;
  identity::parse_detect_veltra6(b.data(), 2, &a, kA);
  EXPECT_EQ(std::memcmp(&a, &before, sizeof a), 0);
}

// ZK3 frame 0 reads Platform_ID from elements 48-55 only, so 0xFF at 56-63 is ignored; frame 3
// puts elements 16-31 into MANF_reserve_10.
TEST(IdentityParse, Zk3FrameZeroAsZk12AndTailFrame) {
  Bits b{};
  put(b, 48, 8, 6);
  put(b, 56, 8, 0xFF);  // not read
  RecA a{};
  identity::parse_detect_zk3(b.data(), 0, &a, kA);
  EXPECT_EQ(a.Platform_ID, 6);
  Bits t{};
  put(t, 16, 16, 77);
  identity::parse_detect_zk3(t.data(), 3, &a, kA);
  EXPECT_EQ(a.MANF_reserve_10, 77);
}

// memset with 0x11 makes every int16 0x1111, so kept fields can be told apart from cleared ones.
TEST(IdentityRecord, ClearKeepsLayoutAndModelOnlyWhenAsked) {
  RecA a;
  std::memset(&a, 0x11, sizeof a);
  identity::clear_record(&a, kA, true);
  EXPECT_EQ(a.LayoutVersion, 0x1111);
  EXPECT_EQ(a.ModelID, 0x1111);
  EXPECT_EQ(a.Platform_ID, 0);
  EXPECT_EQ(a.MANF_reserve_10, 0);
  identity::clear_record(&a, kA, false);
  EXPECT_EQ(a.LayoutVersion, 0);
  EXPECT_EQ(a.ModelID, 0);
}

// Builds a connected reply: the eight fixed head elements, the marker in elements 8-14 least
// significant first, and element 15 as given.
Bits status_reply(int marker, int e15) {
  Bits b{};
  const uint8_t head[8] = {1, 1, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 8; ++i) b[i] = head[i];
  put(b, 8, 7, marker);
  b[15] = e15;
  return b;
}

// Markers listed in family order give status 100 * (i + 1). ZK1's marker with element 15 set fails
// when the first five need 0, yet gives 100 without that check. Ferrin, sixth, ignores element 15.
// Veltra8, thirteenth, falls outside a count of 11. An all-zero reply, or a head with element 1
// cleared, gives 2.
TEST(IdentityStatus, FamiliesAndElement15) {
  const int markers[] = {90, 85, 89, 88, 86, 84, 80, 81, 82, 87, 91, 92, 93};
  for (int i = 0; i < 13; ++i) {
    auto b = status_reply(markers[i], 0);
    EXPECT_EQ(identity::status_from_reply(b.data(), 13, true), 100 * (i + 1));
  }
  EXPECT_EQ(identity::status_from_reply(status_reply(90, 1).data(), 13, true), 2);
  EXPECT_EQ(identity::status_from_reply(status_reply(90, 1).data(), 11, false), 100);
  EXPECT_EQ(identity::status_from_reply(status_reply(84, 1).data(), 13, true), 600);
  EXPECT_EQ(identity::status_from_reply(status_reply(93, 0).data(), 11, false), 2);
  Bits zero{};
  EXPECT_EQ(identity::status_from_reply(zero.data(), 13, true), 2);
  auto bad = status_reply(93, 0);
  bad[1] = 0;
  EXPECT_EQ(identity::status_from_reply(bad.data(), 13, true), 2);
}

// Platform ids in family order; a status that names no family, here 2, maps to 0.
TEST(IdentityStatus, PlatformIds) {
  const int16_t want[] = {1, 5, 6, 7, 9, 10, 16, 18, 19, 8, 20, 21, 23};
  for (int i = 0; i < 13; ++i)
    EXPECT_EQ(identity::status_to_platform_id(int16_t(100 * (i + 1))), want[i]);
  EXPECT_EQ(identity::status_to_platform_id(2), 0);
}


// Every field of every family layout, element for element: the field's run alone holds a
// value whose top bit is set (16-bit fields read negative, 32-bit ones zero-extended);
// every other element is 0.
TEST(IdentityParse, EveryLayoutFieldByElements) {
  using P = void (*)(const uint8_t*, int, void*, const identity::RecordLayout&);
  // One case per run: the parse entry, frame, field and inclusive element range.
  struct Case {
    const char* layout;
    P parse;
    int frame;
    identity::Field field;
    int first, last;
  };
  using namespace identity;
  auto mr = [](int n) { return static_cast<Field>(MANF_reserve_1 + n - 1); };
  // Brisko frame 0's Platform_ID and reserved1 share elements 48-55, so neither is listed: setting
  // either run would move both fields.
  const Case cases[] = {
      {"ZK1/ZK2", parse_detect_zk12, 0, MANF_ID, 16, 23},
      {"ZK1/ZK2", parse_detect_zk12, 0, reserved2, 24, 31},
      {"ZK1/ZK2", parse_detect_zk12, 0, AlgVer_Minor, 32, 39},
      {"ZK1/ZK2", parse_detect_zk12, 0, AlgVer_Major, 40, 47},
      {"ZK1/ZK2", parse_detect_zk12, 0, Platform_ID, 48, 55},
      {"ZK1/ZK2", parse_detect_zk12, 0, mr(1), 64, 79},
      {"ZK1/ZK2", parse_detect_zk12, 1, mr(2), 16, 31},
      {"ZK1/ZK2", parse_detect_zk12, 1, mr(3), 32, 47},
      {"ZK1/ZK2", parse_detect_zk12, 1, mr(4), 48, 63},
      {"ZK3", parse_detect_zk3, 0, MANF_ID, 16, 23},
      {"ZK3", parse_detect_zk3, 0, reserved2, 24, 31},
      {"ZK3", parse_detect_zk3, 0, Platform_ID, 48, 55},
      {"ZK3", parse_detect_zk3, 0, mr(1), 64, 79},
      {"ZK3", parse_detect_zk3, 1, mr(2), 16, 31},
      {"ZK3", parse_detect_zk3, 1, mr(5), 64, 79},
      {"ZK3", parse_detect_zk3, 2, mr(6), 16, 31},
      {"ZK3", parse_detect_zk3, 2, mr(7), 32, 47},
      {"ZK3", parse_detect_zk3, 2, mr(8), 48, 63},
      {"ZK3", parse_detect_zk3, 2, mr(9), 64, 79},
      {"ZK3", parse_detect_zk3, 3, mr(10), 16, 31},
      {"Brisko", parse_detect_brisko, 0, MANF_ID, 16, 23},
      {"Brisko", parse_detect_brisko, 0, AlgVer_Minor, 32, 39},
      {"Brisko", parse_detect_brisko, 0, AlgVer_Major, 40, 47},
      {"Brisko", parse_detect_brisko, 0, reserved2, 64, 79},
      {"Quorl", parse_detect_quorl, 1, reserved3, 16, 31},
      {"Quorl", parse_detect_quorl, 1, mr(1), 32, 47},
      {"Quorl", parse_detect_quorl, 1, mr(2), 48, 63},
      {"Quorl", parse_detect_quorl, 1, mr(3), 64, 79},
      {"Quorl", parse_detect_quorl, 2, mr(4), 16, 31},
      {"Quorl", parse_detect_quorl, 2, mr(5), 32, 47},
      {"Quorl", parse_detect_quorl, 2, mr(6), 48, 63},
      {"Quorl", parse_detect_quorl, 2, mr(7), 64, 79},
      {"Quorl", parse_detect_quorl, 3, mr(8), 16, 31},
      {"Quorl", parse_detect_quorl, 3, mr(9), 32, 47},
      {"Quorl", parse_detect_quorl, 3, mr(10), 48, 63},
      {"Ferrin", parse_detect_ferrin, 0, MANF_ID, 16, 23},
      {"Ferrin", parse_detect_ferrin, 0, AlgVer_Minor, 32, 39},
      {"Ferrin", parse_detect_ferrin, 0, AlgVer_Major, 40, 47},
      {"Ferrin", parse_detect_ferrin, 0, Platform_ID, 48, 63},
      {"Ferrin", parse_detect_ferrin, 0, reserved1, 64, 79},
      {"Ferrin", parse_detect_ferrin, 1, mr(1), 16, 31},
      {"Ferrin", parse_detect_ferrin, 1, mr(4), 64, 79},
      {"Ferrin", parse_detect_ferrin, 2, mr(5), 16, 31},
      {"Ferrin", parse_detect_ferrin, 2, mr(8), 64, 79},
      {"Ferrin", parse_detect_ferrin, 3, mr(9), 16, 31},
      {"Ferrin", parse_detect_ferrin, 3, mr(10), 32, 47},
      {"CorvaneEG", parse_detect_corvaneeg, 0, Platform_ID, 16, 30},
      {"CorvaneEG", parse_detect_corvaneeg, 0, AlgVer_Minor, 32, 39},
      {"CorvaneEG", parse_detect_corvaneeg, 0, AlgVer_Major, 40, 47},
      {"CorvaneEG", parse_detect_corvaneeg, 0, reserved1, 48, 63},
      {"CorvaneEG", parse_detect_corvaneeg, 0, reserved2, 64, 79},
      {"CorvaneEG", parse_detect_corvaneeg, 1, MANF_ID, 16, 31},
      {"CorvaneEG", parse_detect_corvaneeg, 1, mr(3), 64, 79},
      {"CorvaneEG", parse_detect_corvaneeg, 2, mr(4), 16, 31},
      {"CorvaneEG", parse_detect_corvaneeg, 2, mr(7), 64, 79},
      {"CorvaneEG", parse_detect_corvaneeg, 3, mr(8), 16, 31},
      {"CorvaneEG", parse_detect_corvaneeg, 3, mr(10), 48, 63},
      {"Veltra6/Veltra4", parse_detect_veltra6, 0, Platform_ID, 16, 30},
      {"Veltra6/Veltra4", parse_detect_veltra6, 0, AlgVer_Minor, 32, 39},
      {"Veltra6/Veltra4", parse_detect_veltra6, 0, AlgVer_Major, 40, 47},
      {"Veltra6/Veltra4", parse_detect_veltra6, 0, MANF_ID, 48, 59},
      {"Veltra6/Veltra4", parse_detect_veltra6, 0, LayoutVersion, 60, 63},
      {"Veltra6/Veltra4", parse_detect_veltra6, 0, ModelID, 64, 79},
      {"Veltra6/Veltra4", parse_detect_veltra6, 0, mr(1), 80, 95},
      {"Veltra6/Veltra4", parse_detect_veltra6, 0, mr(3), 112, 127},
      {"Veltra6/Veltra4", parse_detect_veltra6, 0, mr(6), 160, 175},
      {"Veltra6/Veltra4", parse_detect_veltra6, 1, mr(7), 16, 31},
      {"Veltra6/Veltra4", parse_detect_veltra6, 1, mr(10), 64, 79},
  };
  for (const auto& c : cases) {
    const int width = c.last - c.first + 1;
    // Top bit of the run plus 0x5. A 16-element run gives 0x8005, which reads -32763 in a 16-bit
    // field and 32773 in a 32-bit one; an 8-element run gives 0x85, which reads 133.
    const uint32_t v = (1u << (width - 1)) | 0x5u;
    Bits b{};
    put(b, c.first, width, v);
    RecA a{};
    c.parse(b.data(), c.frame, &a, kA);
    // want mirrors set_field's conversion: MANF_reserve fields keep v, and the others take its low
    // 16 bits as a signed value.
    const int32_t want = c.field >= MANF_reserve_1 ? static_cast<int32_t>(v)
                                                   : static_cast<int16_t>(static_cast<uint16_t>(v));
    EXPECT_EQ(identity::get_field(&a, kA, c.field), want)
        << c.layout << " frame " << c.frame << " elements " << c.first << "-" << c.last;
    // Nothing else of the record moved.
    for (int f = 0; f < identity::kFieldCount; ++f)
      if (f != c.field) {
        // Every other field must stay 0 (HeaderChecksum is absent, so it reads 0), so a run that
        // spills past its elements or lands in the wrong field fails here.
        EXPECT_EQ(identity::get_field(&a, kA, static_cast<Field>(f)), 0)
            << c.layout << " frame " << c.frame << " field " << f;
      }
  }
}

}  // namespace

namespace {

// The 56-byte identity record of the first-generation drivers: no LayoutVersion, no ModelID.
struct Rec56 {
  // Eight 16-bit fields, then ten 32-bit ones: 16 + 40 = 56 bytes, with MANF_ID at offset 6
  // because LayoutVersion is missing.
  int16_t Platform_ID, AlgVer_Major, AlgVer_Minor, MANF_ID;
  int16_t reserved1, reserved2, reserved3, reserved4;
  int32_t MANF_reserve_1, MANF_reserve_2, MANF_reserve_3, MANF_reserve_4, MANF_reserve_5;
  int32_t MANF_reserve_6, MANF_reserve_7, MANF_reserve_8, MANF_reserve_9, MANF_reserve_10;
};
constexpr identity::RecordLayout k56 = identity::record_layout_of<Rec56>();
// Checked at compile time: names the record lacks come out as kAbsent.
static_assert(k56.offset[identity::LayoutVersion] == identity::kAbsent);
static_assert(k56.offset[identity::ModelID] == identity::kAbsent);
static_assert(k56.offset[identity::MANF_ID] == 6);

// Writes to absent fields leave every byte alone, and reads give 0; clear_record on such a record
// only has to skip them.
TEST(IdentityRecord, AbsentFieldsTakeNothing) {
  Rec56 r{};
  identity::set_field(&r, k56, identity::LayoutVersion, 9);
  identity::set_field(&r, k56, identity::ModelID, 9);
  const Rec56 zero{};
  EXPECT_EQ(std::memcmp(&r, &zero, sizeof r), 0);
  EXPECT_EQ(identity::get_field(&r, k56, identity::ModelID), 0);
  identity::clear_record(&r, k56, false);
}

// The expected sum wraps to 16 bits: 11264 + 5 + 33 + 1 + 2 + 65535 + 16 + 3 = 76859, which is
// 11323 modulo 65536. Platform_ID and reserved4 are left out.
TEST(IdentityChecksum, HeaderSumCountsTheVersionBytes) {
  Rec56 r{};
  r.Platform_ID = 8;       // not counted
  r.reserved4 = 0x7777;    // not counted
  r.AlgVer_Major = 300;    // 44 in bits 8-15
  r.AlgVer_Minor = 0x105;  // 5
  r.MANF_ID = 0x21;
  r.reserved1 = 1;
  r.reserved2 = 2;
  r.reserved3 = -1;
  r.MANF_reserve_1 = 0x10010;  // low word
  r.MANF_reserve_10 = 3;
  EXPECT_EQ(identity::header_checksum(&r, k56), uint16_t(44 * 256 + 5 + 0x21 + 1 + 2 + 0xFFFF + 0x10 + 3));
}

// Checks each Kelvade450-line command's layout, frame count and reserve zeroing, and that
// CorvaneEG (19) and Veltra6 (20) have no entry.
TEST(IdentityParse, Kelvade450LayoutSet) {
  using identity::Layout;
  const auto& set = identity::kelvade450_layouts();
  struct Case { int16_t id; Layout layout; int frames; bool zero; };
  for (const Case& c : {Case{1, Layout::ZK12K450, 2, true}, Case{5, Layout::ZK12K450, 2, true},
                        Case{6, Layout::ZK3K450, 4, false}, Case{7, Layout::BriskoK450, 4, false},
                        Case{8, Layout::Kelvade450, 4, false}, Case{9, Layout::BriskoQuorl, 4, false},
                        Case{10, Layout::FerrinK450, 4, false}, Case{16, Layout::BriskoQuorl, 4, false},
                        Case{18, Layout::BriskoQuorl, 4, false}}) {
    const auto* cmd = identity::identity_command(set, c.id);
    ASSERT_NE(cmd, nullptr) << c.id;
    EXPECT_EQ(cmd->layout, c.layout);
    EXPECT_EQ(cmd->frames, c.frames);
    EXPECT_EQ(cmd->zero_reserve_5_10, c.zero);
  }
  EXPECT_EQ(identity::identity_command(set, 19), nullptr) << "no CorvaneEG";
  EXPECT_EQ(identity::identity_command(set, 20), nullptr);

  // Frame 3 word 3: checksum word and reserved4 (own), checksum word only (Brisko, Ferrin),
  // nothing (Quorl line).
  Bits b{};
  // 0xABCD goes in frame 3, word 3. sum starts at 1 and reserved4 at 5, so each shows whether the
  // layout wrote it. Kelvade450 writes both, BriskoK450 and FerrinK450 only the checksum, and
  // BriskoQuorl neither.
  put(b, 64, 16, 0xABCD);
  struct Tail { Layout layout; int16_t reserved4; uint16_t sum; };
  for (const Tail& t : {Tail{Layout::Kelvade450, int16_t(0xABCD), 0xABCD}, Tail{Layout::BriskoK450, 5, 0xABCD},
                        Tail{Layout::FerrinK450, 5, 0xABCD}, Tail{Layout::BriskoQuorl, 5, 1}}) {
    Rec56 r{};
    r.reserved4 = 5;
    uint16_t sum = 1;
    identity::parse_identity(t.layout, b.data(), 3, &r, k56, &sum);
    EXPECT_EQ(r.reserved4, t.reserved4);
    EXPECT_EQ(sum, t.sum);
  }
  // Brisko frame 1 leaves reserved3; ZK frame 0 takes reserved1 as the whole word 2.
  Bits f{};
  // BriskoK450 frame 1 has no run at elements 16-31, so reserved3 keeps 9. ZK12K450 frame 0 reads
  // 0x1205 at elements 48-63 as reserved1, and its low byte 5 as Platform_ID.
  put(f, 16, 16, 0x4321);
  put(f, 48, 16, 0x1205);
  Rec56 r{};
  r.reserved3 = 9;
  identity::parse_identity(Layout::BriskoK450, f.data(), 1, &r, k56);
  EXPECT_EQ(r.reserved3, 9);
  identity::parse_identity(Layout::ZK12K450, f.data(), 0, &r, k56);
  EXPECT_EQ(r.reserved1, 0x1205);
  EXPECT_EQ(r.Platform_ID, 5);
}

}  // namespace
