/*
 * Fader is a QSlider whose start and end may run either way: setEnds stores the range low to high
 * plus a reversed_ flag, and applyDirection turns that flag into Qt's inverted appearance and
 * controls. Value changes reach onChange unless made through setValueSilently, and the press,
 * release and focus hooks follow the matching events. Captions are tied to a fader value through
 * widget properties, read back by markOf, and markPoint gives the point beside the thumb for that
 * value.
 */
#include "formkit/fader.h"

#include "formkit/form.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVariant>

#include <algorithm>

namespace fk {

Fader::Fader(QWidget* parent, const QString& name, Qt::Orientation orientation, int index)
    : QSlider(orientation, containerOf(parent)) {
  setName(this, name, index);
  setRange(0, 10);
  setSingleStep(1);
  setPageStep(1);
  setFocusPolicy(Qt::StrongFocus);
  applyDirection();
  // silent_ holds back onChange for changes made by setValueSilently.
  connect(this, &QAbstractSlider::valueChanged, this, [this](int) {
    if (!silent_ && onChange) onChange();
  });
}

void Fader::setValueSilently(int v) {
  silent_ = true;
  setValue(v);
  silent_ = false;
}

// setEnds(10, 0) sets range 0..10 and reversed_, so startValue() returns 10 and endValue() returns
// 0.
void Fader::setEnds(int startValue, int endValue) {
  setRange(std::min(startValue, endValue), std::max(startValue, endValue));
  setReversed(startValue > endValue);
}

int Fader::startValue() const { return reversed_ ? maximum() : minimum(); }

int Fader::endValue() const { return reversed_ ? minimum() : maximum(); }

void Fader::setReversed(bool reversed) {
  reversed_ = reversed;
  applyDirection();
}

// QSlider repaints on every call of its tick and direction setters: each is called for a change only.
void Fader::applyDirection() {
  // A vertical slider has its minimum at the bottom; the fader has its start value at the top.
  bool vertical = orientation() == Qt::Vertical;
  bool inverted = vertical ? !reversed_ : reversed_;
  if (invertedAppearance() != inverted) setInvertedAppearance(inverted);
  if (invertedControls() != (vertical && inverted)) setInvertedControls(vertical && inverted);
}

void Fader::setPositions(int count) {
  // A negative count is taken as 0.
  positions_ = std::max(0, count);
  const TickPosition ticks = positions_ < 2                 ? QSlider::NoTicks
                             : orientation() == Qt::Vertical ? QSlider::TicksRight
                                                             : QSlider::TicksBelow;
  if (tickPosition() != ticks) setTickPosition(ticks);
  // Fewer than two positions draw no ticks, which also keeps the division below from dividing by
  // zero.
  if (ticks == QSlider::NoTicks) return;
  // Range 0..10 with 4 positions gives 10 / 3 = 3; a range narrower than the positions still gets
  // interval 1.
  const int interval = std::max(1, (maximum() - minimum()) / (positions_ - 1));
  if (tickInterval() != interval) setTickInterval(interval);
}

// The pixel along the groove axis where the handle's centre sits for value v.
int Fader::thumbCentre(int v) const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  const bool vertical = orientation() == Qt::Vertical;
  const int length = vertical ? handle.height() : handle.width();
  const int start = vertical ? groove.top() : groove.left();
  const int span = (vertical ? groove.height() : groove.width()) - length;
  // upsideDown carries the inverted appearance, so reversed faders map values to the right end.
  return start + QStyle::sliderPositionFromValue(minimum(), maximum(), v, span, option.upsideDown) + length / 2;
}

void Fader::mousePressEvent(QMouseEvent* e) {
  QSlider::mousePressEvent(e);
  if (onPress) onPress();
}

void Fader::mouseReleaseEvent(QMouseEvent* e) {
  QSlider::mouseReleaseEvent(e);
  if (onRelease) onRelease();
}

void Fader::focusInEvent(QFocusEvent* e) {
  QSlider::focusInEvent(e);
  // The window becoming active again is no focus given to the fader.
  if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason && onFocus) onFocus();
}

namespace {
constexpr const char* kMarkFader = "fk_markFader";
constexpr const char* kMarkValue = "fk_markValue";
constexpr const char* kMarkEnd = "fk_markEnd";
}  // namespace

void tieToMark(QWidget* caption, const Fader* fader, int value) {
  // The fader is stored as a plain QObject pointer in a QVariant, which needs the const removed.
  caption->setProperty(kMarkFader, QVariant::fromValue(static_cast<QObject*>(const_cast<Fader*>(fader))));
  caption->setProperty(kMarkValue, value);
  // Clears any earlier end flag, so tying again through tieToMark makes a plain mark.
  caption->setProperty(kMarkEnd, QVariant());
  // A fader that goes first leaves its captions naming nothing.
  QObject::connect(fader, &QObject::destroyed, caption, [caption] { caption->setProperty(kMarkFader, QVariant()); });
}

void tieToEnd(QWidget* caption, const Fader* fader, int value) {
  tieToMark(caption, fader, value);
  caption->setProperty(kMarkEnd, true);
}

Mark markOf(const QWidget* caption) {
  Mark m;
  // A caption never tied, or whose fader was destroyed, gives null here, and value and end stay
  // Mark's defaults.
  m.fader = dynamic_cast<const Fader*>(caption->property(kMarkFader).value<QObject*>());
  if (m.fader) {
    m.value = caption->property(kMarkValue).toInt();
    m.end = caption->property(kMarkEnd).toBool();
  }
  return m;
}

QPoint markPoint(const Fader* fader, int value, const QWidget* in) {
  const int along = fader->thumbCentre(value);
  const QPoint local =
      fader->orientation() == Qt::Vertical ? QPoint(fader->width() - 1, along) : QPoint(along, fader->height() - 1);
  // Both points are mapped into the common window, and their difference gives the point in in's
  // coordinates.
  return fader->mapTo(in->window(), local) - in->mapTo(in->window(), QPoint(0, 0));
}

}  // namespace fk
