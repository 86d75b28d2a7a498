/*
 * Decodes identity reply frames, and builds identity command frames, as bit arrays with one byte
 * per element, using constant tables. Each Layout maps through frames_of to a table of frames.
 * Each frame is a list of FieldRuns saying which element range fills which record field. Records
 * are reached only through a RecordLayout, so set_field and get_field place every value by that
 * record's field offset and width. detect_family ties the pieces together: it finds the command
 * with identity_command and builds each frame with build_identity_frame. It exchanges each frame
 * over the link and decodes the reply with parse_identity into a scratch copy, which replaces the
 * record only when every frame succeeded.
 */
#include "identity/identity.h"

#include <cstring>

#include "drivers_common/bits.h"
#include "drivers_common/link.h"

namespace identity {
namespace {

// One field's slice of a frame: elements first..last inclusive, read least significant first by
// run_value. Runs of one frame may overlap, as in kBq_0, where Platform_ID takes the low byte of
// the 16 elements that reserved1 takes whole.
struct FieldRun {
  Field field;
  uint8_t first;  // first element (least significant bit)
  uint8_t last;
};

// The runs decoded from one reply frame, applied in table order; count comes from the array size
// through frame().
struct FrameLayout {
  const FieldRun* runs;
  int count;
};

template <size_t N>
constexpr FrameLayout frame(const FieldRun (&r)[N]) {
  return FrameLayout{r, static_cast<int>(N)};
}

// MR(n) is MANF_reserve_n for n 1..10; the enum keeps those ten values consecutive.
constexpr Field MR(int n) { return static_cast<Field>(MANF_reserve_1 + n - 1); }

// ZK1/ZK2 (and ZK3 frame 0).
constexpr FieldRun kZk12_0[] = {{MANF_ID, 16, 23},      {reserved2, 24, 31},
                                {AlgVer_Minor, 32, 39}, {AlgVer_Major, 40, 47},
                                {Platform_ID, 48, 55},  {MR(1), 64, 79}};
constexpr FieldRun kZk12_1[] = {{MR(2), 16, 31}, {MR(3), 32, 47}, {MR(4), 48, 63}};
constexpr FieldRun kZk3_1[] = {{MR(2), 16, 31}, {MR(3), 32, 47}, {MR(4), 48, 63}, {MR(5), 64, 79}};
constexpr FieldRun kZk3_2[] = {{MR(6), 16, 31}, {MR(7), 32, 47}, {MR(8), 48, 63}, {MR(9), 64, 79}};
constexpr FieldRun kZk3_3[] = {{MR(10), 16, 31}};

// Brisko/Quorl frame 0: elements 48-63 fill both Platform_ID (low byte) and reserved1 (all 16
// elements). For example 0x8007 gives Platform_ID 7 and reserved1 -32761. Elements 24-31 are not
// read.
constexpr FieldRun kBq_0[] = {{MANF_ID, 16, 23},      {AlgVer_Minor, 32, 39},
                              {AlgVer_Major, 40, 47}, {Platform_ID, 48, 55},
                              {reserved1, 48, 63},    {reserved2, 64, 79}};
constexpr FieldRun kBq_1[] = {{reserved3, 16, 31}, {MR(1), 32, 47}, {MR(2), 48, 63}, {MR(3), 64, 79}};
constexpr FieldRun kBq_2[] = {{MR(4), 16, 31}, {MR(5), 32, 47}, {MR(6), 48, 63}, {MR(7), 64, 79}};
constexpr FieldRun kBq_3[] = {{MR(8), 16, 31}, {MR(9), 32, 47}, {MR(10), 48, 63}};

constexpr FieldRun kFerrin_0[] = {{MANF_ID, 16, 23},      {AlgVer_Minor, 32, 39},
                                  {AlgVer_Major, 40, 47}, {Platform_ID, 48, 63},
                                  {reserved1, 64, 79}};
constexpr FieldRun kFerrin_1[] = {{MR(1), 16, 31}, {MR(2), 32, 47}, {MR(3), 48, 63}, {MR(4), 64, 79}};
constexpr FieldRun kFerrin_2[] = {{MR(5), 16, 31}, {MR(6), 32, 47}, {MR(7), 48, 63}, {MR(8), 64, 79}};
constexpr FieldRun kFerrin_3[] = {{MR(9), 16, 31}, {MR(10), 32, 47}};

// CorvaneEG frame 0, like Veltra6's, reads Platform_ID from 15 elements and leaves element 31
// unread. CorvaneEG carries MANF_ID in frame 1 and a header checksum word in frame 3, elements
// 64-79.
constexpr FieldRun kCorvane_0[] = {{Platform_ID, 16, 30},  {AlgVer_Minor, 32, 39},
                                   {AlgVer_Major, 40, 47}, {reserved1, 48, 63},
                                   {reserved2, 64, 79}};
constexpr FieldRun kCorvane_1[] = {{MANF_ID, 16, 31}, {MR(1), 32, 47}, {MR(2), 48, 63}, {MR(3), 64, 79}};
constexpr FieldRun kCorvane_2[] = {{MR(4), 16, 31}, {MR(5), 32, 47}, {MR(6), 48, 63}, {MR(7), 64, 79}};
constexpr FieldRun kCorvane_3[] = {{MR(8), 16, 31}, {MR(9), 32, 47}, {MR(10), 48, 63},
                                   {HeaderChecksum, 64, 79}};

constexpr FieldRun kVeltra6_0[] = {
    {Platform_ID, 16, 30},  {AlgVer_Minor, 32, 39},   {AlgVer_Major, 40, 47},
    {MANF_ID, 48, 59},      {LayoutVersion, 60, 63},  {ModelID, 64, 79},
    {MR(1), 80, 95},        {MR(2), 96, 111},         {MR(3), 112, 127},
    {MR(4), 128, 143},      {MR(5), 144, 159},        {MR(6), 160, 175}};
constexpr FieldRun kVeltra6_1[] = {{MR(7), 16, 31}, {MR(8), 32, 47}, {MR(9), 48, 63}, {MR(10), 64, 79}};

// The Kelvade450 line's layouts.
constexpr FieldRun kK450_3[] = {{MR(8), 16, 31}, {MR(9), 32, 47}, {MR(10), 48, 63},
                                {reserved4, 64, 79}, {HeaderChecksum, 64, 79}};
// BriskoK450 frame 1 has no run at elements 16-31, so reserved3 keeps whatever the record held
// before this frame.
constexpr FieldRun kBriskoK_1[] = {{MR(1), 32, 47}, {MR(2), 48, 63}, {MR(3), 64, 79}};
constexpr FieldRun kBriskoK_3[] = {{MR(8), 16, 31}, {MR(9), 32, 47}, {MR(10), 48, 63},
                                   {HeaderChecksum, 64, 79}};
constexpr FieldRun kFerrinK_3[] = {{MR(9), 16, 31}, {MR(10), 32, 47}, {HeaderChecksum, 64, 79}};
// ZK frame 0 as the Kelvade450 line, the Quorl line and CorvaneEG read it: like kZk12_0, but
// elements 48-63 also fill reserved1, overlapping Platform_ID's 48-55.
constexpr FieldRun kZkK_0[] = {{MANF_ID, 16, 23},      {reserved2, 24, 31},
                               {AlgVer_Minor, 32, 39}, {AlgVer_Major, 40, 47},
                               {Platform_ID, 48, 55},  {reserved1, 48, 63},
                               {MR(1), 64, 79}};

// The Quorl line's reads of other families. A run whose last element lies before its first
// reads as 0: the field is cleared.
constexpr FieldRun kZk12Q_1[] = {{MR(2), 16, 31}, {MR(3), 32, 47}, {MR(4), 48, 63},
                                 {reserved4, 64, 79}, {reserved3, 1, 0}};
// ZK3 and Ferrin frame 3 as the Quorl line reads them: word 3 (elements 64-79) goes to reserved3
// rather than to a checksum.
constexpr FieldRun kZk3Q_3[] = {{MR(10), 16, 31}, {reserved3, 64, 79}};
constexpr FieldRun kFerrinQ_3[] = {{MR(9), 16, 31}, {MR(10), 32, 47}, {reserved3, 64, 79}};

// Frame tables, indexed by frame number. The count that frames_of pairs with each table must equal
// the table's element count, because parse_identity indexes any n below that count.
constexpr FrameLayout kZk12[] = {frame(kZk12_0), frame(kZk12_1)};
constexpr FrameLayout kK450[] = {frame(kBq_0), frame(kBq_1), frame(kBq_2), frame(kK450_3)};
constexpr FrameLayout kBriskoK[] = {frame(kBq_0), frame(kBriskoK_1), frame(kBq_2), frame(kBriskoK_3)};
constexpr FrameLayout kFerrinK[] = {frame(kFerrin_0), frame(kFerrin_1), frame(kFerrin_2),
                                    frame(kFerrinK_3)};
constexpr FrameLayout kZk3K[] = {frame(kZkK_0), frame(kZk3_1), frame(kZk3_2), frame(kZk3_3)};
constexpr FrameLayout kZk12K[] = {frame(kZkK_0), frame(kZk12_1)};
constexpr FrameLayout kZk3[] = {frame(kZk12_0), frame(kZk3_1), frame(kZk3_2), frame(kZk3_3)};
constexpr FrameLayout kBq[] = {frame(kBq_0), frame(kBq_1), frame(kBq_2), frame(kBq_3)};
constexpr FrameLayout kFerrin[] = {frame(kFerrin_0), frame(kFerrin_1), frame(kFerrin_2),
                                   frame(kFerrin_3)};
constexpr FrameLayout kCorvane[] = {frame(kCorvane_0), frame(kCorvane_1), frame(kCorvane_2),
                                    frame(kCorvane_3)};
constexpr FrameLayout kVeltra6[] = {frame(kVeltra6_0), frame(kVeltra6_1)};
constexpr FrameLayout kZk12Q[] = {frame(kZkK_0), frame(kZk12Q_1)};
constexpr FrameLayout kZk3Q[] = {frame(kZkK_0), frame(kZk3_1), frame(kZk3_2), frame(kZk3Q_3)};
constexpr FrameLayout kFerrinQ[] = {frame(kFerrin_0), frame(kFerrin_1), frame(kFerrin_2), frame(kFerrinQ_3)};

struct LayoutFrames {
  const FrameLayout* frames;
  int count;
};

// Maps a layout to its frame table. A value outside the enum falls through to {nullptr, 0}, and
// then parse_identity writes nothing for any frame.
LayoutFrames frames_of(Layout l) {
  switch (l) {
    case Layout::ZK12: return {kZk12, 2};
    case Layout::ZK3: return {kZk3, 4};
    case Layout::BriskoQuorl: return {kBq, 4};
    case Layout::Ferrin: return {kFerrin, 4};
    case Layout::CorvaneEG: return {kCorvane, 4};
    case Layout::Veltra6: return {kVeltra6, 2};
    case Layout::Kelvade450: return {kK450, 4};
    case Layout::BriskoK450: return {kBriskoK, 4};
    case Layout::FerrinK450: return {kFerrinK, 4};
    case Layout::ZK3K450: return {kZk3K, 4};
    case Layout::ZK12K450: return {kZk12K, 2};
    case Layout::ZK12Quorl: return {kZk12Q, 2};
    case Layout::ZK3Quorl: return {kZk3Q, 4};
    case Layout::FerrinQuorl: return {kFerrinQ, 4};
  }
  return {nullptr, 0};
}

// Status codes are 100 times the 1-based position, and status_from_reply tests the families in
// this order. Platform ids are not in order: Kelvade450 is 8 at position ten.
constexpr Family kFamilies[kFamilyCount] = {
    {"ZK1", 90, 100, 1},         {"ZK2", 85, 200, 5},        {"ZK3", 89, 300, 6},
    {"Brisko", 88, 400, 7},      {"Quorl", 86, 500, 9},      {"Ferrin", 84, 600, 10},
    {"QuorlNR", 80, 700, 16},    {"Kelvade 150", 81, 800, 18}, {"CorvaneEG", 82, 900, 19},
    {"Kelvade450", 87, 1000, 8}, {"Veltra6", 91, 1100, 20},  {"Veltra4", 92, 1200, 21},
    {"Veltra8", 93, 1300, 23}};

// Reference commands by platform id. Kelvade450 (8), Quorl (9), QuorlNR (16) and Kelvade 150 (18)
// share the BriskoQuorl layout. Veltra8 (23) has no entry, so identity_command(23) returns
// nullptr. Only Veltra6 (20) uses a five-element command field.
constexpr IdentityCommand kCommands[] = {
    {1, 80, 4, 90, 2, Layout::ZK12},         {5, 80, 4, 85, 2, Layout::ZK12},
    {6, 80, 4, 89, 4, Layout::ZK3},          {7, 80, 4, 88, 4, Layout::BriskoQuorl},
    {8, 80, 4, 87, 4, Layout::BriskoQuorl},  {9, 80, 4, 86, 4, Layout::BriskoQuorl},
    {10, 80, 4, 84, 4, Layout::Ferrin},      {16, 80, 4, 80, 4, Layout::BriskoQuorl},
    {18, 80, 4, 81, 4, Layout::BriskoQuorl}, {19, 80, 4, 82, 4, Layout::CorvaneEG},
    {20, 176, 5, 91, 2, Layout::Veltra6},    {21, 176, 4, 92, 2, Layout::Veltra6}};

// Kelvade450 line: ZK1 and ZK2 also zero MANF_reserve_5..10 after each frame, and no id above 18
// has an entry.
constexpr IdentityCommand kK450Commands[] = {
    {1, 80, 4, 90, 2, Layout::ZK12K450, true},  {5, 80, 4, 85, 2, Layout::ZK12K450, true},
    {6, 80, 4, 89, 4, Layout::ZK3K450},         {7, 80, 4, 88, 4, Layout::BriskoK450},
    {8, 80, 4, 87, 4, Layout::Kelvade450},      {9, 80, 4, 86, 4, Layout::BriskoQuorl},
    {10, 80, 4, 84, 4, Layout::FerrinK450},     {16, 80, 4, 80, 4, Layout::BriskoQuorl},
    {18, 80, 4, 81, 4, Layout::BriskoQuorl}};

// Quorl line set: Brisko (7) is read with the Kelvade450 header layout. Quorl's own id 9 has no
// entry, so only these five ids resolve.
constexpr IdentityCommand kQuorlLineCommands[] = {
    {1, 80, 4, 90, 2, Layout::ZK12Quorl, true}, {5, 80, 4, 85, 2, Layout::ZK12Quorl, true},
    {6, 80, 4, 89, 4, Layout::ZK3Quorl},        {7, 80, 4, 88, 4, Layout::Kelvade450},
    {10, 80, 4, 84, 4, Layout::FerrinQuorl}};

// The other families the CorvaneEG reads: ZK frame 0 with reserved1 (ZK1 and ZK2 clearing
// MANF_reserve_5..10), the reference layouts for the rest.
constexpr IdentityCommand kCorvaneEGCommands[] = {
    {1, 80, 4, 90, 2, Layout::ZK12K450, true}, {5, 80, 4, 85, 2, Layout::ZK12K450, true},
    {6, 80, 4, 89, 4, Layout::ZK3K450},        {7, 80, 4, 88, 4, Layout::BriskoQuorl},
    {9, 80, 4, 86, 4, Layout::BriskoQuorl},    {10, 80, 4, 84, 4, Layout::Ferrin},
    {16, 80, 4, 80, 4, Layout::BriskoQuorl},   {18, 80, 4, 81, 4, Layout::BriskoQuorl}};

// Each set views its constant array through std::span; identity_command searches the span in order
// and returns the first match.
const LayoutSet kReferenceSet{kCommands};
const LayoutSet kCorvaneEGSet{kCorvaneEGCommands};
const LayoutSet kK450Set{kK450Commands};
const LayoutSet kQuorlLineSet{kQuorlLineCommands};

// Gathers elements first..last, least significant first, using only bit 0 of each byte. When last
// < first the loop never runs and the result is 0; kZk12Q_1 relies on this to clear reserved3.
uint32_t run_value(const uint8_t* bits, int first, int last) {
  uint32_t v = 0;
  for (int i = first; i <= last; ++i) v |= static_cast<uint32_t>(bits[i] & 1u) << (i - first);
  return v;
}

// Inverse of run_value: writes the low width bits of v, one per element starting at first; higher
// bits of v are dropped.
void write_value(uint8_t* bits, int first, int width, uint32_t v) {
  for (int i = 0; i < width; ++i) bits[first + i] = (v >> i) & 1u;
}

// Only MANF_reserve_1..10 are stored as 32 bits; every other field, HeaderChecksum included,
// counts as 16-bit.
bool is_wide(Field f) { return f >= MANF_reserve_1 && f <= MANF_reserve_10; }

}  // namespace

// memcpy keeps the write valid at any offset or alignment. A 16-bit field keeps the low 16 bits as
// a signed value, so 0xFFFF is stored as -1. A wide field takes all 32 bits, so 0xBEEF stays
// 48879.
void set_field(void* record, const RecordLayout& rl, Field f, uint32_t v) {
  if (rl.offset[f] == kAbsent) return;
  auto* p = static_cast<uint8_t*>(record) + rl.offset[f];
  if (is_wide(f)) {
    int32_t w = static_cast<int32_t>(v);
    std::memcpy(p, &w, sizeof w);
  } else {
    int16_t w = static_cast<int16_t>(static_cast<uint16_t>(v));
    std::memcpy(p, &w, sizeof w);
  }
}

// Mirror of set_field: 16-bit fields come back sign-extended, so 0x8007 reads -32761. Absent
// fields read 0, and so does HeaderChecksum under record_layout_of, which leaves that offset
// absent.
int32_t get_field(const void* record, const RecordLayout& rl, Field f) {
  if (rl.offset[f] == kAbsent) return 0;
  const auto* p = static_cast<const uint8_t*>(record) + rl.offset[f];
  if (is_wide(f)) {
    int32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
  int16_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Every term is cut to 16 bits and the sum wraps modulo 65536, so reserved3 = -1 adds 0xFFFF, in
// effect subtracting 1. The version word puts AlgVer_Major's low byte above AlgVer_Minor's: 300
// and 0x105 give 44 * 256 + 5. Absent fields add 0.
uint16_t header_checksum(const void* r, const RecordLayout& rl) {
  auto w = [&](Field f) { return static_cast<uint16_t>(get_field(r, rl, f)); };
  uint16_t sum = static_cast<uint16_t>(w(reserved1) + w(reserved2) + w(reserved3) + w(MANF_ID));
  for (int n = 1; n <= 10; ++n) sum = static_cast<uint16_t>(sum + w(MR(n)));
  return static_cast<uint16_t>(sum + (((w(AlgVer_Major) & 0xFF) << 8) | (w(AlgVer_Minor) & 0xFF)));
}

// Goes through set_field, so absent offsets are skipped (HeaderChecksum among them under
// record_layout_of) and only mapped fields are zeroed.
void clear_record(void* record, const RecordLayout& rl, bool keep_layout_model) {
  for (int f = 0; f < kFieldCount; ++f) {
    if (keep_layout_model && (f == LayoutVersion || f == ModelID)) continue;
    set_field(record, rl, static_cast<Field>(f), 0);
  }
}

const Family* families() { return kFamilies; }

// Linear search of the thirteen families; any code other than 100, 200 .. 1300 gives nullptr.
const Family* family_by_status(int16_t status) {
  for (const auto& f : kFamilies)
    if (f.status == status) return &f;
  return nullptr;
}

int16_t status_to_platform_id(int16_t status) {
  const Family* f = family_by_status(status);
  return f ? f->platform_id : 0;
}

// family_count is clamped to the table size; a zero or negative count matches nothing and returns
// 2. Elements are compared as whole bytes, so each must be exactly 0 or 1. Elements 0-7 must read
// 1,1,0,1,0,0,0,1, and elements 8-14 a family's marker least significant first; for example,
// marker 90 appears as 0,1,0,1,1,0,1 for ZK1 (status 100). When element15_first5 is set, element
// 15 must also be 0, but only for positions 0-4 (ZK1 to Quorl).
int16_t status_from_reply(const uint8_t* bits, int family_count, bool element15_first5) {
  if (family_count > kFamilyCount) family_count = kFamilyCount;
  static constexpr uint8_t kHead[8] = {1, 1, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < family_count; ++i) {
    bool match = true;
    for (int e = 0; e < 8 && match; ++e) match = bits[e] == kHead[e];
    for (int e = 0; e < 7 && match; ++e) match = bits[8 + e] == ((kFamilies[i].marker >> e) & 1u);
    if (match && element15_first5 && i < 5) match = bits[15] == 0;
    if (match) return kFamilies[i].status;
  }
  return 2;
}

const LayoutSet& reference_layouts() { return kReferenceSet; }
const LayoutSet& kelvade450_layouts() { return kK450Set; }
const LayoutSet& quorl_line_layouts() { return kQuorlLineSet; }
const LayoutSet& corvaneeg_layouts() { return kCorvaneEGSet; }

// Returns the first command with the id, or nullptr when the set has none; detect_family turns
// nullptr into 2.
const IdentityCommand* identity_command(const LayoutSet& set, int16_t platform_id) {
  for (const auto& c : set.commands)
    if (c.platform_id == platform_id) return &c;
  return nullptr;
}

// This overload searches the reference set only, whatever set a caller uses elsewhere.
const IdentityCommand* identity_command(int16_t platform_id) {
  return identity_command(kReferenceSet, platform_id);
}

// Needs cmd.bits writable elements. Command 4 fills elements 0..cw-1, the frame number the next
// four (only its low four bits), and the marker the rest up to element 15. With cw 5 (Veltra6),
// frame 1 and marker 91 give 0,0,1,0,0 then 1,0,0,0 then 1,1,0,1,1,0,1.
void build_identity_frame(const IdentityCommand& cmd, int n, uint8_t* bits) {
  std::memset(bits, 0, cmd.bits);
  const int cw = cmd.command_width;
  write_value(bits, 0, cw, 4);
  write_value(bits, cw, 4, static_cast<uint32_t>(n));
  write_value(bits, cw + 4, 16 - (cw + 4), cmd.marker);
}

// A frame outside 0..count-1 writes nothing. Runs are applied in table order. A HeaderChecksum run
// only sets *header_checksum; kK450_3 also reads the same elements into reserved4.
void parse_identity(Layout layout, const uint8_t* bits, int n, void* record,
                    const RecordLayout& rl, uint16_t* header_checksum) {
  LayoutFrames lf = frames_of(layout);
  if (n < 0 || n >= lf.count) return;
  const FrameLayout& fl = lf.frames[n];
  for (int i = 0; i < fl.count; ++i) {
    const uint32_t v = run_value(bits, fl.runs[i].first, fl.runs[i].last);
    if (fl.runs[i].field == HeaderChecksum) {
      if (header_checksum != nullptr) *header_checksum = static_cast<uint16_t>(v);
    } else {
      set_field(record, rl, fl.runs[i].field, v);
    }
  }
}

// Steps run in this order: the simulation check, the optional timing check, the command lookup,
// then the frames. After a failure, the remaining frames are still sent. The record and
// *header_checksum change only when every frame succeeds, so a clear option leaves the record as
// it was on failure.
int16_t detect_family(dcommon::Link& link, int16_t platform_id, void* record,
                      const RecordLayout& rl, const DetectOptions& o) {
  if (link.simulation()) return 0;
  if (o.check_timing) {
    if (const int16_t t = link.check_timing(); t != 0) return t;
  }
  const IdentityCommand* cmd =
      identity_command(o.layouts != nullptr ? *o.layouts : kReferenceSet, platform_id);
  if (cmd == nullptr) return 2;
  // Decoded into a scratch copy, committed only when every frame answered.
  uint8_t scratch[256];
  // The scratch copy must hold the whole record; a larger record gets 2 before anything is sent.
  if (rl.size > sizeof scratch) return 2;
  std::memcpy(scratch, record, rl.size);
  if (o.clear != DetectOptions::Clear::None)
    clear_record(scratch, rl, o.clear == DetectOptions::Clear::KeepLayoutModel);
  const dcommon::BitOrder order = link.order();
  // The exchange length changes only on the extension interface with extension_bits set; packing
  // and unpacking still use cmd->bits elements.
  const uint16_t nbits = link.interface_number() == dcommon::kIfExtension && o.extension_bits != 0
                             ? o.extension_bits : cmd->bits;
  // checksum keeps the last HeaderChecksum word decoded; it stays 0 for layouts that carry none.
  uint16_t checksum = 0;
  int16_t first_failure = 0;
  for (int n = 0; n < cmd->frames; ++n) {
    // Buffers are sized for the longest frame: 176 elements, packed into 22 bytes.
    uint8_t bits[176] = {};
    uint8_t packed[22] = {};
    uint8_t reply[22] = {};
    build_identity_frame(*cmd, n, bits);
    dcommon::pack_bits(order, bits, packed, cmd->bits);
    const int16_t rc = link.exchange(nbits, packed, bits, reply, nbits);
    if (rc != 0) {
      if (first_failure == 0) first_failure = rc;
      continue;
    }
    dcommon::unpack_bits(order, bits, reply, cmd->bits);
    parse_identity(cmd->layout, bits, n, scratch, rl, &checksum);
    // Applied after every frame, so any value a later frame decodes into MANF_reserve_5..10 is
    // zeroed again.
    if (cmd->zero_reserve_5_10)
      for (int k = 5; k <= 10; ++k) set_field(scratch, rl, MR(k), 0);
  }
  if (first_failure != 0) return first_failure;
  std::memcpy(record, scratch, rl.size);
  if (o.header_checksum != nullptr) *o.header_checksum = checksum;
  return 0;
}

// Fixed-layout wrappers that decode one frame per call. Brisko and Quorl both decode with
// BriskoQuorl, and none of these wrappers returns a header checksum.
void parse_detect_zk12(const uint8_t* b, int n, void* r, const RecordLayout& rl) {
  parse_identity(Layout::ZK12, b, n, r, rl);
}
void parse_detect_zk3(const uint8_t* b, int n, void* r, const RecordLayout& rl) {
  parse_identity(Layout::ZK3, b, n, r, rl);
}
void parse_detect_brisko(const uint8_t* b, int n, void* r, const RecordLayout& rl) {
  parse_identity(Layout::BriskoQuorl, b, n, r, rl);
}
void parse_detect_quorl(const uint8_t* b, int n, void* r, const RecordLayout& rl) {
  parse_identity(Layout::BriskoQuorl, b, n, r, rl);
}
void parse_detect_ferrin(const uint8_t* b, int n, void* r, const RecordLayout& rl) {
  parse_identity(Layout::Ferrin, b, n, r, rl);
}
void parse_detect_corvaneeg(const uint8_t* b, int n, void* r, const RecordLayout& rl) {
  parse_identity(Layout::CorvaneEG, b, n, r, rl);
}
void parse_detect_veltra6(const uint8_t* b, int n, void* r, const RecordLayout& rl) {
  parse_identity(Layout::Veltra6, b, n, r, rl);
}

}  // namespace identity
