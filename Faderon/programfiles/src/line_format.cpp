/*
 * Reads and writes the quoted name-and-value line format of program files and keeps the pairs last
 * read in one shared table. ParsePairs checks an optional header line and turns each pair line
 * into a name and a checked number text; FillTable copies the result into PgmTable, and the lookup
 * functions search it by upper-cased name and convert values to int16_t. LineWriter builds text in
 * the same format, SaveFileAtomically and LoadFile move text to and from disk, and MakeError,
 * FileError, PathError and FaultWhat turn error numbers and errno values into RunTimeError values
 * and words for messages.
 */
#include "programfiles/line_format.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "faderon/report.h"
#include "formkit/safe_file.h"

namespace programfiles {

// Unknown numbers keep the generic text; the what field is left empty for callers to fill.
RunTimeError MakeError(int number) {
  const char* text = "Application-defined or object-defined error";
  switch (number) {
    case err::kOverflow: text = "Overflow"; break;
    case err::kSubscriptOutOfRange: text = "Subscript out of range"; break;
    case err::kTypeMismatch: text = "Type mismatch"; break;
    case err::kBadFileName: text = "Bad file name or number"; break;
    case err::kFileNotFound: text = "File not found"; break;
    case err::kDeviceIo: text = "Device I/O error"; break;
    case err::kDiskFull: text = "Disk full"; break;
    case err::kPastEndOfFile: text = "Input past end of file"; break;
    case err::kPermissionDenied: text = "Permission denied"; break;
    case err::kPathFileAccess: text = "Path/File access error"; break;
    case err::kPathNotFound: text = "Path not found"; break;
    default: break;
  }
  return RunTimeError{number, text, {}};
}

// Maps an errno value to a run-time error number. Writing changes two cases: ENOENT while writing
// means a folder of the path is missing, and access errors while writing become a path/file access
// error rather than permission denied. Any unlisted errno becomes a device I/O error.
RunTimeError FileError(int errno_value, bool writing) {
  switch (errno_value) {
    case ENOENT: return MakeError(writing ? err::kPathNotFound : err::kFileNotFound);
    case ENOTDIR: return MakeError(err::kPathNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return MakeError(writing ? err::kPathFileAccess : err::kPermissionDenied);
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return MakeError(err::kDiskFull);
    case ENAMETOOLONG:
    case EINVAL: return MakeError(err::kBadFileName);
    case ELOOP: return MakeError(err::kPathFileAccess);
    default: return MakeError(err::kDeviceIo);
  }
}

// Function-local static shared by FillTable and every lookup; it holds whatever the last FillTable
// put in it.
PairTable& PgmTable() {
  static PairTable table;
  return table;
}

namespace {

// Only ASCII letters change; every other byte is kept as it is.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Only spaces and tabs are stripped, not CR or LF, which ForEachLine has already split off.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Optional sign and digits only.
bool IsWholeNumber(std::string_view s) {
  // A lone sign, such as "+", fails the empty check once it is removed.
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  if (s.empty()) return false;
  for (char c : s) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// Optional sign, digits with an optional decimal part after a full stop, optional exponent.
bool IsRealNumber(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  // digits counts both sides of the full stop, so ".5" and "5." pass but "." and "-" alone do not.
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  // An exponent needs at least one digit: "1e5" passes, "1e" and "1e+" fail.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    size_t exp_digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  // Any other trailing byte, such as the second full stop in "1.2.3", fails here.
  return i == s.size();
}

// Splits text into lines at CR LF, LF or CR.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
  // CR LF counts as one break, so "a\r\n\r\nb" yields "a", "", "b", and a text ending in a line
  // end yields no empty last line; f returns false to stop early.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      if (!f(text.substr(start))) return;
      return;
    }
    if (!f(text.substr(start, end - start))) return;
    start = end + 1;
    // Skipping the LF after a CR keeps CR LF from yielding an extra empty line.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

// The first item of a line: the text between its quotes, or up to the first comma.
std::string_view FirstItem(std::string_view line) {
  line = Trim(line);
  if (!line.empty() && line.front() == '"') {
    size_t close = line.find('"', 1);
    // With no closing quote the whole trimmed line, quote included, is returned, so it cannot
    // equal a header.
    if (close == std::string_view::npos) return line;
    return line.substr(1, close - 1);
  }
  // Unquoted, e.g. " Header , 3" gives "Header".
  return Trim(line.substr(0, line.find(',')));
}

enum class LineKind { NoPair, Pair };

// Classifies one line; for a pair, sets name and value (value not yet checked).
LineKind SplitPair(std::string_view line, std::string_view* name, std::string_view* value) {
  // E.g. "gain = ",20 gives name `gain = ` and value 20; the name keeps the text inside the quotes
  // exactly, so it still ends in " = " as LineWriter::Pair writes it.
  line = Trim(line);
  if (line.empty() || line.front() != '"') return LineKind::NoPair;
  size_t close = line.find('"', 1);
  if (close == std::string_view::npos) return LineKind::NoPair;
  std::string_view rest = Trim(line.substr(close + 1));
  if (rest.empty() || rest.front() != ',') return LineKind::NoPair;  // marker, header, stray
  rest = Trim(rest.substr(1));
  // A further comma or quote, as in a line of three items, makes the line no pair; an empty value
  // still is a pair and is refused later as not a number.
  if (rest.find_first_of(",\"") != std::string_view::npos) return LineKind::NoPair;
  *name = line.substr(1, close - 1);
  *value = rest;
  return LineKind::Pair;
}

}  // namespace

std::string PairWords(std::string_view key, std::string_view value) {
  // E.g. a 30-byte value shows its first 24 bytes followed by "...", and an empty one shows
  // "(nothing)".
  constexpr size_t kLongest = 24;
  std::string words = std::string("\"").append(key).append("\" = ");
  if (value.empty()) return words + "(nothing)";
  if (value.size() <= kLongest) return words.append(value);
  return words.append(value.substr(0, kLongest)) + "...";
}

ParsedFile ParsePairs(std::string_view text, std::string_view header, ValueKind kind) {
  ParsedFile out;
  bool first = true;
  int line_number = 0;
  // A value refused while reading: the error, naming the pair and its line.
  const auto refuse = [&](int number, std::string_view name, std::string_view value) {
    out.error = MakeError(number);
    std::string key(name);
    // Stored names end in " = "; it is dropped so the message names the key as PairWords quotes
    // it.
    if (key.size() >= 3 && key.compare(key.size() - 3, 3, " = ") == 0) key.resize(key.size() - 3);
    out.error.what = std::string(number == err::kTypeMismatch ? "holds a value that is not a number: "
                                                              : "holds a value that is too large: ") +
                     PairWords(key, value) + " on line " + std::to_string(line_number);
  };
  // A header is expected but there is no text at all, so the file ends before anything was read.
  if (!header.empty() && text.empty()) {
    out.error = MakeError(err::kPastEndOfFile);
    return out;
  }
  ForEachLine(text, [&](std::string_view line) {
    ++line_number;
    // The first line is only compared with the header; a mismatch sets header_ok false and stops
    // reading without setting an error.
    if (first && !header.empty()) {
      first = false;
      if (FirstItem(line) != header) {
        out.header_ok = false;
        return false;
      }
      return true;
    }
    first = false;
    // Reading stops silently once kMaxPairs pairs are held, so FillTable never gets more than
    // kMaxPairs.
    if (static_cast<int>(out.names.size()) >= kMaxPairs) return false;
    std::string_view name, value;
    // Marker lines, blank lines and other non-pair lines are skipped.
    if (SplitPair(line, &name, &value) != LineKind::Pair) return true;
    // Every line a writer makes has its line end: a pair without one was cut off.
    if (line.data() + line.size() == text.data() + text.size()) out.cut_off = true;
    if (kind == ValueKind::Integer) {
      if (!IsWholeNumber(value)) {
        refuse(err::kTypeMismatch, name, value);
        return false;
      }
      std::string_view digits = value;
      // std::from_chars accepts a minus sign but not a plus, so the plus is removed first.
      if (digits.front() == '+') digits.remove_prefix(1);
      long long number = 0;
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
      // Reading into long long lets "40000" be read and then refused by the int16_t range check,
      // while a 20-digit value fails with a range error; both give Overflow.
      if (ec != std::errc() || number < INT16_MIN || number > INT16_MAX) {
        refuse(err::kOverflow, name, value);
        return false;
      }
      out.names.emplace_back(name);
      // The stored text is the number written back, so "+007" is kept as "7".
      out.values.push_back(std::to_string(number));
    } else {
      if (!IsRealNumber(value)) {
        refuse(err::kTypeMismatch, name, value);
        return false;
      }
      std::string_view number = value;
      if (number.front() == '+') number.remove_prefix(1);
      double d = 0;
      auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), d);
      // E.g. "1e400" is out of double's range and gives a range error, refused as Overflow.
      if (ec != std::errc() || !std::isfinite(d)) {
        refuse(err::kOverflow, name, value);
        return false;
      }
      out.names.emplace_back(name);
      // A real value is kept as written, minus any plus sign.
      out.values.emplace_back(number);
    }
    return true;
  });
  // With a header expected, first still true means no line reached the header check; that ends as
  // past end of file unless an error is already set.
  if (!out.error.failed() && first && !header.empty()) {
    out.error = MakeError(err::kPastEndOfFile);
  }
  return out;
}

// Copies the pairs in file order and keeps an upper-cased copy of each name for FindNth. Slots
// past count keep what an earlier fill left, but PgmLastLine of count - 1 (-1 for no pairs) keeps
// lookups from reaching them.
void FillTable(const ParsedFile& parsed) {
  PairTable& table = PgmTable();
  const size_t count = parsed.names.size();
  for (size_t i = 0; i < count; ++i) {
    table.PgmNames[i] = parsed.names[i];
    table.upper_names[i] = Upper(parsed.names[i]);
    table.PgmValues[i] = parsed.values[i];
  }
  table.PgmLastLine = static_cast<int16_t>(static_cast<int>(count) - 1);
}

// Any text that from_chars reads whole as a double after an optional plus is accepted, so both
// integer and real values convert.
bool ValueToInt16(std::string_view text, int16_t* value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double d = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (ec != std::errc() || ptr != text.data() + text.size()) {
    // Texts the readers store always convert; anything else is no number.
    *value = 0;
    return false;
  }
  // std::nearbyint rounds in the default mode: to nearest, halves to even.
  const double r = std::nearbyint(d);
  // The negated test also refuses NaN. E.g. "32767.4" rounds to 32767 and is kept, "32767.6"
  // rounds to 32768 and is refused, "2.5" gives 2 and "3.5" gives 4.
  if (!(r >= INT16_MIN && r <= INT16_MAX)) {
    *value = 0;
    return false;
  }
  *value = static_cast<int16_t>(r);
  return true;
}

namespace {

constexpr const char* kTooManyLines =
    "ERROR: PgmLastLine is greater than possible. This means the contents of the PGM file is "
    "greater than this software is designed to handle. Contact software vendor about this "
    "error!";

// Index of match number n of key, -1 when there is none, -2 when the table is overfull.
int FindNth(std::string_view key, int n) {
  const PairTable& table = PgmTable();
  const int last = table.PgmLastLine;
  // A PgmLastLine beyond kMaxPairs is more than the table can hold; the user sees the message, and
  // -2 lets callers tell this apart from a plain miss.
  if (last > kMaxPairs) {
    faderon::ShowOkMessage({kTooManyLines, "", faderon::MessageIcon::None});
    return -2;
  }
  // Keys match without regard to ASCII case, and " = " is appended because stored names end with
  // it: key "gain" matches the stored name "Gain = ".
  std::string search = Upper(key);
  search += " = ";
  int count = 0;
  for (int i = 0; i <= last; ++i) {
    if (table.upper_names[i] == search) {
      // n counts from 0 over matches in file order, so n = 1 is the second line with that name.
      if (count == n) return i;
      ++count;
    }
  }
  return -1;
}

int16_t ValueAt(int index, RunTimeError* error) {
  int16_t value = 0;
  // A value that does not convert yields 0 and, when error is given, an Overflow error; with a
  // null error it is dropped.
  if (!ValueToInt16(PgmTable().PgmValues[index], &value) && error) {
    *error = MakeError(err::kOverflow);
  }
  return value;
}

}  // namespace

int16_t PgmLookup(std::string_view key, RunTimeError* error) {
  return PgmLookupNth(key, 0, error);
}

// Unlike PgmLookup, a missing key returns -1, while an overfull table still returns 0.
int16_t PgmLookupOrMissing(std::string_view key, RunTimeError* error) {
  const int index = FindNth(key, 0);
  if (index == -2) return 0;
  if (index < 0) return -1;
  return ValueAt(index, error);
}

int16_t PgmLookupNth(std::string_view key, int16_t n, RunTimeError* error) {
  const int index = FindNth(key, n);
  // A missing key and an overfull table both return 0 without setting error.
  if (index < 0) return 0;
  return ValueAt(index, error);
}

bool PgmHasNth(std::string_view key, int16_t n) {
  const PairTable& table = PgmTable();
  // Checked here so an overfull table answers false without FindNth showing its message.
  if (table.PgmLastLine > kMaxPairs) return false;
  return FindNth(key, n) >= 0;
}

std::string PgmValueTextNth(std::string_view key, int16_t n) {
  const int index = FindNth(key, n);
  return index < 0 ? std::string() : PgmTable().PgmValues[index];
}

// A header is written as a marker line, which FirstItem reads back as the header text.
void LineWriter::Header(std::string_view text) { Marker(text); }

// Writes "key = ",value and CR LF, the shape SplitPair reads as a pair whose name ends in " = ";
// e.g. Pair("gain", -5) writes "gain = ",-5. A 32-bit int needs at most 11 characters, which fits
// the 16-byte buffer.
void LineWriter::Pair(std::string_view key, int value) {
  text_ += '"';
  text_ += key;
  text_ += " = \",";
  char buffer[16];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  text_.append(buffer, ptr);
  text_ += "\r\n";
}

void LineWriter::Blank() { text_ += "\r\n"; }

// The closing quote is followed straight by the line end, so SplitPair finds no comma and treats
// the line as no pair.
void LineWriter::Marker(std::string_view text) {
  text_ += '"';
  text_ += text;
  text_ += "\"\r\n";
}

namespace {

// What is too long where the system refused a path as too long: a name, for a folder that
// takes names of at most nameMax bytes, or (nameMax 0) the whole path.
std::string TooLongWords(size_t nameMax) {
  if (nameMax > 0) {
    return "has a name that is too long: its folder takes names of at most " +
           std::to_string(nameMax) + " bytes";
  }
  // The system's limit counts the terminating zero byte.
  return "has a path that is too long: paths of at most " + std::to_string(PATH_MAX - 1) +
         " bytes can be used";
}

// The error for a failure of the system, in the words of its reason.
RunTimeError PathError(int errno_value, size_t nameMax, bool writing) {
  // Codes that formkit reports for itself become a path/file access error carrying formkit's own
  // words.
  if (errno_value == formkit::kAttributesUnreadable || errno_value == formkit::kFileChanged ||
      errno_value == formkit::kFileChangedOpenedToWrite) {
    RunTimeError error = MakeError(err::kPathFileAccess);
    error.what = "cannot be saved: " + formkit::FileErrorText(errno_value);
    return error;
  }
  RunTimeError error = FileError(errno_value, writing);
  if (errno_value == ENAMETOOLONG) error.what = TooLongWords(nameMax);
  if (errno_value == ELOOP) {
    error.what = "is reached through links that lead round in a loop or through more than " +
                 std::to_string(formkit::kMaxLinks) + " links";
  }
  return error;
}

// A read reports only ENAMETOOLONG, so what is too long is taken from the path: the name's
// folder's limit where the name passes it, 0 where the whole path does, -1 where neither.
long ReadNameMax(const std::string& path) {
  const size_t slash = path.rfind('/');
  // E.g. "/x/y/a.pgm" gives folder "/x/y" and a name of 5 bytes, "/a.pgm" gives folder "/", and
  // "a.pgm" gives the current folder ".".
  const std::string folder =
      slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const size_t name = path.size() - (slash == std::string::npos ? 0 : slash + 1);
  const long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
  // pathconf returns -1 when it cannot tell, which fails nameMax > 0; e.g. a 300-byte name in a
  // folder whose limit is 255 returns 255.
  if (nameMax > 0 && name > static_cast<size_t>(nameMax)) return nameMax;
  return path.size() >= PATH_MAX ? 0 : -1;
}

}  // namespace

namespace {

// What is wrong with a program file, in words: the error's own, else those of its number.
std::string FaultWhat(const RunTimeError& error, bool writing) {
  std::string what = error.what;
  if (what.empty()) {
    switch (error.number) {
      case err::kPastEndOfFile:
        what = "is incomplete: it ends before its last setting. Nothing was taken from it";
        break;
      case err::kTypeMismatch: what = "holds a value that is not a number"; break;
      case err::kOverflow: what = "holds a value that is too large"; break;
      case err::kFileNotFound: what = "does not exist"; break;
      case err::kPathNotFound: what = "is in a folder that does not exist"; break;
      case err::kDiskFull: what = "does not fit on the disk"; break;
      case err::kPermissionDenied:
      case err::kPathFileAccess:
        what = writing ? "may not be written there" : "may not be read";
        break;
      case err::kBadFileName: what = "has a name that cannot be used"; break;
      default: what = writing ? "could not be written" : "could not be read"; break;
    }
  }
  return what;
}

}  // namespace

// An empty path is refused before the disk is touched. On failure formkit may leave an unfinished
// new file, and its name in left is added to the words.
RunTimeError SaveFileAtomically(const std::string& path, std::string_view text) {
  if (path.empty()) return MakeError(err::kBadFileName);
  size_t nameMax = 0;
  std::string left;
  if (const int e = formkit::SaveFileSafely(path, text, 0666, &nameMax, &left)) {
    RunTimeError error = PathError(e, nameMax, true);
    if (!left.empty())
      error.what = FaultWhat(error, true) + "; its unfinished new file is left as " + left;
    return error;
  }
  return {};
}

RunTimeError LoadFile(const std::string& path, std::string* text) {
  // text is cleared first, so an empty path returns with it empty.
  text->clear();
  if (path.empty()) return MakeError(err::kBadFileName);
  const int e = formkit::ReadRegularFile(path, *text, kMaxProgramFileBytes);
  if (e == 0) return {};
  RunTimeError error = MakeError(err::kPathFileAccess);
  // A directory is reported the same way as a FIFO or a device, as not a regular file.
  if (e == formkit::kNotRegularFile || e == EISDIR) {
    error.what = "is not a regular file";
  } else if (e == formkit::kFileTooLarge) {
    error.what = "is too large to be a program file";
  } else {
    // A nameMax of -1 (a too-long error that ReadNameMax cannot place) gets the plain errno
    // mapping without extra words; every other error goes through PathError.
    const long nameMax = e == ENAMETOOLONG ? ReadNameMax(path) : 0;
    error = nameMax < 0 ? FileError(e, false) : PathError(e, static_cast<size_t>(nameMax), false);
  }
  return error;
}

std::string FileFaultWords(const std::string& path, const RunTimeError& error, bool writing) {
  const std::string what = FaultWhat(error, writing);
  std::string words = "The program file " + path + " " + what + ".";
  if (writing) words += " Any earlier file of that name is unchanged.";
  return words;
}

}  // namespace programfiles
