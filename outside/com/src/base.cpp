/*
 * Provides the upper-case text form of a GUID, malloc-backed string copies and a small heap byte
 * array. The array functions accept a null array and answer size 0, a null data pointer or
 * E_INVALIDARG; strings and arrays are released with str_free and array_destroy.
 */
#include "com/base.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace com {

std::string to_string(const GUID& g) {
  char buf[40];
  // The braced form is 32 hex digits, 4 dashes and 2 braces, 38 characters, so 40 bytes hold it
  // with the terminator.
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1,
                g.data2, g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4],
                g.data4[5], g.data4[6], g.data4[7]);
  return buf;
}

char* str_alloc(std::string_view text) {
  char* p = static_cast<char*>(std::malloc(text.size() + 1));
  if (!p) return nullptr;
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  return p;
}

void str_free(char* text) { std::free(text); }

struct ByteArray {
  uint32_t size;
  uint8_t* data;
};

ByteArray* array_create(uint32_t size) {
  auto* a = static_cast<ByteArray*>(std::malloc(sizeof(ByteArray)));
  if (!a) return nullptr;
  a->size = size;
  // A zero-size array still gets a one-byte block, so a live array's data is never null and
  // calloc's zero-size result is not taken for failure.
  a->data = static_cast<uint8_t*>(std::calloc(size ? size : 1, 1));
  if (!a->data) {
    std::free(a);
    return nullptr;
  }
  return a;
}

ByteArray* array_from(const uint8_t* data, uint32_t size) {
  ByteArray* a = array_create(size);
  if (a && size) std::memcpy(a->data, data, size);
  return a;
}

void array_destroy(ByteArray* array) {
  if (!array) return;
  std::free(array->data);
  std::free(array);
}

uint32_t array_size(const ByteArray* array) { return array ? array->size : 0; }
uint8_t* array_data(ByteArray* array) { return array ? array->data : nullptr; }
const uint8_t* array_data(const ByteArray* array) { return array ? array->data : nullptr; }

HRESULT array_get(const ByteArray* array, uint32_t index, uint8_t* out) {
  if (!array || !out) return E_INVALIDARG;
  if (index >= array->size) return DISP_E_BADINDEX;
  *out = array->data[index];
  return S_OK;
}

}  // namespace com
