// The kit's trimmer mapping model on rows of its own: rows without a record word, an inverted
// row, and a click refused while its row is mapped elsewhere.
#include "screenkit/trimmer_map_model.h"

#include <gtest/gtest.h>

namespace {

using namespace screenkit;

TEST(TrimmerMapModelTest, RowsWithoutWordsAndAnInvertedRow) {
  TrimmerMapModel m({{1, TrimValue::Plain}, {6, TrimValue::Inverted}, {14, TrimValue::Plain}}, {1, 14, 6});
  int16_t highCut = 0, mpo = 2, threshold = 2;
  std::array<int16_t, 5> pos{0, 0, 3, 0, 0};
  bool thresholdWord = false;
  TrimMapWords w{[&](int row) -> int16_t* {
                   if (row == 1) return &highCut;
                   if (row == 14) return &mpo;
                   return row == 6 && thresholdWord ? &threshold : nullptr;
                 },
                 [&](int t) -> int16_t* { return t >= 1 && t <= 4 ? &pos[static_cast<size_t>(t)] : nullptr; }};
  // Without its word the threshold row is never decoded.
  std::vector<TrimFaderValue> values = m.decode(w);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].row, 14);
  EXPECT_EQ(values[0].value, 3);
  EXPECT_EQ(m.picture(2), 11);

  thresholdWord = true;
  m.directions = {0, 1, 0, 0};
  values = m.decode(w);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[1].row, 6);
  EXPECT_EQ(values[1].value, 3);  // 6 - 3, reversed 6 - 3
  EXPECT_EQ(m.parameterOf(2), 6);
  EXPECT_EQ(m.trimmerOfFader(6), 2);
  EXPECT_EQ(m.trimmerOfFader(14), 0);

  // A row mapped under trimmer 2 takes no other trimmer; a free one does.
  EXPECT_FALSE(m.clickParameter(w, 3, 14));
  EXPECT_TRUE(m.clickParameter(w, 3, 1));
  EXPECT_EQ(highCut, 3);
  EXPECT_FALSE(m.clickParameter(w, 3, 99));  // no such row
}

}  // namespace

namespace {

using namespace screenkit;

// A grid of three trimmers whose record holds halved positions and direction words, a further
// position word zeroed by assignments to trimmer 3, and a second record's map words.
struct ThreeTrimmerRecord {
  std::array<int16_t, 2> map{};     // rows 0 and 1
  std::array<int16_t, 2> mirror{};  // the second record's
  std::array<int16_t, 5> pos{};     // trimmers 1 to 3
  std::array<int16_t, 5> dir{};
  int16_t fourthPos = 0;
  TrimMapWords words() {
    TrimMapWords w;
    w.map = [this](int row) { return row == 0 || row == 1 ? &map[static_cast<size_t>(row)] : nullptr; };
    w.mirrorMap = [this](int row) { return row == 0 || row == 1 ? &mirror[static_cast<size_t>(row)] : nullptr; };
    w.position = [this](int t) { return t >= 1 && t <= 3 ? &pos[static_cast<size_t>(t)] : nullptr; };
    w.direction = [this](int t) { return t >= 1 && t <= 3 ? &dir[static_cast<size_t>(t)] : nullptr; };
    w.alsoZeroed = [this](int t) { return t == 3 ? &fourthPos : nullptr; };
    w.halvedPositions = true;
    return w;
  }
};

TEST(TrimmerMapModelTest, RecordOptionsOfAThreeTrimmerGrid) {
  TrimmerMapModel m({{0, TrimValue::Plain}, {1, TrimValue::Plain}}, {1, 0}, 3);
  ThreeTrimmerRecord r;
  // Map word 4 names no trimmer of the grid; halves go to the even neighbour; the direction is
  // read from its word; trimmer 4, without a word, keeps its own position.
  r.map = {4, 2};
  r.pos = {0, 0, 7, 0, 0};
  r.dir = {0, 0, 1, 0, 0};
  m.positions[3] = 5;
  std::vector<TrimFaderValue> values = m.decode(r.words());
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].row, 1);
  EXPECT_EQ(values[0].value, 2);  // 7 halved to 4, reversed
  EXPECT_EQ(m.positions[1], 4);
  EXPECT_EQ(m.positions[3], 5);
  EXPECT_EQ(m.directions[1], 1);
  EXPECT_EQ(m.trimmerOfFader(0), 0);
  EXPECT_TRUE(m.unassigned(1));
  EXPECT_FALSE(m.unassigned(4));  // no such trimmer on the grid
  EXPECT_FALSE(m.clickParameter(r.words(), 4, 0));

  // An assignment to trimmer 3 zeroes the further word; releases and assignments reach the
  // second record, the first fader of a trimmer goes with "Not Assigned".
  r.pos[3] = 6;
  r.fourthPos = 8;
  r.mirror = {0, 2};
  EXPECT_TRUE(m.clickParameter(r.words(), 3, 0));
  EXPECT_EQ(r.pos[3], 0);
  EXPECT_EQ(r.fourthPos, 0);
  EXPECT_EQ(r.map[0], 3);
  EXPECT_EQ(r.mirror[0], 3);
  r.pos[2] = 6;
  r.fourthPos = 8;
  m.clickNotAssigned(r.words(), 2);
  EXPECT_EQ(r.map[1], 0);
  EXPECT_EQ(r.mirror[1], 0);
  EXPECT_EQ(r.pos[2], 0);
  EXPECT_EQ(r.fourthPos, 8);

  // A fader the screen still shows in trimmer 1's colour is released with trimmer 1.
  m.adoptFader(1, 1);
  EXPECT_EQ(m.trimmerOfFader(1), 1);
  EXPECT_FALSE(m.marked(1, 1));
  r.mirror[1] = 1;
  m.clickNotAssigned(r.words(), 1);
  EXPECT_EQ(m.trimmerOfFader(1), 0);
  EXPECT_EQ(r.mirror[1], 0);
}

}  // namespace
