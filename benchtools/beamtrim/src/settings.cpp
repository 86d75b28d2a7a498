/*
 * Reads and writes the tool's settings as an INI file in a per-user folder. ReadSettings falls
 * back to defaults for missing keys. WriteSettings writes the same four keys under the same two
 * sections, so a saved file reads back to the same values.
 */
#include "beamtrim/settings.h"

#include <sys/stat.h>

#include <string>

#include "formkit/safe_file.h"

namespace beamtrim {

std::string SettingsFolder(benchtools::BenchFileUtilities& fu) {
  const std::string folder = fu.GetUserLocalAppDataFolder() + "/Corvane";
  // The folder path is returned even when mkdir fails.
  if (!fu.bFolderExists(folder)) ::mkdir(folder.c_str(), 0777);
  return folder;
}

Settings ReadSettings(benchtools::BenchFileUtilities& fu, const std::string& path) {
  Settings s;
  // A missing key reads as 1, so Connect defaults to true; the other three keys default to 0.
  s.Connect = fu.ReadIniFileLong(path, "FONIX", "Connect", 1) != 0;
  s.ComPortNum = static_cast<int16_t>(fu.ReadIniFileLong(path, "FONIX", "ComPortNum", 0));
  s.FonixType = static_cast<int16_t>(fu.ReadIniFileLong(path, "FONIX", "FonixType", 0));
  s.ProgrammerType = fu.ReadIniFileLong(path, "Programmer", "ProgrammerType", 0);
  return s;
}

std::error_code WriteSettings(const Settings& s, const std::string& path) {
  const std::string text = "[FONIX]\r\nConnect=" + std::string(s.Connect ? "1" : "0") +
                           "\r\nComPortNum=" + std::to_string(s.ComPortNum) +
                           "\r\nFonixType=" + std::to_string(s.FonixType) +
                           "\r\n\r\n[Programmer]\r\nProgrammerType=" +
                           std::to_string(s.ProgrammerType) + "\r\n";
  // The file is written for the owner only. A non-zero result becomes a generic-category error
  // code.
  const int error = formkit::SaveFileSafely(path, text, 0600);
  return error == 0 ? std::error_code{} : std::error_code{error, std::generic_category()};
}

}  // namespace beamtrim
