// The user's input told from values the program sets.
#include "kit_test.h"

#include <QElapsedTimer>
#include <QTimer>

#include <string>
#include <vector>

namespace {

using InputTest = KitTest;

// Each control's handler logs whether it ran as the user's input and on which control.
struct Log {
  std::vector<std::string> lines;
  static std::string controlName() {
    const QObject* c = fk::userInputControl();
    if (const auto* b = dynamic_cast<const fk::ToolbarButton*>(c)) return b->key().toStdString();
    if (const auto* m = dynamic_cast<const fk::MenuItem*>(c)) return m->name().toStdString();
    return c->objectName().toStdString();
  }
  std::function<void()> of(const char* name) {
    return [this, name] {
      lines.push_back(std::string(name) + (fk::userInput() ? " user " + controlName() : " code"));
    };
  }
};

// A shown form with a control of each kind, its handlers logging into `log` ("outside" marks an
// input whose control does not sit in the form's window).
struct Bench {
  fk::Form f{"F"};
  Log log;
  fk::Fader fader{&f, "sldGain", Qt::Horizontal};
  fk::Fader level{&f, "vsldEQ", Qt::Vertical};
  fk::ComboBox list{&f, "cbMode"};
  fk::ListBox box{&f, "lstPgm"};
  fk::TabStrip tabs{&f, "tsComp"};
  fk::UpDown ud{&f, "udAll"};
  fk::CheckBox check{&f, "chkFb", "FB"};
  fk::OptionButton option{&f, "optVC", "VC"};
  fk::CommandButton button{&f, "cmdCopy", "Copy"};
  fk::Canvas picture{&f, "picMode"};
  fk::Toolbar bar{&f, "Toolbar1"};
  fk::MenuItem* item = nullptr;

  Bench() {
    fk::place(&f, 0, 0, 9000, 6000);
    fk::place(&bar, 0, 0, 9000, 600);
    fk::place(&fader, 120, 720, 3000, 400);
    fader.setRange(0, 40);
    fader.setValue(20);
    fk::place(&level, 3300, 720, 400, 3000);
    level.setRange(0, 40);
    level.setValue(20);
    // Tick marks: the groove is a thin strip off the fader's middle.
    fader.setPositions(5);
    level.setPositions(5);
    fk::place(&list, 4000, 720, 1500, 315);
    for (const char* s : {"A", "B", "C", "D"}) list.addItem(s);
    list.setListIndexSilently(0);
    fk::place(&box, 4000, 1300, 1500, 1200);
    for (const char* s : {"1", "2", "3"}) box.addItem(s);
    box.setListIndexSilently(0);
    fk::place(&tabs, 120, 1300, 3000, 400);
    tabs.addTab("Ch 1");
    tabs.addTab("Ch 2");
    fk::place(&ud, 5700, 720, 300, 500);
    fk::place(&check, 120, 2000, 1500, 300);
    fk::place(&option, 120, 2400, 1500, 300);
    fk::place(&button, 120, 2800, 1500, 400);
    fk::place(&picture, 120, 3400, 1500, 1000);
    bar.addButton("read", "Read");
    item = f.addMenu("mnuFileTop", "File")->add("mnuFile", "Open", 0);
    fader.onChange = of("fader");
    level.onChange = of("level");
    list.onClick = of("list");
    box.onClick = of("box");
    tabs.onClick = of("tabs");
    ud.onChange = of("updown");
    check.onClick = of("check");
    option.onClick = of("option");
    button.onClick = of("button");
    picture.onClick = of("picture");
    bar.onButtonClick = [this](fk::ToolbarButton*) { of("key")(); };
    item->onClick = of("menu");
    f.show();
    fk::activateAsUser(&f);
  }
  std::function<void()> of(const char* name) {
    return [this, name] {
      log.of(name)();
      if (!inWindow()) log.lines.back() += " outside";
    };
  }
  bool inWindow() const {
    const auto* w = dynamic_cast<const QWidget*>(fk::userInputControl());
    return !w || w->window() == &f;
  }
};

// Counts the events of the user's hand (mouse buttons, keys, wheel) the program receives.
struct HandSpy : QObject {
  int events = 0;
  HandSpy() { qApp->installEventFilter(this); }
  ~HandSpy() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
        if (o->isWidgetType()) ++events;
        break;
      default: break;
    }
    return false;
  }
};

struct Way {
  const char* name;
  std::function<void(Bench&)> work;
  std::string line;  // what each run of the handler logs
  int runs;          // how many times it runs; 0: more than once
  std::function<bool(const Bench&)> done;
};

// Each way the user works a control is taken through the program's event path (the test
// driver sends the hand's events, it never claims the input itself): each run of the control's
// handler is the user's input on that control, and the control sits in the form's window (a
// drop-down list's open list is a window of its own). Every step of a track held down is the
// user's, not only the first.
TEST_F(InputTest, EachWayOfTheUsersHandIsTheUsersInputOnItsControl) {
  const std::vector<Way> ways = {
      {"list: entry clicked in the open list", [](Bench& b) { fk::chooseAsUser(&b.list, 2); }, "list user cbMode", 1,
       [](const Bench& b) { return b.list.listIndex() == 2 && !b.list.view()->isVisible(); }},
      {"list: the entry already chosen clicked in the open list", [](Bench& b) { fk::chooseAsUser(&b.list, 0); },
       "list user cbMode", 1, [](const Bench& b) { return b.list.listIndex() == 0 && !b.list.view()->isVisible(); }},
      {"list: entry reached by arrow keys in the open list, taken with Return",
       [](Bench& b) { fk::chooseByKeysAsUser(&b.list, 3); }, "list user cbMode", 1,
       [](const Bench& b) { return b.list.listIndex() == 3 && !b.list.view()->isVisible(); }},
      {"list showing no entry: entry reached by arrow keys in the open list",
       [](Bench& b) {
         b.list.setListIndexSilently(-1);
         fk::chooseByKeysAsUser(&b.list, 1);
       },
       "list user cbMode", 1, [](const Bench& b) { return b.list.listIndex() == 1 && !b.list.view()->isVisible(); }},
      {"list: the wheel on the closed list", [](Bench& b) { fk::wheelAsUser(&b.list, -1); }, "list user cbMode", 1,
       [](const Bench& b) { return b.list.listIndex() == 1; }},
      {"list: an arrow key on the closed list", [](Bench& b) { fk::keyAsUser(&b.list, Qt::Key_Down); },
       "list user cbMode", 1, [](const Bench& b) { return b.list.listIndex() == 1; }},
      {"list box: row clicked", [](Bench& b) { fk::chooseAsUser(&b.box, 2); }, "box user lstPgm", 1,
       [](const Bench& b) { return b.box.listIndex() == 2; }},
      {"fader: two steps by its arrow keys", [](Bench& b) { fk::stepAsUser(&b.fader, 2); }, "fader user sldGain", 2,
       [](const Bench& b) { return b.fader.value() == 22; }},
      {"reversed fader (larger values to the left): two steps by its arrow keys",
       [](Bench& b) {
         b.fader.setReversed(true);
         fk::stepAsUser(&b.fader, 2);
       },
       "fader user sldGain", 2, [](const Bench& b) { return b.fader.value() == 22; }},
      {"fader laid out right to left: two steps by its arrow keys",
       [](Bench& b) {
         b.fader.setLayoutDirection(Qt::RightToLeft);
         fk::stepAsUser(&b.fader, 2);
       },
       "fader user sldGain", 2, [](const Bench& b) { return b.fader.value() == 22; }},
      {"vertical fader: a step back by its arrow keys", [](Bench& b) { fk::stepAsUser(&b.level, -1); },
       "level user vsldEQ", 1, [](const Bench& b) { return b.level.value() == 19; }},
      {"fader: handle dragged", [](Bench& b) { fk::dragAsUser(&b.fader, 30); }, "fader user sldGain", 0,
       [](const Bench& b) { return b.fader.value() == 30; }},
      {"vertical fader: handle dragged", [](Bench& b) { fk::dragAsUser(&b.level, 5); }, "level user vsldEQ", 0,
       [](const Bench& b) { return b.level.value() == 5; }},
      // Held until the fader has repeated its step a few times (a bound of seconds for a
      // machine under load).
      {"fader: track held toward the larger values",
       [](Bench& b) { EXPECT_TRUE(fk::holdAsUser(&b.fader, 1, [&b] { return b.fader.value() >= 24; })); },
       "fader user sldGain", 0, [](const Bench& b) { return b.fader.value() >= 24; }},
      {"vertical fader: track held toward the smaller values",
       [](Bench& b) { EXPECT_TRUE(fk::holdAsUser(&b.level, -1, [&b] { return b.level.value() <= 16; })); },
       "level user vsldEQ", 0, [](const Bench& b) { return b.level.value() <= 16; }},
      {"fader: the wheel", [](Bench& b) { fk::wheelAsUser(&b.fader, 1); }, "fader user sldGain", 1,
       [](const Bench& b) { return b.fader.value() == 21; }},
      {"tab strip: tab clicked", [](Bench& b) { fk::chooseTabAsUser(&b.tabs, 2); }, "tabs user tsComp", 1,
       [](const Bench& b) { return b.tabs.selectedTab() == 2; }},
      {"up-down: up arrow clicked", [](Bench& b) { fk::stepAsUser(&b.ud, 1); }, "updown user udAll", 1,
       [](const Bench& b) { return b.ud.value() == 1; }},
      {"up-down: down arrow clicked", [](Bench& b) { fk::stepAsUser(&b.ud, -1); }, "updown user udAll", 1,
       [](const Bench& b) { return b.ud.value() == -1; }},
      {"check box clicked", [](Bench& b) { fk::clickAsUser(&b.check, Qt::LeftButton, QPoint(4, 8)); },
       "check user chkFb", 1, [](const Bench& b) { return b.check.value() == 1; }},
      {"option clicked", [](Bench& b) { fk::clickAsUser(&b.option, Qt::LeftButton, QPoint(4, 8)); },
       "option user optVC", 1, [](const Bench& b) { return b.option.value(); }},
      {"button clicked", [](Bench& b) { fk::clickAsUser(&b.button); }, "button user cmdCopy", 1,
       [](const Bench&) { return true; }},
      {"picture clicked", [](Bench& b) { fk::clickAsUser(&b.picture); }, "picture user picMode", 1,
       [](const Bench&) { return true; }},
      {"toolbar key pressed", [](Bench& b) { EXPECT_TRUE(fk::clickAsUser(&b.bar, "read")); }, "key user read", 1,
       [](const Bench&) { return true; }},
      {"menu item chosen in its open menu", [](Bench& b) { EXPECT_TRUE(fk::chooseAsUser(b.item)); }, "menu user mnuFile", 1,
       [](const Bench&) { return true; }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Bench b;
    HandSpy hand;
    way.work(b);
    EXPECT_GT(hand.events, 0) << "no event of the user's hand reached the program";
    EXPECT_TRUE(way.done(b));
    ASSERT_FALSE(b.log.lines.empty());
    if (way.runs > 0) {
      EXPECT_EQ(b.log.lines.size(), static_cast<size_t>(way.runs));
    } else {
      EXPECT_GT(b.log.lines.size(), 1u);
    }
    for (const std::string& line : b.log.lines) EXPECT_EQ(line, way.line);
    EXPECT_FALSE(fk::userInput());
  }
}

// The hand reaches what a desktop's hand reaches: the widget under the mouse (a button under
// a label is not clicked), nothing in a window a modal form blocks, and with its keys the
// control that has the focus, brought there by the Tab key.
TEST_F(InputTest, TheHandReachesWhatADesktopsHandReaches) {
  Bench b;
  fk::Label cover(&b.f, "lblCover");
  fk::place(&cover, 120, 2800, 1500, 400);
  cover.show();
  cover.raise();
  fk::clickAsUser(&b.button);
  EXPECT_TRUE(b.log.lines.empty()) << "a button under a label clicked";
  cover.hide();
  fk::clickAsUser(&b.button);
  EXPECT_EQ(b.log.lines, std::vector<std::string>{"button user cmdCopy"});

  b.log.lines.clear();
  fk::Form dialog("Dlg");
  fk::place(&dialog, 0, 0, 3000, 2000);
  fk::driveNextModal([&b](fk::Form& d) {
    fk::clickAsUser(&b.button);
    fk::stepAsUser(&b.fader, 1);
    fk::wheelAsUser(&b.level, 1);
    d.unload();
  });
  dialog.showModal(&b.f);
  EXPECT_TRUE(b.log.lines.empty()) << "input reached a window a modal form blocks";
  EXPECT_EQ(b.fader.value(), 20);

  // Keys: Tab brings the focus from control to control in the window.
  b.check.setFocus();
  fk::keyAsUser(&b.fader, Qt::Key_Right);
  EXPECT_EQ(b.fader.value(), 21);
  EXPECT_EQ(b.f.focusWidget(), &b.fader);
  EXPECT_EQ(b.log.lines, std::vector<std::string>{"fader user sldGain"});
}

// Values the program sets are not the user's input: set from code, also by a timer once a held
// track was let go.
TEST_F(InputTest, ValuesSetFromCodeAreNotTheUsersInput) {
  Bench b;
  fk::holdAsUser(&b.fader, 1, 600);
  b.log.lines.clear();
  HandSpy hand;
  b.fader.setValue(3);
  b.level.setValue(4);
  b.list.setListIndex(2);
  b.box.setListIndex(1);
  b.tabs.setSelectedTab(2);
  b.check.setValue(1);
  b.option.setValue(true);
  b.ud.setValue(2);
  b.button.click();
  QTimer::singleShot(20, &b.fader, [&b] { b.fader.setValue(9); });
  fk::runFor(300);
  EXPECT_EQ(hand.events, 0);
  EXPECT_EQ(b.fader.value(), 9);
  EXPECT_EQ(b.log.lines, (std::vector<std::string>{"fader code", "level code", "list code", "box code", "tabs code",
                                                   "check code", "option code", "updown code", "button code",
                                                   "fader code"}));
}

TEST_F(InputTest, KeysAndMenusAreTheUsersAndTheirInputEndsWhereAModalFormOpens) {
  fk::Form f("F");
  Log log;
  fk::place(&f, 0, 0, 6000, 4000);
  fk::Toolbar bar(&f, "Toolbar1");
  bar.addButton("read", "Read");
  fk::MenuItem* top = f.addMenu("mnuFileTop", "File");
  fk::MenuItem* item = top->add("mnuFile", "Open", 0);
  item->onClick = log.of("menu");
  std::vector<std::string> after;
  bar.onButtonClick = [&](fk::ToolbarButton* b) {
    log.of("key")();
    // Asked twice within one input: runs once, after the handler, outside the input.
    fk::afterUserInput(&f, [&after, b] { after.push_back(fk::userInput() ? "inside" : "after " + b->key().toStdString()); });
    fk::afterUserInput(&f, [&] { after.push_back("again"); });
    EXPECT_TRUE(after.empty());
  };
  f.show();
  EXPECT_TRUE(fk::clickAsUser(&bar, "read"));
  EXPECT_TRUE(fk::chooseAsUser(item));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"key user read", "menu user mnuFile"}));
  EXPECT_EQ(after, (std::vector<std::string>{"after read"}));

  // A modal form opened by the user's click: the click's claim ends there; the form's own
  // controls worked by the user are inputs of their own; code on them is not.
  log.lines.clear();
  fk::CommandButton open(&f, "cmdConfig", "Config");
  fk::place(&open, 120, 720, 1500, 400);
  open.show();
  open.onClick = [&] {
    log.of("before")();
    fk::Form dialog("Dlg");
    fk::place(&dialog, 0, 0, 3000, 2000);
    fk::CheckBox inDialog(&dialog, "chkAuto", "Auto");
    fk::place(&inDialog, 120, 120, 1500, 300);
    inDialog.onClick = log.of("dialog check");
    fk::driveNextModal([&](fk::Form& d) {
      log.of("driver")();
      inDialog.setValue(1);
      fk::clickAsUser(&inDialog);
      d.unload();
    });
    dialog.showModal(&f);
    log.of("closed")();
  };
  fk::clickAsUser(&open);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"before user cmdConfig", "driver code", "dialog check code",
                                                 "dialog check user chkAuto", "closed code"}));
  // Outside any input an action asked for runs at once.
  int ran = 0;
  fk::afterUserInput(&f, [&] { ++ran; });
  EXPECT_EQ(ran, 1);
}

struct HeldCase {
  const char* name;
  // Whether the step to `value` shows the box; a modal form in place of a message box.
  std::function<bool(int value)> boxAt;
  bool modalForm;
  // The hold, until `until` holds (the box shown, and the hand held on a while after it).
  std::function<void(Bench&, const std::function<bool()>& until)> hold;
  std::function<int(const Bench&)> value;
};

// A message box or modal form shown by a step of a control the user holds down ends the hold:
// the control takes no step after it (also when the hand lets go only later, or when the
// press's own step showed it), it gets its release once, and what the steps before did stays.
TEST_F(InputTest, ABoxShownWhileAControlIsHeldEndsTheHold) {
  auto fader = [](const Bench& b) { return b.fader.value(); };
  auto track = [](Bench& b, const std::function<bool()>& until) { EXPECT_TRUE(fk::holdAsUser(&b.fader, 1, until)); };
  const std::vector<HeldCase> cases = {
      {"track held, a repeat step warns", [](int v) { return v == 24; }, false, track, fader},
      {"track held, the press's own step warns", [](int v) { return v == 21; }, false, track, fader},
      {"track held, a repeat step opens a modal form", [](int v) { return v == 24; }, true, track, fader},
      {"handle dragged, its first move warns", [](int v) { return v > 20; }, false,
       [](Bench& b, const std::function<bool()>&) { fk::dragAsUser(&b.fader, 30); }, fader},
      {"up-down arrow held, a repeat step warns", [](int v) { return v == 3; }, false,
       [](Bench& b, const std::function<bool()>& until) { EXPECT_TRUE(fk::holdAsUser(&b.ud, 1, until)); },
       [](const Bench& b) { return b.ud.value(); }},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.name);
    fk::ScopedScript script;
    Bench b;
    int boxes = 0;
    int atBox = -1;
    int releases = 0;
    QElapsedTimer sinceBox;
    b.fader.onRelease = [&] { ++releases; };
    auto step = [&](int value) {
      if (!c.boxAt(value)) return;
      ++boxes;
      atBox = value;
      sinceBox.start();
      if (c.modalForm) {
        fk::Form dialog("Dlg");
        fk::driveNextModal([](fk::Form& d) { d.unload(); });
        dialog.showModal(&b.f);
      } else {
        fk::msgBox("warning");
      }
    };
    b.fader.onChange = [&] { step(b.fader.value()); };
    b.ud.onChange = [&] { step(b.ud.value()); };
    // Held until the box came, and a few repeat periods after it.
    c.hold(b, [&] { return boxes > 0 && sinceBox.elapsed() >= 300; });
    fk::runFor(200);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(c.value(b), atBox) << "a step after the box";
    if (c.value(b) == b.fader.value()) {
      EXPECT_EQ(releases, 1);
    }
    EXPECT_FALSE(b.fader.isSliderDown());
    // The next hold works as any.
    boxes = 0;
    const int before = b.fader.value();
    fk::holdAsUser(&b.fader, -1, 50);
    EXPECT_LT(b.fader.value(), before);
  }
}

// A right click holds nothing: a fader whose press handler shows a box still gets the hand's
// release after the box, and runs its release handler then.
TEST_F(InputTest, ARightClickWhosePressShowsABoxIsReleasedByTheHand) {
  fk::ScopedScript script;
  Bench b;
  std::vector<std::string> log;
  b.fader.onPress = [&] {
    log.push_back("press");
    fk::msgBox("warning");
    log.push_back("answered");
  };
  b.fader.onRelease = [&] { log.push_back(fk::userInput() ? "released by the user" : "released"); };
  fk::clickAsUser(&b.fader, Qt::RightButton);
  EXPECT_EQ(log, (std::vector<std::string>{"press", "answered", "released by the user"}));
}

}  // namespace

namespace {

// Requests an action of its own while it is being destroyed.
struct Dying : QObject {
  std::vector<std::string>* ran = nullptr;
  ~Dying() override {
    fk::afterUserInput(this, [r = ran] { r->push_back("dying"); });
  }
};

// A pending action runs only while its owner lives: an owner deleted by the input's handler, by
// an earlier pending action of the same input, or requesting it while it is being destroyed
// (from its destructor or its destroyed() signal) drops it.
TEST_F(InputTest, APendingActionDiesWithItsOwner) {
  fk::Form f("F");
  fk::place(&f, 0, 0, 4000, 3000);
  fk::CommandButton go(&f, "cmdGo", "Go");
  fk::place(&go, 120, 120, 1500, 400);
  f.show();
  std::vector<std::string> ran;
  auto* first = new QObject;
  auto* second = new QObject;
  auto* gone = new QObject;
  auto* dying = new Dying;
  dying->ran = &ran;
  auto* going = new QObject;
  QObject::connect(going, &QObject::destroyed, [&](QObject* o) {
    fk::afterUserInput(o, [&] { ran.push_back("going"); });
  });
  go.onClick = [&] {
    fk::afterUserInput(first, [&] {
      ran.push_back("first");
      delete second;
    });
    fk::afterUserInput(second, [&] { ran.push_back("second"); });
    fk::afterUserInput(gone, [&] { ran.push_back("gone"); });
    delete gone;
    delete dying;
    delete going;
  };
  fk::clickAsUser(&go);
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  delete first;
}

// A modal form shown while an input is handled spends its claim; the input still ends where it
// ends (its pending action runs then), and the next input (also one the user makes while the spent one is being handled)
// claims afresh.
TEST_F(InputTest, AClaimAModalFormSpentEndsWithItsInput) {
  fk::Form f("F");
  fk::place(&f, 0, 0, 4000, 3000);
  fk::CommandButton open(&f, "cmdOpen", "Open");
  fk::place(&open, 120, 120, 1500, 400);
  fk::CommandButton next(&f, "cmdNext", "Next");
  fk::place(&next, 120, 720, 1500, 400);
  f.show();
  Log log;
  next.onClick = log.of("next");
  bool within = false;
  open.onClick = [&] {
    fk::afterUserInput(&open, log.of("pending"));
    fk::Form dialog("Dlg");
    fk::driveNextModal([](fk::Form& d) { d.unload(); });
    dialog.showModal(&f);
    log.of("after the form")();
    int ran = 0;
    fk::afterUserInput(&f, [&] { ++ran; });
    EXPECT_EQ(ran, 1);  // no claim left to wait for
    within = true;
    fk::clickAsUser(&next);
    log.of("after next")();
  };
  fk::clickAsUser(&open);
  EXPECT_TRUE(within);
  fk::clickAsUser(&next);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"after the form code", "next user cmdNext", "after next code",
                                                 "pending code", "next user cmdNext"}));
  EXPECT_FALSE(fk::userInput());
}

}  // namespace
