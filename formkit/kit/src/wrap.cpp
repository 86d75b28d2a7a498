/*
 * Replaces the painting of a check box or radio button with the style's own indicator and a
 * caption that wraps onto further lines. setCaptionWrap turns this on or off by looking for a
 * direct child painter under a fixed object name, so repeated calls never stack a second filter.
 * The painter is a child of its button, so it goes when the button does, and turning it off
 * destroys it so the button paints itself again.
 */
#include "formkit/wrap.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace fk {
namespace {

// Draws the indicator as the style does and the caption word-wrapped beside it.
class WrapPainter : public QObject {
 public:
  // The object name is the key setCaptionWrap searches for, and parenting to the button ties the
  // painter's lifetime to it.
  explicit WrapPainter(QAbstractButton* b) : QObject(b) { setObjectName(QStringLiteral("fkCaptionWrap")); }

  bool eventFilter(QObject* o, QEvent* e) override {
    // Only paint events are taken over; every other event passes on to the button unchanged.
    if (e->type() != QEvent::Paint) return false;
    auto* b = static_cast<QAbstractButton*>(o);
    const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    if (b->isDown()) opt.state |= QStyle::State_Sunken;
    auto* cb = qobject_cast<QCheckBox*>(b);
    // A tri-state check box that is partly checked shows the no-change mark, and every other
    // button shows on or off from isChecked.
    if (cb && cb->checkState() == Qt::PartiallyChecked) {
      opt.state |= QStyle::State_NoChange;
    } else {
      opt.state |= b->isChecked() ? QStyle::State_On : QStyle::State_Off;
    }
    QStylePainter p(b);
    QStyle* st = b->style();
    QStyleOptionButton ind = opt;
    ind.rect = st->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &opt, b);
    // The indicator sits on the first line.
    const int lineHeight = b->fontMetrics().height();
    // Centres the indicator on the first text line rather than on the whole button: with a
    // 16-pixel line, a 30-pixel button and a 13-pixel indicator, min(30, 18) = 18 and (18 - 13) /
    // 2 gives a top of 2, clamped at 0 when the indicator is taller.
    ind.rect.moveTop(std::max(0, (std::min(b->height(), lineHeight + 2) - ind.rect.height()) / 2));
    p.drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, ind);
    const int spacing = st->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing,
                                        &opt, b);
    QRect text = b->rect();
    // The caption starts just right of the indicator, plus the style's label spacing, and fills
    // the rest of the button.
    text.setLeft(ind.rect.right() + 1 + spacing);
    st->drawItemText(&p, text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, b->palette(), b->isEnabled(),
                     b->text(), QPalette::WindowText);
    // Returning true keeps the button's own paint from drawing a second, unwrapped caption over
    // this one.
    return true;
  }
};

}  // namespace

// A null button is ignored, and update repaints the button whether or not anything changed.
void setCaptionWrap(QAbstractButton* button, bool on) {
  if (!button) return;
  auto* existing = button->findChild<WrapPainter*>(QStringLiteral("fkCaptionWrap"), Qt::FindDirectChildrenOnly);
  if (on && !existing) {
    button->installEventFilter(new WrapPainter(button));
  } else if (!on && existing) {
    button->removeEventFilter(existing);
    delete existing;
  }
  button->update();
}

}  // namespace fk
