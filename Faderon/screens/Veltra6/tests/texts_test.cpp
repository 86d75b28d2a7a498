// The Veltra6 screen's value texts, captions and small rules as tables.
#include <gtest/gtest.h>

#include "screenkit/value_texts.h"
#include "veltra6_screen/veltra6_texts.h"

#include <cmath>
#include <limits>

using namespace veltra6screen;

namespace {

// Each case pairs a produced text with the wanted one; a code past its table's end, or a negative
// one, gives an empty text. MPO steps are 2 dB, 1 being 0dB and 11 being -20dB, and the Veltra6
// list stops at 11 while the shared list still has 12.
TEST(Veltra6Texts, ValueTextsOfTheFourControlGroups) {
  struct Case {
    QString got;
    const char* want;
  };
  const Case cases[] = {
      {screenkit::comp_ratio_text(0), "1.00"},   {screenkit::comp_ratio_text(10), "2.00"},
      {screenkit::comp_ratio_text(15), "4.00"},  {screenkit::comp_ratio_text(16), ""},
      {v6_mpo_text(0), "Off"},                   {v6_mpo_text(1), "0dB"},
      {v6_mpo_text(11), "-20dB"},                {v6_mpo_text(12), ""},
      {v6_mpo_text(-1), ""},                     {screenkit::mpo_text(12), "-22dB"},
      {exp_threshold_text(0), "Off"},            {exp_threshold_text(1), "30dB"},
      {exp_threshold_text(15), "58dB"},          {thresholdLabel(8), "50dB"},
      {exp_ratio_text(0), "1 : 1.25"},           {exp_ratio_text(3), "1 : 2.0"},
      {exp_ratio_text(4), ""},                   {noise_reduction_text(2), "Moderate (10dB)"},
      {noise_reduction_text(3), "High (13dB)"},  {noise_reduction_text(4), ""},
      {time_constant_text(TimeConstant::MpoAttack, 2), "MPO Attack = 10 mS"},
      {time_constant_text(TimeConstant::ExpRelease, 7), "Expansion Release = 3840 mS"},
      {time_constant_text(TimeConstant::MpoRelease, 4), "MPO Release = 0 mS"},
      {ratioCaption(4, 10), "Ch 4 Compression Ratio = 2.00 To 1"},
      {mpoCaption(6, 0), "MPO Ch 6 = Off"},
      {expThresholdCaption(2, 1), "Expan TK Chan 2 = 30dB"},
      {thresholdCaption(3, 8), "Comp TK Chan 3 = 50dB"},
      {highGainRangeTip(2, -8, -36), "Channel 2 High Gain Range: -8 to -36"},
      {highLowValueCaption(0), "Atten Val."},    {highLowValueCaption(1), "Avg Gain"},
      {highLowValueCaption(2), "Avg Resp."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, QString::fromUtf8(c.want)) << c.want;
  // Expansion thresholds step 2 dB from 30 at code 1, so code 7 is 30 + 6 * 2 = 42; code 0, shown
  // as Off, gives 0.
  EXPECT_EQ(exp_threshold_db(7), 42);
  EXPECT_EQ(exp_threshold_db(0), 0);
  // The compression threshold starts at 34 dB for code 0 rather than at Off.
  EXPECT_EQ(threshold_db(0), 34);
}

TEST(Veltra6Texts, RatioLabelIsShortestTwoDecimals) {
  EXPECT_EQ(ratioLabelText(1.666f), "1.67");
  EXPECT_EQ(ratioLabelText(2.0f), "2");
  EXPECT_EQ(ratioLabelText(1.5f), "1.5");
  EXPECT_EQ(ratioLabelText(1.0f), "1");
  EXPECT_EQ(ratioLabelText(1.125f), "1.12");  // a half to the even neighbour
}

// The band runs from index from to index to, both included, and its mean is rounded to a whole
// number with halves going to the even one: 60.5 gives 60 and 61.5 gives 62.
TEST(Veltra6Texts, BandAverageRoundsHalvesToEven) {
  screenkit::Curve flat{};
  flat.fill(60.5f);
  EXPECT_EQ(curve_band_average(flat, 0, 23), 60.0);
  flat.fill(61.5f);
  EXPECT_EQ(curve_band_average(flat, 0, 23), 62.0);
  screenkit::Curve ramp{};
  for (int k = 0; k < 65; ++k) ramp[static_cast<size_t>(k)] = static_cast<float>(k);
  // (46 + 47 + 48 + 49 + 50) / 5 is exactly 48, so nothing is rounded.
  EXPECT_EQ(curve_band_average(ramp, 46, 50), 48.0);
  // The six bands cover the grid without gaps.
  int next = 0;
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(channelBand(n).from, next) << n;
    // Each band starts one past the end of the band before, so band ends are inclusive and the
    // sixth band ends at 64.
    next = channelBand(n).to + 1;
  }
  EXPECT_EQ(next, 65);
}

// Inputs 0 and 1 show only the first preamp frame, 2 and 3 only the second, and 4 to 14 show both.
TEST(Veltra6Texts, PreampFramesByInput) {
  struct Case {
    int input;
    bool first, second;
  };
  for (const Case& c : {Case{0, true, false}, Case{1, true, false}, Case{2, false, true}, Case{3, false, true},
                        Case{4, true, true}, Case{14, true, true}}) {
    EXPECT_EQ(preampFramesFor(c.input).first, c.first) << c.input;
    EXPECT_EQ(preampFramesFor(c.input).second, c.second) << c.input;
  }
  EXPECT_EQ(inputItems()[3], "MIC2 (AI3)");
  EXPECT_EQ(inputItems().size(), 15);
}

// The value is halved with halves rounded away from zero: -7 gives -4 and 7 gives 4, while even
// values halve exactly.
TEST(Veltra6Texts, GainFaderValueRoundsHalvesAwayFromZero) {
  EXPECT_EQ(gainFaderValue(-18), -9);
  EXPECT_EQ(gainFaderValue(-7), -4);
  EXPECT_EQ(gainFaderValue(7), 4);
  EXPECT_EQ(gainFaderValue(0), 0);
}

// Each line ends in a lone CR (QChar 13), never an LF, and the blanks at line ends belong to the
// wanted text.
TEST(Veltra6Texts, HelpTextByteForByte) {
  const QString cr(QChar(13));
  const QString want =
      "                High/Low Controls Help" + cr + cr +
      " * Linear Gain (or Low Gain) Controls affect the gain for low level" + cr +
      "   input signals. They have a constant gain range from 0 to -20 dB." + cr + cr +
      " * 80 dB Gain Controls (AKA High Gain) affect the gain for high level" + cr +
      "   input signals (referenced at 80 dB). These controls have a range " + cr +
      "   that varies dependent on the settings of Linear Gain and Compression" + cr +
      "   Threshold. Hover over the 80 dB Gain controls to see their individual." + cr + "   ranges." + cr +
      cr + " * Linear Reference: chooses whether SPL or Gain values reported below " + cr +
      "   the Low Gain controls are referenced at 30 dB or 50 dB.  30 dB is" + cr +
      "   considered Linear, because it is always below the compression threshold." + cr;
  EXPECT_EQ(highLowHelpText(), want);
  EXPECT_FALSE(highLowHelpText().contains(QChar(10)));
}

}  // namespace
