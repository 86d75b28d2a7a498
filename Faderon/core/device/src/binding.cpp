/*
 * Loads each platform driver library by path, resolves its required entry points into a per-driver
 * table, and keeps one process-wide Binding that EnsureDriversBound fills on first use.
 * BindDrivers resets that state, then for each listed driver either records the library as missing
 * or fills its table, noting every lacking entry in named, and sends one combined text to standard
 * error and, when a sink exists, to a message. FindEntry serves the Entry templates, asking a
 * library once for any entry beyond the required ones and caching or naming the result.
 */
#include "faderon_device/binding.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <optional>
#include <set>

#include "faderon/program_folder.h"
#include "faderon/report.h"

namespace faderon::device {
namespace {

// All binding state; tables and handles are indexed by DriverId value, so a table exists only for
// a driver that was bound or substituted.
struct Binding {
  bool bound = false;
  std::array<std::optional<EntryTable>, kDriverCount> tables;  // empty: library missing
  std::array<void*, kDriverCount> handles{};  // null: substituted or missing
  std::set<std::string> named;  // "library/entry" already reported
};

Binding& Bindings() {
  // One instance for the process, built on first call; BindDrivers and UnbindDrivers overwrite it
  // wholesale.
  static Binding b;
  return b;
}

std::vector<std::string> Prefixed(const char* prefix, std::initializer_list<const char*> names) {
  std::vector<std::string> v;
  for (const char* n : names) v.push_back(std::string(prefix) + n);
  return v;
}

// Entries of the drivers with plain names that the device layer and the fitting screens
// share; Initialize is added per driver.
std::vector<std::string> PlainEntries(const char* initialize, std::initializer_list<const char*> more) {
  // Fifteen shared names with the driver's own initialise name first; adding Get_params and
  // Set_params gives a list of 17.
  std::vector<std::string> v = {initialize,        "Close",           "Set_interface_type",
                                "Set_RL_channel",  "Detect",          "Read",
                                "Load",            "Lock",            "Audio_on",
                                "Set_active_program", "Get_config",   "Set_config",
                                "Set_mic_response", "Set_rec_response", "Get_FR_array"};
  for (const char* n : more) v.push_back(n);
  return v;
}

std::vector<std::string> MakeRequired(DriverId id) {
  switch (id) {
    case DriverId::ZKdriver:
      // Spelled out rather than prefixed because the ZK driver mixes ZK_ and ZK2_ names.
      return {"ZK_set_interface_type", "ZK_initialize", "ZK_close", "ZK_set_RL_channel",
              "ZK_set_platform_id", "ZK_detect", "ZK_read", "ZK_get_params", "ZK_set_params",
              "ZK_get_config", "ZK_set_config", "ZK2_get_params", "ZK2_set_params",
              "ZK2_get_config", "ZK2_set_config", "ZK_load", "ZK_lock", "ZK_audio_on",
              "ZK_set_active_program", "ZK_get_active_program", "ZK_get_FR_array",
              "ZK_set_mic_response", "ZK_set_rec_response", "ZK_SetToTest",
              "ZK_get_last_interface_error"};
    case DriverId::LumeqZK3:
      return Prefixed("ZK3_", {"set_interface_type", "initialize", "close", "set_RL_channel",
                               "set_platform_id", "detect", "read", "get_params", "set_params",
                               "get_config", "set_config", "load", "lock", "audio_on",
                               "set_active_program", "get_active_program", "get_FR_array",
                               "set_mic_response", "set_rec_response", "SetToTest",
                               "get_last_interface_error"});
    case DriverId::Ferrin:
      return Prefixed("Ferrin_", {"Set_interface_type", "Initialize", "Close", "Set_RL_channel",
                                  "Set_platform_id", "Detect", "Read", "Get_params", "Set_params",
                                  "Get_config", "Set_config", "GetVC_Start", "SetVC_Start",
                                  "Get_AutoSave", "Set_AutoSave", "Set_mic_response",
                                  "Set_rec_response", "Get_FR_array", "Load", "Lock", "Audio_on",
                                  "Set_active_program", "SetToTest", "SetValidationMode",
                                  "PlayTone", "Get_DataLog", "Reset_DataLog"});
    case DriverId::Brisko:
      return Prefixed("Brisko_", {"Set_interface_type", "Initialize", "Close", "Set_RL_channel",
                                  "Detect", "Read", "Load", "Lock", "Audio_on",
                                  "Set_active_program", "Get_params", "Set_params", "Get_config",
                                  "Set_config", "Set_mic_response", "Set_rec_response",
                                  "Get_FR_array"});
    case DriverId::Quorl:
    case DriverId::QuorlDP8:
    case DriverId::Kelvade:
    case DriverId::CorvaneEG:
      return PlainEntries("Initialize", {"Get_params", "Set_params"});
    case DriverId::QuorlNR:
      return PlainEntries("Initialize", {"Get_params", "Set_params", "Get_config2", "Set_config2"});
    case DriverId::Kelvade450:
    case DriverId::Veltra4:
      return PlainEntries("InitializeDriver", {"Get_params", "Set_params"});
    case DriverId::Veltra8:
      return PlainEntries("InitializeDriver",
                          {"Get_params", "Set_params", "Get_Voice_Prompt_Language"});
    case DriverId::Veltra6:
      return PlainEntries("InitializeDriver",
                          {"Get_paramsClassic", "Set_paramsClassic", "Get_paramsHighLowGain",
                           "Set_paramsHighLowGain", "ReadParams", "ReadConfig", "ReadMDA",
                           "LoadParams", "LoadConfig", "LoadMDA", "LockParams", "LockConfig",
                           "LockMDA", "Get_MDA", "Set_MDA"});
  }
  // Reached only for a value outside the enum; such a driver requires no entries.
  return {};
}

void Report(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  // Standard error always gets the text; a message is shown only when HasMessageSink answers true.
  if (HasMessageSink()) ShowMessage(text);
}

std::string FileName(DriverId id) { return std::string("lib") + LibraryName(id) + ".so"; }

}  // namespace

const char* LibraryName(DriverId id) {
  static constexpr const char* kNames[kDriverCount] = {
      "ZKdriver", "LumeqZK3", "Brisko",     "Quorl",   "Ferrin",  "QuorlNR",
      "QuorlDP8", "Kelvade",  "Kelvade450", "Veltra6", "Veltra4", "Veltra8", "CorvaneEG"};
  // Indexed by the enum's value, so this array must keep the enum's order: DriverId::Veltra8 (11)
  // gives "Veltra8", which FileName turns into "libVeltra8.so".
  return kNames[static_cast<int>(id)];
}

void* EntryTable::Find(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second;
}

const std::vector<std::string>& RequiredEntries(DriverId id) {
  // All thirteen lists are built once on first call, so the returned reference stays valid for the
  // whole run.
  static const auto kAll = [] {
    std::array<std::vector<std::string>, kDriverCount> all;
    for (int i = 0; i < kDriverCount; ++i) all[i] = MakeRequired(static_cast<DriverId>(i));
    return all;
  }();
  return kAll[static_cast<int>(id)];
}

std::string BindReport::Text() const {
  if (complete()) return {};
  std::string text = "Some hearing-aid drivers are not installed; aids of their platforms cannot be served:";
  // For a missing Veltra8 and a Brisko lacking Brisko_Lock and Brisko_Load, the text gains "
  // Veltra8 (libVeltra8.so) is missing" and "  Brisko lacks Brisko_Lock, Brisko_Load".
  for (const std::string& lib : missing_libraries)
    text += "\n  " + lib + " (lib" + lib + ".so) is missing";
  for (const auto& [lib, entries] : missing_entries) {
    text += "\n  " + lib + " lacks";
    for (size_t i = 0; i < entries.size(); ++i) text += (i == 0 ? " " : ", ") + entries[i];
  }
  return text;
}

std::string ExecutableFolder() {
  const std::string folder = faderon::ExecutableFolder();
  // An empty folder becomes ".", so driver paths read "./libX.so" rather than the root "/libX.so".
  return folder.empty() ? "." : folder;
}

const std::vector<DriverId>& FaderonDrivers() {
  static const std::vector<DriverId> kFaderon = {
      DriverId::ZKdriver, DriverId::LumeqZK3,   DriverId::Brisko,  DriverId::Quorl,
      DriverId::Ferrin,   DriverId::QuorlNR,    DriverId::QuorlDP8, DriverId::Kelvade,
      DriverId::Kelvade450, DriverId::Veltra6,  DriverId::Veltra4, DriverId::Veltra8};
  return kFaderon;
}

BindReport BindDrivers(const std::string& folder, const std::vector<DriverId>& drivers) {
  Binding& b = Bindings();
  // Resetting drops earlier tables, handles and reported names; the old handles are never closed,
  // so those libraries remain mapped.
  b = Binding{};
  b.bound = true;
  const std::string dir = folder.empty() ? ExecutableFolder() : folder;
  BindReport report;
  // Drivers absent from this list keep an empty table and count as not installed, with nothing
  // reported.
  for (const DriverId id : drivers) {
    const int i = static_cast<int>(id);
    const std::string path = dir + "/" + FileName(id);
    // The libraries stay loaded for the whole run.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A null handle also results when RTLD_NOW cannot resolve the library's own dependencies;
    // RTLD_LOCAL keeps the identically named exports of the libraries apart.
    if (handle == nullptr) {
      report.missing_libraries.push_back(LibraryName(id));
      // The library and each of its required entries are recorded as reported, while the text
      // names only the library.
      for (const std::string& e : RequiredEntries(id)) b.named.insert(std::string(LibraryName(id)) + "/" + e);
      b.named.insert(LibraryName(id));
      continue;
    }
    EntryTable table;
    std::vector<std::string> lacking;
    for (const std::string& e : RequiredEntries(id)) {
      void* address = dlsym(handle, e.c_str());
      if (address != nullptr) {
        table.Set(e, address);
      } else {
        lacking.push_back(e);
        b.named.insert(std::string(LibraryName(id)) + "/" + e);
      }
    }
    b.handles[i] = handle;  // entries beyond the required ones are looked up when first asked for
    if (!lacking.empty()) report.missing_entries.emplace_back(LibraryName(id), lacking);
    b.tables[i] = std::move(table);
  }
  // Every missing library and entry goes out in one text rather than one per driver.
  if (!report.complete()) Report(report.Text());
  return report;
}

void EnsureDriversBound() {
  // Bound stays true after a binding with missing libraries and after SubstituteDriver, so a test
  // that substitutes first leaves every other driver unbound and not installed.
  if (!Bindings().bound) BindDrivers();
}

bool DriverInstalled(DriverId id) {
  EnsureDriversBound();
  return Bindings().tables[static_cast<int>(id)].has_value();
}

void SubstituteDriver(DriverId id, EntryTable table) {
  Binding& b = Bindings();
  b.bound = true;
  b.tables[static_cast<int>(id)] = std::move(table);
  b.handles[static_cast<int>(id)] = nullptr;
}

// Handles are forgotten without dlclose; the next EnsureDriversBound binds afresh.
void UnbindDrivers() { Bindings() = Binding{}; }

namespace detail {

void* FindEntry(DriverId id, const char* name) {
  EnsureDriversBound();
  Binding& b = Bindings();
  const int i = static_cast<int>(id);
  if (!b.tables[i]) return nullptr;  // missing library: named at binding
  EntryTable& table = *b.tables[i];
  if (void* address = table.Find(name)) return address;
  // Not among the required entries: ask the library once.
  const std::string key = std::string(LibraryName(id)) + "/" + name;
  // A key already in named returns null without asking the library again: the first miss of an
  // unlisted entry calls dlsym and reports it, and each later call for it stops here.
  if (b.named.count(key) != 0) return nullptr;
  void* handle = b.handles[i];
  void* address = handle != nullptr ? dlsym(handle, name) : nullptr;
  if (address != nullptr) {
    table.Set(name, address);
    return address;
  }
  b.named.insert(key);
  if (handle != nullptr) Report(std::string(LibraryName(id)) + " lacks " + name);
  return nullptr;
}

}  // namespace detail

}  // namespace faderon::device
