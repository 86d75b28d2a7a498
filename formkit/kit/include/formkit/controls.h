// The common controls of the forms. Each is made with its container (a form, a frame, a
// picture...), its name and, in a control array, its index; it is placed with fk::place().
//
// Change handlers: setting a value from code runs the control's handler as the user's change
// does, when the value changes (a check box's value, an option becoming selected, a list's
// index, a text, an up-down's value); the ...Silently setters change the value without it.
#pragma once

#include "formkit/color.h"
#include "formkit/form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLine>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <functional>
#include <map>

class QToolButton;

namespace fk {

// Mouse event handler: button, modifier keys, position in twips within the control.
using MouseHandler = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, double x, double y)>;

enum class Align { Left, Right, Center };
enum class FillStyle { Solid, Transparent };

// Font of a control, by face name and size in points. A Windows face name is drawn in its
// installed stand-in (faceFamily()).
void setFont(QWidget* w, const QString& name, double points, bool bold = false);

class Label : public QLabel {
 public:
  Label(QWidget* parent, const QString& name, const QString& caption = {}, int index = -1);
  void setCaption(const QString& text) { setText(text); }
  QString caption() const { return text(); }
  void setAlign(Align a);
  std::function<void()> onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
};

// A frame draws its border and caption unless it is made borderless: then it only holds its
// controls (a borderless frame draws nothing of its own, its caption included).
class Frame : public QGroupBox {
 public:
  Frame(QWidget* parent, const QString& name, const QString& caption = {}, int index = -1);
  void setCaption(const QString& text) { setTitle(text); }
  QString caption() const { return title(); }
  void setBorder(bool shown);
  bool hasBorder() const { return !isFlat(); }

 protected:
  void paintEvent(QPaintEvent* e) override;
};

class CommandButton : public QPushButton {
 public:
  CommandButton(QWidget* parent, const QString& name, const QString& caption = {}, int index = -1);
  void setCaption(const QString& text) { setText(text); }
  QString caption() const { return text(); }
  std::function<void()> onClick;  // also runs for click() from code
};

// Value 0 unchecked, 1 checked, 2 greyed.
class CheckBox : public QCheckBox {
 public:
  CheckBox(QWidget* parent, const QString& name, const QString& caption = {}, int index = -1);
  int value() const;
  void setValue(int v);
  void setValueSilently(int v);
  void setCaption(const QString& text) { setText(text); }
  QString caption() const { return text(); }
  std::function<void()> onClick;

 protected:
  void nextCheckState() override;

 private:
  void apply(int v);
};

// Option buttons of one container exclude each other; none need be selected.
// onClick runs when the option becomes selected (by the user or from code).
class OptionButton : public QRadioButton {
 public:
  OptionButton(QWidget* parent, const QString& name, const QString& caption = {}, int index = -1);
  bool value() const { return isChecked(); }
  void setValue(bool selected);
  void setValueSilently(bool selected);
  void setCaption(const QString& text) { setText(text); }
  QString caption() const { return text(); }
  std::function<void()> onClick;
  MouseHandler onMouseDown;
  MouseHandler onMouseUp;

 protected:
  void nextCheckState() override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void select(bool fire);
};

// A drop-down list; by default the user cannot type into it. List index -1 means nothing is
// selected, as after the user typed into an editable list.
class ComboBox : public QComboBox {
 public:
  ComboBox(QWidget* parent, const QString& name, int index = -1);
  void setEditableList(bool on);
  void addItem(const QString& text, int itemData = 0);
  void removeItem(int i) { QComboBox::removeItem(i); }
  void clear();
  int listCount() const { return count(); }
  QString list(int i) const { return itemText(i); }
  int itemData(int i) const;
  void setItemData(int i, int data);
  int listIndex() const { return edited_ ? -1 : currentIndex(); }
  void setListIndex(int i);
  void setListIndexSilently(int i);
  QString text() const { return currentText(); }
  // Selects the first entry with exactly that text; when none has it, an editable list shows
  // the text with no entry selected, and a fixed list stays as it is.
  void setText(const QString& text);
  std::function<void()> onClick;   // the user chose an entry, or code changed the index
  std::function<void()> onChange;  // the user typed into an editable list
  // The open list is as wide as its widest entry, however narrow the box.
  void showPopup() override;

 private:
  bool silent_ = false;
  bool edited_ = false;
};

class ListBox : public QListWidget {
 public:
  ListBox(QWidget* parent, const QString& name, int index = -1);
  void addItem(const QString& text, int itemData = 0);
  void clear();
  int listCount() const { return count(); }
  QString list(int i) const;
  int itemData(int i) const;
  int listIndex() const { return currentRow(); }
  void setListIndex(int i);
  void setListIndexSilently(int i);
  std::function<void()> onClick;
  std::function<void()> onDblClick;

 private:
  bool silent_ = false;
};

class TextBox : public QLineEdit {
 public:
  TextBox(QWidget* parent, const QString& name, const QString& text = {}, int index = -1);
  void setText(const QString& text);
  void setTextSilently(const QString& text);
  void setAlign(Align a);
  std::function<void()> onChange;  // the user edited the text, or code changed it
  std::function<void()> onGotFocus;
  std::function<void()> onLostFocus;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  bool silent_ = false;
};

// Tabs numbered from 1; onClick runs when the selected tab changes.
class TabStrip : public QTabBar {
 public:
  TabStrip(QWidget* parent, const QString& name, int index = -1);
  int addTab(const QString& caption);  // returns its number
  int selectedTab() const { return currentIndex() + 1; }
  void setSelectedTab(int tab);
  std::function<void()> onClick;

 private:
  bool silent_ = false;
};

class ProgressBar : public QProgressBar {
 public:
  ProgressBar(QWidget* parent, const QString& name, int index = -1);
};

// Up-down arrows around a value (default range -32768 to 32767, step 1). The up arrow adds
// the step, the down arrow subtracts it; onChange runs whenever the value changes.
class UpDown : public QWidget {
 public:
  UpDown(QWidget* parent, const QString& name, int index = -1);
  int value() const { return value_; }
  void setValue(int v);
  void setValueSilently(int v);
  void setRange(int min, int max);
  void setIncrement(int step) { step_ = step; }
  std::function<void()> onChange;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QToolButton* up_;
  QToolButton* down_;
  int value_ = 0;
  int min_ = -32768;
  int max_ = 32767;
  int step_ = 1;
};

// A line between two points of its container (twips), in its border colour.
class LineShape : public QWidget {
 public:
  LineShape(QWidget* parent, const QString& name, int index = -1);
  void setPoints(double x1, double y1, double x2, double y2);
  double x1() const { return x1_; }
  double y1() const { return y1_; }
  double x2() const { return x2_; }
  double y2() const { return y2_; }
  void setBorderColor(VbColor c);
  VbColor borderColor() const { return color_; }
  void setBorderWidth(int pixels);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  VbColor color_ = 0;
  int width_ = 1;
  // The line in the widget's pixels, worked out at the first paint after the points were set
  // or the widget moved: a line that lies under a control is painted with it at every change.
  QLine drawn_;
  QPoint drawnAt_;
  bool drawnKnown_ = false;
};

enum class ShapeKind { Rectangle, Square, Oval, Circle, RoundedRectangle, RoundedSquare };

// A plain figure filling its place: outline in the border colour, inside as its fill says.
class Shape : public QWidget {
 public:
  Shape(QWidget* parent, const QString& name, ShapeKind kind = ShapeKind::Rectangle, int index = -1);
  void setKind(ShapeKind kind);
  ShapeKind kind() const { return kind_; }
  void setFillColor(VbColor c);
  VbColor fillColor() const { return fill_; }
  void setFillStyle(FillStyle s);
  FillStyle fillStyle() const { return fillStyle_; }
  void setBorderColor(VbColor c);
  VbColor borderColor() const { return border_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  ShapeKind kind_;
  VbColor fill_ = 0;
  FillStyle fillStyle_ = FillStyle::Transparent;
  VbColor border_ = 0;
};

// Controls of one name addressed by index (indexes need not start at 0 nor be contiguous).
template <class T>
class ControlArray {
 public:
  T* add(int index, T* control) {
    items_[index] = control;
    return control;
  }
  T* operator[](int index) const {
    auto it = items_.find(index);
    return it == items_.end() ? nullptr : it->second;
  }
  bool contains(int index) const { return items_.count(index) != 0; }
  int count() const { return static_cast<int>(items_.size()); }
  int lbound() const { return items_.empty() ? 0 : items_.begin()->first; }
  int ubound() const { return items_.empty() ? -1 : items_.rbegin()->first; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::map<int, T*> items_;
};

// Selects option `value` of a group without its handler; a value without an option clears
// every option. The selected option is always visible: one the screen hid is shown, with
// `caption` when it has none, and hidden again once another option is selected, so that a
// stored value never reads as a blank choice.
void selectShown(const ControlArray<OptionButton>& group, int value, const QString& caption);

}  // namespace fk
