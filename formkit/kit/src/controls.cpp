/*
 * Wraps Qt widgets as form controls, each made inside containerOf(parent) and named with setName.
 * The controls report user actions through optional callbacks such as onClick and onChange.
 * Setters that take a value fire the callback only when the value changes, while the Silently
 * variants and internal updates under the silent_ flag change the value without firing. Option
 * buttons are grouped by their parent widget and not by Qt's auto-exclusion, and selectShown can
 * show a hidden option while it is selected and hide it again afterwards.
 */
#include "formkit/controls.h"

#include "formkit/application.h"
#include "formkit/geometry.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace fk {
namespace {

Qt::Alignment toQt(Align a) {
  switch (a) {
    case Align::Right: return Qt::AlignRight | Qt::AlignTop;
    case Align::Center: return Qt::AlignHCenter | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
  }
}

}  // namespace

void setFont(QWidget* w, const QString& name, double points, bool bold) {
  QFont f = w->font();
  f.setFamily(faceFamily(name));
  // A non-positive size keeps the widget's current size.
  if (points > 0) f.setPointSizeF(points);
  f.setBold(bold);
  w->setFont(f);
}

// --- Label, Frame, CommandButton ---------------------------------------------------------

Label::Label(QWidget* parent, const QString& name, const QString& caption, int index)
    : QLabel(caption, containerOf(parent)) {
  setName(this, name, index);
  setAlignment(toQt(Align::Left));
  // Captions wrap within the label's width.
  setWordWrap(true);
}

void Label::setAlign(Align a) { setAlignment(toQt(a)); }

void Label::mouseReleaseEvent(QMouseEvent* e) {
  QLabel::mouseReleaseEvent(e);
  if (onClick && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onClick();
}

Frame::Frame(QWidget* parent, const QString& name, const QString& caption, int index)
    : QGroupBox(caption, containerOf(parent)) {
  setName(this, name, index);
}

void Frame::setBorder(bool shown) {
  setFlat(!shown);
  update();
}

void Frame::paintEvent(QPaintEvent* e) {
  // With the border hidden, nothing of the group box is drawn.
  if (hasBorder()) QGroupBox::paintEvent(e);
}

CommandButton::CommandButton(QWidget* parent, const QString& name, const QString& caption, int index)
    : QPushButton(caption, containerOf(parent)) {
  setName(this, name, index);
  // The button does not become the default when it gets focus, so Enter does not press it.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    if (onClick) onClick();
  });
}

// --- CheckBox --------------------------------------------------------------------------------

CheckBox::CheckBox(QWidget* parent, const QString& name, const QString& caption, int index)
    : QCheckBox(caption, containerOf(parent)) {
  setName(this, name, index);
}

int CheckBox::value() const {
  switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
  }
}

// Value 2 (grey) needs a tristate box, so tristate is switched on at that point and left on.
void CheckBox::apply(int v) {
  if (v == 2) setTristate(true);
  setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void CheckBox::setValue(int v) {
  // Out-of-range and unchanged values do nothing, so onClick fires only for a real change.
  if (v < 0 || v > 2 || v == value()) return;
  apply(v);
  if (onClick) onClick();
}

void CheckBox::setValueSilently(int v) {
  if (v >= 0 && v <= 2) apply(v);
}

void CheckBox::nextCheckState() {
  // A click moves between 0 and 1 only: a grey box (2) becomes 1.
  apply(value() == 1 ? 0 : 1);
  if (onClick) onClick();
}

// --- OptionButton ----------------------------------------------------------------------------

OptionButton::OptionButton(QWidget* parent, const QString& name, const QString& caption, int index)
    : QRadioButton(caption, containerOf(parent)) {
  setName(this, name, index);
  // Exclusion is done by select(), among OptionButtons with the same parent widget.
  setAutoExclusive(false);
}

void OptionButton::select(bool fire) {
  if (QWidget* p = parentWidget()) {
    for (QObject* o : p->children()) {
      auto* other = dynamic_cast<OptionButton*>(o);
      // Sibling buttons are cleared without firing their onClick.
      if (other && other != this) other->setChecked(false);
    }
  }
  setChecked(true);
  if (fire && onClick) onClick();
}

void OptionButton::setValue(bool selected) {
  if (selected) {
    if (!isChecked()) select(true);
  } else {
    // Clearing an option never fires onClick.
    setChecked(false);
  }
}

void OptionButton::setValueSilently(bool selected) {
  if (selected)
    select(false);
  else
    setChecked(false);
}

void OptionButton::nextCheckState() {
  // Clicking an option that is already selected does nothing, so it cannot be cleared by the user.
  if (!isChecked()) select(true);
}

void OptionButton::mousePressEvent(QMouseEvent* e) {
  QRadioButton::mousePressEvent(e);
  if (onMouseDown)
    onMouseDown(e->button(), e->modifiers(), toTwipsX(qRound(e->position().x())),
                toTwipsY(qRound(e->position().y())));
}

void OptionButton::mouseReleaseEvent(QMouseEvent* e) {
  QRadioButton::mouseReleaseEvent(e);
  if (onMouseUp)
    onMouseUp(e->button(), e->modifiers(), toTwipsX(qRound(e->position().x())),
              toTwipsY(qRound(e->position().y())));
}

namespace {
constexpr const char* kRevealed = "fkRevealedOption";
}  // namespace

void selectShown(const ControlArray<OptionButton>& group, int value, const QString& caption) {
  for (const auto& [index, option] : group) {
    const bool chosen = index == value;
    option->setValueSilently(chosen);
    // A hidden option chosen by value is shown, with the given caption if it has none, and marked
    // as revealed. Only options marked this way are hidden again once another value is chosen.
    if (chosen && !option->isVisibleTo(option->parentWidget())) {
      if (option->caption().isEmpty()) option->setCaption(caption);
      option->setProperty(kRevealed, true);
      option->setVisible(true);
    } else if (!chosen && option->property(kRevealed).toBool()) {
      option->setProperty(kRevealed, QVariant());
      option->setVisible(false);
    }
  }
}

// --- ComboBox --------------------------------------------------------------------------------

ComboBox::ComboBox(QWidget* parent, const QString& name, int index) : QComboBox(containerOf(parent)) {
  setName(this, name, index);
  setEditable(false);
  // activated comes only from the user's choice in the list, not from setCurrentIndex.
  connect(this, &QComboBox::activated, this, [this](int) {
    edited_ = false;
    if (!silent_ && onClick) onClick();
  });
}

void ComboBox::setEditableList(bool on) {
  setEditable(on);
  edited_ = false;
  if (on && lineEdit()) {
    // Earlier connections are removed first, so repeated calls do not fire onChange more than
    // once.
    disconnect(lineEdit(), &QLineEdit::textEdited, this, nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) {
      edited_ = true;
      if (!silent_ && onChange) onChange();
    });
  }
}

void ComboBox::addItem(const QString& text, int itemData) {
  int before = currentIndex();
  QComboBox::addItem(text, itemData);
  // A list with nothing selected, such as an empty list getting its first item, is returned to
  // index -1 so that adding does not select anything.
  if (before < 0) setCurrentIndex(-1);  // adding keeps "nothing selected"
}

void ComboBox::clear() {
  edited_ = false;
  QComboBox::clear();
}

int ComboBox::itemData(int i) const { return QComboBox::itemData(i).toInt(); }

void ComboBox::setItemData(int i, int data) { QComboBox::setItemData(i, data); }

void ComboBox::setListIndex(int i) {
  // -1 means nothing selected. Out-of-range or unchanged indexes do nothing and fire nothing.
  if (i < -1 || i >= count() || i == listIndex()) return;
  edited_ = false;
  setCurrentIndex(i);
  if (onClick) onClick();
}

void ComboBox::setListIndexSilently(int i) {
  if (i < -1 || i >= count()) return;
  edited_ = false;
  setCurrentIndex(i);
}

void ComboBox::setText(const QString& text) {
  // Only an exact, case-sensitive match selects an item (firing onClick). Otherwise only an
  // editable list takes the text, and it does so without firing.
  int i = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (i >= 0) {
    setListIndex(i);
  } else if (isEditable()) {
    setEditText(text);
    edited_ = true;
  }
}

// --- ListBox ---------------------------------------------------------------------------------

ListBox::ListBox(QWidget* parent, const QString& name, int index) : QListWidget(containerOf(parent)) {
  setName(this, name, index);
  // currentRowChanged also fires for changes made in code, so adding and clearing set silent_
  // around their calls.
  connect(this, &QListWidget::currentRowChanged, this, [this](int) {
    if (!silent_ && onClick) onClick();
  });
  connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
    if (onDblClick) onDblClick();
  });
}

void ListBox::addItem(const QString& text, int itemData) {
  auto* item = new QListWidgetItem(text);
  item->setData(Qt::UserRole, itemData);
  silent_ = true;
  QListWidget::addItem(item);
  silent_ = false;
}

void ListBox::clear() {
  silent_ = true;
  QListWidget::clear();
  silent_ = false;
}

QString ListBox::list(int i) const {
  QListWidgetItem* it = item(i);
  return it ? it->text() : QString();
}

int ListBox::itemData(int i) const {
  QListWidgetItem* it = item(i);
  return it ? it->data(Qt::UserRole).toInt() : 0;
}

void ListBox::setListIndex(int i) {
  // Unlike ComboBox, a change made here fires onClick through currentRowChanged.
  if (i >= -1 && i < count()) setCurrentRow(i);
}

void ListBox::setListIndexSilently(int i) {
  silent_ = true;
  setListIndex(i);
  silent_ = false;
}

// --- TextBox ---------------------------------------------------------------------------------

TextBox::TextBox(QWidget* parent, const QString& name, const QString& text, int index)
    : QLineEdit(text, containerOf(parent)) {
  setName(this, name, index);
  connect(this, &QLineEdit::textEdited, this, [this](const QString&) {
    // textEdited comes only from typing, never from setText, so onChange fires here for the user
    // and in setText for the program.
    if (!silent_ && onChange) onChange();
  });
}

void TextBox::setText(const QString& text) {
  // An unchanged text fires nothing.
  if (text == QLineEdit::text()) return;
  QLineEdit::setText(text);
  if (onChange) onChange();
}

void TextBox::setTextSilently(const QString& text) { QLineEdit::setText(text); }

void TextBox::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  // Focus coming back with window activation or after a popup is not reported as got focus.
  if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason && onGotFocus)
    onGotFocus();
}

void TextBox::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // Focus leaving the window (another program, a message box) is no lost focus of the control.
  if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason && onLostFocus)
    onLostFocus();
}

void TextBox::setAlign(Align a) {
  setAlignment(a == Align::Right ? Qt::AlignRight : a == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft);
}

// --- TabStrip, ProgressBar -------------------------------------------------------------------

TabStrip::TabStrip(QWidget* parent, const QString& name, int index) : QTabBar(containerOf(parent)) {
  setName(this, name, index);
  // The tab bar's index is 0-based; the interface here counts tabs from 1.
  connect(this, &QTabBar::currentChanged, this, [this](int) {
    if (!silent_ && onClick) onClick();
  });
}

int TabStrip::addTab(const QString& caption) {
  silent_ = true;
  int i = QTabBar::addTab(caption);
  silent_ = false;
  // The returned tab number is 1-based.
  return i + 1;
}

void TabStrip::setSelectedTab(int tab) {
  // Tabs are numbered from 1; numbers outside 1..count are ignored.
  if (tab >= 1 && tab <= count()) setCurrentIndex(tab - 1);
}

ProgressBar::ProgressBar(QWidget* parent, const QString& name, int index) : QProgressBar(containerOf(parent)) {
  setName(this, name, index);
  setTextVisible(false);
}

// --- UpDown ----------------------------------------------------------------------------------

UpDown::UpDown(QWidget* parent, const QString& name, int index) : QWidget(containerOf(parent)) {
  setName(this, name, index);
  up_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  // Holding an arrow repeats its click, and each click moves the value by one step through
  // setValue.
  up_->setAutoRepeat(true);
  down_ = new QToolButton(this);
  down_->setArrowType(Qt::DownArrow);
  down_->setAutoRepeat(true);
  connect(up_, &QToolButton::clicked, this, [this] { setValue(value_ + step_); });
  connect(down_, &QToolButton::clicked, this, [this] { setValue(value_ - step_); });
}

void UpDown::setValue(int v) {
  // The value is clamped to min..max and fires onChange only when it changes.
  v = std::clamp(v, min_, max_);
  if (v == value_) return;
  value_ = v;
  if (onChange) onChange();
}

void UpDown::setValueSilently(int v) { value_ = std::clamp(v, min_, max_); }

void UpDown::setRange(int min, int max) {
  // Reversed bounds are swapped. The current value is then clamped again, which fires onChange if
  // it moves.
  min_ = std::min(min, max);
  max_ = std::max(min, max);
  setValue(value_);
}

void UpDown::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  int h = height() / 2;
  up_->setGeometry(0, 0, width(), h);
  // When the height is odd, the extra pixel goes to the down arrow.
  down_->setGeometry(0, h, width(), height() - h);
}

// --- LineShape, Shape ------------------------------------------------------------------------

LineShape::LineShape(QWidget* parent, const QString& name, int index) : QWidget(containerOf(parent)) {
  setName(this, name, index);
  // The line never takes the mouse, so clicks reach whatever lies below it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The setters repaint a shape only for a change (a widget moved or resized repaints itself).
void LineShape::setPoints(double x1, double y1, double x2, double y2) {
  const bool same = x1 == x1_ && y1 == y1_ && x2 == x2_ && y2 == y2_;
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  // The widget covers the line's bounding box, one pen width wider on each side, but not
  // before the container's origin, where nothing shows: a line from its edge stays inside it.
  const double padX = toTwipsX(width_), padY = toTwipsY(width_);
  // Padding does not push the widget to a negative position unless the line itself starts there.
  // For example, low = 10 with pad = 15 gives 0, not -5.
  auto from = [](double low, double pad) { return low >= 0 ? std::max(0.0, low - pad) : low - pad; };
  const double left = from(std::min(x1, x2), padX), top = from(std::min(y1, y2), padY);
  place(this, left, top, std::max(x1, x2) + padX - left, std::max(y1, y2) + padY - top);
  // The pixel line is worked out again at the next paint, relative to the new position.
  drawnKnown_ = false;
  if (!same) update();
}

void LineShape::setBorderColor(VbColor c) {
  if (c == color_) return;
  color_ = c;
  update();
}

void LineShape::setBorderWidth(int pixels) {
  // Widths below 1 count as 1, so a repeated 0 is also treated as no change.
  if (std::max(1, pixels) == width_) return;
  width_ = std::max(1, pixels);
  setPoints(x1_, y1_, x2_, y2_);
  update();
}

void LineShape::paintEvent(QPaintEvent*) {
  // The line's pixels are cached and recomputed only after setPoints or a move of the widget.
  if (!drawnKnown_ || drawnAt_ != pos()) {
    const double l = left(this), t = top(this);
    drawn_ = QLine(toPixelsX(x1_ - l), toPixelsY(y1_ - t), toPixelsX(x2_ - l), toPixelsY(y2_ - t));
    drawnAt_ = pos();
    drawnKnown_ = true;
  }
  QPainter p(this);
  QPen pen(toQColor(color_));
  pen.setWidth(width_);
  p.setPen(pen);
  p.drawLine(drawn_);
}

Shape::Shape(QWidget* parent, const QString& name, ShapeKind kind, int index)
    : QWidget(containerOf(parent)), kind_(kind) {
  setName(this, name, index);
}

void Shape::setKind(ShapeKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  update();
}

void Shape::setFillColor(VbColor c) {
  if (c == fill_) return;
  fill_ = c;
  update();
}

void Shape::setFillStyle(FillStyle s) {
  if (s == fillStyle_) return;
  fillStyle_ = s;
  update();
}

void Shape::setBorderColor(VbColor c) {
  if (c == border_) return;
  border_ = c;
  update();
}

void Shape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(toQColor(border_));
  p.setBrush(fillStyle_ == FillStyle::Solid ? QBrush(toQColor(fill_)) : QBrush(Qt::NoBrush));
  // The half-pixel inset keeps a 1-pixel border inside the widget's rectangle.
  QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  bool square = kind_ == ShapeKind::Square || kind_ == ShapeKind::Circle || kind_ == ShapeKind::RoundedSquare;
  if (square) {
    double side = std::min(r.width(), r.height());
    // Square, circle and rounded-square kinds are drawn in the largest square centred in the
    // widget.
    r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
  }
  switch (kind_) {
    case ShapeKind::Oval:
    case ShapeKind::Circle: p.drawEllipse(r); break;
    case ShapeKind::RoundedRectangle:
    // The corner radii are an eighth of each side.
    case ShapeKind::RoundedSquare: p.drawRoundedRect(r, r.width() / 8, r.height() / 8); break;
    default: p.drawRect(r); break;
  }
}

void ComboBox::showPopup() {
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
  // The open list is made wide enough for the widest item plus the frames, a scroll bar and 12
  // pixels of room.
  view()->setMinimumWidth(widest + 2 * view()->frameWidth() +
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12);
  QComboBox::showPopup();
}

}  // namespace fk
