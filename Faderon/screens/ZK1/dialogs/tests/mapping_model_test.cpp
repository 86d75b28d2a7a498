// The mapping rules of the ZK1 user controls on a record alone: clicks, trimmer 2 out of use,
// and the decode of positions and directions into fader values and trimmer pictures.
#include "zk1_dialogs/trimmer_mapping_model.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zk1dialogs;

namespace {

// A record whose trimmer 3 holds "Low Channel - Ratio" at position 4.
zk::ZK_Config LcrOnTrimmer3(TrimmerMappingModel& m) {
  zk::ZK_Config c{};
  c.LCR_MAP = 3;
  c.trim_pos_3 = 4;
  m.decode(c);
  return c;
}

TEST(MappingModel, AClickOnARowMappedAnywhereChangesNothing) {
  TrimmerMappingModel m;
  zk::ZK_Config c = LcrOnTrimmer3(m);
  const zk::ZK_Config before = c;
  for (int t : {1, 3}) {
    EXPECT_FALSE(m.clickParameter(c, t, kRowLcRatio)) << t;
    EXPECT_EQ(0, std::memcmp(&before, &c, sizeof c)) << t;
    EXPECT_TRUE(m.marked(3, kRowLcRatio));
    EXPECT_FALSE(m.marked(t == 3 ? 1 : t, kRowLcRatio));
    EXPECT_TRUE(m.unassigned(1));
  }
}

TEST(MappingModel, ATrimmerGivenAnotherRowReleasesItsFormerParameter) {
  TrimmerMappingModel m;
  zk::ZK_Config c = LcrOnTrimmer3(m);
  EXPECT_EQ(m.trimmerOfFader(kRowLcRatio), 3);
  ASSERT_TRUE(m.clickParameter(c, 3, kRowHighCut));
  EXPECT_EQ(c.LCR_MAP, 0);
  EXPECT_EQ(c.trim_pos_3, 0);
  EXPECT_EQ(c.LPF_MAP, 3);
  EXPECT_EQ(m.trimmerOfFader(kRowLcRatio), 0);
  EXPECT_EQ(m.trimmerOfFader(kRowHighCut), 3);
  EXPECT_EQ(m.parameterOf(3), kRowHighCut);
  EXPECT_TRUE(m.indicatorShown(3));
  EXPECT_TRUE(m.marked(3, kRowHighCut));
  EXPECT_FALSE(m.marked(3, kRowLcRatio));
  EXPECT_FALSE(m.unassigned(3));
}

TEST(MappingModel, NotAssignedClearsTheTrimmerAndReleasesOnlyItsFirstFader) {
  TrimmerMappingModel m;
  zk::ZK_Config c{};
  c.trim_pos_4 = 5;
  m.decode(c);
  // An empty trimmer still loses its position.
  m.clickNotAssigned(c, 4);
  EXPECT_EQ(c.trim_pos_4, 0);
  EXPECT_TRUE(m.unassigned(4));

  // Two parameters on trimmer 1: the later word in the decode order names the indicator, and
  // only its fader carries the colour.
  c.HPFC_MAP = 1;
  c.MPO_MAP = 1;
  c.trim_pos_1 = 2;
  const std::vector<FaderValue> values = m.decode(c);
  EXPECT_TRUE(m.marked(1, kRowCorner));
  EXPECT_TRUE(m.marked(1, kRowMpo));
  EXPECT_EQ(m.parameterOf(1), kRowMpo);
  EXPECT_EQ(m.trimmerOfFader(kRowMpo), 1);
  EXPECT_EQ(m.trimmerOfFader(kRowCorner), 0);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].row, kRowCorner);
  EXPECT_EQ(values[0].value, 2);
  EXPECT_EQ(values[1].row, kRowMpo);
  EXPECT_EQ(values[1].value, 2);

  m.clickNotAssigned(c, 1);
  EXPECT_EQ(c.HPFC_MAP, 0);
  EXPECT_EQ(c.MPO_MAP, 0);
  EXPECT_EQ(m.trimmerOfFader(kRowMpo), 0);
  EXPECT_FALSE(m.indicatorShown(1));
}

TEST(MappingModel, FaderValuesAndPicturesFollowPositionAndDirection) {
  struct Case {
    int row;
    int trimmer;
    int16_t position;
    int16_t direction;
    int value;
    int picture;
  } cases[] = {
      {kRowCorner, 2, 2, 1, 4, 12},      // reversed: 6 - v
      {kRowSlope, 1, 2, 1, 1, 3},        // the slope: 3 - v, two pictures a step
      {kRowSlope, 1, 3, 0, 3, 1},        // the slope's last position shows picture 1
      {kRowGain, 3, 2, 0, 4, 19},        // trimmer gain: 6 - p
      {kRowGain, 3, 2, 1, 2, 19},        // reversed again
      {kRowHighCut, 3, 0, 0, 0, 21},     // position 0: the trimmer's seventh picture
      {kRowHighCut, 1, 6, 0, 6, 1},
      {kRowMpo, 4, 9, 0, 6, 22},         // beyond the trimmer's positions: shown clamped
      {kRowSlope, 2, 9, 0, 3, 8},
      {kRowHcRatio, 4, -3, 1, 6, 28},
  };
  for (const Case& k : cases) {
    TrimmerMappingModel m;
    zk::ZK_Config c{};
    *mapWord(c, k.row) = static_cast<int16_t>(k.trimmer);
    trimPositionWord(c, k.trimmer) = k.position;
    m.directions[static_cast<size_t>(k.trimmer - 1)] = k.direction;
    const std::vector<FaderValue> values = m.decode(c);
    ASSERT_EQ(values.size(), 1u) << k.row;
    EXPECT_EQ(values[0].value, k.value) << k.row << "/" << k.position;
    EXPECT_EQ(m.picture(k.trimmer), k.picture) << k.row << "/" << k.position;
    EXPECT_EQ(trimPositionWord(c, k.trimmer), k.position);  // the record keeps it
  }
}

TEST(MappingModel, MapWordsBeyondTheFourTrimmersAreUnassigned) {
  TrimmerMappingModel m;
  zk::ZK_Config c{};
  c.LPF_MAP = 7;
  c.HCR_MAP = -1;
  c.aux3 = 5;
  EXPECT_TRUE(m.decode(c).empty());
  for (int t = 1; t <= 4; ++t) {
    EXPECT_TRUE(m.unassigned(t)) << t;
    EXPECT_FALSE(m.indicatorShown(t)) << t;
  }
  EXPECT_EQ(c.LPF_MAP, 7);
  // A click clears only the words of its own trimmer.
  ASSERT_TRUE(m.clickParameter(c, 1, kRowMpo));
  EXPECT_EQ(c.LPF_MAP, 7);
  EXPECT_EQ(c.aux3, 5);
}

TEST(MappingModel, TrimmerTwoIsOutOfUseWithMoreProgramsOnCircuitTypes0And1) {
  struct Case {
    int16_t programs;
    int16_t circuit;
    bool out;
  } cases[] = {{0, 0, false}, {1, 0, true}, {3, 1, true}, {1, 2, false}, {1, 3, false}, {2, 50, false}};
  for (const Case& k : cases) {
    zk::ZK_Config c{};
    c.number_of_programs = k.programs;
    EXPECT_EQ(TrimmerMappingModel::trimmer2OutOfUse(c, k.circuit), k.out) << k.programs << "/" << k.circuit;
  }

  // Freeing trimmer 2 releases the first fader of its colour and unmarks its column; the
  // position stays.
  TrimmerMappingModel m;
  zk::ZK_Config c{};
  c.HPFO_MAP = 2;
  c.TG_MAP = 2;
  c.trim_pos_2 = 3;
  m.decode(c);
  EXPECT_EQ(m.trimmerOfFader(kRowGain), 2);
  m.freeTrimmer2(c);
  EXPECT_EQ(c.TG_MAP, 0);
  EXPECT_EQ(c.HPFO_MAP, 2);
  EXPECT_EQ(c.trim_pos_2, 3);
  EXPECT_TRUE(m.unassigned(2));
  EXPECT_FALSE(m.marked(2, kRowGain));
  EXPECT_FALSE(m.indicatorShown(2));
}

TEST(MappingModel, VolumeControlCellsAreMarkedAlone) {
  TrimmerMappingModel m;
  zk::ZK_Config c{};
  EXPECT_TRUE(m.vcMarked(0));
  m.clickVolumeControl(c, 2);
  EXPECT_EQ(c.VC_MAP, 2);
  EXPECT_FALSE(m.vcMarked(0));
  EXPECT_TRUE(m.vcMarked(2));
  m.showVolumeControl(9);
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(m.vcMarked(k)) << k;
}

}  // namespace
