// sweeplink32 bound at run time: the library "libsweeplink32.so" from the program's own
// folder, its entry CallSweeplink by name at the first call.
#pragma once

#include <string>

#include "sweeplink32/sweeplink32.h"

namespace benchtools {

class SweeplinkBinding {
 public:
  // folder: where the library lies; empty for the folder of the running executable.
  explicit SweeplinkBinding(std::string folder = "");
  virtual ~SweeplinkBinding();
  SweeplinkBinding(const SweeplinkBinding&) = delete;
  SweeplinkBinding& operator=(const SweeplinkBinding&) = delete;

  // Passes the request to the library, binding it first when needed (again at every call
  // until that succeeds). False, with the request untouched, when the library or its entry
  // cannot be had.
  virtual bool Call(SweeplinkRequest& request);

 private:
  std::string folder_;
  void* library_ = nullptr;
  void (*entry_)(SweeplinkRequest*) = nullptr;
};

}  // namespace benchtools
