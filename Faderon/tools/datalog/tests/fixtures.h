// Small usage logs for the engine tests: event words and records built from them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "datalog/engine.h"

namespace datalog::testing {

// One event word: type, program (4 sets the telecoil flag), VC position, time (low 10 bits).
inline int32_t Word(int type, int program, int vc, int32_t time) {
  const int32_t bits = program == 4 ? (1 << 23) : (program << 15);
  return (type << 17) | bits | (vc << 10) | (time & 0x3FF);
}

// A record whose ring starts with these words (zeros after them).
inline ferrin::Ferrin_DataLog Log(std::initializer_list<int32_t> words, int32_t eventNum, int32_t clock = 100000) {
  ferrin::Ferrin_DataLog r{};
  int p = 0;
  for (int32_t w : words) r.Events[p++] = w;
  r.EventNum = eventNum;
  r.Clock = clock;
  return r;
}

// A full ring of VC events (time 1 each) with power-ons (word and time word) at the given
// positions and times; EventNum counts every event.
inline ferrin::Ferrin_DataLog FullRing(std::initializer_list<std::pair<int, int32_t>> powerOns, int program = 0) {
  ferrin::Ferrin_DataLog r{};
  for (int p = 0; p < kRingSize; ++p) r.Events[p] = Word(kVCEvent, 0, 3, 1);
  int events = kRingSize;
  for (auto [p, time] : powerOns) {
    r.Events[p] = Word(kStartUp, program++ % 4, 0, 0);
    if (p + 1 < kRingSize) {
      r.Events[p + 1] = time;
      --events;
    }
  }
  r.EventNum = events;
  r.Clock = 100000;
  return r;
}

struct Event {
  int type;
  int32_t time;
  int program = 0;
  int vc = 0;
};

// Puts decoded events into the tables (as a validated parse leaves them).
inline void SetEvents(std::initializer_list<Event> events) {
  DataLogState& d = DataLog();
  int k = 0;
  for (const Event& e : events) {
    d.EventTypes[k] = static_cast<int16_t>(e.type);
    d.EventTimes[k] = e.time;
    d.EventPrograms[k] = static_cast<int16_t>(e.program);
    d.EventVCs[k] = static_cast<int16_t>(e.vc);
    ++k;
  }
  d.LogEventNum = k - 1;
}

}  // namespace datalog::testing
