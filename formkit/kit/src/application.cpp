#include "formkit/application.h"

#include "formkit/controls.h"
#include "formkit/input.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QThread>

#include <QFontInfo>

#include <algorithm>
#include <utility>
#include <vector>

namespace fk {
namespace {

const Face* namedFace(const QString& name) {
  for (const Face& f : kNamedFaces)
    if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

// The face entry whose family is `family` (the default and fixed faces included).
const Face* faceOfFamily(const QString& family) {
  for (const Face* f : {&kFormFace, &kFixedFace})
    if (family.compare(QLatin1String(f->family), Qt::CaseInsensitive) == 0) return f;
  for (const Face& f : kNamedFaces)
    if (family.compare(QLatin1String(f.family), Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

}  // namespace

QString faceFamily(const QString& name) {
  const Face* f = namedFace(name);
  return f ? QString::fromLatin1(f->family) : name;
}

QFont formFont() {
  QFont f(QString::fromLatin1(kFormFace.family));
  f.setPointSizeF(kFormPoints);
  return f;
}

QFont fixedFont() {
  QFont f(QString::fromLatin1(kFixedFace.family));
  f.setPointSizeF(kFormPoints);
  f.setFixedPitch(true);
  return f;
}

void pinFaces() {
  for (const Face& f : kNamedFaces) QFont::insertSubstitution(QLatin1String(f.name), QLatin1String(f.family));
  QApplication::setFont(formFont());
}

QString faceFault(const QFont& font) {
  const QString asked = font.families().isEmpty() ? font.family() : font.families().constFirst();
  const QString wanted = faceFamily(asked);
  const QString drawn = QFontInfo(font).family();
  if (drawn.compare(wanted, Qt::CaseInsensitive) == 0) return {};
  const Face* face = faceOfFamily(wanted);
  if (!face) return QStringLiteral("font: \"%1\" is drawn in \"%2\": the kit has no face for it").arg(asked, drawn);
  QString what = QLatin1Char('"') + asked + QLatin1Char('"');
  if (asked.compare(wanted, Qt::CaseInsensitive) != 0) what += QStringLiteral(" (\"%1\")").arg(wanted);
  return QStringLiteral("font: %1 is drawn in \"%2\": install %3 (scripts/deps)")
      .arg(what, drawn, QLatin1String(face->package));
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) { pinFaces(); }

namespace {

// The slider's repeat of an action while the mouse is held on its track (protected in Qt).
struct SliderRepeat : QAbstractSlider {
  static bool active(const QAbstractSlider* s) { return (s->*&SliderRepeat::repeatAction)() != SliderNoAction; }
  static void stop(QAbstractSlider* s) { (s->*&SliderRepeat::setRepeatAction)(SliderNoAction, 500, 50); }
};

// An event that the user's hand makes on a widget: mouse, keys, wheel, and the auto-repeat of
// a fader whose track is held down or of a button held down.
bool byTheUser(QObject* receiver, const QEvent* event) {
  if (!receiver->isWidgetType()) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
      return true;
    case QEvent::MouseMove:
      return static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton;
    case QEvent::Timer:
      if (auto* slider = qobject_cast<QAbstractSlider*>(receiver)) return SliderRepeat::active(slider);
      if (auto* button = qobject_cast<QAbstractButton*>(receiver)) return button->isDown();
      return false;
    default:
      return false;
  }
}

// The control an input on `receiver` belongs to: the outermost control whose part the widget
// is (a list's view and its viewport, an up-down's arrows), across the popup a control opens
// (a drop-down list's open list belongs to the list); the receiver itself when it is part of
// no control.
QObject* controlOf(QObject* receiver) {
  QObject* control = receiver;
  for (QWidget* w = static_cast<QWidget*>(receiver); w; w = w->parentWidget()) {
    if (detail::isControl(w)) control = w;
    if (w->isWindow() && w->windowType() != Qt::Popup) break;
  }
  return control;
}

// The left mouse button (it drags, pages and repeats) held down on a widget, from its press to
// its release.
struct Hold {
  QPointer<QWidget> widget;
  QPointF at;  // where the hand is, in the widget's pixels
};

// A hold the program ended (detail::endHold) whose release the kit has still to give: it goes
// to the control once the event delivery that showed the box has returned (the box is answered
// within it), so its release handlers run once, after the box.
struct DueRelease {
  QPointer<QWidget> widget;
  QPointF at;
  size_t delivery;  // the delivery's depth in Holds::deliveries
};

struct Holds {
  Hold held;
  std::vector<DueRelease> due;
  // The control of an ended hold that the hand has not let go yet: its release, when Qt gives
  // it (a modal box drops it), is the kit's own given already. Any later press of the left
  // button shows the hand let go in between.
  QPointer<QWidget> stillDown;
  // The receivers of the event deliveries under way, outermost first (a box's event loop runs
  // inside the delivery that showed it). Only compared, never used.
  std::vector<const QObject*> deliveries;
  const QEvent* kitRelease = nullptr;  // the release the kit is giving
};

Holds& holds() {
  static Holds h;
  return h;
}

// A held fader or button stops repeating its step.
void stopRepeat(QWidget* w) {
  if (auto* slider = qobject_cast<QAbstractSlider*>(w))
    SliderRepeat::stop(slider);
  else if (auto* button = qobject_cast<QAbstractButton*>(w))
    button->setDown(false);  // its release then clicks nothing
}

// Released where the hand is, as the user lets go: the control leaves its pressed state and its
// release handlers run.
void release(QWidget* w, QPointF at) {
  stopRepeat(w);
  Holds& h = holds();
  QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  const QEvent* outer = std::exchange(h.kitRelease, &e);
  QApplication::sendEvent(w, &e);
  h.kitRelease = outer;
}

// Gives the releases due once the delivery at depth `delivery` has returned.
void releaseDue(size_t delivery) {
  Holds& h = holds();
  while (!h.due.empty() && h.due.back().delivery >= delivery) {
    const DueRelease d = h.due.back();
    h.due.pop_back();
    if (d.widget) release(d.widget, d.at);
  }
}

}  // namespace

namespace detail {

void endHold() {
  Holds& h = holds();
  QWidget* w = h.held.widget;
  if (!w) return;
  const QPointF at = h.held.at;
  h.held = Hold{};
  h.stillDown = w;
  // No further step, from now on. The release comes after the delivery that showed the box: the
  // innermost one of the held control (its press, its repeat step, a move of its handle: what
  // the step started after the box, as the repeat a press starts, ends with it), else the
  // innermost under way (a program's timer); with none under way, now.
  stopRepeat(w);
  if (h.deliveries.empty()) {
    release(w, at);
    return;
  }
  auto of = std::find(h.deliveries.rbegin(), h.deliveries.rend(), w);
  if (of == h.deliveries.rend()) of = h.deliveries.rbegin();
  h.due.push_back(DueRelease{w, at, static_cast<size_t>(h.deliveries.rend() - of) - 1});
}

bool isControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || dynamic_cast<const UpDown*>(w);
}

}  // namespace detail

bool Application::notify(QObject* receiver, QEvent* event) {
  // Holds and boxes are the GUI thread's: another thread's events leave them alone.
  if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
  Holds& h = holds();
  h.deliveries.push_back(receiver);
  const bool done = deliver(receiver, event);
  h.deliveries.pop_back();
  releaseDue(h.deliveries.size());
  return done;
}

bool Application::deliver(QObject* receiver, QEvent* event) {
  if (!receiver || !event || !byTheUser(receiver, event)) return QApplication::notify(receiver, event);
  Holds& h = holds();
  auto* widget = static_cast<QWidget*>(receiver);
  auto mouse = [event] { return static_cast<const QMouseEvent*>(event); };
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (mouse()->button() == Qt::LeftButton) {
        h.held = Hold{widget, mouse()->position()};
        h.stillDown = nullptr;
      }
      break;
    case QEvent::MouseMove:
      if (widget == h.held.widget) h.held.at = mouse()->position();
      break;
    case QEvent::MouseButtonRelease:
      // The left button let go (a right or middle click's release is the click's own).
      if (mouse()->buttons() != Qt::NoButton || mouse()->button() != Qt::LeftButton || event == h.kitRelease)
        break;
      h.held = Hold{};
      // The hand lets go of a hold the program ended: the control was released then.
      if (std::exchange(h.stillDown, nullptr) == widget) {
        event->accept();
        return true;
      }
      break;
    default:
      break;
  }
  const UserInput input(controlOf(receiver));
  return QApplication::notify(receiver, event);
}

}  // namespace fk
