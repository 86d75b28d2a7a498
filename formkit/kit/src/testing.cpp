#include "formkit/testing.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace fk {

void ensureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "formkit";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

void clickAsUser(QWidget* w, Qt::MouseButton button, QPoint pos) {
  if (!w) return;
  QPointF at = pos == QPoint(-1, -1) ? QPointF(w->rect().center()) : QPointF(pos);
  QPointF global = w->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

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

}  // namespace fk
