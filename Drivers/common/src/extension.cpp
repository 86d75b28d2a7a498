/*
 * Back-end that hands open, side selection, error queries and transfers to a shared library loaded
 * from a set absolute path. Each entry point is looked up by name on every call. A missing entry
 * point unloads the library, so later calls answer 19 until open loads it again.
 */
#include "drivers_common/extension.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>

#include "drivers_common/bits.h"
#include "extension/extension.h"

namespace dcommon {

ExtensionBackend::~ExtensionBackend() { unload(); }

int16_t ExtensionBackend::set_path(const char* path) {
  if (path == nullptr) return 3;
  const size_t n = std::strlen(path);
  // path_ must hold the text and its terminator, or nothing is stored.
  if (n >= sizeof path_) return 3;
  std::memcpy(path_, path, n + 1);
  return 0;
}

void ExtensionBackend::unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

void* ExtensionBackend::entry(const char* name) {
  void* f = dlsym(handle_, name);
  if (f == nullptr) unload();
  return f;
}

int16_t ExtensionBackend::open() {
  unload();
  // Only an absolute path to an existing regular file is loaded: no search path, no folder.
  struct stat st{};
  if (path_[0] != '/' || stat(path_, &st) != 0 || !S_ISREG(st.st_mode)) return 19;
  handle_ = dlopen(path_, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) return 19;
  // 19 means not loaded, 20 means Init is missing; otherwise Init's own result is returned.
  auto init = reinterpret_cast<ExtInitFn>(entry("Init"));
  if (init == nullptr) return 20;
  return init();
}

int16_t ExtensionBackend::close() {
  if (handle_ != nullptr) {
    // Close is optional and looked up without entry, so its absence does not change the result.
    if (auto f = reinterpret_cast<ExtCloseFn>(dlsym(handle_, "Close")); f != nullptr) f();
  }
  unload();
  return 0;
}

int16_t ExtensionBackend::last_error() {
  if (handle_ == nullptr) return 19;
  auto f = reinterpret_cast<ExtGetErrorFn>(entry("GetError"));
  if (f == nullptr) return 20;
  return f();
}

int16_t ExtensionBackend::select_side(int16_t side) {
  if (handle_ == nullptr) return 19;
  auto f = reinterpret_cast<ExtSetSideFn>(entry("SetSide"));
  if (f == nullptr) return 20;
  return f(side);
}

int16_t ExtensionBackend::exchange(const Transfer& t) {
  if (handle_ == nullptr) return 19;
  auto f = reinterpret_cast<ExtReadWriteFn>(entry("ReadWrite"));
  if (f == nullptr) return 20;
  const uint16_t pack = t.reply_pack_bits != 0 ? t.reply_pack_bits : t.nbits;
  // The member buffer is reused per call and sized as in the card back-end. The reply is packed
  // even when the library reports an error.
  reply_bits_.assign(packed_bytes(pack > t.nbits ? pack : t.nbits) * 8, 0);
  const int16_t r = f(t.nbits, reply_bits_.data(), t.frame_bits);
  bitstopacked(reply_bits_.data(), t.packed_reply, pack);
  return r;
}

}  // namespace dcommon
