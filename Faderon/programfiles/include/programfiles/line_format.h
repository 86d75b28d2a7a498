// The line format every program file (*.pgm) shares: a header line, "name = ",value pairs,
// blank lines and marker lines, each ended by CR LF; the table of up to 500 pairs that a
// reader fills; and the key lookups that take values out of that table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace programfiles {

// Most pairs a reader takes; the table has one slot more (0..500).
inline constexpr int kMaxPairs = 500;
inline constexpr int kPairSlots = 501;

// A run-time error: its number and description as the messages show them.
struct RunTimeError {
  int number = 0;
  std::string description;
  std::string what;  // what is wrong, in words for the fitter; empty: said by the number
  bool failed() const { return number != 0; }
};

// Run-time error numbers used by the program files.
namespace err {
inline constexpr int kOverflow = 6;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kBadFileName = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIo = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kPastEndOfFile = 62;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace err

// The error of the given number with its standard description.
RunTimeError MakeError(int number);
// The error for a failed system call on a file (errno value), opening for reading or writing.
RunTimeError FileError(int errno_value, bool writing);

// The process-wide pair table. Names keep their trailing " = "; values are the decimal text
// of the number read.
struct PairTable {
  std::vector<std::string> PgmNames = std::vector<std::string>(kPairSlots);
  std::vector<std::string> PgmValues = std::vector<std::string>(kPairSlots);
  int16_t PgmLastLine = -1;
  // Upper-case copies of PgmNames, kept in step by the readers for the lookups.
  std::vector<std::string> upper_names = std::vector<std::string>(kPairSlots);
};
PairTable& PgmTable();

// How a reader takes values: whole 16-bit numbers, or real numbers rounded at lookup.
enum class ValueKind { Integer, Real };

// The outcome of parsing a file's text.
struct ParsedFile {
  RunTimeError error;       // set when the text cannot be read
  bool header_ok = true;    // false: the first item is not the expected header
  bool cut_off = false;     // the last line is a pair without its line end
  std::vector<std::string> names;   // pair names, at most kMaxPairs
  std::vector<std::string> values;  // value texts in step with names
};

// Parses a file's text. header: the expected header text, or empty for a format without one.
// Blank lines, marker lines (one quoted text) and lines of none of the pair kinds give no
// pair and do not shift the pairing of later lines. A pair whose value is no number gives
// "Type mismatch"; an integer outside -32768..32767 "Overflow" (both name the pair and its
// line); an empty file with a header "Input past end of file". Pairs after the 500th are not
// looked at.
ParsedFile ParsePairs(std::string_view text, std::string_view header, ValueKind kind);

// Replaces the table's first slots with the parsed pairs and sets PgmLastLine.
void FillTable(const ParsedFile& parsed);

// Looks a key up (without " = "): letter case ignored, blanks exact. A value text with a
// fraction is taken to the nearest whole number, halves to the even neighbour; a result
// outside the 16-bit range sets *error to Overflow and answers 0.
int16_t PgmLookup(std::string_view key, RunTimeError* error = nullptr);
// The same, but -1 when no pair matches.
int16_t PgmLookupOrMissing(std::string_view key, RunTimeError* error = nullptr);
// The value of match number n (from 0); 0 when there are fewer matches.
int16_t PgmLookupNth(std::string_view key, int16_t n, RunTimeError* error = nullptr);
// True when the key has a match number n.
bool PgmHasNth(std::string_view key, int16_t n);
// The value text of match number n of key; empty when there is none.
std::string PgmValueTextNth(std::string_view key, int16_t n);

// A pair in a message's words: "key" = value, a long value cut short.
std::string PairWords(std::string_view key, std::string_view value);

// Converts a value text of the table to a 16-bit number (halves to even).
bool ValueToInt16(std::string_view text, int16_t* value);

// Builds the lines of a file: each ends in CR LF.
class LineWriter {
 public:
  void Header(std::string_view text);          // "text"
  void Pair(std::string_view key, int value);  // "key = ",value
  void Blank();
  void Marker(std::string_view text);          // "text"
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// No program file comes near this size; a larger file is refused unread.
inline constexpr size_t kMaxProgramFileBytes = 1 << 20;

// Writes text to path through a temporary file in the same folder that replaces the old
// file only when everything was written; a failure leaves the old file as it was.
RunTimeError SaveFileAtomically(const std::string& path, std::string_view text);
// Reads a whole regular file of at most kMaxProgramFileBytes.
RunTimeError LoadFile(const std::string& path, std::string* text);

// The words of a reader's or writer's message: what went wrong with the file at path.
std::string FileFaultWords(const std::string& path, const RunTimeError& error, bool writing);

}  // namespace programfiles
