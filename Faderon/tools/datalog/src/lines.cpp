/*
 * Turns the record and the decoded tables into the text lines of the log files and list views.
 * RawLogLines dumps the record's header and every ring word with its fields; ParsedLogLine,
 * AllEventLines and EventLinesOfType describe decoded entries, all or by type.
 * FeedbackCoefficientLines reads the first 41 words as coefficients and also stores them in
 * FeedbackCoefs, where the feedback plot reads them. Entry loops run to LogEventNum inclusive.
 */
#include "datalog/lines.h"

#include "datalog/engine.h"

namespace datalog {

namespace {

// " :Time = t :Pgm Pos = p :VC Pos = v" of entry k, after its label.
std::string EventTail(int k) {
  const DataLogState& d = DataLog();
  return ":Time = " + std::to_string(d.EventTimes[k]) + " :Pgm Pos = " + std::to_string(d.EventPrograms[k]) +
         " :VC Pos = " + std::to_string(d.EventVCs[k]);
}

}  // namespace

std::string EventTypeName(int type) {
  switch (type) {
    case kStartUp: return "Start Up";
    case kVCEvent: return "VC Event";
    case kPBEvent: return "PB Event";
    case kLowBatt: return "Low Batt";
    default: return {};
  }
}

std::vector<std::string> RawLogLines(const ferrin::Ferrin_DataLog& r) {
  std::vector<std::string> lines = {"Clock: " + std::to_string(r.Clock), "DateCode: " + std::to_string(r.DateCode),
                                    "EventNum: " + std::to_string(r.EventNum),
                                    "EventPtr: " + std::to_string(r.EventPtr)};
  lines.reserve(4 + kRingSize);
  for (int p = 0; p < kRingSize; ++p) {
    const int32_t w = r.Events[p];
    // The telecoil flag shows as 256 added to the program bits.
    const int32_t pp = ProgramBits(w) + (TelecoilFlag(w) ? 256 : 0);
    lines.push_back("Events(" + FormatZeroPadded(p, 3) + ").EventStatus: " + FormatZeroPadded(w, 8) +
                    "         EventType = " + std::to_string(EventType(w)) + ", PP = " + std::to_string(pp) +
                    ", VC = " + FormatZeroPadded(VCPosition(w), 2) + ", PRTC = " + FormatZeroPadded(RelativeTime(w), 4));
  }
  return lines;
}

std::string ParsedLogLine(int k) {
  const int type = DataLog().EventTypes[k];
  const std::string name = EventTypeName(type);
  // A known name gets a trailing blank, which with the next blank makes two spaces; an unknown
  // type is shown with its number.
  const std::string label = name.empty() ? "UNKOWN EVENT type " + std::to_string(type) : name + " ";
  return label + " " + EventTail(k);
}

std::vector<std::string> AllEventLines() {
  const DataLogState& d = DataLog();
  std::vector<std::string> lines;
  for (int k = 0; k <= d.LogEventNum; ++k) {
    const std::string name = EventTypeName(d.EventTypes[k]);
    // Entries of unknown type get no line; hours are 10-minute units over 6.
    if (name.empty()) continue;
    const std::string hours = FormatFixed(d.EventTimes[k] / 6.0, 2);
    lines.push_back(name + " :Time = " + std::to_string(d.EventTimes[k]) + " ( " + hours + " hours) :Pgm Pos = " +
                    std::to_string(d.EventPrograms[k]) + " :VC Pos = " + std::to_string(d.EventVCs[k]));
  }
  return lines;
}

std::vector<std::string> EventLinesOfType(int type, const std::string& text) {
  const DataLogState& d = DataLog();
  std::vector<std::string> lines;
  for (int k = 0; k <= d.LogEventNum; ++k)
    if (d.EventTypes[k] == type) lines.push_back(text + " " + EventTail(k));
  return lines;
}

// Word 4194304 reads as 0.5000; the stored coefficients replace whatever the plot had.
std::vector<std::string> FeedbackCoefficientLines(const ferrin::Ferrin_DataLog& r) {
  DataLogState& d = DataLog();
  std::vector<std::string> lines;
  for (int k = 0; k <= 40; ++k) {
    const int32_t w = r.Events[k];
    d.FeedbackCoefs[k] = CoefficientOf(w);
    lines.push_back("Event " + std::to_string(k) + "   " + std::to_string(w) + "   " +
                    FormatFixed(d.FeedbackCoefs[k], 4));
  }
  return lines;
}

}  // namespace datalog
