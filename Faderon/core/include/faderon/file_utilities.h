// FileUtilities: the per-user data folders, file and folder questions, path splitting, time
// stamps and log files. Faderon holds one process-wide instance (TheFileUtilities()); the
// bench programs build in the same class.
//
// Paths may use "/" or "\" as separator. Names joined to a folder carry their own leading
// separator ("\Corvane"): the class never inserts one. Members that touch the disk return
// the error of the failing system call (empty on success) for the caller to report.
#pragma once

#include <functional>
#include <string>
#include <system_error>

namespace faderon {

// Local date and time, as the time stamps show it.
struct LocalDateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// Source of "now"; the default reads the system's local time.
using NowFunction = std::function<LocalDateTime()>;

class FileUtilities {
 public:
  FileUtilities();

  // Main log file name (with its leading separator). Given while the local data folder is
  // set, it also sets the main log path; given before, it shows a message to the developer
  // and leaves the main log path as it was.
  void ApplicationMainLogFileName(const std::string& name);
  const std::string& ApplicationMainLogFileName() const { return main_log_name_; }
  const std::string& ApplicationMainLogPath() const { return main_log_path_; }

  // Full path of the user log; ignored unless its folder part exists.
  void UserLogFilePathAndName(const std::string& path);
  const std::string& UserLogFilePathAndName() const { return user_log_path_; }

  void DoLogging(bool on) { do_logging_ = on; }
  bool DoLogging() const { return do_logging_; }

  // Data folders: the company sub-folder first (special folder + name), then the software
  // sub-folder (special folder + company + name). Each builds the data folder and creates it
  // (one level) when missing. An empty name changes nothing.
  std::error_code ApplicationRoamingDataCompanySubFolder(const std::string& name);
  std::error_code ApplicationRoamingDataSoftwareSubFolder(const std::string& name);
  const std::string& ApplicationRoamingDataFolder() const { return roaming_folder_; }
  std::error_code ApplicationLocalDataCompanySubFolder(const std::string& name);
  std::error_code ApplicationLocalDataSoftwareSubFolder(const std::string& name);
  const std::string& ApplicationLocalDataFolder() const { return local_folder_; }

  // Special folders, looked up on every call. Roaming: $XDG_CONFIG_HOME (default
  // ~/.config); local: $XDG_DATA_HOME (default ~/.local/share), created when missing;
  // documents: ~/Documents; common program files: the folder of the running program.
  // A folder that cannot be found or created falls back to the home folder; empty only when
  // no home folder is known.
  std::string GetUsersMyDocsFolder() const;
  std::string GetUserRoamingAppDataFolder() const;
  std::string GetUserLocalAppDataFolder() const;
  std::string GetProgramFilesCommonFolder() const;

  // True only for an existing regular file whose name does not start with ".".
  bool bFileExists(const std::string& path) const;
  // True when anything exists at path (a folder, or a file).
  bool bFolderExists(const std::string& path) const;

  // Path splitting; "/" and "\" both separate.
  // The name after the last separator when it holds a "."; empty when it holds none; a
  // path without separator is returned whole.
  static std::string strFileNameFromPath(const std::string& path);
  // As strFileNameFromPath; dropExtension removes the last "." and what follows.
  static std::string strFileNameFromPath2(const std::string& path, bool dropExtension);
  // The path up to and including its last separator; empty when there is none, when it is
  // the first character, or when the name after it holds no ".".
  static std::string strPathFromPathAndFilename(const std::string& path);

  // "hh:mm:ss", "yyyy-mm-dd-hh:mm:ss" and "yyyy-mm-ddThh:mm:ss" of the current local time.
  std::string TimeNow() const;
  std::string YearDateTimeNow() const;
  std::string YearDateTTimeNow() const;
  void SetNow(NowFunction now);

  // Appenders: each opens the file, appends one line ending in CR LF and closes it.
  // AppendLogFile as AppendLogFile(message, main log path).
  std::error_code AppendAppMainLogFile(const std::string& message);
  // Shows message, sets the status text when a setter is given, appends to the user log.
  std::error_code MsgboxAndStatusBar(const std::function<void(const std::string&)>& status,
                                     const std::string& message);
  // Deletes the file when bFileExists says it exists.
  std::error_code DeleteLogFile(const std::string& path);
  // Unconditional, without time stamp.
  std::error_code AppendLogFileNoDTS(const std::string& message, const std::string& path);
  // Stamped; only while the local data folder is set.
  std::error_code AppendErrorLogFile(const std::string& message, const std::string& path);
  // Stamped; only while the local data folder is set and logging is on.
  std::error_code AppendLogFile(const std::string& message, const std::string& path);
  void ShowFileUtilitesInternalErrorMessage() const;

 protected:
  // Opens path for appending (creating the file), writes text as it is and closes the file.
  static std::error_code AppendText(const std::string& text, const std::string& path);

 private:
  std::error_code BuildCompanyFolder(bool roaming, const std::string& name);
  std::error_code BuildSoftwareFolder(bool roaming, const std::string& name);
  std::error_code AppendStamped(const std::string& message, const std::string& path);
  std::error_code AppendUserLogFile(const std::string& message);

  std::string user_log_path_;
  std::string main_log_name_;
  std::string main_log_path_;
  std::string internal_error_text_;
  std::string roaming_folder_;
  std::string local_folder_;
  std::string roaming_company_;
  std::string local_company_;
  bool do_logging_ = false;
  NowFunction now_;
};

// The process-wide instance, created when first used.
FileUtilities& TheFileUtilities();

}  // namespace faderon
