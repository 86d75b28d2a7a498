// Every format: records -> file byte-exact against a fixture written from the documented key
// tables -> records, with the right side active; keys written but not read keep their fields.
#include <functional>
#include <map>
#include <set>

#include "programfiles/program_files.h"
#include "test_support.h"

namespace {

using programfiles::PgmResult;
using RecordSets = faderon::RecordSets;

// A span of one record taken as raw 16-bit words, with the value its first word holds in the
// pattern; a base of kQ marks a record that the file must not reach, so it holds kQ before the
// write and must still hold it after every read.
struct Rec {
  void* ptr;
  // Bytes of the record; only size / 2 whole words are filled and checked.
  size_t size;
  int base;  // pattern: word w holds base + w
};

// Builds a Rec whose size comes from the record's own type.
template <class T>
Rec R(T& record, int base) {
  return Rec{&record, sizeof(T), base};
}

// One file format under test, with what its read is expected to do to the records, the driver
// calls and the process state.
struct Case {
  const char* name;
  const char* fixture;
  // Runs before the pattern fill and the write, so state flags it sets choose the variant that
  // both write and read see.
  std::function<void()> setup;
  std::function<PgmResult(const std::string&)> write;
  std::function<PgmResult(const std::string&, int16_t)> read;
  // Given a side index (the test passes 1 and 0), returns the records of that side that the format
  // covers.
  std::function<std::vector<Rec>(RecordSets&, int)> records;
  // Keys the file holds but the read must skip; their words stay kQ.
  std::set<std::string> not_read;
  // Keys read only when the read's calibration argument is non-zero.
  std::set<std::string> calibration;
  // Driver calls expected in this order, as "driver:kind" strings from the handover recorders.
  std::vector<std::string> calls;
  // Whether the read causes exactly one redraw (otherwise none).
  bool redraw;
  // Whether the read sets CurrentProgram to 0 (otherwise it stays 3).
  bool resets_program;
  std::set<int> reads_zero = {};  // pattern values whose key the file lacks: they read 0
};

// Lets gtest print a case by its name alone rather than dumping its function members.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Pairs of a file: value -> key (values of the pattern are unique).
std::map<int, std::string> PairsByValue(const std::string& bytes) {
  std::map<int, std::string> out;
  std::istringstream in(bytes);
  std::string line;
  // Keeps only lines of the form "key = ",value; for example "Mic_Cal = ",1005 gives key Mic_Cal
  // for value 1005.
  while (std::getline(in, line)) {
    const size_t q = line.find("\",");
    if (line.empty() || line[0] != '"' || q == std::string::npos) continue;
    std::string key = line.substr(1, q - 1);
    key = key.substr(0, key.size() - 3);  // " = "
    // A repeated value keeps the last key seen; a non-numeric value makes std::stoi throw.
    out[std::stoi(line.substr(q + 2))] = key;
  }
  return out;
}

using namespace programfiles;
// Also serves as a Rec base: such a record gets kQ even in the pattern fill and is never looked up
// in the file.
constexpr int kQ = -5;  // what every word holds before a read

// Pattern bases sit 1000 apart (31 and 32 for single flags), so a value names one word of one
// record as long as no record exceeds 1000 words.
const Case kCases[] = {
    {"ZK1", "zk1.pgm", [] {}, WritePgm_ZK1, [](auto& p, int16_t) { return ReadPgm_ZK1(p); },
     [](RecordSets& r, int s) { return std::vector<Rec>{R(r.ZK1Config[s], 1000), R(r.ZK1Params[s], 2000)}; },
     {"trim_pos_1", "trim_pos_2", "trim_pos_3", "trim_pos_4"}, {}, {"0:params", "0:config"}, false, true},
    {"ZK2", "zk2.pgm", [] {}, WritePgm_ZK2, [](auto& p, int16_t) { return ReadPgm_ZK2(p); },
     [](RecordSets& r, int s) { return std::vector<Rec>{R(r.ZK2Config[s], 1000), R(r.ZK2Params[s], 2000)}; },
     {"Dir Spacing"}, {}, {"1:params", "1:config"}, true, true},
    {"ZK3", "zk3.pgm", [] {}, WritePgm_ZK3, [](auto& p, int16_t) { return ReadPgm_ZK3(p); },
     [](RecordSets& r, int s) { return std::vector<Rec>{R(r.ZK3Config[s], 1000), R(r.ZK3Params[s], 2000)}; },
     {"Dir Spacing"}, {}, {"2:params", "2:config"}, true, true},
    {"Brisko", "brisko.pgm", [] {}, WritePgm_Brisko, [](auto& p, int16_t) { return ReadPgm_Brisko(p); },
     [](RecordSets& r, int s) { return std::vector<Rec>{R(r.BriskoConfig[s], 1000), R(r.BriskoParams[s], 2000)}; },
     {"AlgVer Major", "AlgVer Minor", "Dir Spacing"}, {}, {"3:params", "3:config"}, true, true},
    {"Quorl", "quorl.pgm", [] {}, WritePgm_Quorl, [](auto& p, int16_t) { return ReadPgm_Quorl(p); },
     [](RecordSets& r, int s) { return std::vector<Rec>{R(r.QuorlConfig[s], 1000), R(r.QuorlParams[s], 2000)}; },
     {}, {}, {"4:params", "4:config"}, true, true},
    {"Kelvade", "kelvade.pgm", [] {}, WritePgm_Kelvade, [](auto& p, int16_t) { return ReadPgm_Kelvade(p); },
     [](RecordSets& r, int s) { return std::vector<Rec>{R(r.KelvadeConfig[s], 1000), R(r.KelvadeParams[s], 2000)}; },
     {}, {}, {"5:params", "5:config"}, true, true},
    {"QuorlNR", "quorlnr.pgm", [] {}, WritePgm_QuorlNR, [](auto& p, int16_t) { return ReadPgm_QuorlNR(p); },
     [](RecordSets& r, int s) {
       // The NR file leaves the second configuration record untouched.
       return std::vector<Rec>{R(r.QuorlNRConfig[s], 1000), R(r.QuorlNRParams[s], 2000),
                               R(r.QuorlNRConfig2[s], kQ)};
     },
     {}, {}, {"6:params", "6:config"}, true, true},
    {"QuorlNR2", "quorlnr2.pgm", [] {}, WritePgm_QuorlNR2, [](auto& p, int16_t) { return ReadPgm_QuorlNR2(p); },
     [](RecordSets& r, int s) {
       // The reverse of QuorlNR: here the first configuration record must stay untouched and the
       // driver receives config2.
       return std::vector<Rec>{R(r.QuorlNRConfig2[s], 1000), R(r.QuorlNRParams[s], 2000),
                               R(r.QuorlNRConfig[s], kQ)};
     },
     {}, {}, {"6:params", "6:config2"}, true, true},
    {"QuorlDP8", "quorldp8.pgm", [] {}, WritePgm_QuorlDP8, [](auto& p, int16_t) { return ReadPgm_QuorlDP8(p); },
     [](RecordSets& r, int s) { return std::vector<Rec>{R(r.QuorlDP8Config[s], 1000), R(r.QuorlDP8Params[s], 2000)}; },
     {}, {}, {"7:params", "7:config"}, true, true},
    {"Veltra8", "veltra8.pgm", [] {}, WritePgm_Veltra8, ReadPgm_Veltra8,
     [](RecordSets& r, int s) { return std::vector<Rec>{R(r.Veltra8Config[s], 1000), R(r.Veltra8Params[s], 2000)}; },
     {"AlgVer_Major", "AlgVer_Minor", "VC_pos"}, {"Cal_Input", "Mic_Cal", "Dir_Spacing"},
     {"8:params", "8:config"}, true, true},
    {"FerrinNew", "ferrin_new.pgm", [] {}, WritePgm_Ferrin, ReadPgm_Ferrin,
     [](RecordSets& r, int s) {
       // The autosave flag and start-volume records are read too, and the read calls the vcstart
       // driver.
       return std::vector<Rec>{R(r.FerrinConfig[s], 1000), R(r.FerrinParams[s], 2000),
                               R(r.AutoSaveFlag[s], 31), R(r.FerrinVcStart[s], 32)};
     },
     {"AlgVer_Major", "AlgVer_Minor"}, {"Cal_Input", "Mic_Cal"},
     {"9:params", "9:config", "9:vcstart"}, true, true},
    {"FerrinOrig", "ferrin_orig.pgm", [] { faderon::State().OrigPgmFormat = true; },
     WritePgm_Ferrin, ReadPgm_Ferrin,
     [](RecordSets& r, int s) {
       // The same records as FerrinNew; reads_zero turns a pattern value into a word index: a
       // field at byte 40 is word 20, value 1020.
       return std::vector<Rec>{R(r.FerrinConfig[s], 1000), R(r.FerrinParams[s], 2000),
                               R(r.AutoSaveFlag[s], 31), R(r.FerrinVcStart[s], 32)};
     },
     {"AlgVer_Major", "AlgVer_Minor"}, {"Cal_Input", "Mic_Cal"},
     {"9:params", "9:config", "9:vcstart"}, true, true,
     // The original style lacks EnableHPmode, AutoSave and VC_StartupVol.
     {1000 + offsetof(ferrin::Ferrin_Config, EnableHPmode) / 2, 31, 32}},
    {"Kelvade450", "kelvade450.pgm", [] {}, WritePgm_Klvd450, ReadPgm_Klvd450,
     [](RecordSets& r, int s) { return std::vector<Rec>{R(r.Klvd450Config[s], 1000), R(r.Klvd450Params[s], 2000)}; },
     {"T1_POS", "T2_POS", "T3_POS", "VC_pos"}, {"Dir_Spacing", "Cal_Input", "Mic_Cal"}, {},
     false, false},
    {"Veltra4", "veltra4.pgm", [] {}, WritePgm_Veltra4, ReadPgm_Veltra4,
     [](RecordSets& r, int s) { return std::vector<Rec>{R(r.Veltra4Config[s], 1000), R(r.Veltra4Params[s], 2000)}; },
     {}, {"Cal_Input", "Mic_Cal", "Dir_Spacing"}, {}, false, false},
    {"Veltra6ClassicV2", "veltra6_classic_v2.pgm", [] {},
     [](auto& p) { return WritePgm_Veltra6(p, 1); }, ReadPgm_Veltra6,
     [](RecordSets& r, int s) {
       // The classic layout leaves the high/low parameters untouched.
       return std::vector<Rec>{R(r.Veltra6Config[s], 1000), R(r.Veltra6Params[s], 2000),
                               R(r.AutoSaveFlag[s], 31), R(r.Veltra6HighLowParams[s], kQ)};
     },
     {"ActiveProgram", "VcPosition"}, {"Cal_Input", "Mic_Cal", "Dir_Spacing"}, {}, false, false},
    {"Veltra6ClassicV1", "veltra6_classic_v1.pgm", [] { faderon::State().OrigPgmFormat = true; },
     [](auto& p) { return WritePgm_Veltra6(p, 1); }, ReadPgm_Veltra6,
     [](RecordSets& r, int s) {
       // A version-1 file has no AutoSave line: the flag reads 0, not the pattern.
       return std::vector<Rec>{R(r.Veltra6Config[s], 1000), R(r.Veltra6Params[s], 2000)};
     },
     {"ActiveProgram", "VcPosition"}, {"Cal_Input", "Mic_Cal", "Dir_Spacing"}, {}, false, false},
    {"Veltra6HighLowV2", "veltra6_highlow_v2.pgm", [] { faderon::State().useHighLowParadigm = true; },
     [](auto& p) { return WritePgm_Veltra6(p, 2); }, ReadPgm_Veltra6,
     [](RecordSets& r, int s) {
       // In the high/low layout both parameter records are read, the high/low one carrying base
       // 2000 and the ordinary one base 3000.
       return std::vector<Rec>{R(r.Veltra6Config[s], 1000), R(r.Veltra6HighLowParams[s], 2000),
                               R(r.AutoSaveFlag[s], 31), R(r.Veltra6Params[s], 3000)};
     },
     {"ActiveProgram", "VcPosition"}, {"Cal_Input", "Mic_Cal", "Dir_Spacing"}, {}, false, false},
    {"Veltra6HighLowV1", "veltra6_highlow_v1.pgm",
     [] {
       // Both flags together select the version-1 high/low layout written by WritePgm_Veltra6V1.
       faderon::State().useHighLowParadigm = true;
       faderon::State().OrigPgmFormat = true;
     },
     [](auto& p) { return WritePgm_Veltra6V1(p, 2); }, ReadPgm_Veltra6,
     [](RecordSets& r, int s) {
       // The autosave flag is not listed, so this case neither fills nor checks it.
       return std::vector<Rec>{R(r.Veltra6Config[s], 1000), R(r.Veltra6HighLowParams[s], 2000),
                               R(r.Veltra6Params[s], 3000)};
     },
     {"ActiveProgram", "VcPosition"}, {"Cal_Input", "Mic_Cal", "Dir_Spacing"}, {}, false, false},
};

class RoundTrip : public pgmtest::ProgramFileTest,
                  public ::testing::WithParamInterface<Case> {};

// Writes the pattern, compares the bytes with the fixture, then reads the file back twice
// (calibration 0 and 1) and checks every covered word of the right side, then checks that the left
// side is untouched.
TEST_P(RoundTrip, FileMatchesFixtureAndReadsBack) {
  const Case& c = GetParam();
  // Must precede fill and write, since the flags it sets choose the layout.
  c.setup();
  faderon::State().ActiveEar = 1;
  RecordSets& records = faderon::Records();
  // Pattern fill of the right side's records.
  auto fill = [&](bool pattern) {
    for (const Rec& r : c.records(records, 1)) {
      auto* bytes = static_cast<unsigned char*>(r.ptr);
      for (size_t w = 0; w < r.size / 2; ++w) {
        // Word 3 of a base-1000 record holds 1003; the reset fill and kQ records get kQ.
        const int16_t v =
            static_cast<int16_t>(pattern && r.base != kQ ? r.base + static_cast<int>(w) : kQ);
        std::memcpy(bytes + 2 * w, &v, 2);
      }
    }
  };
  fill(true);

  const std::string path = Path("out.pgm");
  ASSERT_EQ(c.write(path), PgmResult::Done);
  const std::string expected = pgmtest::ReadBytes(pgmtest::FixtureDir() / c.fixture);
  // ReadBytes yields an empty string when the fixture cannot be opened.
  ASSERT_FALSE(expected.empty()) << c.fixture;
  EXPECT_EQ(pgmtest::ReadBytes(path), expected) << c.fixture;
  EXPECT_TRUE(messages.empty());

  // Built from the fixture, so the keys come from the documented tables and not from the writer's
  // output.
  const auto pairs = PairsByValue(expected);
  for (int16_t calibration : {int16_t{0}, int16_t{1}}) {
    SCOPED_TRACE(calibration);
    // Resets every right-side word to kQ so that only the read can change them.
    fill(false);
    calls.clear();
    redraws = 0;
    // A marker value: the read either keeps it or resets it to 0.
    faderon::State().CurrentProgram = 3;
    ASSERT_EQ(c.read(path, calibration), PgmResult::Done);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(redraws, c.redraw ? 1 : 0);
    EXPECT_EQ(faderon::State().CurrentProgram, c.resets_program ? 0 : 3);
    for (const Rec& r : c.records(records, 1)) {
      for (size_t w = 0; w < r.size / 2; ++w) {
        const int p = r.base + static_cast<int>(w);
        // kQ records never match a file value, so they fall to the untouched check.
        auto it = r.base == kQ ? pairs.end() : pairs.find(p);
        // For example, Veltra8's Mic_Cal with calibration 0 is not read and must stay kQ.
        bool read = it != pairs.end() && !c.not_read.count(it->second) &&
                    (calibration || !c.calibration.count(it->second));
        const int16_t got = pgmtest::WordAt(r.ptr, w);
        // reads_zero takes precedence: those keys are absent from the file, yet the read stores 0.
        if (r.base != kQ && c.reads_zero.count(p)) {
          EXPECT_EQ(got, 0) << "word " << w << " of record base " << r.base;
        } else if (read) {
          EXPECT_EQ(got, p) << "key " << it->second;
        } else if (got != kQ) {
          ADD_FAILURE() << "word " << w << " of record base " << r.base << " changed to " << got
                        << (it != pairs.end() ? " by key " + it->second : std::string());
        }
      }
    }
  }
  // The left side was never touched.
  for (const Rec& r : c.records(records, 0)) {
    // SetUp value-initialises the records, and the fill and read touch only side 1, so every
    // left-side word must still be 0.
    for (size_t w = 0; w < r.size / 2; ++w) ASSERT_EQ(pgmtest::WordAt(r.ptr, w), 0);
  }
}

// Test names come from Case::name, so names must be unique and contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(EveryFormat, RoundTrip, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
