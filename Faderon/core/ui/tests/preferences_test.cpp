/*
 * Exercises the preferences dialog and the restoring of stored window positions. PreferencesTest
 * starts the program and then seeds three stored window positions. Its OpenWith queues a driver
 * for the next modal form and then chooses the Preferences menu item, so each driver must close
 * the dialog with OK or Cancel. WindowPositionTest builds a bare probe form at 15 twips per pixel
 * and checks RestoreWindowPosition one axis at a time. The last test runs a full start with an
 * off-screen stored position.
 */
#include <formkit/geometry.h>

#include <QDir>

#include <cstdlib>

#include "faderon/ui/frm_preferences.h"
#include "faderon/ui/startup.h"
#include "faderon/ui/window_positions.h"
#include "ui_fixture.h"

namespace {

using faderon::kNoPosition;
using faderon::State;

class PreferencesTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Main runs before the positions are written, so the values 300, 400 and 500 replace whatever
    // start-up loaded and give the Cancel test known numbers to compare against kNoPosition.
    faderon::Main();
    fk::processEvents();
    auto& s = State();
    s.SelectorPositionX = s.SelectorPositionY = 300;
    s.FaderonPositionX = s.FaderonPositionY = 400;
    s.TrimmerWindowPositionX = s.TrimmerWindowPositionY = 500;
  }
  // Opens the dialog from the menu and lets `driver` work it.
  void OpenWith(std::function<void(faderon::frmPreferences&)> driver) {
    // The driver is queued before the menu choice opens the dialog modally. The cast to a
    // reference throws std::bad_cast if the next modal form is not a frmPreferences.
    fk::driveNextModal([driver](fk::Form& f) { driver(dynamic_cast<faderon::frmPreferences&>(f)); });
    ASSERT_TRUE(fk::chooseAsUser(faderon::SelectionWindow()->mnuPreferences));
    // No pending drivers means the queued driver was used. No forms left open means the driver
    // closed the dialog.
    EXPECT_EQ(fk::pendingModalDrivers(), 0);
    EXPECT_EQ(fk::modalFormsLeftOpen(), 0);
  }
};

TEST_F(PreferencesTest, BoxesShowTheInverseOfTheTwoFormatSettingsAndOkWritesThemBack) {
  OpenWith([](faderon::frmPreferences& p) {
    EXPECT_EQ(p.caption(), QStringLiteral("Faderon Preferences"));
    // Each format box shows the inverse of its setting: a ticked NewStylePgmFiles means
    // OrigPgmFormat is false, and a ticked ckUseMicRecSelectorList means UseSelectorList is false.
    // ckHighLowParadigm maps directly to useHighLowParadigm.
    EXPECT_EQ(p.NewStylePgmFiles->value(), 1);
    EXPECT_EQ(p.ckUseMicRecSelectorList->value(), 1);
    EXPECT_EQ(p.ckHighLowParadigm->value(), 0);
    // The screenshot is taken only when FADERON_BIN_DIR is set, so runs without it still pass.
    if (const char* bin = std::getenv("FADERON_BIN_DIR")) {
      QDir().mkpath(QString::fromUtf8(bin) + QStringLiteral("/../screenshots"));
      EXPECT_TRUE(fk::grabToPng(&p, QString::fromUtf8(bin) + QStringLiteral("/../screenshots/frmPreferences.png")));
    }
    p.OKButton->click();
  });
  EXPECT_FALSE(State().OrigPgmFormat || State().UseSelectorList || State().useHighLowParadigm);

  OpenWith([](faderon::frmPreferences& p) {
    // A click on the wrapped second line of the caption toggles the box.
    const int secondLine = p.NewStylePgmFiles->fontMetrics().height() * 3 / 2;
    fk::clickAsUser(p.NewStylePgmFiles, Qt::LeftButton, QPoint(p.NewStylePgmFiles->width() / 3, secondLine));
    EXPECT_EQ(p.NewStylePgmFiles->value(), 0);
    p.ckHighLowParadigm->setValue(1);
    p.OKButton->click();
  });
  // Untoggled NewStylePgmFiles gives OrigPgmFormat true, the still-ticked selector box gives
  // UseSelectorList false, and the ticked high/low box gives useHighLowParadigm true.
  EXPECT_TRUE(State().OrigPgmFormat);
  EXPECT_FALSE(State().UseSelectorList);
  EXPECT_TRUE(State().useHighLowParadigm);
  // OK does not write the store.
  EXPECT_EQ(Stored("PGM_Files", "OrigPgmFormat"), "<missing>");
}

TEST_F(PreferencesTest, CancelChangesNothingButKeepsAResetOfThePositions) {
  OpenWith([](faderon::frmPreferences& p) {
    p.ckUseMicRecSelectorList->setValue(0);
    p.ckHighLowParadigm->setValue(1);
    p.CancelButton->click();
  });
  EXPECT_FALSE(State().UseSelectorList);
  EXPECT_FALSE(State().useHighLowParadigm);
  EXPECT_EQ(State().SelectorPositionX, 300);

  OpenWith([](faderon::frmPreferences& p) {
    p.cmdResetWindowPositions->click();
    EXPECT_TRUE(p.isVisible());  // stays open
    p.CancelButton->click();
  });
  const auto& s = State();
  for (int32_t v : {s.SelectorPositionX, s.SelectorPositionY, s.FaderonPositionX, s.FaderonPositionY,
                    s.TrimmerWindowPositionX, s.TrimmerWindowPositionY})
    EXPECT_EQ(v, kNoPosition);
}

class WindowPositionTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // At 15 twips per pixel, the 3000 x 2000 twip probe below is 200 x 133 pixels, and the 15-twip
    // tolerance in the checks is one pixel.
    fk::setTwipsPerPixel(15, 15);
    form = new fk::Form(QStringLiteral("probe"));
    fk::place(form, 0, 0, 3000, 2000);
  }
  void TearDown() override {
    delete form;
    fk::setTwipsPerPixel(0, 0);
    UiTest::TearDown();
  }
  fk::Form* form = nullptr;
};

TEST_F(WindowPositionTest, EachAxisIsKeptWhenStrictlyOnTheScreenElseCentred) {
  const double sw = faderon::ScreenWidthPixels() * 15.0, sh = faderon::ScreenHeightPixels() * 15.0;
  const double vl = faderon::VirtualScreenLeft() * 15.0, vt = faderon::VirtualScreenTop() * 15.0;
  // cx and cy are the centred left and top, computed from the primary screen size in twips.
  const double cx = (sw - fk::width(form)) / 2, cy = (sh - fk::height(form)) / 2;
  struct Case {
    double left, top;
    double wantLeft, wantTop;
  };
  // Each case is one axis pair. An axis at exactly the virtual-screen left or at 0.9 of the screen
  // height is centred. One pixel inside 0.9 is kept, and X = -30000 is centred while its top of vt
  // + 15 is kept.
  const Case cases[] = {
      {1500, 1200, 1500, 1200},
      {vl, 1200, cx, 1200},                    // exactly the virtual-screen edge: centred
      {1500, 0.9 * sh, 1500, cy},              // at 0.9 of the screen height: centred
      {0.9 * sw - 15, 0.9 * sh - 15, 0.9 * sw - 15, 0.9 * sh - 15},
      {-30000, vt + 15, cx, vt + 15},
  };
  for (const Case& c : cases) {
    // Moving the form to 60, 60 first proves that a kept value was written by
    // RestoreWindowPosition rather than left over from the last case.
    fk::move(form, 60, 60);
    faderon::RestoreWindowPosition(form, static_cast<int32_t>(c.left), static_cast<int32_t>(c.top));
    EXPECT_NEAR(fk::left(form), c.wantLeft, 15) << c.left << "," << c.top;
    EXPECT_NEAR(fk::top(form), c.wantTop, 15) << c.left << "," << c.top;
  }
  // No stored position: the window stays where it is.
  fk::move(form, 600, 900);
  // kNoPosition on X alone leaves both axes where they were, even though the Y of 1200 would pass
  // on its own.
  faderon::RestoreWindowPosition(form, kNoPosition, 1200);
  EXPECT_EQ(fk::left(form), 600);
  EXPECT_EQ(fk::top(form), 900);
}

TEST_F(WindowPositionTest, AnOffScreenStoredPositionIsCentredAtStart) {
  // Storing an interface keeps the first-run message box from appearing during Main.
  Store("Active_Programmer", "Active_Programmer", "2");
  // One stored coordinate lies far to the left and the other far below, so both axes of the
  // selection window are expected centred.
  Store("Windows", "SelectorPositionX", "-99999");
  Store("Windows", "SelectorPositionY", "2000000");
  faderon::Main();
  fk::processEvents();
  auto* w = faderon::SelectionWindow();
  const double sw = faderon::ScreenWidthPixels() * 15.0, sh = faderon::ScreenHeightPixels() * 15.0;
  EXPECT_NEAR(fk::left(w), (sw - fk::width(w)) / 2, 15);
  EXPECT_NEAR(fk::top(w), (sh - 7035) / 2, 15);
}

}  // namespace
