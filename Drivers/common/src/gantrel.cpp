/*
 * Loads a shared library at run time and forwards a backend's open, close, exchange and timing
 * calls to four functions looked up in it. The library path comes from the FADERON_GANTREL
 * variable when that holds an absolute path. Otherwise it is libGantrel.so in the folder of the
 * object containing this code. open must succeed before exchange or check_timing reach the
 * library. unload clears the handle, the four function pointers and the loaded flag together, so
 * no pointer outlives the library it came from.
 */
#include "drivers_common/gantrel.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace dcommon {

namespace {
// The folder of the library this code is linked into (the driver), with a trailing '/'.
std::string own_folder() {
  Dl_info info{};
  std::string path;
  // dladdr on a function defined in this file names the object that contains it, so the folder is
  // this code's own library and not necessarily the main program's.
  if (dladdr(reinterpret_cast<void*>(&gantrel_library_path), &info) != 0 && info.dli_fname != nullptr) {
    // The main program may be named relative to where it was started: resolve it.
    if (char* real = realpath(info.dli_fname, nullptr); real != nullptr) {
      path = real;
      std::free(real);
    }
  }
  if (path.empty()) {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // readlink adds no terminator, so its returned length builds the string; zero or a failure
    // leaves no folder at all.
    if (n <= 0) return {};
    path.assign(exe, static_cast<size_t>(n));
  }
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}
}  // namespace

std::string gantrel_library_path() {
  if (const char* p = std::getenv("FADERON_GANTREL"); p != nullptr && p[0] == '/') return p;
  const std::string folder = own_folder();
  // An empty or relative folder gives an empty path, which open treats as the library being absent
  // and answers 8.
  if (folder.empty() || folder[0] != '/') return {};
  return folder + "libGantrel.so";
}

GantrelBackend::~GantrelBackend() { unload(); }

void GantrelBackend::unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  loaded_ = false;
  init_ = nullptr;
  close_ = nullptr;
  readwrite_ = nullptr;
  timing_ = nullptr;
}

int16_t GantrelBackend::open() {
  unload();
  const std::string path = gantrel_library_path();
  struct stat st{};
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 8;
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) return 8;
  init_ = reinterpret_cast<Gantrel_InitFn>(dlsym(handle_, "Gantrel_Init"));
  close_ = reinterpret_cast<Gantrel_CloseFn>(dlsym(handle_, "Gantrel_Close"));
  readwrite_ = reinterpret_cast<Gantrel_ReadWriteFn>(dlsym(handle_, "Gantrel_ReadWrite"));
  timing_ = reinterpret_cast<Gantrel_GetTimingFn>(dlsym(handle_, "Gantrel_GetTiming"));
  if (init_ == nullptr || close_ == nullptr || readwrite_ == nullptr || timing_ == nullptr) {
    unload();
    return 1;
  }
  if (init_() != 0) {
    unload();
    return 8;
  }
  loaded_ = true;
  return 0;
}

int16_t GantrelBackend::close() {
  if (loaded_) close_();
  unload();
  return 0;
}

int16_t GantrelBackend::exchange(const Transfer& t) {
  if (!loaded_) return 8;
  return readwrite_(t.side, t.nbits, t.packed_frame, t.packed_reply);
}

int16_t GantrelBackend::check_timing(int16_t side) {
  if (!loaded_) return 5;
  return timing_(side) == 0 ? 0 : 2;
}

}  // namespace dcommon
