/*
 * Builds a logging entry table for every driver from the device layer's own list of required entry
 * names, then swaps each table in with SubstituteDriver. For each driver id and each entry index
 * below 40, Pick chooses a template function by substrings of the entry's name, so every entry
 * gets a distinct function that knows its driver and index at compile time. Every such function
 * logs "Library.entry(arg)" into the single shared Drivers object and pops that key's next
 * scripted answer, or answers 0. Install resets that object, so tests must script answers and
 * identities after calling it.
 */
#include "fake_drivers.h"

#include <cstring>
#include <utility>

using faderon::device::DriverId;
using faderon::device::kDriverCount;
using faderon::device::LibraryName;
using faderon::device::RequiredEntries;

namespace fake {
namespace {

// Fill only expands this many indices, so a driver whose required list grew past 40 names would
// have its later entries left unset.
constexpr int kMaxEntries = 40;

// Returns a reference into the device layer's list; callers must keep i below the list's size,
// which Fill checks before Pick uses it.
const std::string& Name(int d, int i) {
  return RequiredEntries(static_cast<DriverId>(d))[i];
}

std::string Key(int d, int i) { return std::string(LibraryName(static_cast<DriverId>(d))) + "." + Name(d, i); }

// The call is logged before the answer is looked up, so failing calls show in the log too. Each
// scripted value is popped and used once; a missing key or an emptied queue answers 0.
int16_t Answer(int d, int i, const std::string& arg) {
  Drivers& f = drivers();
  const std::string key = Key(d, i);
  f.log.push_back(key + "(" + arg + ")");
  auto it = f.answers.find(key);
  if (it == f.answers.end() || it->second.empty()) return 0;
  const int16_t v = it->second.front();
  it->second.pop_front();
  return v;
}

// These three drivers put the manufacturer number at byte 8 of the detection record, the others at
// byte 6.
bool Veltra(int d) {
  return d == static_cast<int>(DriverId::Veltra6) || d == static_cast<int>(DriverId::Veltra4) ||
         d == static_cast<int>(DriverId::Veltra8);
}

bool Contains(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

template <int D, int I>
int16_t Thunk0() { return Answer(D, I, ""); }

template <int D, int I>
int16_t Thunk1(int16_t a) {
  const std::string& name = Name(D, I);
  if (Contains(name, "RL_channel") && (a == 0 || a == 1)) drivers().side[D] = a;
  return Answer(D, I, std::to_string(a));
}

template <int D, int I>
int16_t ThunkRecord(void* record) {
  Drivers& f = drivers();
  const int side = f.side[D];
  const int16_t r = Answer(D, I, std::to_string(side));
  const std::string& name = Name(D, I);
  if (Contains(name, "Voice_Prompt")) {
    *static_cast<int16_t*>(record) = f.voice_prompt_language;
  } else if (r == 0) {
    const Identity& id = f.identity[side][LibraryName(static_cast<DriverId>(D))];
    auto* b = static_cast<uint8_t*>(record);
    // Layout written: chip at byte 0, major at 2, minor at 4, manufacturer at 6 or 8.
    std::memcpy(b + 0, &id.chip, 2);
    std::memcpy(b + 2, &id.major, 2);
    std::memcpy(b + 4, &id.minor, 2);
    std::memcpy(b + (Veltra(D) ? 8 : 6), &id.manf, 2);
  }
  return r;
}

template <int D, int I>
int16_t ThunkVersioned(int16_t version, void* record) {
  Drivers& f = drivers();
  // The record's bytes are copied only for keys the test registered with a size and only for a
  // non-null record; each call replaces what the previous one left.
  if (auto it = f.record_size.find(Key(D, I)); it != f.record_size.end() && record != nullptr) {
    const auto* b = static_cast<const uint8_t*>(record);
    f.received[it->first].assign(b, b + it->second);
  }
  return Answer(D, I, std::to_string(version));
}

template <int D, int I>
void* Pick(const std::string& name) {
  if (Contains(name, "etect") || Contains(name, "Voice_Prompt"))
    return reinterpret_cast<void*>(&ThunkRecord<D, I>);
  if (Contains(name, "et_config") || Contains(name, "et_params") || Contains(name, "Classic") ||
      Contains(name, "HighLow") || Contains(name, "_MDA") || Contains(name, "DataLog"))
    return reinterpret_cast<void*>(&ThunkVersioned<D, I>);
  const bool takes_value =
      Contains(name, "interface_type") || Contains(name, "RL_channel") || Contains(name, "platform_id") ||
      Contains(name, "active_program") || name == "Load" || Contains(name, "_load") ||
      Contains(name, "_Load") || Contains(name, "Read") || Contains(name, "_read") ||
      (name == "Lock" && (D == static_cast<int>(DriverId::Veltra4) || D == static_cast<int>(DriverId::Veltra6))) ||
      (Contains(name, "udio_on") && !Contains(name, "ZK") && !Contains(name, "Brisko"));
  if (takes_value) return reinterpret_cast<void*>(&Thunk1<D, I>);
  return reinterpret_cast<void*>(&Thunk0<D, I>);
}

template <int D, int... I>
void Fill(faderon::device::EntryTable& t, std::integer_sequence<int, I...>) {
  const auto& names = RequiredEntries(static_cast<DriverId>(D));
  ((I < static_cast<int>(names.size()) ? t.Set(names[I], Pick<D, I>(names[I])) : void()), ...);
}

template <int D>
void InstallOne() {
  faderon::device::EntryTable t;
  Fill<D>(t, std::make_integer_sequence<int, kMaxEntries>{});
  faderon::device::SubstituteDriver(static_cast<DriverId>(D), std::move(t));
}

template <int... D>
void InstallAll(std::integer_sequence<int, D...>) {
  (InstallOne<D>(), ...);
}

}  // namespace

// One function-local instance, shared by every installed entry and by the tests that script and
// read it.
Drivers& drivers() {
  static Drivers d;
  return d;
}

// The shared state is reset and the bound drivers dropped before the tables are installed, one per
// driver id below kDriverCount.
void Install() {
  drivers() = Drivers{};
  faderon::device::UnbindDrivers();
  InstallAll(std::make_integer_sequence<int, kDriverCount>{});
}

// rfind at position 0 is a starts-with test; the default empty prefix returns the whole log.
std::vector<std::string> Drivers::calls(const std::string& prefix) const {
  std::vector<std::string> v;
  for (const std::string& c : log)
    if (c.rfind(prefix, 0) == 0) v.push_back(c);
  return v;
}

// Needs an exact match with the logged text, argument and brackets included.
bool Drivers::called(const std::string& call) const {
  for (const std::string& c : log)
    if (c == call) return true;
  return false;
}

}  // namespace fake
