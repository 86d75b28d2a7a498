/*
 * Table tests of the eight-channel text helpers: fader positions turned into label texts,
 * interleaved indices turned into channel numbers and caption colours, input indices turned into
 * preamplifier frames, and adjust-all clicks stepped and held at the fader ends. Each table runs
 * in a loop that streams its key into the failure message, so a failing case names its input.
 */
#include "screenkit/eight_channel/control_texts.h"

#include <gtest/gtest.h>

using namespace screenkit;

TEST(EightChannelControlTexts, FaderValuesAsTheLabelsShowThem) {
  // A position outside a function's range expects an empty text.
  struct Case {
    QString (*fn)(int);
    int k;
    const char* text;
  } cases[] = {
      {comp_ratio_text, 0, "1.00"},  {comp_ratio_text, 10, "2.00"}, {comp_ratio_text, 13, "2.86"},
      {comp_ratio_text, 15, "4.00"}, {comp_ratio_text, 16, ""},     {comp_ratio_text, -1, ""},
      {threshold_text, 0, "40dB"},   {threshold_text, 7, "75dB"},   {threshold_text, 8, ""},
      {mpo_text, 0, "Off"},          {mpo_text, 1, "0dB"},          {mpo_text, 6, "-10dB"},
      {mpo_text, 15, "-28dB"},       {mpo_text, 16, ""},            {mpo_text, -1, ""},
      {noise_reduction_text, 0, "Off"}, {noise_reduction_text, 4, "Max(17dB)"},
      {noise_reduction_text, 2, "Medium (10dB)"}, {noise_reduction_text, 5, ""},
      {matrix_gain_text, 25, "-25"}, {matrix_gain_text, 0, "0"},
  };
  // Streaming c.k makes a failure show which position failed.
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.k), QString::fromLatin1(c.text)) << c.k;
  // The ratio table is 1 / (1 - k/20) to two decimals.
  for (int k = 0; k < 16; ++k)
    EXPECT_EQ(comp_ratio_text(k), QString::number(1.0 / (1.0 - k / 20.0), 'f', 2)) << k;
}

TEST(EightChannelControlTexts, ChannelCaptions) {
  struct Case {
    // i is the interleaved index 2 * channel + side, shown is the channel number on screen, colour
    // is a curve colour from 0 to 7; e.g. i = 4 on ear 0 is channel 3 with colour 2.
    int i, ear, shown, colour;
  } cases[] = {
      {0, 0, 1, 0}, {4, 0, 3, 2}, {14, 0, 8, 7}, {1, 1, 1, 0}, {5, 1, 3, 2}, {15, 1, 8, 7},
      {15, 0, 8, 7},  // an index of the other side never leaves the eight colours
      {0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shownChannel(c.i, c.ear), c.shown) << c.i << "/" << c.ear;
    EXPECT_EQ(captionChannel(c.i, c.ear), c.colour) << c.i << "/" << c.ear;
  }
  // The ratio text for position 10 is "2.00", which makes the caption read 2.00 To 1.
  EXPECT_EQ(ratioCaption(3, 10), "Ch 3 Compression Ratio = 2.00 To 1");
  EXPECT_EQ(thresholdCaption(3), "TK for Channel 3");
  EXPECT_EQ(mpoCaption(3, 6), "MPO Ch 3 = -10dB");
}

TEST(EightChannelControlTexts, InputsChoosePreampFrames) {
  struct Case {
    int input;
    // known is false for an index outside the list (14 or -1), and then neither frame is shown.
    bool known, first, second;
  } cases[] = {
      {0, true, true, false},  {3, true, true, false},  {4, true, true, true},   {7, true, true, true},
      {10, true, false, false}, {11, true, true, true}, {13, true, true, false}, {14, false, false, false},
      {-1, false, false, false},
  };
  for (const auto& c : cases) {
    PreampFrames f = preampFramesFor(c.input);
    EXPECT_EQ(f.known, c.known) << c.input;
    EXPECT_EQ(f.first, c.first) << c.input;
    EXPECT_EQ(f.second, c.second) << c.input;
  }
  // Fourteen inputs, indices 0 to 13, the same range the known cases cover.
  EXPECT_EQ(inputItems().size(), 14);
  EXPECT_EQ(inputItems()[13], "MIC1 + Noise Generator");
  EXPECT_EQ(compressionModeItems().size(), 9);
  EXPECT_EQ(compressionModeItems()[7], "* DCD mode - BASIC/FAST/REACH B");
}

TEST(EightChannelControlTexts, AdjustAllStepsAndEnds) {
  struct Case {
    AdjustKind kind;
    // The direction depends on the kind: for Threshold and Equaliser +1 raises the value, for
    // Ratio +1 lowers it (7 to 6), for Mpo -1 raises it (14 to 15), and upDown 0 lowers a
    // threshold (3 to 2).
    int upDown, value, result;
  } cases[] = {
      {AdjustKind::Threshold, 1, 6, 7},   {AdjustKind::Threshold, 1, 7, 7},  {AdjustKind::Threshold, -1, 0, 0},
      {AdjustKind::Threshold, 0, 3, 2},   {AdjustKind::Ratio, 1, 0, 0},      {AdjustKind::Ratio, 1, 7, 6},
      {AdjustKind::Ratio, 1, 15, 14},     {AdjustKind::Ratio, -1, 15, 15},   {AdjustKind::Mpo, -1, 14, 15},
      {AdjustKind::Mpo, -1, 15, 15},      {AdjustKind::Equaliser, 1, 20, 20}, {AdjustKind::Equaliser, -1, 0, 0},
      {AdjustKind::Equaliser, 1, 19, 20},
  };
  // The step comes from adjustStep, and adjustedValue holds the result inside the fader's range (0
  // to 7, 15 or 20).
  for (const auto& c : cases)
    EXPECT_EQ(adjustedValue(c.kind, c.value, adjustStep(c.kind, c.upDown)), c.result)
        << static_cast<int>(c.kind) << " " << c.upDown << " " << c.value;
}
