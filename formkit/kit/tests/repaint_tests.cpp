/*
 * Checks that form controls repaint only when a setter changes what they show, and that a line
 * given new points is drawn where it now runs. PaintCounter is an application-wide event filter
 * that counts Paint events per object between resets. The first test runs each setter case twice.
 * Setting the current value must paint nothing anywhere, and setting another value must paint the
 * control. The second test grabs the line widget's pixels after each setPoints.
 */
#include "kit_test.h"

#include <QApplication>
#include <QEvent>

#include <functional>
#include <map>

namespace {

using RepaintTest = KitTest;

// Paint events of every widget while it is installed.
class PaintCounter : public QObject {
 public:
  // Filtering on qApp sees the events of every object before delivery; the destructor removes the
  // filter so no event reaches a destroyed counter.
  PaintCounter() { qApp->installEventFilter(this); }
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  int of(const QWidget* w) const {
    auto it = paints_.find(w);
    // Uses find rather than operator[] so that an object never painted since the last reset reads
    // 0 without gaining an entry.
    return it == paints_.end() ? 0 : it->second;
  }
  int total() const {
    int n = 0;
    for (const auto& [w, count] : paints_) n += count;
    return n;
  }
  void reset() { paints_.clear(); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // operator[] starts an object at 0 on its first paint; returning false passes the event on, so
    // the widget still paints.
    if (e->type() == QEvent::Paint) ++paints_[o];
    return false;
  }

 private:
  // Addresses serve only as keys and are never dereferenced.
  std::map<const QObject*, int> paints_;
};

TEST_F(RepaintTest, SettingWhatAControlAlreadyHasRepaintsNothing) {
  fk::Form f("F");
  fk::place(&f, 0, 0, 12000, 8000);
  fk::Toolbar bar(&f, "Toolbar1");
  fk::ImageList images;
  images.addGlyph("left", "L", Qt::blue);
  images.addGlyph("right", "R", Qt::red);
  bar.setImageList(images);
  fk::ToolbarButton* button = bar.addButton("left", "Left Hearing Aid", {}, fk::ToolStyle::ButtonGroup);
  auto* fader = new fk::Fader(&f, "sldrHighGain", Qt::Vertical, 0);
  fk::place(fader, 300, 1200, 400, 3000);
  fader->setEnds(0, -30);
  fader->setPositions(31);
  fader->setValue(-14);
  auto* label = new fk::Label(&f, "lblHighGainValue", "-28", 0);
  fk::place(label, 1200, 1200, 900, 300);
  fk::setBackColor(label, fk::rgb(192, 255, 255));
  auto* line = new fk::LineShape(&f, "lineEqGuide", 0);
  line->setPoints(3000, 1200, 4500, 2700);
  auto* shape = new fk::Shape(&f, "sRedCircle", fk::ShapeKind::Circle);
  fk::place(shape, 5000, 1200, 450, 450);
  f.show();

  // XOR with 0xFF always gives a colour different from c, and applying it twice gives c back.
  const auto other = [](fk::VbColor c) { return c ^ 0xFFu; };
  struct Case {
    const char* setter;
    QWidget* control;
    std::function<void()> same;    // sets what the control has
    std::function<void()> change;  // sets something else
  };
  const Case cases[] = {
      {"Fader::setValue", fader, [&] { fader->setValue(fader->value()); }, [&] { fader->setValue(fader->value() + 1); }},
      {"Fader::setMin", fader, [&] { fader->setMin(fader->min()); }, [&] { fader->setMin(fader->min() - 6); }},
      {"Fader::setMax", fader, [&] { fader->setMax(fader->max()); }, [&] { fader->setMax(fader->max() + 6); }},
      {"Fader::setEnds", fader, [&] { fader->setEnds(fader->startValue(), fader->endValue()); },
       [&] { fader->setEnds(fader->endValue(), fader->startValue()); }},
      {"Fader::setReversed", fader, [&] { fader->setReversed(fader->isReversed()); },
       [&] { fader->setReversed(!fader->isReversed()); }},
      // The tick interval follows the count: 31 marks on 0..-30 stand 1 apart, 11 stand 3 apart.
      {"Fader::setPositions (interval)", fader, [&] { fader->setPositions(fader->positions()); },
       [&] { fader->setPositions(fader->positions() == 31 ? 11 : 31); }},
      {"Fader::setPositions (no ticks)", fader, [&] { fader->setPositions(fader->positions()); },
       [&] { fader->setPositions(fader->positions() == 0 ? 31 : 0); }},
      {"Label::setCaption", label, [&] { label->setCaption(label->caption()); },
       [&] { label->setCaption(label->caption() + "0"); }},
      {"fk::setBackColor", label, [&] { fk::setBackColor(label, fk::backColor(label)); },
       [&] { fk::setBackColor(label, other(fk::backColor(label))); }},
      {"LineShape::setPoints", line, [&] { line->setPoints(line->x1(), line->y1(), line->x2(), line->y2()); },
       // The other diagonal of the same box: the widget keeps its place.
       [&] { line->setPoints(line->x1(), line->y2(), line->x2(), line->y1()); }},
      {"LineShape::setBorderColor", line, [&] { line->setBorderColor(line->borderColor()); },
       [&] { line->setBorderColor(other(line->borderColor())); }},
      {"Shape::setKind", shape, [&] { shape->setKind(shape->kind()); },
       [&] {
         shape->setKind(shape->kind() == fk::ShapeKind::Circle ? fk::ShapeKind::Square : fk::ShapeKind::Circle);
       }},
      {"Shape::setFillStyle", shape, [&] { shape->setFillStyle(shape->fillStyle()); },
       [&] {
         shape->setFillStyle(shape->fillStyle() == fk::FillStyle::Solid ? fk::FillStyle::Transparent
                                                                         : fk::FillStyle::Solid);
       }},
      {"Shape::setFillColor", shape, [&] { shape->setFillColor(shape->fillColor()); },
       [&] { shape->setFillColor(other(shape->fillColor())); }},
      {"Shape::setBorderColor", shape, [&] { shape->setBorderColor(shape->borderColor()); },
       [&] { shape->setBorderColor(other(shape->borderColor())); }},
      {"ToolbarButton::setValue", button, [&] { button->setValue(button->value()); },
       [&] { button->setValue(!button->value()); }},
      {"ToolbarButton::setCaption", button, [&] { button->setCaption(button->text()); },
       [&] { button->setCaption(button->text() == "L" ? "R" : "L"); }},
      {"ToolbarButton::setImageKey", button, [&] { button->setImageKey(button->imageKey()); },
       [&] { button->setImageKey(button->imageKey() == "left" ? "right" : "left"); }},
  };

  // Lets the paints from show() finish before the counter exists, so setup does not count.
  fk::processEvents();
  PaintCounter paints;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setter);
    // Round 1 repeats both steps on the changed state, so the no-repaint rule is also checked for
    // the new value; toggling cases flip back in that round.
    for (int round = 0; round < 2; ++round) {  // before and after a change
      // Flushes the paints of the previous change before the reset, or they would count against
      // the next same().
      fk::processEvents();
      paints.reset();
      c.same();
      fk::processEvents();
      // Counts every widget, so a same-value setter that repaints the form or a neighbour also
      // fails.
      EXPECT_EQ(paints.total(), 0) << "round " << round;
      c.change();
      fk::processEvents();
      // Only the control itself must paint after a real change.
      EXPECT_GT(paints.of(c.control), 0) << "round " << round;
    }
  }
  f.unload();
}

// A line drawn once and set anew is drawn where it now runs, also when its widget keeps its
// place (the other diagonal of the same box) and when it moves.
TEST_F(RepaintTest, ALineSetAnewIsDrawnWhereItNowRuns) {
  fk::Form f("F");
  fk::place(&f, 0, 0, 6000, 4000);
  auto* line = new fk::LineShape(&f, "Line1");
  line->setBorderColor(fk::rgb(255, 0, 0));
  line->setPoints(1500, 1500, 3000, 3000);
  f.show();
  fk::processEvents();
  // grab() renders the widget anew, so this reads what it draws now rather than a stale screen.
  const auto inked = [&](int x, int y) {  // pixels from the line widget's top left corner
    return QColor(line->grab().toImage().pixel(x, y)) == Qt::red;
  };
  // The box has a pen width's margin: the line's ends stand at (1, 1) and (1, far) in it.
  const int far = 1 + fk::toPixelsY(1500);
  EXPECT_TRUE(inked(1, 1));
  EXPECT_FALSE(inked(1, far));
  // Same box, other diagonal: the line now runs from bottom-left to top-right, so the ink moves
  // from (1, 1) to (1, far).
  line->setPoints(1500, 3000, 3000, 1500);
  EXPECT_FALSE(inked(1, 1));
  EXPECT_TRUE(inked(1, far));
  const QPoint was = line->pos();
  // A different box moves the widget, yet within it the line again starts at its top left.
  line->setPoints(300, 300, 1800, 1800);
  EXPECT_NE(line->pos(), was);
  EXPECT_TRUE(inked(1, 1));
  EXPECT_FALSE(inked(1, far));
  f.unload();
}

}  // namespace
