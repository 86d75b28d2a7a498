#include "formkit/menu.h"

#include "formkit/input.h"
#include "formkit/testing.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace fk {

MenuItem::MenuItem(QObject* owner, const QString& name, int index, QAction* action)
    : QObject(owner), name_(name), index_(index), action_(action) {
  setObjectName(name);
  connect(action_, &QAction::triggered, this, [this] { triggered(); });
}

QMenu* MenuItem::ensureMenu() {
  if (!menu_) {
    QObject* o = parent();
    while (o && !o->isWidgetType()) o = o->parent();
    menu_ = new QMenu(static_cast<QWidget*>(o));
    action_->setMenu(menu_);
  }
  return menu_;
}

MenuItem* MenuItem::add(const QString& name, const QString& caption, int index) {
  QMenu* m = ensureMenu();
  QAction* a = caption == QLatin1String("-") ? m->addSeparator() : m->addAction(caption);
  auto* item = new MenuItem(this, name, index, a);
  items_.push_back(item);
  return item;
}

void MenuItem::setCaption(const QString& caption) { action_->setText(caption); }

QString MenuItem::caption() const { return action_->text(); }

void MenuItem::setChecked(bool on) {
  checked_ = on;
  action_->setCheckable(on);
  action_->setChecked(on);
}

void MenuItem::setVisible(bool on) { action_->setVisible(on); }

bool MenuItem::isVisible() const { return action_->isVisible(); }

void MenuItem::setEnabled(bool on) { action_->setEnabled(on); }

bool MenuItem::isEnabled() const { return action_->isEnabled(); }

namespace {

// The mouse brought over a place of a menu or the menu bar, pressed and released there.
void clickAt(QWidget* w, const QRect& r) {
  const QPointF at = r.center();
  QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  clickAsUser(w, Qt::LeftButton, r.center());
}

}  // namespace

bool MenuItem::click() {
  if (!action_->isVisible() || !action_->isEnabled() || action_->isSeparator()) return false;
  auto* holder = dynamic_cast<MenuItem*>(parent());
  if (holder && (!holder->action_->isVisible() || !holder->action_->isEnabled())) return false;
  // The menu bar that shows the item, or the item that opens its menu.
  QMenuBar* bar = nullptr;
  for (QObject* o : (holder ? holder : this)->action_->associatedObjects())
    if ((bar = qobject_cast<QMenuBar*>(o))) break;
  QRect onBar;
  if (bar) {
    // The bar as the user sees it: laid out.
    QCoreApplication::sendPostedEvents(bar->window(), QEvent::LayoutRequest);
    onBar = bar->actionGeometry((holder ? holder : this)->action_);
  }
  if (!holder) {
    // An item of the bar: clicked where the bar shows it.
    if (!bar || !bar->isVisible() || onBar.isEmpty() || !bar->rect().contains(onBar)) return false;
    clickAt(bar, onBar);
    return true;
  }
  // The menu opened where the bar opens it, and the item clicked in it.
  QMenu* menu = holder->menu_;
  if (!menu) return false;
  if (!menu->isVisible()) {
    const QWidget* from = bar && !onBar.isEmpty() ? static_cast<QWidget*>(bar) : menu->parentWidget();
    menu->popup(from ? from->mapToGlobal(onBar.isEmpty() ? QPoint(0, 0) : onBar.bottomLeft()) : QPoint(0, 0));
  }
  QElapsedTimer waited;
  waited.start();
  QPointer<QMenu> open(menu);
  while (open && !menu->isVisible() && waited.elapsed() < 1000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (!open || !menu->isVisible()) return false;
  const QRect at = menu->actionGeometry(action_);
  if (!at.isEmpty()) clickAt(menu, at);
  // An item the click did not take leaves the menu open: the user would close it.
  if (open && menu->isVisible()) menu->hide();
  return !at.isEmpty();
}

void MenuItem::triggered() {
  // Choosing an item does not move its check mark: the program sets it.
  action_->setChecked(checked_);
  if (!onClick) return;
  // Chosen from the open menu: the user's input is the item's.
  if (userInput()) {
    const UserInput input(this);
    onClick();
  } else {
    onClick();
  }
}

}  // namespace fk
