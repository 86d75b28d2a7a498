/*
 * Checks the fk controls against user-level and code-level input. Setting a value from code runs a
 * control's handler only when the value changes; the Silently setters and clear change state
 * without running it. Simulated user actions such as clicks, keys and steps must raise the same
 * handlers a real user would. The file also covers option groups scoped by their container, faders
 * running either way, toolbar button groups and status panels, and the listing of controls whose
 * text is cut off.
 */
#include "kit_test.h"

#include <QCoreApplication>
#include <QImage>
#include <QDate>
#include <QLocale>
#include <QKeyEvent>

namespace {

using ControlTest = KitTest;

TEST_F(ControlTest, CodeSettingAValueRunsTheHandlerOnlyWhenItChanges) {
  fk::Form f("F");
  fk::place(&f, 0, 0, 9000, 6000);
  f.show();
  int clicks = 0;

  // Each control shown where the hand can reach it.
  auto shown = [](QWidget* w, int left, int top, int width, int height) {
    fk::place(w, left, top, width, height);
    w->show();
  };
  fk::CheckBox check(&f, "chkFBEnable", "Enable");
  shown(&check, 120, 120, 1500, 300);
  check.onClick = [&] { ++clicks; };
  // The second setValue(1) finds the value already 1, so the handler runs once in all.
  check.setValue(1);
  check.setValue(1);
  EXPECT_EQ(clicks, 1);
  check.setValueSilently(0);
  EXPECT_EQ(check.value(), 0);
  EXPECT_EQ(clicks, 1);
  // A user click toggles the box back from 0 to 1 and runs the handler.
  fk::clickAsUser(&check);
  EXPECT_EQ(check.value(), 1);
  EXPECT_EQ(clicks, 2);

  clicks = 0;
  fk::ComboBox list(&f, "cbInput");
  shown(&list, 120, 600, 1500, 315);
  list.onClick = [&] { ++clicks; };
  for (const char* s : {"MIC1", "DAI", "TC+"}) list.addItem(s);
  EXPECT_EQ(list.listIndex(), -1);  // adding selects nothing
  // Text that names an entry selects it: index -1 becomes 1, which is the one click counted, so
  // the setListIndex(1) that follows changes nothing.
  list.setText("DAI");
  EXPECT_EQ(list.listIndex(), 1);
  list.setListIndex(1);
  EXPECT_EQ(clicks, 1);
  // On a list that cannot be edited, text matching no entry leaves the selection where it was.
  list.setText("none such");
  EXPECT_EQ(list.listIndex(), 1);
  list.setListIndexSilently(2);
  EXPECT_EQ(clicks, 1);
  // Clearing drops the selection to -1 without running the click handler.
  list.clear();
  EXPECT_EQ(list.listIndex(), -1);
  EXPECT_EQ(clicks, 1);

  // An editable list: typing leaves no entry selected.
  fk::ComboBox programmer(&f, "cmbProgrammer");
  shown(&programmer, 120, 1100, 1500, 315);
  programmer.setEditableList(true);
  int typed = 0;
  programmer.onChange = [&] { ++typed; };
  programmer.addItem("HI-PRO");
  programmer.addItem("NOAHlink");
  programmer.setListIndexSilently(1);
  // The click gives the editable list focus so the typed key reaches its text. The X then no
  // longer matches an entry, so nothing is selected.
  fk::clickAsUser(&programmer);
  fk::keyAsUser(&programmer, Qt::Key_X);
  EXPECT_EQ(typed, 1);
  EXPECT_EQ(programmer.listIndex(), -1);
  // Text that matches an entry selects that entry again, here index 0.
  programmer.setText("HI-PRO");
  EXPECT_EQ(programmer.listIndex(), 0);

  clicks = 0;
  fk::TextBox text(&f, "TxtManfID", "0");
  shown(&text, 120, 1600, 1500, 300);
  text.onChange = [&] { ++clicks; };
  // "0" equals the starting text and is no change, "12" runs the handler, and the silent "13" does
  // not: one call in all.
  text.setText("0");
  text.setText("12");
  text.setTextSilently("13");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(text.text(), "13");

  // Focus moving between controls raises lost and got focus.
  fk::TextBox other(&f, "TxtManfReserve", "0000", 1);
  shown(&other, 120, 2000, 1500, 300);
  std::vector<std::string> focus;
  text.onLostFocus = [&] { focus.push_back("lost"); };
  other.onGotFocus = [&] { focus.push_back("got"); };
  // The form is activated first so that moving focus between its controls raises lost and got
  // focus, in that order.
  fk::activateAsUser(&f);
  text.setFocus(Qt::TabFocusReason);
  other.setFocus(Qt::TabFocusReason);
  EXPECT_EQ(focus, (std::vector<std::string>{"lost", "got"}));

  clicks = 0;
  fk::UpDown ud(&f, "udAdjAllTk");
  shown(&ud, 2000, 120, 300, 500);
  int seen = 99;
  ud.onChange = [&] {
    ++clicks;
    seen = ud.value();
  };
  fk::stepAsUser(&ud, 1);
  EXPECT_EQ(seen, 1);
  // Setting 0 from code runs the handler too. The counted calls are step to 1, set to 0 and step
  // to -1, which makes 3, and the silent reset adds none.
  ud.setValue(0);  // the rest position, set from the handler's caller
  fk::stepAsUser(&ud, -1);
  EXPECT_EQ(seen, -1);
  ud.setValueSilently(0);
  EXPECT_EQ(clicks, 3);
}

TEST_F(ControlTest, OptionButtonsOfAContainerExcludeEachOtherAndMayAllBeClear) {
  fk::Form f("F");
  fk::place(&f, 0, 0, 6000, 3000);
  fk::Frame frame(&f, "FraSelection");
  fk::place(&frame, 0, 0, 2000, 2000);
  fk::ControlArray<fk::OptionButton> opt;
  std::vector<int> clicked, released;
  for (int i = 0; i < 4; ++i) {
    // All four options share one name with their loop index as index, and have the frame as
    // parent, which makes them one group.
    auto* o = opt.add(i, new fk::OptionButton(&frame, "optCircuitSelection", QString("Option %1").arg(i), i));
    fk::place(o, 120, 340 + 380 * i, 1500, 375);
    o->onClick = [&clicked, i] { clicked.push_back(i); };
    o->onMouseUp = [&released, i](Qt::MouseButton, Qt::KeyboardModifiers, double, double) { released.push_back(i); };
  }
  // An option outside the frame belongs to another group.
  fk::OptionButton side(&f, "Option1", "Left", 0);
  fk::place(&side, 3000, 120, 1500, 375);
  side.setValueSilently(true);
  f.show();

  opt[1]->setValue(true);
  opt[1]->setValue(true);
  EXPECT_EQ(clicked, (std::vector<int>{1}));
  // A silent select still clears the other option in its frame, but runs no click handler.
  opt[3]->setValueSilently(true);
  EXPECT_FALSE(opt[1]->value());
  EXPECT_TRUE(side.value());

  // The user's click selects, runs the click handler, then the mouse-up handler.
  fk::clickAsUser(opt[2]);
  EXPECT_TRUE(opt[2]->value());
  EXPECT_FALSE(opt[3]->value());
  EXPECT_EQ(clicked, (std::vector<int>{1, 2}));
  EXPECT_EQ(released, (std::vector<int>{2}));
  // Clicking the selected option keeps it selected and raises only mouse-up.
  fk::clickAsUser(opt[2]);
  EXPECT_TRUE(opt[2]->value());
  EXPECT_EQ(clicked.size(), 2u);
  EXPECT_EQ(released.size(), 2u);

  // Clearing each option from code leaves the group with none selected.
  for (auto& [i, o] : opt) o->setValue(false);
  for (auto& [i, o] : opt) EXPECT_FALSE(o->value()) << i;

  // Controls are found by name and index.
  EXPECT_EQ(fk::find<fk::OptionButton>(&f, "optCircuitSelection", 3), opt[3]);
  EXPECT_EQ(fk::indexOf(opt[3]), 3);
  EXPECT_EQ(fk::find<fk::OptionButton>(&f, "Option1"), &side);
  // An index never added gives nullptr, and ubound is the highest index added, 3.
  EXPECT_EQ(opt[7], nullptr);
  EXPECT_EQ(opt.ubound(), 3);

  // The colour value's low byte is red and its third byte blue, so 0x00C00000 shows as QColor(0,
  // 0, 0xC0).
  fk::setForeColor(opt[0], 0x00C00000);
  EXPECT_EQ(fk::foreColor(opt[0]), 0x00C00000u);
  EXPECT_EQ(opt[0]->palette().color(QPalette::WindowText), QColor(0, 0, 0xC0));
  // A system colour reads back as its own code rather than as the colour it resolves to.
  fk::setForeColor(opt[0], fk::syscolor::ButtonText);
  EXPECT_EQ(fk::foreColor(opt[0]), 0x80000012u);
}

TEST_F(ControlTest, TheSelectedOptionOfAGroupIsAlwaysShown) {
  fk::Form f("F");
  fk::ControlArray<fk::OptionButton> opt;
  for (int i = 0; i < 3; ++i) {
    // Option 0 is made without a caption, so selectShown must supply one.
    opt.add(i, new fk::OptionButton(&f, "opt", i == 0 ? QString() : QString("Option %1").arg(i), i));
    fk::place(opt[i], 120, 120 + 300 * i, 1500, 285);
  }
  int clicks = 0;
  opt[0]->onClick = [&clicks] { ++clicks; };
  opt[0]->setVisible(false);
  opt[1]->setVisible(false);

  // A hidden option that holds the value is shown, captioned when it has no caption.
  fk::selectShown(opt, 0, "Input 0");
  EXPECT_TRUE(opt[0]->value() && opt[0]->isVisibleTo(&f));
  EXPECT_EQ(opt[0]->caption(), "Input 0");
  EXPECT_EQ(clicks, 0);
  // Option 1 keeps its own caption "Option 1" over the one passed.
  fk::selectShown(opt, 1, "Input 1");
  EXPECT_TRUE(opt[1]->value() && opt[1]->isVisibleTo(&f));
  EXPECT_EQ(opt[1]->caption(), "Option 1");
  // Once another option holds the value, the options shown for it are hidden again.
  fk::selectShown(opt, 2, "Input 2");
  EXPECT_TRUE(opt[2]->value());
  EXPECT_FALSE(opt[0]->isVisibleTo(&f) || opt[1]->isVisibleTo(&f));
  // A value without an option clears the group.
  fk::selectShown(opt, 7, "Input 7");
  for (auto& [i, o] : opt) EXPECT_FALSE(o->value()) << i;
  EXPECT_TRUE(opt[2]->isVisibleTo(&f));
}

TEST_F(ControlTest, ABorderlessFrameDrawsNothingOfItsOwn) {
  fk::Form f("F");
  fk::place(&f, 0, 0, 3000, 2000);
  fk::Frame framed(&f, "Frame1", "Caption");
  fk::Frame bare(&f, "Frame2", "Caption");
  for (fk::Frame* frame : {&framed, &bare}) fk::place(frame, 120, 120, 1500, 900);
  bare.setBorder(false);
  EXPECT_TRUE(framed.hasBorder());
  EXPECT_FALSE(bare.hasBorder());
  // Counts pixels that differ from the frame's window colour. Any border or caption drawn makes
  // the count above 0.
  const auto inked = [](fk::Frame& frame) {
    const QImage image = frame.grab().toImage();
    const QRgb background = frame.palette().color(QPalette::Window).rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != background;
    return n;
  };
  EXPECT_GT(inked(framed), 0);
  // The borderless frame draws no caption either, even though it was given one.
  EXPECT_EQ(inked(bare), 0);
}

TEST_F(ControlTest, FaderRangesRunEitherWayAndEveryChangeRaisesTheEvent) {
  fk::Form f("F");
  fk::place(&f, 0, 0, 4000, 4000);
  f.show();
  struct Case {
    Qt::Orientation orientation;
    int start, end;  // value at top/left end, at bottom/right end
  };
  // Both orientations, each with the larger value at the far end and at the near end.
  for (Case c : {Case{Qt::Vertical, 0, 15}, Case{Qt::Vertical, 20, 0}, Case{Qt::Horizontal, 0, 7},
                 Case{Qt::Horizontal, 6, 0}}) {
    SCOPED_TRACE(testing::Message() << c.orientation << " " << c.start << ".." << c.end);
    fk::Fader fader(&f, "vsldEQ", c.orientation, 1);
    fk::place(&fader, 0, 0, c.orientation == Qt::Vertical ? 300 : 3000, c.orientation == Qt::Vertical ? 3000 : 300);
    fader.show();
    fader.setEnds(c.start, c.end);
    EXPECT_EQ(fader.startValue(), c.start);
    EXPECT_EQ(fader.endValue(), c.end);
    EXPECT_EQ(fader.max(), std::max(c.start, c.end));

    std::vector<int> changes;
    int presses = 0, releases = 0;
    fader.onChange = [&] { changes.push_back(fader.value()); };
    fader.onPress = [&] { ++presses; };
    fader.onRelease = [&] { ++releases; };

    // A press near the start end moves the value one step toward the start value.
    fader.setValueSilently((c.start + c.end) / 2);
    const int mid = fader.value();
    QPoint nearStart = c.orientation == Qt::Vertical ? QPoint(fader.width() / 2, 2) : QPoint(2, fader.height() / 2);
    // A press 2 pixels from the start end steps once toward the start value: 7 becomes 6 for
    // 0..15, and 10 becomes 11 for 20..0.
    fk::clickAsUser(&fader, Qt::LeftButton, nearStart);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], c.start > c.end ? mid + 1 : mid - 1);

    // Values set by code raise the change event; the same value or a silent set do not.
    changes.clear();
    fader.setValue(3);
    fader.setValue(3);
    fader.setValueSilently(4);
    EXPECT_EQ(changes, (std::vector<int>{3}));
    // A smaller range moves the value and raises the event too.
    fader.setValue(fader.max());
    changes.clear();
    // Shrinking the range moves a value of, say, 15 down to 2 and raises one change.
    fader.setMax(2);
    EXPECT_EQ(changes, (std::vector<int>{2}));
  }
}

TEST_F(ControlTest, ToolbarButtonsByKeyWithPressedStateKeptByTheScreen) {
  fk::Form f("F");
  fk::Toolbar bar(&f, "Toolbar1");
  fk::ImageList images;
  images.addGlyph("exitsign", "X", Qt::red);
  images.addGlyph("selection2", ">", Qt::green);
  bar.setImageList(images);
  bar.addButton("exitsign", "Exit");
  // The third argument picks the image by its key "selection2", not the button's own key.
  bar.addButton("selection", "Return to Selection Module", "selection2");
  bar.addSeparator();
  bar.addButton("multicurve", "Toggle Multi-curve View");
  bar.addSeparator();
  bar.addButton("left", "Left Hearing Aid", {}, fk::ToolStyle::ButtonGroup);
  bar.addButton("right", "Right Hearing Aid", {}, fk::ToolStyle::ButtonGroup);
  bar.addSeparator();
  bar.addButton("prog1", "Select Program One", {}, fk::ToolStyle::ButtonGroup);
  bar.addButton("ProgA", "Program A", {}, fk::ToolStyle::ButtonGroup)->setVisible(false);

  std::vector<QString> keys;
  bar.onButtonClick = [&](fk::ToolbarButton* b) { keys.push_back(b->key()); };

  // Seven buttons plus three separators make 10. Indices count from 1, with separators counted, so
  // exitsign is 1, selection 2 and multicurve 4.
  EXPECT_EQ(bar.buttonCount(), 10);
  EXPECT_EQ(bar.button(2)->key(), "selection");
  EXPECT_EQ(bar.button("multicurve")->index(), 4);
  EXPECT_EQ(bar.button("selection")->toolTip(), "Return to Selection Module");
  EXPECT_FALSE(bar.button("selection")->icon().isNull());
  EXPECT_TRUE(bar.button("left")->icon().isNull());  // no picture: shows its key
  EXPECT_EQ(bar.button("nonesuch"), nullptr);
  // Index 11 lies past the 10 entries and yields nullptr.
  EXPECT_EQ(bar.button(11), nullptr);
  fk::place(&f, 0, 0, 15000, 6000);
  f.show();

  // A plain button's pressed state belongs to the screen: the click leaves it.
  EXPECT_TRUE(fk::clickAsUser(&bar, "multicurve"));
  EXPECT_FALSE(bar.button("multicurve")->value());
  bar.button("multicurve")->setValue(true);
  EXPECT_TRUE(fk::clickAsUser(&bar, "multicurve"));
  EXPECT_TRUE(bar.button("multicurve")->value());

  // A group button presses itself and releases its group, which ends at a separator.
  bar.button("prog1")->setValue(true);
  // prog1 was set beforehand. Clicking left releases right, but prog1 stays pressed because a
  // separator ends the left/right group.
  fk::clickAsUser(&bar, "right");
  EXPECT_TRUE(bar.button("right")->value());
  fk::clickAsUser(&bar, "left");
  EXPECT_TRUE(bar.button("left")->value());
  EXPECT_FALSE(bar.button("right")->value());
  EXPECT_TRUE(bar.button("prog1")->value());

  // Hidden buttons cannot be clicked; the user's mouse click is the same as click().
  EXPECT_FALSE(fk::clickAsUser(&bar, "ProgA"));
  fk::clickAsUser(bar.button("exitsign"));
  EXPECT_EQ(keys, (std::vector<QString>{"multicurve", "multicurve", "right", "left", "exitsign"}));

  fk::StatusBar status(&f, "StatusBar1");
  // Widths are in twips. The first panel, 6750, is 450 pixels wide and is reached as panel(1), so
  // panels count from 1.
  for (double w : {6750.0, 3000.0, 2250.0, 2880.0}) status.addPanel(w);
  status.setText(3, "Right Side");
  EXPECT_EQ(status.text(3), "Right Side");
  EXPECT_EQ(status.panel(1)->width(), 450);
  EXPECT_EQ(status.panel(5), nullptr);
  // Date and time panels show the current date and time, not a text of the program's.
  fk::StatusPanel* date = status.addPanel(1200, fk::PanelStyle::Date);
  const QDate today = QDate::currentDate();
  // The date panel's text follows the current locale's short date format.
  EXPECT_EQ(date->text(), QLocale().toString(today, QLocale::ShortFormat));
  EXPECT_TRUE(QLocale().toTime(status.addPanel(1200, fk::PanelStyle::Time)->text(),
                               QLocale::ShortFormat).isValid());
  // After the resize, the toolbar sits at the client's top across its full width, and the status
  // bar's bottom edge sits on the client's last row.
  fk::place(&f, 0, 0, 15000, 9000);
  f.show();
  fk::processEvents();
  EXPECT_EQ(bar.y(), 0);
  EXPECT_EQ(bar.width(), f.client()->width());
  EXPECT_EQ(status.geometry().bottom(), f.client()->height() - 1);
  f.unload();
}

}  // namespace

namespace {

// Only visible controls whose text is cut off are listed. A control with an index shows as
// name[index], the text is quoted as given with "&&" intact, and a list shows its selected entry.
TEST_F(ControlTest, ClippedControlsListsTextsThatDoNotFit) {
  fk::Form f("F");
  fk::place(&f, 0, 0, 9000, 6000);
  auto* fits = new fk::Label(&f, "lblFits", "30 dB");
  fk::place(fits, 100, 100, 2000, 300);
  auto* cut = new fk::Label(&f, "Label3", "Frequency (Hz)", 2);
  fk::place(cut, 100, 500, 300, 300);
  auto* box = new fk::CheckBox(&f, "chkAutosave", "Autosave program && changes");
  fk::place(box, 100, 900, 600, 300);
  auto* button = new fk::CommandButton(&f, "cmdOk", "OK");
  fk::place(button, 100, 1300, 1200, 400);
  auto* list = new fk::ComboBox(&f, "comboMode");
  for (const char* s : {"FAST", "BASIC/FAST/REACTIVE"}) list->addItem(s);
  list->setListIndexSilently(1);
  fk::place(list, 100, 1800, 900, 300);
  auto* hidden = new fk::Label(&f, "lblHidden", "a text far too long for its box");
  fk::place(hidden, 100, 2200, 100, 300);
  // Though its text is far too long, the hidden label is left out of the list.
  hidden->setVisible(false);
  const QStringList clipped = fk::clippedControls(&f);
  EXPECT_EQ(clipped, (QStringList{"Label3[2]: \"Frequency (Hz)\"",
                                  "chkAutosave: \"Autosave program && changes\"",
                                  "comboMode: \"BASIC/FAST/REACTIVE\""}));
}

}  // namespace
