// Fake driver tables for the device-layer tests: every entry the device layer calls is a
// function that logs the call ("Veltra8.Detect(0)": library, entry, the side the fake driver
// has selected or the scalar argument) and answers what the test scripted (0 otherwise).
// Detect entries fill the identity the test put on the driver's side.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "faderon_device/binding.h"

namespace fake {

struct Identity {
  int16_t chip = 0, major = 0, minor = 0, manf = 0x21;
};

struct Drivers {
  std::vector<std::string> log;
  // Scripted answers by "Library.entry"; each answer is used once, then 0 again.
  std::map<std::string, std::deque<int16_t>> answers;
  // Identity each driver's Detect reports, per side.
  std::map<std::string, Identity> identity[2];
  int16_t side[faderon::device::kDriverCount] = {};
  int16_t voice_prompt_language = 3;
  // Record entries ("Quorl.Set_config") whose record the test wants to see, with the record's
  // size; the bytes each one received at its last call.
  std::map<std::string, size_t> record_size;
  std::map<std::string, std::vector<uint8_t>> received;

  void answer(const std::string& key, int16_t value) { answers[key].push_back(value); }
  // Calls of the log that start with a prefix.
  std::vector<std::string> calls(const std::string& prefix = "") const;
  bool called(const std::string& call) const;
};

Drivers& drivers();
// Replaces every driver's table with fakes and clears the log and the scripts.
void Install();

}  // namespace fake
