// Faders: horizontal and vertical sliders with an integer value.
#pragma once

#include <QSlider>

#include <QPoint>

#include <functional>
#include <optional>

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
};

// A scale caption names one mark of a fader: the mark at value v. The scale builders tie each
// caption they place to its mark, so that "which caption names which mark" can be read back
// and the caption measured against markPoint(): under a horizontal fader the caption's number
// (its text before a blank) stands centred on the mark, beside a vertical one its line stands
// level with it.
void tieToMark(QWidget* caption, const Fader* fader, int value);
// A range caption names an end of a fader, or of a row of faders alike ("OFF" at the top of
// the MPO faders, "-28 dB" at the bottom): value is that end's. It stands beside the fader
// within its length, in the half at that end (two range captions may share an end).
void tieToEnd(QWidget* caption, const Fader* fader, int value);
struct Mark {
  const Fader* fader = nullptr;  // null: the caption names no mark
  int value = 0;
  bool end = false;  // tied by tieToEnd
};
Mark markOf(const QWidget* caption);
// Where the mark of value v stands, in the coordinates of `in`: the thumb's centre at v on the
// fader's axis, at the fader's edge where its marks are drawn (below a horizontal fader, right
// of a vertical one).
QPoint markPoint(const Fader* fader, int value, const QWidget* in);

}  // namespace fk
