// The four-channel screens' value labels and small rules, at the ends of their tables.
#include "screenkit/four_channel_texts.h"
#include "screenkit/trimmer_pictures.h"

#include <gtest/gtest.h>

namespace fourch = screenkit::fourch;

// Each row pairs a text function with an input and its label, probing each table's first and last
// entries and one input past them: threshold 6 and 9 both give "75dB", low cut 6 and -1 both
// "3kHz", high cut 6 and 7 both "1.25kHz".
TEST(FourChannelTexts, LabelTablesAtTheirEnds) {
  struct Row {
    QString (*text)(int);
    int v;
    const char* shown;
  };
  const Row rows[] = {
      {fourch::threshold_text, 0, "45dB"},   {fourch::threshold_text, 5, "70dB"},
      {fourch::threshold_text, 6, "75dB"},   {fourch::threshold_text, 9, "75dB"},
      {fourch::low_cut_text, 0, "200Hz"},    {fourch::low_cut_text, 5, "2kHz"},
      {fourch::low_cut_text, 6, "3kHz"},     {fourch::low_cut_text, -1, "3kHz"},
      {fourch::high_cut_text, 0, "Off"},     {fourch::high_cut_text, 5, "1.6kHz"},
      {fourch::high_cut_text, 6, "1.25kHz"}, {fourch::high_cut_text, 7, "1.25kHz"},
      {fourch::mpo_level_text, 0, "0dB"},    {fourch::mpo_level_text, 5, "-20dB"},
      {fourch::mpo_level_text, 6, "-24dB"},  {fourch::matrix_gain_text, 0, "0"},
      {fourch::matrix_gain_text, 25, "-25"}, {fourch::matrix_gain_text, 47, "-47"},
  };
  // The streamed label and input name the failing row.
  for (const Row& r : rows) EXPECT_EQ(r.text(r.v), QString::fromLatin1(r.shown)) << r.shown << " at " << r.v;
  // Noise reduction has no text beyond its four: the label keeps what it shows.
  EXPECT_EQ(fourch::noise_reduction_text(2).value(), "Medium (10dB)");
  EXPECT_EQ(fourch::noise_reduction_text(3).value(), "High (13dB)");
  // An input outside 0 to 3, here 4 and -1, gives an empty result, so the caller has no text to
  // set.
  EXPECT_FALSE(fourch::noise_reduction_text(4));
  EXPECT_FALSE(fourch::noise_reduction_text(-1));
}

TEST(FourChannelTexts, CalibrationListAndVolumeControl) {
  const QStringList& cal = fourch::calibrationItems();
  // The list runs in 0.1 dB steps from "-0 dB" to "-3.1 dB", 32 entries; entry 10 is "-1 dB" with
  // no ".0", unlike the volume texts below.
  ASSERT_EQ(cal.size(), 32);
  EXPECT_EQ(cal[0], "-0 dB");
  EXPECT_EQ(cal[1], "-0.1 dB");
  EXPECT_EQ(cal[10], "-1 dB");
  EXPECT_EQ(cal[31], "-3.1 dB");
  struct Vc {
    int range, position;
    const char* setting;
  };
  // The cases fit bottom × position / 31 shown with one decimal: range 0, position 8 is 50 × 8 /
  // 31 = 12.90, shown as "-12.9 dB"; position 31 gives the bottom itself.
  for (const Vc& v : {Vc{0, 0, "0.0 dB"}, Vc{0, 8, "-12.9 dB"}, Vc{0, 31, "-50.0 dB"}, Vc{4, 31, "-10.0 dB"},
                      Vc{2, 15, "-14.5 dB"}})
    EXPECT_EQ(fourch::vc_setting_text(v.range, v.position), QString::fromLatin1(v.setting)) << v.range << "/" << v.position;
  // Bottom texts are whole decibels with no decimal.
  EXPECT_EQ(fourch::vc_bottom_text(0), "-50 dB");
  EXPECT_EQ(fourch::vc_bottom_text(4), "-10 dB");
}

TEST(FourChannelTexts, PreampFramesStepsAndTrimmerPictures) {
  struct Frames {
    int input;
    bool first, second;
  };
  // Inputs 0 and 1 show only the first frame, 2 and 3 only the second, 4 and 5 both.
  for (const Frames& f : {Frames{0, true, false}, Frames{1, true, false}, Frames{2, false, true},
                          Frames{3, false, true}, Frames{4, true, true}, Frames{5, true, true}}) {
    // The result is dereferenced only after ASSERT_TRUE, so a missing value ends the test before
    // shown->first is read.
    const auto shown = fourch::preamp_frames(f.input);
    ASSERT_TRUE(shown) << f.input;
    EXPECT_EQ(shown->first, f.first) << f.input;
    EXPECT_EQ(shown->second, f.second) << f.input;
  }
  EXPECT_FALSE(fourch::preamp_frames(6));  // frames left as they are
  EXPECT_FALSE(fourch::preamp_frames(-1));
  // The up arrow moves both rows towards the top of the screen: ratio 0 and band 15 are there.
  EXPECT_EQ(fourch::ratio_row_step(1), -1);
  EXPECT_EQ(fourch::ratio_row_step(-1), 1);
  // The ratio step negates the arrow's sign while the eq step keeps it, since the two rows number
  // from opposite ends.
  EXPECT_EQ(fourch::eq_row_step(1), 1);
  EXPECT_EQ(fourch::eq_row_step(-1), -1);
  // Trimmer t's pictures: 7t for position 0 down to 7t - 6 for position 6; all 28 drawn.
  EXPECT_EQ(screenkit::trimmerPictureNumber(1, 0), 7);
  EXPECT_EQ(screenkit::trimmerPictureNumber(1, 6), 1);
  EXPECT_EQ(screenkit::trimmerPictureNumber(4, 0), 28);
  for (int n = 1; n <= 28; ++n) EXPECT_FALSE(screenkit::trimmerPicture(n).isNull()) << n;
  // Numbers 0 and 29 fall outside 1 to 28 and give a null picture.
  EXPECT_TRUE(screenkit::trimmerPicture(0).isNull());
  EXPECT_TRUE(screenkit::trimmerPicture(29).isNull());
  // Pictures 1 and 7 are trimmer 1's two ends, so they must differ.
  EXPECT_NE(screenkit::trimmerPicture(1), screenkit::trimmerPicture(7));
}
