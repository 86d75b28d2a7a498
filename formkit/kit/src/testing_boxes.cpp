/*
 * Answers modal boxes automatically during tests. While a RealBoxes object lives, it installs a
 * WindowResponder and an application-wide event filter. The filter counts each modal window as it
 * shows and records its title. After the event loop returns, up waits for the box to become
 * active, calls onShown, then answers by key or button click, either at once or after a delay. A
 * box still open after the answer is counted as unanswered and closed; the destructor restores the
 * previous responder.
 */
#include "formkit/testing_boxes.h"

#include "formkit/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace fk {
namespace {

// Mnemonic ampersands are removed, so "&Yes" and "Yes" compare equal.
QString plain(QString text) { return text.remove(QLatin1Char('&')); }

// The button the hand clicks when the answer names none.
QAbstractButton* defaultButton(QWidget* box) {
  // The checks run in order: the message box's own default, then an AcceptRole button in a button
  // box, then the first visible and enabled button in child order. The result is null when none of
  // these exists.
  if (auto* message = qobject_cast<QMessageBox*>(box))
    if (QAbstractButton* b = message->defaultButton()) return b;
  if (auto* row = box->findChild<QDialogButtonBox*>())
    for (QAbstractButton* b : row->buttons())
      if (row->buttonRole(b) == QDialogButtonBox::AcceptRole) return b;
  const QList<QAbstractButton*> all = box->findChildren<QAbstractButton*>();
  for (QAbstractButton* b : all)
    if (b->isVisible() && b->isEnabled()) return b;
  return nullptr;
}

QAbstractButton* buttonOf(QWidget* box, const QString& text) {
  // An empty text means the default button. Otherwise the first visible button whose text matches
  // is used, ignoring case and mnemonics.
  if (text.isEmpty()) return defaultButton(box);
  const QList<QAbstractButton*> all = box->findChildren<QAbstractButton*>();
  for (QAbstractButton* b : all)
    if (b->isVisible() && plain(b->text()).compare(plain(text), Qt::CaseInsensitive) == 0) return b;
  return nullptr;
}

}  // namespace

// The current responder is captured before it is replaced, so the destructor can put it back.
RealBoxes::RealBoxes() : previous_(responder()) {
  setResponder(std::make_shared<WindowResponder>(true));
  qApp->installEventFilter(this);
}

RealBoxes::~RealBoxes() {
  qApp->removeEventFilter(this);
  setResponder(previous_);
}

bool RealBoxes::eventFilter(QObject* watched, QEvent* event) {
  // A window's show event comes before the window system shows it: the hand acts once it is up.
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    if (w->isWindow() && w->isModal()) {
      ++shown_;
      titles_ << w->windowTitle();
      // The deferred call holds a guarded pointer, so a box destroyed before the event loop runs
      // is skipped.
      QTimer::singleShot(0, this, [this, box = QPointer<QWidget>(w)] {
        if (box) up(box);
      });
    }
  }
  // Returns false, so the show event still reaches the window itself.
  return false;
}

void RealBoxes::up(QWidget* box) {
  // Up once the window system has made it the active window, as a desktop does on showing it:
  // its focus takes the hand's keys then.
  QPointer<QWidget> alive(box);
  // Waiting spins the event loop, so the box may be closed or destroyed meanwhile; the guard below
  // checks for that.
  const bool active = QTest::qWaitForWindowActive(box);
  if (!alive || !box->isVisible()) return;
  if (!active) qWarning("RealBoxes: the box \"%s\" never became the active window", qPrintable(box->windowTitle()));
  if (onShown) onShown(box);
  // The answer is copied now, so changing answer_ later does not alter an answer already
  // scheduled.
  const Answer a = answer_;
  if (a.afterMs <= 0) {
    answerNow(box, a);
    return;
  }
  QTimer::singleShot(a.afterMs, this, [this, a, box = QPointer<QWidget>(box)] {
    if (box) answerNow(box, a);
  });
}

void RealBoxes::answerNow(QWidget* box, const Answer& a) {
  if (!box->isVisible()) return;
  QPointer<QWidget> alive(box);
  QWindow* window = box->windowHandle();
  if (a.by == By::Key) {
    QTest::keyClick(window, static_cast<Qt::Key>(a.key));
  } else if (QAbstractButton* b = buttonOf(box, a.button)) {
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, b->mapTo(box, b->rect().center()));
  }
  // A box that the key or click closed stops here. One still visible is counted as unanswered and
  // closed, with hide as a fallback if the close is refused.
  if (!alive || !alive->isVisible()) return;
  ++unanswered_;
  alive->close();
  if (alive && alive->isVisible()) alive->hide();
}

}  // namespace fk
