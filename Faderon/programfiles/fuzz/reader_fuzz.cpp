// Fuzz target of the program-file readers (input: reader_fuzz.h). Every reading must end
// cleanly, and a file that was read in full must read back to the same records after it is
// saved again.
#include "reader_fuzz.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "programfiles/handover.h"
#include "programfiles/line_format.h"
#include "programfiles/program_files.h"

namespace pgmfuzz {

// Same order as kFormats below and as the letters in reader_fuzz.h, so a reader index names its
// reader.
const char* const kReaderNames[kReaderCount] = {
    "ZK1", "ZK2", "ZK3", "Brisko", "Quorl", "Kelvade 150", "QuorlNR",
    "QuorlNR 2.0", "QuorlDP8", "Veltra8", "Ferrin", "Kelvade450", "Veltra4", "Veltra6"};

namespace {

using namespace programfiles;

struct Format {
  PgmResult (*read)(const std::string&, int16_t);
  PgmResult (*write)(const std::string&);
};

// Drops the calibration flag for readers that take none.
template <PgmResult (*R)(const std::string&)>
PgmResult Plain(const std::string& p, int16_t) { return R(p); }
// Saves in the view (2 High/Low, 1 classic) that the input was read under, so the round trip
// compares like with like.
PgmResult WriteV6(const std::string& p) {
  return WritePgm_Veltra6(p, faderon::State().useHighLowParadigm ? 2 : 1);
}

const Format kFormats[] = {
    {Plain<ReadPgm_ZK1>, WritePgm_ZK1},         {Plain<ReadPgm_ZK2>, WritePgm_ZK2},
    {Plain<ReadPgm_ZK3>, WritePgm_ZK3},         {Plain<ReadPgm_Brisko>, WritePgm_Brisko},
    {Plain<ReadPgm_Quorl>, WritePgm_Quorl},     {Plain<ReadPgm_Kelvade>, WritePgm_Kelvade},
    {Plain<ReadPgm_QuorlNR>, WritePgm_QuorlNR}, {Plain<ReadPgm_QuorlNR2>, WritePgm_QuorlNR2},
    {Plain<ReadPgm_QuorlDP8>, WritePgm_QuorlDP8}, {ReadPgm_Veltra8, WritePgm_Veltra8},
    {ReadPgm_Ferrin, WritePgm_Ferrin},          {ReadPgm_Klvd450, WritePgm_Klvd450},
    {ReadPgm_Veltra4, WritePgm_Veltra4},        {ReadPgm_Veltra6, WriteV6},
};
// Keeps the table and kReaderNames the same length.
static_assert(sizeof kFormats / sizeof kFormats[0] == kReaderCount);

// Both paths are built once per process and include the pid, so parallel fuzz processes never
// share a file.
const std::string& TempPath(int which) {
  static const std::string paths[2] = {
      std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/pgm-fuzz-" +
          std::to_string(getpid()) + "-a.pgm",
      std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/pgm-fuzz-" +
          std::to_string(getpid()) + "-b.pgm"};
  return paths[which];
}

// Runs only on the first input; the sinks and the stubbed handovers stay installed for the rest of
// the process.
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  TempPath(0);  // built before the handler is registered, so it outlives the handler
  // Removes both temp files at exit.
  std::atexit([] {
    std::remove(TempPath(0).c_str());
    std::remove(TempPath(1).c_str());
  });
  faderon::SetOkMessageSink([](const faderon::OkMessage&) {});
  faderon::SetMessageSink([](const std::string&) {});
  for (int d = 0; d < static_cast<int>(Driver::Count); ++d) {
    DriverHandover& table = Handover(static_cast<Driver>(d));
    table.Set_params = [](int16_t, void*) { return int16_t{0}; };
    table.Set_config = [](int16_t, void*) { return int16_t{0}; };
    table.Set_config2 = [](int16_t, void*) { return int16_t{0}; };
    table.SetVC_Start = [](int16_t) { return int16_t{0}; };
  }
}

// True only when every byte was written and the close succeeded.
bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

Outcome RunInput(const uint8_t* data, size_t size) {
  Setup();
  Outcome outcome;
  // Inputs shorter than two bytes leave reader at -1 and do nothing.
  if (size < 2) return outcome;
  // Adding 224 (14 × 16) keeps the sum above 'a' before the subtraction: 'a' gives 224 % 14 = 0
  // (ZK1), 'n' gives 237 % 14 = 13 (Veltra6), byte 0 gives 127 % 14 = 1 (ZK2).
  outcome.reader = (data[0] + kReaderCount * 16 - 'a') % kReaderCount;
  const Format& format = kFormats[outcome.reader];
  // Bit 1 asks for calibration; the bits below set the process state that the readers and writers
  // consult.
  const int16_t calibration = data[1] & 1;
  faderon::State().useHighLowParadigm = (data[1] & 2) != 0;
  faderon::State().OrigPgmFormat = (data[1] & 4) != 0;
  faderon::State().ActiveEar = (data[1] & 8) ? 1 : 0;
  // Bit 16 clear means value limits are checked.
  SetValueLimitsChecked((data[1] & 16) == 0);
  // The rest is the file body, fed first to the line parser and then to the chosen reader.
  data += 2;
  size -= 2;

  // The line format on its own, both value kinds.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The parser runs on the raw text in both value kinds whatever reader was chosen, so lookups are
  // exercised even on text no reader accepts.
  for (ValueKind kind : {ValueKind::Integer, ValueKind::Real}) {
    ParsedFile parsed = ParsePairs(text, "", kind);
    if (parsed.error.failed()) continue;
    FillTable(parsed);
    // Looks up at most the first eight names, by position and by name.
    for (size_t i = 0; i < parsed.names.size() && i < 8; ++i) {
      RunTimeError error;
      // Strips a trailing " = ", so a name "GAIN = " is looked up as "GAIN".
      const std::string key = parsed.names[i].size() >= 3 &&
                                      parsed.names[i].compare(parsed.names[i].size() - 3, 3, " = ") == 0
                                  ? parsed.names[i].substr(0, parsed.names[i].size() - 3)
                                  : parsed.names[i];
      (void)PgmLookupNth(key, static_cast<int16_t>(i), &error);
      (void)PgmLookupOrMissing(key, &error);
    }
  }

  if (!WriteFile(TempPath(0), data, size)) return outcome;
  // A failed read ends here with read false; only a crash or a trap counts as a finding.
  if (format.read(TempPath(0), calibration) != PgmResult::Done) return outcome;
  // Read in full: saving (in the style that carries every key) and reading again gives the
  // same records.
  faderon::State().OrigPgmFormat = false;
  // A copy of the records as first read, compared after the save and second read.
  const faderon::RecordSets first = faderon::Records();
  // __builtin_trap aborts, so the fuzzer keeps any input whose save or second read fails.
  if (format.write(TempPath(1)) != PgmResult::Done) __builtin_trap();
  if (format.read(TempPath(1), calibration) != PgmResult::Done) __builtin_trap();
  // Compares the whole record sets byte by byte, so every field must come back unchanged.
  if (std::memcmp(&first, &faderon::Records(), sizeof first) != 0) __builtin_trap();
  outcome.read = true;
  return outcome;
}

}  // namespace pgmfuzz

// The return value is always 0; findings surface only as traps or crashes inside RunInput.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pgmfuzz::RunInput(data, size);
  return 0;
}
