#include "kit_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QMenuBar>

namespace {

using FormTest = KitTest;

TEST_F(FormTest, ActivationFollowsTheProgramsActiveFormNotFocus) {
  Log log;
  LogForm a("A", &log), b("B", &log);
  a.show();
  EXPECT_EQ(log, (Log{"A:load", "A:activate"}));
  EXPECT_EQ(fk::activeForm(), &a);

  // Focus moving between the controls of the form is no activation.
  a.text1->setFocus();
  a.text2->setFocus();
  fk::processEvents();
  EXPECT_EQ(a.activationCount(), 1);

  b.show();
  fk::processEvents();
  EXPECT_EQ(log, (Log{"A:load", "A:activate", "B:load", "B:activate"}));

  // The program losing and regaining the focus to another program re-activates nothing.
  QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&b, &deactivate);
  QCoreApplication::sendEvent(&b, &activate);
  EXPECT_EQ(b.activationCount(), 1);

  // The user switching to another form of the program activates it.
  fk::activateAsUser(&a);
  EXPECT_EQ(a.activationCount(), 2);
  EXPECT_EQ(fk::activeForm(), &a);

  // Hiding the active form hands activation to the form active before it.
  fk::activateAsUser(&b);
  EXPECT_EQ(b.activationCount(), 2);
  b.hide();
  EXPECT_EQ(a.activationCount(), 3);
  EXPECT_TRUE(b.isLoaded());

  // Showing a loaded form again activates it without loading it again.
  b.show();
  EXPECT_EQ(b.activationCount(), 3);
  EXPECT_EQ(std::count(log.begin(), log.end(), "B:load"), 1);

  // Message boxes are no forms: no activation around them.
  fk::ScopedScript script;
  fk::msgBox("note");
  EXPECT_EQ(b.activationCount(), 3);
  EXPECT_EQ(a.activationCount(), 3);
  a.unload();
  b.unload();
}

// A form that shows itself from its load step is activated when the load step ends.
class SelfShowingForm : public LogForm {
 public:
  using LogForm::LogForm;
  bool activeDuringLoad = true;

 protected:
  void onLoad() override {
    LogForm::onLoad();
    show();
    activeDuringLoad = activationCount() > 0;
    add("load-end");
  }
};

TEST_F(FormTest, FormShownFromItsLoadIsActivatedAfterLoad) {
  Log log;
  SelfShowingForm f("S", &log);
  f.show();
  EXPECT_FALSE(f.activeDuringLoad);
  EXPECT_EQ(log, (Log{"S:load", "S:load-end", "S:activate"}));
  f.unload();
}

TEST_F(FormTest, UnloadAsksQueryUnloadWhichMayCancel) {
  Log log;
  LogForm f("F", &log);
  f.show();
  f.cancelQuery = true;
  f.close();  // the window's close box
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.isLoaded());
  EXPECT_EQ(f.lastMode, fk::UnloadMode::ControlMenu);
  EXPECT_EQ(log.back(), "F:queryunload");

  f.cancelQuery = false;
  EXPECT_TRUE(f.unload());
  EXPECT_FALSE(f.isVisible());
  EXPECT_FALSE(f.isLoaded());
  EXPECT_EQ(f.lastMode, fk::UnloadMode::Code);
  EXPECT_EQ(log.back(), "F:unload");

  // Shown again, it loads again.
  f.show();
  EXPECT_EQ(std::count(log.begin(), log.end(), "F:load"), 2);
  f.unload();
}

// A small modal dialog: OK stores the text, Cancel leaves it.
class AskForm : public fk::Form {
 public:
  AskForm() : fk::Form("frmAsk") {
    setBorderStyle(fk::BorderStyle::FixedDialog);
    fk::place(this, 0, 0, 3000, 2000);
    setCentreOnOwner(true);
    text = new fk::TextBox(this, "txtValue");
    ok = new fk::CommandButton(this, "OKButton", "OK");
    cancel = new fk::CommandButton(this, "CancelButton", "Cancel");
    fk::place(ok, 120, 600, 1000, 375);
    fk::place(cancel, 1200, 600, 1000, 375);
    ok->onClick = [this] {
      result = text->text();
      unload();
    };
    cancel->onClick = [this] { unload(); };
  }
  QString result = "unchanged";
  fk::TextBox* text;
  fk::CommandButton* ok;
  fk::CommandButton* cancel;

 protected:
  void onLoad() override { text->setText("start"); }
};

TEST_F(FormTest, TestDrivesAModalDialogAndTheOwnerIsActivatedAfter) {
  Log log;
  LogForm owner("Owner", &log);
  owner.show();
  fk::FormSlot<AskForm> ask;

  fk::driveNextModal([](fk::Form& f) {
    auto* text = fk::find<fk::TextBox>(&f, "txtValue");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "start");
    EXPECT_TRUE(f.isShownModal());
    EXPECT_EQ(fk::activeForm(), &f);
    text->setText("42");
    fk::clickAsUser(fk::find<QWidget>(&f, "OKButton"));
  });
  AskForm* first = ask.get();
  first->showModal(&owner);
  EXPECT_EQ(first->result, "42");
  EXPECT_FALSE(ask.exists());  // unloaded: the next use makes a fresh form
  EXPECT_EQ(owner.activationCount(), 2);
  EXPECT_EQ(fk::activeForm(), &owner);

  // A driver that leaves the dialog open does not hang the test: the dialog is unloaded.
  int leftBefore = fk::modalFormsLeftOpen();
  fk::driveNextModal([](fk::Form&) {});
  ask->showModal(&owner);
  EXPECT_EQ(fk::modalFormsLeftOpen(), leftBefore + 1);
  EXPECT_EQ(fk::pendingModalDrivers(), 0);
  EXPECT_EQ(owner.activationCount(), 3);

  // Under a scripted responder a modal form that no driver works is closed as well.
  {
    fk::ScopedScript script;
    ask->showModal(&owner);
  }
  EXPECT_EQ(fk::modalFormsLeftOpen(), leftBefore + 2);

  // A fixed dialog keeps the size the program gives it, and is centred on its owner.
  fk::driveNextModal([&owner](fk::Form& f) {
    EXPECT_DOUBLE_EQ(fk::width(&f), 3000.0);
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_NEAR(fk::left(&f), fk::left(&owner) + (fk::width(&owner) - 3000) / 2, 15);
    fk::place(&f, 0, 0, 4500, 3000);
    EXPECT_EQ(f.frameGeometry().size(), QSize(300, 200));  // outer edges, frame included
    f.unload();
  });
  ask->showModal(&owner);
  owner.unload();
}

TEST_F(FormTest, TwipsFollowTheLogicalDpiAndReadBackAsSet) {
  EXPECT_DOUBLE_EQ(fk::twipsPerPixelX(), 15.0);  // 96 dpi
  EXPECT_EQ(fk::toPixelsX(3110), 207);
  EXPECT_DOUBLE_EQ(fk::toTwipsY(207), 3105.0);

  Log log;
  LogForm f("F", &log);
  fk::place(&f, 1500, 3000, 5600, 7035);
  EXPECT_EQ(f.pos(), QPoint(100, 200));
  EXPECT_DOUBLE_EQ(fk::height(&f), 7035.0);
  EXPECT_DOUBLE_EQ(fk::left(&f), 1500.0);

  fk::Frame frame(&f, "FraSelection", "Circuit Selection");
  fk::place(&frame, 240, 600, 5000, 3110);
  EXPECT_EQ(frame.geometry(), QRect(16, 40, 333, 207));
  EXPECT_DOUBLE_EQ(fk::height(&frame), 3110.0);  // exactly as set, not 3105
  fk::setTop(&frame, fk::top(&frame) + fk::height(&frame) + 300);
  EXPECT_DOUBLE_EQ(fk::top(&frame), 4010.0);
  frame.move(20, 40);  // moved by other means: converted from pixels
  EXPECT_DOUBLE_EQ(fk::left(&frame), 300.0);
  EXPECT_DOUBLE_EQ(fk::height(&frame), 3110.0);

  // A scale origin shifts the coordinates of the controls placed on the form.
  f.setScaleOrigin(100, 100);
  EXPECT_DOUBLE_EQ(fk::left(&frame), 400.0);
  fk::setLeft(&frame, 400);
  EXPECT_EQ(frame.x(), 20);
  // A control placed before the origin changed keeps its place too, also when one of its
  // other sides is set afterwards.
  fk::Frame placed(&f, "cmdDetect", "");
  f.setScaleOrigin(0, 0);
  fk::place(&placed, 2130, 4910, 1335, 495);
  f.setScaleOrigin(100, 100);
  EXPECT_DOUBLE_EQ(fk::left(&placed), 2230.0);
  EXPECT_DOUBLE_EQ(fk::top(&placed), 5010.0);
  fk::setHeight(&placed, 600);
  EXPECT_EQ(placed.geometry(), QRect(142, 327, 89, 40));
  EXPECT_DOUBLE_EQ(fk::left(&placed), 2230.0);
  EXPECT_DOUBLE_EQ(fk::height(&placed), 600.0);

  // Large fonts: 120 dpi gives 12 twips per pixel.
  fk::setTwipsPerPixel(12, 12);
  EXPECT_EQ(fk::toPixelsX(1200), 100);
  fk::setTwipsPerPixel(0, 0);
  EXPECT_DOUBLE_EQ(fk::twipsPerPixelY(), 15.0);
  EXPECT_GT(fk::screenWidthPixels(), 0);
}

// Rounded by its edges, a control meets its neighbour without overlap and stays inside its
// container wherever the twips fall between pixels.
TEST_F(FormTest, ControlsThatMeetInTwipsMeetInPixels) {
  fk::Frame frame(nullptr, "Frame1", "");
  fk::place(&frame, 0, 0, 3805, 3715);
  const struct {
    double first, size;  // the first control's top (left) and height (width); the second starts at its end
  } cases[] = {{250, 280}, {100, 1850}, {22, 23}, {530, 260}};
  for (const auto& c : cases) {
    fk::Label a(&frame, "a", "");
    fk::Label b(&frame, "b", "");
    fk::place(&a, 100, c.first, 1000, c.size);
    fk::place(&b, 100, c.first + c.size, 1000, c.size);
    EXPECT_EQ(a.geometry().bottom() + 1, b.geometry().top()) << c.first << "+" << c.size;
    fk::place(&a, c.first, 100, c.size, 300);
    fk::place(&b, c.first + c.size, 100, c.size, 300);
    EXPECT_EQ(a.geometry().right() + 1, b.geometry().left()) << c.first << "+" << c.size;
    // Ending on the container's edge: inside it.
    fk::place(&b, 3805 - c.size, 3715 - c.size, c.size, c.size);
    EXPECT_TRUE(frame.rect().contains(b.geometry())) << c.size;
    EXPECT_DOUBLE_EQ(fk::height(&b), c.size);  // read back as set
  }
}

TEST_F(FormTest, BusyPointerLastsForItsScope) {
  Log log;
  LogForm f("F", &log);
  {
    fk::BusyPointer busy(&f);
    EXPECT_EQ(f.mousePointer(), fk::MousePointer::Busy);
    EXPECT_EQ(f.cursor().shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(f.mousePointer(), fk::MousePointer::Default);
}

TEST_F(FormTest, EndProgramHidesEveryFormWithoutUnloadEvents) {
  Log log;
  LogForm a("A", &log), b("B", &log);
  a.show();
  b.show();
  log.clear();
  fk::endProgram();
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(a.isVisible());
  EXPECT_FALSE(b.isLoaded());
}

TEST_F(FormTest, MenusKeepCheckMarksAndRunClickHandlers) {
  Log log;
  LogForm f("F", &log);
  fk::MenuItem* pi = f.addMenu("mnuPI", "&Programming Interface");
  const char* captions[] = {"&Hipro", "&MicroCard/MicroConnect", "&Tavbox", "&EMiniTec", "&Simulation", "&Noah Link"};
  int chosen = -1;
  for (int i = 0; i < 6; ++i) {
    fk::MenuItem* item = pi->add("mnuprogrammer", captions[i], i);
    item->onClick = [&chosen, i] { chosen = i; };
  }
  fk::MenuItem* prefs = f.addMenu("mnuPreferences", "Pre&ferences");
  int prefsClicks = 0;
  prefs->onClick = [&] { ++prefsClicks; };

  f.menuItem("mnuprogrammer", 4)->setChecked(true);
  f.menuItem("mnuprogrammer", 5)->setVisible(false);
  EXPECT_FALSE(fk::chooseAsUser(f.menuItem("mnuprogrammer", 5)));  // hidden items cannot be chosen
  EXPECT_TRUE(fk::chooseAsUser(f.menuItem("mnuprogrammer", 4)));
  EXPECT_EQ(chosen, 4);
  EXPECT_TRUE(f.menuItem("mnuprogrammer", 4)->isChecked());  // choosing leaves the mark
  EXPECT_TRUE(f.menuItem("mnuprogrammer", 4)->action()->isChecked());
  EXPECT_TRUE(fk::chooseAsUser(f.menuItem("mnuprogrammer", 0)));
  EXPECT_FALSE(f.menuItem("mnuprogrammer", 0)->isChecked());
  EXPECT_FALSE(f.menuItem("mnuprogrammer", 0)->action()->isChecked());
  EXPECT_EQ(f.menuItem("mnuprogrammer", 2)->caption(), "&Tavbox");
  EXPECT_FALSE(fk::chooseAsUser(prefs));  // the bar of a form not shown cannot be clicked
  f.show();
  EXPECT_TRUE(fk::chooseAsUser(prefs));
  EXPECT_EQ(prefsClicks, 1);
  EXPECT_EQ(f.menuBar()->actions().size(), 2);
}

}  // namespace
