// The seed corpus of the reader fuzz target (reader_fuzz.h).
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "in_range_records.h"
#include "programfiles/defaults.h"
#include "programfiles/program_files.h"
#include "reader_fuzz.h"

namespace pgmfuzz {
namespace {

using namespace programfiles;

// One file written from defaults: name is the output file stem, prefix the two-byte reader and
// option header, records fills side 0 and write saves it.
struct Seed {
  const char* name;
  const char* prefix;  // reader and options
  std::function<void(faderon::RecordSets&)> records;  // in-range records of side 0
  std::function<PgmResult(const std::string&)> write;
};

// Which reader takes which fixture, with the limits off.
struct FixtureSeed {
  const char* file;
  const char* prefix;
};
// The 'P' option byte sets only bit 16, limits off; 'R' adds bit 2 for the High/Low view. Both
// Ferrin fixtures go to reader 'k'.
constexpr FixtureSeed kFixtures[] = {
    {"zk1.pgm", "aP"},         {"zk2.pgm", "bP"},        {"zk3.pgm", "cP"},
    {"brisko.pgm", "dP"},      {"quorl.pgm", "eP"},      {"kelvade.pgm", "fP"},
    {"quorlnr.pgm", "gP"},     {"quorlnr2.pgm", "hP"},   {"quorldp8.pgm", "iP"},
    {"veltra8.pgm", "jP"},     {"ferrin_orig.pgm", "kP"}, {"ferrin_new.pgm", "kP"},
    {"kelvade450.pgm", "lP"},  {"veltra4.pgm", "mP"},    {"veltra6_classic_v1.pgm", "nP"},
    {"veltra6_classic_v2.pgm", "nP"}, {"veltra6_highlow_v1.pgm", "nR"},
    {"veltra6_highlow_v2.pgm", "nR"}};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// True only when the whole text reached the stream without error.
bool Save(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

bool WriteSeeds(const std::string& folder, const std::string& fixtures) {
  faderon::SetOkMessageSink([](const faderon::OkMessage&) {});
  // The classic Veltra6 records; the High/Low seeds add the in-range High/Low record on top.
  const auto v6Classic = [](faderon::RecordSets& r) {
    DefaultParams_Veltra6(r.Veltra6Params[0]);
    DefaultConfig_Veltra6(r.Veltra6Config[0]);
  };
  const auto v6HighLow = [v6Classic](faderon::RecordSets& r) {
    v6Classic(r);
    pgmseeds::FillHighLowInRange(r.Veltra6HighLowParams[0]);
  };
  // '@' sets no option bits, so these seeds are read with limits checked and no calibration; 'B'
  // sets bit 2 for the High/Low view.
  const Seed seeds[] = {
      {"zk1", "a@", [](auto& r) { DefaultParams_ZK1(r.ZK1Params[0]); DefaultConfig_ZK1(r.ZK1Config[0]); },
       WritePgm_ZK1},
      {"zk2", "b@", [](auto& r) { DefaultParams_ZK2(r.ZK2Params[0]); DefaultConfig_ZK2(r.ZK2Config[0], 0); },
       WritePgm_ZK2},
      {"zk3", "c@", [](auto& r) { DefaultParams_ZK3(r.ZK3Params[0]); DefaultConfig_ZK3(r.ZK3Config[0], 0); },
       WritePgm_ZK3},
      {"brisko", "d@",
       [](auto& r) { DefaultParams_Brisko(r.BriskoParams[0]); DefaultConfig_Brisko(r.BriskoConfig[0], 0); },
       WritePgm_Brisko},
      {"quorl", "e@",
       [](auto& r) { DefaultParams_Quorl(r.QuorlParams[0]); DefaultConfig_Quorl(r.QuorlConfig[0], 0); },
       WritePgm_Quorl},
      {"kelvade", "f@",
       [](auto& r) {
         DefaultParams_Kelvade150(r.KelvadeParams[0]);
         DefaultConfig_Kelvade150(r.KelvadeConfig[0], 0);
       },
       WritePgm_Kelvade},
      {"quorlnr", "g@",
       [](auto& r) { DefaultParams_QuorlNR(r.QuorlNRParams[0]); DefaultConfig_QuorlNR(r.QuorlNRConfig[0], 0); },
       WritePgm_QuorlNR},
      {"quorlnr2", "h@",
       [](auto& r) { DefaultParams_QuorlNR(r.QuorlNRParams[0]); DefaultConfig_QuorlNR2(r.QuorlNRConfig2[0], 0); },
       WritePgm_QuorlNR2},
      {"quorldp8", "i@",
       [](auto& r) {
         DefaultParams_QuorlDP8(r.QuorlDP8Params[0]);
         DefaultConfig_QuorlDP8(r.QuorlDP8Config[0], 0);
       },
       WritePgm_QuorlDP8},
      {"veltra8", "j@",
       [](auto& r) { DefaultParams_8ch(r.Veltra8Params[0]); DefaultConfig_Veltra8(r.Veltra8Config[0], 0); },
       WritePgm_Veltra8},
      {"ferrin_orig", "k@",
       [](auto& r) { DefaultParams_8ch(r.FerrinParams[0]); DefaultConfig_Ferrin(r.FerrinConfig[0], 0); },
       WritePgm_FerrinOrig},
      {"ferrin_new", "k@",
       [](auto& r) { DefaultParams_8ch(r.FerrinParams[0]); DefaultConfig_Ferrin(r.FerrinConfig[0], 0); },
       WritePgm_FerrinNew},
      {"kelvade450", "l@",
       [](auto& r) { DefaultParams_Klvd450(r.Klvd450Params[0]); DefaultConfig_Klvd450(r.Klvd450Config[0]); },
       WritePgm_Klvd450},
      {"veltra4", "m@",
       [](auto& r) { DefaultParams_Veltra4(r.Veltra4Params[0]); DefaultConfig_Veltra4(r.Veltra4Config[0], 1); },
       WritePgm_Veltra4},
      {"veltra6_classic_v1", "n@", v6Classic, [](const std::string& p) { return WritePgm_Veltra6V1(p, 1); }},
      {"veltra6_classic_v2", "n@", v6Classic, [](const std::string& p) { return WritePgm_Veltra6V2(p, 1); }},
      {"veltra6_highlow_v1", "nB", v6HighLow, [](const std::string& p) { return WritePgm_Veltra6V1(p, 2); }},
      {"veltra6_highlow_v2", "nB", v6HighLow, [](const std::string& p) { return WritePgm_Veltra6V2(p, 2); }},
  };
  const std::filesystem::path dir(folder);
  std::error_code ec;
  // Errors here are not reported directly; they surface when a later save fails.
  std::filesystem::create_directories(dir, ec);
  // Each writer saves here first; the bytes are copied into the seed, and the file is removed
  // after the loop.
  const std::filesystem::path scratch = dir / "scratch.pgm";
  for (const Seed& seed : seeds) {
    // Resets state and records for each seed, so one seed's records or options never carry into
    // the next file.
    faderon::State() = faderon::ProcessState{};
    faderon::Records() = faderon::RecordSets{};
    seed.records(faderon::Records());
    if (seed.write(scratch.string()) != PgmResult::Done) return false;
    // A seed is the two-byte prefix followed by the saved file, e.g. "zk1.in" starts with "a@".
    if (!Save(dir / (std::string(seed.name) + ".in"), seed.prefix + ReadAll(scratch))) return false;
  }
  std::filesystem::remove(scratch, ec);
  for (const FixtureSeed& fixture : kFixtures) {
    const std::filesystem::path from = std::filesystem::path(fixtures) / fixture.file;
    // For example, "zk1.pgm" becomes "limits_off_zk1.in".
    const std::string name = "limits_off_" + from.stem().string() + ".in";
    // A missing fixture or a failed save makes the whole call return false.
    if (!std::filesystem::is_regular_file(from) || !Save(dir / name, fixture.prefix + ReadAll(from))) {
      return false;
    }
  }
  return true;
}

}  // namespace pgmfuzz
