// The engine over small logs: fill test and unwrap, decode with its time base and carry,
// validation, the bounds of device data, the raw line, and the statistics.
#include <gtest/gtest.h>

#include <cstring>

#include "datalog/engine.h"
#include "datalog/lines.h"
#include "fixtures.h"

namespace datalog {
namespace {

using namespace datalog::testing;

// Each test starts from a default global DataLogState, and d refers to that same global, so
// writing through d sets up what the engine functions read. Decode sets LogEventNum to the number
// of decoded events, with an empty entry at that index. Validation then leaves it at the last kept
// index, so -1 means no events.
class Engine : public ::testing::Test {
 protected:
  void SetUp() override { DataLog() = DataLogState{}; }
  DataLogState& d = DataLog();
};

// ---- Fill test and unwrap ----------------------------------------------------------------------

TEST_F(Engine, UnwrapRotatesOnlyFullRingsToTheirOldestPowerOn) {
  struct Case {
    const char* what;
    ferrin::Ferrin_DataLog log;
    bool full;
    int firstFrom;  // the original position that ends up first; -1: the ring is unchanged
  };
  // A zero word anywhere makes RingIsFull false, and DecodeDataLog then leaves the ring as it
  // stands.
  ferrin::Ferrin_DataLog withZero = FullRing({{10, 3000}, {200, 1000}});
  withZero.Events[450] = 0;
  // firstFrom names the original position that becomes position 0. Where -1 is given (a zero word,
  // one power-on at 3, no power-on), the Events array must come back byte for byte unchanged. With
  // power-ons at 0 and 499, the one at 499 has no time word after it and is still chosen. With two
  // equal times, 300 wins over 100.
  const Case cases[] = {
      {"a zero word", withZero, false, -1},
      {"oldest of three", FullRing({{10, 3000}, {200, 1000}, {400, 2000}}), true, 200},
      {"power-on at 0, oldest elsewhere", FullRing({{0, 3000}, {250, 1000}}), true, 250},
      {"power-ons at 0 and 499", FullRing({{0, 700}, {499, 0}}), true, 499},
      {"the only power-on at 3: 999", FullRing({{3, 1000}}), true, -1},
      {"the only power-on at 6", FullRing({{6, 1000}}), true, 6},
      {"equal times: first in rotated order", FullRing({{100, 500}, {300, 500}}), true, 300},
      {"no power-on", FullRing({}), true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The copy is decoded in place, so c.log stays the reference for the comparisons.
    ferrin::Ferrin_DataLog r = c.log;
    EXPECT_EQ(RingIsFull(r, r.EventNum), c.full);
    DecodeDataLog(r);
    if (c.firstFrom == -1) {
      EXPECT_EQ(0, std::memcmp(r.Events, c.log.Events, sizeof r.Events));
      continue;
    }
    // Rotation check with a worked case: for firstFrom 200, r.Events[0] must equal original
    // position 200, and original position 0 must land at kRingSize - 200.
    for (int j = 0; j < kRingSize; ++j) ASSERT_EQ(r.Events[j], c.log.Events[(c.firstFrom + j) % kRingSize]) << j;
    // After a rotation the first decoded event is always the power-on the ring was turned to.
    EXPECT_EQ(d.EventTypes[0], kStartUp);
  }
}

// NextRingIndex wraps 499 to 0 and steps 100 to 101; for 4 it gives 999. With power-on marks at
// the ring's end it steps back over them: one mark at 499 returns 499, marks at 498 and 499 return
// 498, and a third mark at 497 gives 999 as 4 does.
TEST_F(Engine, NextRingIndexStepsBackOverMarks) {
  // A mark writes RingTypes and RingTimes, the tables NextRingIndex reads, with type kStartUp and
  // time 0.
  auto mark = [&](int p) {
    d.RingTypes[p] = kStartUp;
    d.RingTimes[p] = 0;
  };
  EXPECT_EQ(NextRingIndex(499), 0);
  EXPECT_EQ(NextRingIndex(100), 101);
  EXPECT_EQ(NextRingIndex(4), 999);
  mark(499);
  EXPECT_EQ(NextRingIndex(499), 499);
  mark(498);
  EXPECT_EQ(NextRingIndex(499), 498);
  mark(497);
  EXPECT_EQ(NextRingIndex(499), 999);
}

// ---- Decode --------------------------------------------------------------------------------------

TEST_F(Engine, TimesFromTheBaseWithTheCarryPastMultiplesOf1024) {
  // Each event word keeps only 10 time bits. Times come from the last power-on's time word plus a
  // carry: for the VC word, 1030 & 0x3FF is 6, which is below 1020's low bits (1020), so 1024 is
  // added to give 1030. The PB word after the power-on at 5000 keeps 905, at or above 5000's low
  // bits 904, so no carry is added and the time is 4096 + 905 = 5001. EventNum counts events, not
  // the time words.
  ferrin::Ferrin_DataLog r = Log({Word(kPBEvent, 1, 2, 7),          // before any power-on: its 10 bits
                                  Word(kStartUp, 0, 4, 0), 1020,    // power-on at 1020
                                  Word(kVCEvent, 0, 5, 1030),       // 10 units later: 1030, not 6
                                  Word(kLowBatt, 4, 5, 1040),       // 1040, telecoil program
                                  Word(kStartUp, 2, 0, 0), 5000,
                                  Word(kPBEvent, 3, 0, 5001)},
                                 6);
  DecodeDataLog(r);
  EXPECT_EQ(d.LogEventNum, 6);
  const int32_t times[] = {7, 1020, 1030, 1040, 5000, 5001};
  const int16_t types[] = {3, 1, 2, 4, 1, 3};
  const int16_t programs[] = {1, 0, 0, 4, 2, 3};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(d.EventTimes[k], times[k]) << k;
    EXPECT_EQ(d.EventTypes[k], types[k]) << k;
    EXPECT_EQ(d.EventPrograms[k], programs[k]) << k;
  }
  // Decode writes type 0 after the last event, so later code stops there.
  EXPECT_EQ(d.EventTypes[6], 0);  // the empty entry after the events
  EXPECT_EQ(d.CountPO, 2);
  EXPECT_EQ(d.CountPB, 2);
}

// The device's EventNum is bounded by the ring. 600 and 0xFFFFFF give 499 because the last word is
// a power-on without its time word, and -1 gives 0. With a zero word at 0 the ring is decoded
// unrotated, and that zero becomes one bad event.
TEST_F(Engine, DeviceEventCountsNeverLeadPastTheTablesOrTheRing) {
  struct Case {
    int32_t eventNum;
    bool zeroFirst;  // a zero word at 0: the ring is not full and is decoded as it stands
    int32_t decoded, badEvents;
  };
  // VC events with the last word a power-on, which has no time word in the ring.
  for (const Case& c : {Case{600, false, 499, 0}, Case{-1, false, 0, 0}, Case{0xFFFFFF, false, 499, 0},
                        Case{0, false, 0, 0}, Case{3, false, 3, 0}, Case{600, true, 499, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.eventNum << (c.zeroFirst ? " zero first" : ""));
    DataLog() = DataLogState{};
    // These stale types check that decode overwrites the entry at the decoded count with 0 instead
    // of leaving an earlier parse's type there.
    d.EventTypes.fill(kVCEvent);  // what an earlier parse left
    ferrin::Ferrin_DataLog r = FullRing({{499, 0}});
    r.EventNum = c.eventNum;
    r.Clock = 0x7FFFFFFF;
    if (c.zeroFirst) r.Events[0] = 0;
    DecodeDataLog(r);
    EXPECT_EQ(d.LogEventNum, c.decoded);
    EXPECT_EQ(d.EventTypes[c.decoded], 0);
    const Validation v = ValidateDataLog();
    EXPECT_EQ(v.records, c.decoded);
    EXPECT_EQ(v.badEvents, c.badEvents);
    // bad counts the bad events plus the empty entry; after validation LogEventNum is the last
    // kept index: decoded - badEvents - 1.
    EXPECT_EQ(v.bad, c.badEvents + 1);  // and the empty entry
    EXPECT_EQ(d.LogEventNum, c.decoded - c.badEvents - 1);
    ComputeLogStatistics();
    EXPECT_EQ(AllEventLines().size(), static_cast<size_t>(c.decoded - c.badEvents));
  }
}

// Decoding long, short and long again must list exactly each log's own events, so nothing stale
// from a longer log survives a shorter one.
TEST_F(Engine, AShortLogAfterALongOneShowsNoEventOfTheLongOne) {
  ferrin::Ferrin_DataLog longLog = Log({Word(kStartUp, 0, 0, 0), 10, Word(kVCEvent, 0, 1, 11), Word(kVCEvent, 0, 2, 12),
                                        Word(kVCEvent, 0, 3, 13), Word(kPBEvent, 1, 3, 14)},
                                       5);
  ferrin::Ferrin_DataLog shortLog = Log({Word(kStartUp, 0, 0, 0), 20, Word(kLowBatt, 0, 0, 21)}, 2);
  for (ferrin::Ferrin_DataLog* r : {&longLog, &shortLog, &longLog}) {
    DecodeDataLog(*r);
    ValidateDataLog();
    EXPECT_EQ(AllEventLines().size(), static_cast<size_t>(r->EventNum));
    EXPECT_EQ(d.LogEventNum, r->EventNum - 1);
  }
  // An empty log decodes to no events and leaves LogEventNum at -1, with totals of zero.
  ferrin::Ferrin_DataLog empty = Log({}, 0);
  DecodeDataLog(empty);
  const Validation v = ValidateDataLog();
  EXPECT_EQ(v.records, 0);
  EXPECT_EQ(d.LogEventNum, -1);
  EXPECT_TRUE(AllEventLines().empty());
  EXPECT_EQ(TotalsAfterParse().events, "Total Events: 0");
}

// ---- Validation --------------------------------------------------------------------------------

TEST_F(Engine, ValidationRemovesBadEntriesAndCountsOnlyDecodedOnes) {
  // Seven entries, the last the empty one. Type 7 is unknown, time 200 is past the clock of 100,
  // and time 0 follows a good event. These three are bad, and the empty entry makes bad 4. The
  // kept events are StartUp 10, VC 12 and LowBatt 13, so LogEventNum ends at 2.
  SetEvents({{kStartUp, 10}, {7, 11}, {kVCEvent, 12, 0, 31}, {kVCEvent, 200},  // type 7; time past the clock
             {kPBEvent, 0}, {kLowBatt, 13}, {0, 0}});                          // time 0 after a good one; empty
  d.LogClock = 100;
  d.LogEventNum = 6;
  const Validation v = ValidateDataLog();
  EXPECT_EQ(v.records, 6);
  EXPECT_EQ(v.badEvents, 3);
  EXPECT_EQ(v.bad, 4);
  ASSERT_EQ(d.LogEventNum, 2);
  EXPECT_EQ(d.EventTimes[1], 12);
  EXPECT_EQ(d.EventTypes[2], kLowBatt);
  EXPECT_EQ(d.CountVC + d.CountPO + d.CountLB + d.CountPB, 3);
  EXPECT_EQ(ErrorsLine(v), "Unable to process 50% of the data log read from instrument. 3 bad out of 6 records.");
  // The brace lists fill Validation in member order. The line shows the first as the record count
  // and the last as the bad count and the percentage: 1 of 8 is 12.5%, 1 of 32 is 3.125% shown as
  // 3.13%, and 0 is shown as 0%.
  EXPECT_EQ(ErrorsLine({8, 1, 1}), "Unable to process 12.5% of the data log read from instrument. 1 bad out of 8 records.");
  EXPECT_EQ(ErrorsLine({3, 1, 0}), "Unable to process 0% of the data log read from instrument. 0 bad out of 3 records.");
  EXPECT_EQ(ErrorsLine({3, 2, 1}), "Unable to process 33.33% of the data log read from instrument. 1 bad out of 3 records.");
  EXPECT_EQ(ErrorsLine({32, 1, 1}), "Unable to process 3.13% of the data log read from instrument. 1 bad out of 32 records.");
}

// The clock word is a 24-bit counter like the event times: outside it the word is damaged,
// bounds no event, gives way to the latest kept event's time and counts as a bad record.
TEST_F(Engine, ADamagedClockWordIsNotTakenAsTheTotalTime) {
  struct Case {
    int32_t clock;
    int32_t kept;  // events left
    const char* hours;
    const char* errors;  // the errors.log line after "Unable to process "
  };
  const char* damaged = "25% of the data log read from instrument. 1 bad out of 4 records.";
  // Hours are clock units over 6. Clocks 0x7FFFFFFF, -6 and 0x1000000 fall outside 24 bits, so the
  // clock becomes a bad record (1 of 4) and the latest kept time 300 gives 50.00. 0xFFFFFF is in
  // range: 16777215 / 6 = 2796202.50. Clock 299 drops the event at 300 and gives 299 / 6 = 49.83.
  for (const Case& c : {Case{0x7FFFFFFF, 3, "Total Hours: 50.00", damaged}, Case{-6, 3, "Total Hours: 50.00", damaged},
                        Case{0x1000000, 3, "Total Hours: 50.00", damaged},
                        Case{0xFFFFFF, 3, "Total Hours: 2796202.50",
                             "0% of the data log read from instrument. 0 bad out of 3 records."},
                        Case{299, 2, "Total Hours: 49.83",
                             "33.33% of the data log read from instrument. 1 bad out of 3 records."}}) {
    SCOPED_TRACE(c.clock);
    DataLog() = DataLogState{};
    ferrin::Ferrin_DataLog r = Log({Word(kStartUp, 0, 0, 0), 290, Word(kVCEvent, 0, 3, 295), Word(kPBEvent, 1, 3, 300)},
                                   3, c.clock);
    DecodeDataLog(r);
    const Validation v = ValidateDataLog();
    EXPECT_EQ(v.badEvents, 3 - c.kept);
    EXPECT_EQ(d.LogEventNum, c.kept - 1);
    EXPECT_EQ(TotalsAfterParse().hours, c.hours);
    EXPECT_EQ(ErrorsLine(v), std::string("Unable to process ") + c.errors);
  }
}

// ---- Lines -------------------------------------------------------------------------------------

TEST_F(Engine, RawAndParsedLines) {
  // Or-ing 3 << 15 onto a telecoil word (bit 23) makes the raw PP field read 259 (256 + 3). The
  // raw line shows the whole word in decimal: 0x879C05 is 08887301. Type 9 is listed raw and
  // parsed but removed by validation.
  ferrin::Ferrin_DataLog r = Log({Word(kPBEvent, 4, 7, 5) | (3 << 15), Word(9, 0, 0, 6)}, 2);
  r.DateCode = 77;
  r.EventPtr = 2;
  const std::vector<std::string> raw = RawLogLines(r);
  // Four header lines come first, then one line for each ring position 000 to 499.
  ASSERT_EQ(raw.size(), 504u);
  EXPECT_EQ(raw[0], "Clock: 100000");
  EXPECT_EQ(raw[1], "DateCode: 77");
  EXPECT_EQ(raw[3], "EventPtr: 2");
  EXPECT_EQ(raw[4], "Events(000).EventStatus: 08887301         EventType = 3, PP = 259, VC = 07, PRTC = 0005");
  EXPECT_EQ(raw[503], "Events(499).EventStatus: 00000000         EventType = 0, PP = 0, VC = 00, PRTC = 0000");
  DecodeDataLog(r);
  EXPECT_EQ(ParsedLogLine(0), "PB Event  :Time = 5 :Pgm Pos = 4 :VC Pos = 7");
  EXPECT_EQ(ParsedLogLine(1), "UNKOWN EVENT type 9 :Time = 6 :Pgm Pos = 0 :VC Pos = 0");
  EXPECT_EQ(AllEventLines(), std::vector<std::string>{"PB Event :Time = 5 ( 0.83 hours) :Pgm Pos = 4 :VC Pos = 7"});
  EXPECT_EQ(EventLinesOfType(kPBEvent, "PB Event"),
            std::vector<std::string>{"PB Event :Time = 5 :Pgm Pos = 4 :VC Pos = 7"});
}

// ---- Statistics --------------------------------------------------------------------------------

TEST_F(Engine, PowerOnPeriodsProgramTimesAndVCCounts) {
  // PowerOnLengths are the differences between successive power-ons: 170 - 100 = 70. 100 is below
  // 170, so it is measured from 170 - 1024 = -854, giving 954. 2000 - 100 = 1900, and 500 from
  // 2000 - 1024 gives -476, which gets no bin. 70 units is 11.67 hours and goes in bin 12; 954 and
  // 1900 go in bin 15.
  SetEvents({{kPBEvent, 30, 1, 0},          // no power-on yet: program 0 counted from 0
             {kStartUp, 100, 2, 4},
             {kVCEvent, 110, 3, 6},         // another program: a program change
             {kPBEvent, 120, 1, 9},         // a VC change too
             {kLowBatt, 150, 1, 9},
             {kStartUp, 170, 0, 0},         // 70 after the first: 11.67 hours, bin 12
             {kStartUp, 100, 0, 0},         // below the last start: counted from 170 - 1024
             {kStartUp, 2000, 0, 0},        // far past: 15 hours or more
             {kStartUp, 500, 0, 0}});       // more than 1024 back: no period
  ComputeLogStatistics();
  EXPECT_EQ(d.PowerOnLengths[0], 70);
  EXPECT_EQ(d.PowerOnLengths[1], 954);
  EXPECT_EQ(d.PowerOnLengths[2], 1900);
  EXPECT_EQ(d.PowerOnLengths[3], -476);
  EXPECT_EQ(d.WearingHistogram[12], 1);
  EXPECT_EQ(d.WearingHistogram[15], 2);
  int periods = 0;
  for (int16_t h : d.WearingHistogram) periods += h;
  EXPECT_EQ(periods, 3);
  // Program time uses the plain differences between power-ons, not the corrected lengths: 100 -
  // 170 = -70, 2000 - 100 = 1900 and 500 - 2000 = -1500.
  EXPECT_EQ(d.ProgramTime[0], 30 - 70 + 1900 - 1500);  // from 0 to the first PB, then between power-ons
  EXPECT_EQ(d.ProgramTime[1], 50);                      // 120 to 170 (the time before a first power-on counts nowhere)
  EXPECT_EQ(d.ProgramTime[2], 10);
  EXPECT_EQ(d.ProgramTime[3], 10);
  EXPECT_EQ(d.CountPB, 1);
  EXPECT_EQ(d.CountVC, 1);
  // VCCounts is indexed by program then VC position. The PB at 120 changes the VC to 9 under
  // program 1 and is counted there as well.
  EXPECT_EQ(d.VCCounts[3][6], 1);
  EXPECT_EQ(d.VCCounts[1][9], 1);
}

// A "Start Up" time word outside the aid's 24 bits: the parse refuses the event; statistics
// over such times (taken without the validation) are 64-bit sums.
TEST_F(Engine, DamagedStartUpTimesAreRefusedAndNeverOverflow) {
  // 3333 - kDamaged is 2147485957, past the int32 range, so the checks below build their
  // expectations in int64.
  constexpr int32_t kDamaged = -2147482624;
  ferrin::Ferrin_DataLog r = Log({Word(kStartUp, 0, 0, 0), kDamaged, Word(kPBEvent, 1, 0, 5), Word(kStartUp, 0, 0, 0),
                                  3333, Word(kPBEvent, 2, 0, 300), Word(kStartUp, 0, 0, 0), 0x1000000},
                                 5, 0x7FFFFFFF);
  DecodeDataLog(r);
  const Validation v = ValidateDataLog();
  EXPECT_EQ(v.badEvents, 3);  // the two damaged power-ons and the event timed from the first
  ASSERT_EQ(d.LogEventNum, 1);
  EXPECT_EQ(d.EventTimes[0], 3333);
  ComputeLogStatistics();
  // The kept PB keeps 300 in its low bits, at or above 3333's low bits 261, so its time is 3072 +
  // 300 = 3372 and program 0 gets 3372 - 3333 = 39.
  EXPECT_EQ(d.ProgramTime[0], 3072 + 300 - 3333);

  // Without validation the damaged times reach the statistics. The -1024 rule applies to kDamaged
  // after 3333, and the two long periods fill bin 15.
  SetEvents({{kStartUp, kDamaged}, {kPBEvent, 100, 1}, {kStartUp, 3333}, {kStartUp, kDamaged}, {kStartUp, 0x7FFFFFFF}});
  ComputeLogStatistics();
  EXPECT_EQ(d.PowerOnLengths[0], int64_t{3333} - kDamaged);
  EXPECT_EQ(d.PowerOnLengths[1], int64_t{kDamaged} - (3333 - 1024));
  EXPECT_EQ(d.PowerOnLengths[2], int64_t{0x7FFFFFFF} - kDamaged);
  EXPECT_EQ(d.ProgramTime[0], (int64_t{100} - kDamaged) + (int64_t{kDamaged} - 3333) + (int64_t{0x7FFFFFFF} - kDamaged));
  EXPECT_EQ(d.ProgramTime[1], 3333 - 100);
  EXPECT_EQ(d.WearingHistogram[15], 2);
}

// tLastActive is the highest program with time, and PieEnds accumulates the percentages: program 2
// ends at 50 + 30 = 80, while unused program 1 stays at 0.
TEST_F(Engine, ProgramUsageShares) {
  d.ProgramTime = {50, 0, 30, 20, 0, 0};
  ComputeProgramUsage();
  EXPECT_EQ(d.tLastActive, 3);
  EXPECT_EQ(d.ProgramPercent[0], 50);
  EXPECT_EQ(d.ProgramPercent[2], 30);
  EXPECT_DOUBLE_EQ(d.PieEnds[2], 80);
  EXPECT_DOUBLE_EQ(d.PieEnds[1], 0);
}

// ---- The simulated log through the whole chain -----------------------------------------------

TEST_F(Engine, SimulatedLogGoldenRun) {
  // A full simulated log with a known outcome. It has no zero word, and its oldest power-on is
  // already at position 0, so decode leaves the whole record byte-identical. 232 of 333 events are
  // bad (69.67%), and bad adds the empty entry to make 233. 1505 / 6 gives 250.83 hours.
  ferrin::Ferrin_DataLog r{};
  r.DateCode = 5;
  SimulateEventLog(r);
  const int32_t first[] = {0x20000, 9, 0x20000, 11, 0x20000, 15, 0x42415, 0x6801B, 0x8A423, 0x2A3FF};
  for (int p = 0; p < 10; ++p) EXPECT_EQ(r.Events[p], first[p]) << p;
  EXPECT_EQ(r.EventNum, 333);
  EXPECT_EQ(r.Clock, 1505);
  EXPECT_EQ(r.DateCode, 5);
  for (int p = 0; p < kRingSize; ++p) ASSERT_NE(r.Events[p], 0) << p;
  EXPECT_EQ(RawLogLines(r)[4 + 7],
            "Events(007).EventStatus: 00426011         EventType = 3, PP = 1, VC = 00, PRTC = 0027");

  const ferrin::Ferrin_DataLog before = r;
  ASSERT_TRUE(RingIsFull(r, r.EventNum));
  DecodeDataLog(r);
  EXPECT_EQ(0, std::memcmp(&before, &r, sizeof r));  // unwrapped from position 0
  EXPECT_EQ(d.LogEventNum, 333);
  const Validation v = ValidateDataLog();
  EXPECT_EQ(v.bad, 233);
  EXPECT_EQ(v.badEvents, 232);
  ComputeLogStatistics();
  const Totals t = TotalsAfterParse();
  EXPECT_EQ(t.events, "Total Events: 101");
  EXPECT_EQ(t.hours, "Total Hours: 250.83");
  EXPECT_EQ(ErrorsLine(v),
            "Unable to process 69.67% of the data log read from instrument. 232 bad out of 333 records.");

  // The generator starts afresh every time.
  ferrin::Ferrin_DataLog again{};
  again.DateCode = 5;
  SimulateEventLog(again);
  EXPECT_EQ(0, std::memcmp(&before, &again, sizeof again));
}

// ---- Feedback coefficients ---------------------------------------------------------------------

TEST_F(Engine, CoefficientsAndTheSimulatedPattern) {
  // A coefficient is the word over 2^23, minus 2 when the word is above 2^23. 8388608 is exactly
  // 1.0, 0xC00000 gives 1.5 - 2 = -0.5, and 131072 gives 0.015625, shown as 0.0156.
  EXPECT_DOUBLE_EQ(CoefficientOf(8388608), 1.0);
  EXPECT_DOUBLE_EQ(CoefficientOf(0xFFFFFF), 0xFFFFFF / 8388608.0 - 2);
  EXPECT_DOUBLE_EQ(CoefficientOf(4194304), 0.5);
  ferrin::Ferrin_DataLog r{};
  // Each call sets coefficient k to k/40 with alternating signs and turns SimulatedSign, so the
  // next call flips every sign.
  SimulateDataLog(r);
  EXPECT_EQ(r.EventNum, 40);
  EXPECT_DOUBLE_EQ(d.FeedbackCoefs[0], 0);
  EXPECT_DOUBLE_EQ(d.FeedbackCoefs[1], -1 / 40.0);
  EXPECT_DOUBLE_EQ(d.FeedbackCoefs[4], 4 / 40.0);
  EXPECT_DOUBLE_EQ(d.FeedbackCoefs[7], -7 / 40.0);
  EXPECT_EQ(d.SimulatedSign, -1);
  SimulateDataLog(r);
  EXPECT_DOUBLE_EQ(d.FeedbackCoefs[1], 1 / 40.0);
  EXPECT_DOUBLE_EQ(d.FeedbackCoefs[4], -4 / 40.0);
  bool zero = false;
  EXPECT_DOUBLE_EQ(SafeLog10(0, &zero), -5.0);
  EXPECT_TRUE(zero);
  // Lines run over events 0 to 40; words past the three given are 0.
  const std::vector<std::string> lines = FeedbackCoefficientLines(Log({8388608, 0xC00000, 131072}, 3));
  ASSERT_EQ(lines.size(), 41u);
  EXPECT_EQ(lines[0], "Event 0   8388608   1.0000");
  EXPECT_EQ(lines[1], "Event 1   12582912   -0.5000");
  EXPECT_EQ(lines[2], "Event 2   131072   0.0156");
  EXPECT_EQ(lines[40], "Event 40   0   0.0000");
  EXPECT_EQ(d.LogEventNum, 0);  // the event tables are not the feedback view's
}

}  // namespace
}  // namespace datalog
