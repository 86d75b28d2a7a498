/*
 * Reads and writes program files from a table-driven description of each format. A read runs in
 * two phases: ReadPairsPhase loads and parses the file, fills the shared pair table and checks
 * header, identity key, completeness and version; FillPhase then looks every wanted key up, writes
 * the values into copies of the record blocks at their byte offsets, checks limits, hands the
 * copies to the driver calls in order, and copies them into the records only when all of that
 * passed. Writing walks the same key lists the other way, into lines.
 */
#include "format.h"

#include <cstring>
#include <vector>

#include "driver_api/error_codes.h"
#include "faderon/error_text.h"
#include "faderon/report.h"
#include "faderon/state.h"

namespace programfiles::detail {
namespace {

constexpr const char* kSaveError = "Error saving program file. Error #";

// Reads a 16-bit word at a byte offset of a record in host byte order; memcpy places no alignment
// demand on the offset.
int16_t GetWord(const void* block, uint16_t offset) {
  int16_t value;
  std::memcpy(&value, static_cast<const unsigned char*>(block) + offset, sizeof value);
  return value;
}

void SetWord(void* block, uint16_t offset, int16_t value) {
  std::memcpy(static_cast<unsigned char*>(block) + offset, &value, sizeof value);
}

// Process-wide switch, on until SetValueLimitsChecked turns it off.
bool& LimitsChecked() {
  static bool checked = true;
  return checked;
}

// The first value the limits refuse in words, or empty.
std::string OutsideLimits(const FormatSpec& format, const char* key, int16_t value, int slot) {
  // Only the first limit entry with this key counts; a key without an entry passes.
  if (!LimitsChecked()) return {};
  for (const KeyLimit& limit : format.limits) {
    if (std::strcmp(limit.key, key) != 0) continue;
    if (Allows(limit, value)) return {};
    return RefusedWords(key, value, slot, AllowedBy(limit));
  }
  return {};
}

// Calibration keys are taken only when the caller asked for calibration; Yes keys always.
bool Wanted(Read read, int16_t readCalibration) {
  return read == Read::Yes || (read == Read::Calibration && readCalibration != 0);
}

void ShowHeaderMismatch(const FormatSpec& format, const std::string& path) {
  std::string text = "The Parameter File selected does not appear to be for ";
  text += format.words;
  text += ": ";
  // Without the same-line flag the path follows after two CRs.
  if (!format.path_on_same_line) text += "\r\r";
  text += path;
  faderon::ShowOkMessage({text, "Error", faderon::MessageIcon::None});
}

// One driver call with the given blocks.
int16_t Invoke(Driver driver, Call call, Blocks& blocks) {
  switch (call) {
    case Call::Params: return CallDriver(driver, HandoverCall::Params, blocks.ptr[int(Block::Params)]);
    case Call::Config: return CallDriver(driver, HandoverCall::Config, blocks.ptr[int(Block::Config)]);
    case Call::Config2:
      return CallDriver(driver, HandoverCall::Config2, blocks.ptr[int(Block::Config)]);
    case Call::VcStart:
      return CallDriver(driver, HandoverCall::VcStart, blocks.ptr[int(Block::VcStart)]);
  }
  // Reached only for a call value outside the enum; it answers not initialised.
  return zkNotInitialized;
}

// The value a driver refused in the record of `call`, in words, when the driver names it and
// it is one the file gave; else empty.
std::string DriverRefusal(const FormatSpec& format, Call call, int16_t readCalibration) {
  driver_api::RefusedValue refused{};
  // A driver that cannot tell (non-zero answer) or that refused nothing gives no words.
  if (RefusedValueOf(format.driver, &refused) != 0 || refused.refused == 0) return {};
  const uint16_t at = refused.offset;
  if (call == Call::Params) {
    // The key whose program slots hold the offset.
    const ParamKey* found = nullptr;
    for (const ParamKey& key : format.params) {
      // Picks the key with the largest offset at or below the refused one, the only key whose
      // slots can hold it.
      if (key.offset <= at && (!found || key.offset > found->offset)) found = &key;
    }
    if (!found || !Wanted(found->read, readCalibration)) return {};
    // Each slot is one 16-bit word: a key at offset 10 and a refusal at offset 16 give slot 3,
    // reported as program 4. An odd distance or a slot past the format's count names no key.
    const int slot = (at - found->offset) / 2;
    if ((at - found->offset) % 2 != 0 || slot >= format.slots) return {};
    return RefusedWords(found->key, refused.value, slot, {refused.low, refused.high});
  }
  if (call == Call::Config || call == Call::Config2) {
    for (const ConfigKey& key : format.config) {
      // Config2 also takes the Config block, so both calls search the same keys.
      if (key.block == Block::Config && key.offset == at && Wanted(key.read, readCalibration)) {
        return RefusedWords(key.key, refused.value, -1, {refused.low, refused.high});
      }
    }
  }
  return {};
}

}  // namespace

void SetValueLimitsCheckedImpl(bool checked) { LimitsChecked() = checked; }

void NameTooLarge(RunTimeError* error, const char* key, int16_t n, int slot) {
  // Names the pair as it stands in the file, and the program (counted from 1) when a slot is
  // given.
  error->what = "holds a value that is too large: " + PairWords(key, PgmValueTextNth(key, n));
  if (slot >= 0) error->what += " in program " + std::to_string(slot + 1);
}

bool Allows(const KeyLimit& limit, int16_t value) {
  // The gap gapLow..gapHigh is refused inside low..high; with gapLow above gapHigh no value falls
  // in it, e.g. gapLow 1, gapHigh 0 lets every value through.
  return value >= limit.low && value <= limit.high && (value < limit.gapLow || value > limit.gapHigh);
}

Allowed AllowedBy(const KeyLimit& limit) {
  return {limit.low, limit.high, false, limit.gapLow, limit.gapHigh};
}

std::string RefusedWords(const char* key, int32_t value, int slot, Allowed allowed) {
  std::string words = std::string("\"").append(key).append("\" = ").append(std::to_string(value));
  if (slot >= 0) words += " in program " + std::to_string(slot + 1);
  const std::string low = std::to_string(allowed.low), high = std::to_string(allowed.high);
  // Example: low 0, high 20, gap 5..7 reads "0 to 4 and 8 to 20 are allowed".
  if (allowed.gapLow <= allowed.gapHigh)
    return words + ", where " + low + " to " + std::to_string(allowed.gapLow - 1) + " and " +
           std::to_string(allowed.gapHigh + 1) + " to " + high + " are allowed";
  if (allowed.low == allowed.high) return words + ", where only " + low + " is allowed";
  if (allowed.even) {
    return words + ", where even numbers from " + low + " to " + high + " are allowed";
  }
  return words + ", where " + low + " to " + high + " is allowed";
}

void ShowFileError(const char* text, const std::string& path, const RunTimeError& error,
                   bool writing) {
  // The message holds the fault words, a blank line, then the caller's text with the error number
  // and description.
  std::string message = FileFaultWords(path, error, writing);
  message += "\r\r";
  message += text;
  message += std::to_string(error.number);
  message += " : ";
  message += error.description;
  faderon::ShowOkMessage({message, "", faderon::MessageIcon::None});
}

bool ReadPairsPhase(const FormatSpec& format, const std::string& path, PgmResult* result,
                    const FormatSpec* shape) {
  std::string text;
  RunTimeError error = LoadFile(path, &text);
  ParsedFile parsed;
  if (!error.failed()) {
    parsed = ParsePairs(text, format.header ? format.header : "", format.kind);
    error = parsed.error;
    // A header mismatch wins over a cut-off last line, so a foreign file is reported as foreign.
    if (!error.failed() && parsed.header_ok && parsed.cut_off) {
      error = MakeError(err::kPastEndOfFile);
    }
  }
  if (error.failed()) {
    ShowFileError(format.read_error, path, error);
    *result = PgmResult::Failed;
    return false;
  }
  if (!parsed.header_ok) {
    ShowHeaderMismatch(format, path);
    *result = PgmResult::HeaderMismatch;
    return false;
  }
  // The table is filled before the identity check, since PgmHasNth reads the table.
  FillTable(parsed);
  // The identity key marks the format by its presence; its value is checked with the others.
  if (format.identity_key && !PgmHasNth(format.identity_key, 0)) {
    ShowHeaderMismatch(format, path);
    *result = PgmResult::HeaderMismatch;
    return false;
  }
  // A file ends with the last program's last key; one that ends before it was cut off, and
  // its missing values would be taken as zeros.
  if (!shape) shape = &format;
  // With 8 slots this asks for match number 7 of the last parameter key. shape lets a caller check
  // completeness against another format's key list.
  if (shape->slots > 0 && !shape->params.empty() &&
      !PgmHasNth(shape->params.back().key, static_cast<int16_t>(shape->slots - 1))) {
    ShowFileError(format.read_error, path, MakeError(err::kPastEndOfFile));
    *result = PgmResult::Failed;
    return false;
  }
  if (format.version.enabled) {
    RunTimeError lookup_error;
    const int16_t v = PgmLookup("FileFormatVersion", &lookup_error);
    if (lookup_error.failed()) {
      NameTooLarge(&lookup_error, "FileFormatVersion", 0, -1);
      ShowFileError(format.read_error, path, lookup_error);
      *result = PgmResult::Failed;
      return false;
    }
    // An out-of-range version only warns; reading goes on.
    if (v < format.version.low || v > format.version.high) {
      faderon::ShowOkMessage(
          {"File format version " + std::to_string(v) +
               " is not valid for this version of Faderon. I'll try to pull in parameters "
               "anyhow, but there may be some mismatches in names causing Faderon params to "
               "not be completely updated.",
           "", faderon::MessageIcon::None});
    }
  }
  return true;
}

PgmResult FillPhase(const FormatSpec& format, Blocks& blocks, int16_t readCalibration,
                    const char* error_text, const std::string& path) {
  // Everything is read into copies; the records change only when all went well.
  std::vector<unsigned char> copies[kBlockCount];
  // work points at the copies; blocks the caller did not give stay null.
  Blocks work;
  for (int b = 0; b < kBlockCount; ++b) {
    if (!blocks.ptr[b]) continue;
    const auto* start = static_cast<const unsigned char*>(blocks.ptr[b]);
    copies[b].assign(start, start + blocks.size[b]);
    work.ptr[b] = copies[b].data();
    work.size[b] = blocks.size[b];
  }

  RunTimeError error;
  std::string refused;  // the first value outside the platform's limits
  for (const ConfigKey& key : format.config) {
    if (key.block == Block::Constant || !Wanted(key.read, readCalibration)) continue;
    const char* name = key.key;
    // The fallback name is read only when the main key has no pair; limits are still checked under
    // the main key.
    if (key.fallback && !PgmHasNth(key.key, 0)) name = key.fallback;
    const int16_t value = PgmLookup(name, &error);
    if (error.failed()) {
      NameTooLarge(&error, name, 0, -1);
      // Stops at the first overflow; the slot loop below ends on the same error.
      break;
    }
    // Only the first refusal is kept; later values are still written to the copies.
    if (refused.empty()) refused = OutsideLimits(format, key.key, value, -1);
    SetWord(work.ptr[int(key.block)], key.offset, value);
  }
  for (int16_t slot = 0; slot < format.slots && !error.failed(); ++slot) {
    for (const ParamKey& key : format.params) {
      if (!Wanted(key.read, readCalibration)) continue;
      const int16_t value = PgmLookupNth(key.key, slot, &error);
      if (error.failed()) {
        NameTooLarge(&error, key.key, slot, slot);
        break;
      }
      if (refused.empty()) refused = OutsideLimits(format, key.key, value, slot);
      // Slot n of a key lies 2n bytes past its offset: offset 40, slot 2 gives byte 44.
      SetWord(work.ptr[int(Block::Params)], static_cast<uint16_t>(key.offset + 2 * slot), value);
    }
  }
  if (error.failed()) {
    ShowFileError(error_text, path, error);
    return PgmResult::Failed;
  }
  // The cross check looks at values together and runs only when every single value passed.
  if (refused.empty() && format.cross_check && LimitsChecked()) {
    refused = format.cross_check(work, format.slots);
  }
  if (!refused.empty()) {
    // Nothing reaches the driver or the records: the file is not opened.
    ShowFileError(error_text, path,
                  RunTimeError{zkBadArgument, faderon::ErrorText(zkBadArgument),
                               "holds a value the aid does not accept: " + refused});
    return PgmResult::Failed;
  }

  faderon::ProcessState& state = faderon::State();
  for (size_t i = 0; i < format.calls.size(); ++i) {
    // Calls go in the format's order, each given the copies.
    const int16_t code = Invoke(format.driver, format.calls[i], work);
    state.LastResult = code;
    if (code == zkBadArgument) {
      // The driver refused a value and kept its record: put back what the earlier calls of
      // this reading replaced, and keep Faderon's records as they are.
      const std::string refused = DriverRefusal(format, format.calls[i], readCalibration);
      // Earlier calls are repeated with the untouched records so the driver holds the old values
      // again.
      for (size_t j = 0; j < i; ++j) Invoke(format.driver, format.calls[j], blocks);
      state.LastResult = code;
      ShowFileError(error_text, path,
                    RunTimeError{code, faderon::ErrorText(code),
                                 refused.empty()
                                     ? "holds a value the aid's driver does not accept"
                                     : "holds a value the aid does not accept: " + refused});
      return PgmResult::Failed;
    }
  }

  for (int b = 0; b < kBlockCount; ++b) {
    // Only now do the records change.
    if (blocks.ptr[b]) std::memcpy(blocks.ptr[b], copies[b].data(), blocks.size[b]);
  }
  if (format.reset_program) state.CurrentProgram = 0;
  if (format.redraw) {
    RedrawOpenScreen();
    // Set again after the redraw hook, so CurrentProgram is 0 whatever the hook did.
    if (format.reset_program) state.CurrentProgram = 0;
  }
  return PgmResult::Done;
}

PgmResult ReadFormat(const FormatSpec& format, Blocks& blocks, const std::string& path,
                     int16_t readCalibration) {
  PgmResult result = PgmResult::Done;
  // ReadPairsPhase sets result when it stops.
  if (!ReadPairsPhase(format, path, &result)) return result;
  return FillPhase(format, blocks, readCalibration, format.read_error, path);
}

std::string FormatText(const FormatSpec& format, const Blocks& blocks, uint8_t variant) {
  LineWriter out;
  if (format.header) out.Header(format.header);
  for (const ConfigKey& key : format.config) {
    // variant is a bit mask: a config key is written only when its variants share a bit with it.
    if (!(key.variants & variant)) continue;
    // Constant keys write their fixed value instead of a record word.
    const int value = key.block == Block::Constant
                          ? key.constant
                          : GetWord(blocks.ptr[int(key.block)], key.offset);
    out.Pair(key.key, value);
  }
  for (int slot = 0; slot < format.slots; ++slot) {
    switch (format.separator) {
      case Separator::None: break;
      case Separator::Marker:
        out.Blank();
        out.Marker("Program_" + std::to_string(slot + 1));
        break;
      case Separator::Listing:
        out.Blank();
        out.Pair("Program listing", slot + 1);
        break;
    }
    for (const ParamKey& key : format.params) {
      out.Pair(key.key,
               GetWord(blocks.ptr[int(Block::Params)], static_cast<uint16_t>(key.offset + 2 * slot)));
    }
  }
  return out.text();
}

PgmResult WriteFormat(const FormatSpec& format, const Blocks& blocks, const std::string& path,
                      uint8_t variant) {
  // The old file is replaced only when the whole text was written.
  const RunTimeError error = SaveFileAtomically(path, FormatText(format, blocks, variant));
  if (error.failed()) {
    ShowFileError(kSaveError, path, error, true);
    return PgmResult::Failed;
  }
  return PgmResult::Done;
}

}  // namespace programfiles::detail

namespace programfiles {
void SetValueLimitsChecked(bool checked) { detail::SetValueLimitsCheckedImpl(checked); }
}  // namespace programfiles
