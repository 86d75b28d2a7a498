// The text lines of the data-log files and of the viewer's event list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datalog/state.h"

namespace datalog {

// DataLogRaw.log: "Clock: ", "DateCode: ", "EventNum: ", "EventPtr: ", then one line per
// event word in ring order, for example
// "Events(007).EventStatus: 00426011         EventType = 3, PP = 1, VC = 00, PRTC = 0027".
std::vector<std::string> RawLogLines(const ferrin::Ferrin_DataLog& r);
// DataLogParsed.log and DataLogParsed&fixed.log: entry k of the event tables,
// "Start Up  :Time = 600 :Pgm Pos = 0 :VC Pos = 0".
std::string ParsedLogLine(int k);

// The event list: every event of type 1-4 of entries 0 to LogEventNum,
// "Start Up :Time = 600 ( 100.00 hours) :Pgm Pos = 0 :VC Pos = 0".
std::vector<std::string> AllEventLines();
// The events of one type, "VC Event :Time = 605 :Pgm Pos = 0 :VC Pos = 12".
std::vector<std::string> EventLinesOfType(int type, const std::string& text);

// Fills FeedbackCoefs 0-40 from the record's first 41 event words and lists them,
// "Event 3   131072   0.0156".
std::vector<std::string> FeedbackCoefficientLines(const ferrin::Ferrin_DataLog& r);

// The name of an event type as the lists write it ("Start Up", ...), empty for other types.
std::string EventTypeName(int type);

}  // namespace datalog
