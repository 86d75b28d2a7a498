// A platform driver library bound by name at run time (dlopen, RTLD_NOW | RTLD_LOCAL): the
// drivers export the same names, so each gets its own table of entry points. The library is
// looked for beside the program, then in FADERON_BIN_DIR, then on the loader's path.
#pragma once

#include <string>

namespace screenkit {

class DriverLibrary {
 public:
  // name: "Veltra8" for libVeltra8.so.
  explicit DriverLibrary(const std::string& name);
  ~DriverLibrary();
  DriverLibrary(const DriverLibrary&) = delete;
  DriverLibrary& operator=(const DriverLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  const std::string& name() const { return name_; }
  // The entry, or nullptr when the library or the entry is missing.
  void* symbol(const char* entry) const;
  template <class F>
  F entry(const char* name) const {
    return reinterpret_cast<F>(symbol(name));
  }

 private:
  std::string name_;
  void* handle_ = nullptr;
};

}  // namespace screenkit
