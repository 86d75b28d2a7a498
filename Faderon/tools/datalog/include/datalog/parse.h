// Reading, clearing and parsing the active side's usage log. The driver is chosen by the
// side's ScreenPlatformCode (6 Ferrin and Tamsel, 14 Veltra8) and reached through the device
// layer's binding; it reads the side selected on it. Every driver answer goes to LastResult.
#pragma once

#include <cstdint>
#include <string>

#include "datalog/engine.h"

namespace datalog {

// Reads the side's log into FerrinDataLog[side] (a Veltra8 log through Veltra8DataLog[side],
// copied over whatever the result). Another platform makes no call and answers 0.
int16_t ReadDataLogRecord(int side);
// Clears the log in the side's aid; `called` tells whether a driver was asked (platform 6
// or 14 only).
int16_t ResetDataLogRecord(int side, bool* called);

// Message texts of a failed read and a failed reset ("Get DataLog Error #2\r <text>").
std::string ReadErrorText(int16_t code);
std::string ResetErrorText(int16_t code);

// The data-log files in the program folder.
inline constexpr const char* kRawLogFile = "DataLogRaw.log";
inline constexpr const char* kParsedLogFile = "DataLogParsed.log";
inline constexpr const char* kFixedLogFile = "DataLogParsed&fixed.log";
inline constexpr const char* kErrorsLogFile = "errors.log";
std::string DataLogFilePath(const char* name);

struct ParseResult {
  int16_t result = 0;    // the read's driver result; nothing was parsed when non-zero
  Validation validation;
  std::string fileError;  // the first data-log file that could not be written, with why
};

// The whole chain on the active side: read (in simulation SimulateEventLog), raw file,
// decode, parsed file, validation with its errors.log line, repaired file, statistics.
// A failed read changes no table, file or counter.
ParseResult ParseDataLog();

}  // namespace datalog
