/*
 * Reads and writes a signed integer field at a byte offset inside a raw record. The field is four
 * bytes when size is 4 and two bytes for any other size. memcpy is used so the offset need not be
 * aligned.
 */
#include "drivers_common/record_value.h"

#include <cstring>

namespace dcommon {

int32_t record_value(const void* record, uint16_t offset, uint8_t size) {
  const auto* p = static_cast<const uint8_t*>(record) + offset;
  if (size == 4) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void set_record_value(void* record, uint16_t offset, uint8_t size, int32_t v) {
  auto* p = static_cast<uint8_t*>(record) + offset;
  if (size == 4) {
    std::memcpy(p, &v, 4);
  } else {
    // Only the low 16 bits of v are stored, so 70000 is written as 4464; a two-byte read
    // sign-extends, so 0xFFFF reads back as -1.
    const auto w = static_cast<int16_t>(static_cast<uint16_t>(v));
    std::memcpy(p, &w, 2);
  }
}

}  // namespace dcommon
