// The Ferrin screen's tables: the volume control and the Tamsel input list.
#include "ferrin_screen/ferrin_texts.h"
#include "screenkit/texts.h"

#include <gtest/gtest.h>

using namespace ferrinscreen;

TEST(FerrinVolumeControl, RangesAndSettings) {
  struct Case {
    int16_t map, range, pos;
    bool shown;
    int16_t steps;
    const char* bottom;
    const char* middle;
    const char* setting;
  } cases[] = {
      // Rocker switch: n steps of d dB.
      {3, 0, 1, true, 15, "-45 dB", "", "-03.0 dB"},
      {3, 1, 10, true, 10, "-30 dB", "", "-30.0 dB"},
      {3, 2, 3, true, 10, "-20 dB", "", "-06.0 dB"},
      {3, 3, 5, true, 5, "-15 dB", "", "-15.0 dB"},
      {3, 4, 5, true, 5, "-10 dB", "", "-10.0 dB"},
      {3, 4, 0, true, 5, "-10 dB", "", "00.0 dB"},
      // Analog and digital: 31 steps over the range.
      {1, 4, 31, true, 31, "-10 dB", "-6.5 dB", "-10.0 dB"},
      {2, 0, 10, true, 31, "-50 dB", "-32 dB", "-16.1 dB"},
      {1, 2, 0, true, 31, "-30 dB", "-19 dB", "00.0 dB"},
      // A range the tables do not hold: neutral, nothing stale.
      {2, 7, 10, true, 31, "", "", "00.0 dB"},
      {3, -1, 2, true, 0, "", "", "00.0 dB"},
  };
  for (const auto& c : cases) {
    const VcDisplay d = ferrinVcDisplay(c.map, c.range, c.pos, -12.0f);
    SCOPED_TRACE(testing::Message() << c.map << "/" << c.range << "/" << c.pos);
    EXPECT_EQ(d.shown, c.shown);
    EXPECT_EQ(d.steps, c.steps);
    EXPECT_EQ(d.bottom, QString::fromLatin1(c.bottom));
    EXPECT_EQ(d.middle, QString::fromLatin1(c.middle));
    EXPECT_EQ(screenkit::vcSettingText(d.settingDb), QString::fromLatin1(c.setting));
  }
  // No volume control: the frame hides and the setting stays as it was.
  const VcDisplay none = ferrinVcDisplay(0, 2, 9, -12.0f);
  EXPECT_FALSE(none.shown);
  EXPECT_EQ(none.settingDb, -12.0f);
}

TEST(FerrinInputs, TamselListMapsToCodesAndBack) {
  ASSERT_EQ(tamselInputItems().size(), 11);
  EXPECT_EQ(tamselInputItems()[7], "Noise Generator");
  EXPECT_EQ(tamselInputItems()[8], "MIC1 + TC+ **");
  const int16_t toCode[] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13};
  for (int16_t i = 0; i < 11; ++i) {
    EXPECT_EQ(tamselIndexToCode(i), toCode[i]) << i;
    EXPECT_EQ(tamselCodeToIndex(toCode[i]), i) << i;
  }
  EXPECT_EQ(tamselIndexToCode(11), 0);
  EXPECT_EQ(tamselIndexToCode(-1), 0);
  for (int16_t code : {7, 8, 9}) EXPECT_EQ(tamselCodeToIndex(code), 0) << code;
  EXPECT_EQ(tamselCodeToIndex(20), 20);
}
