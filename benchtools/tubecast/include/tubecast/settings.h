// TubecastInit.ini: the programmer choice, the analyzer's COM port and the microphone model,
// in the folder Corvane under the local data folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace tubecast {

struct InitValues {
  int32_t programmerType = 0;
  int16_t fonixComPort = 0;
  std::optional<std::string> micModel;  // the stored name, when the key was there
};

// "<local data>/Corvane", created when missing.
std::string SettingsFolder();
std::string SettingsPath();

// Reads the file's three keys, each within its own section, the sections in any order. A
// missing file gives the defaults; a damaged one (a key without a value, a COM port that is
// not a 16-bit number) gives programmer 0 and COM port 0, keeping the microphone found before.
// An unknown programmer name leaves `current` (the value before reading).
InitValues ReadInitFile(const std::string& path, int32_t current = 0);
// The settings lines (CR LF); the programmer line only for a known type (2 is stored as HI-PRO).
std::string InitFileText(int32_t programmerType, int16_t fonixComPort, const std::string& micModel);
// Writes the file through a temporary file, so a failed write keeps the previous one.
std::error_code WriteInitFile(const std::string& path, int32_t programmerType, int16_t fonixComPort,
                              const std::string& micModel);

}  // namespace tubecast
