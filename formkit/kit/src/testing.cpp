#include "formkit/testing.h"

#include "formkit/application.h"
#include "formkit/canvas.h"
#include "formkit/controls.h"
#include "formkit/fader.h"
#include "formkit/form.h"
#include "formkit/input.h"
#include "formkit/menu.h"
#include "formkit/toolbar.h"
#include "modal_drivers.h"

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>
#include <QComboBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWindow>
#include <QtTest/qtestmouse.h>
#include <qpa/qwindowsysteminterface.h>
#include <QTimer>
#include <QPointer>
#include <QStyleOptionSlider>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QMenuBar>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <optional>

namespace fk {

void ensureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "formkit";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new Application(argc, argv);
  (void)app;
}

namespace {

// The user's hand. Its events enter where the window system's do (QWindowSystemInterface), in
// the window that shows the widget: Qt gives a mouse event to the widget under the mouse (to
// the one holding the implicit grab while a button is down), a key to the control that has
// the focus, and drops what a modal window blocks. Its events' time stamps run on the clock
// of Qt Test's mouse (QTest::lastMouseTimestamp), which the hand answering real boxes uses
// (formkit/testing_boxes.h): one hand, one clock.
struct Hand {
  Qt::MouseButtons held;  // the buttons down
};

// The next time stamp of the hand's events.
ulong tick(int after = 1) {
  QTest::lastMouseTimestamp += after;
  return static_cast<ulong>(QTest::lastMouseTimestamp);
}

Hand& hand() {
  static Hand h;
  return h;
}

// The shown window that holds `w`, and where `at` (in w's pixels) lies in it; null when no
// window shows w (no hand reaches it then).
QWindow* windowAt(const QWidget* w, QPointF at, QPointF* local) {
  const QWidget* top = w->window();
  QWindow* window = top->windowHandle();
  if (!w->isVisible() || !window) {
    qWarning("fk::*AsUser: %s \"%s\" is in no shown window: no hand reaches it", w->metaObject()->className(),
             qPrintable(w->objectName()));
    return nullptr;
  }
  *local = w->mapTo(top, at);
  return window;
}

// A press, release (of `button`) or move of the mouse at `at` of w.
void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::NoButton) {
  QPointF local;
  QWindow* window = windowAt(w, at, &local);
  if (!window) return;
  Hand& h = hand();
  if (type == QEvent::MouseButtonPress) h.held |= button;
  if (type == QEvent::MouseButtonRelease) h.held &= ~Qt::MouseButtons(button);
  QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
      window, tick(), local, w->mapToGlobal(at), h.held, button, type);
  // The hand's next press is no double click.
  if (type == QEvent::MouseButtonRelease) tick(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
}

// The text a key types (none for keys that type nothing, or with Control or Alt held).
QString typed(int key, Qt::KeyboardModifiers modifiers) {
  if (key < 0x20 || key > 0x7e || (modifiers & (Qt::ControlModifier | Qt::AltModifier))) return {};
  const QChar c(key);
  return QString(modifiers & Qt::ShiftModifier ? c : c.toLower());
}

// A key pressed and released in w's window: it goes where the window's focus is.
void keyIn(QWidget* w, int key, Qt::KeyboardModifiers modifiers) {
  const QPointer<QWindow> window = w->window()->windowHandle();
  if (!w->isVisible() || !window) {
    qWarning("fk::*AsUser: %s \"%s\" is in no shown window: no key reaches it", w->metaObject()->className(),
             qPrintable(w->objectName()));
    return;
  }
  const QString text = typed(key, modifiers);
  QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
      window, tick(), QEvent::KeyPress, key, modifiers, text);
  if (window)
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, tick(), QEvent::KeyRelease, key, modifiers, text);
}

// Runs the event loop (timers included) for `milliseconds`, or until `until` holds (looked at
// every few milliseconds); whether `until` held.
bool runEventLoop(int milliseconds, const std::function<bool()>& until = {}) {
  if (until && until()) return true;
  QEventLoop loop;
  QTimer::singleShot(std::max(0, milliseconds), &loop, &QEventLoop::quit);
  QTimer look;
  if (until) {
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
      if (until()) loop.quit();
    });
    look.start(5);
  }
  loop.exec();
  return until && until();
}

// The keyboard focus brought to w as the hand brings it: the Tab key pressed in its window
// until the focus is on w (a click would work the control). False when Tab does not reach it
// once round the window's widgets.
bool focusAsUser(QWidget* w) {
  QWidget* want = w;
  while (want->focusProxy()) want = want->focusProxy();
  QWidget* top = w->window();
  const qsizetype round = top->findChildren<QWidget*>().size() + 1;
  QPointer<QWidget> alive(w);
  for (qsizetype i = 0; top->focusWidget() != want; ++i) {
    if (i == round || !want->isVisible() || !want->isEnabled()) {
      qWarning("fk::*AsUser: the Tab key does not bring the focus to %s \"%s\"", w->metaObject()->className(),
               qPrintable(w->objectName()));
      return false;
    }
    keyIn(top, Qt::Key_Tab, Qt::NoModifier);
    if (!alive) return false;
  }
  return true;
}

// The style's option of a slider (protected in Qt).
struct SliderOption : QSlider {
  static void of(const QSlider* s, QStyleOptionSlider* option) { (s->*&SliderOption::initStyleOption)(option); }
};

// Where the style draws a part of a fader (its handle, its track).
QRect sliderPart(const Fader* fader, QStyle::SubControl part) {
  QStyleOptionSlider option;
  SliderOption::of(fader, &option);
  return fader->style()->subControlRect(QStyle::CC_Slider, &option, part, fader);
}

// Whether a fader's larger values lie toward its bottom or right end.
bool largerTowardEnd(const Fader* fader) { return fader->thumbCentre(fader->maximum()) > fader->thumbCentre(fader->minimum()); }

// Where the hand holds a fader's track: at the end the larger (or smaller) values lie toward,
// beyond the handle, on the groove's centre line (with tick marks the groove is a thin strip
// off the widget's middle).
QPoint trackEnd(const Fader* fader, int direction) {
  const QRect groove = sliderPart(fader, QStyle::SC_SliderGroove);
  const bool vertical = fader->orientation() == Qt::Vertical;
  const bool towardEnd = (direction > 0) == largerTowardEnd(fader);
  const int first = vertical ? groove.top() : groove.left();
  const int last = vertical ? groove.bottom() : groove.right();
  const int along = towardEnd ? last - 1 : first + 1;
  return vertical ? QPoint(groove.center().x(), along) : QPoint(along, groove.center().y());
}

// An up-down's up arrow (direction > 0) or down arrow.
QToolButton* arrowOf(const UpDown* upDown, int direction) {
  const Qt::ArrowType arrow = direction > 0 ? Qt::UpArrow : Qt::DownArrow;
  for (QToolButton* b : upDown->findChildren<QToolButton*>())
    if (b->arrowType() == arrow) return b;
  return nullptr;
}

}  // namespace

void clickAsUser(QWidget* w, Qt::MouseButton button, QPoint pos) {
  if (!w) return;
  // The window laid out, as the user sees it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QPointF at = pos == QPoint(-1, -1) ? QPointF(w->rect().center()) : QPointF(pos);
  QPointer<QWidget> alive(w);
  mouse(w, QEvent::MouseButtonPress, at, button);
  // Released where it was pressed, in the window that showed the press.
  if (alive) mouse(w, QEvent::MouseButtonRelease, at, button);
}

bool holdAsUser(QWidget* w, QPoint pos, const std::function<bool()>& until, int boundMilliseconds) {
  if (!w) return false;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QPointF at = pos == QPoint(-1, -1) ? QPointF(w->rect().center()) : QPointF(pos);
  QPointer<QWidget> alive(w);
  mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
  const bool held = runEventLoop(boundMilliseconds, until);
  if (alive) mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton);
  return held;
}

void stepAsUser(Fader* fader, int steps) {
  if (!fader || !fader->isEnabled() || !focusAsUser(fader)) return;
  // The arrow keys along the fader as Qt 6 reads them: inverted controls swap them, and a
  // right-to-left layout swaps Left and Right; the inverted appearance leaves them.
  const bool vertical = fader->orientation() == Qt::Vertical;
  const int add = vertical ? Qt::Key_Up : Qt::Key_Right;
  const int sub = vertical ? Qt::Key_Down : Qt::Key_Left;
  const bool swapped = fader->invertedControls() != (!vertical && fader->isRightToLeft());
  const int arrow = (steps > 0) != swapped ? add : sub;
  QPointer<Fader> alive(fader);
  for (int i = 0; i < std::abs(steps) && alive; ++i) keyIn(fader, arrow, Qt::NoModifier);
}

void dragAsUser(Fader* fader, int value) {
  if (!fader || !fader->isEnabled()) return;
  const QRect handle = sliderPart(fader, QStyle::SC_SliderHandle);
  const QPointF from = handle.center();
  const bool vertical = fader->orientation() == Qt::Vertical;
  const double shift = fader->thumbCentre(std::clamp(value, fader->minimum(), fader->maximum())) -
                       fader->thumbCentre(fader->sliderPosition());
  const QPointF to = from + (vertical ? QPointF(0, shift) : QPointF(shift, 0));
  QPointer<Fader> alive(fader);
  mouse(fader, QEvent::MouseButtonPress, from, Qt::LeftButton);
  if (alive) mouse(fader, QEvent::MouseMove, (from + to) / 2);
  if (alive) mouse(fader, QEvent::MouseMove, to);
  if (alive) mouse(fader, QEvent::MouseButtonRelease, to, Qt::LeftButton);
}

void holdAsUser(Fader* fader, int direction, int milliseconds) {
  if (!fader || !fader->isEnabled() || direction == 0) return;
  holdAsUser(fader, trackEnd(fader, direction), {}, milliseconds);
}

bool holdAsUser(Fader* fader, int direction, const std::function<bool()>& until, int boundMilliseconds) {
  if (!fader || !fader->isEnabled() || direction == 0) return false;
  return holdAsUser(fader, trackEnd(fader, direction), until, boundMilliseconds);
}

void wheelAsUser(QWidget* w, int notches) {
  if (!w) return;
  const QPointF at(w->rect().center());
  QPointF local;
  QWindow* window = windowAt(w, at, &local);
  if (!window) return;
  QWindowSystemInterface::handleWheelEvent(window, tick(), local, w->mapToGlobal(at), QPoint(),
                                           QPoint(0, 120 * notches));
  QWindowSystemInterface::flushWindowSystemEvents();
}

void keyAsUser(QWidget* w, int key, Qt::KeyboardModifiers modifiers) {
  if (!w || !focusAsUser(w)) return;
  keyIn(w, key, modifiers);
}

namespace {

// Opens a drop-down list with a click on it; the open list's view, or null when it did not open.
QAbstractItemView* openAsUser(ComboBox* list) {
  if (!list || !list->isEnabled()) return nullptr;
  QPointer<ComboBox> alive(list);
  clickAsUser(list);
  if (!alive || !list->view() || !list->view()->isVisible()) return nullptr;
  // The open list laid out, as the user sees it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  return list->view();
}

}  // namespace

void chooseAsUser(ComboBox* list, int index) {
  if (!list || index < 0 || index >= list->count()) return;
  QAbstractItemView* view = openAsUser(list);
  if (!view) return;
  const QModelIndex entry = view->model()->index(index, list->modelColumn(), view->rootIndex());
  view->scrollTo(entry);
  // Where the entry shows in the open list.
  QWidget* port = view->viewport();
  const QRect shown = view->visualRect(entry) & port->rect();
  if (shown.isEmpty()) {
    list->hidePopup();
    return;
  }
  const QPointF at = shown.center();
  // The open list takes no click from a hand that has not moved off the click that opened it
  // (that click's own release): for an entry under that click, the hand moves across the list
  // and back.
  const QPoint opened = list->mapToGlobal(list->rect().center());
  auto away = [&](QPointF p) { return (port->mapToGlobal(p).toPoint() - opened).manhattanLength(); };
  if (away(at) < 10) {
    QPointF far = port->rect().topLeft();
    for (const QPointF corner : {QPointF(port->rect().topRight()), QPointF(port->rect().bottomLeft()),
                                 QPointF(port->rect().bottomRight())})
      if (away(corner) > away(far)) far = corner;
    mouse(port, QEvent::MouseMove, far);
  }
  QPointer<QWidget> alive(port);
  mouse(port, QEvent::MouseMove, at);
  if (alive) mouse(port, QEvent::MouseButtonPress, at, Qt::LeftButton);
  if (alive) mouse(port, QEvent::MouseButtonRelease, at, Qt::LeftButton);
  // An entry the click did not take leaves the list open: the user would close it.
  if (alive && port->isVisible()) list->hidePopup();
}

void chooseByKeysAsUser(ComboBox* list, int index) {
  if (!list || index < 0 || index >= list->count()) return;
  QAbstractItemView* view = openAsUser(list);
  if (!view) return;
  QPointer<QAbstractItemView> alive(view);
  // The open list starts at the entry shown in the box; with none shown, the first arrow key
  // reaches the first entry. Keys go to the open list (the focus of its window).
  int at = view->currentIndex().isValid() ? view->currentIndex().row() : -1;
  for (; alive && at != index; at += index > at ? 1 : -1) keyIn(view, index > at ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
  if (alive) keyIn(view, Qt::Key_Return, Qt::NoModifier);
  if (alive && view->isVisible()) list->hidePopup();
}

void chooseAsUser(ListBox* list, int index) {
  if (!list || !list->isEnabled() || index < 0 || index >= list->count()) return;
  QListWidgetItem* item = list->item(index);
  list->scrollToItem(item);
  clickAsUser(list->viewport(), Qt::LeftButton, list->visualItemRect(item).center());
}

void chooseTabAsUser(TabStrip* tabs, int tab) {
  if (!tabs || tab < 1 || tab > tabs->count()) return;
  clickAsUser(tabs, Qt::LeftButton, tabs->tabRect(tab - 1).center());
}

bool clickAsUser(Toolbar* bar, const QString& key) {
  ToolbarButton* b = bar ? bar->button(key) : nullptr;
  if (!b || b->isHidden() || !b->isEnabled()) return false;
  // The bar laid out as it shows: a button with no room cannot be clicked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  if (b->rect().isEmpty()) return false;
  clickAsUser(b);
  return true;
}

void stepAsUser(UpDown* upDown, int steps) {
  if (!upDown || !upDown->isEnabled()) return;
  QToolButton* button = arrowOf(upDown, steps);
  QPointer<QToolButton> alive(button);
  for (int i = 0; i < std::abs(steps) && alive; ++i) clickAsUser(button);
}

bool holdAsUser(UpDown* upDown, int direction, const std::function<bool()>& until, int boundMilliseconds) {
  if (!upDown || !upDown->isEnabled() || direction == 0) return false;
  return holdAsUser(arrowOf(upDown, direction), QPoint(-1, -1), until, boundMilliseconds);
}

namespace {

// The mouse brought over a place of a menu or the menu bar, pressed and released there.
void clickAt(QWidget* w, const QRect& r) {
  mouse(w, QEvent::MouseMove, r.center());
  clickAsUser(w, Qt::LeftButton, r.center());
}

}  // namespace

bool chooseAsUser(MenuItem* item) {
  if (!item) return false;
  QAction* action = item->action();
  if (!action->isVisible() || !action->isEnabled() || action->isSeparator()) return false;
  auto* holder = dynamic_cast<MenuItem*>(item->parent());
  if (holder && (!holder->isVisible() || !holder->isEnabled())) return false;
  // The menu bar that shows the item, or the item that opens its menu.
  QAction* onBarAction = (holder ? holder : item)->action();
  QMenuBar* bar = nullptr;
  for (QObject* o : onBarAction->associatedObjects())
    if ((bar = qobject_cast<QMenuBar*>(o))) break;
  QRect onBar;
  if (bar) {
    // The bar as the user sees it: laid out.
    QCoreApplication::sendPostedEvents(bar->window(), QEvent::LayoutRequest);
    onBar = bar->actionGeometry(onBarAction);
  }
  if (!holder) {
    // An item of the bar: clicked where the bar shows it.
    if (!bar || !bar->isVisible() || onBar.isEmpty() || !bar->rect().contains(onBar)) return false;
    clickAt(bar, onBar);
    return true;
  }
  // The menu opened where the bar opens it, and the item clicked in it.
  QMenu* menu = holder->action()->menu<QMenu*>();
  if (!menu) return false;
  if (!menu->isVisible()) {
    const QWidget* from = bar && !onBar.isEmpty() ? static_cast<QWidget*>(bar) : menu->parentWidget();
    menu->popup(from ? from->mapToGlobal(onBar.isEmpty() ? QPoint(0, 0) : onBar.bottomLeft()) : QPoint(0, 0));
  }
  QPointer<QMenu> open(menu);
  runEventLoop(1000, [&] { return !open || menu->isVisible(); });
  if (!open || !menu->isVisible()) return false;
  const QRect at = menu->actionGeometry(action);
  if (!at.isEmpty()) clickAt(menu, at);
  // An item the click did not take leaves the menu open: the user would close it.
  if (open && menu->isVisible()) menu->hide();
  return !at.isEmpty();
}

void driveNextModal(std::function<void(Form&)> driver) { detail::modalDrivers().queue.push_back(std::move(driver)); }

int pendingModalDrivers() { return static_cast<int>(detail::modalDrivers().queue.size()); }

int modalFormsLeftOpen() { return detail::modalDrivers().leftOpen; }

void activateAsUser(QWidget* window) {
  if (!window) return;
  window = window->window();
  window->activateWindow();
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  QApplication::setActiveWindow(window);
  QT_WARNING_POP
}

void processEvents() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

void runFor(int milliseconds) { runEventLoop(milliseconds); }

}  // namespace fk

namespace fk {
namespace {

QString nameOf(const QWidget* w) {
  QString name = w->objectName();
  const QVariant index = w->property("fk_index");
  if (index.isValid()) name += QStringLiteral("[%1]").arg(index.toInt());
  return name;
}

// A button text as shown: "&&" is an ampersand, a single "&" marks the access key.
QString shownText(const QString& text) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Widest line of a text with a widget's font.
int textWidth(const QWidget* w, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, w->fontMetrics().horizontalAdvance(shownText(line)));
  return widest;
}

// The room a check or option box leaves its text.
int textRoom(const QAbstractButton* b) {
  QStyleOptionButton option;
  option.initFrom(b);
  const bool radio = qobject_cast<const QRadioButton*>(b) != nullptr;
  const QStyle* style = b->style();
  const int indicator =
      style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, &option, b);
  const int spacing =
      style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, &option, b);
  return b->width() - indicator - spacing;
}

}  // namespace

QString faceFault(QWidget* form) {
  QSet<QString> seen;
  auto check = [&seen](const QFont& f) {
    if (seen.contains(f.key())) return QString();
    seen.insert(f.key());
    return faceFault(f);
  };
  QList<QWidget*> widgets = form->findChildren<QWidget*>();
  widgets.prepend(form);
  for (const QWidget* w : widgets) {
    QString fault = check(w->font());
    if (fault.isEmpty())
      if (auto* picture = dynamic_cast<const Canvas*>(w)) fault = check(picture->drawFont());
    if (!fault.isEmpty()) return fault;
  }
  return {};
}

QStringList clippedControls(QWidget* form) {
  if (const QString fault = faceFault(form); !fault.isEmpty()) return {fault};
  QStringList out;
  auto report = [&out](const QWidget* w, const QString& text) {
    out << nameOf(w) + QStringLiteral(": \"") + text + QLatin1Char('"');
  };
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(form)) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      const QString text = label->text();
      if (text.isEmpty() || label->textFormat() == Qt::RichText) continue;
      const QRect room = label->contentsRect();
      const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
      const QRect need = label->fontMetrics().boundingRect(room, flags, text);
      if (need.width() > room.width() || need.height() > room.height()) report(w, text);
    } else if (auto* box = qobject_cast<QCheckBox*>(w); box && !box->text().isEmpty()) {
      if (textWidth(box, box->text()) > textRoom(box)) report(w, box->text());
    } else if (auto* option = qobject_cast<QRadioButton*>(w); option && !option->text().isEmpty()) {
      if (textWidth(option, option->text()) > textRoom(option)) report(w, option->text());
    } else if (auto* button = qobject_cast<QPushButton*>(w); button && !button->text().isEmpty()) {
      if (textWidth(button, button->text()) + 6 > button->width()) report(w, button->text());
    } else if (auto* frame = qobject_cast<QGroupBox*>(w); frame && !frame->title().isEmpty()) {
      if (textWidth(frame, frame->title()) + 12 > frame->width()) report(w, frame->title());
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
      QStyleOptionComboBox option;
      option.initFrom(list);
      const QRect field =
          list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
      // The open list fits its entries (ComboBox::showPopup); the box shows the chosen one.
      // List entries mark no access key: an ampersand is drawn as it stands.
      if (list->fontMetrics().horizontalAdvance(list->currentText()) > field.width())
        report(w, list->currentText());
    }
  }
  return out;
}

// --- layout check ------------------------------------------------------------------------

namespace {

// The shown widgets of a container, down to the controls (detail::isControl: their own parts
// are not controls of the form).
void collectControls(QWidget* container, const QWidget* root, QList<QWidget*>& out) {
  for (QObject* o : container->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow() || !w->isVisibleTo(root)) continue;
    out << w;
    if (!detail::isControl(w)) collectControls(w, root, out);
  }
}

// A control the user works with the mouse: a control (detail::isControl), or a label or picture
// that answers clicks. Those two are no controls to the input's bookkeeping: a picture may hold
// controls, whose inputs are their own.
bool isWorked(const QWidget* w) {
  if (auto* label = dynamic_cast<const Label*>(w)) return static_cast<bool>(label->onClick);
  if (auto* picture = dynamic_cast<const Canvas*>(w))
    return picture->onClick || picture->onMouseDown || picture->onMouseUp;
  return detail::isControl(w);
}

QRect rectIn(const QWidget* w, const QWidget* root) { return QRect(w->mapTo(root, QPoint(0, 0)), w->size()); }

// The part of a control its containers and the window leave visible, in the root's pixels.
QRect visibleRect(const QWidget* w, const QWidget* root) {
  QRect r = rectIn(w, root);
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    r &= rectIn(p, root);
    if (p == root) break;
  }
  return r;
}

// Whether `b` is stacked above `a` where they meet (neither holds the other).
bool stackedAbove(const QWidget* b, const QWidget* a) {
  QList<const QWidget*> chainA;
  for (const QWidget* x = a; x; x = x->parentWidget()) chainA << x;
  const QWidget* branchB = b;
  for (const QWidget* x = b->parentWidget(); x; x = x->parentWidget()) {
    const qsizetype i = chainA.indexOf(x);
    if (i > 0) {
      const QObjectList& kids = x->children();
      return kids.indexOf(const_cast<QWidget*>(branchB)) > kids.indexOf(const_cast<QWidget*>(chainA[i - 1]));
    }
    branchB = x;
  }
  return false;
}

struct ShownText {
  const QWidget* owner;
  QString name;
  QString text;
  QRect rect;  // in the root's pixels
  bool cut;    // does not fit the owner's box
  int blank = 0;  // the width of a blank in the text's font
  QRect ink = {};  // the rows and columns its ink covers, in the root's pixels
  bool tag = false;  // a picture's tag on a curve
};

// The ink of a text set in `box` with line height and ascent of `fm`: from the top of the
// first line's ink to the bottom of the last line's, across the box.
QRect inkIn(const QFontMetrics& fm, const QRect& box, const QString& text) {
  QString flat = shownText(text);
  flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QRect tight = fm.tightBoundingRect(flat);
  if (tight.isEmpty() || box.isEmpty()) return {};
  const int top = box.top() + fm.ascent() + tight.top();
  const int bottom = box.bottom() + 1 - fm.height() + fm.ascent() + tight.bottom();
  return QRect(QPoint(box.left(), top), QPoint(box.right(), std::max(top, bottom)));
}

// Whether two inks stand one above the other with no blank row between them.
bool stackedTight(const QRect& a, const QRect& b) {
  if (a.isEmpty() || b.isEmpty() || a.intersects(b)) return false;
  if (std::max(a.left(), b.left()) > std::min(a.right(), b.right())) return false;
  return a.bottom() + 1 == b.top() || b.bottom() + 1 == a.top();
}

// The border a frame draws, in its own pixels: its lines are the edges of this rectangle (none
// for a flat frame). The style of the forms draws them from the second column to the last, the
// top line 4 pixels down, below the title's line when there is a title.
QRect frameBorder(const QGroupBox* frame) {
  if (frame->isFlat()) return {};
  int top = 4;
  if (!frame->title().isEmpty() || frame->isCheckable())
    top += std::max(frame->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, frame),
                    frame->fontMetrics().height());
  return QRect(QPoint(1, top), QPoint(frame->width() - 1, frame->height() - 1));
}

// The lines of the border a frame draws, as far as they show, in the root's pixels (none for a
// flat frame).
QList<QRect> borderLines(const QGroupBox* frame, const QWidget* root) {
  const QRect border = frameBorder(frame).translated(frame->mapTo(root, QPoint(0, 0)));
  if (border.isEmpty()) return {};
  const QRect shown = visibleRect(frame, root);
  QList<QRect> lines;
  for (const QRect& edge : {QRect(border.left(), border.top(), border.width(), 1),
                            QRect(border.left(), border.bottom(), border.width(), 1),
                            QRect(border.left(), border.top(), 1, border.height()),
                            QRect(border.right(), border.top(), 1, border.height())})
    if (const QRect line = edge & shown; !line.isEmpty()) lines << line;
  return lines;
}

// Whether two texts stand on one line with less than half a blank between them.
bool runTogether(const QRect& a, int blankA, const QRect& b, int blankB) {
  const int shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
  if (2 * shared < std::min(a.height(), b.height())) return false;
  const int gap = a.right() < b.left() ? b.left() - a.right() - 1 : a.left() - b.right() - 1;
  return 2 * gap < std::max(blankA, blankB);
}

QRect placed(const QRect& room, int w, int h, Qt::Alignment align) {
  return QStyle::alignedRect(Qt::LeftToRight, align, QSize(w, h), room);
}

// The text a control shows and where it draws it, in its own pixels.
std::optional<ShownText> textOf(const QWidget* w) {
  const QFontMetrics fm = w->fontMetrics();
  auto lines = [](const QString& t) { return static_cast<int>(t.count(QLatin1Char('\n'))) + 1; };
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    const QString text = label->text();
    if (text.isEmpty() || label->textFormat() == Qt::RichText) return std::nullopt;
    const QRect room = label->contentsRect();
    const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect need = fm.boundingRect(room, flags, text);
    return ShownText{w, {}, text, need, need.width() > room.width() || need.height() > room.height()};
  }
  if (auto* box = qobject_cast<const QAbstractButton*>(w);
      box && (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))) {
    if (box->text().isEmpty()) return std::nullopt;
    QRect room = box->rect();
    room.setLeft(box->width() - textRoom(box));
    const QString shown = shownText(box->text());
    if (box->findChild<QObject*>(QStringLiteral("fkCaptionWrap"), Qt::FindDirectChildrenOnly)) {
      const QRect need = fm.boundingRect(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
      return ShownText{w, {}, box->text(), need, need.width() > room.width() || need.height() > room.height()};
    }
    const int width = textWidth(box, box->text());
    const int height = fm.height() * lines(shown);
    return ShownText{w, {}, box->text(), placed(room, width, height, Qt::AlignLeft | Qt::AlignVCenter),
                     width > room.width() || height > room.height()};
  }
  if (auto* button = qobject_cast<const QPushButton*>(w)) {
    if (button->text().isEmpty()) return std::nullopt;
    const int width = textWidth(button, button->text());
    const int height = fm.height() * lines(button->text());
    return ShownText{w, {}, button->text(), placed(button->rect(), width, height, Qt::AlignCenter),
                     width + 6 > button->width() || height > button->height()};
  }
  if (auto* frame = qobject_cast<const QGroupBox*>(w)) {
    if (frame->title().isEmpty()) return std::nullopt;
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.textAlignment = frame->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    const QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
    const int width = textWidth(frame, frame->title());
    return ShownText{w, {}, frame->title(), placed(label, width, fm.height(), Qt::AlignLeft | Qt::AlignVCenter),
                     width + 12 > frame->width()};
  }
  if (auto* list = qobject_cast<const QComboBox*>(w)) {
    if (list->currentText().isEmpty()) return std::nullopt;
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    const int width = fm.horizontalAdvance(list->currentText());
    return ShownText{w, {}, list->currentText(), placed(field, width, fm.height(), Qt::AlignLeft | Qt::AlignVCenter),
                     width > field.width()};
  }
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
    if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal) return std::nullopt;
    const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    const QMargins margins = edit->textMargins();
    const QRect room = edit->rect().adjusted(frame + 2 + margins.left(), frame + margins.top(),
                                             -(frame + 2 + margins.right()), -(frame + margins.bottom()));
    const int width = fm.horizontalAdvance(edit->text());
    const Qt::Alignment align = (edit->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    return ShownText{w, {}, edit->text(), placed(room, width, fm.height(), align),
                     width > room.width() || fm.height() > edit->height()};
  }
  return std::nullopt;
}

// A text as a fault names it: a control's name and text, or a picture's and what it printed.
QString textName(const ShownText& t) {
  return dynamic_cast<const Canvas*>(t.owner) ? t.name : t.name + QStringLiteral(" \"") + t.text + QLatin1Char('"');
}

// The pixels a text's ink covers: a control's single line from its first inked column to its
// last (not the whole advance), other texts as ShownText::ink has them.
QRect tightInk(const ShownText& t) {
  if (t.ink.isEmpty() || dynamic_cast<const Canvas*>(t.owner)) return t.ink;
  const QFontMetrics fm = t.owner->fontMetrics();
  const QString line = shownText(t.text);
  if (line.contains(QLatin1Char('\n')) || t.rect.height() >= 2 * fm.lineSpacing()) return t.ink;
  const QRect tight = fm.tightBoundingRect(line);
  if (tight.isEmpty()) return t.ink;
  return QRect(QPoint(t.rect.left() + tight.left(), t.ink.top()), QPoint(t.rect.left() + tight.right(), t.ink.bottom()));
}

// Texts whose ink meets a line of the border a frame draws: the text of a control held in the
// frame or stacked above it. A frame fills what its border holds, so a control stacked under it
// is covered by it (another fault); a picture on the border is found as a whole, whatever it
// printed. The frame's own title stands above its border.
void textsOnBorders(const QList<QWidget*>& controls, const QList<ShownText>& texts, const QWidget* root,
                    QStringList& out) {
  for (const QWidget* f : controls) {
    const auto* frame = qobject_cast<const QGroupBox*>(f);
    if (!frame) continue;
    const QList<QRect> lines = borderLines(frame, root);
    for (const ShownText& t : texts) {
      if (t.owner == frame || t.owner->isAncestorOf(frame) || dynamic_cast<const Canvas*>(t.owner)) continue;
      if (!frame->isAncestorOf(t.owner) && !stackedAbove(t.owner, frame)) continue;
      const QRect ink = tightInk(t) & visibleRect(t.owner, root);
      if (std::any_of(lines.begin(), lines.end(), [&](const QRect& e) { return e.intersects(ink); }))
        out << QStringLiteral("covered: %1 border under %2").arg(nameOf(frame), textName(t));
    }
  }
}

// Curve tags of a picture: the text set clear of its box's border (a blank pixel all round),
// and apart from the other tags' boxes (their texts where a tag has no box); on a graph wholly
// inside its plotting area, off its band bar, and off the picture's other texts (the axis
// numbers).
void tagFaults(const Canvas& picture, QStringList& out) {
  QList<const Canvas::PrintedText*> tags;
  QList<const Canvas::PrintedText*> others;
  for (const Canvas::PrintedText& p : picture.printedTexts()) (p.tag ? tags : others) << &p;
  auto label = [&picture](const Canvas::PrintedText& t) {
    return nameOf(&picture) + QStringLiteral(":\"") + t.text + QLatin1Char('"');
  };
  for (const Canvas::PrintedText* t : tags) {
    if (!t->tagInside.isNull() && !t->tagInside.adjusted(1, 1, -1, -1).contains(t->box.toRect()))
      out << QStringLiteral("tag: %1 on its box").arg(label(*t));
    const QRect covers = t->tagBox.isNull() ? t->box.toRect() : t->tagBox;
    if (const auto& plot = picture.plot()) {
      if (!plot->area.contains(covers)) out << QStringLiteral("tag: %1 outside the plot").arg(label(*t));
      if (covers.intersects(plot->bar)) out << QStringLiteral("tag: %1 on the band bar").arg(label(*t));
    }
    for (const Canvas::PrintedText* o : others)
      if (covers.intersects(o->box.toRect())) out << QStringLiteral("tag: %1 on %2").arg(label(*t), label(*o));
  }
  for (qsizetype i = 0; i < tags.size(); ++i) {
    const QRect a = tags[i]->tagBox.isNull() ? tags[i]->box.toRect() : tags[i]->tagBox;
    for (qsizetype j = i + 1; j < tags.size(); ++j) {
      const QRect b = tags[j]->tagBox.isNull() ? tags[j]->box.toRect() : tags[j]->tagBox;
      if (a.adjusted(-1, -1, 1, 1).intersects(b)) out << QStringLiteral("tags: %1 / %2").arg(label(*tags[i]), label(*tags[j]));
    }
  }
}

// Scale names off their marks (fk::tieToMark): the first word of the name ("30" of "30 dB")
// more than 2 pixels beside the centre of its mark's line: under a horizontal fader its
// columns' centre, beside a vertical one its rows' centre.
void namesOffTicks(const QList<ShownText>& texts, const QWidget* root, QStringList& out) {
  for (const ShownText& t : texts) {
    const Mark mark = markOf(t.owner);
    if (!mark.fader || mark.end || !mark.fader->isVisibleTo(root)) continue;
    const Fader* fader = mark.fader;
    const bool vertical = fader->orientation() == Qt::Vertical;
    const QPoint at = fader->mapTo(root, QPoint(0, 0));
    const QString line = t.text.section(QLatin1Char('\n'), 0, 0);
    qsizetype end = 0;
    while (end < line.size() && line[end].isSpace()) ++end;
    while (end < line.size() && !line[end].isSpace()) ++end;
    const QFontMetrics fm = t.owner->fontMetrics();
    const QRect ink = fm.tightBoundingRect(line.left(end));
    if (ink.isEmpty()) continue;
    const int tick = (vertical ? at.y() : at.x()) + fader->thumbCentre(mark.value);
    const double centre = vertical ? t.rect.top() + fm.ascent() + (ink.top() + ink.bottom()) / 2.0
                                   : t.rect.left() + (ink.left() + ink.right()) / 2.0;
    const double off = centre - tick;
    if (std::abs(off) <= 2) continue;
    const char* side = vertical ? (off < 0 ? "above" : "below") : (off < 0 ? "left of" : "right of");
    out << QStringLiteral("off tick: %1 %2 px %3 its tick on %4")
               .arg(textName(t))
               .arg(std::lround(std::abs(off)))
               .arg(QLatin1String(side), nameOf(fader));
  }
}

// Range names off their fader's end (fk::tieToEnd): the rows (beside a vertical fader) or
// columns (under a horizontal one) of the first line's ink centred more than 2 pixels beyond
// the fader's edge at that end, or nearer its other end.
void namesOffEnds(const QList<ShownText>& texts, const QWidget* root, QStringList& out) {
  for (const ShownText& t : texts) {
    const Mark mark = markOf(t.owner);
    if (!mark.fader || !mark.end || !mark.fader->isVisibleTo(root)) continue;
    const Fader* fader = mark.fader;
    const bool vertical = fader->orientation() == Qt::Vertical;
    const QFontMetrics fm = t.owner->fontMetrics();
    const QRect ink = fm.tightBoundingRect(shownText(t.text.section(QLatin1Char('\n'), 0, 0)).trimmed());
    if (ink.isEmpty()) continue;
    const QPoint at = fader->mapTo(root, QPoint(0, 0));
    const double length = vertical ? fader->height() : fader->width();
    const double centre = vertical ? t.rect.top() + fm.ascent() + (ink.top() + ink.bottom() + 1) / 2.0 - at.y()
                                   : tightInk(t).left() + tightInk(t).width() / 2.0 - at.x();
    // From the edge at the end named, towards the other end.
    const int other = mark.value == fader->min() ? fader->max() : fader->min();
    const bool atStart = fader->thumbCentre(mark.value) <= fader->thumbCentre(other);
    const double in = atStart ? centre : length - centre;
    if (in >= -2 && in <= length / 2) continue;
    out << QStringLiteral("off end: %1 %2 px %3 its end of %4")
               .arg(textName(t))
               .arg(std::lround(std::abs(in)))
               .arg(QLatin1String(in < 0 ? "beyond" : "in from"), nameOf(fader));
  }
}

}  // namespace

QStringList layoutFaults(QWidget* form) {
  // Texts measured in another face than the one the layout is drawn for say nothing of it.
  if (const QString fault = faceFault(form); !fault.isEmpty()) return {fault};
  QStringList out;
  QWidget* root = form;
  if (auto* f = dynamic_cast<Form*>(form)) root = f->client();
  auto containerName = [&](const QWidget* c) { return c == root ? form->objectName() : nameOf(c); };
  auto quoted = [](const QString& t) { return QLatin1Char('"') + t + QLatin1Char('"'); };

  QList<QWidget*> controls;
  collectControls(root, root, controls);

  // Places.
  for (const QWidget* w : controls) {
    const QWidget* container = w->parentWidget();
    if (!container->rect().contains(w->geometry()))
      out << QStringLiteral("outside: %1 in %2").arg(nameOf(w), containerName(container));
  }

  // Texts, with what pictures printed.
  QList<ShownText> texts;
  for (const QWidget* w : controls) {
    if (auto t = textOf(w)) {
      t->name = nameOf(w);
      t->blank = w->fontMetrics().horizontalAdvance(QLatin1Char(' '));
      t->ink = inkIn(w->fontMetrics(), t->rect, t->text);
      t->rect.translate(w->mapTo(root, QPoint(0, 0)));
      t->ink.translate(w->mapTo(root, QPoint(0, 0)));
      texts << *t;
    }
    if (auto* picture = dynamic_cast<const Canvas*>(w)) {
      for (const Canvas::PrintedText& p : picture->printedTexts()) {
        const QRect box = p.box.toRect().translated(w->mapTo(root, QPoint(0, 0)));
        texts << ShownText{w, nameOf(w) + QLatin1Char(':') + quoted(p.text), p.text, box,
                           !picture->rect().contains(p.box.toRect()), qRound(p.blank), box, p.tag};
      }
    }
  }
  for (const ShownText& t : texts) {
    if (t.cut || !visibleRect(t.owner, root).contains(t.rect))
      out << QStringLiteral("clipped: %1").arg(dynamic_cast<const Canvas*>(t.owner) ? t.name : t.name + QLatin1Char(' ') + quoted(t.text));
  }

  // Controls under others (each control's visible rect found once: the pairs are many).
  QHash<const QWidget*, QRect> shown;
  for (const QWidget* c : controls) shown.insert(c, visibleRect(c, root));
  for (const QWidget* a : controls) {
    QRect area;
    if (isWorked(a)) {
      area = shown.value(a);
    } else if (qobject_cast<const QLabel*>(a)) {
      for (const ShownText& t : texts)
        if (t.owner == a) area = t.rect & shown.value(a);
    }
    if (area.isEmpty()) continue;
    for (const QWidget* b : controls) {
      if (b == a || b->testAttribute(Qt::WA_TransparentForMouseEvents) || b->isAncestorOf(a) || a->isAncestorOf(b))
        continue;
      // Over a label's text, a see-through label shows its own text (an overlap if they meet).
      if (!isWorked(a) && qobject_cast<const QLabel*>(b) && !b->autoFillBackground()) continue;
      if (shown.value(b).intersects(area) && stackedAbove(b, a))
        out << QStringLiteral("covered: %1 under %2").arg(nameOf(a), nameOf(b));
    }
  }

  // A frame's border under a picture stacked above it (or held in it).
  for (const QWidget* f : controls) {
    const auto* frame = qobject_cast<const QGroupBox*>(f);
    if (!frame) continue;
    const QList<QRect> lines = borderLines(frame, root);
    for (const QWidget* picture : controls) {
      if (!dynamic_cast<const Canvas*>(picture) || picture->isAncestorOf(frame)) continue;
      if (!frame->isAncestorOf(picture) && !stackedAbove(picture, frame)) continue;
      const QRect over = visibleRect(picture, root);
      if (std::any_of(lines.begin(), lines.end(), [&](const QRect& e) { return e.intersects(over); }))
        out << QStringLiteral("covered: %1 border under %2").arg(nameOf(frame), nameOf(picture));
    }
  }

  auto label = [](const ShownText& t) { return textName(t); };
  // Texts over texts, or on one line closer than half a blank, so that they read as one
  // ("90100"); texts one above the other whose inks meet with no blank row between them.
  for (qsizetype i = 0; i < texts.size(); ++i) {
    const QRect vi = visibleRect(texts[i].owner, root);
    const QRect ri = texts[i].rect & vi;
    if (ri.isEmpty()) continue;
    for (qsizetype j = i + 1; j < texts.size(); ++j) {
      const QRect vj = visibleRect(texts[j].owner, root);
      const QRect rj = texts[j].rect & vj;
      if (rj.isEmpty()) continue;
      if (ri.intersects(rj) || runTogether(ri, texts[i].blank, rj, texts[j].blank))
        out << QStringLiteral("overlap: %1 / %2").arg(label(texts[i]), label(texts[j]));
      else if (stackedTight(texts[i].ink & vi, texts[j].ink & vj))
        out << QStringLiteral("stacked: %1 / %2").arg(label(texts[i]), label(texts[j]));
    }
  }

  // Graphs: texts on the plotting area (a curve's tag aside), a plot due curves left blank.
  for (const QWidget* w : controls) {
    const auto* picture = dynamic_cast<const Canvas*>(w);
    if (!picture || !picture->plot()) continue;
    const Canvas::Plot& plot = *picture->plot();
    const QRect area = plot.area.translated(picture->mapTo(root, QPoint(0, 0))) & visibleRect(picture, root);
    if (plot.curvesDue && plot.curveLines == 0) out << QStringLiteral("blank: %1").arg(nameOf(picture));
    for (const ShownText& t : texts) {
      if (t.tag || (t.owner != picture && t.owner->isAncestorOf(picture))) continue;
      if ((t.ink.isEmpty() ? t.rect : t.ink).intersects(area) && (t.rect & visibleRect(t.owner, root)).intersects(area))
        out << QStringLiteral("on plot: %1 on %2").arg(label(t), nameOf(picture));
    }
  }

  // Curve tags that touch their box or each other.
  for (const QWidget* w : controls)
    if (const auto* picture = dynamic_cast<const Canvas*>(w)) tagFaults(*picture, out);

  // Option groups (the options of one container) that show no option selected.
  QList<const QWidget*> containers;
  for (const QWidget* w : controls)
    if (qobject_cast<const QRadioButton*>(w) && !containers.contains(w->parentWidget())) containers << w->parentWidget();
  for (const QWidget* c : containers) {
    QStringList names;
    bool selected = false;
    for (const QWidget* w : controls) {
      const auto* option = qobject_cast<const QRadioButton*>(w);
      if (!option || option->parentWidget() != c) continue;
      names << nameOf(option) + QLatin1Char(' ') + quoted(shownText(option->text()));
      selected = selected || option->isChecked();
    }
    if (!selected) out << QStringLiteral("unselected: %1 in %2").arg(names.join(QStringLiteral(" / ")), containerName(c));
  }

  textsOnBorders(controls, texts, root, out);
  namesOffTicks(texts, root, out);
  namesOffEnds(texts, root, out);
  return out;
}

}  // namespace fk
