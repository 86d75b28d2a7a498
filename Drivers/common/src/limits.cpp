/*
 * Checks and repairs integer fields held at byte offsets in a raw record, driven by tables of
 * limits. check_limits stops at the first out-of-range field and describes it. clamp_limits pulls
 * read-back values into 0..read_max. clamp_to_set_limits forces values into their set range.
 * correct_fields replaces bad values with a fallback and logs each change by field name in a
 * ParamErrorList.
 */
#include "drivers_common/limits.h"

#include "drivers_common/record_value.h"

namespace dcommon {
namespace {
int32_t read_value(const void* record, const FieldLimit& l) { return record_value(record, l.offset, l.size); }
void write_value(void* record, const FieldLimit& l, int32_t v) { set_record_value(record, l.offset, l.size, v); }
}  // namespace

int16_t check_limits(const void* record, std::span<const FieldLimit> table) {
  driver_api::RefusedValue ignored{};
  return check_limits(record, table, &ignored);
}

int16_t check_limits(const void* record, std::span<const FieldLimit> table,
                     driver_api::RefusedValue* refused) {
  *refused = driver_api::RefusedValue{};
  for (const FieldLimit& l : table) {
    const int32_t v = read_value(record, l);
    // A set_max of kWholeWord accepts anything a 16-bit word can hold, signed or unsigned (-32768
    // to 65535); otherwise the range is 0 to set_max.
    const int32_t lo = l.set_max == FieldLimit::kWholeWord ? -32768 : 0;
    const int32_t hi = l.set_max == FieldLimit::kWholeWord ? 65535 : l.set_max;
    if (v >= lo && v <= hi) continue;
    *refused = driver_api::RefusedValue{1, l.offset, v, lo, hi};
    return 3;
  }
  return 0;
}

void clamp_limits(void* record, std::span<const FieldLimit> table) {
  for (const FieldLimit& l : table) {
    if (l.read_max == FieldLimit::kNoReadClamp) continue;
    const int32_t v = read_value(record, l);
    // Negative values go to 0 and values above read_max go to read_max; kNoReadClamp entries are
    // left alone.
    if (v < 0) write_value(record, l, 0);
    else if (v > l.read_max) write_value(record, l, l.read_max);
  }
}

int clamp_to_set_limits(void* record, std::span<const FieldLimit> table) {
  int last = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    const FieldLimit& l = table[i];
    const int32_t v = read_value(record, l);
    const int32_t lo = l.set_max == FieldLimit::kWholeWord ? -32768 : 0;
    const int32_t hi = l.set_max == FieldLimit::kWholeWord ? 65535 : l.set_max;
    if (v >= lo && v <= hi) continue;
    write_value(record, l, v < lo ? lo : hi);
    // The result is the 1-based index of the last entry clamped, or 0 when none was out of range.
    last = static_cast<int>(i) + 1;
  }
  return last;
}

bool correct_fields(void* record, const void* stored, std::span<const CorrectedField> table,
                    ParamErrorList& errors) {
  bool corrected = false;
  for (const CorrectedField& f : table) {
    const int32_t v = record_value(record, f.offset, f.size);
    const int32_t top = f.max_of != nullptr ? f.max_of(record) : f.max;
    if (v >= 0 && v <= top) continue;
    errors.push(f.name, v > top ? "set too high" : "set too low");
    // The fallback comes from the entry's replacement function when set, otherwise from the same
    // field of stored, and is itself clamped into 0..top.
    int32_t r = f.replacement != nullptr ? f.replacement(record, stored) : record_value(stored, f.offset, f.size);
    if (r < 0) r = 0;
    else if (r > top) r = top;
    set_record_value(record, f.offset, f.size, r);
    corrected = true;
  }
  return corrected;
}

}  // namespace dcommon
