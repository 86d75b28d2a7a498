#include "beamtrim/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace beamtrim {

std::string SettingsFolder(benchtools::BenchFileUtilities& fu) {
  const std::string folder = fu.GetUserLocalAppDataFolder() + "/Corvane";
  if (!fu.bFolderExists(folder)) ::mkdir(folder.c_str(), 0777);
  return folder;
}

Settings ReadSettings(benchtools::BenchFileUtilities& fu, const std::string& path) {
  Settings s;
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
  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return {errno, std::generic_category()};
  std::error_code error;
  for (size_t done = 0; done < text.size() && !error;) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno != EINTR) error = {errno, std::generic_category()};
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (!error && ::fsync(fd) != 0) error = {errno, std::generic_category()};
  if (::close(fd) != 0 && !error) error = {errno, std::generic_category()};
  if (!error && ::rename(tmp.c_str(), path.c_str()) != 0) error = {errno, std::generic_category()};
  if (error) ::unlink(tmp.c_str());
  return error;
}

}  // namespace beamtrim
