// Beamtrim's settings: Beamtrim.ini in the folder Corvane under the local data folder.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

#include "benchtools/bench_file_utilities.h"

namespace beamtrim {

struct Settings {
  bool Connect = true;         // automatic calibration with the analyzer
  int16_t ComPortNum = 0;      // index of the COM-port entry; the analyzer channel
  int16_t FonixType = 0;       // 0 none, 1 6500, 2 7000, 3 8000
  int32_t ProgrammerType = 0;  // interface number handed to every driver
};

// The settings folder ("<local data>/Corvane"), created when missing.
std::string SettingsFolder(benchtools::BenchFileUtilities& fu);
// Reads the four keys; a missing key or file gives its default.
Settings ReadSettings(benchtools::BenchFileUtilities& fu, const std::string& path);
// Writes the file whole (seven lines, CR LF) to a temporary file renamed over the old one,
// so a failed write leaves the previous file as it was.
std::error_code WriteSettings(const Settings& s, const std::string& path);

}  // namespace beamtrim
