// Every screen whose read corrects what its aid holds, over HI-PRO, opened as the fitter opens it
// on either side: one word out of range in the aid of the side the screen opens on. The read of
// the opening names the word in its "Settings Corrected" box, and its status says "NOT LOADED"
// exactly when the next Load changes the aid: read back word for word before and after it. A
// program key, the side key, the microphone list and a return from the other side show that
// status again; a failed read keeps its own text; a read that corrects nothing leaves no Load
// due; the fitter's first change after the opening shows as not loaded.
#include <gtest/gtest.h>

#include "aid_words.h"
#include "screen_options.h"

#include "driver_api/write_guard.h"
#include "formkit/testing.h"
#include "screenkit/texts.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace everyscreen;  // the aids' words and the screen options
using faderon::State;

// ---- Words in an aid -----------------------------------------------------------------------

// ZK1, ZK2 (the outside ZK driver) and ZK3 (its own): the aid of `side` as it is, with `word`
// at `value` in the first program.
template <class P, class C>
Bytes zkRecords(const P& p, const C& c) {
  return everyscreen::bytesOf(p, c);
}

void putZk(int16_t code, int16_t side, const char* word, int16_t value) {
  const auto& zk = screenkit::zkDriver();
  const auto& zk3 = screenkit::zk3Driver();
  const bool put = word != nullptr;
  if (code == 3) {
    zk3::ZK3_Params p{};
    ASSERT_EQ(zk3.ZK3_set_RL_channel(side), 0);
    ASSERT_EQ(zk3.ZK3_read(-1), 0);
    ASSERT_EQ(zk3.ZK3_get_params(1, &p), 0);
    if (put) p.MPO_level[0] = value;
    ASSERT_EQ(zk3.ZK3_set_params(1, &p), 0);
    ASSERT_EQ(zk3.ZK3_load(-1), 0);
    ASSERT_EQ(zk3.ZK3_set_RL_channel(0), 0);
    return;
  }
  ASSERT_EQ(zk.ZK_set_RL_channel(side), 0);
  ASSERT_EQ(zk.ZK_read(-1), 0);
  if (code == 1) {
    zk::ZK_Params p{};
    ASSERT_EQ(zk.ZK_get_params(1, &p), 0);
    if (put) p.LC_ratio[0] = value;
    ASSERT_EQ(zk.ZK_set_params(1, &p), 0);
  } else {
    zk::ZK2_Params p{};
    ASSERT_EQ(zk.ZK2_get_params(1, &p), 0);
    if (put) p.Channel_A_threshold[0] = value;
    ASSERT_EQ(zk.ZK2_set_params(1, &p), 0);
  }
  ASSERT_EQ(zk.ZK_load(-1), 0);
  ASSERT_EQ(zk.ZK_set_RL_channel(0), 0);
}

Bytes zkAid(int16_t code, int16_t side) {
  const auto& zk = screenkit::zkDriver();
  const auto& zk3 = screenkit::zk3Driver();
  if (code == 3) {
    zk3::ZK3_Params p{};
    zk3::ZK3_Config c{};
    EXPECT_EQ(zk3.ZK3_set_RL_channel(side), 0);
    EXPECT_EQ(zk3.ZK3_read(-1), 0);
    EXPECT_EQ(zk3.ZK3_get_params(1, &p), 0);
    EXPECT_EQ(zk3.ZK3_get_config(1, &c), 0);
    return zkRecords(p, c);
  }
  EXPECT_EQ(zk.ZK_set_RL_channel(side), 0);
  EXPECT_EQ(zk.ZK_read(-1), 0);
  if (code == 1) {
    zk::ZK_Params p{};
    zk::ZK_Config c{};
    EXPECT_EQ(zk.ZK_get_params(1, &p), 0);
    EXPECT_EQ(zk.ZK_get_config(1, &c), 0);
    return zkRecords(p, c);
  }
  zk::ZK2_Params p{};
  zk::ZK2_Config c{};
  EXPECT_EQ(zk.ZK2_get_params(1, &p), 0);
  EXPECT_EQ(zk.ZK2_get_config(1, &c), 0);
  return zkRecords(p, c);
}

// The aids with their own memory: a new one on `side`, its memory as a Load leaves it but for
// the word put.
aids::Veltra8Aid* veltra8 = nullptr;
aids::Kelvade450Aid* klvd450 = nullptr;
aids::Veltra4Aid* veltra4 = nullptr;

void putVeltra8(int16_t side, const char* word, int16_t value) {
  veltra8 = everyscreen::freshAid(side, aids::attach_veltra8);
  ASSERT_NE(veltra8, nullptr);
  for (int band = 0; band < 12; ++band) setBits(*veltra8, 1 + band / 3, 5 * (band % 3), 5, 12);
  setBits(*veltra8, 0, 0, 4, 1);    // input 1, a list entry
  setBits(*veltra8, 15, 15, 1, 1);  // a Load sets the top bit of program 2's third band word
  if (word) {
    ASSERT_STREQ(word, "BEQ1");
    setBits(*veltra8, 1, 0, 5, value);
  }
  veltra8->fix_checksum();
}

// ---- The table -----------------------------------------------------------------------------

struct Case {
  const char* option;
  int16_t side;       // the side the screen opens on, whose aid holds the word
  const char* word;   // null: nothing out of range
  int16_t value;
  int program;        // an input's or band's program
  const char* named;  // the box's line (null: no box)
  bool due;           // a Load changes the aid: "NOT LOADED"
  int16_t readAs = 0; // where due: the word's value as read
};

const char* sideName(int16_t side) { return side == 1 ? "right" : "left"; }

const Case kCases[] = {
    {"Tamsel", 0, "input_mux", 8, 0,
     "\"input_mux\" = 8 in program 1, where 0 to 6 and 10 to 13 are allowed: read as 0", true, 0},
    {"Tamsel", 0, "input_mux", 8, 1,
     "\"input_mux\" = 8 in program 2, where 0 to 6 and 10 to 13 are allowed: read as 0", true, 0},
    {"Tamsel", 1, "input_mux", 8, 0,
     "\"input_mux\" = 8 in program 1, where 0 to 6 and 10 to 13 are allowed: read as 0", true, 0},
    {"TamselPlus", 1, "input_mux", 9, 1,
     "\"input_mux\" = 9 in program 2, where 0 to 6 and 10 to 13 are allowed: read as 0", true, 0},
    {"Ferrin", 0, "input_mux", 14, 0, "\"input_mux\" = 14 in program 1, where 0 to 13 is allowed: read as 0",
     true, 0},
    {"FerrinRocker", 1, "input_mux", 14, 0,
     "\"input_mux\" = 14 in program 1, where 0 to 13 is allowed: read as 0", true, 0},
    {"Ferrin", 0, "BEQ1", 21, 0, "\"BEQ1\" = 21 in program 1, where 0 to 20 is allowed: read as 20", true, 20},
    {"Ferrin", 1, "BEQ1", 21, 2, "\"BEQ1\" = 21 in program 3, where 0 to 20 is allowed: read as 20", true, 20},
    // The aid keeps its volume position through a Load.
    {"Ferrin", 0, "VC_pos", 40, 0, "\"VC_pos\" = 40, where 0 to 31 is allowed: read as 31", false},
    {"Ferrin", 0, nullptr, 0, 0, nullptr, false},
    {"Ferrin", 1, nullptr, 0, 0, nullptr, false},
    {"Veltra8", 0, nullptr, 0, 0, nullptr, false},
    {"Kelvade450", 0, "input_mux", 7, 0, "\"input_mux\" = 7 in program 1, where 0 to 5 is allowed: read as 5",
     true, 5},
    {"Kelvade450", 1, "input_mux", 7, 0, "\"input_mux\" = 7 in program 1, where 0 to 5 is allowed: read as 5",
     true, 5},
    {"Veltra4", 0, "Active_PGM", 9, 0, "\"Active_PGM\" = 9, where 0 to 4 is allowed: read as 0", true, 0},
    {"Veltra4", 1, "Active_PGM", 9, 0, "\"Active_PGM\" = 9, where 0 to 4 is allowed: read as 0", true, 0},
    {"ZK1", 0, "LC_ratio", 7, 0, "\"LC_ratio\" = 7 in program 1, where 0 to 6 is allowed: read as 6", true, 6},
    {"ZK1", 1, "LC_ratio", 7, 0, "\"LC_ratio\" = 7 in program 1, where 0 to 6 is allowed: read as 6", true, 6},
    {"ZK2", 0, "Channel A threshold", 7, 0,
     "\"Channel A threshold\" = 7 in program 1, where 0 to 6 is allowed: read as 6", true, 6},
    {"ZK3", 0, "MPO_level", 7, 0, "\"MPO_level\" = 7 in program 1, where 0 to 6 is allowed: read as 6", true, 6},
    {"ZK3", 1, "MPO_level", 7, 0, "\"MPO_level\" = 7 in program 1, where 0 to 6 is allowed: read as 6", true, 6},
};

class OpeningRead : public everyscreen::EveryScreenFixture {
 protected:
  void put(const Case& c) {
    switch (option().code) {
      case 6: putFerrinWord(c.side, c.word, c.value, c.program); break;
      case 14: putVeltra8(c.side, c.word, c.value); break;
      case 11: everyscreen::putKelvade450Word(c.side, c.word, c.value, klvd450); break;
      case 13: everyscreen::putVeltra4Word(c.side, c.word, c.value, veltra4); break;
      default: putZk(option().code, c.side, c.word, c.value); break;
    }
  }
  Bytes aid(int16_t side) {
    switch (option().code) {
      case 6: return ferrinAid(side);
      case 14: return ramOf(*veltra8, aids::Veltra8Aid::kWords);
      case 11: return ramOf(*klvd450, aids::Kelvade450Aid::kWords);
      case 13: return ramOf(*veltra4, aids::Veltra4Aid::kParamWords);
      default: return zkAid(option().code, side);
    }
  }

  // A fresh process with the option's screen opened on `side` as the selection window leaves
  // it (its aids attached and detected, that side chosen), the word put first.
  void openOn(const Case& c) {
    closeScreen();
    everyscreen::closePlatform(option().code);
    screen_ = nullptr;
    vbus_configure("");
    resetProcess();
    State().VersionText = "Faderon Software v1.0.0";
    ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    everyscreen::startPlatform(option().code, 0, option().quorlMajor);
    if (HasFatalFailure()) return;
    option().variant();
    put(c);
    if (HasFatalFailure()) return;
    State().ActiveEar = c.side;
    State().RLChannel = c.side;
    everyscreen::launch(option().code);
    screen_ = screenkit::testing::registeredScreen(option().code);
    ASSERT_NE(screen_, nullptr);
    ASSERT_EQ(State().ActiveEar, c.side);
    ASSERT_TRUE(c.side == 1 ? State().RightRead : State().LeftRead) << screen_->status(1).toStdString();
  }

  std::string status() const { return screen_->status(1).toStdString(); }
};

TEST_P(OpeningRead, StatusSaysWhetherTheLoadChangesTheAid) {
  fk::ScopedScript script;
  for (const Case& c : kCases) {
    if (std::strcmp(c.option, option().name) != 0) continue;
    const std::string row = std::string(c.option) + " opened on the " + sideName(c.side) + ", " +
                            (c.word ? std::string(c.word) + " = " + std::to_string(c.value) : "nothing corrected");
    SCOPED_TRACE(row);
    script->clear();
    openOn(c);
    if (HasFatalFailure()) return;
    const QStringList boxes = everyscreen::correctedBoxes(*script);
    const QString prefix =
        QStringLiteral("The hearing aid held settings this screen cannot show; they were read corrected:\r");
    EXPECT_EQ(boxes, c.named ? QStringList{prefix + c.named} : QStringList{});
    const std::string expected = (c.due ? screenkit::text::kNotLoaded : screenkit::text::kReadOk).toStdString();
    const std::string opened = status();
    EXPECT_EQ(opened, expected) << "after the opening read";

    // Nothing that shows the side again hides what the read left due: each refresh starts from
    // the empty status bar a cancelled save leaves, so it has to show the notice itself.
    auto* mic = fk::find<fk::ComboBox>(screen_, QStringLiteral("ComboMic"));
    if (c.due) {
      const char* own = c.side == 1 ? "right" : "left";
      const auto refreshed = [&](const char* what, auto&& refresh) {
        press("saveprogram");
        EXPECT_EQ(status(), "") << "the cancelled save before " << what;
        refresh();
        EXPECT_EQ(status(), expected) << "after " << what;
      };
      if (screenkit::testing::visiblePrograms(*screen_).contains("prog2"))
        refreshed("the program keys", [&] {
          press("prog2");
          press("prog1");
        });
      refreshed("the side's key", [&] { press(own); });
      if (mic && mic->onClick) refreshed("the microphone list", [&] { mic->onClick(); });
      press(c.side == 1 ? "left" : "right");
      press(own);
      EXPECT_EQ(status(), expected) << "back from the other side";
      // A read that fails keeps its text through a refresh: the aid may hold anything now.
      for (uint32_t n = 0; n < 8; ++n) vbus_fault_no_reply(c.side, n);
      press("read");
      vbus_clear_faults();
      const std::string failed = status();
      EXPECT_NE(failed, expected) << "the read did not fail";
      if (mic && mic->onClick) {
        mic->onClick();
        EXPECT_EQ(status(), failed) << "after the microphone list";
      }
      press("read");
      EXPECT_EQ(status(), expected) << "read again";
      // The aid given the corrected value behind the screen: a read that corrects nothing leaves
      // no Load due. The word put back, the next read makes it due again.
      Case inRange = c;
      inRange.value = c.readAs;
      ASSERT_NO_FATAL_FAILURE(put(inRange));
      script->clear();
      press("read");
      EXPECT_EQ(everyscreen::correctedBoxes(*script), QStringList{}) << "the read of the word in range";
      EXPECT_EQ(status(), screenkit::text::kReadOk.toStdString()) << "the read of the word in range";
      ASSERT_NO_FATAL_FAILURE(put(c));
      press("read");
      EXPECT_EQ(status(), expected) << "the word put back";
    }

    // The fitter's first change shows, and taken back leaves the records as read.
    for (fk::Fader* f : screen_->findChildren<fk::Fader*>()) {
      if (!f->isVisibleTo(screen_) || !f->isEnabled() || !f->onChange || f->objectName().contains("InputLevel"))
        continue;
      const int was = f->value();
      f->setValue(was < f->max() ? was + 1 : was - 1);
      EXPECT_EQ(status(), screenkit::text::kNotLoaded.toStdString()) << "after " << f->objectName().toStdString();
      f->setValue(was);
      break;
    }

    const Bytes before = aid(c.side);
    script->clear();
    press("load");
    EXPECT_EQ(status(), screenkit::text::kLoaded.toStdString());
    const Bytes after = aid(c.side);
    EXPECT_EQ(after != before, c.due) << "the Load " << (after != before ? "changed" : "left") << " the aid"
                                      << (after != before ? " at " + everyscreen::settingsDifference(after, before)
                                                          : std::string());
    // The Load took the correction: a refresh that changes nothing keeps the outcome.
    if (mic && mic->onClick) {
      mic->onClick();
      EXPECT_EQ(status(), screenkit::text::kLoaded.toStdString()) << "after the microphone list";
    }
    std::printf("[ opening read ] %s | box: %s | status: %s | aid after Load: %s\n", row.c_str(),
                boxes.isEmpty() ? "none" : boxes.join("|").mid(prefix.size()).toStdString().c_str(),
                opened.c_str(), after != before ? "changed" : "unchanged");
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, OpeningRead, ::testing::ValuesIn(everyscreen::optionsNamedIn(kCases)), everyscreen::optionName);

// A table of cases that names no screen option (a misspelt name) is refused with that name,
// instead of running without those cases.
TEST(ScreenOptionsNamed, AreEveryOneAScreenOption) {
  struct Named {
    const char* option;
  };
  const Named both[] = {{"Veltra6Plus"}, {"Veltra6"}};
  const std::vector<everyscreen::ScreenOption> found = everyscreen::optionsNamedIn(both);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_STREQ(found[0].name, "Veltra6");
  const Named misspelt[] = {{"Veltra6"}, {"Veltra 6Plus"}};
  try {
    everyscreen::optionsNamedIn(misspelt);
    ADD_FAILURE() << "a table naming \"Veltra 6Plus\" was taken";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("\"Veltra 6Plus\""), std::string::npos) << e.what();
  }
}

}  // namespace
