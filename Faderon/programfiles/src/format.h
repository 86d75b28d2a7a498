// A program-file format as data: its header, messages, keys with the record words they
// carry, program separator, version check and driver hand-over. One engine reads and writes
// every format from such a description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "programfiles/handover.h"
#include "programfiles/line_format.h"
#include "programfiles/program_files.h"

namespace programfiles::detail {

// Where a configuration key's value lives.
enum class Block : uint8_t {
  Config,     // the configuration record
  Params,     // the parameter record (per-program keys only)
  AutoSave,   // the side's AutoSaveFlag
  VcStart,    // the side's Ferrin volume-control start-up position
  Classic,    // the side's Veltra6 Classic record (ActiveProgram, VcPosition)
  Constant,   // a fixed value written by the writer
  Count
};
inline constexpr int kBlockCount = static_cast<int>(Block::Count);

// Whether the reader takes a key back.
enum class Read : uint8_t {
  Yes,
  No,           // written only
  Calibration,  // only when the reader is asked to read calibration
};

// File variants of one format (Ferrin original/new style, Veltra6 version 1/2).
inline constexpr uint8_t kVariantA = 1;
inline constexpr uint8_t kVariantB = 2;
inline constexpr uint8_t kAllVariants = 3;

struct ConfigKey {
  const char* key;  // as written, without " = "
  Block block;
  uint16_t offset;  // byte offset of the 16-bit word in its block
  Read read = Read::Yes;
  uint8_t variants = kAllVariants;
  int16_t constant = 0;            // Block::Constant
  const char* fallback = nullptr;  // key read when key is missing
};

struct ParamKey {
  const char* key;  // as written, without " = "
  uint16_t offset;  // byte offset of the array of program slots in the parameter record
  Read read = Read::Yes;
};

enum class Separator : uint8_t {
  None,
  Marker,   // blank line, then "Program_<n>"
  Listing,  // blank line, then "Program listing = ",<n>
};

enum class Call : uint8_t { Params, Config, Config2, VcStart };

// The values a key may hold: the range of the control that shows it, which is the range the
// aid takes, less a run inside it that no entry of the control shows. A reader refuses a file
// with a value outside, naming the key; a read from the aid takes such a value as `readAs`
// (by default the nearer end of the range).
inline constexpr int16_t kNearerEnd = INT16_MIN;
struct KeyLimit {
  const char* key;  // as written, without " = "
  int16_t low;
  int16_t high;
  int16_t gapLow = 1;   // the run not shown: none while gapLow > gapHigh
  int16_t gapHigh = 0;
  int16_t readAs = kNearerEnd;
};

// What a key may hold, in the words of a refusal.
struct Allowed {
  int32_t low;
  int32_t high;
  bool even = false;  // only even numbers
  int32_t gapLow = 1;  // a run inside not allowed: none while gapLow > gapHigh
  int32_t gapHigh = 0;
};
bool Allows(const KeyLimit& limit, int16_t value);
Allowed AllowedBy(const KeyLimit& limit);
// A refused value in words: "key" = value (in program slot + 1, when slot >= 0), where the
// allowed values follow.
std::string RefusedWords(const char* key, int32_t value, int slot, Allowed allowed);

struct Blocks;
// A format's check of values that depend on each other: the first value refused, in words, or
// empty. Runs on the records as read, after every key passed its own limits.
using CrossCheck = std::string (*)(const Blocks& read, int slots);

struct VersionCheck {
  bool enabled = false;
  int16_t low = 0;
  int16_t high = 0;
};

struct FormatSpec {
  const char* header;      // nullptr: the format has none
  const char* words;       // platform words of the header-mismatch message
  const char* read_error;  // start of the reader's run-time error message
  bool path_on_same_line;  // header-mismatch message puts the path right after ": "
  Separator separator;
  int slots;               // program slots written and read
  std::span<const ConfigKey> config;
  std::span<const ParamKey> params;
  const char* identity_key;  // ZK1: the key that marks a file of the format
  ValueKind kind;
  VersionCheck version;
  // After reading: driver calls, redraw, CurrentProgram back to 0.
  Driver driver;
  std::span<const Call> calls;
  bool redraw;
  bool reset_program;
  // The platform's limits where the driver checks nothing (empty: the driver's check only).
  std::span<const KeyLimit> limits = {};
  CrossCheck cross_check = nullptr;
};

// The active side's records that a format touches.
struct Blocks {
  void* ptr[kBlockCount] = {};
  size_t size[kBlockCount] = {};
  template <class T>
  void Set(Block b, T& record) {
    ptr[static_cast<int>(b)] = &record;
    size[static_cast<int>(b)] = sizeof(T);
  }
};

// Reads the file into the pair table: header check, pairs, identity key, version warning.
// Returns false (with *result set) when the reading stops here.
// A file without the last key that `shape` writes (the format read, when null) is refused as incomplete.
bool ReadPairsPhase(const FormatSpec& format, const std::string& path, PgmResult* result,
                    const FormatSpec* shape = nullptr);
// Takes the values out of the pair table into copies of the blocks, hands them to the driver
// and commits them; error_text starts the run-time error message.
PgmResult FillPhase(const FormatSpec& format, Blocks& blocks, int16_t readCalibration,
                    const char* error_text, const std::string& path);
// Reads a whole file of the format.
PgmResult ReadFormat(const FormatSpec& format, Blocks& blocks, const std::string& path,
                     int16_t readCalibration = 0);
// The file's text for the given variant.
std::string FormatText(const FormatSpec& format, const Blocks& blocks, uint8_t variant);
// Writes a file of the format.
PgmResult WriteFormat(const FormatSpec& format, const Blocks& blocks, const std::string& path,
                      uint8_t variant = kAllVariants);

// Names the pair whose value does not fit its 16-bit word in error (real-number files fail at
// the lookup): match n of key, in program slot + 1 when slot >= 0.
void NameTooLarge(RunTimeError* error, const char* key, int16_t n, int slot);

// Shows a file's run-time error message: what is wrong in words, naming the file, then text,
// number, " : ", description.
void ShowFileError(const char* text, const std::string& path, const RunTimeError& error,
                   bool writing = false);

}  // namespace programfiles::detail
