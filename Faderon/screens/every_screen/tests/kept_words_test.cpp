// Every screen option whose read corrections leave words to the aid, or name a word its
// controls cannot show, over HI-PRO: each word, out of range alone in the right aid's memory,
// then read, Load, read again. A word the aid keeps is still the aid's after the Load and named
// again, and no Load was due for it; any other word is taken by the Load, which the read showed
// as due, and the next read names nothing.
#include <gtest/gtest.h>

#include "aid_words.h"
#include "screen_options.h"

#include "driver_api/write_guard.h"
#include "formkit/testing.h"
#include "screenkit/eight_channel/eight_channel_screen.h"
#include "screenkit/texts.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using everyscreen::Bytes;
using everyscreen::ferrinAid;
using everyscreen::putFerrinWord;
using everyscreen::ramOf;
using everyscreen::setBits;

// ---- The right aid's memory ---------------------------------------------------------------

// A new aid on the right with `value` in the bits of one RAM word (its checksums left to fix).
template <class Aid>
Aid* freshRightAidWith(Aid* (*attach)(int), int word, int first, int bits, int value) {
  Aid* aid = everyscreen::freshAid(1, attach);
  if (aid) setBits(*aid, word, first, bits, value);
  return aid;
}

aids::Kelvade450Aid* klvd450 = nullptr;

// Brisko: a new aid on the right with the first program's matrix gain at `value` (42 to 49:
// fine steps above 42 in bits 6-8, coarse step 0 in bits 9-11).
aids::BriskoAid* brisko = nullptr;
void putBrisko(const char* word, int16_t value) {
  ASSERT_STREQ(word, "matrix_gain");
  brisko = freshRightAidWith(aids::attach_brisko, 0, 6, 6, value - 42);
  ASSERT_NE(brisko, nullptr);
  brisko->fix_checksum();
}

aids::Veltra4Aid* veltra4 = nullptr;

// ---- The table ----------------------------------------------------------------------------

struct Case {
  const char* option;
  const char* word;
  int16_t value;  // put into the aid
  int16_t shown;  // what the read brings it to
  bool kept;      // the aid keeps it through a Load
  const char* named;  // null: the driver corrects it on the read without a word
  int program = 0;  // an input's program; the read shows program 1, a program key this one
};

#define INPUT_ROW(OPTION, VALUE, ALLOWED) \
  {OPTION, "input_mux", VALUE, 0, false, \
   "\"input_mux\" = " #VALUE " in program 1, where " ALLOWED " allowed: read as 0"}

const Case kCases[] = {
    // The aid keeps its volume position; a Load hands the auto-save flag to a plus variant only.
    {"Ferrin", "AutoSave", 2, 1, true, "\"AutoSave\" = 2, where 0 to 1 is allowed: read as 1"},
    {"Ferrin", "VC_pos", 40, 31, true, "\"VC_pos\" = 40, where 0 to 31 is allowed: read as 31"},
    {"FerrinRocker", "AutoSave", 3, 1, true, "\"AutoSave\" = 3, where 0 to 1 is allowed: read as 1"},
    {"FerrinRocker", "VC_pos", 99, 31, true, "\"VC_pos\" = 99, where 0 to 31 is allowed: read as 31"},
    {"Tamsel", "AutoSave", -1, 0, true, "\"AutoSave\" = -1, where 0 to 1 is allowed: read as 0"},
    {"Tamsel", "VC_pos", 32, 31, true, "\"VC_pos\" = 32, where 0 to 31 is allowed: read as 31"},
    {"TamselPlus", "AutoSave", 2, 1, false, "\"AutoSave\" = 2, where 0 to 1 is allowed: read as 1"},
    {"TamselPlus", "VC_pos", -1, 0, true, "\"VC_pos\" = -1, where 0 to 31 is allowed: read as 0"},
    // An input no list shows is read as MIC1; a Tamsel list has no adaptive modes (7 to 9). The
    // left aid's input 5 is on the list before the right side is read.
    INPUT_ROW("Ferrin", 14, "0 to 13 is"),
    INPUT_ROW("Ferrin", 15, "0 to 13 is"),
    INPUT_ROW("FerrinRocker", 14, "0 to 13 is"),
    INPUT_ROW("FerrinRocker", 15, "0 to 13 is"),
    INPUT_ROW("Tamsel", 7, "0 to 6 and 10 to 13 are"),
    INPUT_ROW("Tamsel", 8, "0 to 6 and 10 to 13 are"),
    INPUT_ROW("Tamsel", 9, "0 to 6 and 10 to 13 are"),
    INPUT_ROW("Tamsel", 14, "0 to 6 and 10 to 13 are"),
    INPUT_ROW("Tamsel", 15, "0 to 6 and 10 to 13 are"),
    INPUT_ROW("TamselPlus", 7, "0 to 6 and 10 to 13 are"),
    INPUT_ROW("TamselPlus", 8, "0 to 6 and 10 to 13 are"),
    INPUT_ROW("TamselPlus", 9, "0 to 6 and 10 to 13 are"),
    INPUT_ROW("TamselPlus", 14, "0 to 6 and 10 to 13 are"),
    INPUT_ROW("TamselPlus", 15, "0 to 6 and 10 to 13 are"),
    // A program key finds the program corrected at the read.
    {"Tamsel", "input_mux", 8, 0, false,
     "\"input_mux\" = 8 in program 3, where 0 to 6 and 10 to 13 are allowed: read as 0", 2},
    {"TamselPlus", "input_mux", 9, 0, false,
     "\"input_mux\" = 9 in program 4, where 0 to 6 and 10 to 13 are allowed: read as 0", 3},
    {"Ferrin", "input_mux", 15, 0, false,
     "\"input_mux\" = 15 in program 2, where 0 to 13 is allowed: read as 0", 1},
    // The aid owns the page of its trimmer positions; a Load writes the programs.
    {"Kelvade450", "T1_POS", 9, 6, true, "\"T1_POS\" = 9, where 0 to 6 is allowed: read as 6"},
    {"Kelvade450", "T2_POS", 7, 6, true, "\"T2_POS\" = 7, where 0 to 6 is allowed: read as 6"},
    {"Kelvade450", "T3_POS", 255, 6, true, "\"T3_POS\" = 255, where 0 to 6 is allowed: read as 6"},
    {"Kelvade450", "T4_POS", 100, 6, true, "\"T4_POS\" = 100, where 0 to 6 is allowed: read as 6"},
    {"Kelvade450", "input_mux", 7, 5, false,
     "\"input_mux\" = 7 in program 1, where 0 to 5 is allowed: read as 5"},
    // These drivers take out-of-range words into range on the read themselves: no box, the
    // side loaded, and the Load writes the value shown.
    {"Kelvade450", "CA_ratio", 7, 6, false, nullptr},
    {"Brisko", "matrix_gain", 49, 47, false, nullptr},
    // The driver takes an active program outside the five as the program the read switches to.
    {"Veltra4", "Active_PGM", 9, 0, false, "\"Active_PGM\" = 9, where 0 to 4 is allowed: read as 0"},
};
#undef INPUT_ROW

class KeptWords : public everyscreen::EveryScreenFixture {
 protected:
  void put(const Case& c, int16_t value) {
    if (option().code == 6) putFerrinWord(1, c.word, value, c.program);
    if (option().code == 11) everyscreen::putKelvade450Word(1, c.word, value, klvd450);
    if (option().code == 13) everyscreen::putVeltra4Word(1, c.word, value, veltra4);
    if (option().code == 4) putBrisko(c.word, value);
  }
  Bytes aid() {
    if (option().code == 6) return ferrinAid(1);
    if (option().code == 13) return ramOf(*veltra4, aids::Veltra4Aid::kParamWords);
    if (option().code == 4) return ramOf(*brisko, aids::BriskoAid::kWords);
    return ramOf(*klvd450, aids::Kelvade450Aid::kWords);
  }
  // The input list of a Ferrin or Tamsel screen; null on other screens.
  fk::ComboBox* inputList() const {
    auto* screen = dynamic_cast<screenkit::EightChannelScreen*>(screen_);
    return screen && option().code == 6 ? screen->cbInput : nullptr;
  }
};

TEST_P(KeptWords, ReadLoadAndReadAgain) {
  fk::ScopedScript script;
  for (const Case& c : kCases) {
    if (std::strcmp(c.option, option().name) != 0) continue;
    SCOPED_TRACE(std::string(c.word) + " = " + std::to_string(c.value));
    // What the aid holds after the Load: the word as the read showed it, or as the aid had it.
    Bytes expected;
    Bytes held;
    open(true, [&] {
      put(c, c.kept ? c.value : c.shown);
      expected = aid();
      put(c, c.value);
      held = aid();
    });
    if (HasFatalFailure()) return;
    ASSERT_FALSE(held.empty());
    ASSERT_EQ(expected == held, c.kept) << "the aid does not hold the word as put";

    fk::ComboBox* inputs = inputList();
    if (inputs) {
      EXPECT_EQ(inputs->text(), "Fixed SuperCardioid");
    }
    script->clear();
    press("right");
    ASSERT_TRUE(faderon::State().RightRead) << screen_->status(1).toStdString();
    const QString prefix =
        QStringLiteral("The hearing aid held settings this screen cannot show; they were read corrected:\r");
    const QStringList named = c.named ? QStringList{prefix + c.named} : QStringList{};
    EXPECT_EQ(everyscreen::correctedBoxes(*script), named);
    EXPECT_EQ(screen_->status(1).toStdString(),
              (c.kept || !c.named ? screenkit::text::kReadOk : screenkit::text::kNotLoaded).toStdString());
    // The list shows what the record holds, in the program read and behind a program key.
    if (inputs && std::strcmp(c.word, "input_mux") == 0) {
      EXPECT_EQ(inputs->text(), c.program == 0 ? "MIC1" : "Fixed SuperCardioid");
      if (c.program != 0) {
        press(QStringLiteral("prog%1").arg(c.program + 1));
        EXPECT_EQ(inputs->text(), "MIC1");
        EXPECT_EQ(everyscreen::correctedBoxes(*script), named);
        EXPECT_EQ(screen_->status(1).toStdString(), screenkit::text::kNotLoaded.toStdString());
      }
      EXPECT_EQ(faderon::Records().FerrinParams[1].input_mux[c.program], c.shown);
    }

    script->clear();
    press("load");
    EXPECT_TRUE(everyscreen::correctedBoxes(*script).isEmpty());
    const Bytes after = aid();
    EXPECT_EQ(after, expected) << "the aid differs at " << everyscreen::settingsDifference(after, expected);

    script->clear();
    press("read");
    ASSERT_TRUE(faderon::State().RightRead) << screen_->status(1).toStdString();
    EXPECT_EQ(everyscreen::correctedBoxes(*script), c.kept ? named : QStringList{});
    EXPECT_EQ(screen_->status(1).toStdString(), screenkit::text::kReadOk.toStdString());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, KeptWords, ::testing::ValuesIn(everyscreen::optionsNamedIn(kCases)), everyscreen::optionName);

}  // namespace
