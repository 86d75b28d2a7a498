#include "drivers_common/limits.h"

#include <cstring>

namespace dcommon {
namespace {

int32_t read_value(const void* record, const FieldLimit& l) {
  const auto* p = static_cast<const uint8_t*>(record) + l.offset;
  if (l.size == 4) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void write_value(void* record, const FieldLimit& l, int32_t v) {
  auto* p = static_cast<uint8_t*>(record) + l.offset;
  if (l.size == 4) {
    std::memcpy(p, &v, 4);
  } else {
    const auto w = static_cast<int16_t>(v);
    std::memcpy(p, &w, 2);
  }
}

}  // namespace

int16_t check_limits(const void* record, std::span<const FieldLimit> table) {
  for (const FieldLimit& l : table) {
    const int32_t v = read_value(record, l);
    const bool ok = l.set_max == FieldLimit::kWholeWord ? (v >= -32768 && v <= 65535)
                                                        : (v >= 0 && v <= l.set_max);
    if (!ok) return 3;
  }
  return 0;
}

void clamp_limits(void* record, std::span<const FieldLimit> table) {
  for (const FieldLimit& l : table) {
    if (l.read_max == FieldLimit::kNoReadClamp) continue;
    const int32_t v = read_value(record, l);
    if (v < 0) write_value(record, l, 0);
    else if (v > l.read_max) write_value(record, l, l.read_max);
  }
}

}  // namespace dcommon
