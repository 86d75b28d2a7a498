// The ZK1 screen's value labels, list entries and serial-number words, and the failure texts
// of its device operations.
#include "screenkit/texts.h"
#include "zk1_screen/zk1_texts.h"

#include <gtest/gtest.h>

namespace {

using namespace zk1screen;

// Each label function is checked at chosen inputs, including inputs where two values share one
// label.
TEST(Zk1TextsTest, FaderLabels) {
  const char* crossover[] = {"1000 Hz", "1500 Hz", "2000 Hz", "2500 Hz", "3000 Hz", "3500 Hz", "7000 Hz"};
  // v indexes the table directly, so entry v is the expected label for value v, and v is streamed
  // on failure.
  for (int v = 0; v <= 6; ++v) EXPECT_EQ(crossoverText(v), QString::fromLatin1(crossover[v])) << v;
  struct Row {
    // Any label function of this shape can be paired with its input in the table below.
    QString (*text)(int);
    int value;
    const char* expected;
  } rows[] = {{expansionText, 3, "50dB"},   {expansionText, 0, "Off"},      {matrixGainText, 47, "-47"},
              {matrixGainText, 0, "0"},      {matrixGainText, 25, "-25"},    {lowCutCornerText, 6, "3kHz"},
              {highCutText, 2, "3.15kHz"},   {notchText, 1, "4.5kHz"},       {thresholdText, 4, "60dB"},
              {mpoText, 6, "-20dB"},         {mpoText, 9, "-20dB"},          {lowCutCornerText, -3, "200Hz"}};
  // mpoText gives -20dB for both 6 and 9, and lowCutCornerText accepts -3; these rows pin the
  // current answers for those inputs.
  for (const Row& r : rows) EXPECT_EQ(r.text(r.value), QString::fromLatin1(r.expected)) << r.expected;
  EXPECT_EQ(timeConstantItems().size(), 16);
  // Entry 10 of the 16 is the placeholder text.
  EXPECT_EQ(timeConstantItems()[10], "reserved");
  EXPECT_EQ(mpoTimeConstantItems(), (QStringList{"att=3ms; rel=40ms", "reserved"}));
}

TEST(Zk1TextsTest, SerialNumberWords) {
  // Starting each output at -1 makes an output the parser never wrote show up in the checks.
  int32_t r1 = -1, r3 = -1, r4 = -1;
  ASSERT_TRUE(parseSerialNumber("12345678", r1, r3, r4));
  EXPECT_EQ(r1, 12);
  EXPECT_EQ(r3, 34);
  EXPECT_EQ(r4, 5678);
  ASSERT_TRUE(parseSerialNumber("00000000", r1, r3, r4));
  // The previous values 12, 34 and 5678 would give a non-zero sum, so a sum of 0 shows the words
  // were rewritten by this parse.
  EXPECT_EQ(r1 + r3 + r4, 0);
  // Seven digits, nine digits, an embedded space, a letter and the empty string must each be
  // refused.
  for (const char* bad : {"1234567", "123456789", "1234 678", "12a45678", ""}) {
    // r1 is reset to 7 before each call, to show that a refused string leaves the output
    // untouched.
    r1 = 7;
    EXPECT_FALSE(parseSerialNumber(bad, r1, r3, r4)) << bad;
    EXPECT_EQ(r1, 7);
  }
  EXPECT_EQ(serialNumberText(12, 34, 5678), "12345678");
  // Each word is zero-padded to its width: 1 to two digits, 0 to two, 42 to four.
  EXPECT_EQ(serialNumberText(1, 0, 42), "01000042");
}

// The boxes of a failed read, load and lock by code.
TEST(Zk1TextsTest, FailureTextsByOperationAndCode) {
  using screenkit::DeviceOp;
  using screenkit::describeFailure;
  struct Row {
    DeviceOp op;
    int16_t code;
    const char* panel;
    // A nullptr message means the expected text is built from the driver's error words instead.
    const char* message;
  } rows[] = {
      {DeviceOp::Read, 1, "Programmer Interface Error - No Program Read",
       "Read Error #1\r Programmer Interface Error - No Program Read"},
      {DeviceOp::Read, 2, "No HI Found - No Program Read", "Read Error #2\r No HI Found - No Program Read"},
      {DeviceOp::Read, 5, "Critical Error 5 - No Program Read", nullptr},
      {DeviceOp::Read, -1, "Critical Error -1 - No Program Read", nullptr},
      {DeviceOp::Write, 6, "Check Sum Status Error - No Program Written",
       "Write Error #6\r Check Sum Status Error - No Program Written"},
      {DeviceOp::Write, 2, "Critical Error #2 - No Program Written", nullptr},
      {DeviceOp::Lock, 8, "Communication Error - Program Not Saved", nullptr},
      {DeviceOp::Lock, 1, "Critical Error #1 - Program Not Saved", nullptr},
  };
  for (const Row& r : rows) {
    const auto f = describeFailure(r.op, r.code);
    EXPECT_EQ(f.panel, QString::fromLatin1(r.panel)) << r.code;
    // The heading follows the operation: Read, Write, and Lock for any other operation.
    const QString head = r.op == DeviceOp::Read ? "Read Error #" : r.op == DeviceOp::Write ? "Write Error #" : "Lock Error #";
    // Codes the panel does not name (and every lock code) give the driver's words.
    const QString expected =
        r.message ? QString::fromLatin1(r.message) : head + QString::number(r.code) + "\r " + screenkit::errorWords(r.code);
    EXPECT_EQ(f.message, expected) << r.code;
  }
  // With ErrorTextAlways, even Read code 2, which the table above names, gets the driver's words,
  // and the suffix passed here does not appear in the message.
  EXPECT_EQ(describeFailure(DeviceOp::Read, 2, "Read Error #", " - No Program Written", screenkit::text::kLocked,
                            screenkit::FailureDetail::ErrorTextAlways)
                .message,
            "Read Error #2\r " + screenkit::errorWords(2));
}

}  // namespace
