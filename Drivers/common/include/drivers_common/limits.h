// Limit tables of a driver's records: what a Set_ export refuses and what a read clamps.
// A code field takes 0..set_max (a negative value is refused too); a word that travels
// whole takes -32768..65535 (its 16 bits, signed or not). After a read a value is clamped
// to 0..read_max; a field without a read limit is left as it is.
#pragma once
#include <cstdint>
#include <span>

namespace dcommon {

struct FieldLimit {
  enum : int32_t { kWholeWord = -1, kNoReadClamp = -1 };
  uint16_t offset;   // byte offset in the record
  uint8_t size;      // 2 or 4 bytes, signed
  int32_t set_max;   // kWholeWord: -32768..65535
  int32_t read_max;  // kNoReadClamp: not clamped
};

// 0 when every value is within its set limit, else 3 (zkBadArgument).
int16_t check_limits(const void* record, std::span<const FieldLimit> table);
// Clamps every value with a read limit to 0..read_max.
void clamp_limits(void* record, std::span<const FieldLimit> table);

}  // namespace dcommon
