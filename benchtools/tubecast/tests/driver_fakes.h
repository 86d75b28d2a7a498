// The eleven drivers replaced by recording tables: every entry Tubecast calls logs itself
// ("Veltra8.Set_RL_channel(1)", records and curves by name alone), keeps the records and curves
// it received, and answers what the test scripted (0 otherwise). The Veltra8 detection finds
// the amplifiers placed on the sides; Get_FR_array answers microphone + receiver - 50 dB.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tubecast/globals.h"

namespace tubecast::testing {

struct FakeDrivers {
  std::vector<std::string> log;
  // Answers by "Library.entry", each used once.
  std::map<std::string, std::deque<int16_t>> answers;
  // Platform id, algorithm major and minor of the amplifier on side 0 or 1.
  std::map<int, std::array<int16_t, 3>> aids;
  // The bytes each record entry received at each call, by "Library.entry".
  std::map<std::string, std::vector<std::vector<uint8_t>>> received;
  // The curves each library holds, by library name.
  std::map<std::string, Curve> mic, rec;

  void answer(const std::string& key, int16_t value) { answers[key].push_back(value); }
  // The log of one library ("Veltra8.") or of all ("").
  std::vector<std::string> calls(const std::string& prefix = "") const;
  template <class T>
  T last(const std::string& key) const {
    T t{};
    const auto& bytes = received.at(key).back();
    std::memcpy(&t, bytes.data(), sizeof t);
    return t;
  }
};

FakeDrivers& Fakes();
// Substitutes the tables of all eleven drivers and clears the log, the scripts and the aids.
void InstallFakeDrivers();

}  // namespace tubecast::testing
