// The view copies on records filled with distinct sentinels, and the section words of the
// outcome texts.
#include <gtest/gtest.h>

#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "screenkit/fitting_screen.h"
#include "veltra6_screen/views.h"

#include <cstddef>
#include <cstring>

using namespace veltra6screen;

namespace {

// Fills the record word by word with base, base + 1 and so on, float fields included, so every
// 16-bit word differs and a field copied from the wrong place shows; with base 1000, word 3 holds
// 1003.
template <class R>
R sentinels(int16_t base) {
  R r{};
  auto* w = reinterpret_cast<int16_t*>(&r);
  for (size_t i = 0; i < sizeof r / 2; ++i) w[i] = static_cast<int16_t>(base + i);
  return r;
}

// Program p of a per-program field at `offset`.
int16_t at(const void* record, size_t offset, int p) {
  int16_t v;
  // memcpy reads without assuming int16_t alignment; program p lies 2p bytes past the field, so
  // program 3 is at offset + 6.
  std::memcpy(&v, static_cast<const char*>(record) + offset + 2 * p, 2);
  return v;
}

// With the flag false only program 2 of each per-program array moves; the other programs keep the
// destination's sentinels, while ActiveProgram and VcPosition are copied.
TEST(Veltra6ViewCopies, OneProgramCopiesSharedFieldsOnly) {
  const auto classic = sentinels<Veltra6_ParamsClassic>(1000);
  // Distinct bases tell source values (from 1000) apart from untouched ones (from -2000).
  const auto before = sentinels<Veltra6_ParamsHighLowGain>(-2000);
  auto highLow = before;
  ASSERT_TRUE(CopyClassicToHighLow(classic, highLow, false, 2));
  EXPECT_EQ(highLow.ActiveProgram, classic.ActiveProgram);
  EXPECT_EQ(highLow.VcPosition, classic.VcPosition);
  for (int p = 0; p < 5; ++p) {
    const bool copied = p == 2;
    EXPECT_EQ(highLow.BEQ1_gain[p], copied ? classic.BEQ1_gain[p] : before.BEQ1_gain[p]) << p;
    EXPECT_EQ(highLow.C6_ExpTK[p], copied ? classic.C6_ExpTK[p] : before.C6_ExpTK[p]) << p;
    EXPECT_EQ(highLow.C3_MPO[p], copied ? classic.C3_MPO[p] : before.C3_MPO[p]) << p;
    EXPECT_EQ(highLow.C1_TK[p], copied ? classic.C1_TK[p] : before.C1_TK[p]) << p;
    EXPECT_EQ(highLow.Noise_Reduction[p], copied ? classic.Noise_Reduction[p] : before.Noise_Reduction[p]);
    EXPECT_EQ(highLow.TimeConstants6[p], copied ? classic.TimeConstants6[p] : before.TimeConstants6[p]);
  }
  // The High/Low view's own fields (gains, minima, float ratios, padding) are untouched.
  const size_t from = offsetof(Veltra6_ParamsHighLowGain, C1_HighGain);
  const size_t to = offsetof(Veltra6_ParamsHighLowGain, C1_MPO);
  EXPECT_EQ(0, std::memcmp(reinterpret_cast<const char*>(&highLow) + from,
                           reinterpret_cast<const char*>(&before) + from, to - from));
}

// With the flag true all five programs are copied, but the ratio block keeps the Classic record's
// old values.
TEST(Veltra6ViewCopies, AllProgramsBackToClassicKeepTheRatioCodes) {
  const auto highLow = sentinels<Veltra6_ParamsHighLowGain>(500);
  const auto before = sentinels<Veltra6_ParamsClassic>(-7000);
  auto classic = before;
  ASSERT_TRUE(CopyHighLowToClassic(highLow, classic, true, 0));
  for (int p = 0; p < 5; ++p) {
    EXPECT_EQ(classic.BEQ12_gain[p], highLow.BEQ12_gain[p]);
    EXPECT_EQ(classic.preamp_gain1[p], highLow.preamp_gain1[p]);
    EXPECT_EQ(classic.C4_MPO[p], highLow.C4_MPO[p]);
    EXPECT_EQ(at(&classic, offsetof(Veltra6_ParamsClassic, Exp_Release), p),
              at(&highLow, offsetof(Veltra6_ParamsHighLowGain, Exp_Release), p));
  }
  // Compares six C1_Ratio-sized arrays, from C1_Ratio on, with the untouched copy.
  EXPECT_EQ(0, std::memcmp(classic.C1_Ratio, before.C1_Ratio, sizeof classic.C1_Ratio * 6));
  EXPECT_EQ(classic.VcPosition, highLow.VcPosition);
}

TEST(Veltra6ViewCopies, RefuseASideOrProgramOutOfRange) {
  // The wrappers work on the process-wide records and state, so both start fresh.
  faderon::Records() = faderon::RecordSets{};
  faderon::State() = faderon::ProcessState{};
  auto& r = faderon::Records();
  r.Veltra6Params[0] = sentinels<Veltra6_ParamsClassic>(1);
  const auto before = r.Veltra6HighLowParams[0];
  // Sides 2 and -1, then current programs -1 and 5, are refused, and the High/Low record must stay
  // byte-for-byte as it was.
  EXPECT_FALSE(copy_classic_to_highlow(2, true));
  EXPECT_FALSE(copy_highlow_to_classic(-1, false));
  for (int16_t program : {int16_t{-1}, int16_t{5}}) {
    faderon::State().CurrentProgram = program;
    EXPECT_FALSE(copy_classic_to_highlow(0, false)) << program;
  }
  EXPECT_EQ(0, std::memcmp(&before, &r.Veltra6HighLowParams[0], sizeof before));
  faderon::State().CurrentProgram = 4;
  EXPECT_TRUE(copy_classic_to_highlow(0, false));
  EXPECT_EQ(r.Veltra6HighLowParams[0].matrix_gain[4], r.Veltra6Params[0].matrix_gain[4]);
  // Only program 4 moved; program 3 keeps the zero of the reset records.
  EXPECT_EQ(r.Veltra6HighLowParams[0].matrix_gain[3], 0);
}

// Reading and writing separate the asked sections with commas and end with a blank; locking Config
// and MDA joins them with "and"; Params is worded Programs.
TEST(Veltra6SectionWords, NameTheSectionsAsked) {
  using screenkit::DeviceOp;
  using screenkit::Section;
  using screenkit::Sections;
  // The sections are asked in a fixed order, Params, Config, Mda, and each word's separator
  // depends on the whole asked set.
  auto text = [](DeviceOp op, Sections asked) {
    QString t;
    for (Section s : {Section::Params, Section::Config, Section::Mda})
      if (asked.has(s)) t += screenkit::sectionWord(op, s, asked);
    return t;
  };
  EXPECT_EQ(text(DeviceOp::Read, {true, true, false}), "Programs, Config ");
  EXPECT_EQ(text(DeviceOp::Read, {true, false, false}), "Programs ");
  EXPECT_EQ(text(DeviceOp::Read, {false, true, true}), "Config, MDA ");
  EXPECT_EQ(text(DeviceOp::Write, {true, true, true}), "Programs, Config, MDA ");
  EXPECT_EQ(text(DeviceOp::Lock, {false, true, true}), "Config and MDA ");
  EXPECT_EQ(text(DeviceOp::Write, {false, false, true}), "MDA ");
  EXPECT_EQ(text(DeviceOp::Write, {false, true, false}), "Config ");
}

}  // namespace
