// Every screen option whose read corrections leave words to the aid, over HI-PRO: each word it
// lists, and one it does not, out of range alone in the right aid's memory, then read, Load,
// read again. A word the aid keeps is still the aid's after the Load and named again, and no
// Load was due for it; any other word is taken by the Load, which the read showed as due, and
// the next read names nothing.
#include <gtest/gtest.h>

#include "screen_options.h"

#include "driver_api/write_guard.h"
#include "formkit/testing.h"
#include "screenkit/texts.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using everyscreen::Bytes;

// ---- The right aid's memory ---------------------------------------------------------------

// Ferrin and Tamsel: the outside driver keeps the aid's memory. Both sides are given settings
// in range (calibration words too, through the write guard), the right one with `word` at
// `value`.
void putFerrin(const char* word, int16_t value) {
  const auto& d = ferrinscreen::Driver();
  for (int16_t side : {int16_t{0}, int16_t{1}}) {
    ferrin::Ferrin_Params p{};
    ferrin::Ferrin_Config c{};
    c.WriteGuard = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
    int16_t autoSave = 0;
    if (side == 1 && std::strcmp(word, "VC_pos") == 0) c.VC_pos = value;
    if (side == 1 && std::strcmp(word, "AutoSave") == 0) autoSave = value;
    ASSERT_EQ(d.Set_RL_channel(side), 0);
    ASSERT_EQ(d.Set_params(1, &p), 0);
    ASSERT_EQ(d.Set_config(1, &c), 0);
    ASSERT_EQ(d.SetVC_Start(0), 0);
    ASSERT_EQ(d.Set_AutoSave(autoSave), 0);
    ASSERT_EQ(d.Load(-1), 0);
  }
  ASSERT_EQ(d.Set_RL_channel(0), 0);
}

// What the right Ferrin aid holds: parameters, configuration, start-up position, auto-save.
Bytes ferrinAid() {
  const auto& d = ferrinscreen::Driver();
  ferrin::Ferrin_Params p{};
  ferrin::Ferrin_Config c{};
  int16_t vcStart = 0, autoSave = 0;
  EXPECT_EQ(d.Set_RL_channel(1), 0);
  EXPECT_EQ(d.Read(-1), 0);
  EXPECT_EQ(d.Get_params(1, &p), 0);
  EXPECT_EQ(d.Get_config(1, &c), 0);
  EXPECT_EQ(d.GetVC_Start(&vcStart), 0);
  EXPECT_EQ(d.Get_AutoSave(&autoSave), 0);
  return everyscreen::bytesOf(p, c, vcStart, autoSave);
}

// Kelvade450: a new aid on the right, its memory as a Load leaves it, with `word` at `value`:
// a trimmer position on the page the aid owns, or the first program's input.
aids::Kelvade450Aid* klvd450 = nullptr;
void putKlvd450(const char* word, int16_t value) {
  vbus_detach(1);
  klvd450 = aids::attach_kelvade450(1);
  ASSERT_NE(klvd450, nullptr);
  klvd450->set_ram(35, klvd450->ram(51));  // a Load writes the reserved word the aid reports
  constexpr const char* kPositions[] = {"T1_POS", "T2_POS", "T3_POS", "T4_POS"};
  uint8_t t[4] = {3, 3, 3, 3};
  for (size_t n = 0; n < 4; ++n)
    if (std::strcmp(word, kPositions[n]) == 0) t[n] = static_cast<uint8_t>(value);
  klvd450->set_positions(t[0], t[1], t[2], t[3], 10);
  if (std::strcmp(word, "input_mux") == 0)
    klvd450->set_ram(0, static_cast<uint16_t>((klvd450->ram(0) & ~7u) | static_cast<uint16_t>(value)));
  klvd450->fix_checksum();
}

Bytes klvd450Aid() {
  Bytes out;
  for (int w = 0; w < aids::Kelvade450Aid::kWords; ++w) {
    const uint16_t v = klvd450->ram(w);
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  return out;
}

// ---- The table ----------------------------------------------------------------------------

struct Case {
  const char* option;
  const char* word;
  int16_t value;  // put into the aid
  int16_t shown;  // what the read brings it to
  bool kept;      // the aid keeps it through a Load
  const char* named;
};

const Case kCases[] = {
    // A Load hands the auto-save flag to a plus variant only; every variant takes the volume
    // position with its configuration.
    {"Ferrin", "AutoSave", 2, 1, true, "\"AutoSave\" = 2, where 0 to 1 is allowed: read as 1"},
    {"Ferrin", "VC_pos", 40, 31, false, "\"VC_pos\" = 40, where 0 to 31 is allowed: read as 31"},
    {"FerrinRocker", "AutoSave", 3, 1, true, "\"AutoSave\" = 3, where 0 to 1 is allowed: read as 1"},
    {"FerrinRocker", "VC_pos", 99, 31, false, "\"VC_pos\" = 99, where 0 to 31 is allowed: read as 31"},
    {"Tamsel", "AutoSave", -1, 0, true, "\"AutoSave\" = -1, where 0 to 1 is allowed: read as 0"},
    {"Tamsel", "VC_pos", 32, 31, false, "\"VC_pos\" = 32, where 0 to 31 is allowed: read as 31"},
    {"TamselPlus", "AutoSave", 2, 1, false, "\"AutoSave\" = 2, where 0 to 1 is allowed: read as 1"},
    {"TamselPlus", "VC_pos", -1, 0, false, "\"VC_pos\" = -1, where 0 to 31 is allowed: read as 0"},
    // The aid owns the page of its trimmer positions; a Load writes the programs.
    {"Kelvade450", "T1_POS", 9, 6, true, "\"T1_POS\" = 9, where 0 to 6 is allowed: read as 6"},
    {"Kelvade450", "T2_POS", 7, 6, true, "\"T2_POS\" = 7, where 0 to 6 is allowed: read as 6"},
    {"Kelvade450", "T3_POS", 255, 6, true, "\"T3_POS\" = 255, where 0 to 6 is allowed: read as 6"},
    {"Kelvade450", "T4_POS", 100, 6, true, "\"T4_POS\" = 100, where 0 to 6 is allowed: read as 6"},
    {"Kelvade450", "input_mux", 7, 5, false,
     "\"input_mux\" = 7 in program 1, where 0 to 5 is allowed: read as 5"},
};

std::vector<everyscreen::ScreenOption> keptWordOptions() {
  std::vector<everyscreen::ScreenOption> out;
  for (const everyscreen::ScreenOption& o : everyscreen::kScreenOptions)
    for (const Case& c : kCases)
      if (std::strcmp(c.option, o.name) == 0) {
        out.push_back(o);
        break;
      }
  return out;
}

class KeptWords : public everyscreen::EveryScreenFixture {
 protected:
  void put(const char* word, int16_t value) {
    if (option().code == 6) putFerrin(word, value);
    if (option().code == 11) putKlvd450(word, value);
  }
  Bytes aid() { return option().code == 6 ? ferrinAid() : klvd450Aid(); }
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
      put(c.word, c.kept ? c.value : c.shown);
      expected = aid();
      put(c.word, c.value);
      held = aid();
    });
    if (HasFatalFailure()) return;
    ASSERT_FALSE(held.empty());
    ASSERT_EQ(expected == held, c.kept) << "the aid does not hold the word as put";

    script->clear();
    press("right");
    ASSERT_TRUE(faderon::State().RightRead) << screen_->status(1).toStdString();
    const QString prefix =
        QStringLiteral("The hearing aid held settings this screen cannot show; they were read corrected:\r");
    EXPECT_EQ(everyscreen::correctedBoxes(*script), QStringList{prefix + c.named});
    EXPECT_EQ(screen_->status(1).toStdString(),
              (c.kept ? screenkit::text::kReadOk : screenkit::text::kNotLoaded).toStdString());

    script->clear();
    press("load");
    EXPECT_TRUE(everyscreen::correctedBoxes(*script).isEmpty());
    const Bytes after = aid();
    EXPECT_EQ(after, expected) << "the aid differs at " << everyscreen::settingsDifference(after, expected);

    script->clear();
    press("read");
    ASSERT_TRUE(faderon::State().RightRead) << screen_->status(1).toStdString();
    EXPECT_EQ(everyscreen::correctedBoxes(*script), c.kept ? QStringList{prefix + c.named} : QStringList{});
    EXPECT_EQ(screen_->status(1).toStdString(), screenkit::text::kReadOk.toStdString());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, KeptWords, ::testing::ValuesIn(keptWordOptions()), everyscreen::optionName);

}  // namespace
