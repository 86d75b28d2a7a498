/*
 * Puts a table of trampolines in front of a ZK driver so that each call through the driver's table
 * is logged and then either answered from a script or passed on to the library's own entry. One
 * process-wide Scripting state holds the call log and the scripts keyed by entry name, and every
 * trampoline and every ScriptedDriver instance reads it. The constructor resets that state, stores
 * each library address in its trampoline's slot and substitutes the trampoline table. The
 * destructor builds a table from the saved addresses, substitutes it back, and clears the slots
 * and the state. A second instance resets the log and scripts of the first, since both share this
 * state.
 */
#include "scripted_driver.h"

#include "LumeqZK3.h"
#include "ZKdriver.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

namespace screenkit::testing {
namespace {

using faderon::device::DriverId;
using faderon::device::EntryTable;

// One entry's script. When `always` is false, scripted() erases the script after its first answer,
// so the next call goes to the library.
struct Script {
  int16_t code;
  bool always;
  std::optional<int16_t> out;  // the 16-bit out-argument's value
};

// The answer handed back to a trampoline. It is copied out of the script because a once-script is
// erased before the answer is returned.
struct Answer {
  int16_t code;
  std::optional<int16_t> out;
};

// The log keeps calls in the order they were made. The scripts map holds at most one script per
// entry name, so a later answer call replaces an earlier one.
struct Scripting {
  std::vector<DriverCall> log;
  std::map<std::string, Script> scripts;
  bool active = false;
};

// A function-local static, so the trampolines can reach the state without an object. It is built
// on first use.
Scripting& state() {
  static Scripting s;
  return s;
}

// Logs the call and answers a scripted result; empty when the library is to answer.
std::optional<Answer> scripted(const char* entry, std::optional<int16_t> arg) {
  Scripting& s = state();
  // Every call is logged before the script lookup. This is why count() and entries() include
  // forwarded calls as well as scripted ones.
  s.log.push_back({entry, arg});
  auto it = s.scripts.find(entry);
  // No script for the entry: the empty result tells the trampoline to call the library.
  if (it == s.scripts.end()) return std::nullopt;
  // The copy is taken before the erase on the next line, which invalidates `it`.
  const Answer answer{it->second.code, it->second.out};
  // For example, after answerOnce("ZK_read", 2) the first ZK_read returns 2 here and removes the
  // script, so the second ZK_read is forwarded.
  if (!it->second.always) s.scripts.erase(it);
  return answer;
}

// Puts a value into every 16-bit out-argument of a call.
template <class... A>
void setOut([[maybe_unused]] int16_t value, A... a) {  // unused by calls without one
  (
      [&] {
        // Only `int16_t*` arguments receive the value, and a null pointer is skipped. Record
        // pointers and float arrays are left untouched.
        if constexpr (std::is_same_v<A, int16_t*>) {
          if (a) *a = value;
        }
      }(),
      ...);
}

// Logs the first argument only when its type is integral, narrowed to int16_t. ZK_read(-1) logs
// -1, while ZK_detect(&id) and ZK_initialize() log nothing.
template <class... A>
std::optional<int16_t> firstNumber(A... a) {
  if constexpr (sizeof...(A) == 0) {
    return std::nullopt;
  } else {
    using First = std::tuple_element_t<0, std::tuple<A...>>;
    // A pointer as the first argument fails this test and gives an empty result.
    if constexpr (std::is_integral_v<First>)
      return static_cast<int16_t>(std::get<0>(std::tuple<A...>(a...)));
    else
      return std::nullopt;
  }
}

// One trampoline per entry: Tag makes each entry's function and its library address distinct.
template <class Tag, class Fn>
struct Trampoline;
// The specialisation matches only functions that return int16_t. An entry declared with any other
// signature would hit the undefined primary template and fail to compile.
template <class Tag, class... A>
struct Trampoline<Tag, int16_t(A...)> {
  // The library's address for this one entry. The constructor sets it and the destructor sets it
  // back to null. `name` is set when the entry list is first built.
  static inline void* library = nullptr;
  static inline const char* name = nullptr;
  static int16_t call(A... a) {
    // The script is checked first, so a scripted entry answers even when the library address is
    // null.
    if (auto answer = scripted(name, firstNumber(a...))) {
      // Only answerOut sets `out`. It pairs the out value with code 0.
      if (answer->out) setOut(*answer->out, a...);
      return answer->code;
    }
    using Fn = int16_t (*)(A...);
    // With no library address, the call returns zkNotInitialized instead of calling through a null
    // pointer.
    if (!library) return zkNotInitialized;
    return reinterpret_cast<Fn>(library)(a...);
  }
};

// Links an entry name to the trampoline that goes into the substitute table, and to that
// trampoline's library slot, which the constructor fills and the destructor reads.
struct EntryDef {
  const char* name;
  void* trampoline;
  void** library;
};

// The lambda-local Tag is a new type in each expansion, so every entry gets its own Trampoline
// instantiation with its own statics. The name is assigned when the lambda runs, which happens
// once, when the static list is built.
#define SCRIPTED_ENTRY(fn)                                 \
  [] {                                                     \
    struct Tag {};                                         \
    using T = Trampoline<Tag, decltype(fn)>;               \
    T::name = #fn;                                         \
    return EntryDef{#fn, reinterpret_cast<void*>(&T::call), &T::library}; \
  }()

// The ZKdriver entries that are logged and can be scripted. The list is built on the first call
// and then reused.
const std::vector<EntryDef>& zkEntries() {
  static const std::vector<EntryDef> defs = {
      SCRIPTED_ENTRY(ZK_set_interface_type), SCRIPTED_ENTRY(ZK_initialize),
      SCRIPTED_ENTRY(ZK_close),              SCRIPTED_ENTRY(ZK_set_RL_channel),
      SCRIPTED_ENTRY(ZK_set_platform_id),    SCRIPTED_ENTRY(ZK_detect),
      SCRIPTED_ENTRY(ZK_read),               SCRIPTED_ENTRY(ZK_get_params),
      SCRIPTED_ENTRY(ZK_set_params),         SCRIPTED_ENTRY(ZK_get_config),
      SCRIPTED_ENTRY(ZK_set_config),         SCRIPTED_ENTRY(ZK2_get_params),
      SCRIPTED_ENTRY(ZK2_set_params),        SCRIPTED_ENTRY(ZK2_get_config),
      SCRIPTED_ENTRY(ZK2_set_config),        SCRIPTED_ENTRY(ZK_load),
      SCRIPTED_ENTRY(ZK_lock),               SCRIPTED_ENTRY(ZK_audio_on),
      SCRIPTED_ENTRY(ZK_set_active_program), SCRIPTED_ENTRY(ZK_get_active_program),
      SCRIPTED_ENTRY(ZK_get_FR_array),       SCRIPTED_ENTRY(ZK_set_mic_response),
      SCRIPTED_ENTRY(ZK_set_rec_response),   SCRIPTED_ENTRY(ZK_SetToTest),
      SCRIPTED_ENTRY(ZK_get_last_interface_error)};
  return defs;
}

// The same list for LumeqZK3, under its ZK3_ entry names.
const std::vector<EntryDef>& zk3Entries() {
  static const std::vector<EntryDef> defs = {
      SCRIPTED_ENTRY(ZK3_set_interface_type), SCRIPTED_ENTRY(ZK3_initialize),
      SCRIPTED_ENTRY(ZK3_close),              SCRIPTED_ENTRY(ZK3_set_RL_channel),
      SCRIPTED_ENTRY(ZK3_set_platform_id),    SCRIPTED_ENTRY(ZK3_detect),
      SCRIPTED_ENTRY(ZK3_read),               SCRIPTED_ENTRY(ZK3_get_params),
      SCRIPTED_ENTRY(ZK3_set_params),         SCRIPTED_ENTRY(ZK3_get_config),
      SCRIPTED_ENTRY(ZK3_set_config),         SCRIPTED_ENTRY(ZK3_load),
      SCRIPTED_ENTRY(ZK3_lock),               SCRIPTED_ENTRY(ZK3_audio_on),
      SCRIPTED_ENTRY(ZK3_set_active_program), SCRIPTED_ENTRY(ZK3_get_active_program),
      SCRIPTED_ENTRY(ZK3_get_FR_array),       SCRIPTED_ENTRY(ZK3_set_mic_response),
      SCRIPTED_ENTRY(ZK3_set_rec_response),   SCRIPTED_ENTRY(ZK3_SetToTest),
      SCRIPTED_ENTRY(ZK3_get_last_interface_error)};
  return defs;
}

#undef SCRIPTED_ENTRY

// Any other driver throws here. In the constructor this happens after the state is reset but
// before any table is substituted.
const std::vector<EntryDef>& entriesOf(DriverId id) {
  if (id == DriverId::ZKdriver) return zkEntries();
  if (id == DriverId::LumeqZK3) return zk3Entries();
  throw std::invalid_argument("ScriptedDriver serves ZKdriver and LumeqZK3");
}

// Remembers which driver was substituted, because the destructor takes no argument and must
// restore the same driver's table.
DriverId& scriptedId() {
  static DriverId id = DriverId::ZKdriver;
  return id;
}

}  // namespace

ScriptedDriver::ScriptedDriver(DriverId id) {
  faderon::device::EnsureDriversBound();
  Scripting& s = state();
  // Clears the log and scripts left behind by any earlier instance.
  s = Scripting{};
  s.active = true;
  scriptedId() = id;
  EntryTable table;
  for (const EntryDef& e : entriesOf(id)) {
    *e.library = faderon::device::detail::FindEntry(id, e.name);
    table.Set(e.name, e.trampoline);
  }
  faderon::device::SubstituteDriver(id, std::move(table));
}

// Entries with no saved address are left out of the restored table. Each slot is then set to null,
// so a trampoline called after this returns zkNotInitialized.
ScriptedDriver::~ScriptedDriver() {
  EntryTable table;
  for (const EntryDef& e : entriesOf(scriptedId())) {
    if (*e.library) table.Set(e.name, *e.library);
    *e.library = nullptr;
  }
  faderon::device::SubstituteDriver(scriptedId(), std::move(table));
  // Drops the log and scripts so the next test starts empty.
  state() = Scripting{};
}

// Each of these replaces any earlier script for the same entry. answerOut always answers code 0,
// and only once.
void ScriptedDriver::answerOnce(const std::string& entry, int16_t code) { state().scripts[entry] = {code, false, {}}; }
void ScriptedDriver::answerAlways(const std::string& entry, int16_t code) { state().scripts[entry] = {code, true, {}}; }
void ScriptedDriver::answerOut(const std::string& entry, int16_t value) { state().scripts[entry] = {0, false, value}; }
// Erasing the script of an entry that has none does nothing.
void ScriptedDriver::forward(const std::string& entry) { state().scripts.erase(entry); }

// A reference into the shared log, so later calls and clearLog() change what it shows.
const std::vector<DriverCall>& ScriptedDriver::calls() const { return state().log; }
void ScriptedDriver::clearLog() { state().log.clear(); }

// Counts scripted and forwarded calls alike, because both are logged.
int ScriptedDriver::count(const std::string& entry) const {
  return static_cast<int>(std::count_if(state().log.begin(), state().log.end(),
                                        [&](const DriverCall& c) { return c.entry == entry; }));
}

// Calls whose first argument is not a number are skipped, so the result can be shorter than
// count().
std::vector<int16_t> ScriptedDriver::args(const std::string& entry) const {
  std::vector<int16_t> out;
  for (const DriverCall& c : state().log)
    if (c.entry == entry && c.arg) out.push_back(*c.arg);
  return out;
}

// Lists every logged call's entry in order, with repeats.
std::vector<std::string> ScriptedDriver::entries() const {
  std::vector<std::string> out;
  for (const DriverCall& c : state().log) out.push_back(c.entry);
  return out;
}

}  // namespace screenkit::testing
