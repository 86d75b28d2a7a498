// Limit tables of a driver's records. Two policies:
// - refusing (FieldLimit): what a Set_ export refuses and what a read clamps. A code field
//   takes 0..set_max (a negative value is refused too); a word that travels whole takes
//   -32768..65535 (its 16 bits, signed or not). After a read a value is clamped to
//   0..read_max; a field without a read limit is left as it is.
// - correcting (CorrectedField): a value outside 0..max takes the value the driver holds for
//   the field and is named in the parameter-error list; the record is kept.
#pragma once
#include <cstdint>
#include <span>

#include "driver_api/refused_value.h"
#include "drivers_common/param_errors.h"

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
// The same, noting the first value refused in *refused (refused->refused 0 when none is).
int16_t check_limits(const void* record, std::span<const FieldLimit> table,
                     driver_api::RefusedValue* refused);
// Clamps every value with a read limit to 0..read_max.
void clamp_limits(void* record, std::span<const FieldLimit> table);
// Brings every value into 0..set_max (a whole word into -32768..65535) in table order;
// returns the 1-based table index of the last value changed, 0 when none was.
int clamp_to_set_limits(void* record, std::span<const FieldLimit> table);

struct CorrectedField {
  const char* name;  // as the error list names it
  uint16_t offset;   // byte offset in the record (and in the stored record)
  uint8_t size;      // 2 or 4 bytes, signed
  int32_t max;       // upper limit (the lower one is 0)
  // Upper limit taken from other fields of the record being checked (null: max).
  int32_t (*max_of)(const void* record) = nullptr;
  // Replacement of an out-of-range value (null: the stored record's value).
  int32_t (*replacement)(const void* record, const void* stored) = nullptr;
};

// Checks the fields in table order. A value above its limit queues (name, "set too high"),
// one below 0 (name, "set too low"); either takes its replacement, itself kept within
// 0..limit. Returns whether anything was corrected.
bool correct_fields(void* record, const void* stored, std::span<const CorrectedField> table,
                    ParamErrorList& errors);

}  // namespace dcommon
