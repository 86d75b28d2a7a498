// A signed 16- or 32-bit value of a record, addressed by byte offset and size (the records
// cross the library boundary as fixed layouts, so the tables that describe them use offsets).
#pragma once
#include <cstdint>

namespace dcommon {

int32_t record_value(const void* record, uint16_t offset, uint8_t size);
// A 16-bit value takes the low 16 bits of v.
void set_record_value(void* record, uint16_t offset, uint8_t size, int32_t v);

}  // namespace dcommon
