// Extension-library back-end (interface 100): a programmer library whose path the caller
// gives with Set_extension. It is loaded only from an absolute path to an existing regular
// file. Frame and reply travel as bit arrays; the reply is packed MSB-first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "drivers_common/backend.h"

namespace dcommon {

// Room for the path, terminator included.
constexpr size_t kExtensionPathLen = 260;

class ExtensionBackend final : public Backend {
 public:
  ExtensionBackend() = default;
  ~ExtensionBackend() override;
  // Stores the path: 0, or 3 (zkBadArgument) when it does not fit (nothing changes then).
  int16_t set_path(const char* path);
  const char* path() const { return path_; }

  // 19 when the library cannot be loaded, 20 without Init, else Init's result.
  int16_t open() override;
  // Calls Close when present and unloads; 0.
  int16_t close() override;
  int16_t last_error() override;
  int16_t select_side(int16_t side) override;
  // ReadWrite(nbits, reply bits, frame bits), then packs the reply MSB-first.
  int16_t exchange(const Transfer& t) override;

  bool loaded() const { return handle_ != nullptr; }

 private:
  void* entry(const char* name);  // null: the library is unloaded as well
  void unload();
  char path_[kExtensionPathLen] = {};
  void* handle_ = nullptr;
  std::vector<uint8_t> reply_bits_;
};

}  // namespace dcommon
