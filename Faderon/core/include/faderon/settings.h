// Faderon's forty stored settings: the chosen interface, three preferences, six window
// positions, two options of the Veltra6 High/Low view and the transducer names of every
// platform. They live in ProcessState (state.h) under the names of their keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace faderon {

// Settings program name: the file is $XDG_CONFIG_HOME/Faderon.ini.
inline constexpr std::string_view kSettingsProgram = "Faderon";

// Reads every setting into State(). A missing key gives its default. A value that cannot be
// read or converted leaves its variable as it was; all such failures of one call are shown
// together in one message ("Read Registry Error = <number>     <description>" per line) and
// returned. Reading always goes on with the remaining settings.
std::vector<std::string> LoadSettings(std::string_view program = kSettingsProgram);

struct SaveResult {
  int number = 0;           // errno value; 0 on success
  std::string description;  // what failed
  bool ok() const { return number == 0; }
};

// Writes all forty values from State(), every key, each as text (numbers in decimal,
// Booleans as True/False). A failure is returned to the caller; the old file stays intact.
// A file that LoadSettings could not fully understand is never rewritten (ECANCELED).
SaveResult SaveSettings(std::string_view program = kSettingsProgram);

}  // namespace faderon
