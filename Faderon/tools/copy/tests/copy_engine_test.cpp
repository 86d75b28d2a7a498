// The copy engine over Faderon's records, one table of platform codes, records filled with
// distinct bytes so that any stray or missing byte shows.
#include <gtest/gtest.h>

#include "copy_tool/copy_engine.h"
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "programfiles/program_files.h"

#include <cstring>
#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>

using namespace faderon;
using namespace faderon::tools;

namespace {

template <class T>
std::span<const unsigned char> bytesOf(const T& x) {
  return {reinterpret_cast<const unsigned char*>(&x), sizeof(T)};
}

// Where a platform's working parameter record of a side lies, and its program slots (element
// = parameter x slots + slot, 16 bits each, from `first`).
struct ParamsShape {
  int16_t code;
  std::function<std::span<const unsigned char>(int side)> params;
  int first;
  int count;
  int slots;
};

const ParamsShape kShapes[] = {
    {1, [](int s) { return bytesOf(Records().ZK1Params[s]); }, 0, 29, 4},
    {2, [](int s) { return bytesOf(Records().ZK2Params[s]); }, 0, 27, 4},
    {3, [](int s) { return bytesOf(Records().ZK3Params[s]); }, 0, 27, 4},
    {4, [](int s) { return bytesOf(Records().BriskoParams[s]); }, 0, 27, 5},
    {5, [](int s) { return bytesOf(Records().QuorlParams[s]); }, 0, 25, 5},
    {6, [](int s) { return bytesOf(Records().FerrinParams[s]); }, 0, 43, 5},
    {7, [](int s) { return bytesOf(Records().QuorlNRParams[s]); }, 0, 26, 5},
    {9, [](int s) { return bytesOf(Records().KelvadeParams[s]); }, 0, 26, 5},
    {11, [](int s) { return bytesOf(Records().Klvd450Params[s]); }, 0, 28, 5},
    {12, [](int s) { return bytesOf(Records().Veltra6Params[s]); },
     static_cast<int>(offsetof(Veltra6_ParamsClassic, BEQ1_gain)), 53, 5},
    {13, [](int s) { return bytesOf(Records().Veltra4Params[s]); }, 0, 27, 5},
    {14, [](int s) { return bytesOf(Records().Veltra8Params[s]); }, 0, 43, 5},
};

class CopyEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    State() = ProcessState{};
    auto* b = reinterpret_cast<unsigned char*>(&Records());
    for (size_t i = 0; i < sizeof(RecordSets); ++i) b[i] = static_cast<unsigned char>(i * 7 + i / 251 + 1);
    // The Quorl-line and Kelvade 150 configuration copies write CoilPGM 4.
    for (int s = 0; s < 2; ++s) {
      Records().QuorlConfig[s].CoilPGM = Records().QuorlNRConfig[s].CoilPGM = 4;
      Records().QuorlNRConfig2[s].CoilPGM = Records().KelvadeConfig[s].CoilPGM = 4;
    }
    // Each side as a read leaves it: within its platform's limits (a copy keeps it there).
    for (const int16_t code : {1, 2, 3, 6, 11})
      for (int16_t s = 0; s < 2; ++s) (void)programfiles::CutToFileLimits(code, s);
  }
  static std::unique_ptr<RecordSets> copyOfRecords() { return std::make_unique<RecordSets>(Records()); }
  static bool same(const RecordSets& a) { return std::memcmp(&a, &Records(), sizeof(RecordSets)) == 0; }
};

TEST_F(CopyEngine, ProgramCopyChangesExactlyTheToSlot) {
  for (const ParamsShape& p : kShapes) {
    SetUp();
    const int side = 1, from = 1, to = p.slots - 1;
    const auto before = copyOfRecords();
    const std::span<const unsigned char> now = p.params(side);
    const size_t base = static_cast<size_t>(now.data() - reinterpret_cast<const unsigned char*>(&Records()));
    const auto* old = reinterpret_cast<const unsigned char*>(before.get()) + base;
    ASSERT_TRUE(CopyProgramWithinSide(p.code, side, from, static_cast<int16_t>(to))) << p.code;
    size_t changed = 0;
    for (size_t i = 0; i < sizeof(RecordSets); ++i) {
      const bool differs = reinterpret_cast<const unsigned char*>(&Records())[i] !=
                           reinterpret_cast<const unsigned char*>(before.get())[i];
      if (!differs) continue;
      ++changed;
      ASSERT_TRUE(i >= base && i < base + now.size()) << "code " << p.code << " byte " << i;
      const size_t element = (i - base - p.first) / 2;
      ASSERT_EQ(static_cast<int>(element % p.slots), to) << "code " << p.code;
    }
    size_t differing = 0;  // bytes of the To slot that the From slot held otherwise
    for (int param = 0; param < p.count; ++param) {
      const size_t t = p.first + 2 * (param * p.slots + to), f = p.first + 2 * (param * p.slots + from);
      EXPECT_EQ(std::memcmp(now.data() + t, old + f, 2), 0) << "code " << p.code << " param " << param;
      differing += static_cast<size_t>(old[t] != old[f]) + static_cast<size_t>(old[t + 1] != old[f + 1]);
    }
    EXPECT_EQ(changed, differing) << p.code;
    EXPECT_GT(differing, size_t{0}) << p.code;
    // A slot out of range copies nothing.
    const auto kept = copyOfRecords();
    EXPECT_FALSE(CopyProgramWithinSide(p.code, side, 0, static_cast<int16_t>(p.slots)));
    EXPECT_TRUE(same(*kept)) << p.code;
  }
}

TEST_F(CopyEngine, WholeSideCopyThenUndoReturnsToTheSnapshot) {
  for (int16_t code = 1; code <= 14; ++code) {
    SetUp();
    SnapshotSides(code);
    const auto opened = copyOfRecords();
    const bool copies = HasCopyRoutines(code);
    EXPECT_EQ(CopyWholeSide(code, 0, 1), copies) << code;
    EXPECT_EQ(!same(*opened), copies) << code;
    EXPECT_EQ(CopyWholeSide(code, 1, 0), copies) << code;
    RestoreSides(code);
    EXPECT_TRUE(same(*opened)) << code;
  }
}

TEST_F(CopyEngine, CodesWithoutCopyRoutinesChangeNothing) {
  for (const int16_t code : {0, 8, 10, 15, -1}) {
    SetUp();
    const auto before = copyOfRecords();
    EXPECT_FALSE(HasCopyRoutines(code));
    SnapshotSides(code);
    EXPECT_FALSE(CopyWholeSide(code, 0, 1));
    EXPECT_FALSE(CopyProgramWithinSide(code, 0, 0, 1));
    RestoreSides(code);
    EXPECT_TRUE(same(*before)) << code;
  }
}

TEST_F(CopyEngine, SideCopyKeepsTheTargetsManufacturerWordsAlsoInTheSecondQuorlNRRecord) {
  const auto before = copyOfRecords();
  ASSERT_TRUE(CopyWholeSide(7, 0, 1));
  const quorlnr::QuorlNR_Config2& right = Records().QuorlNRConfig2[1];
  const quorlnr::QuorlNR_Config2& was = before->QuorlNRConfig2[1];
  EXPECT_EQ(right.number_of_programs, Records().QuorlNRConfig2[0].number_of_programs);
  EXPECT_EQ(right.ATC, Records().QuorlNRConfig2[0].ATC);
  EXPECT_EQ(right.CoilPGM, 4);
  EXPECT_EQ(right.MANF_ID, was.MANF_ID);
  EXPECT_EQ(right.reserved1, was.reserved1);
  EXPECT_EQ(right.reserved4, was.reserved4);
  EXPECT_EQ(right.MANF_reserve_1, was.MANF_reserve_1);
  EXPECT_EQ(right.MANF_reserve_10, was.MANF_reserve_10);
  EXPECT_EQ(Records().QuorlNRConfig[1].MANF_ID, before->QuorlNRConfig[1].MANF_ID);

  // Snapshot and undo put a side's own second record back whole.
  SnapshotSides(7);
  Records().QuorlNRConfig2[1].MANF_ID = 99;
  RestoreSides(7);
  EXPECT_EQ(Records().QuorlNRConfig2[1].MANF_ID, was.MANF_ID);
}

// The kept bytes (the target aid's calibration words) hold through a side copy and a program
// copy; the words next to them are copied.
TEST_F(CopyEngine, KeptBytesStayThroughEveryCopy) {
  auto& right = Records().Veltra8Config[1];
  const KeptBytes kept{std::span<uint8_t>(reinterpret_cast<uint8_t*>(&right.Mic_Cal), sizeof right.Mic_Cal)};
  const int16_t mic = right.Mic_Cal;
  ASSERT_NE(Records().Veltra8Config[0].Mic_Cal, mic);
  ASSERT_TRUE(CopyWholeSide(14, 0, 1, kept));
  EXPECT_EQ(right.Mic_Cal, mic);
  EXPECT_EQ(right.Cal_Input, Records().Veltra8Config[0].Cal_Input);

  auto& params = Records().Klvd450Params[1];
  const KeptBytes calibration{
      std::span<uint8_t>(reinterpret_cast<uint8_t*>(&params.Cal_Input), sizeof params.Cal_Input),
      std::span<uint8_t>(reinterpret_cast<uint8_t*>(&params.Mic_Cal), sizeof params.Mic_Cal)};
  const kelvade450::Kelvade450_Params before = params;
  ASSERT_TRUE(CopyProgramWithinSide(11, 1, 0, 2, calibration));
  EXPECT_EQ(std::memcmp(params.Cal_Input, before.Cal_Input, sizeof params.Cal_Input), 0);
  EXPECT_EQ(std::memcmp(params.Mic_Cal, before.Mic_Cal, sizeof params.Mic_Cal), 0);
  EXPECT_EQ(params.matrix_gain[2], params.matrix_gain[0]);
}

// In the High/Low view a Veltra6 copy moves the High/Low record with the Classic one: a program
// copy sets the To slot of each of its arrays (the ratios 32 bits wide) and nothing else; undo
// puts both records of both sides back.
TEST_F(CopyEngine, Veltra6HighLowViewCopiesItsRecordToo) {
  State().useHighLowParadigm = true;
  SnapshotSides(12);
  const auto opened = copyOfRecords();
  const Veltra6_ParamsHighLowGain was = Records().Veltra6HighLowParams[0];
  ASSERT_TRUE(CopyProgramWithinSide(12, 0, 1, 3));
  const Veltra6_ParamsHighLowGain& h = Records().Veltra6HighLowParams[0];
  EXPECT_EQ(h.BEQ1_gain[3], was.BEQ1_gain[1]);
  EXPECT_EQ(h.C6_HighGainMin[3], was.C6_HighGainMin[1]);
  EXPECT_EQ(std::memcmp(&h.C1_Ratio[3], &was.C1_Ratio[1], 4), 0);
  EXPECT_EQ(std::memcmp(&h.C6_Ratio[3], &was.C6_Ratio[1], 4), 0);
  EXPECT_EQ(h.C1_LowGain[3], was.C1_LowGain[1]);
  EXPECT_EQ(h.TimeConstants6[3], was.TimeConstants6[1]);
  size_t changed = 0;
  for (size_t i = 0; i < sizeof h; ++i)
    changed += reinterpret_cast<const uint8_t*>(&h)[i] != reinterpret_cast<const uint8_t*>(&was)[i];
  EXPECT_EQ(changed, size_t{2 * 30 + 4 * 6 + 2 * 35});
  EXPECT_EQ(Records().Veltra6Params[0].C1_Ratio[3], opened->Veltra6Params[0].C1_Ratio[1]);

  ASSERT_TRUE(CopyWholeSide(12, 0, 1));
  // Every array; the pad and the aid-wide words stay.
  const auto& r = Records().Veltra6HighLowParams[1];
  EXPECT_EQ(std::memcmp(&r.BEQ1_gain, &h.BEQ1_gain, offsetof(Veltra6_ParamsHighLowGain, pad_302) - 2), 0);
  EXPECT_EQ(std::memcmp(&r.C1_Ratio, &h.C1_Ratio,
                        offsetof(Veltra6_ParamsHighLowGain, VcPosition) - offsetof(Veltra6_ParamsHighLowGain, C1_Ratio)),
            0);
  EXPECT_EQ(r.pad_302, opened->Veltra6HighLowParams[1].pad_302);
  EXPECT_EQ(r.VcPosition, opened->Veltra6HighLowParams[1].VcPosition);
  RestoreSides(12);
  EXPECT_TRUE(same(*opened));

  // The Classic view leaves the High/Low record alone.
  State().useHighLowParadigm = false;
  ASSERT_TRUE(CopyWholeSide(12, 1, 0));
  EXPECT_EQ(std::memcmp(&Records().Veltra6HighLowParams, &opened->Veltra6HighLowParams,
                        sizeof opened->Veltra6HighLowParams), 0);
}

TEST_F(CopyEngine, SetupComesFromEachPlatformsProgramCountAndAtcWord) {
  Records().BriskoConfig[1] = {};
  Records().BriskoConfig[1].number_of_programs = 2;
  Records().BriskoConfig[1].Auto_Tcoil = 1;
  EXPECT_EQ(CopySetupOf(4, 1), (CopySideSetup{2, 1}));
  Records().Veltra6Config[0].number_of_programs = 1;
  Records().Veltra6Config[0].Auto_Telecoil_Enable = 0;
  EXPECT_EQ(CopySetupOf(12, 0), (CopySideSetup{1, 0}));
  Records().Veltra8Config[0].number_of_programs = 3;
  Records().Veltra8Config[0].ATC = 1;
  EXPECT_EQ(CopySetupOf(14, 0), (CopySideSetup{3, 1}));
  Records().QuorlDP8Config[1].number_of_programs = 0;
  Records().QuorlDP8Config[1].ATC = 1;
  EXPECT_EQ(CopySetupOf(8, 1), (CopySideSetup{0, 1}));

  // QuorlNR: firmware major 2 or more reads the second record.
  Records().QuorlNRConfig[1].number_of_programs = 1;
  Records().QuorlNRConfig[1].ATC = 0;
  Records().QuorlNRConfig2[1].number_of_programs = 3;
  Records().QuorlNRConfig2[1].ATC = 1;
  State().AmpVersion = {2, 0, 1, 9};  // left 2.0, right 1.9
  EXPECT_EQ(CopySetupOf(7, 1), (CopySideSetup{1, 0}));
  State().AmpVersion = {1, 0, 2, 0};
  EXPECT_EQ(CopySetupOf(7, 1), (CopySideSetup{3, 1}));

  // No ATC word on ZK1-ZK3 and Kelvade450; nothing at all for codes without a type.
  for (const int16_t code : {1, 2, 3, 11}) EXPECT_EQ(CopySetupOf(code, 0).atc, 0) << code;
  Records().Klvd450Config[0].number_of_programs = 2;
  EXPECT_EQ(CopySetupOf(11, 0).programs, 2);
  for (const int16_t code : {0, 10, 15}) EXPECT_EQ(CopySetupOf(code, 0), CopySideSetup{}) << code;
}

TEST_F(CopyEngine, OptionsFollowProgramCountAtcAndPresence) {
  using O = std::array<bool, 5>;
  struct Case {
    bool present;
    CopySideSetup setup;
    O want;
  };
  const Case cases[] = {
      {true, {0, 0}, O{true, false, false, false, false}},
      {true, {1, 0}, O{true, true, false, false, false}},
      {true, {1, 1}, O{true, true, false, false, true}},
      {true, {3, 0}, O{true, true, true, true, false}},
      {true, {4, 1}, O{true, true, true, true, true}},
      {true, {2, 2}, O{true, true, true, false, false}},  // ATC only for the flag 1
      {false, {3, 1}, O{}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CopyOptionsEnabled(c.present, c.setup), c.want) << c.setup.programs << " " << c.setup.atc;
}

TEST_F(CopyEngine, AmplifierTypeCaptions) {
  struct Case {
    int16_t code, circuit;
    std::string caption;
    int size;
  };
  const Case cases[] = {
      {1, 0, "Mirabel 2C or 2CT", 10}, {3, 0, "Mirabel NR or NR+", 10}, {6, 0, "Ferrin", 12},
      {6, 70, "Tamsel", 12},          {8, 0, "Quorl DP8", 12},         {11, 0, "Kelvade 450", 12},
      {14, 70, "Veltra 8", 12},       {10, 0, "Unknown Amp", 12},      {0, 0, "Unknown Amp", 12},
  };
  for (const Case& c : cases) {
    const AmpType t = CopyAmpType(c.code, c.circuit);
    EXPECT_EQ(t.caption, c.caption) << c.code;
    EXPECT_EQ(t.fontSize, c.size) << c.code;
  }
}

// A pair of a Ferrin and a Tamsel aid (circuit type 70): the Ferrin input list shows the
// adaptive inputs 7-9, the Tamsel list has none. A copy onto a side leaves it within its own
// limits: what the Tamsel side cannot show becomes MIC1 (0), as its read takes it, and each one
// is named in the read's words; the Ferrin side keeps what it is given.
TEST_F(CopyEngine, ACopyLeavesTheSideCopiedIntoWithinItsOwnLimits) {
  using Inputs = std::array<int16_t, 5>;
  const Inputs ferrin{7, 8, 9, 13, 3}, tamsel{3, 0, 10, 13, 1};
  auto named = [](std::initializer_list<std::pair<int, int>> cut) {
    std::string out;
    for (const auto& [value, program] : cut)
      out += (out.empty() ? "" : "\r") + std::string("\"input_mux\" = ") + std::to_string(value) + " in program " +
             std::to_string(program) + ", where 0 to 6 and 10 to 13 are allowed: read as 0";
    return out;
  };
  struct Case {
    const char* path;
    std::array<int16_t, 2> circuit;  // left, right
    std::array<Inputs, 2> held;      // input_mux of each side's programs before the copy
    int source, target;              // one side: program `from` over program `to` there
    int16_t from, to;
    Inputs got;                      // the target side's programs after the copy
    std::string named;
  };
  const Case cases[] = {
      {"whole side, Left (Ferrin) to Right (Tamsel)", {10, 70}, {ferrin, tamsel}, 0, 1, 0, 0, {0, 0, 0, 13, 3},
       named({{7, 1}, {8, 2}, {9, 3}})},
      {"whole side, Right (Ferrin) to Left (Tamsel)", {70, 10}, {tamsel, ferrin}, 1, 0, 0, 0, {0, 0, 0, 13, 3},
       named({{7, 1}, {8, 2}, {9, 3}})},
      {"whole side, Right (Tamsel) to Left (Ferrin)", {10, 70}, {ferrin, tamsel}, 1, 0, 0, 0, tamsel, ""},
      {"whole side, Ferrin to Ferrin", {10, 10}, {ferrin, tamsel}, 0, 1, 0, 0, ferrin, ""},
      // A Tamsel side holding an adaptive input (program 2): it goes nowhere.
      {"program 2 over 1 within the Tamsel side", {10, 70}, {ferrin, {3, 8, 10, 13, 1}}, 1, 1, 1, 0,
       {0, 0, 10, 13, 1}, named({{8, 1}, {8, 2}})},
      {"program 1 over 4 within the Ferrin side", {10, 70}, {ferrin, tamsel}, 0, 0, 0, 3, {7, 8, 9, 7, 3}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Records() = RecordSets{};
    State().CircuitType = c.circuit;
    for (int side = 0; side < 2; ++side) {
      Records().FerrinConfig[side].number_of_programs = 3;
      std::copy(c.held[side].begin(), c.held[side].end(), Records().FerrinParams[side].input_mux);
    }
    std::string corrected = "stale";
    const bool copied = c.source == c.target ? CopyProgramWithinSide(6, c.target, c.from, c.to, {}, &corrected)
                                             : CopyWholeSide(6, c.source, c.target, {}, &corrected);
    ASSERT_TRUE(copied);
    EXPECT_EQ(corrected, c.named);
    const int16_t* got = Records().FerrinParams[c.target].input_mux;
    EXPECT_EQ((Inputs{got[0], got[1], got[2], got[3], got[4]}), c.got);
    // Nothing is left that the side's read would correct.
    EXPECT_EQ(programfiles::CutToFileLimits(6, static_cast<int16_t>(c.target)).named, "");
  }
}

}  // namespace
