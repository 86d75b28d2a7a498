// The bench programs' FileUtilities: the fitting program's class with the log appenders of
// the bench tools (a name relative to the local data folder, an optional time stamp), the
// string splitter and a small INI reader of its own.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "faderon/file_utilities.h"

namespace programfiles {
struct RunTimeError;
}

namespace benchtools {

// Whose time stamps the class writes: Tubecast "yyyy-mm-ddThh:mm:ss", Beamtrim
// "yyyy-mm-dd-hh:mm:ss".
enum class BenchTool { Tubecast, Beamtrim };

class BenchFileUtilities : public faderon::FileUtilities {
 public:
  explicit BenchFileUtilities(BenchTool tool) : tool_(tool) {}

  static constexpr const char* ClassVersion() { return "2011-10-07"; }

  // Appends to ApplicationLocalDataFolder() + LogFileName (the name starts with "\"), only
  // while that folder is set and logging is on. With printDTstamp: the tool's time stamp,
  // ": ", the message and CR LF; without: the message alone, so that several calls build
  // one line. (Beamtrim calls it with the stamp always.)
  std::error_code AppendLogFile(const std::string& Message, const std::string& LogFileName,
                                bool printDTstamp = true);

  // Shows the message, puts it into the status text when a setter is given, and appends a
  // stamped entry to the user log.
  std::error_code MsgboxAndStatusBar(const std::function<void(const std::string&)>& status,
                                     const std::string& message);

  // Splits strstr at the one-character delimiter Parser into fields; delimiters at the
  // start, at the end or repeated make no empty field, and a longer Parser never matches.
  // strArray is 1-based: element 0 is unused, elements 1..count hold the fields (with no
  // field, element 1 holds ""). Returns the count.
  static int16_t iParseDelimitedString(const std::string& strstr, const std::string& Parser,
                                       std::vector<std::string>& strArray);

  // The value of Key after the line "[Section]" of the file; "" when the file, the section or
  // the key is missing. The key search runs on past later section lines. Any failure but a
  // missing file (a matching entry without a value included) shows
  // "Create ini file Error #<n>: <description>" and gives "". The object shows each failure of
  // a file once: a damaged file read for several keys is reported by one message.
  std::string ReadIniFileString(const std::string& FullFilePath, const std::string& Section,
                                const std::string& Key);
  // The value as a whole number (a fraction rounded halves to even); notFoundValue when the
  // key gives "" or a text that is not a number within 32 bits.
  int32_t ReadIniFileLong(const std::string& FullFilePath, const std::string& Section,
                          const std::string& Key, int32_t notFoundValue);

 private:
  std::string Stamp() const;
  std::error_code AppendUserLogFile(const std::string& Message, bool printDTstamp);
  void ShowIniError(const std::string& path, const programfiles::RunTimeError& error);

  BenchTool tool_;
  std::set<std::string> iniFailuresShown_;  // path and message of each failure shown
};

// How a value block of the data log ends.
enum class BlockEnd {
  StampedLine,  // a lone carriage return, then the closing word on a time-stamped line
  Unstamped,    // a carriage return, the closing word and a carriage return, unstamped
};

// A value block of a data log: the time-stamped heading, each value's text followed by ","
// (unstamped), and the closing mark.
void AppendLogBlock(BenchFileUtilities& log, const std::string& logFileName,
                    const std::string& heading, std::span<const float> values,
                    const std::string& closing, BlockEnd end = BlockEnd::StampedLine);

}  // namespace benchtools
