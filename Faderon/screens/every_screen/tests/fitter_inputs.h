// The controls of a fitting screen that a fitter works to set the shown side's records, by
// kind, and one way to work each as the user does (through the form kit's user input, never
// by setting a value from code).
//
//   fitterInputs(screen)            every such control usable now, kinds in kInputKinds' order
//   fitterInputs(screen, kind)      those of one kind
//   drawingInputs(screen)           the controls that change only what the screen draws (the
//                                   transducer lists, ZK2's open-ear box)
//   ownStepInputs(screen)           the controls that run one of the screen's own steps (the
//                                   compression tabs select the side shown again)
//   waysOf(kind)                    the ways a hand works a kind, the first the plainest
//   workAsUser(input, way)          one change of the control by the user, that way
//
// A group of options (or pictures) of one name in one container is one input: working it
// selects an option of the group not selected now (the pictures: the next one in turn).
#pragma once

#include <gtest/gtest.h>

#include "formkit/canvas.h"
#include "formkit/controls.h"
#include "formkit/fader.h"
#include "formkit/testing.h"
#include "screenkit/fitting_screen.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <initializer_list>
#include <string>
#include <vector>

namespace everyscreen {

enum class InputKind { Fader, List, CheckBox, Option, Picture, Button, UpDown, Tabs };
inline constexpr InputKind kInputKinds[] = {InputKind::Fader,   InputKind::List,   InputKind::CheckBox,
                                            InputKind::Option,  InputKind::Picture, InputKind::Button,
                                            InputKind::UpDown};

inline const char* kindName(InputKind k) {
  switch (k) {
    case InputKind::Fader: return "fader";
    case InputKind::List: return "list";
    case InputKind::CheckBox: return "check box";
    case InputKind::Option: return "option";
    case InputKind::Picture: return "picture";
    case InputKind::Button: return "button";
    case InputKind::UpDown: return "up-down";
    case InputKind::Tabs: return "tabs";
  }
  return "";
}

// The ways a hand works a control.
enum class Way {
  ArrowKey,      // a fader's or a closed list's arrow key
  DragHandle,    // a fader's handle pressed, dragged and released with the mouse
  Wheel,         // the wheel over a fader or a closed list
  HoldTrack,     // the mouse held on a fader's track beside the handle (the fader repeats)
  HomeEndKey,    // Home or End on a fader
  PageKey,       // Page Up or Page Down on a fader
  OpenListMouse, // the list opened with a click and the entry clicked in the open list
  OpenListKeys,  // the list opened, the entry reached by the arrow keys, taken with Return
  Click,         // a click (a check box's or option's box, a picture, a button, an arrow, a tab)
  Space,         // the space bar on a check box, an option or a button
};

inline const char* wayName(Way w) {
  switch (w) {
    case Way::ArrowKey: return "arrow key";
    case Way::DragHandle: return "handle dragged";
    case Way::Wheel: return "wheel";
    case Way::HoldTrack: return "held on its track";
    case Way::HomeEndKey: return "Home/End";
    case Way::PageKey: return "Page key";
    case Way::OpenListMouse: return "open list, clicked";
    case Way::OpenListKeys: return "open list, keys";
    case Way::Click: return "click";
    case Way::Space: return "Space";
  }
  return "";
}

inline std::vector<Way> waysOf(InputKind k) {
  switch (k) {
    case InputKind::Fader:
      return {Way::ArrowKey, Way::DragHandle, Way::Wheel, Way::HomeEndKey, Way::PageKey, Way::HoldTrack};
    case InputKind::List: return {Way::OpenListMouse, Way::OpenListKeys, Way::ArrowKey, Way::Wheel};
    case InputKind::CheckBox:
    case InputKind::Option:
    case InputKind::Button: return {Way::Click, Way::Space};
    case InputKind::Picture:
    case InputKind::UpDown:
    case InputKind::Tabs: return {Way::Click};
  }
  return {};
}

// How long a hand holds a fader's track: past the first repeat's delay, for a few repeats.
inline constexpr int kHoldMilliseconds = 600;

struct FitterInput {
  InputKind kind;
  std::vector<QWidget*> controls;  // one, or the members of an option or picture group
  std::string name;                // "SldrMPO", "vsldEQ(3)", "OptVCMode"
};

namespace fitterinputs {

inline bool named(const QWidget* w, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (w->objectName() == QLatin1String(n)) return true;
  return false;
}
// Controls that set no record of the side: the input level, the graphs' options, the
// transducer lists and the open-ear correction (drawing), the auto-write box.
inline bool drawingOrTool(const QWidget* w) {
  return w->objectName().contains(QLatin1String("InputLevel")) ||
         named(w, {"ComboMic", "ComboReceiver", "CheckboxAutowrite", "CheckSimRead", "chkOpenEar", "OptGraphMode",
                   "OptGraphOutput", "OptGraphGain", "OptLCIO", "OptHCIO"});
}
// The buttons and pictures that set a record (the others open dialogs or tools, or draw).
inline bool setsRecord(const QWidget* w) {
  return named(w, {"cmdAddHighcut", "cmdAddLowcut", "cmdAddFB", "cmdAddMPO", "cmdAddP2", "cmdTelecoil",
                   "cmdRemoveVC", "cmdKesmereAddP2", "pictHFmode", "pictLFmode"});
}
inline bool usable(const QWidget* screen, const QWidget* w) { return w->isVisibleTo(screen) && w->isEnabled(); }
// The screen's controls of class T (by their class: findChildren matches the nearest Qt class).
template <class T>
std::vector<T*> all(const QWidget* screen) {
  std::vector<T*> out;
  for (QWidget* w : screen->findChildren<QWidget*>())
    if (auto* t = dynamic_cast<T*>(w)) out.push_back(t);
  return out;
}
inline std::string nameOf(const QWidget* w) {
  std::string name = w->objectName().toStdString();
  if (w->property("fk_index").isValid()) name += "(" + std::to_string(w->property("fk_index").toInt()) + ")";
  return name;
}

template <class T>
std::vector<FitterInput> groups(const QWidget* screen, InputKind kind, bool (*wanted)(const T*)) {
  std::vector<FitterInput> out;
  for (T* c : all<T>(screen)) {
    if (!usable(screen, c) || !wanted(c)) continue;
    auto same = std::find_if(out.begin(), out.end(), [c](const FitterInput& g) {
      return g.controls.front()->parentWidget() == c->parentWidget() && g.controls.front()->objectName() == c->objectName();
    });
    if (same != out.end())
      same->controls.push_back(c);
    else
      out.push_back({kind, {c}, c->objectName().toStdString()});
  }
  return out;
}

}  // namespace fitterinputs

// The options whose screen has a control a test works by its name, and that name. The tests
// run on these options only; the control not found there fails.
struct NamedControl {
  const char* option;
  const char* control;
};
// Expansion thresholds: raised to their end above the compression threshold, they lower it
// with a warning.
inline constexpr NamedControl kWarningFaders[] = {{"Veltra6", "hsldExpTK"}, {"Veltra6Plus", "hsldExpTK"}};
// Faders whose release handlers run their change again.
inline constexpr NamedControl kReleaseFaders[] = {{"Ferrin", "hsldTK"}, {"Tamsel", "hsldTK"}, {"Veltra6", "vsldCR"}};
// The compression tabs: they run a step of the program's own (the side shown selected again).
inline constexpr NamedControl kStepControls[] = {{"Veltra6", "tsComp"}, {"Veltra6Plus", "tsComp"}};

// The control a table names on an option; an option not in the table fails.
template <size_t N>
QString controlOf(const NamedControl (&table)[N], const char* option) {
  for (const NamedControl& c : table)
    if (std::strcmp(c.option, option) == 0) return QString::fromLatin1(c.control);
  ADD_FAILURE() << option << " is not in the table";
  return {};
}

// The inputs named `name`; none is a failure.
inline std::vector<FitterInput> namedInputs(std::vector<FitterInput> inputs, const QString& name) {
  std::erase_if(inputs, [&](const FitterInput& i) { return i.controls.front()->objectName() != name; });
  EXPECT_FALSE(inputs.empty()) << "no control " << name.toStdString() << " on the screen";
  return inputs;
}

inline std::vector<FitterInput> fitterInputs(const screenkit::FittingScreen& screen, InputKind kind) {
  namespace fi = fitterinputs;
  const QWidget* s = &screen;
  std::vector<FitterInput> out;
  auto one = [&](QWidget* w) { out.push_back({kind, {w}, fi::nameOf(w)}); };
  switch (kind) {
    case InputKind::Fader:
      for (fk::Fader* f : fi::all<fk::Fader>(s))
        if (fi::usable(s, f) && f->onChange && f->min() < f->max() && !fi::drawingOrTool(f)) one(f);
      break;
    case InputKind::List:
      for (fk::ComboBox* c : fi::all<fk::ComboBox>(s))
        if (fi::usable(s, c) && c->onClick && c->listCount() > 1 && !fi::drawingOrTool(c)) one(c);
      for (fk::ListBox* c : fi::all<fk::ListBox>(s))
        if (fi::usable(s, c) && c->onClick && c->listCount() > 1 && !fi::drawingOrTool(c)) one(c);
      break;
    case InputKind::CheckBox:
      for (fk::CheckBox* c : fi::all<fk::CheckBox>(s))
        if (fi::usable(s, c) && c->onClick && !fi::drawingOrTool(c)) one(c);
      break;
    case InputKind::Option:
      // A group with a choice left: two options or more shown.
      for (FitterInput& g : fi::groups<fk::OptionButton>(
               s, kind, [](const fk::OptionButton* o) { return static_cast<bool>(o->onClick) && !fi::drawingOrTool(o); }))
        if (g.controls.size() > 1) out.push_back(std::move(g));
      break;
    case InputKind::Picture:
      for (FitterInput& g : fi::groups<fk::Canvas>(
               s, kind, [](const fk::Canvas* c) { return static_cast<bool>(c->onClick) && fi::setsRecord(c); }))
        out.push_back(std::move(g));
      break;
    case InputKind::Button:
      for (fk::CommandButton* b : fi::all<fk::CommandButton>(s))
        if (fi::usable(s, b) && b->onClick && fi::setsRecord(b)) one(b);
      break;
    case InputKind::UpDown:
      for (fk::UpDown* u : fi::all<fk::UpDown>(s))
        if (fi::usable(s, u) && u->onChange) one(u);
      break;
    case InputKind::Tabs: break;
  }
  return out;
}

// Every tab strip a fitter works runs one of the screen's own steps and is known by its name
// (kStepControls): one under another name would be worked by no table, and fails.
inline std::vector<FitterInput> ownStepInputs(const screenkit::FittingScreen& screen) {
  std::vector<FitterInput> out;
  for (fk::TabStrip* t : fitterinputs::all<fk::TabStrip>(&screen)) {
    if (!fitterinputs::usable(&screen, t) || !t->onClick || t->count() < 2) continue;
    if (std::none_of(std::begin(kStepControls), std::end(kStepControls),
                     [&](const NamedControl& c) { return t->objectName() == QLatin1String(c.control); })) {
      ADD_FAILURE() << "tab strip " << fitterinputs::nameOf(t) << " is no known control of the screen's own steps";
      continue;
    }
    out.push_back({InputKind::Tabs, {t}, fitterinputs::nameOf(t)});
  }
  return out;
}

inline std::vector<FitterInput> fitterInputs(const screenkit::FittingScreen& screen) {
  std::vector<FitterInput> out;
  for (const InputKind k : kInputKinds)
    for (FitterInput& i : fitterInputs(screen, k)) out.push_back(std::move(i));
  return out;
}

inline std::vector<FitterInput> drawingInputs(const screenkit::FittingScreen& screen) {
  namespace fi = fitterinputs;
  std::vector<FitterInput> out;
  for (const char* name : {"ComboMic", "ComboReceiver"})
    if (auto* c = fk::find<fk::ComboBox>(&screen, QString::fromLatin1(name)); c && fi::usable(&screen, c) && c->onClick)
      out.push_back({InputKind::List, {c}, name});
  if (auto* c = fk::find<fk::CheckBox>(&screen, QStringLiteral("chkOpenEar")); c && fi::usable(&screen, c) && c->onClick)
    out.push_back({InputKind::CheckBox, {c}, "chkOpenEar"});
  return out;
}

// One change of the input, as the user makes it `way` (waysOf its kind; another falls back
// to the kind's first): a fader one step, or to its end, a page, a drag of a quarter of its
// range, a notch of the wheel, held on its track (toward its larger values, back from its top
// end); the next entry of a list (the first after the last; the wheel and the arrow keys the
// one before after the last); a check box clicked; an option of the group not selected now;
// the next picture of the group in turn; a button clicked; an up-down's up arrow clicked; the
// next tab (the first after the last).
inline void workAsUser(const FitterInput& input, Way way) {
  QWidget* w = input.controls.front();
  const std::vector<Way> ways = waysOf(input.kind);
  if (std::find(ways.begin(), ways.end(), way) == ways.end()) way = ways.front();
  // Option and check boxes take a click on their box (their widget may be wider than the box
  // and its caption).
  auto press = [way](QWidget* b) {
    if (way == Way::Space)
      fk::keyAsUser(b, Qt::Key_Space);
    else
      fk::clickAsUser(b, Qt::LeftButton, QPoint(4, b->height() / 2));
  };
  switch (input.kind) {
    case InputKind::Fader: {
      auto* f = static_cast<fk::Fader*>(w);
      const bool up = f->value() < f->max();
      // Page keys and the wheel follow the fader's inverted controls; Home and End do not.
      const int add = f->invertedControls() ? -1 : 1;
      switch (way) {
        case Way::DragHandle: {
          const int quarter = std::max(1, (f->max() - f->min()) / 4);
          fk::dragAsUser(f, up ? std::min(f->max(), f->value() + quarter) : f->value() - quarter);
          break;
        }
        case Way::Wheel: fk::wheelAsUser(f, up ? add : -add); break;
        case Way::HoldTrack: fk::holdAsUser(f, up ? 1 : -1, kHoldMilliseconds); break;
        case Way::HomeEndKey: fk::keyAsUser(f, up ? Qt::Key_End : Qt::Key_Home); break;
        case Way::PageKey: fk::keyAsUser(f, (up ? add : -add) > 0 ? Qt::Key_PageUp : Qt::Key_PageDown); break;
        default: fk::stepAsUser(f, up ? 1 : -1); break;
      }
      break;
    }
    case InputKind::List:
      if (auto* c = dynamic_cast<fk::ComboBox*>(w)) {
        const bool last = c->listIndex() + 1 >= c->listCount();
        switch (way) {
          case Way::OpenListKeys: fk::chooseByKeysAsUser(c, last ? 0 : c->listIndex() + 1); break;
          case Way::ArrowKey: fk::keyAsUser(c, last ? Qt::Key_Up : Qt::Key_Down); break;
          // A notch toward the user takes the next entry.
          case Way::Wheel: fk::wheelAsUser(c, last ? 1 : -1); break;
          default: fk::chooseAsUser(c, last ? 0 : c->listIndex() + 1); break;
        }
      } else if (auto* l = dynamic_cast<fk::ListBox*>(w)) {
        const bool last = l->listIndex() + 1 >= l->listCount();
        if (way == Way::ArrowKey || way == Way::OpenListKeys)
          fk::keyAsUser(l, last ? Qt::Key_Up : Qt::Key_Down);
        else
          fk::chooseAsUser(l, last ? 0 : l->listIndex() + 1);
      }
      break;
    case InputKind::CheckBox: press(w); break;
    case InputKind::Button:
      if (way == Way::Space)
        fk::keyAsUser(w, Qt::Key_Space);
      else
        fk::clickAsUser(w);
      break;
    case InputKind::Option:
      for (QWidget* o : input.controls)
        if (!static_cast<fk::OptionButton*>(o)->value()) {
          press(o);
          break;
        }
      break;
    case InputKind::Picture: {
      const int next = w->property("fitterInputsNext").toInt() % static_cast<int>(input.controls.size());
      w->setProperty("fitterInputsNext", next + 1);
      fk::clickAsUser(input.controls[static_cast<size_t>(next)]);
      break;
    }
    case InputKind::UpDown: fk::stepAsUser(static_cast<fk::UpDown*>(w), 1); break;  // its up arrow clicked
    case InputKind::Tabs: {
      auto* t = static_cast<fk::TabStrip*>(w);
      fk::chooseTabAsUser(t, t->selectedTab() < t->count() ? t->selectedTab() + 1 : 1);
      break;
    }
  }
}

// The kind's plainest way.
inline void workAsUser(const FitterInput& input) { workAsUser(input, waysOf(input.kind).front()); }

}  // namespace everyscreen
