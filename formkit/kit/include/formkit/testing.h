// Helpers for tests that drive forms offscreen.
#pragma once

#include <QPoint>
#include <QStringList>
#include <Qt>

#include <functional>

class QWidget;

namespace fk {

class Form;

// Creates the application object once for the process (no-op when one exists).
void ensureApplication();

// The next form shown modal runs `driver` once it is loaded, shown and active; the driver
// works its controls as a user would. A form the driver leaves open is unloaded, so a test
// never waits on a modal form.
void driveNextModal(std::function<void(Form&)> driver);
int pendingModalDrivers();
// How many modal forms a driver left open.
int modalFormsLeftOpen();

// The user's hand. Its mouse, keys and wheel enter where the window system's input does, in the
// window that shows the widget named: Qt gives a mouse event to the widget under the mouse
// there (a control covered by another is not reached; while a button is down, to the widget
// pressed), a key to the control that has the focus, and drops what a modal window blocks. A
// widget in no shown window is reached by nothing (a warning says so).

// A mouse click on a widget as the user makes it (press and release at `pos`, or at the
// centre when pos is (-1, -1)), once the windows' pending layouts are done.
void clickAsUser(QWidget* w, Qt::MouseButton button = Qt::LeftButton, QPoint pos = QPoint(-1, -1));

// How long a hand holds at most while it waits for what it holds for: generous, for a
// machine under load.
inline constexpr int kHoldBoundMilliseconds = 10000;

// The left button pressed on a widget at `pos` (the centre at (-1, -1)) and held while the
// event loop runs, until `until` holds (looked at every few milliseconds) or
// `boundMilliseconds` passed, then released there; whether `until` held. A modal window shown
// meanwhile blocks the release while it is up, as it does the hand's.
bool holdAsUser(QWidget* w, QPoint pos, const std::function<bool()>& until,
                int boundMilliseconds = kHoldBoundMilliseconds);

// The user's input on a control. Each action sends the events a user's hand makes (mouse
// presses, moves and releases, keys, the wheel) through the program's event path, so the
// control's handlers see what they see for the user (formkit/input.h); none raises the
// input's claim itself. Keys go to the control with the focus, brought there with the Tab
// key as a hand brings it; a control Tab does not reach gets no key.
//   stepAsUser      a fader moved by `steps` single steps (positive toward its larger values)
//                   with its arrow keys (the focus given as the Tab key gives it)
//   dragAsUser      a fader's handle pressed, dragged to where it stands for `value`, released
//   holdAsUser      the mouse held on a fader's track beside the handle (toward the larger
//                   values when `direction` > 0), at the track's end, for `milliseconds` while
//                   the event loop runs (the fader steps at the press and repeats its page step
//                   from its own timer), then released; with `until`: held until it holds
//                   (or the bound passed), whether it held
//   wheelAsUser     the wheel turned by `notches` (positive: away from the user) over a widget
//   keyAsUser       a key pressed and released on a widget, the focus given to it first as the
//                   Tab key gives it
//   chooseAsUser    a drop-down list opened with a click and its entry clicked in the open
//                   list (its handler runs even when the entry was already chosen, as it does
//                   for the user); a list box's row clicked (its handler runs when the row
//                   changes)
//   chooseByKeysAsUser  a drop-down list opened with a click, the entry reached with the arrow
//                   keys in the open list and taken with Return
//   chooseTabAsUser a tab of a tab strip clicked (tabs numbered from 1)
//   clickAsUser     a toolbar's key clicked where the bar shows it (its style decides the pressed
//                   state, then the bar's onButtonClick runs); false when no key has that name,
//                   or it is hidden, disabled or has no room on the bar
//   stepAsUser      an up-down's up arrow (steps > 0) or down arrow clicked `steps` times
//   holdAsUser      an up-down's up arrow (direction > 0) or down arrow held until `until`
//                   holds (or the bound passed), whether it held
//   chooseAsUser    a menu item chosen: an item of the menu bar clicked there, an item of a menu
//                   clicked in its menu, opened where the bar opens it; false when the item (or
//                   its menu's item) is hidden or disabled, a separator, or not shown
class Fader;
class ComboBox;
class ListBox;
class TabStrip;
class Toolbar;
class UpDown;
class MenuItem;
void stepAsUser(Fader* fader, int steps);
void dragAsUser(Fader* fader, int value);
void holdAsUser(Fader* fader, int direction, int milliseconds);
bool holdAsUser(Fader* fader, int direction, const std::function<bool()>& until,
                int boundMilliseconds = kHoldBoundMilliseconds);
void wheelAsUser(QWidget* w, int notches);
void keyAsUser(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void chooseAsUser(ComboBox* list, int index);
void chooseByKeysAsUser(ComboBox* list, int index);
void chooseAsUser(ListBox* list, int index);
void chooseTabAsUser(TabStrip* tabs, int tab);
bool clickAsUser(Toolbar* bar, const QString& key);
void stepAsUser(UpDown* upDown, int steps);
bool holdAsUser(UpDown* upDown, int direction, const std::function<bool()>& until,
                int boundMilliseconds = kHoldBoundMilliseconds);
bool chooseAsUser(MenuItem* item);

// Makes a window the active window of the program, as the user's click on it does (the
// offscreen platform activates no window by itself, and controls get no focus events then).
void activateAsUser(QWidget* window);

// Runs posted events (deferred deletes included).
void processEvents();
// Runs the event loop (timers included) for `milliseconds`, as the program runs while the
// hand is away.
void runFor(int milliseconds);

// Empty when every control and picture of a form draws its text in the face the kit asks for
// (fk::faceFault); else the one line for the first that does not, naming the font package to
// install. clippedControls() and layoutFaults() return that line alone then: texts measured in
// another face tell nothing of the layout.
QString faceFault(QWidget* form);

// Every control of a form, shown or to be shown with it, whose text does not fit its box with
// the fonts in use: labels, buttons, check and option boxes, frame titles and the entry a list
// box shows.
// Each entry names the control ("Label3[2]") and its text.
QStringList clippedControls(QWidget* form);

// Every layout fault of a shown form, one line each:
//   "outside: X in Y"       a visible control X does not lie wholly inside its container Y
//                           (the form's client area for controls placed on the form);
//   "covered: X under Y"    a control X that the user works (button, fader, list, text box,
//                           up-down, clickable label or picture; enabled or not: it shows), or
//                           the text of a label, lies partly under a visible control Y stacked
//                           above it;
//                           controls inside X (a frame's children) and controls that let the
//                           mouse through (lines) cover nothing;
//   "clipped: X \"text\""   the text does not fit its box, or is cut by a container or the
//                           window;
//   "covered: F border under P"  a picture P stacked above frame F (or held in it) lies on the
//                           border F draws;
//   "covered: F border under X \"a\""  the ink of the text of a control X stacked above frame
//                           F (or held in it) lies on the border F draws;
//   "overlap: X \"a\" / Y \"b\""  two texts share pixels, or stand on one line with less than
//                           half a blank between them, so that they read as one ("90100");
//   "stacked: X \"a\" / Y \"b\""  two texts stand one above the other and their inks meet with no
//                           blank row between them;
//   "on plot: X \"a\" on P"  a text lies on the plotting area of graph P (a curve's tag belongs
//                           there: Canvas::printTagAt);
//   "blank: P"              graph P is due curves and shows none (Canvas::setPlotArea; also
//                           when it was wiped with clear() and not drawn again);
//   "tag: P:\"a\" on its box"  the text of a curve's tag (Canvas::tagAt) leaves no blank pixel
//                           between its ink and its box's border;
//   "tags: P:\"a\" / P:\"b\""  two tags of picture P: their boxes (or texts) meet, or have
//                           no blank pixel between them;
//   "tag: P:\"a\" outside the plot"  a tag's box is not wholly inside P's plotting area;
//   "tag: P:\"a\" on the band bar"  a tag's box lies on the strip the area keeps tags off
//                           (Canvas::setPlotBar);
//   "tag: P:\"a\" on P:\"b\""  a tag's box lies on another text P printed (an axis number);
//   "unselected: O1 \"a\" / O2 \"b\" in C"  the options shown in container C select none, so
//                           the choice the value stands for cannot be seen;
//   "off tick: X \"a\" n px left of its tick on F"  the text of X names a mark of fader F
//                           (fk::tieToMark) and its first word stands more than 2 px beside
//                           the mark ("right of"; beside a vertical fader "above", "below");
//   "off end: X \"a\" n px beyond its end of F"  the text of X names an end of fader F
//                           (fk::tieToEnd) and its first line's ink is centred more than 2 px
//                           beyond the fader's edge at that end ("in from": nearer the other end).
// Texts are those clippedControls() sees, text boxes, and what pictures printed since their
// last clear ("PicName:\"8000\"" names such a text).
QStringList layoutFaults(QWidget* form);

}  // namespace fk
