// How Faderon binds the platform drivers. Every driver library exports the same names, so
// each one is loaded on its own (dlopen with RTLD_NOW | RTLD_LOCAL, from the folder of the
// executable, where every library of the system is installed) into a table of its entry
// points by name. A library that is missing, or an entry that a
// library lacks, is named once (message and standard error); its entries then answer 4 (not
// initialised) and everything else goes on.
//
// Tests substitute a driver's table with their own functions.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "driver_api/error_codes.h"

namespace faderon::device {

enum class DriverId : int {
  ZKdriver,
  LumeqZK3,
  Brisko,
  Quorl,
  Ferrin,
  QuorlNR,
  QuorlDP8,
  Kelvade,
  Kelvade450,
  Veltra6,
  Veltra4,
  Veltra8,
  CorvaneEG,  // bench programs only
};
inline constexpr int kDriverCount = 13;

// The library's name ("Veltra8"); the file is lib<name>.so.
const char* LibraryName(DriverId id);

// A driver's entry points by exported name.
class EntryTable {
 public:
  void Set(const std::string& name, void* address) { entries_[name] = address; }
  // The entry's address, or null when the table lacks it.
  void* Find(const std::string& name) const;

 private:
  std::map<std::string, void*> entries_;
};

// What a binding found missing.
struct BindReport {
  std::vector<std::string> missing_libraries;  // library names
  // Library name and the entries it lacks.
  std::vector<std::pair<std::string, std::vector<std::string>>> missing_entries;
  bool complete() const { return missing_libraries.empty() && missing_entries.empty(); }
  // The text shown to the user; empty when complete.
  std::string Text() const;
};

// The entries Faderon calls at start-up and in its device layer, by driver; a library is
// checked for these when it is bound.
const std::vector<std::string>& RequiredEntries(DriverId id);

// The twelve drivers Faderon binds (every one but CorvaneEG).
const std::vector<DriverId>& FaderonDrivers();

// Loads the program's driver libraries from folder (empty: the folder of the running
// executable) and names what is missing once. A driver outside the list counts as not
// installed, silently. Binding again first forgets the earlier tables (the libraries stay
// loaded).
BindReport BindDrivers(const std::string& folder = "",
                       const std::vector<DriverId>& drivers = FaderonDrivers());
// Binds Faderon's drivers when nothing was bound yet; the device operations call it first.
void EnsureDriversBound();
// True when the driver's library was loaded (or its table substituted).
bool DriverInstalled(DriverId id);
// Replaces a driver's table; tests use it with their own functions. Counts as bound.
void SubstituteDriver(DriverId id, EntryTable table);
// Forgets every table: the next EnsureDriversBound binds again.
void UnbindDrivers();
// The folder of the running executable (drivers are found there even when a setting
// names another program folder for the data files).
std::string ExecutableFolder();

namespace detail {
void* FindEntry(DriverId id, const char* name);
template <class Fn>
struct Absent;
template <class R, class... A>
struct Absent<R(A...)> {
  static R Call(A...) {
    if constexpr (std::is_void_v<R>) {
      return;
    } else if constexpr (std::is_pointer_v<R>) {
      return nullptr;
    } else {
      return static_cast<R>(zkNotInitialized);
    }
  }
};
}  // namespace detail

// The entry of a driver as a function of type Fn (for example int16_t(int16_t)): the
// library's, or a stand-in that answers 4 when the library or the entry is missing (an
// entry beyond the required ones is named the first time it is missing).
template <class Fn>
Fn* Entry(DriverId id, const char* name) {
  if (void* address = detail::FindEntry(id, name)) return reinterpret_cast<Fn*>(address);
  return &detail::Absent<Fn>::Call;
}

// Entry() after binding Faderon's drivers when nothing was bound yet.
template <class Fn>
Fn* BoundEntry(DriverId id, const char* name) {
  EnsureDriversBound();
  return Entry<Fn>(id, name);
}

}  // namespace faderon::device
