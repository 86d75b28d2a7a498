#include "formkit/testing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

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

QStringList clippedControls(QWidget* form) {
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

}  // namespace fk
