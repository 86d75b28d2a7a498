// The data-log viewer's process-wide data: the usage-log records of both sides, the decoded
// event tables, the ring work tables, the counters, the statistics behind the charts and the
// feedback coefficients. One instance lives for the whole run and is shared by both sides;
// every parse works on the active side's record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "faderon_records/driver_records.h"

namespace datalog {

inline constexpr int kRingSize = 500;       // event words in a log
inline constexpr int kEventEntries = 2001;  // decoded-table entries
inline constexpr int kPrograms = 5;         // programs 0-4 (4 = automatic telecoil)

// Both drivers' records have the same 504-word layout; the viewer copies one into the other.
static_assert(sizeof(ferrin::Ferrin_DataLog) == 2016);
static_assert(sizeof(veltra8::Veltra8_DataLog) == 2016);
static_assert(offsetof(ferrin::Ferrin_DataLog, Events) == offsetof(veltra8::Veltra8_DataLog, Events));

struct DataLogState {
  // Per side (0 left, 1 right): the log the viewer decodes and rewrites, and the Veltra8
  // driver's copy, which a Veltra8 read receives first.
  std::array<ferrin::Ferrin_DataLog, 2> FerrinDataLog{};
  std::array<veltra8::Veltra8_DataLog, 2> Veltra8DataLog{};

  // Decoded events, by event number.
  std::array<int16_t, kEventEntries> EventTypes{};
  std::array<int32_t, kEventEntries> EventTimes{};  // absolute, 10-minute units
  std::array<int16_t, kEventEntries> EventPrograms{};
  std::array<int16_t, kEventEntries> EventVCs{};
  int32_t LogEventNum = 0;  // index of the last event of the tables (-1: none)
  int32_t LogClock = 0;     // the log's running time, 10-minute units

  // Ring work tables of the unwrap and the simulated log.
  std::array<int32_t, kRingSize + 1> RingWords{};
  std::array<int32_t, kRingSize + 1> RingTypes{};
  std::array<int32_t, kRingSize + 1> RingTimes{};

  // Events by type: "Start Up", "VC Event", "PB Event", "Low Batt".
  int16_t CountPO = 0, CountVC = 0, CountPB = 0, CountLB = 0;

  // Statistics: time per program (10-minute units), its share in whole percent, closed
  // power-on periods, periods per whole hour (15: 15 hours or more), volume-control settings
  // seen per program and position. Times and lengths are 64-bit: a damaged log's sums do not
  // fit 32 bits.
  std::array<int64_t, 6> ProgramTime{};
  std::array<int16_t, 6> ProgramPercent{};
  std::array<int64_t, kEventEntries> PowerOnLengths{};
  std::array<int16_t, 18> WearingHistogram{};
  std::array<std::array<int32_t, 51>, 6> VCCounts{};
  // Program-usage pie: where each program's slice ends (percent), the last program used.
  std::array<double, 13> PieEnds{};
  int16_t tLastActive = 0;

  // Feedback view: the canceller's coefficients and the sign of the simulated pattern.
  std::array<double, 41> FeedbackCoefs{};
  int16_t SimulatedSign = 0;
};

// The one process-wide instance.
DataLogState& DataLog();

}  // namespace datalog
