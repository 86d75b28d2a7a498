// What the fitting-screen tests share: a fresh process state and records, a program folder
// under the test's temporary folder, the selection window counted and the core's messages
// shown as boxes, and the screen closed after each test.
#pragma once

#include <gtest/gtest.h>

#include "faderon/report.h"
#include "faderon/screen_registry.h"
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "formkit/toolbar.h"
#include "formkit/fader.h"
#include "screenkit/fitting_screen.h"
#include "screenkit/screen_layout.h"
#include "vbus/vbus.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <initializer_list>
#include <string>
#include <vector>

namespace screenkit::testing {

// Table n of a kind: its title and 65 values (mic n: -55 - n, receiver n: 100 + n + i / 16).
inline void writeTable(const QString& path, const QString& title, float base, float slope) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  QString text = title + "\r\n";
  for (int i = 0; i < 65; ++i) text += QString::number(base + slope * static_cast<float>(i)) + "\r\n";
  f.write(text.toLatin1());
}

// The keys of the screen's five program buttons shown, and of the one pressed ("" when none).
inline QStringList visiblePrograms(const FittingScreen& screen) {
  QStringList shown;
  for (int16_t p = 0; p < 5; ++p)
    if (const auto* b = screen.programButton(p); b && b->isVisibleTo(&screen)) shown << b->key();
  return shown;
}
inline QString pressedProgram(const FittingScreen& screen) {
  for (int16_t p = 0; p < 5; ++p)
    if (const auto* b = screen.programButton(p); b && b->value()) return b->key();
  return {};
}

// Presses the screen's key that opens a modal dialog and drives the dialog with `work`; the
// dialog must have opened and left no modal form open.
template <class Dialog>
void driveKeyDialog(FittingScreen& screen, const QString& key, const std::function<void(Dialog&)>& work) {
  bool driven = false;
  fk::driveNextModal([&](fk::Form& form) {
    driven = true;
    work(dynamic_cast<Dialog&>(form));
  });
  ASSERT_TRUE(fk::clickAsUser(screen.Toolbar1, key)) << key.toStdString();
  ASSERT_TRUE(driven);
  EXPECT_EQ(fk::modalFormsLeftOpen(), 0);
}

// What keeps a vertical fader's scale from being read: captions `name` 0 to count - 1 missing
// or hidden, in a type below kScaleMinPoints, not ending at one right edge, more than two
// pixels off the thumb at their value (k x stride from the top end), too narrow for their
// text, or with lines that meet the next caption's.
inline QStringList scaleFaults(QWidget* screen, const QString& name, int count, const fk::Fader* fader,
                               int stride = 1) {
  QStringList faults;
  const int step = (fader->endValue() >= fader->startValue() ? 1 : -1) * stride;
  int right = -1, lastBottom = -1;
  for (int k = 0; k < count; ++k) {
    auto* caption = fk::find<fk::Label>(screen, name, k);
    const QString tag = QStringLiteral("%1(%2)").arg(name).arg(k);
    if (!caption || !caption->isVisibleTo(screen)) {
      faults << tag + " missing";
      continue;
    }
    const QFontMetrics fm(caption->font());
    const QRect box(caption->mapTo(screen, QPoint(0, 0)), caption->size());
    const int thumb = fader->mapTo(screen, QPoint(0, fader->thumbCentre(fader->startValue() + step * k))).y();
    if (caption->font().pointSizeF() < kScaleMinPoints) faults << tag + " small type";
    if (right >= 0 && box.right() != right) faults << tag + " ragged";
    right = box.right();
    if (std::abs(box.center().y() - thumb) > 2) faults << tag + QStringLiteral(" %1 px off its thumb").arg(box.center().y() - thumb);
    const QRect need = fm.boundingRect(caption->contentsRect(), static_cast<int>(caption->alignment()), caption->text());
    if (need.width() > box.width() || need.height() > box.height()) faults << tag + " clipped";
    const int top = box.top() + need.top();
    if (lastBottom >= 0 && top <= lastBottom) faults << tag + " on the caption above";
    lastBottom = top + need.height() - 1;
  }
  return faults;
}

// A state of a screen that its layout check visits: a name and how to reach it.
struct LayoutState {
  QString name;
  std::function<void()> reach;
};

// Where the layout checks put the faders a user can work (shown and enabled): each at its
// maximum, at its minimum, or at a position drawn from a generator seeded with `seed`.
enum class FaderPositions { Max, Min, Random };
inline void setFaders(QWidget* form, FaderPositions where, unsigned seed = 75) {
  std::mt19937 draw(seed);
  for (fk::Fader* f : form->findChildren<fk::Fader*>()) {
    if (!f->isVisibleTo(form) || !f->isEnabled()) continue;
    switch (where) {
      case FaderPositions::Max: f->setValue(f->max()); break;
      case FaderPositions::Min: f->setValue(f->min()); break;
      case FaderPositions::Random: f->setValue(std::uniform_int_distribution<int>(f->min(), f->max())(draw)); break;
    }
  }
}

// The faders of a screen set as setFaders() says, with one refresh of its model and graphs
// at the end.
inline void setScreenFaders(FittingScreen& screen, FaderPositions where, unsigned seed = 75) {
  const bool ready = screen.ScreenReady;
  screen.ScreenReady = false;
  setFaders(&screen, where, seed);
  screen.ScreenReady = ready;
  screen.refreshWithoutNotice();
}

// The layout faults of a screen (fk::layoutFaults) on each side, in single, multi and 50/80
// curve mode, and in each of `displays` (views, display modes) there. In multi-curve mode a
// curve is saved on each program the screen shows, and the first of them is edited again.
// Each fault is listed once with the first state that shows it; each side and curve mode is
// grabbed to `<pngStem>_<side>_<mode>.png` beside the test programs.
inline QStringList layoutFaultsOverStates(FittingScreen& screen, const QString& pngStem,
                                          const std::vector<LayoutState>& displays = {{"", [] {}}}) {
  QStringList faults;
  QStringList seen;
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  for (const char* side : {"left", "right"}) {
    fk::clickAsUser(screen.Toolbar1, QString::fromLatin1(side));
    const std::vector<LayoutState> modes = {
        {"single", [] {}},
        {"multi",
         [&] {
           fk::clickAsUser(screen.Toolbar1, QStringLiteral("multicurve"));
           const QStringList programs = visiblePrograms(screen).mid(0, 4);
           for (const QString& program : programs) {
             fk::clickAsUser(screen.Toolbar1, program);
             fk::clickAsUser(screen.Toolbar1, QStringLiteral("savecurve"));
           }
           if (!programs.isEmpty()) fk::clickAsUser(screen.Toolbar1, programs.front());
         }},
        {"5080", [&] { fk::clickAsUser(screen.Toolbar1, QStringLiteral("50_80")); }}};
    for (const LayoutState& mode : modes) {
      mode.reach();
      for (const LayoutState& display : displays) {
        display.reach();
        fk::processEvents();
        const QString state = QStringLiteral("%1/%2%3").arg(QString::fromLatin1(side), mode.name,
                                                            display.name.isEmpty() ? QString() : "/" + display.name);
        for (const QString& fault : fk::layoutFaults(&screen)) {
          if (seen.contains(fault)) continue;
          seen << fault;
          faults << fault + "  [" + state + "]";
        }
      }
      fk::grabToPng(&screen, QStringLiteral("%1/%2_%3_%4.png").arg(dir, pngStem, QString::fromLatin1(side), mode.name));
    }
    fk::clickAsUser(screen.Toolbar1, QStringLiteral("50_80"));  // back to single curves
  }
  return faults;
}

// Both sides present with a platform's code, as the selection window leaves them.
inline void presentBoth(int16_t code) {
  faderon::State().PlatformCode = {code, code};
  faderon::State().ScreenPlatformCode = {code, code};
  faderon::State().LeftPresent = faderon::State().RightPresent = true;
}

// Simulation as the selection window leaves it: programmer 2, both sides present.
inline void simulateBoth(int16_t code) {
  faderon::State().SimulationMode = true;
  faderon::State().Active_Programmer = 2;
  presentBoth(code);
}

// Over HI-PRO with the aids on the bus: the driver started (start: its initialising call),
// each side detected into its identity slot, both sides present with the platform's code and
// the left side selected again.
template <class Drv, class Slots>
void detectBothOn(const Drv& driver, int16_t (Drv::*start)() const, Slots& detected, int16_t code) {
  ASSERT_EQ(driver.Set_interface_type(0), 0);
  ASSERT_EQ((driver.*start)(), 0);
  for (int16_t side = 0; side < 2; ++side) {
    ASSERT_EQ(driver.Set_RL_channel(side), 0);
    ASSERT_EQ(driver.Detect(&detected[side]), 0);
  }
  ASSERT_EQ(driver.Set_RL_channel(0), 0);
  presentBoth(code);
}

// The registered screen of a platform once its launcher has run, loaded; null otherwise.
inline FittingScreen* registeredScreen(int16_t code) {
  const faderon::ScreenEntry* entry = faderon::RegisteredScreen(code);
  EXPECT_NE(entry, nullptr) << code;
  auto* screen = entry ? dynamic_cast<FittingScreen*>(entry->form()) : nullptr;
  EXPECT_TRUE(screen && screen->isLoaded()) << code;
  return screen && screen->isLoaded() ? screen : nullptr;
}

template <class Screen>
class ScreenFixture : public ::testing::Test {
 protected:
  // A fresh process state and records, with no stored window position.
  static void resetProcess() {
    fk::ensureApplication();
    faderon::State() = faderon::ProcessState{};
    faderon::Records() = faderon::RecordSets{};
    faderon::State().FaderonPositionX = faderon::kNoPosition;
    faderon::State().FaderonPositionY = faderon::kNoPosition;
  }
  // An empty program folder with the given sub-folders, made the one Faderon reads.
  void makeProgramFolder(std::initializer_list<const char*> folders = {}) {
    program_ = QString::fromLocal8Bit(std::getenv("FADERON_TEST_TMP")) + "/program";
    QDir(program_).removeRecursively();
    QDir().mkpath(program_);
    for (const char* folder : folders) QDir().mkpath(program_ + "/" + folder);
    setenv("FADERON_PROGRAM_DIR", program_.toLocal8Bit().constData(), 1);
  }
  // The ten microphone and receiver tables in the program folder.
  void writeMicAndReceiverTables() {
    for (int n = 1; n <= 10; ++n) {
      writeTable(program_ + QStringLiteral("/mic%1.txt").arg(n), QStringLiteral("Mic %1").arg(n), -55.0f - n, 0.0f);
      writeTable(program_ + QStringLiteral("/receiver%1.txt").arg(n), QStringLiteral("Receiver %1").arg(n),
                 100.0f + n, 1.0f / 16);
    }
  }
  // The selection window counted, the core's messages shown as boxes.
  void routeSelectionAndMessages() {
    screenkit::setShowSelection([this] { ++selectionShown_; });
    faderon::SetMessageSink([](const std::string& t) { fk::msgBox(QString::fromStdString(t)); });
  }
  void closeScreen() {
    if (screen_ && screen_->isLoaded()) screen_->unload();
    fk::processEvents();
  }
  // The bus emptied and the routes of routeSelectionAndMessages dropped.
  static void dropBusAndRoutes() {
    vbus_configure("");
    screenkit::setShowSelection(nullptr);
    faderon::SetMessageSink(nullptr);
  }

  template <class Launch, class Get>
  void openWith(Launch launch, Get get) {
    launch();
    screen_ = get();
    ASSERT_TRUE(screen_->isLoaded());
  }
  void press(const QString& key) { ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, key)) << key.toStdString(); }

  // Simulation on the screen's driver (start: its initialising call): programmer 2, both
  // sides present.
  template <class Drv>
  void startSimulationOn(const Drv& driver, int16_t (Drv::*start)() const) {
    faderon::State().SimulationMode = true;
    faderon::State().Active_Programmer = 2;
    ASSERT_EQ(driver.Set_interface_type(2), 0);
    ASSERT_EQ((driver.*start)(), 0);
    faderon::State().LeftPresent = faderon::State().RightPresent = true;
  }
  // Over HI-PRO with the aids on the bus: the driver started, each side detected into its
  // identity slot with the platform code as the selection window leaves them, the left side
  // selected again.
  template <class Drv, class Slots>
  void startHiproOn(const Drv& driver, int16_t (Drv::*start)() const, Slots& detected, int16_t code) {
    detectBothOn(driver, start, detected, code);
  }
  // Whole reads of a virtual aid (each starts with page 0).
  template <class Aid>
  static int reads(const Aid* aid) {
    return static_cast<int>(std::count(aid->log().begin(), aid->log().end(), std::string("read 0")));
  }
  QStringList visiblePrograms() const { return screenkit::testing::visiblePrograms(*screen_); }
  QString pressedProgram() const { return screenkit::testing::pressedProgram(*screen_); }

  QString program_;
  Screen* screen_ = nullptr;
  int selectionShown_ = 0;
};

// ---- Layout of a dialog over the choices made in it ----------------------------------------

// The layout faults (fk::layoutFaults) of a shown dialog as it opens and after each choice its
// user can make there: every entry of each enabled list, each enabled check box flipped, each
// enabled option selected; one control at a time, set back before the next; then every
// enabled fader at its maximum, its minimum and at random, set back after. Each fault is
// listed once, with the first choice that shows it ("cboVcMode=Digital Control"). The dialog
// as it opened is grabbed to `<pngStem>.png` beside the test programs.
inline QStringList dialogLayoutFaults(fk::Form& dialog, const QString& pngStem) {
  QStringList faults;
  QStringList seen;
  auto check = [&](const QString& choice) {
    fk::processEvents();
    for (const QString& fault : fk::layoutFaults(&dialog)) {
      if (seen.contains(fault)) continue;
      seen << fault;
      faults << fault + "  [" + (choice.isEmpty() ? QStringLiteral("opened") : choice) + "]";
    }
  };
  auto nameOf = [](const QWidget* w) {
    const QVariant index = w->property("fk_index");
    return index.isValid() ? QStringLiteral("%1[%2]").arg(w->objectName()).arg(index.toInt()) : w->objectName();
  };
  auto usable = [&](const QWidget* w) { return w->isVisibleTo(&dialog) && w->isEnabled(); };
  check({});
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  fk::grabToPng(&dialog, dir + "/" + pngStem + ".png");

  for (fk::ComboBox* list : dialog.findChildren<fk::ComboBox*>()) {
    if (!usable(list)) continue;
    const int was = list->listIndex();
    for (int i = 0; i < list->listCount(); ++i) {
      if (!usable(list)) break;
      list->setListIndex(i);
      check(nameOf(list) + "=" + list->list(i));
    }
    if (was >= 0 && was < list->listCount()) list->setListIndex(was);
  }
  for (fk::CheckBox* box : dialog.findChildren<fk::CheckBox*>()) {
    if (!usable(box)) continue;
    const int was = box->value();
    box->setValue(was == 1 ? 0 : 1);
    check(nameOf(box) + (was == 1 ? "=off" : "=on"));
    box->setValue(was);
  }
  for (fk::OptionButton* option : dialog.findChildren<fk::OptionButton*>()) {
    if (!usable(option) || option->value()) continue;
    fk::OptionButton* was = nullptr;
    for (fk::OptionButton* sibling : option->parentWidget()->findChildren<fk::OptionButton*>(Qt::FindDirectChildrenOnly))
      if (sibling->value()) was = sibling;
    option->setValue(true);
    check(nameOf(option) + "=" + option->caption());
    if (was) was->setValue(true);
  }
  QList<std::pair<fk::Fader*, int>> faders;
  for (fk::Fader* f : dialog.findChildren<fk::Fader*>())
    if (usable(f)) faders.append({f, f->value()});
  if (!faders.isEmpty()) {
    for (auto [where, name] : {std::pair{FaderPositions::Max, "faders at max"}, {FaderPositions::Min, "faders at min"},
                               {FaderPositions::Random, "faders at random"}}) {
      setFaders(&dialog, where);
      check(QString::fromLatin1(name));
    }
    for (auto [f, was] : faders) f->setValue(was);
  }
  check(QStringLiteral("set back"));
  return faults;
}

}  // namespace screenkit::testing
