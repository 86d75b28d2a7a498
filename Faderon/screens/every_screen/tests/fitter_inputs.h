// The controls of a fitting screen that a fitter works to set the shown side's records, by
// kind, and one way to work each as the user does (through the form kit's user input, never
// by setting a value from code).
//
//   fitterInputs(screen)            every such control usable now, kinds in kInputKinds' order
//   fitterInputs(screen, kind)      those of one kind
//   drawingInputs(screen)           the controls that change only what the screen draws (the
//                                   transducer lists, ZK2's open-ear box)
//   workAsUser(input)               one change of the control by the user
//
// A group of options (or pictures) of one name in one container is one input: working it
// selects an option of the group not selected now (the pictures: the next one in turn).
#pragma once

#include "formkit/canvas.h"
#include "formkit/controls.h"
#include "formkit/fader.h"
#include "formkit/testing.h"
#include "screenkit/fitting_screen.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace everyscreen {

enum class InputKind { Fader, List, CheckBox, Option, Picture, Button, UpDown };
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
  }
  return "";
}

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
  if (w->property("index").isValid()) name += "(" + std::to_string(w->property("index").toInt()) + ")";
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

// One change of the input, as the user makes it: a fader one step (back from its top end), the
// next entry of a list (the first after the last), a check box clicked, an option of the group
// not selected now, the next picture of the group in turn, a button clicked, an up-down's up
// arrow.
inline void workAsUser(const FitterInput& input) {
  QWidget* w = input.controls.front();
  // Option and check boxes take a click on their box (their widget may be wider than the box
  // and its caption).
  auto onBox = [](QWidget* b) { fk::clickAsUser(b, Qt::LeftButton, QPoint(4, b->height() / 2)); };
  switch (input.kind) {
    case InputKind::Fader: {
      auto* f = static_cast<fk::Fader*>(w);
      fk::stepAsUser(f, f->value() < f->max() ? 1 : -1);
      break;
    }
    case InputKind::List:
      if (auto* c = dynamic_cast<fk::ComboBox*>(w))
        fk::chooseAsUser(c, c->listIndex() + 1 < c->listCount() ? c->listIndex() + 1 : 0);
      else if (auto* l = dynamic_cast<fk::ListBox*>(w))
        fk::chooseAsUser(l, l->listIndex() + 1 < l->listCount() ? l->listIndex() + 1 : 0);
      break;
    case InputKind::CheckBox: onBox(w); break;
    case InputKind::Button: fk::clickAsUser(w); break;
    case InputKind::Option:
      for (QWidget* o : input.controls)
        if (!static_cast<fk::OptionButton*>(o)->value()) {
          onBox(o);
          break;
        }
      break;
    case InputKind::Picture: {
      const int next = w->property("fitterInputsNext").toInt() % static_cast<int>(input.controls.size());
      w->setProperty("fitterInputsNext", next + 1);
      fk::clickAsUser(input.controls[static_cast<size_t>(next)]);
      break;
    }
    case InputKind::UpDown: static_cast<fk::UpDown*>(w)->up(); break;
  }
}

}  // namespace everyscreen
