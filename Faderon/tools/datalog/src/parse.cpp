/*
 * Connects the viewer to the aid drivers and the program folder's log files. The read and reset
 * pick a driver entry by the side's platform code and store each driver answer as LastResult.
 * ParseDataLog runs the read (or the simulated log), decode, validation and statistics in that
 * order, writing the raw, parsed, errors and repaired files along the way. A file failure never
 * stops the chain: FileWriter keeps the first one for the result.
 */
#include "datalog/parse.h"

#include <cstring>
#include <system_error>

#include "datalog/lines.h"
#include "faderon/error_text.h"
#include "faderon/file_utilities.h"
#include "faderon/program_folder.h"
#include "faderon/state.h"
#include "faderon_device/binding.h"

namespace datalog {

namespace {

using faderon::device::DriverId;

constexpr int16_t kFerrinPlatform = 6;
constexpr int16_t kVeltra8Platform = 14;
constexpr int16_t kSimulation = 2;

template <class Fn>
Fn* DriverEntry(DriverId id, const char* name) {
  // The drivers are bound before every lookup.
  faderon::device::EnsureDriversBound();
  return faderon::device::Entry<Fn>(id, name);
}

int16_t Answer(int16_t result) {
  faderon::State().LastResult = result;
  return result;
}

// Keeps the first failure of the file writes.
struct FileWriter {
  std::string error;
  void note(const std::error_code& ec, const std::string& path) {
    // Only the first failure is kept; later ones are dropped.
    if (ec && error.empty()) error = path + ": " + ec.message();
  }
  // The file is deleted and then written line by line. A failed delete is noted but the lines are
  // still written; the first failed append stops that file.
  void recreate(const std::string& path, const std::vector<std::string>& lines) {
    faderon::FileUtilities& fu = faderon::TheFileUtilities();
    note(fu.DeleteLogFile(path), path);
    for (const std::string& line : lines) {
      const std::error_code ec = fu.AppendLogFile(line, path);
      if (ec) return note(ec, path);
    }
  }
};

void WriteParsedDataLog(FileWriter& out, const char* name) {
  std::vector<std::string> lines;
  for (int k = 0; k <= DataLog().LogEventNum; ++k) lines.push_back(ParsedLogLine(k));
  out.recreate(DataLogFilePath(name), lines);
}

}  // namespace

int16_t ReadDataLogRecord(int side) {
  DataLogState& d = DataLog();
  switch (faderon::State().ScreenPlatformCode[side]) {
    case kFerrinPlatform:
      return Answer(DriverEntry<int16_t(int16_t, ferrin::Ferrin_DataLog*)>(DriverId::Ferrin, "Ferrin_Get_DataLog")(
          1, &d.FerrinDataLog[side]));
    case kVeltra8Platform: {
      const int16_t r = DriverEntry<int16_t(int16_t, veltra8::Veltra8_DataLog*)>(DriverId::Veltra8, "Get_DataLog")(
          1, &d.Veltra8DataLog[side]);
      // The copy happens whatever the result, relying on both records sharing one layout.
      std::memcpy(&d.FerrinDataLog[side], &d.Veltra8DataLog[side], sizeof d.FerrinDataLog[side]);
      return Answer(r);
    }
    default:
      // With no driver called, LastResult is left as it was.
      return 0;
  }
}

int16_t ResetDataLogRecord(int side, bool* called) {
  *called = true;
  switch (faderon::State().ScreenPlatformCode[side]) {
    case kFerrinPlatform:
      return Answer(DriverEntry<int16_t(int16_t)>(DriverId::Ferrin, "Ferrin_Reset_DataLog")(1));
    case kVeltra8Platform:
      return Answer(DriverEntry<int16_t(int16_t)>(DriverId::Veltra8, "Reset_DataLog")(1));
    default:
      *called = false;
      return 0;
  }
}

std::string ReadErrorText(int16_t code) {
  return "Get DataLog Error #" + std::to_string(code) + "\r " + faderon::ErrorText(code);
}

std::string ResetErrorText(int16_t code) {
  return "Reset DataLog Error #" + std::to_string(code) + "\r " + faderon::ErrorText(code);
}

std::string DataLogFilePath(const char* name) { return faderon::ProgramFolder() + "/" + name; }

ParseResult ParseDataLog() {
  const faderon::ProcessState& s = faderon::State();
  // An ActiveEar of 1 means the right side; any other value the left.
  const int side = s.ActiveEar == 1 ? 1 : 0;
  ferrin::Ferrin_DataLog& record = DataLog().FerrinDataLog[side];
  ParseResult out;
  // A simulated log calls no driver, so the result stays 0.
  if (s.Active_Programmer == kSimulation) {
    SimulateEventLog(record);
  } else {
    out.result = ReadDataLogRecord(side);
    if (out.result != 0) return out;
  }

  FileWriter files;
  if (s.LoggingOn) files.recreate(DataLogFilePath(kRawLogFile), RawLogLines(record));
  DecodeDataLog(record);
  // Written right after decoding, this file also holds the zeroed entry past the last event, shown
  // as an unknown type 0.
  if (s.LoggingOn) WriteParsedDataLog(files, kParsedLogFile);
  out.validation = ValidateDataLog();
  // A line is appended whenever any record was decoded or the clock was damaged, even with nothing
  // bad.
  if (out.validation.records >= 1 || out.validation.clockDamaged) {
    const std::string path = DataLogFilePath(kErrorsLogFile);
    files.note(faderon::TheFileUtilities().AppendErrorLogFile(ErrorsLine(out.validation), path), path);
  }
  // Written after validation, this file holds only the kept entries.
  if (s.LoggingOn) WriteParsedDataLog(files, kFixedLogFile);
  ComputeLogStatistics();
  out.fileError = files.error;
  return out;
}

}  // namespace datalog
