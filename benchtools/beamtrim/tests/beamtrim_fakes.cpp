/*
 * Replaces the driver libraries with logging fakes and simulates the analyzer's link for the
 * tests. BuildEntries lists every entry point of each driver together with its call shape.
 * InstallFakeDrivers gives each entry its own static function Fn<N>, whose index N lets Hit find
 * the entry, log the call, capture or fill records and return the next queued answer.
 * FakeAnalyzer::Call models the link's requests: words are put into a packet, a send turns the
 * packet into a Command and prepares an answer, and gets read that answer back word by word.
 * InstallFakeDrivers resets all recorded state.
 */
#include "beamtrim_fakes.h"

#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

#define VELTRA6_TYPES_ONLY
#define VELTRA4_TYPES_ONLY
#define BRISKO_TYPES_ONLY
#define FERRIN_TYPES_ONLY
#include "Brisko.h"
#include "Ferrin.h"
#include "Veltra4.h"
#include "Veltra6.h"
#include "faderon_device/binding.h"

namespace beamtrim::testing {

using faderon::device::DriverId;

namespace {

// Call shapes: no argument, one int16_t, two int16_t, an int16_t with a record pointer, or a
// record pointer alone.
enum class Kind { None, One, Two, Record, Detect };

struct FakeEntry {
  DriverId driver;
  const char* library;
  std::string name;
  Kind kind;
  size_t size;  // record entries: the record's size
};

std::vector<FakeEntry>& Entries() {
  static std::vector<FakeEntry> entries;
  return entries;
}

void Add(DriverId d, const char* lib, const std::string& prefix,
         std::initializer_list<std::pair<const char*, Kind>> names, size_t config = 0,
         size_t params = 0) {
  for (const auto& [n, k] : names) {
    const std::string name = prefix + n;
    size_t size = 0;
    // Record entries whose name contains "onfig" get the config size and all others the params
    // size. For example, Veltra8's Get_config is 104 bytes and its Get_params is 430.
    if (k == Kind::Record) size = name.find("onfig") != std::string::npos ? config : params;
    if (k == Kind::Detect) size = 60;
    Entries().push_back({d, lib, name, k, size});
  }
}

void BuildEntries() {
  // Built only once, because an entry's position is its function index and must not change between
  // installs.
  if (!Entries().empty()) return;
  using K = Kind;
  Add(DriverId::Veltra8, "Veltra8", "",
      {{"Set_interface_type", K::One}, {"InitializeDriver", K::None}, {"Close", K::None},
       {"Set_RL_channel", K::One}, {"Detect", K::Detect}, {"Read", K::One},
       {"Get_config", K::Record}, {"Get_params", K::Record}, {"Set_config", K::Record},
       {"Set_params", K::Record}, {"SetToTest", K::Two}, {"Set_active_program", K::One},
       {"Load", K::One}, {"Lock", K::None}, {"Audio_on", K::One}},
      104, 430);
  Add(DriverId::Veltra4, "Veltra4", "",
      {{"Set_interface_type", K::One}, {"InitializeDriver", K::None}, {"Close", K::None},
       {"Set_RL_channel", K::One}, {"Read", K::One}, {"Get_config", K::Record},
       {"Get_params", K::Record}, {"Set_config", K::Record}, {"Set_params", K::Record},
       {"SetToTest", K::Two}, {"Set_active_program", K::One}, {"Load", K::One},
       {"Lock", K::One}, {"Audio_on", K::One}},
      sizeof(veltra4::Veltra4_Config), sizeof(veltra4::Veltra4_Params));
  Add(DriverId::Veltra6, "Veltra6", "",
      {{"Set_interface_type", K::One}, {"InitializeDriver", K::None}, {"Close", K::None},
       {"Set_RL_channel", K::One}, {"ReadConfig", K::None}, {"ReadParams", K::None},
       {"Get_config", K::Record}, {"Get_paramsClassic", K::Record}, {"Set_config", K::Record},
       {"Set_paramsClassic", K::Record}, {"SetToTest", K::Two}, {"Set_active_program", K::One},
       {"LoadConfig", K::None}, {"LoadParams", K::None}, {"LockConfig", K::None},
       {"Audio_on", K::One}},
      sizeof(Veltra6_Config), sizeof(Veltra6_ParamsClassic));
  // Brisko and Ferrin share one entry list, prefixed with the library name. They differ only in
  // the shape of Audio_on and in their record sizes.
  for (auto [d, lib, audio, config, params] :
       {std::tuple{DriverId::Brisko, "Brisko", K::None, sizeof(brisko::Brisko_Config),
                   sizeof(brisko::Brisko_Params)},
        std::tuple{DriverId::Ferrin, "Ferrin", K::One, sizeof(ferrin::Ferrin_Config),
                   sizeof(ferrin::Ferrin_Params)}}) {
    Add(d, lib, std::string(lib) + "_",
        {{"Set_interface_type", K::One}, {"Initialize", K::None}, {"Close", K::None},
         {"Set_RL_channel", K::One}, {"Read", K::One}, {"Get_config", K::Record},
         {"Get_params", K::Record}, {"Set_config", K::Record}, {"Set_params", K::Record},
         {"SetToTest", K::Two}, {"Set_active_program", K::One}, {"Load", K::One},
         {"Lock", K::None}, {"Audio_on", audio}},
        config, params);
  }
  Add(DriverId::ZKdriver, "ZKdriver", "",
      {{"ZK_set_interface_type", K::One}, {"ZK_initialize", K::None}, {"ZK_close", K::None},
       {"ZK_set_RL_channel", K::One}, {"ZK_detect", K::Detect}, {"ZK_read", K::One},
       {"ZK2_get_config", K::Record}, {"ZK2_get_params", K::Record}, {"ZK2_set_config", K::Record},
       {"ZK2_set_params", K::Record}, {"ZK_set_active_program", K::One}, {"ZK_load", K::One},
       {"ZK_lock", K::None}, {"ZK_audio_on", K::None}},
      48, 216);
  Add(DriverId::LumeqZK3, "LumeqZK3", "ZK3_",
      {{"set_interface_type", K::One}, {"initialize", K::None}, {"close", K::None},
       {"set_RL_channel", K::One}, {"detect", K::Detect}, {"read", K::One},
       {"get_config", K::Record}, {"get_params", K::Record}, {"set_config", K::Record},
       {"set_params", K::Record}, {"SetToTest", K::Two}, {"set_active_program", K::One},
       {"load", K::One}, {"lock", K::None}, {"audio_on", K::None}},
      80, 216);
}

// Logs the call as "Library.name" plus its argument text, for example
// "Ferrin.Ferrin_Set_interface_type(4)". It then returns the front of the queue for that key, or 0
// when there is no queue or it is empty.
int16_t Hit(size_t n, const std::string& args, void* record) {
  FakeDrivers& f = Fakes();
  const FakeEntry& e = Entries()[n];
  const std::string key = std::string(e.library) + "." + e.name;
  f.log.push_back(key + args);
  if (e.kind == Kind::Detect) {
    std::vector<int16_t> words = f.identity[e.library];
    // Detect fills the first 32 bytes with the library's identity words, at most 16 of them, and
    // zeros after.
    std::memset(record, 0, 32);
    if (!words.empty()) std::memcpy(record, words.data(), std::min<size_t>(words.size() * 2, 32));
  } else if (record != nullptr) {
    auto* bytes = static_cast<uint8_t*>(record);
    // Only setter records are captured: a name with "et_" but without "Get" or "get". So
    // "Set_config" and "ZK2_set_params" are kept and "Get_config" is not; e.size bytes are copied.
    if (e.name.find("et_") != std::string::npos && e.name.find("Get") == std::string::npos &&
        e.name.find("get") == std::string::npos) {
      f.received[key].emplace_back(bytes, bytes + e.size);
    }
  }
  auto it = f.answers.find(key);
  if (it == f.answers.end() || it->second.empty()) return 0;
  const int16_t a = it->second.front();
  it->second.pop_front();
  return a;
}

// Each N is a separate instantiation with its own static functions, so each function address
// belongs to exactly one entry.
template <size_t N>
struct Fn {
  static int16_t None() { return Hit(N, "()", nullptr); }
  static int16_t One(int16_t a) { return Hit(N, "(" + std::to_string(a) + ")", nullptr); }
  static int16_t Two(int16_t a, int16_t b) {
    return Hit(N, "(" + std::to_string(a) + "," + std::to_string(b) + ")", nullptr);
  }
  // Record and detect calls log no argument text and ignore the int16_t argument.
  static int16_t Record(int16_t, void* r) { return Hit(N, "", r); }
  static int16_t Detect(void* r) { return Hit(N, "", r); }
  static void* For(Kind k) {
    switch (k) {
      case Kind::None: return reinterpret_cast<void*>(&None);
      case Kind::One: return reinterpret_cast<void*>(&One);
      case Kind::Two: return reinterpret_cast<void*>(&Two);
      case Kind::Record: return reinterpret_cast<void*>(&Record);
      case Kind::Detect: return reinterpret_cast<void*>(&Detect);
    }
    return nullptr;
  }
};

// Returns Fn<n>::For(k) by comparing n with each N in the sequence; an n outside the sequence
// gives null.
template <size_t... N>
void* FunctionFor(size_t n, Kind k, std::index_sequence<N...>) {
  void* out = nullptr;
  ((n == N ? (out = Fn<N>::For(k), 0) : 0), ...);
  return out;
}

}  // namespace

FakeDrivers& Fakes() {
  static FakeDrivers f;
  return f;
}

void InstallFakeDrivers() {
  BuildEntries();
  // Clears the logs, answers, identities and captured records left by earlier tests.
  Fakes() = FakeDrivers{};
  std::map<DriverId, faderon::device::EntryTable> tables;
  for (size_t n = 0; n < Entries().size(); ++n) {
    const FakeEntry& e = Entries()[n];
    // Function indexes run from 0 to 127; BuildEntries adds 102 entries.
    tables[e.driver].Set(e.name, FunctionFor(n, e.kind, std::make_index_sequence<128>{}));
  }
  for (auto& [d, t] : tables) faderon::device::SubstituteDriver(d, std::move(t));
}

std::vector<std::string> FakeDrivers::calls(const std::string& library) const {
  std::vector<std::string> out;
  for (const std::string& c : log)
    if (c.rfind(library + ".", 0) == 0) out.push_back(c.substr(library.size() + 1));
  return out;
}

int FakeDrivers::count(const std::string& call) const {
  int n = 0;
  // Counts exact matches of the full logged text, arguments included.
  for (const std::string& c : log) n += c == call;
  return n;
}

// ---- Analyzer -------------------------------------------------------------------------------

bool FakeAnalyzer::Call(SweeplinkRequest& r) {
  const uint32_t function = static_cast<uint32_t>(r.function);
  switch (function) {
    case 0xFFFFFFFFu:  // information
      // The information request fails while the link is not open.
      if (!open) return false;
      r.function = 48;
      r.channel = 0xFFFF;
      break;
    case 0xFFFFFF13u:  // status: ready while the analyzer polls, else silent
      // Once silent_from_sweep is positive and that many code-25 commands have been sent, each
      // poll answers 0x40 instead of 1. For example, with 2, the polls after the second sweep
      // answer 0x40.
      r.function = silent_from_sweep > 0 && count(25) >= silent_from_sweep ? 0x40 : 1;
      // While exactly refuse_after commands have been sent, polls answer 0x40, up to six times
      // over the fake's whole life.
      if (static_cast<int>(commands.size()) == refuse_after && refused_polls_ < 6) {
        ++refused_polls_;
        r.function = 0x40;
      }
      break;
    case 0xFFFFFF23u:  // put a word
      // Negative indexes are dropped, and the packet grows to fit the highest index written.
      if (r.index >= 0) {
        packet_.resize(std::max<size_t>(packet_.size(), static_cast<size_t>(r.index) + 1));
        packet_[static_cast<size_t>(r.index)] = static_cast<int16_t>(r.value);
      }
      break;
    case 0xFFFFFF15u: {  // send: the analyzer answers
      // Word 0 is the command code and word 1 the argument count, followed by that many arguments.
      // at() throws if the packet is shorter than that.
      Command c{static_cast<uint16_t>(packet_.at(0)), {}};
      for (int i = 0; i < packet_.at(1); ++i) c.args.push_back(packet_.at(static_cast<size_t>(2 + i)));
      commands.push_back(c);
      packet_.clear();
      // The default answer echoes the code plus 0x8000, for example 0x801C for code 28.
      answer_ = {static_cast<int16_t>(0x8000 + c.code), 0};
      // Word 7 reports 6500 only for model 6500 and 7000 for any other model. Word 8 is 1 only for
      // model 8000.
      if (c.code == 28) answer_ = {static_cast<int16_t>(0x801C), 7, 0, 0, 0, 0, 0,
                                   static_cast<int16_t>(model == 6500 ? 6500 : 7000),
                                   static_cast<int16_t>(model == 8000 ? 1 : 0)};
      if (c.code == 25) {
        // With no queued sweeps, the answer carries 64 points of 7000.
        std::vector<int16_t> points(64, 7000);
        if (!sweeps.empty()) {
          points = sweeps.front();
          sweeps.pop_front();
        }
        answer_ = {static_cast<int16_t>(0x8019), 73};
        // Eleven header words come first, then the points. With short_sweep_answers set, word 1
        // becomes 9 and no points follow.
        answer_.resize(11, 0);
        if (short_sweep_answers) {
          answer_[1] = 9;
        } else {
          answer_.insert(answer_.end(), points.begin(), points.end());
        }
      }
      break;
    }
    case 0xFFFFFF26u: {  // get a word
      const size_t k = static_cast<size_t>(r.index);
      // Reading past the end of the answer gives 0. Reading word 1 also copies it into r.index.
      const int16_t w = k < answer_.size() ? answer_[k] : 0;
      r.channel = static_cast<uint16_t>(w);
      if (k == 1) r.index = answer_.size() > 1 ? answer_[1] : 0;
      break;
    }
    case 0xFFFFFF16u:  // release
      answer_.clear();
      break;
    default:
      break;
  }
  return true;
}

int FakeAnalyzer::count(uint16_t code) const {
  int n = 0;
  for (const Command& c : commands) n += c.code == code;
  return n;
}

std::vector<int16_t> SweepAt(double level) {
  std::vector<int16_t> v(64, 6000);
  // Points 3 and 8 carry the level in hundredths, so 72.5 gives 7250; the other 62 points stay at
  // 6000.
  v[3] = v[8] = static_cast<int16_t>(std::lround(level * 100));
  return v;
}

}  // namespace beamtrim::testing
