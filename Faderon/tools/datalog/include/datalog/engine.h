// The data-log engine: the event word, the decode with its ring unwrap, the validation, the
// simulated log, and the statistics behind the charts. Everything works on DataLog() and on
// the record it is given; nothing here reads the aid or writes a file.
#pragma once

#include <cstdint>
#include <string>

#include "datalog/state.h"

namespace datalog {

// Event types.
inline constexpr int kStartUp = 1;
inline constexpr int kVCEvent = 2;
inline constexpr int kPBEvent = 3;
inline constexpr int kLowBatt = 4;

// Fields of one event word: relative time (bits 0-9), VC position (10-14), program (15-16),
// type (17-22), automatic-telecoil flag (23; the program is then 4).
inline int32_t RelativeTime(int32_t w) { return w & 0x3FF; }
inline int32_t VCPosition(int32_t w) { return (w >> 10) & 0x1F; }
inline int32_t ProgramBits(int32_t w) { return (w >> 15) & 0x3; }
inline int32_t EventType(int32_t w) { return (w >> 17) & 0x3F; }
inline bool TelecoilFlag(int32_t w) { return ((w >> 23) & 1) != 0; }
inline int32_t EventProgram(int32_t w) { return TelecoilFlag(w) ? 4 : ProgramBits(w); }

// True when the log's ring is full: the fill test walks eventNum events from position 0
// without meeting a zero word.
bool RingIsFull(const ferrin::Ferrin_DataLog& r, int32_t eventNum);

// Decodes the record into the event tables (unwrapping a full ring first). The decode stops
// after r.EventNum events, at the ring's end, or before a "Start Up" whose time word would
// lie outside the ring; LogEventNum becomes the number of events decoded, and the entry
// after the last one is cleared, so the passes over entries 0 to LogEventNum see one empty
// entry, never an event of an earlier parse. An event's time is the time base (the last
// power-on time without its low 10 bits) plus its 10 bits, carried 1024 further when that
// falls below the previous event's time.
void DecodeDataLog(ferrin::Ferrin_DataLog& r);

// Rotates a full ring so that it begins with the "Start Up" of the oldest power-on time, and
// writes it back into the record's event words.
void UnwrapDataLog(ferrin::Ferrin_DataLog& r);
// The ring position after k, stepping back over start-up marks (999: none).
int16_t NextRingIndex(int k);

// What the validation found.
struct Validation {
  int32_t records = 0;  // events decoded (LogEventNum at entry)
  int32_t bad = 0;      // bad entries removed, the empty entry after the events included
  int32_t badEvents = 0;  // bad entries among the decoded events
  bool clockDamaged = false;  // the Clock word lay outside the 24-bit counter
};
// Removes the bad entries of 0 to LogEventNum (type outside 1-4, program outside 0-4, VC
// outside 0-31, time outside the 24-bit counter or past LogClock, or 0 after a good time),
// leaving LogEventNum at the last kept event, and recounts the types. A LogClock outside the
// 24-bit counter (a damaged clock word) becomes the time of the latest kept event.
Validation ValidateDataLog();
// The errors.log line of a validation: "Unable to process 69.67% of the data log ...". A
// damaged Clock word counts as one more record, a bad one.
std::string ErrorsLine(const Validation& v);

// Writes the generated usage log into the record (a full ring of 333 events, Clock 1505).
void SimulateEventLog(ferrin::Ferrin_DataLog& r);

// Program times, power-on periods, wearing histogram and VC counts from the event tables;
// adds the program and VC changes it finds to CountPB and CountVC.
void ComputeLogStatistics();
// Shares of the programs in whole percent and where their pie slices end.
void ComputeProgramUsage();

// The side labels' texts after a parse: total events, total hours, VC, push-button,
// power-on and low-battery events.
struct Totals {
  std::string events, hours, vc, pushButton, powerOn, lowBatt;
};
Totals TotalsAfterParse();
Totals TotalsCleared();

// Feedback view.
// A 24-bit two's-complement fraction: word / 2^23, minus 2 above 1 (8388608 gives +1).
double CoefficientOf(int32_t word);
// Fills FeedbackCoefs 0-39 with the simulated pattern (runs of three alternating in sign,
// the sign flipping from call to call); the record's EventNum becomes 40.
void SimulateDataLog(ferrin::Ferrin_DataLog& r);
// log10(x + 0.00001); logOfZero tells that x was 0.
double SafeLog10(double x, bool* logOfZero);

// Numbers as the files and lists show them.
std::string FormatFixed(double value, int decimals);       // "0.00"
std::string FormatZeroPadded(int64_t value, int digits);   // "000", "00000000"

}  // namespace datalog
