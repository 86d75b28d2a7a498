/*
 * Loads sweeplink32 lazily: the first Call opens the library from the given folder or the
 * executable's folder and looks up CallSweeplink. Failures return false and are retried at the
 * next call; a library once loaded is kept.
 */
#include "benchtools/sweeplink_binding.h"

#include <dlfcn.h>

#include "formkit/folders.h"

namespace benchtools {

SweeplinkBinding::SweeplinkBinding(std::string folder) : folder_(std::move(folder)) {}

SweeplinkBinding::~SweeplinkBinding() {
  if (library_) dlclose(library_);
}

bool SweeplinkBinding::Call(SweeplinkRequest& request) {
  if (!entry_) {
    if (!library_) {
      const std::string folder = folder_.empty() ? formkit::ExecutableFolder() : folder_;
      if (folder.empty()) return false;
      // A root folder gives "/libsweeplink32.so" without a doubled slash.
      const std::string path = (folder == "/" ? "" : folder) + "/libsweeplink32.so";
      library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!library_) return false;
    }
    entry_ = reinterpret_cast<void (*)(SweeplinkRequest*)>(dlsym(library_, "CallSweeplink"));
    if (!entry_) return false;
  }
  entry_(&request);
  return true;
}

}  // namespace benchtools
