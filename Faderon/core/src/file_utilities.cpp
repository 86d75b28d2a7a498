/*
 * Builds per-user data folders under the XDG base folders and appends log lines to files in them.
 * One shared FileUtilities, reached through TheFileUtilities, keeps the company and software
 * folder names, the folder last built (local or roaming), the log paths, the logging switch and a
 * replaceable clock. A company folder is built before its software folder, whose path reuses the
 * stored company name, and the local folder must exist before the main log name is set. Each log
 * line opens the file for appending, ends in CR LF and closes it again.
 */
#include "faderon/file_utilities.h"
#include "faderon/program_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "faderon/report.h"
#include "formkit/folders.h"

namespace faderon {
namespace {

constexpr mode_t kFolderMode = 0700;

size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

// The path as the file system wants it: "\" becomes "/".
std::string Native(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// Reads errno, so it must come right after the failing call, before anything can change it.
std::error_code LastError() { return {errno, std::generic_category()}; }

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

using formkit::HomeFolder;

// Creates path and its missing parents.
bool MakeFolders(const std::string& path) { return formkit::MakeFolders(path) == 0; }

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
// The folder is created when missing; when that fails, the home folder stands in.
std::string BaseFolder(const char* variable, const char* under_home) {
  std::string home = HomeFolder();
  const char* value = std::getenv(variable);
  // A relative or unset variable is ignored: with home "/h", XDG_DATA_HOME unset gives
  // "/h/.local/share". Trailing slashes are then cut, "/x//" to "/x", while "/" stays.
  std::string folder = value && value[0] == '/' ? value
                       : home.empty()           ? ""
                                                : home + under_home;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // A folder that exists or can be made wins; otherwise home, or "" when home is no folder.
  if (!folder.empty() && (IsFolder(folder) || MakeFolders(folder))) return folder;
  return IsFolder(home) ? home : "";
}

LocalDateTime SystemNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Opens path for appending (creating it), writes data and closes it.
std::error_code AppendRaw(const std::string& data, const std::string& path) {
  std::string native = Native(path);
  // O_APPEND puts every write at the current end; the file is created with 0644 less the umask,
  // and O_CLOEXEC keeps the descriptor from programs started through exec.
  int fd = open(native.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return LastError();
  size_t done = 0;
  std::error_code ec;
  while (done < data.size()) {
    // Loops because write may take only part of the data; EINTR retries, any other error stops.
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ec = LastError();
      break;
    }
    done += static_cast<size_t>(n);
  }
  // A close failure is reported only when no write failed first.
  if (close(fd) != 0 && !ec) ec = LastError();
  return ec;
}

std::error_code AppendLine(const std::string& line, const std::string& path) {
  return AppendRaw(line + "\r\n", path);
}

}  // namespace

std::error_code FileUtilities::AppendText(const std::string& text, const std::string& path) {
  return AppendRaw(text, path);
}

FileUtilities::FileUtilities() : now_(SystemNow) {}

void FileUtilities::ApplicationMainLogFileName(const std::string& name) {
  main_log_name_ = name;
  if (!local_folder_.empty()) {
    // The name is appended with no separator added, so it needs one at its start: folder
    // "/h/.local/share/Co" and name "\main.log" give "/h/.local/share/Co/main.log".
    main_log_path_ = local_folder_ + Native(name);
  } else {
    // Without a local folder the name is kept but no path is set, and main-log writes do nothing
    // until the name is set again after the folder exists.
    ShowMessage(
        "Attention Devloper (this is not an end-user error): the log file location must be set "
        "before the log file name is set for logging to work");
  }
}

void FileUtilities::UserLogFilePathAndName(const std::string& path) {
  std::string folder = strPathFromPathAndFilename(path);
  // The path is kept only when its folder part exists; a name with no dot yields no folder part,
  // so "/tmp/log" is refused and the old path stays.
  if (!folder.empty() && bFolderExists(folder)) user_log_path_ = path;
}

std::error_code FileUtilities::BuildCompanyFolder(bool roaming, const std::string& name) {
  if (name.empty()) return {};
  (roaming ? roaming_company_ : local_company_) = name;
  std::string base = roaming ? GetUserRoamingAppDataFolder() : GetUserLocalAppDataFolder();
  // Without any known base folder nothing is built: never a folder at the file-system root.
  if (base.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  std::string folder = base + Native(name);
  (roaming ? roaming_folder_ : local_folder_) = folder;
  // mkdir makes only the last level; any existing entry, even a file, counts as present.
  if (!bFolderExists(folder) && mkdir(folder.c_str(), kFolderMode) != 0) return LastError();
  return {};
}

std::error_code FileUtilities::BuildSoftwareFolder(bool roaming, const std::string& name) {
  if (name.empty()) return {};
  std::string base = roaming ? GetUserRoamingAppDataFolder() : GetUserLocalAppDataFolder();
  if (base.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  // The software folder sits inside the company folder of the same kind, base + company + name;
  // with no company set it lands directly in base, and when the company folder was never created
  // mkdir fails.
  std::string folder = base + Native(roaming ? roaming_company_ : local_company_) + Native(name);
  (roaming ? roaming_folder_ : local_folder_) = folder;
  if (!bFolderExists(folder) && mkdir(folder.c_str(), kFolderMode) != 0) return LastError();
  return {};
}

std::error_code FileUtilities::ApplicationRoamingDataCompanySubFolder(const std::string& name) {
  return BuildCompanyFolder(true, name);
}
std::error_code FileUtilities::ApplicationRoamingDataSoftwareSubFolder(const std::string& name) {
  return BuildSoftwareFolder(true, name);
}
std::error_code FileUtilities::ApplicationLocalDataCompanySubFolder(const std::string& name) {
  return BuildCompanyFolder(false, name);
}
std::error_code FileUtilities::ApplicationLocalDataSoftwareSubFolder(const std::string& name) {
  return BuildSoftwareFolder(false, name);
}

std::string FileUtilities::GetUsersMyDocsFolder() const {
  std::string home = HomeFolder();
  if (!home.empty() && IsFolder(home + "/Documents")) return home + "/Documents";
  return IsFolder(home) ? home : "";
}

std::string FileUtilities::GetUserRoamingAppDataFolder() const {
  return BaseFolder("XDG_CONFIG_HOME", "/.config");
}

std::string FileUtilities::GetUserLocalAppDataFolder() const {
  return BaseFolder("XDG_DATA_HOME", "/.local/share");
}

std::string FileUtilities::GetProgramFilesCommonFolder() const {
  // The executable's folder unless unknown or the root, else home, else "".
  if (std::string exe = ExecutableFolder(); !exe.empty() && exe != "/") return exe;
  std::string home = HomeFolder();
  return IsFolder(home) ? home : "";
}

bool FileUtilities::bFileExists(const std::string& path) const {
  std::string native = Native(path);
  size_t slash = native.rfind('/');
  std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  // A name starting with "." counts as missing, so hidden files, "." and ".." and paths ending in
  // a separator all give false.
  if (name.empty() || name.front() == '.') return false;  // no name, or a hidden file
  struct stat st;
  return stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtilities::bFolderExists(const std::string& path) const {
  if (path.empty()) return false;
  struct stat st;
  return stat(Native(path).c_str(), &st) == 0;
}

std::string FileUtilities::strFileNameFromPath(const std::string& path) {
  size_t sep = LastSeparator(path);
  if (sep == std::string::npos) return path;
  std::string name = path.substr(sep + 1);
  // With a separator only a name holding a dot is returned: "/a/b.txt" gives "b.txt", "/a/b" gives
  // "". A path with no separator comes back whole.
  return name.find('.') == std::string::npos ? "" : name;
}

std::string FileUtilities::strFileNameFromPath2(const std::string& path, bool dropExtension) {
  std::string name = strFileNameFromPath(path);
  if (dropExtension) {
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
  }
  return name;
}

std::string FileUtilities::strPathFromPathAndFilename(const std::string& path) {
  size_t sep = LastSeparator(path);
  if (sep == std::string::npos || sep == 0) return "";
  // Returns the folder with its trailing separator: "/a/b.txt" gives "/a/", while "/a/b", "/b.txt"
  // and "b.txt" give "".
  if (path.find('.', sep + 1) == std::string::npos) return "";
  return path.substr(0, sep + 1);
}

// An empty function restores the system clock, so now_ is never empty.
void FileUtilities::SetNow(NowFunction now) { now_ = now ? std::move(now) : SystemNow; }

std::string FileUtilities::TimeNow() const {
  LocalDateTime t = now_();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

std::string FileUtilities::YearDateTimeNow() const {
  LocalDateTime t = now_();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d-%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buf;
}

std::string FileUtilities::YearDateTTimeNow() const {
  LocalDateTime t = now_();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buf;
}

std::error_code FileUtilities::AppendStamped(const std::string& message,
                                             const std::string& path) {
  // Lines read "YYYY-MM-DD-hh:mm:ss: message" followed by CR LF.
  return AppendLine(YearDateTimeNow() + ": " + message, path);
}

std::error_code FileUtilities::AppendAppMainLogFile(const std::string& message) {
  // With the local folder built but no main log name, the path is empty and the failed open is
  // returned.
  return AppendLogFile(message, main_log_path_);
}

std::error_code FileUtilities::AppendUserLogFile(const std::string& message) {
  if (user_log_path_.empty()) return {};
  return AppendStamped(message, user_log_path_);
}

std::error_code FileUtilities::MsgboxAndStatusBar(
    const std::function<void(const std::string&)>& status, const std::string& message) {
  ShowMessage(message);
  if (status) status(message);
  // Only the log append's result is returned; the message box and status call report nothing.
  return AppendUserLogFile(message);
}

std::error_code FileUtilities::DeleteLogFile(const std::string& path) {
  // An absent, hidden or non-regular file is treated as already gone.
  if (!TheFileUtilities().bFileExists(path)) return {};
  if (unlink(Native(path).c_str()) != 0) return LastError();
  return {};
}

std::error_code FileUtilities::AppendLogFileNoDTS(const std::string& message,
                                                  const std::string& path) {
  return AppendLine(message, path);
}

std::error_code FileUtilities::AppendErrorLogFile(const std::string& message,
                                                  const std::string& path) {
  // The error log needs only the local folder; the logging switch does not apply.
  if (local_folder_.empty()) return {};
  return AppendStamped(message, path);
}

std::error_code FileUtilities::AppendLogFile(const std::string& message,
                                             const std::string& path) {
  // Ordinary logs need both a local folder and logging switched on; otherwise success without
  // writing.
  if (local_folder_.empty() || !do_logging_) return {};
  return AppendStamped(message, path);
}

void FileUtilities::ShowFileUtilitesInternalErrorMessage() const {
  ShowMessage(internal_error_text_);
}

FileUtilities& TheFileUtilities() {
  static FileUtilities instance;
  return instance;
}

}  // namespace faderon
