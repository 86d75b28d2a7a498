// A scripted table in front of a bound ZK driver, for screen tests: every call is logged and
// forwarded to the library's entry, unless a result was scripted for that entry (once or
// always), which is then answered without calling the library.
#pragma once

#include "faderon_device/binding.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace screenkit::testing {

struct DriverCall {
  std::string entry;
  std::optional<int16_t> arg;  // the first argument when it is a number (side, page, level ...)
};

class ScriptedDriver {
 public:
  // Binds the driver's library when nothing is bound yet and puts the scripted table in
  // front of it (ZKdriver or LumeqZK3).
  explicit ScriptedDriver(faderon::device::DriverId id = faderon::device::DriverId::ZKdriver);
  // Gives the driver its library's table again.
  ~ScriptedDriver();
  ScriptedDriver(const ScriptedDriver&) = delete;
  ScriptedDriver& operator=(const ScriptedDriver&) = delete;

  void answerOnce(const std::string& entry, int16_t code);
  void answerAlways(const std::string& entry, int16_t code);
  // The entry answers 0 once, with its 16-bit out-argument (e.g. the active program) set to
  // value, without calling the library.
  void answerOut(const std::string& entry, int16_t value);
  void forward(const std::string& entry);  // forgets the entry's script

  const std::vector<DriverCall>& calls() const;
  void clearLog();
  int count(const std::string& entry) const;
  // The numeric first arguments of an entry's calls, in order.
  std::vector<int16_t> args(const std::string& entry) const;
  // The entries called, in order.
  std::vector<std::string> entries() const;
};

}  // namespace screenkit::testing
