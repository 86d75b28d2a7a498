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
