// Volume-control kinds: settings and texts by position, and the fader they are applied to.
#include "formkit/fader.h"
#include "formkit/testing.h"
#include "screenkit/volume_control.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

using namespace screenkit;

// Map 1 steps 1.5 dB per position, 31 × 1.5 = 46.5; map 2 steps 1 dB up to position 20 and 2 dB
// after it, so position 31 gives 20 + 11 × 2 = 42.
TEST(VolumeControlKindTest, Zk1SettingsAndTexts) {
  struct Row {
    int16_t map;
    int position;
    float db;
    const char* text;
  } rows[] = {{1, 0, 0.0f, "0 dB"},    {1, 1, -1.5f, "-1.5 dB"},  {1, 31, -46.5f, "-46.5 dB"},
              {2, 20, -20.0f, "-20 dB"}, {2, 21, -22.0f, "-22 dB"}, {2, 31, -42.0f, "-42 dB"}};
  for (const Row& r : rows) {
    const VolumeControlKind* k = zk1VcKind(r.map);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->settingDb(r.position), r.db) << r.map << "/" << r.position;
    // A whole value is shown without a decimal, so 0 and -20 read "0 dB" and "-20 dB".
    EXPECT_EQ(k->settingText(k->settingDb(r.position)), QString::fromUtf8(r.text));
  }
  EXPECT_STREQ(zk1VcKind(1)->bottomText, "-46.5 dB");
  EXPECT_STREQ(zk1VcKind(2)->middleText, "-20 dB");
  // Map words 0, 3 and -1 have no kind and give null.
  for (int16_t map : {0, 3, -1}) EXPECT_EQ(zk1VcKind(map), nullptr) << map;
}

TEST(VolumeControlKindTest, RangeScaleAndOneDecimal) {
  // -X / 31 per position, formed in double; a stepped kind's integer product.
  const VolumeControlKind linear{"-50 dB", "", 0, VcScale::OverRange, 0, INT16_MAX, 0, 50, VcSettingFormat::OneDecimal};
  // Exact float equality holds only when the quotient is formed in double and narrowed once.
  EXPECT_EQ(linear.settingDb(1), static_cast<float>(-50.0 / 31.0));
  // 50 / 31 = 1.613 is shown with one decimal as "-1.6 dB"; zero shows as "0.0 dB".
  EXPECT_EQ(linear.settingText(linear.settingDb(1)), QStringLiteral("-1.6 dB"));
  EXPECT_EQ(linear.settingText(linear.settingDb(0)), QStringLiteral("0.0 dB"));
  const VolumeControlKind stepped{"-48 dB", "", 12, VcScale::PerPosition, -4, INT16_MAX, 0, 0, VcSettingFormat::OneDecimal};
  // Twelve positions of -4 dB give 12 × -4 = -48, shown as "-48.0 dB".
  EXPECT_EQ(stepped.settingText(stepped.settingDb(12)), QStringLiteral("-48.0 dB"));
}

// Brisko texts pad the whole part to two digits: range 0, position 1 gives "-01.6 dB" and position
// 0 gives "00.0 dB".
TEST(VolumeControlKindTest, BriskoRangesAndTwoDigitSettings) {
  struct Row {
    int16_t range;
    int position;
    const char* text;
  } rows[] = {{0, 1, "-01.6 dB"}, {0, 0, "00.0 dB"}, {0, 31, "-50.0 dB"}, {4, 31, "-10.0 dB"}, {3, 16, "-10.3 dB"}};
  for (const Row& r : rows) {
    const VolumeControlKind* k = briskoVcKind(r.range);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->settingText(k->settingDb(r.position)), QString::fromUtf8(r.text)) << r.range << "/" << r.position;
  }
  EXPECT_EQ(briskoVcKind(0)->settingDb(1), static_cast<float>(-50.0 / 31.0));
  EXPECT_STREQ(briskoVcKind(4)->middleText, "-6.5 dB");
  EXPECT_STREQ(briskoVcKind(2)->bottomText, "-30 dB");
  // Codes -1 and 5 fall outside 0 to 4 and give null.
  for (int16_t code : {-1, 5}) EXPECT_EQ(briskoVcKind(code), nullptr) << code;
}

// The kind's 12 positions become the fader's max, and position 31 is clamped to 12, giving 13
// positions (0 to 12); changes stays 0 because onChange is not called.
TEST(VolumeControlKindTest, AppliedRangeNarrowsWithoutTheHandler) {
  fk::ensureApplication();
  QWidget parent;
  fk::Fader f(&parent, QStringLiteral("SldrVCG"), Qt::Vertical);
  f.setMax(31);
  f.setValue(31);
  int changes = 0;
  f.onChange = [&changes] { ++changes; };
  const VolumeControlKind stepped{"-48 dB", "", 12, VcScale::PerPosition, -4};
  EXPECT_EQ(applyVcKind(f, stepped, 31), 12);  // clamped into the new range
  EXPECT_EQ(f.max(), 12);
  EXPECT_EQ(f.positions(), 13);
  // A kind without a range keeps the fader's.
  const VolumeControlKind linear{"-50 dB", "", 0, VcScale::OverRange, 0, INT16_MAX, 0, 50};
  // A kind with range 0 leaves the max at 12 and returns position 5 as given.
  EXPECT_EQ(applyVcKind(f, linear, 5), 5);
  EXPECT_EQ(f.max(), 12);
  EXPECT_EQ(changes, 0);
}

}  // namespace
