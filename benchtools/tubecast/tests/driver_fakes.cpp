/*
 * Replaces every driver entry Tubecast may call with a fake that records the call. BuildEntries
 * collects the entry names once from the driver rows and the platform call lists, each with a Kind
 * that fixes its signature, and InstallFakeDrivers binds entry n to the matching function of
 * Fn<n>. Every fake funnels into Hit, which logs the call, keeps records and curves in the shared
 * FakeDrivers, fills detection records and responses, and returns the next scripted answer.
 */
#include "driver_fakes.h"

#include <utility>

#include "faderon_device/binding.h"
#include "tubecast/platforms.h"

namespace tubecast::testing {

using faderon::device::DriverId;

namespace {

enum class Kind { None, One, Record, Detect, SetCurve, SetCurveSide, GetFR, GetFRSide };

struct FakeEntry {
  DriverId driver;
  std::string library;
  std::string name;
  Kind kind;
  size_t size;  // record entries: the record's size
};

std::vector<FakeEntry>& Entries() {
  static std::vector<FakeEntry> entries;
  return entries;
}

std::map<std::string, int> sides;  // the side each library was last given

// A name already listed for the same driver is skipped, so the first Kind given wins; for example,
// a platform call to an entry the driver row already added keeps the row's Kind.
void Add(const DriverRow& d, const std::string& name, Kind kind, size_t size = 0) {
  for (const FakeEntry& e : Entries())
    if (e.driver == d.id && e.name == name) return;
  Entries().push_back({d.id, faderon::device::LibraryName(d.id), name, kind, size});
}

void BuildEntries() {
  if (!Entries().empty()) return;
  for (const DriverRow& d : Drivers()) {
    Add(d, d.setInterfaceType, Kind::One);
    Add(d, d.initialize, Kind::None);
    Add(d, d.close, Kind::None);
    Add(d, d.setRLChannel, Kind::One);
    Add(d, d.setPlatformId, Kind::One);
    Add(d, d.detect, Kind::Detect, d.detectSize);
    Add(d, d.setMicResponse, d.sideArgument ? Kind::SetCurveSide : Kind::SetCurve);
    Add(d, d.setRecResponse, d.sideArgument ? Kind::SetCurveSide : Kind::SetCurve);
    Add(d, d.getFRArray, d.sideArgument ? Kind::GetFRSide : Kind::GetFR);
  }
  for (const PlatformRow& p : Platforms())
    for (const auto* calls : {&p.update, &p.micUpdate, &p.testCalls})
      for (const Call& c : *calls) {
        // The argument kind of each platform call picks the signature: a value or program takes
        // one int16, while params and config take a record of the platform's size.
        switch (c.arg) {
          case Call::Arg::None: Add(*p.driver, c.entry, Kind::None); break;
          case Call::Arg::Value:
          case Call::Arg::Program: Add(*p.driver, c.entry, Kind::One); break;
          case Call::Arg::Params: Add(*p.driver, c.entry, Kind::Record, p.paramsSize); break;
          case Call::Arg::Config: Add(*p.driver, c.entry, Kind::Record, p.configSize); break;
        }
      }
}

// Pops the front of the queue scripted for key; an unknown key or an empty queue gives otherwise,
// so unscripted calls answer 0.
int16_t Answer(const std::string& key, int16_t otherwise = 0) {
  auto& a = Fakes().answers;
  auto it = a.find(key);
  if (it == a.end() || it->second.empty()) return otherwise;
  const int16_t v = it->second.front();
  it->second.pop_front();
  return v;
}

int16_t Hit(size_t n, const std::string& args, void* record, float* curve = nullptr, int16_t level = 0) {
  FakeDrivers& f = Fakes();
  const FakeEntry& e = Entries()[n];
  const std::string key = e.library + "." + e.name;
  f.log.push_back(key + args);
  switch (e.kind) {
    case Kind::One:
      // Remembers the side an entry with RL_channel in its name selected, so a later Veltra8
      // detection reports the aid placed on that side.
      if (e.name.find("RL_channel") != std::string::npos) sides[e.library] = level;
      break;
    case Kind::Record: {
      auto* b = static_cast<uint8_t*>(record);
      f.received[key].emplace_back(b, b + e.size);
      break;
    }
    case Kind::Detect:
      // Only Veltra8 detection writes its record; other drivers' detection entries just log and
      // answer.
      if (e.driver == DriverId::Veltra8) {
        // The record is zeroed first. A side never selected reads as 0 through map operator[].
        // With no aid on that side the call answers the script or else 2; otherwise the first 6
        // bytes get the aid's three int16 values.
        std::memset(record, 0, e.size);
        auto it = f.aids.find(sides[e.library]);
        if (it == f.aids.end()) return Answer(key, 2);
        std::memcpy(record, it->second.data(), 6);
      }
      break;
    case Kind::SetCurve:
    case Kind::SetCurveSide: {
      Curve c;
      std::memcpy(c.data(), curve, sizeof c);
      (e.name.find("mic") != std::string::npos ? f.mic : f.rec)[e.library] = c;
      break;
    }
    case Kind::GetFR:
    case Kind::GetFRSide:
      // Each point is mic + rec - 50, for example 10 + 45 - 50 = -5; a library never given a curve
      // reads a default-constructed Curve that operator[] inserts here.
      for (size_t i = 0; i < static_cast<size_t>(kGridPoints); ++i) curve[i] = f.mic[e.library][i] + f.rec[e.library][i] - 50.0f;
      break;
    case Kind::None: break;
  }
  return Answer(key);
}

// There is one static function set per entry index, so a plain function pointer knows which entry
// it is without any captured state.
template <size_t N>
struct Fn {
  static int16_t None() { return Hit(N, "()", nullptr); }
  static int16_t One(int16_t a) { return Hit(N, "(" + std::to_string(a) + ")", nullptr, nullptr, a); }
  static int16_t Record(int16_t v, void* r) { return Hit(N, "(" + std::to_string(v) + ")", r); }
  static int16_t Detect(void* r) { return Hit(N, "", r); }
  static int16_t SetCurve(const float* c) { return Hit(N, "", nullptr, const_cast<float*>(c)); }
  static int16_t SetCurveSide(const float* c, int16_t side) {
    return Hit(N, "(side " + std::to_string(side) + ")", nullptr, const_cast<float*>(c));
  }
  static int16_t GetFR(int16_t level, float* c) { return Hit(N, "(" + std::to_string(level) + ")", nullptr, c); }
  static int16_t GetFRSide(int16_t level, float* c, int16_t side) {
    return Hit(N, "(" + std::to_string(level) + ",side " + std::to_string(side) + ")", nullptr, c);
  }
  static void* For(Kind k) {
    switch (k) {
      case Kind::None: return reinterpret_cast<void*>(&None);
      case Kind::One: return reinterpret_cast<void*>(&One);
      case Kind::Record: return reinterpret_cast<void*>(&Record);
      case Kind::Detect: return reinterpret_cast<void*>(&Detect);
      case Kind::SetCurve: return reinterpret_cast<void*>(&SetCurve);
      case Kind::SetCurveSide: return reinterpret_cast<void*>(&SetCurveSide);
      case Kind::GetFR: return reinterpret_cast<void*>(&GetFR);
      case Kind::GetFRSide: return reinterpret_cast<void*>(&GetFRSide);
    }
    return nullptr;
  }
};

// The fold tests n against every N in the sequence, and only the matching Fn<N> is asked for its
// function; an n outside the sequence gives nullptr.
template <size_t... N>
void* FunctionFor(size_t n, Kind k, std::index_sequence<N...>) {
  void* result = nullptr;
  ((n == N ? (result = Fn<N>::For(k), 0) : 0), ...);
  return result;
}

}  // namespace

std::vector<std::string> FakeDrivers::calls(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& s : log)
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  return out;
}

FakeDrivers& Fakes() {
  static FakeDrivers f;
  return f;
}

void InstallFakeDrivers() {
  BuildEntries();
  // Drops the answers, aids, received records, curves and log from any earlier test; sides is
  // reset with them.
  Fakes() = FakeDrivers{};
  sides.clear();
  std::map<DriverId, faderon::device::EntryTable> tables;
  for (size_t n = 0; n < Entries().size(); ++n)
    tables[Entries()[n].driver].Set(Entries()[n].name,
                                    FunctionFor(n, Entries()[n].kind, std::make_index_sequence<160>{}));
  for (auto& [id, t] : tables) faderon::device::SubstituteDriver(id, std::move(t));
}

}  // namespace tubecast::testing
