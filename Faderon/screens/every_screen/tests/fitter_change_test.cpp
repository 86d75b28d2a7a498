// Every screen over HI-PRO with virtual aids, auto-write off: a change the fitter makes (a
// fader, a list, a check box) shows the program as not loaded, whatever a read or a Load
// showed before it. A table of the ways to the first change.
#include <gtest/gtest.h>

#include "screen_options.h"
#include "with_copy_tool.h"

#include "copy_tool/frm_copy.h"
#include "formkit/testing.h"
#include "screenkit/texts.h"
#include "screenkit/tool_dialogs.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using everyscreen::Bytes;
using faderon::Records;
using faderon::State;

// The kinds of control a fitter works.
enum class Control { Fader, List, CheckBox };
constexpr Control kControls[] = {Control::Fader, Control::List, Control::CheckBox};
const char* controlName(Control c) {
  switch (c) {
    case Control::Fader: return "fader";
    case Control::List: return "list";
    case Control::CheckBox: return "check box";
  }
  return "";
}

template <class Base>
class FitterChange : public everyscreen::WithCopyTool<Base> {
 protected:
  using Base::press;
  using Base::screen_;

  std::string status() const { return screen_->status(1).toStdString(); }
  bool shownLoaded() const {
    const QString s = screen_->status(1);
    return s.contains(QStringLiteral("LOADED")) && !s.contains(QStringLiteral("NOT"));
  }

  template <class T>
  bool usable(const T* c) const {
    return c->isVisibleTo(screen_) && c->isEnabled();
  }
  // The controls of a kind that set the shown side's fitting: the input level, the transducer
  // lists and the auto-write box set none.
  std::vector<QWidget*> controls(Control kind) const {
    std::vector<QWidget*> out;
    switch (kind) {
      case Control::Fader:
        for (fk::Fader* f : screen_->template findChildren<fk::Fader*>())
          if (usable(f) && f->onChange && !f->objectName().contains("InputLevel") && f->min() < f->max())
            out.push_back(f);
        break;
      case Control::List:
        for (fk::ComboBox* c : screen_->template findChildren<fk::ComboBox*>())
          if (usable(c) && c->onClick && c->listCount() > 1 && c->objectName() != "ComboMic" &&
              c->objectName() != "ComboReceiver")
            out.push_back(c);
        break;
      case Control::CheckBox:
        for (fk::CheckBox* c : screen_->template findChildren<fk::CheckBox*>())
          if (usable(c) && c->onClick && c->objectName() != "CheckboxAutowrite" && c->objectName() != "chkOpenEar")
            out.push_back(c);
        break;
    }
    return out;
  }
  // The controls that change only what the screen draws: the transducer lists and the open-ear
  // correction of the graph.
  std::vector<QWidget*> drawingControls() const {
    std::vector<QWidget*> out;
    for (const char* name : {"ComboMic", "ComboReceiver"})
      if (auto* c = fk::find<fk::ComboBox>(screen_, QString::fromLatin1(name)); c && usable(c) && c->onClick)
        out.push_back(c);
    if (auto* c = fk::find<fk::CheckBox>(screen_, QStringLiteral("chkOpenEar")); c && usable(c) && c->onClick)
      out.push_back(c);
    return out;
  }
  // One step of the control, as the fitter moves it.
  static void change(QWidget* w) {
    if (auto* f = dynamic_cast<fk::Fader*>(w)) {
      f->setValue(f->value() < f->max() ? f->value() + 1 : f->value() - 1);
    } else if (auto* c = dynamic_cast<fk::ComboBox*>(w)) {
      c->setListIndex(c->listIndex() + 1 < c->listCount() ? c->listIndex() + 1 : 0);
    } else if (auto* b = dynamic_cast<fk::CheckBox*>(w)) {
      b->setValue(b->value() == 1 ? 0 : 1);
    }
  }
  static std::string nameOf(const QWidget* w) {
    std::string name = w->objectName().toStdString();
    if (const auto* a = dynamic_cast<const fk::Fader*>(w); a && a->property("index").isValid())
      name += "(" + std::to_string(a->property("index").toInt()) + ")";
    return name;
  }
};

// ---- The table: the fitter's first change after a read or a Load ---------------------------

enum class Way { Opening, Read, Load, Right, RightRead, RightLoad, RightThenLeft };
constexpr Way kWays[] = {Way::Opening, Way::Read,      Way::Load,         Way::Right,
                         Way::RightRead, Way::RightLoad, Way::RightThenLeft};
const char* wayName(Way w) {
  switch (w) {
    case Way::Opening: return "opening read";
    case Way::Read: return "Read";
    case Way::Load: return "Load";
    case Way::Right: return "Right (reads the right)";
    case Way::RightRead: return "Right, Read";
    case Way::RightLoad: return "Right, Load";
    case Way::RightThenLeft: return "Right, Left";
  }
  return "";
}

class FirstChange : public FitterChange<everyscreen::EveryScreenFixture> {
 protected:
  void reach(Way w) {
    switch (w) {
      case Way::Opening: break;
      case Way::Read: press("read"); break;
      case Way::Load: press("load"); break;
      case Way::Right: press("right"); break;
      case Way::RightRead:
        press("right");
        press("read");
        break;
      case Way::RightLoad:
        press("right");
        press("load");
        break;
      case Way::RightThenLeft:
        press("right");
        press("left");
        break;
    }
  }
};

TEST_P(FirstChange, ShowsNotLoaded) {
  fk::ScopedScript script;
  const std::string notLoaded = screenkit::text::kNotLoaded.toStdString();
  for (const Way way : kWays) {
    for (const Control kind : kControls) {
      open(true);
      if (HasFatalFailure()) return;
      reach(way);
      const std::vector<QWidget*> found = controls(kind);
      const std::string row = std::string(option().name) + " | " + wayName(way) + " | " + controlName(kind);
      if (found.empty()) {
        std::printf("[ first change ] %s | none\n", row.c_str());
        continue;
      }
      const std::string before = status();
      change(found.front());
      const std::string after = status();
      EXPECT_EQ(after, notLoaded) << row << " " << nameOf(found.front()) << " (before: " << before << ")";
      std::printf("[ first change ] %s %s | %s -> %s\n", row.c_str(), nameOf(found.front()).c_str(), before.c_str(),
                  after.c_str());
    }
  }
  // Every list and check box of the left side after a Load: each change shows; what changes
  // only the drawing keeps the Load's outcome.
  open(true);
  if (HasFatalFailure()) return;
  std::string shown;
  for (const Control kind : {Control::List, Control::CheckBox}) {
    for (QWidget* c : controls(kind)) {
      press("load");
      const std::string loaded = status();
      change(c);
      EXPECT_EQ(status(), notLoaded) << nameOf(c) << " after a Load (" << loaded << ")";
      shown += " " + nameOf(c);
    }
  }
  for (QWidget* c : drawingControls()) {
    press("load");
    const std::string loaded = status();
    change(c);
    EXPECT_EQ(status(), loaded) << nameOf(c) << " after a Load";
    shown += " " + nameOf(c) + "(drawing)";
  }
  std::printf("[ first change ] %s | every list and box after a Load:%s\n", option().name, shown.c_str());
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, FirstChange, ::testing::ValuesIn(everyscreen::kScreenOptions),
                         everyscreen::optionName);

}  // namespace
