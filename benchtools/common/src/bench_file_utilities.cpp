/*
 * Implements the bench tools' file helpers: log appenders that put the tool's time stamp in front,
 * the user-log entry written by MsgboxAndStatusBar, a one-character splitter, and an INI reader.
 * ReadIniFileString loads the whole file and cuts it into fields with Fields. It finds the field
 * equal to the section line, then splits each later field at "=" with iParseDelimitedString until
 * the key matches. ReadIniFileLong trims and rounds that text into a 32-bit number. Failures other
 * than a missing file go through ShowIniError, which shows each one once per object.
 */
#include "benchtools/bench_file_utilities.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "faderon/number_text.h"
#include "faderon/report.h"
#include "programfiles/line_format.h"

namespace benchtools {
namespace {

// The file as a sequence of fields, as comma-separated field input reads it: a field ends
// at a comma or a line end, leading blanks are skipped, and a field in double quotes is
// taken without them (and may then hold commas; what follows the closing quote up to the
// next comma or line end is dropped).
std::vector<std::string> Fields(std::string_view text) {
  // Example: the text "  [S]\n\"A=x,y\"\nB = 2" gives the fields "[S]", "A=x,y" and "B = 2".
  // Leading blanks are skipped, but trailing ones are kept.
  std::vector<std::string> fields;
  size_t i = 0;
  const auto at_end_of_field = [&](size_t k) {
    return k >= text.size() || text[k] == ',' || text[k] == '\r' || text[k] == '\n';
  };
  // Each pass yields one field, and that includes an empty field between two separators: "a,,b"
  // gives "a", "", "b". A separator at the very end of the text adds no empty field, because the
  // loop stops at the end.
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string field;
    if (i < text.size() && text[i] == '"') {
      // With no closing quote, the field runs to the end of the text.
      const size_t close = text.find('"', i + 1);
      const size_t stop = close == std::string_view::npos ? text.size() : close;
      field.assign(text.substr(i + 1, stop - i - 1));
      // Steps past the closing quote. The loop that follows drops the rest of the field, so
      // "\"a\"b,c" gives "a" and then "c".
      i = stop < text.size() ? stop + 1 : stop;
      while (!at_end_of_field(i)) ++i;
    } else {
      const size_t start = i;
      while (!at_end_of_field(i)) ++i;
      field.assign(text.substr(start, i - start));
    }
    // One separator ends the field: a comma, or a line end (CR LF counts once).
    if (i < text.size()) {
      // CR LF is taken as a single separator, so a Windows line end does not produce an empty
      // field. A lone CR or a lone LF also ends a line.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++i;
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

}  // namespace

void BenchFileUtilities::ShowIniError(const std::string& path, const programfiles::RunTimeError& error) {
  const std::string text = "Create ini file Error #" + std::to_string(error.number) + ": " + error.description;
  // The key joins the path and the message text, so a repeated failure of the same file is shown
  // only once by this object, while another file or another error is still shown. A false .second
  // means the failure was already shown.
  if (!iniFailuresShown_.insert(path + '\n' + text).second) return;
  faderon::ShowOkMessage({text, "", faderon::MessageIcon::None});
}

std::string BenchFileUtilities::Stamp() const {
  // Tubecast stamps look like "yyyy-mm-ddThh:mm:ss" and Beamtrim stamps like
  // "yyyy-mm-dd-hh:mm:ss", as the tests check.
  return tool_ == BenchTool::Tubecast ? YearDateTTimeNow() : YearDateTimeNow();
}

std::error_code BenchFileUtilities::AppendLogFile(const std::string& Message,
                                                  const std::string& LogFileName,
                                                  bool printDTstamp) {
  // A skipped write returns an empty error code, the same as a write that succeeded.
  if (ApplicationLocalDataFolder().empty() || !DoLogging()) return {};
  const std::string path = ApplicationLocalDataFolder() + LogFileName;
  // LogFileName already starts with a backslash and is appended as it is. An unstamped message
  // gets no CR LF, so AppendLogBlock can build one line from several calls.
  return AppendText(printDTstamp ? Stamp() + ": " + Message + "\r\n" : Message, path);
}

std::error_code BenchFileUtilities::AppendUserLogFile(const std::string& Message,
                                                      bool printDTstamp) {
  if (UserLogFilePathAndName().empty()) return {};
  // Unlike AppendLogFile, this log always ends each entry with CR LF, stamped or not.
  return AppendText((printDTstamp ? Stamp() + ": " + Message : Message) + "\r\n",
                    UserLogFilePathAndName());
}

std::error_code BenchFileUtilities::MsgboxAndStatusBar(
    const std::function<void(const std::string&)>& status, const std::string& message) {
  // The order is: show the message, set the status, then write the log entry. Only the result of
  // the log write is returned.
  faderon::ShowMessage(message);
  if (status) status(message);
  return AppendUserLogFile(message, true);
}

int16_t BenchFileUtilities::iParseDelimitedString(const std::string& strstr,
                                                  const std::string& Parser,
                                                  std::vector<std::string>& strArray) {
  // Resets strArray to two empty elements. Element 1 is therefore "" when no field is found, and
  // old contents from a previous call never survive.
  strArray.assign(2, std::string());
  const bool single = Parser.size() == 1;
  // A Parser of any length other than one matches no character, so the whole string becomes a
  // single field.
  const auto is_delimiter = [&](char c) { return single && c == Parser[0]; };
  int16_t count = 0;
  size_t i = 0;
  // Example: "==a==b=" split at "=" skips every delimiter and gives count 2 with strArray {"",
  // "a", "b"}.
  while (i < strstr.size()) {
    if (is_delimiter(strstr[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < strstr.size() && !is_delimiter(strstr[i])) ++i;
    ++count;
    // Grows by one element per field, so the size is always count + 1, and at least 2.
    strArray.resize(static_cast<size_t>(count) + 1);
    strArray[static_cast<size_t>(count)] = strstr.substr(start, i - start);
  }
  return count;
}

std::string BenchFileUtilities::ReadIniFileString(const std::string& FullFilePath,
                                                  const std::string& Section,
                                                  const std::string& Key) {
  // The whole file is read at once, so it is closed whatever happens afterwards.
  std::string path = FullFilePath;
  // Backslashes become forward slashes, so Windows-style paths load as well.
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  std::string text;
  const programfiles::RunTimeError error = programfiles::LoadFile(path, &text);
  if (error.failed()) {
    // A missing file or folder gives "" without a message; this is how a first start without
    // Beamtrim.ini behaves.
    if (error.number != programfiles::err::kFileNotFound &&
        error.number != programfiles::err::kPathNotFound)
      ShowIniError(path, error);
    return "";
  }
  const std::vector<std::string> fields = Fields(text);
  const std::string section_line = "[" + Section + "]";
  size_t i = 0;
  while (i < fields.size() && fields[i] != section_line) ++i;
  if (i >= fields.size()) return "";
  std::vector<std::string> parts;
  // The search does not stop at the next section line, so a key in a later section is still found.
  for (++i; i < fields.size(); ++i) {
    const int16_t count = iParseDelimitedString(fields[i], "=", parts);
    // parts[1] always exists because the splitter leaves at least two elements. The key must match
    // exactly, so "B " and "B" are different keys.
    if (parts[1] != Key) continue;
    // An entry such as "Connect=" or "Rate" yields count 1 and produces the message "Create ini
    // file Error #9: Subscript out of range".
    if (count < 2) {
      ShowIniError(path, programfiles::MakeError(programfiles::err::kSubscriptOutOfRange));
      return "";
    }
    // Only the text between the first and the second "=" is returned: "a=b=c" gives "b".
    return parts[2];
  }
  return "";
}

int32_t BenchFileUtilities::ReadIniFileLong(const std::string& FullFilePath,
                                            const std::string& Section, const std::string& Key,
                                            int32_t notFoundValue) {
  const std::string value = ReadIniFileString(FullFilePath, Section, Key);
  std::string_view text = value;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return notFoundValue;
  double number = 0;
  // The whole trimmed text must parse: "12x" gives notFoundValue, while "1e3" gives 1000.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec != std::errc() || end != text.data() + text.size()) return notFoundValue;
  // Rounds to nearest, halves to even (the default rounding mode).
  const double whole = std::nearbyint(number);
  // The negated test also turns NaN into notFoundValue, as well as values beyond 32 bits such as
  // 99999999999.
  if (!(whole >= INT32_MIN && whole <= INT32_MAX)) return notFoundValue;
  return static_cast<int32_t>(whole);
}

void AppendLogBlock(BenchFileUtilities& log, const std::string& logFileName,
                    const std::string& heading, std::span<const float> values,
                    const std::string& closing, BlockEnd end) {
  // Writes the stamped heading line, then each value with "," after it, unstamped, so the values
  // run together on one line.
  log.AppendLogFile(heading, logFileName, true);
  for (float v : values) log.AppendLogFile(faderon::NumberText(v) + ",", logFileName, false);
  if (end == BlockEnd::StampedLine) {
    // StampedLine writes a lone CR and then the closing word on a stamped line ending in CR LF.
    // Unstamped writes CR, the closing word and CR in one unstamped piece.
    log.AppendLogFile("\r", logFileName, false);
    log.AppendLogFile(closing, logFileName, true);
  } else {
    log.AppendLogFile("\r" + closing + "\r", logFileName, false);
  }
}

}  // namespace benchtools
