// Faders: horizontal and vertical sliders with an integer value.
#pragma once

#include <QList>
#include <QPointer>
#include <QSlider>

#include <functional>

namespace fk {

// The value runs from min() to max(). By default the smaller value sits at the left end of a
// horizontal fader and at the top end of a vertical one; a reversed fader has the larger value
// there. onChange runs whenever the value changes, also when code sets it or when a new
// range moves it; onPress and onRelease run when the mouse is pressed on the fader and
// released; onFocus when the fader gets the keyboard focus.
class Fader : public QSlider {
 public:
  Fader(QWidget* parent, const QString& name, Qt::Orientation orientation, int index = -1);

  // value(), setValue(int) come from QSlider; setValue() clamps into the range.
  void setValueSilently(int v);
  int min() const { return minimum(); }
  int max() const { return maximum(); }
  void setMin(int v) { setMinimum(v); }
  void setMax(int v) { setMaximum(v); }
  // The value at the top (vertical) or left (horizontal) end and at the other end, in
  // either order: (20, 0) puts 20 at the top of a vertical fader.
  void setEnds(int startValue, int endValue);
  int startValue() const;
  int endValue() const;
  void setReversed(bool reversed);
  bool isReversed() const { return reversed_; }
  // Number of scale marks along the fader (0 = none).
  void setPositions(int count);
  int positions() const { return positions_; }
  // Where the thumb's centre stands at value v: pixels from the fader's top (vertical) or
  // left (horizontal) edge.
  int thumbCentre(int v) const;
  // A control whose text names the scale mark of value v: its first word ("30" of "30 dB")
  // stands centred under the mark of a horizontal fader, level with it beside a vertical one
  // (the layout check holds it there). A control deleted drops out.
  void nameTick(int v, QWidget* name);
  struct TickName {
    int value;
    QPointer<QWidget> name;
  };
  const QList<TickName>& tickNames() const { return tickNames_; }

  std::function<void()> onChange;
  std::function<void()> onPress;
  std::function<void()> onRelease;
  std::function<void()> onFocus;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  void applyDirection();
  bool silent_ = false;
  bool reversed_ = false;
  int positions_ = 0;
  QList<TickName> tickNames_;
};

}  // namespace fk
