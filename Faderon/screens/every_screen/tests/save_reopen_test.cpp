// Every fitting screen over HI-PRO with an aid on each side: whatever the right side's records
// hold after a read, a control or a configuration dialog is saved in a program file that opens
// again with the same values. Each control of the screen and of its configuration dialog is
// taken to its ends, and the right aid is read while its memory holds a few patterns.
#include <gtest/gtest.h>

#include "screen_options.h"

#include "formkit/testing.h"
#include "screenkit/texts.h"

#include <QFile>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

namespace {

using everyscreen::Bytes;
using faderon::Records;
using faderon::State;

// The controls a user sets, in the order the form holds them: faders, lists, check boxes,
// option buttons, up-downs and text boxes, each visible and enabled.
std::vector<QWidget*> settableControls(QWidget& form) {
  std::vector<QWidget*> out;
  for (QWidget* w : form.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&form) || !w->isEnabled()) continue;
    if (dynamic_cast<fk::Fader*>(w) || dynamic_cast<fk::ComboBox*>(w) || dynamic_cast<fk::CheckBox*>(w) ||
        dynamic_cast<fk::OptionButton*>(w) || dynamic_cast<fk::UpDown*>(w) || dynamic_cast<fk::TextBox*>(w))
      out.push_back(w);
  }
  return out;
}

// Texts typed into a text box at its ends: decimal and hexadecimal words.
const QString kTexts[] = {QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("32767"), QStringLiteral("-32768"),
                          QStringLiteral("FFFF"), QStringLiteral("255")};

int endsOf(QWidget* w) {
  if (dynamic_cast<fk::OptionButton*>(w)) return 1;
  if (dynamic_cast<fk::TextBox*>(w)) return static_cast<int>(std::size(kTexts));
  if (auto* c = dynamic_cast<fk::ComboBox*>(w)) return c->listCount() > 0 ? 2 : 0;
  return 2;
}

// The control set as the user sets it, to its end number `end`; its name and value in words.
std::string setToEnd(QWidget* w, int end) {
  const std::string name = w->objectName().toStdString();
  if (auto* f = dynamic_cast<fk::Fader*>(w)) {
    const int v = end == 0 ? f->min() : f->max();
    f->setValue(v);
    return name + " " + std::to_string(v);
  }
  if (auto* c = dynamic_cast<fk::ComboBox*>(w)) {
    const int i = end == 0 ? 0 : c->listCount() - 1;
    c->setListIndex(i);
    return name + " entry " + std::to_string(i);
  }
  if (auto* c = dynamic_cast<fk::CheckBox*>(w)) {
    c->setValue(end);
    return name + " " + std::to_string(end);
  }
  if (auto* o = dynamic_cast<fk::OptionButton*>(w)) {
    o->setValue(true);
    return name + " \"" + o->text().toStdString() + "\"";
  }
  if (auto* u = dynamic_cast<fk::UpDown*>(w)) {
    for (int n = 0; n < 40; ++n) end == 0 ? fk::stepAsUser(u, -1) : fk::stepAsUser(u, 1);
    return name + (end == 0 ? " down to its end" : " up to its end");
  }
  if (auto* t = dynamic_cast<fk::TextBox*>(w)) {
    t->setText(kTexts[end]);
    return name + " \"" + kTexts[end].toStdString() + "\"";
  }
  return name;
}

class SaveAndReopen : public everyscreen::EveryScreenFixture {
 protected:
  void TearDown() override {
    std::printf("[ save-and-reopen ] %s: %d checks, %d failed\n", option().name, checks_, failed_);
    everyscreen::EveryScreenFixture::TearDown();
  }

  // The right side's settings saved and the file opened again: nothing is reported on either
  // way, and the right side's records hold what they held. Ferrin and Veltra6 files are saved
  // in both styles (original and new).
  void saveAndReopen(fk::ScriptedResponder& script, const std::string& what) {
    const int16_t code = option().code;
    if (code != 6 && code != 12) return saveAndReopenOnce(script, what);
    const bool style = State().OrigPgmFormat;
    for (const bool original : {false, true}) {
      State().OrigPgmFormat = original;
      saveAndReopenOnce(script, what + (original ? ", original style" : ", new style"));
    }
    State().OrigPgmFormat = style;
  }
  void saveAndReopenOnce(fk::ScriptedResponder& script, const std::string& what) {
    ++checks_;
    const Bytes before = option().rightSettings();
    const QString path = program_ + "/reopen.pgm";
    QFile::remove(path);
    script.clear();
    script.answerFile(path);
    press("saveprogram");
    const QStringList saving = script.messages();
    script.clear();
    script.answerFile(path);
    press("openprogram");
    const QStringList opening = script.messages();
    Bytes after = option().rightSettings();
    if (option().code == 6 && State().OrigPgmFormat) {
      // The original style has no key for the high-power mode: it opens as 0.
      const size_t at = sizeof(ferrin::Ferrin_Params) + offsetof(ferrin::Ferrin_Config, EnableHPmode);
      EXPECT_EQ(Records().FerrinConfig[1].EnableHPmode, 0) << what;
      std::copy_n(before.begin() + static_cast<std::ptrdiff_t>(at), sizeof(int16_t),
                  after.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (saving.isEmpty() && opening.isEmpty() && after == before && QFile::exists(path)) return;
    ++failed_;
    ADD_FAILURE() << what << ": saved (" << saving.join("|").toStdString() << "), opened ("
                  << opening.join("|").toStdString() << "), the records differ at "
                  << everyscreen::settingsDifference(after, before);
  }

  // A fresh screen with the right side read on a good line (`prepare` as open's).
  bool openRight(fk::ScriptedResponder& script, const std::function<void()>& prepare = {}) {
    open(true, prepare);
    if (HasFatalFailure()) return false;
    script.clear();
    press("right");
    return State().RightRead;
  }

  int checks_ = 0;
  int failed_ = 0;
};

// Each control of the screen at its ends, one after the other.
TEST_P(SaveAndReopen, EveryControlAtItsEnds) {
  fk::ScopedScript script;
  ASSERT_TRUE(openRight(*script)) << screen_->status(1).toStdString();
  saveAndReopen(*script, "as read");
  ASSERT_FALSE(settableControls(*screen_).empty());
  // Each control once; one that an end shows (e.g. the directional modes of "Dir Mic") right
  // after that end, while it shows.
  std::vector<QWidget*> done;
  std::function<void(QWidget*)> drive = [&](QWidget* w) {
    done.push_back(w);
    for (int end = 0; end < endsOf(w); ++end) {
      script->clear();
      saveAndReopen(*script, setToEnd(w, end));
      for (QWidget* shown : settableControls(*screen_))
        if (std::find(done.begin(), done.end(), shown) == done.end() && shown->parentWidget() != w->parentWidget())
          drive(shown);
    }
  };
  for (QWidget* w : settableControls(*screen_))
    if (std::find(done.begin(), done.end(), w) == done.end()) drive(w);
}

// Each control of the configuration dialog at its ends, written to the aid by the dialog.
TEST_P(SaveAndReopen, EveryDialogControlAtItsEnds) {
  fk::ScopedScript script;
  ASSERT_TRUE(openRight(*script)) << screen_->status(1).toStdString();
  std::vector<int> ends;
  if (!runConfigDialog([&](fk::Form& f) {
        for (QWidget* w : settableControls(f)) ends.push_back(endsOf(w));
      }))
    GTEST_SKIP() << "the screen has no configuration dialog that writes to the aid";
  for (size_t i = 0; i < ends.size(); ++i) {
    for (int end = 0; end < ends[i]; ++end) {
      std::string what;
      script->clear();
      runConfigDialog([&](fk::Form& f) {
        const std::vector<QWidget*> controls = settableControls(f);
        if (i < controls.size()) what = "dialog " + setToEnd(controls[i], end);
      });
      if (!what.empty()) saveAndReopen(*script, what);
    }
  }
}

// The right aid's memory (or, for an aid behind an outside driver, its records loaded
// through that driver) filled with `pattern` before it is read.
void fillRightAid(int16_t code, uint16_t pattern, uint16_t quorlMajor) {
  auto word = [pattern](int w) {
    return pattern == 1 ? static_cast<uint16_t>(0x0F07 + 0x0301 * w) : pattern;
  };
  auto fill = [&](auto* aid, int words) {
    for (int w = 0; w < words; ++w) aid->set_ram(w, word(w));
  };
  auto fillRecord = [&](auto& record) {
    auto* p = reinterpret_cast<uint16_t*>(&record);
    for (size_t w = 0; w < sizeof record / 2; ++w) p[w] = word(static_cast<int>(w));
  };
  switch (code) {
    case 11: {
      vbus_detach(1);
      auto* aid = aids::attach_kelvade450(1);
      fill(aid, aids::Kelvade450Aid::kWords);
      aid->fix_checksum();
      break;
    }
    case 14: {
      vbus_detach(1);
      auto* aid = aids::attach_veltra8(1);
      fill(aid, 71);
      aid->fix_checksum();
      break;
    }
    case 13: {
      vbus_detach(1);
      auto* aid = aids::attach_veltra4(1);
      fill(aid, aids::Veltra4Aid::kParamWords);
      aid->fix_checksums();
      break;
    }
    case 4: {
      vbus_detach(1);
      auto* aid = aids::attach_brisko(1);
      fill(aid, 51);
      aid->fix_checksum();
      break;
    }
    case 5:
    case 7:
    case 8:
    case 9: {
      vbus_detach(1);
      auto* aid = aids::attach_quorl_line(1, everyscreen::quorlAid(code));
      if (quorlMajor != 0) aid->identity().major = quorlMajor;
      fill(aid, 47);
      aid->fix_checksum();
      break;
    }
    case 6: {
      const auto& d = ferrinscreen::Driver();
      ferrin::Ferrin_Params p{};
      ferrin::Ferrin_Config c{};
      fillRecord(p);
      fillRecord(c);
      ASSERT_EQ(d.Set_RL_channel(1), 0);
      EXPECT_EQ(d.Set_params(1, &p), 0);
      EXPECT_EQ(d.Set_config(1, &c), 0);
      EXPECT_EQ(d.SetVC_Start(static_cast<int16_t>(word(0))), 0);
      EXPECT_EQ(d.Set_AutoSave(static_cast<int16_t>(word(1))), 0);
      EXPECT_EQ(d.Load(-1), 0);
      EXPECT_EQ(everyscreen::turnFerrinVolume(1, c.VC_pos), 0);
      ASSERT_EQ(d.Set_RL_channel(0), 0);
      break;
    }
    case 1:
    case 2: {
      const auto& zk = screenkit::zkDriver();
      ASSERT_EQ(zk.ZK_set_RL_channel(1), 0);
      if (code == 1) {
        zk::ZK_Params p{};
        zk::ZK_Config c{};
        fillRecord(p);
        fillRecord(c);
        EXPECT_EQ(zk.ZK_set_params(1, &p), 0);
        EXPECT_EQ(zk.ZK_set_config(1, &c), 0);
      } else {
        zk::ZK2_Params p{};
        zk::ZK2_Config c{};
        fillRecord(p);
        fillRecord(c);
        EXPECT_EQ(zk.ZK2_set_params(1, &p), 0);
        EXPECT_EQ(zk.ZK2_set_config(1, &c), 0);
      }
      EXPECT_EQ(zk.ZK_load(-1), 0);
      ASSERT_EQ(zk.ZK_set_RL_channel(0), 0);
      break;
    }
    case 3: {
      const auto& zk3 = screenkit::zk3Driver();
      zk3::ZK3_Params p{};
      zk3::ZK3_Config c{};
      fillRecord(p);
      fillRecord(c);
      ASSERT_EQ(zk3.ZK3_set_RL_channel(1), 0);
      EXPECT_EQ(zk3.ZK3_set_params(1, &p), 0);
      EXPECT_EQ(zk3.ZK3_set_config(1, &c), 0);
      EXPECT_EQ(zk3.ZK3_load(-1), 0);
      ASSERT_EQ(zk3.ZK3_set_RL_channel(0), 0);
      break;
    }
    default: break;  // Veltra6: its aid keeps its own memory
  }
}

// The right aid read while its memory holds a pattern: what the screen cannot show is
// corrected and the user told ("Settings Corrected"), never a model error; the file opens.
TEST_P(SaveAndReopen, AidsHoldingPatterns) {
  if (option().code == 12) GTEST_SKIP() << "a Veltra6 aid keeps its own memory";
  fk::ScopedScript script;
  for (const uint16_t pattern : {uint16_t{0x0000}, uint16_t{0xFFFF}, uint16_t{0x5555}, uint16_t{0xAAAA},
                                 uint16_t{0x7777}, uint16_t{1}}) {
    SCOPED_TRACE("pattern " + std::to_string(pattern));
    open(true, [&] { fillRightAid(option().code, pattern, option().quorlMajor); });
    if (HasFatalFailure()) return;
    script->clear();
    press("right");
    ASSERT_TRUE(State().RightRead) << "the patterned aid was not read: " << screen_->status(1).toStdString();
    const QStringList boxes = everyscreen::correctedBoxes(*script);
    QStringList corrected = boxes;
    // All bits set is outside every range those aids' screens show: the user is told.
    const int16_t code = option().code;
    if (pattern == 0xFFFF && (code <= 3 || code == 6 || code == 11)) {
      EXPECT_EQ(corrected.size(), 1);
      corrected << QString();
      const QString named = code == 6    ? QStringLiteral("\"VC_pos\" = -1, where 0 to 31 is allowed: read as 0")
                            : code == 11 ? QStringLiteral("\"input_mux\" = 7 in program 1, where 0 to 5 is allowed: read as 5")
                                         : QStringLiteral("\"VC_pos");
      EXPECT_TRUE(corrected[0].contains(named)) << corrected[0].toStdString();
      if (code == 6) {
        EXPECT_TRUE(corrected[0].contains("\"VC_StartupVol\" = -1")) << corrected[0].toStdString();
      }
    }
    // A correction a Load would take to the aid shows the side as not loaded; the Load brings
    // the aid to what the screen showed, and a read finds only the words the aid keeps itself.
    const bool due = screen_->status(1) == screenkit::text::kNotLoaded;
    if (boxes.isEmpty()) {
      EXPECT_FALSE(due) << "not loaded after a read that corrected nothing";
    } else {
      const everyscreen::Bytes shown = option().rightSettings();
      script->clear();
      press("load");
      press("read");
      ASSERT_TRUE(State().RightRead) << screen_->status(1).toStdString();
      const everyscreen::Bytes read = option().rightSettings();
      EXPECT_EQ(read, shown) << "the aid differs at " << everyscreen::settingsDifference(read, shown);
      const QStringList again = everyscreen::correctedBoxes(*script);
      EXPECT_EQ(due, again != boxes) << "shown as " << (due ? "not loaded" : "loaded") << "; read again: "
                                                   << again.join("|").toStdString();
      EXPECT_NE(screen_->status(1).toStdString(), screenkit::text::kNotLoaded.toStdString())
          << "the Load left a correction due: " << again.join("|").toStdString();
    }
    saveAndReopen(*script, "aid holding pattern " + std::to_string(pattern));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, SaveAndReopen, ::testing::ValuesIn(everyscreen::kScreenOptions),
                         everyscreen::optionName);

}  // namespace
