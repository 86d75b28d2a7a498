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
#include <QTabBar>

#include <QFontInfo>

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
};

// An event that the user's hand makes on a widget: mouse, keys, wheel, and the auto-repeat of
// a fader (its handle or its track held down) or of a button held down.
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
      return true;
    case QEvent::MouseMove:
      return static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton;
    case QEvent::Timer:
      if (auto* slider = qobject_cast<QAbstractSlider*>(receiver))
        return slider->isSliderDown() || SliderRepeat::active(slider);
      if (auto* button = qobject_cast<QAbstractButton*>(receiver)) return button->isDown();
      return false;
    default:
      return false;
  }
}

// A widget the user works as one control, whatever parts it is made of.
bool isControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || dynamic_cast<const UpDown*>(w);
}

// The control an input on `receiver` belongs to: the outermost control whose part the widget
// is (a list's view and its viewport, an up-down's arrows), across the popup a control opens
// (a drop-down list's open list belongs to the list); the receiver itself when it is part of
// no control.
QObject* controlOf(QObject* receiver) {
  QObject* control = receiver;
  for (QWidget* w = static_cast<QWidget*>(receiver); w; w = w->parentWidget()) {
    if (isControl(w)) control = w;
    if (w->isWindow() && w->windowType() != Qt::Popup) break;
  }
  return control;
}

}  // namespace

bool Application::notify(QObject* receiver, QEvent* event) {
  if (!receiver || !event || !byTheUser(receiver, event)) return QApplication::notify(receiver, event);
  const UserInput input(controlOf(receiver));
  return QApplication::notify(receiver, event);
}

}  // namespace fk
