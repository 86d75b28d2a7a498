// e-MiniTec back-end (interface 5) through the Gantrel library, loaded at run time from one
// fixed install path: the folder of the driver library, file libGantrel.so, unless the
// setting FADERON_GANTREL (an absolute path) names another file.
#pragma once
#include <cstdint>
#include <string>

#include "drivers_common/backend.h"
#include "gantrel/gantrel.h"

namespace dcommon {

class GantrelBackend final : public Backend {
 public:
  GantrelBackend() = default;
  ~GantrelBackend() override;
  // 0; 8 when the library is missing or Gantrel_Init fails; 1 when an entry is missing.
  int16_t open() override;
  int16_t close() override;
  // 0 when loaded, else 4.
  int16_t last_error() override { return loaded_ ? 0 : 4; }
  int16_t select_side(int16_t) override { return 0; }
  // Gantrel_ReadWrite's answer, or 8 when not loaded.
  int16_t exchange(const Transfer& t) override;
  // 0 ready, 2 not ready, 5 not loaded.
  int16_t check_timing(int16_t side) override;

  bool loaded() const { return loaded_; }

 private:
  void unload();
  void* handle_ = nullptr;
  bool loaded_ = false;
  Gantrel_InitFn init_ = nullptr;
  Gantrel_CloseFn close_ = nullptr;
  Gantrel_ReadWriteFn readwrite_ = nullptr;
  Gantrel_GetTimingFn timing_ = nullptr;
};

// The path the library is loaded from (see above).
std::string gantrel_library_path();

}  // namespace dcommon
