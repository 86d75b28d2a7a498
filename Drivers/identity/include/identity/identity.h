// Identity of every platform family: the status reply of the connected command names the
// chip family; each family has its own identity command and reply layout, decoded into a
// driver's identity record by field name. The record layout (field offsets) is the
// driver's; everything else here is shared data.
#pragma once
#include <cstddef>
#include <cstdint>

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
  kFieldCount
};

// Where a driver's record keeps each field: byte offset; MANF_reserve_n are 32-bit, every
// other field 16-bit signed.
struct RecordLayout {
  uint16_t offset[kFieldCount];
  size_t size;
};

// Builds a RecordLayout from a record type with the standard field names.
template <typename R>
constexpr RecordLayout record_layout_of() {
  return RecordLayout{{offsetof(R, Platform_ID), offsetof(R, AlgVer_Major),
                       offsetof(R, AlgVer_Minor), offsetof(R, LayoutVersion),
                       offsetof(R, MANF_ID), offsetof(R, ModelID), offsetof(R, reserved1),
                       offsetof(R, reserved2), offsetof(R, reserved3), offsetof(R, reserved4),
                       offsetof(R, MANF_reserve_1), offsetof(R, MANF_reserve_2),
                       offsetof(R, MANF_reserve_3), offsetof(R, MANF_reserve_4),
                       offsetof(R, MANF_reserve_5), offsetof(R, MANF_reserve_6),
                       offsetof(R, MANF_reserve_7), offsetof(R, MANF_reserve_8),
                       offsetof(R, MANF_reserve_9), offsetof(R, MANF_reserve_10)},
                      sizeof(R)};
}

// Writes v into field f of record (16-bit fields take the low 16 bits).
void set_field(void* record, const RecordLayout& layout, Field f, uint32_t v);
// Reads field f (sign-extended for 16-bit fields).
int32_t get_field(const void* record, const RecordLayout& layout, Field f);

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

enum class Layout { ZK12, ZK3, BriskoQuorl, Ferrin, CorvaneEG, Veltra6 };

struct IdentityCommand {
  int16_t platform_id;
  uint16_t bits;          // frame length: 80 or 176
  uint8_t command_width;  // elements of the command field (4 or 5), command 4
  uint8_t marker;         // written over elements command_width+4 .. 15
  uint8_t frames;         // identity frames 0 .. frames-1
  Layout layout;
};

// Identity command of platform id, or nullptr when the id has none.
const IdentityCommand* identity_command(int16_t platform_id);

// Builds identity frame n of cmd into bits (cmd.bits elements): command 4, the frame
// number, the marker; payload zero.
void build_identity_frame(const IdentityCommand& cmd, int n, uint8_t* bits);

// Decodes reply frame n (bit array, 80 or 176 elements) with layout into the fields of the
// record; fields the layout does not name are left alone; an unknown frame writes nothing.
void parse_identity(Layout layout, const uint8_t* bits, int n, void* record,
                    const RecordLayout& rl);

// The same, one entry per family layout.
void parse_detect_zk12(const uint8_t* bits, int n, void* record, const RecordLayout& rl);
void parse_detect_zk3(const uint8_t* bits, int n, void* record, const RecordLayout& rl);
void parse_detect_brisko(const uint8_t* bits, int n, void* record, const RecordLayout& rl);
void parse_detect_quorl(const uint8_t* bits, int n, void* record, const RecordLayout& rl);
void parse_detect_ferrin(const uint8_t* bits, int n, void* record, const RecordLayout& rl);
void parse_detect_corvaneeg(const uint8_t* bits, int n, void* record, const RecordLayout& rl);
void parse_detect_veltra6(const uint8_t* bits, int n, void* record, const RecordLayout& rl);

}  // namespace identity
