/*
 * Each MenuItem drives one QAction: add() lazily gives the item a submenu and creates child items
 * owned by it. When the action fires, triggered() puts back the check mark the program set, then
 * runs onClick, inside the item's own user-input scope when the user chose it.
 */
#include "formkit/menu.h"

#include "formkit/input.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace fk {

MenuItem::MenuItem(QObject* owner, const QString& name, int index, QAction* action)
    : QObject(owner), name_(name), index_(index), action_(action) {
  setObjectName(name);
  connect(action_, &QAction::triggered, this, [this] { triggered(); });
}

QMenu* MenuItem::ensureMenu() {
  if (!menu_) {
    // The submenu's parent is the nearest widget up the object tree; with none, the menu has no
    // parent.
    QObject* o = parent();
    while (o && !o->isWidgetType()) o = o->parent();
    menu_ = new QMenu(static_cast<QWidget*>(o));
    action_->setMenu(menu_);
  }
  return menu_;
}

MenuItem* MenuItem::add(const QString& name, const QString& caption, int index) {
  QMenu* m = ensureMenu();
  // A caption of "-" makes a separator item.
  QAction* a = caption == QLatin1String("-") ? m->addSeparator() : m->addAction(caption);
  auto* item = new MenuItem(this, name, index, a);
  items_.push_back(item);
  return item;
}

void MenuItem::setCaption(const QString& caption) { action_->setText(caption); }

QString MenuItem::caption() const { return action_->text(); }

void MenuItem::setChecked(bool on) {
  checked_ = on;
  // Unchecking also makes the action uncheckable, so no mark shows.
  action_->setCheckable(on);
  action_->setChecked(on);
}

void MenuItem::setVisible(bool on) { action_->setVisible(on); }

bool MenuItem::isVisible() const { return action_->isVisible(); }

void MenuItem::setEnabled(bool on) { action_->setEnabled(on); }

bool MenuItem::isEnabled() const { return action_->isEnabled(); }

void MenuItem::triggered() {
  // Choosing an item does not move its check mark: the program sets it.
  action_->setChecked(checked_);
  if (!onClick) return;
  // Chosen from the open menu: the user's input is the item's.
  if (userInput()) {
    // Nests a scope so userInputControl() reports this item during onClick.
    const UserInput input(this);
    onClick();
  } else {
    onClick();
  }
}

}  // namespace fk
