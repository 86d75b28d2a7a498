// What the Beamtrim tests stand on: recording tables for the seven drivers and an analyzer
// emulated at the level of the requests to sweeplink32.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "benchtools/sweeplink_binding.h"

namespace beamtrim::testing {

// The seven drivers replaced by functions that log each call ("Veltra8.Read(-1)", records
// as "Veltra8.Set_config") and answer what the test scripted (0 otherwise).
struct FakeDrivers {
  std::vector<std::string> log;
  // Answers by "Library.entry", each used once.
  std::map<std::string, std::deque<int16_t>> answers;
  // Words the detections of a library put at the start of its identity record.
  std::map<std::string, std::vector<int16_t>> identity;
  // The bytes each record-setting entry received at each call, by "Library.entry".
  std::map<std::string, std::vector<std::vector<uint8_t>>> received;

  void answer(const std::string& key, int16_t value) { answers[key].push_back(value); }
  // The log without the detections and the start-up calls.
  std::vector<std::string> calls(const std::string& library) const;
  int count(const std::string& call) const;
  template <class T>
  T last(const std::string& key, size_t from_end = 0) const {
    T t{};
    const auto& v = received.at(key);
    const auto& bytes = v.at(v.size() - 1 - from_end);
    std::memcpy(&t, bytes.data(), sizeof t);
    return t;
  }
};

FakeDrivers& Fakes();
// Substitutes the seven drivers' tables and clears the log and the scripts.
void InstallFakeDrivers();

// sweeplink32 with an analyzer behind it that is always ready, answers each command at once
// and returns the queued sweeps (a flat 70 dB without any).
class FakeAnalyzer : public benchtools::SweeplinkBinding {
 public:
  FakeAnalyzer() : SweeplinkBinding("/nonexistent") {}
  bool Call(SweeplinkRequest& r) override;

  struct Command {
    uint16_t code;
    std::vector<int16_t> args;
  };
  std::vector<Command> commands;
  std::deque<std::vector<int16_t>> sweeps;  // 64 points in hundredths of a dB
  bool short_sweep_answers = false;         // sweeps answered without their points
  int model = 7000;
  int silent_from_sweep = 0;
  // The send that follows this many commands finds the analyzer silent for one ready wait
  // of 2000 ms (six status polls); -1: never.
  int refuse_after = -1;  // from that sweep command on (1 the first) the analyzer stops polling
  bool open = true;  // the information request succeeds
  int count(uint16_t code) const;

 private:
  std::vector<int16_t> packet_, answer_;
  int refused_polls_ = 0;
};

// A sweep with the 500 Hz and 1000 Hz points at `level` dB, the others at 60 dB.
std::vector<int16_t> SweepAt(double level);

}  // namespace beamtrim::testing
