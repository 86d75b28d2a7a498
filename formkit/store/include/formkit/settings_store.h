// Per-user settings store: text values addressed by program, section and key, kept as one
// INI file per program, $XDG_CONFIG_HOME/<program>.ini (default ~/.config/<program>.ini).
//
//   [Section]
//   Key=Value
//
// Sections and keys match without regard to letter case. A value with leading or trailing
// blanks, a leading double quote or control characters is written in double quotes with
// C-style escapes (\\ \" \n \r \t \xHH). Lines the store does not understand are kept as
// they are. Saving re-reads the file, applies the values set since, writes a temporary file
// beside it and renames it over the old one, so an interrupted save loses nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace formkit {

enum class StoreResult {
  Ok,
  BadName,     // program, section or key unusable (empty, separators, line breaks, ...)
  ReadError,   // the file exists but cannot be read
  WriteError,  // the file or its folder cannot be written
};

struct StoreError {
  int number = 0;           // errno value
  std::string description;  // what failed, with the file's path
};

// The words Booleans are stored as.
inline constexpr std::string_view kTrueWord = "True";
inline constexpr std::string_view kFalseWord = "False";
std::string_view BoolWord(bool value);
// "True"/"False" in any letter case, or a decimal number (non-zero is true), blanks around
// allowed. Returns false and leaves value alone for any other text.
bool ParseBool(std::string_view text, bool& value);

// The per-user configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config; empty when no home folder is known.
std::string ConfigFolder();
// Full path of the program's settings file; empty when the name is unusable or no
// configuration folder is known.
std::string SettingsFilePath(std::string_view program);

namespace store_detail {

struct Line {
  std::string raw;    // as read; empty for lines set in this run
  std::string key;    // empty for comments, blanks and lines not understood
  std::string value;
};

struct Section {
  std::string name;    // empty for lines before the first section header
  std::string header;  // the header line as read
  std::vector<Line> lines;
};

struct Pending {
  std::string section, key, value;
};

}  // namespace store_detail

class SettingsStore {
 public:
  explicit SettingsStore(std::string program);
  // An explicit file instead of the program's default one.
  SettingsStore(std::string program, std::string path);

  // Reads the file. A missing file is an empty store. On ReadError the store is empty.
  StoreResult Load();
  // 1-based numbers of the lines the last Load could not understand.
  const std::vector<int>& MalformedLines() const { return malformed_; }

  // The stored text, or nothing when the key is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::string Get(std::string_view section, std::string_view key,
                  std::string_view fallback) const;
  // Sets a value in memory; Save writes it.
  StoreResult Set(std::string_view section, std::string_view key, std::string_view value);
  // Writes every value set since the last Load or Save into the file as it is now on disk.
  // Refuses (ReadError) to replace a file that exists but cannot be read.
  StoreResult Save();

  const StoreError& LastError() const { return error_; }
  const std::string& Path() const { return path_; }
  const std::string& Program() const { return program_; }

 private:
  StoreResult Fail(StoreResult result, int number, std::string description);
  StoreResult ReadFile(std::vector<store_detail::Section>& sections,
                       std::vector<int>& malformed);

  std::string program_;
  std::string path_;
  bool bad_program_ = false;
  std::vector<store_detail::Section> sections_;
  std::vector<store_detail::Pending> pending_;
  std::vector<int> malformed_;
  StoreError error_;
};

}  // namespace formkit
