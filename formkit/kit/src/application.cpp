#include "formkit/application.h"

#include "formkit/input.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QMouseEvent>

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

// An event that the user's hand makes on a widget: mouse, keys, wheel, and the auto-repeat of
// a fader or button held down.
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
      if (auto* slider = qobject_cast<QAbstractSlider*>(receiver)) return slider->isSliderDown();
      if (auto* button = qobject_cast<QAbstractButton*>(receiver)) return button->isDown();
      return false;
    default:
      return false;
  }
}

}  // namespace

bool Application::notify(QObject* receiver, QEvent* event) {
  if (!receiver || !event || !byTheUser(receiver, event)) return QApplication::notify(receiver, event);
  const UserInput input(receiver);
  return QApplication::notify(receiver, event);
}

}  // namespace fk
