/*
 * Turns the record's packed event words into the per-event tables and derives everything the
 * viewer shows from them, all through the one DataLog() instance. DecodeDataLog fills the tables;
 * when the ring has wrapped it first calls UnwrapDataLog to rotate the words so the oldest
 * power-on leads. ValidateDataLog then drops entries with impossible fields and recounts.
 * ComputeLogStatistics and ComputeProgramUsage build program times, wearing periods, VC counts and
 * pie ends from the cleaned tables. Each step reads what the one before wrote, so that order is
 * required; SimulateEventLog and SimulateDataLog write synthetic logs in place of a read.
 */
#include "datalog/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "faderon/number_text.h"

namespace datalog {

// A function-local static: built on first call and kept for the rest of the run.
DataLogState& DataLog() {
  static DataLogState state;
  return state;
}

namespace {

// A type number times kTypeStep gives its type field, so type 2 is 262144.
constexpr int32_t kTypeStep = 131072;  // one event type in bits 17-22
constexpr int32_t kMaxTime = 0xFFFFFF;  // the largest 24-bit time

void ClearCounters(DataLogState& d) { d.CountPO = d.CountVC = d.CountPB = d.CountLB = 0; }

void CountType(DataLogState& d, int type) {
  switch (type) {
    case kStartUp: ++d.CountPO; break;
    case kVCEvent: ++d.CountVC; break;
    case kPBEvent: ++d.CountPB; break;
    case kLowBatt: ++d.CountLB; break;
    default: break;
  }
}

// UnwrapDataLog gives every start-up word time 0, so in its tables this holds for each start-up
// word.
bool IsStartUpMark(const DataLogState& d, int p) { return d.RingTypes[p] == kStartUp && d.RingTimes[p] == 0; }

// Nearest whole number, halves to even.
int64_t RoundEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

}  // namespace

// ---- Decode ------------------------------------------------------------------------------------

bool RingIsFull(const ferrin::Ferrin_DataLog& r, int32_t eventNum) {
  // Counts events over the words, a start-up and its time word as one. The ring counts as full
  // only when all 500 words are non-zero and the count never passes eventNum. For example, with
  // eventNum 10, an eleventh event means not full.
  int32_t c = 0;
  for (int p = 0; p < kRingSize; ++p) {
    const int32_t w = r.Events[p];
    if (w == 0) return false;
    ++c;
    // The time word is skipped unchecked, so a zero time does not end the scan.
    if (EventType(w) == kStartUp) ++p;  // its time word
    if (c > eventNum) return false;
  }
  return true;
}

// A start-up's time word sets the base, rounded down to a multiple of 1024; each later event adds
// its relative time to that base. When the result falls below the previous event, one carry of
// 1024 is assumed. Example: start-up at 2050 gives base 2048; relative times 5 then 3 give 2053,
// then 3075. This holds only while successive events are less than 1024 units apart.
void DecodeDataLog(ferrin::Ferrin_DataLog& r) {
  DataLogState& d = DataLog();
  ClearCounters(d);
  d.LogClock = r.Clock;
  // Decoding stops at the record's event count or at the ring's end, whichever comes first.
  const int32_t wanted = r.EventNum;
  if (RingIsFull(r, wanted)) UnwrapDataLog(r);

  int i = 0;
  int w = 0;
  int64_t base = 0;
  int64_t previous = 0;
  while (i < wanted && w < kRingSize) {
    const int32_t x = r.Events[w];
    const int type = EventType(x);
    if (type == kStartUp && w + 1 >= kRingSize) break;  // its time word is not in the ring
    d.EventVCs[i] = static_cast<int16_t>(VCPosition(x));
    d.EventPrograms[i] = static_cast<int16_t>(EventProgram(x));
    d.EventTypes[i] = static_cast<int16_t>(type);
    int64_t time;
    if (type == kStartUp) {
      ++w;
      time = r.Events[w];
      base = time / 1024 * 1024;
    } else {
      time = base + RelativeTime(x);
      if (time < previous) {  // the counter passed a multiple of 1024 since the last event
        base += 1024;
        time += 1024;
      }
    }
    d.EventTimes[i] = static_cast<int32_t>(time);
    previous = time;
    CountType(d, type);
    ++w;
    ++i;
  }
  // Here LogEventNum holds the count, so the zeroed entry at i lies one past the last event.
  // ValidateDataLog's pass includes it, marks it bad for its type 0, counts it in bad but not in
  // badEvents, and drops it. That leaves LogEventNum as the last index, or -1 when nothing was
  // decoded.
  d.LogEventNum = i;
  d.EventTypes[i] = 0;
  d.EventTimes[i] = 0;
  d.EventPrograms[i] = 0;
  d.EventVCs[i] = 0;
}

// ---- Unwrap ------------------------------------------------------------------------------------

int16_t NextRingIndex(int k) {
  // Steps back over up to two start-up marks ending at k and returns the index after the word
  // reached, wrapping 499 to 0. Three marks in a row, or k below 5, give 999, meaning no index. A
  // k that is not a mark gives k + 1.
  if (k < 5) return 999;
  const DataLogState& d = DataLog();
  int b = k;
  if (IsStartUpMark(d, k)) {
    b = k - 1;
    if (IsStartUpMark(d, k - 1)) {
      b = k - 2;
      if (IsStartUpMark(d, k - 2)) return 999;
    }
  }
  return static_cast<int16_t>(b == kRingSize - 1 ? 0 : b + 1);
}

// Splits the record into word, type and time tables and picks a start from the last start-up mark.
// It rotates the tables to that start, then rotates again so the start-up with the smallest time
// word comes first. The record always gets RingWords back, rotated or not.
void UnwrapDataLog(ferrin::Ferrin_DataLog& r) {
  DataLogState& d = DataLog();
  for (int p = 0; p < kRingSize; ++p) {
    const int32_t w = r.Events[p];
    d.RingWords[p] = w;
    d.RingTypes[p] = EventType(w);
    if (d.RingTypes[p] == kStartUp) {
      d.RingTimes[p] = 0;
      // A start-up in the last slot has no time word and keeps time 0.
      if (p < kRingSize - 1) {
        ++p;
        d.RingWords[p] = r.Events[p];
        // Type 0 keeps the time word from being taken for an event or a mark.
        d.RingTypes[p] = 0;
        d.RingTimes[p] = r.Events[p];
      }
    } else {
      d.RingTimes[p] = RelativeTime(w);
    }
  }

  int start = 999;
  // A mark at slot 0 means the ring wrapped there, so the search starts from the top end;
  // otherwise the last mark found from the top decides.
  if (IsStartUpMark(d, 0)) {
    start = NextRingIndex(kRingSize - 1);
  } else {
    for (int p = kRingSize - 1; p >= 1; --p) {
      if (IsStartUpMark(d, p)) {
        start = NextRingIndex(p - 1);
        break;
      }
    }
  }

  if (start != 999) {
    std::array<int32_t, kRingSize> words{}, types{}, times{};
    auto rotate = [&](int from, auto& toWords, auto& toTypes, auto& toTimes, const auto& fromWords,
                      const auto& fromTypes, const auto& fromTimes) {
      for (int j = 0; j < kRingSize; ++j) {
        const int q = (from + j) % kRingSize;
        toWords[j] = fromWords[q];
        toTypes[j] = fromTypes[q];
        toTimes[j] = fromTimes[q];
      }
    };
    rotate(start, words, types, times, d.RingWords, d.RingTypes, d.RingTimes);
    int oldest = 0;
    // Starts above any 24-bit time; the comparison is strict, so on a tie the earlier start-up
    // wins.
    int32_t smallest = 0x0FFFFFFF;
    for (int i = 0; i < kRingSize - 1; ++i) {
      if (types[i] != kStartUp) continue;
      if (times[i + 1] < smallest) {
        smallest = times[i + 1];
        oldest = i;
      }
      // Skips the start-up's time word.
      ++i;
    }
    rotate(oldest, d.RingWords, d.RingTypes, d.RingTimes, words, types, times);
  }
  for (int p = 0; p < kRingSize; ++p) r.Events[p] = d.RingWords[p];
}

// ---- Validation --------------------------------------------------------------------------------

Validation ValidateDataLog() {
  DataLogState& d = DataLog();
  Validation v;
  // Entries 0 to n are checked, n included, which is how the zeroed entry left by DecodeDataLog
  // gets dropped.
  const int32_t n = std::clamp<int32_t>(d.LogEventNum, -1, kRingSize);
  d.LogEventNum = n;
  v.records = n;
  std::array<bool, kRingSize + 2> marked{};
  int32_t lastGood = 0;
  // The aid's time counter has 24 bits: a time or a clock outside them comes from a damaged
  // word. A damaged clock bounds no event.
  const bool clockDamaged = d.LogClock < 0 || d.LogClock > kMaxTime;
  v.clockDamaged = clockDamaged;
  const int32_t clock = clockDamaged ? kMaxTime : d.LogClock;
  for (int k = 0; k <= n; ++k) {
    const int type = d.EventTypes[k], program = d.EventPrograms[k], vc = d.EventVCs[k];
    const int32_t time = d.EventTimes[k];
    // An entry is bad when it has a type outside 1-4, a program outside 0-4 or a VC outside 0-31.
    // A time below 0 or past the clock also makes it bad (clock 1505, time 1600), as does a zero
    // time after a good non-zero one.
    const bool bad = type < 1 || type > 4 || program < 0 || program > 4 || vc < 0 || vc > 31 ||
                     time < 0 || time > clock || (time == 0 && lastGood > 0);
    marked[k] = bad;
    if (bad) {
      ++v.bad;
      // The last checked entry is counted in bad only, not in badEvents.
      if (k < n) ++v.badEvents;
    } else {
      lastGood = time;
    }
  }
  // Each bad entry is removed by shifting the rest down one place; k stays put, so bad entries in
  // a row are all removed. The shift reads one entry past LogEventNum, which the tables' size
  // allows.
  int k = 0;
  while (k <= d.LogEventNum) {
    if (!marked[k]) {
      ++k;
      continue;
    }
    for (int j = k; j <= d.LogEventNum; ++j) {
      d.EventTypes[j] = d.EventTypes[j + 1];
      d.EventTimes[j] = d.EventTimes[j + 1];
      d.EventPrograms[j] = d.EventPrograms[j + 1];
      d.EventVCs[j] = d.EventVCs[j + 1];
      marked[j] = marked[j + 1];
    }
    --d.LogEventNum;
  }
  ClearCounters(d);
  // The counters are rebuilt from the kept entries only.
  for (int j = 0; j <= d.LogEventNum; ++j) CountType(d, d.EventTypes[j]);
  if (clockDamaged) {
    // The counter had reached the last kept event at least.
    d.LogClock = 0;
    for (int j = 0; j <= d.LogEventNum; ++j) d.LogClock = std::max(d.LogClock, d.EventTimes[j]);
  }
  return v;
}

// A damaged clock adds one record and one bad record. Example: 40 records with 2 bad give "Unable
// to process 5% ... 2 bad out of 40 records."; 3 bad of 9 give 33.33.
std::string ErrorsLine(const Validation& v) {
  const int32_t records = std::max(v.records, 0) + (v.clockDamaged ? 1 : 0);
  const int32_t bad = v.badEvents + (v.clockDamaged ? 1 : 0);
  // The percentage rounded to two decimals (halves away from zero), written in its shortest
  // form (0, 12.5, 33.33).
  const double exact = records > 0 ? 100.0 * bad / records : 0.0;
  const std::string percent = faderon::NumberText(static_cast<float>(std::round(exact * 100) / 100));
  return "Unable to process " + percent + "% of the data log read from instrument. " +
         std::to_string(bad) + " bad out of " + std::to_string(records) + " records.";
}

// ---- Simulated log -----------------------------------------------------------------------------

void SimulateEventLog(ferrin::Ferrin_DataLog& r) {
  // Writes a fixed synthetic ring. Types cycle 1, 2, 3, 4. A type 1 step writes up to three
  // start-ups in a row, each followed by its time word H. Types 2 and 3 set the VC and program
  // values that later words carry. The event count goes to EventNum and the clock is fixed at
  // 1505.
  DataLogState& d = DataLog();
  for (int k = 0; k < kRingSize; ++k) {
    d.EventTimes[k] = 0;
    d.EventVCs[k] = 0;
    d.EventPrograms[k] = 0;
    d.EventTypes[k] = 0;
    d.RingWords[k] = 0;
    r.Events[k] = 0;
  }
  int32_t t = 0, n = 0, H = 9, P = 0, V = 0;
  int p = 0;
  // A power-on at q with its time word after it; false when the ring ends before the next.
  auto powerOn = [&](int q) {
    d.RingTypes[q] = kTypeStep;
    d.RingWords[q] = kTypeStep + P + V;
    // A start-up in the last slot gets no time word and ends the fill.
    if (q >= kRingSize - 1) {
      p = q + 1;
      return false;
    }
    d.RingWords[q + 1] = H;
    d.RingTimes[q + 1] = H;
    p = q + 2;
    return q + 1 < kRingSize - 1;
  };
  while (p <= kRingSize - 1) {
    const int32_t y = t % 4 + 1;
    ++t;
    ++n;
    d.RingTypes[p] = y * kTypeStep;
    H += p % 24;
    d.RingTimes[p] = H % 1023;
    switch (y) {
      case 1: {
        if (!powerOn(p)) break;
        const int q = p;
        ++n;
        H += q % 60;
        if (!powerOn(q)) break;
        const int s = p;
        ++n;
        H += s % 30;
        powerOn(s);
        break;
      }
      case 2:
        V = (p + 3) % 30 * 1024;
        d.RingWords[p] = d.RingTimes[p] + 2 * kTypeStep + V;
        ++p;
        break;
      case 3:
        P = (p + 2) % 4 * 32767;
        d.RingWords[p] = d.RingTimes[p] + 3 * kTypeStep + P;
        ++p;
        break;
      default:
        d.RingWords[p] = d.RingTimes[p] + 4 * kTypeStep + P + V;
        ++p;
        break;
    }
  }
  // The last slot always ends as a type-4 word, whatever the loop left there.
  d.RingTypes[kRingSize - 1] = 4 * kTypeStep;
  d.RingTimes[kRingSize - 1] = (H + 3) % 1023;
  d.RingWords[kRingSize - 1] = d.RingTimes[kRingSize - 1] + 4 * kTypeStep;
  for (int k = 0; k < kRingSize; ++k) r.Events[k] = d.RingWords[k];
  r.EventNum = n;
  r.Clock = 1505;
}

// ---- Statistics --------------------------------------------------------------------------------

void ComputeLogStatistics() {
  // Walks the events in order, tracking the current program, its start time, the current VC and
  // the power-on start. Each start-up closes the previous period, giving its length and the
  // program's time. A program change seen in a VC or low-battery event also raises CountPB, and a
  // VC change seen in a push-button or low-battery event raises CountVC.
  DataLogState& d = DataLog();
  std::fill(d.PowerOnLengths.begin(), d.PowerOnLengths.begin() + 2000, 0);
  std::fill(d.WearingHistogram.begin(), d.WearingHistogram.begin() + 17, 0);
  std::fill(d.ProgramPercent.begin(), d.ProgramPercent.begin() + kPrograms, 0);
  std::fill(d.ProgramTime.begin(), d.ProgramTime.begin() + kPrograms, 0);
  for (int g = 0; g < kPrograms; ++g) std::fill(d.VCCounts[g].begin(), d.VCCounts[g].begin() + 50, 0);

  int cp = 0, cv = 0, s = 0;
  int64_t lt = 0, st = -1;
  auto changeProgram = [&](int g, int64_t t) {
    // Credits the program being left with the time since it began: program 0 from 100, changed at
    // 160, gains 60.
    d.ProgramTime[cp] += t - lt;
    cp = g;
    lt = t;
  };
  for (int k = 0; k <= d.LogEventNum; ++k) {
    const int64_t t = d.EventTimes[k];
    const int g = d.EventPrograms[k], v = d.EventVCs[k];
    switch (d.EventTypes[k]) {
      case kStartUp:
        if (st != -1) {
          // A start-up earlier than the previous one is read as a wrap of 1024: previous 2000,
          // this 1990 gives 1014.
          d.PowerOnLengths[s] = t - (t < st ? st - 1024 : st);
          d.ProgramTime[cp] += t - lt;
          ++s;
        }
        cp = g;
        st = t;
        cv = v;
        lt = t;
        break;
      case kVCEvent:
        cv = v;
        ++d.VCCounts[g][v];
        if (g != cp) {
          changeProgram(g, t);
          ++d.CountPB;
        }
        break;
      case kPBEvent:
        changeProgram(g, t);
        if (v != cv) {
          cv = v;
          ++d.VCCounts[g][v];
          ++d.CountVC;
        }
        break;
      case kLowBatt:
        if (v != cv) {
          cv = v;
          ++d.VCCounts[g][v];
          ++d.CountVC;
        }
        if (g != cp) {
          changeProgram(g, t);
          ++d.CountPB;
        }
        break;
      default:
        break;
    }
  }
  for (int j = 0; j < s; ++j) {
    if (d.PowerOnLengths[j] < 0) continue;  // a clock that went back: no period length
    // Period lengths are in 10-minute units: 9 units (1.5 h) give 2, 15 units (2.5 h) give 2, and
    // 15 hours or more share the last bin.
    const int64_t h = RoundEven(d.PowerOnLengths[j] / 6.0);
    ++d.WearingHistogram[h >= 15 ? 15 : h];
  }
}

void ComputeProgramUsage() {
  // Ends are running percentages of the total program time. Times {60, 0, 140} give ends {30, 0,
  // 100}, percents 30 and 70, and tLastActive 2, the highest program with time. Percents of unused
  // programs are the zeros ComputeLogStatistics left.
  DataLogState& d = DataLog();
  std::fill(d.PieEnds.begin(), d.PieEnds.begin() + kPrograms, 0.0);
  d.tLastActive = 0;
  double total = 0;
  for (int p = 0; p < kPrograms; ++p) {
    if (d.ProgramTime[p] <= 0) continue;
    d.tLastActive = static_cast<int16_t>(p);
    total += d.ProgramTime[p];
  }
  double end = 0;
  for (int p = 0; p < kPrograms; ++p) {
    if (d.ProgramTime[p] <= 0) continue;
    const double share = 100.0 / total * d.ProgramTime[p];
    d.ProgramPercent[p] = static_cast<int16_t>(RoundEven(share));
    end += share;
    d.PieEnds[p] = end;
  }
}

// ---- Labels ------------------------------------------------------------------------------------

Totals TotalsAfterParse() {
  const DataLogState& d = DataLog();
  // LogEventNum is the last index, so the event total is one more.
  const float hours = static_cast<float>(d.LogClock) / 6.0f;
  return {"Total Events: " + std::to_string(d.LogEventNum + 1),
          "Total Hours: " + FormatFixed(hours, 2),
          "VC Events: " + std::to_string(d.CountVC),
          "PushButton Events: " + std::to_string(d.CountPB),
          "Power On Events: " + std::to_string(d.CountPO),
          "Low Battery Events: " + std::to_string(d.CountLB)};
}

Totals TotalsCleared() {
  return {"Total Events: 0",      "Total Time: 0",      "VC Events: 0",
          "PushButton Events: 0", "Power On Events: 0", "Low Battery Events: 0"};
}

// ---- Feedback coefficients ---------------------------------------------------------------------

double CoefficientOf(int32_t word) {
  // Reads the word as a 24-bit two's-complement fraction: 0xC00000 gives 1.5, then -0.5. The value
  // 8388608 itself stays 1.
  double c = word / 8388608.0;
  if (c > 1) c -= 2;
  return c;
}

// Coefficient k is k/40 times the running sign; after each k that is a multiple of 3 the sign
// flips. Starting at 1, k 1-3 are negative and k 4-6 positive. The stored sign is left flipped, so
// the next call starts opposite, and a stored 0 turns to -1 after k 0. Only coefficients 0-39 are
// written.
void SimulateDataLog(ferrin::Ferrin_DataLog& r) {
  DataLogState& d = DataLog();
  r.EventNum = 40;
  int16_t s = d.SimulatedSign;
  for (int k = 0; k <= 39; ++k) {
    d.FeedbackCoefs[k] = k / 40.0 * s;
    if (k % 3 == 0) {
      s = s == -1 ? 1 : -1;
      d.SimulatedSign = s;
    }
  }
  d.SimulatedSign = s == -1 ? 1 : -1;
}

double SafeLog10(double x, bool* logOfZero) {
  if (logOfZero) *logOfZero = x == 0;
  // The added 0.00001 keeps zero finite: 0 gives -5.
  return std::log(x + 0.00001) / std::log(10.0);
}

// ---- Number formats ----------------------------------------------------------------------------

std::string FormatFixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string FormatZeroPadded(int64_t value, int digits) {
  char text[32];
  // The sign goes before the zero-padded magnitude, so -5 with 3 digits is "-005".
  std::snprintf(text, sizeof text, "%s%0*lld", value < 0 ? "-" : "", digits,
                static_cast<long long>(value < 0 ? -value : value));
  return text;
}

}  // namespace datalog
