// Identity of every platform family: the status reply of the connected command names the
// chip family; each family has its own identity command and reply layout, decoded into a
// driver's identity record by field name. The record layout (field offsets) is the
// driver's; everything else here is shared data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace dcommon {
class Link;
}

namespace identity {

// Fields of an identity record (Generic_Detect_data in every Veltra driver).
enum Field : int {
  Platform_ID,
  AlgVer_Major,
  AlgVer_Minor,
  LayoutVersion,
  MANF_ID,
  ModelID,
  reserved1,
  reserved2,
  reserved3,
  reserved4,
  MANF_reserve_1,  // .. MANF_reserve_10 follow in order
  MANF_reserve_10 = MANF_reserve_1 + 9,
  // The header checksum word some layouts carry; never a record field (DetectOptions).
  HeaderChecksum,
  kFieldCount
};

// Offset of a field the record does not have.
constexpr uint16_t kAbsent = 0xFFFF;

// Where a driver's record keeps each field: byte offset, or kAbsent; MANF_reserve_n are
// 32-bit, every other field 16-bit signed.
struct RecordLayout {
  uint16_t offset[kFieldCount];
  size_t size;
};

#define IDENTITY_OFFSET_(R, f)                                            \
  [] {                                                                    \
    if constexpr (requires(R r) { r.f; }) return static_cast<uint16_t>(offsetof(R, f)); \
    else return kAbsent;                                                  \
  }()

// Builds a RecordLayout from a record type with the standard field names; a name the record
// lacks (LayoutVersion, ModelID in the 56-byte identity records) is absent.
template <typename R>
constexpr RecordLayout record_layout_of() {
  return RecordLayout{{IDENTITY_OFFSET_(R, Platform_ID), IDENTITY_OFFSET_(R, AlgVer_Major),
                       IDENTITY_OFFSET_(R, AlgVer_Minor), IDENTITY_OFFSET_(R, LayoutVersion),
                       IDENTITY_OFFSET_(R, MANF_ID), IDENTITY_OFFSET_(R, ModelID),
                       IDENTITY_OFFSET_(R, reserved1), IDENTITY_OFFSET_(R, reserved2),
                       IDENTITY_OFFSET_(R, reserved3), IDENTITY_OFFSET_(R, reserved4),
                       IDENTITY_OFFSET_(R, MANF_reserve_1), IDENTITY_OFFSET_(R, MANF_reserve_2),
                       IDENTITY_OFFSET_(R, MANF_reserve_3), IDENTITY_OFFSET_(R, MANF_reserve_4),
                       IDENTITY_OFFSET_(R, MANF_reserve_5), IDENTITY_OFFSET_(R, MANF_reserve_6),
                       IDENTITY_OFFSET_(R, MANF_reserve_7), IDENTITY_OFFSET_(R, MANF_reserve_8),
                       IDENTITY_OFFSET_(R, MANF_reserve_9), IDENTITY_OFFSET_(R, MANF_reserve_10),
                       kAbsent},
                      sizeof(R)};
}
#undef IDENTITY_OFFSET_

// Writes v into field f of record (16-bit fields take the low 16 bits); an absent field
// takes nothing.
void set_field(void* record, const RecordLayout& layout, Field f, uint32_t v);
// Reads field f (sign-extended for 16-bit fields); an absent field reads 0.
int32_t get_field(const void* record, const RecordLayout& layout, Field f);

// Sum (16-bit) of reserved1, reserved2, reserved3, MANF_ID, the low words of MANF_reserve_1
// .. MANF_reserve_10 and the version word (AlgVer_Major low byte in bits 8-15, AlgVer_Minor
// low byte in bits 0-7); Platform_ID and reserved4 are not part of it.
uint16_t header_checksum(const void* record, const RecordLayout& layout);

// Clears every field; keep_layout_model leaves LayoutVersion and ModelID as they are
// (the Veltra8 driver keeps them, the Veltra6 driver clears them).
void clear_record(void* record, const RecordLayout& layout, bool keep_layout_model);

// ---- Chip families ----------------------------------------------------------------------

struct Family {
  const char* name;
  uint8_t marker;       // 7-bit reply marker
  int16_t status;       // status code of the connected reply: 100 .. 1300
  int16_t platform_id;  // platform id whose identity command reads this family
};

// The thirteen families in the order the status patterns are tested.
constexpr int kFamilyCount = 13;
const Family* families();
// Family of a status code (100..1300), or nullptr.
const Family* family_by_status(int16_t status);
// Platform id for a status code, 0 when the code names no family.
int16_t status_to_platform_id(int16_t status);

// Decodes the connected reply held in a bit array (one byte per bit): the status code of
// the first of the first family_count families whose pattern (status 1,1; acknowledgement
// 0,1,0,0,0,1; the seven marker bits) matches elements 0-14. With element15_first5 the
// first five families also need element 15 = 0. Returns 2 when none matches.
int16_t status_from_reply(const uint8_t* bits, int family_count, bool element15_first5);

// ---- Identity commands and layouts --------------------------------------------------------

// Reply layouts. The first six form the reference set; the *K450 layouts are those the
// Kelvade450 family reads: its own header (with the header checksum word in frame 3 word 3,
// also into reserved4), Brisko without reserved3 and with the checksum word, Ferrin with the
// checksum word, ZK frame 0 with reserved1.
// The *Quorl layouts are those the Quorl line reads of other families (its own and Brisko's
// is the Kelvade450 header): ZK1/ZK2 with reserved4 from frame 1 and reserved3 cleared, ZK3
// and Ferrin with reserved3 from frame 3 word 3.
enum class Layout { ZK12, ZK3, BriskoQuorl, Ferrin, CorvaneEG, Veltra6,
                    Kelvade450, BriskoK450, FerrinK450, ZK3K450, ZK12K450,
                    ZK12Quorl, ZK3Quorl, FerrinQuorl };

struct IdentityCommand {
  int16_t platform_id;
  uint16_t bits;          // frame length: 80 or 176
  uint8_t command_width;  // elements of the command field (4 or 5), command 4
  uint8_t marker;         // written over elements command_width+4 .. 15
  uint8_t frames;         // identity frames 0 .. frames-1
  Layout layout;
  bool zero_reserve_5_10 = false;  // MANF_reserve_5 .. 10 set to 0 after each frame
};

// The identity commands a driver knows, by platform id.
struct LayoutSet {
  std::span<const IdentityCommand> commands;
};
// Every family with the reference layouts (Veltra drivers).
const LayoutSet& reference_layouts();
// The families the Kelvade450 line reads (no CorvaneEG).
const LayoutSet& kelvade450_layouts();
// The other families the Quorl line reads (ZK1, ZK2, ZK3, Brisko, Ferrin).
const LayoutSet& quorl_line_layouts();
// The other families the CorvaneEG reads (ZK1 to Kelvade 150).
const LayoutSet& corvaneeg_layouts();

// Identity command of platform id, or nullptr when the id has none.
const IdentityCommand* identity_command(int16_t platform_id);
const IdentityCommand* identity_command(const LayoutSet& set, int16_t platform_id);

// Builds identity frame n of cmd into bits (cmd.bits elements): command 4, the frame
// number, the marker; payload zero.
void build_identity_frame(const IdentityCommand& cmd, int n, uint8_t* bits);

// Decodes reply frame n (bit array, 80 or 176 elements) with layout into the fields of the
// record; fields the layout does not name are left alone; an unknown frame writes nothing.
// A header checksum word of the layout goes to *header_checksum when given.
void parse_identity(Layout layout, const uint8_t* bits, int n, void* record,
                    const RecordLayout& rl, uint16_t* header_checksum = nullptr);

// ---- Reading the identity of an aid of another family ---------------------------------------

struct DetectOptions {
  const LayoutSet* layouts = nullptr;  // null: the reference set
  enum class Clear : uint8_t { None, All, KeepLayoutModel };
  Clear clear = Clear::None;  // what the record is cleared to before the frames are decoded
  bool check_timing = false;  // e-MiniTec timing check before the first frame
  uint16_t extension_bits = 0;  // frame length on the extension interface (0: the command's)
  uint16_t* header_checksum = nullptr;  // receives a header checksum word on success
};

// Sends the identity frames of platform_id's family through the link and decodes the
// replies. The record is written only when every frame got its reply: the first failed
// frame's result is answered and the record keeps its values. 0 in simulation (nothing
// sent); 2 when the set has no command for the id (nothing sent).
int16_t detect_family(dcommon::Link& link, int16_t platform_id, void* record,
                      const RecordLayout& rl, const DetectOptions& options = {});

// The same, one entry per family layout.
void parse_detect_zk12(const uint8_t* bits, int n, void* record, const RecordLayout& rl);
void parse_detect_zk3(const uint8_t* bits, int n, void* record, const RecordLayout& rl);
void parse_detect_brisko(const uint8_t* bits, int n, void* record, const RecordLayout& rl);
void parse_detect_quorl(const uint8_t* bits, int n, void* record, const RecordLayout& rl);
void parse_detect_ferrin(const uint8_t* bits, int n, void* record, const RecordLayout& rl);
void parse_detect_corvaneeg(const uint8_t* bits, int n, void* record, const RecordLayout& rl);
void parse_detect_veltra6(const uint8_t* bits, int n, void* record, const RecordLayout& rl);

}  // namespace identity
