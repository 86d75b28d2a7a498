// Held controls that meet a real modal box, with the hand's input entering where a desktop's
// does (the window system's entry: the widget under the mouse, the implicit grab, a modal box
// blocking the other windows).
#include "kit_test.h"

#include "formkit/testing_boxes.h"

#include <QFile>
#include <QKeySequence>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using By = fk::RealBoxes::By;

// The hand's mouse on a widget, entering through its window.
void mouse(QTest::MouseAction action, QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseEvent(action, w->window()->windowHandle(), button, Qt::NoModifier, w->mapTo(w->window(), at));
}

// Long enough for a held fader's or arrow's repeat to step (they start after 500 and 300 ms).
constexpr int kRepeatWindowMs = 650;

enum class Box { Message, Input, File, Form };
enum class Control { Fader, UpDown, Button };
enum class LetGo { WhileUp, After };  // the hand lets go while the box is up (Qt drops it) or after

// A modal form of the program, closed by its button.
struct Dialog : fk::Form {
  fk::CommandButton ok{this, "cmdOK", "OK"};
  Dialog() : fk::Form("frmAsk") {
    fk::place(this, 2000, 2000, 3000, 1500);
    fk::place(&ok, 900, 400, 1200, 400);
    ok.onClick = [this] { unload(); };
  }
};

// A modal form of the program with controls the hand holds on it.
struct HeldDialog : Dialog {
  fk::Fader fader{this, "sldLevel", Qt::Horizontal};
  fk::OptionButton option{this, "optAuto", "Auto"};
  HeldDialog() {
    fk::place(this, 1500, 1500, 5000, 3000);
    fk::place(&fader, 120, 1100, 3000, 400);
    fk::place(&option, 120, 1800, 1500, 300);
    fader.setRange(0, 100);
    fader.setValue(20);
  }
};

// A shown form with a held control of each kind; each control's first step shows the box.
struct Bench {
  fk::Form f{"F"};
  fk::Fader fader{&f, "sldGain", Qt::Horizontal};
  fk::UpDown ud{&f, "udAll"};
  fk::OptionButton option{&f, "optVC", "VC"};
  std::vector<std::string> log;
  Box box = Box::Message;
  bool boxDue = true;
  QTemporaryDir dir;

  Bench() {
    fk::place(&f, 0, 0, 9000, 6000);
    fk::place(&fader, 120, 720, 3000, 400);
    fader.setRange(0, 100);
    fader.setValue(20);
    fk::place(&ud, 5700, 720, 300, 500);
    fk::place(&option, 120, 2400, 1500, 300);
    fader.onChange = [this] { step(); };
    ud.onChange = [this] { step(); };
    option.onMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers, double, double) {
      log.push_back("press");
      if (b == Qt::LeftButton) step();
    };
    option.onMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, double, double) { log.push_back("release"); };
    fader.onPress = [this] { log.push_back("press"); };
    fader.onRelease = [this] { log.push_back("release"); };
    QFile file(dir.filePath("held.pgm"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    f.show();
    fk::activateAsUser(&f);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
  }

  void step() {
    if (!std::exchange(boxDue, false)) return;
    log.push_back("box");
    switch (box) {
      case Box::Message: fk::msgBox("warning"); break;
      case Box::Input: fk::inputBox("value"); break;
      case Box::File: {
        fk::FileDialog d;
        d.initialDir = dir.path();
        d.fileName = "held.pgm";
        d.showOpen();
        break;
      }
      case Box::Form: {
        Dialog dialog;
        dialog.showModal(&f);
        break;
      }
    }
    log.push_back("answered");
  }

  QToolButton* upArrow() { return ud.findChildren<QToolButton*>().constFirst(); }
};

struct Row {
  Control control;
  By by;
  int key;  // By::Key
  int afterMs;
  LetGo letGo;
};

std::string nameOf(const Row& r) {
  const char* controls[] = {"fader track", "up-down arrow", "option button"};
  std::string s = controls[static_cast<int>(r.control)];
  s += r.by == By::Click ? ", click" : ", key " + QKeySequence(r.key).toString().toStdString();
  s += r.afterMs ? " after a while" : " at once";
  s += r.letGo == LetGo::WhileUp ? ", let go while the box is up" : ", let go after the box";
  return s;
}

class HeldBoxTest : public KitTest, public ::testing::WithParamInterface<Box> {};

// A held control whose step shows a box, the box answered by the hand: one box, no step while
// it is up or after it, the box closed by the first click or key, the control's release
// handlers run once and after the box, a right click then runs the press and release handlers,
// the next hold stops at its release, and a box the program shows after it sends the control no
// release. The press's own step shows the box on the fader and the option button, the arrow's
// first repeat step on the up-down.
TEST_P(HeldBoxTest, AHeldControlMeetsTheBoxOnceAndWorksOnAfterIt) {
  const Box kind = GetParam();
  // Keys that answer the box: a dialog takes Return and Escape; a form's button takes Space.
  const int yes = kind == Box::Form ? Qt::Key_Space : Qt::Key_Return;
  const int no = kind == Box::Form ? Qt::Key_Space : Qt::Key_Escape;
  const std::vector<Row> rows = {
      {Control::Fader, By::Click, 0, 0, LetGo::WhileUp},
      {Control::Fader, By::Click, 0, 300, LetGo::WhileUp},
      {Control::Fader, By::Key, yes, 0, LetGo::WhileUp},
      {Control::Fader, By::Key, yes, 300, LetGo::After},
      {Control::Fader, By::Key, no, 0, LetGo::After},
      {Control::Fader, By::Key, no, 300, LetGo::WhileUp},
      {Control::UpDown, By::Click, 0, 300, LetGo::WhileUp},
      {Control::UpDown, By::Key, yes, 0, LetGo::After},
      {Control::Button, By::Click, 0, 0, LetGo::WhileUp},
      {Control::Button, By::Key, no, 0, LetGo::WhileUp},
      {Control::Button, By::Key, yes, 300, LetGo::After},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(nameOf(r));
    fk::RealBoxes boxes;
    boxes.answer({r.by, r.key, {}, r.afterMs});
    Bench b;
    b.box = kind;
    QWidget* held = nullptr;
    QPoint at;
    QPoint next;  // where the next hold takes the control (toward no box)
    std::function<int()> value;
    switch (r.control) {
      case Control::Fader:
        held = &b.fader;
        at = QPoint(b.fader.width() - 3, b.fader.height() / 2);
        next = QPoint(2, b.fader.height() / 2);
        value = [&] { return b.fader.value(); };
        break;
      case Control::UpDown:
        held = b.upArrow();
        at = next = held->rect().center();
        value = [&] { return b.ud.value(); };
        break;
      case Control::Button:
        held = &b.option;
        at = next = QPoint(6, b.option.height() / 2);
        value = [&] { return b.option.value() ? 1 : 0; };
        break;
    }
    int atBox = -1;
    boxes.onShown = [&](QWidget*) {
      atBox = value();
      if (r.letGo == LetGo::WhileUp) mouse(QTest::MouseRelease, held, at);
    };
    mouse(QTest::MousePress, held, at);
    // The arrow steps first when its repeat starts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::count(b.log.begin(), b.log.end(), "answered") == 1; }, 5000));
    if (r.letGo == LetGo::After) mouse(QTest::MouseRelease, held, at);
    QTest::qWait(kRepeatWindowMs);
    EXPECT_EQ(boxes.shown(), 1);
    EXPECT_EQ(boxes.unanswered(), 0) << "the box stayed up after the hand's answer";
    EXPECT_EQ(value(), atBox) << "a step while the box was up or after it";
    // The fader's press handler runs after its step, the button's before; the arrow has none.
    if (r.control == Control::Fader) {
      EXPECT_EQ(b.log, (std::vector<std::string>{"box", "answered", "press", "release"}));
    } else if (r.control == Control::Button) {
      EXPECT_EQ(b.log, (std::vector<std::string>{"press", "box", "answered", "release"}));
    }

    // A right click (the up-down has no handlers for it) runs the press and release handlers.
    if (r.control != Control::UpDown) {
      b.log.clear();
      mouse(QTest::MouseClick, held, next, Qt::RightButton);
      EXPECT_EQ(b.log, (std::vector<std::string>{"press", "release"})) << "right click";
    }

    // The next hold: stopped at the hand's release (a button clicked by it).
    b.log.clear();
    mouse(QTest::MousePress, held, next);
    QTest::qWait(100);
    mouse(QTest::MouseRelease, held, next);
    const int released = value();
    QTest::qWait(kRepeatWindowMs);
    EXPECT_EQ(value(), released) << "the next hold goes on after its release";
    EXPECT_EQ(boxes.shown(), 1);
    if (r.control == Control::Button) {
      EXPECT_EQ(released, 1) << "the button's next hold clicks nothing";
    }
    if (r.control != Control::UpDown) {
      EXPECT_EQ(b.log, (std::vector<std::string>{"press", "release"})) << "the next hold";
    }

    // A box from the program's timer once the hand has let go ends no hold: the control gets
    // no release from it.
    boxes.onShown = nullptr;
    boxes.answer({});
    QTimer::singleShot(0, &b.f, [] { fk::msgBox("later"); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.shown() == 2; }, 5000));
    EXPECT_EQ(value(), released);
    if (r.control != Control::UpDown) {
      EXPECT_EQ(b.log, (std::vector<std::string>{"press", "release"})) << "a box after the hand let go";
    }
  }
}

std::string boxName(const ::testing::TestParamInfo<Box>& p) {
  const char* names[] = {"MessageBox", "InputBox", "FileDialog", "ModalForm"};
  return names[static_cast<int>(p.param)];
}

INSTANTIATE_TEST_SUITE_P(Boxes, HeldBoxTest, ::testing::Values(Box::Message, Box::Input, Box::File, Box::Form),
                         boxName);

using HeldControlTest = KitTest;

// A control destroyed while the hand holds it gets no release later (a box's included), and the
// hand's release goes nowhere harmful: the next hold, of another control, works as any.
TEST_F(HeldControlTest, AControlDestroyedWhileHeldGetsNoRelease) {
  for (const bool duringTheBox : {false, true}) {
    SCOPED_TRACE(duringTheBox ? "destroyed while the box is up" : "destroyed, then a box");
    fk::RealBoxes boxes;
    fk::Form f("F");
    fk::place(&f, 0, 0, 6000, 3000);
    auto* doomed = new fk::Fader(&f, "sldGain", Qt::Horizontal);
    fk::Fader other(&f, "sldLevel", Qt::Horizontal);
    for (fk::Fader* fader : {doomed, &other}) fader->setRange(0, 100);
    fk::place(doomed, 120, 120, 3000, 400);
    fk::place(&other, 120, 1200, 3000, 400);
    std::vector<std::string> log;
    other.onPress = [&] { log.push_back("press"); };
    other.onRelease = [&] { log.push_back("release"); };
    f.show();
    fk::activateAsUser(&f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QPoint at(doomed->width() - 3, doomed->height() / 2);
    if (duringTheBox) boxes.onShown = [&](QWidget*) { delete doomed; };
    // The program's own timer (a screen rebuilt, a warning) while the hand holds the fader.
    QTimer::singleShot(100, &f, [&] {
      if (!duringTheBox) delete doomed;
      fk::msgBox("the screen was rebuilt");
    });
    mouse(QTest::MousePress, doomed, at);
    const QPoint where = doomed->mapTo(&f, at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.shown() == 1; }, 5000));
    QTest::qWait(50);
    QTest::mouseRelease(f.windowHandle(), Qt::LeftButton, Qt::NoModifier, where);

    const QPoint next(other.width() - 3, other.height() / 2);
    mouse(QTest::MousePress, &other, next);
    QTest::qWait(100);
    mouse(QTest::MouseRelease, &other, next);
    const int released = other.value();
    QTest::qWait(kRepeatWindowMs);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(other.value(), released);
    EXPECT_EQ(log, (std::vector<std::string>{"press", "release"}));
  }
}

// A control held on a modal form that the program's timer shows, whose step shows a box: it
// takes no step while the box is up or after it, and it is released once, after the box, while
// the form is still up (the delivery that showed the form is under way all along).
TEST_F(HeldControlTest, AControlHeldOnAModalFormIsReleasedWhileTheFormIsUp) {
  struct Case {
    const char* name;
    Control control;  // Control::Fader or Control::Button
    int boxAt;        // the step that shows the box: 1 the press's own, 2 the first repeat step
    int afterMs;      // how long the boxes stay up
  };
  const std::vector<Case> cases = {
      {"fader track, the press's step", Control::Fader, 1, 0},
      {"fader track, a repeat step, the box up a while", Control::Fader, 2, 300},
      {"option button, its press", Control::Button, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fk::RealBoxes boxes;
    boxes.answer({By::Click, 0, "OK", c.afterMs});
    Bench b;  // the program's main form
    HeldDialog d;
    std::vector<std::string> log;
    int steps = 0;
    auto step = [&] {
      if (++steps != c.boxAt) return;
      log.push_back("box");
      fk::msgBox("warning");
      log.push_back("answered");
    };
    auto released = [&] { log.push_back(d.isVisible() ? "release" : "release after the form"); };
    d.fader.onChange = step;
    d.fader.onRelease = released;
    d.option.onMouseDown = [&](Qt::MouseButton button, Qt::KeyboardModifiers, double, double) {
      if (button == Qt::LeftButton) step();
    };
    d.option.onMouseUp = [&](Qt::MouseButton, Qt::KeyboardModifiers, double, double) { released(); };
    const bool fader = c.control == Control::Fader;
    QWidget* held = fader ? static_cast<QWidget*>(&d.fader) : &d.option;
    auto value = [&] { return fader ? d.fader.value() : int(d.option.value()); };
    QPoint at;
    int atBox = -1;
    boxes.onShown = [&](QWidget* box) {
      if (box != &d) {  // the message box: the hand lets go (Qt drops it)
        atBox = value();
        mouse(QTest::MouseRelease, held, at);
        return;
      }
      at = fader ? QPoint(d.fader.width() - 3, d.fader.height() / 2) : QPoint(6, d.option.height() / 2);
      mouse(QTest::MousePress, held, at);
      EXPECT_TRUE(QTest::qWaitFor([&] { return std::count(log.begin(), log.end(), "answered") == 1; }, 5000));
    };
    bool closed = false;
    QTimer::singleShot(0, &b.f, [&] {
      d.showModal(&b.f);
      closed = true;
      log.push_back("form closed");
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 10000));
    fk::runFor(100);
    EXPECT_EQ(boxes.shown(), 2);
    EXPECT_EQ(boxes.unanswered(), 0);
    EXPECT_EQ(value(), atBox) << "a step while the box was up or after it";
    EXPECT_EQ(log, (std::vector<std::string>{"box", "answered", "release", "form closed"}));
  }
}

// A box shown from an event that the held control's step sends on its way (a focus moved to a
// field that warns when it gets it) ends the hold as one its step shows: the repeat the press
// starts after its step stops too, and the release handlers run once, after the box.
TEST_F(HeldControlTest, ABoxFromAnEventTheStepSendsEndsTheHold) {
  fk::RealBoxes boxes;
  fk::Form f("F");
  fk::place(&f, 0, 0, 6000, 3000);
  fk::Fader fader(&f, "sldGain", Qt::Horizontal);
  fk::TextBox text(&f, "txtNote");
  fader.setRange(0, 100);
  fader.setValue(20);
  fk::place(&fader, 120, 120, 3000, 400);
  fk::place(&text, 120, 1200, 3000, 400);
  std::vector<std::string> log;
  fader.onChange = [&] { text.setFocus(); };
  text.onGotFocus = [&] {
    log.push_back("box");
    fk::msgBox("warning");
  };
  fader.onRelease = [&] { log.push_back("release"); };
  f.show();
  fk::activateAsUser(&f);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  const QPoint at(fader.width() - 3, fader.height() / 2);
  boxes.onShown = [&](QWidget*) { mouse(QTest::MouseRelease, &fader, at); };
  mouse(QTest::MousePress, &fader, at);
  const int atBox = fader.value();
  QTest::qWait(kRepeatWindowMs);
  EXPECT_EQ(boxes.shown(), 1);
  EXPECT_EQ(fader.value(), atBox) << "a step after the box";
  EXPECT_EQ(log, (std::vector<std::string>{"box", "release"}));
}

// An object of another thread whose event delivery begins before the hand holds a fader into a
// box and ends while the box is up: the hold is the GUI thread's alone, so the release still
// comes once, after the box is answered, in the GUI thread.
TEST_F(HeldControlTest, AnEventOfAnotherThreadLeavesTheHoldAlone) {
  struct Blocker : QObject {
    QSemaphore in, go;
    bool event(QEvent* e) override {
      if (e->type() != QEvent::User) return QObject::event(e);
      in.release();
      go.acquire();
      QThread::currentThread()->quit();  // the thread ends once this delivery has returned
      return true;
    }
  };
  QThread thread;
  Blocker blocker;
  blocker.moveToThread(&thread);
  thread.start();
  QCoreApplication::postEvent(&blocker, new QEvent(QEvent::User));
  blocker.in.acquire();

  fk::RealBoxes boxes;
  Bench b;  // the fader's first step shows a message box
  b.fader.onRelease = [&b] {
    b.log.push_back(QThread::currentThread() == b.f.thread() ? "release" : "release on another thread");
  };
  const QPoint at(b.fader.width() - 3, b.fader.height() / 2);
  boxes.onShown = [&](QWidget*) {
    blocker.go.release();
    thread.wait();
    mouse(QTest::MouseRelease, &b.fader, at);
  };
  mouse(QTest::MousePress, &b.fader, at);
  const int atBox = b.fader.value();
  QTest::qWait(kRepeatWindowMs);
  EXPECT_EQ(boxes.shown(), 1);
  EXPECT_EQ(b.fader.value(), atBox) << "a step after the box";
  EXPECT_EQ(b.log, (std::vector<std::string>{"box", "answered", "press", "release"}));
}

}  // namespace
