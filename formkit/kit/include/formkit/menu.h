// Menu items: caption, check mark, visibility, enabled state; items of a menu array share a
// name and differ by index. A caption of "-" makes a separator.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace fk {

class MenuItem : public QObject {
 public:
  QString name() const { return name_; }
  int index() const { return index_; }
  MenuItem* add(const QString& name, const QString& caption, int index = -1);
  const std::vector<MenuItem*>& items() const { return items_; }

  void setCaption(const QString& caption);
  QString caption() const;
  // The check mark; the user's choice of the item does not change it.
  void setChecked(bool on);
  bool isChecked() const { return checked_; }
  void setVisible(bool on);
  bool isVisible() const;
  void setEnabled(bool on);
  bool isEnabled() const;
  QAction* action() const { return action_; }

  std::function<void()> onClick;

 private:
  friend class Form;
  MenuItem(QObject* owner, const QString& name, int index, QAction* action);
  QMenu* ensureMenu();
  void triggered();
  QString name_;
  int index_;
  QAction* action_;
  QMenu* menu_ = nullptr;
  bool checked_ = false;
  std::vector<MenuItem*> items_;
};

}  // namespace fk
