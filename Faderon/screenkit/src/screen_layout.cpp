/*
 * Builds the fitting screens' controls: placed labels, faders and option buttons, rows of scale
 * captions tied to fader marks, the toolbar and status bar, and the fixed toolbar and menu tables.
 * Scale captions are positioned from the fader's current geometry and tied to its marks. The
 * toolbar gets each picture by its image key through toolbarPicture.
 */
#include "screenkit/screen_layout.h"

#include "screenkit/toolbar_pictures.h"
#include "formkit/geometry.h"

#include <QFontMetrics>

#include <algorithm>

namespace screenkit {

fk::Label* label(QWidget* parent, const QString& name, const QString& caption, double l, double t,
                 double w, double h, int index) {
  auto* lb = new fk::Label(parent, name, caption, index);
  fk::place(lb, l, t, w, h);
  return lb;
}

// The fader gets one position per integer in min..max, so 0 to 31 gives 32 positions.
fk::Fader* placedFader(QWidget* parent, const QString& name, Qt::Orientation o, int index, double l, double t,
                       double w, double h, int min, int max) {
  auto* f = new fk::Fader(parent, name, o, index);
  f->setMin(min);
  f->setMax(max);
  f->setPositions(max - min + 1);
  fk::place(f, l, t, w, h);
  return f;
}

fk::OptionButton* placedOption(QWidget* parent, const QString& name, const QString& caption, int index, double l,
                               double t, double w) {
  auto* o = new fk::OptionButton(parent, name, caption, index);
  fk::place(o, l, t, w, kOptionHeight);
  return o;
}

std::vector<fk::Label*> scaleUnder(QWidget* parent, const QString& name, const QStringList& texts,
                                   const fk::Fader* fader, double t, int stride, double points) {
  std::vector<fk::Label*> out;
  // Captions run from the start value toward the end value, stride values apart, and a stride
  // below 1 counts as 1: start 7, end 0 and stride 2 give the values 7, 5, 3.
  const int step = (fader->endValue() >= fader->startValue() ? 1 : -1) * std::max(1, stride);
  for (int k = 0; k < texts.size(); ++k) {
    const int value = fader->startValue() + step * k;
    fk::Label* caption = label(parent, name, texts[k], 0, t, 0, 220, k);
    if (points > 0) {
      QFont type = caption->font();
      type.setPointSizeF(points);
      caption->setFont(type);
    }
    caption->setWordWrap(false);
    caption->setMargin(0);
    caption->setIndent(0);
    // The number stands centred on the mark; a unit after it ("30 dB") trails to the right.
    const QFontMetrics fm = caption->fontMetrics();
    // Only the text before the first space is centred on the mark's x, while the width covers the
    // whole text plus 2, so in "30 dB" the "30" sits over its mark.
    const int number = fm.horizontalAdvance(texts[k].section(QLatin1Char(' '), 0, 0));
    const int mark = fk::markPoint(fader, value, caption->parentWidget()).x();
    caption->setGeometry(mark - (number + 1) / 2, caption->y(), fm.horizontalAdvance(texts[k]) + 2, caption->height());
    fk::tieToMark(caption, fader, value);
    out.push_back(caption);
  }
  return out;
}

std::vector<fk::Label*> scaleBeside(QWidget* parent, const QString& name, const QStringList& texts,
                                    fk::Fader* fader, double l, double w, int stride, double points) {
  std::vector<fk::Label*> out;
  if (texts.isEmpty()) return out;
  const int step = (fader->endValue() >= fader->startValue() ? 1 : -1) * std::max(1, stride);
  const auto centre = [&](int k) { return fader->y() + fader->thumbCentre(fader->startValue() + step * k); };
  // Pitch is the average pixel spacing between the first and last thumb centres; a single caption
  // gets 4096, so its font is never shrunk.
  const int pitch = texts.size() > 1 ? (centre(texts.size() - 1) - centre(0)) / (texts.size() - 1) : 1 << 12;
  QFont type = parent->font();
  if (points > 0) type.setPointSizeF(points);
  // The height a caption's text takes, as the label draws it.
  const auto lineHeight = [&texts](const QFont& f) {
    int h = 0;
    for (const QString& t : texts)
      h = std::max(h, QFontMetrics(f).boundingRect(QRect(0, 0, 1 << 12, 1 << 12), Qt::AlignLeft | Qt::AlignTop, t).height());
    return h;
  };
  // Shrinks the font a quarter point at a time while the tallest caption is taller than the pitch,
  // and stops before it would fall below kScaleMinPoints.
  while (lineHeight(type) > pitch && type.pointSizeF() - 0.25 >= kScaleMinPoints)
    type.setPointSizeF(type.pointSizeF() - 0.25);
  const int height = lineHeight(type);
  for (int k = 0; k < texts.size(); ++k) {
    fk::Label* caption = label(parent, name, texts[k], l, 0, w, 0, k);
    caption->setFont(type);
    caption->setAlign(fk::Align::Right);
    caption->setWordWrap(false);
    // Each caption is centred vertically on its thumb centre, and all captions share the height
    // taken from the final font.
    caption->setGeometry(caption->x(), centre(k) - height / 2, caption->width(), height);
    fk::tieToMark(caption, fader, fader->startValue() + step * k);
    out.push_back(caption);
  }
  return out;
}

fk::Toolbar* buildToolbar(fk::Form* form, const std::vector<ToolDef>& buttons) {
  auto* bar = new fk::Toolbar(form, QStringLiteral("Toolbar1"));
  fk::ImageList images;
  for (const auto& b : buttons) {
    // The first pass adds each distinct picture once: separators (empty key) and entries whose
    // image key is "-" add none, and an empty image key falls back to the button key.
    if (b.key.isEmpty() || b.imageKey == QLatin1String("-")) continue;
    const QString image = b.imageKey.isEmpty() ? b.key : b.imageKey;
    if (!images.contains(image)) images.add(image, toolbarPicture(image));
  }
  bar->setImageList(images);
  for (const auto& b : buttons) {
    fk::ToolbarButton* button = nullptr;
    if (b.key.isEmpty()) {
      button = bar->addSeparator();
    } else {
      // An image key of "-" gives a button with no picture.
      const QString image =
          b.imageKey == QLatin1String("-") ? QString() : (b.imageKey.isEmpty() ? b.key : b.imageKey);
      button = bar->addButton(b.key, b.toolTip, image, b.style);
    }
    // Entries marked not visible are still added and then hidden.
    if (button && !b.visible) button->setVisible(false);
  }
  return bar;
}

fk::StatusBar* buildStatusBar(fk::Form* form, const std::vector<double>& widths) {
  auto* bar = new fk::StatusBar(form, QStringLiteral("StatusBar1"));
  // Adds one panel per width, in the order given.
  for (double w : widths) bar->addPanel(w);
  return bar;
}

const std::vector<ToolDef>& standardToolbar() {
  using S = fk::ToolStyle;
  // Empty entries become separators, "selection" draws the picture "selection2", and the Program A
  // to D buttons are hidden and have no picture.
  static const std::vector<ToolDef> table = {
      {"exitsign", "Exit"},
      {"openprogram", "Opens a from disk"},
      {"saveprogram", "Save a program to disk"},
      {},
      {"selection", "Return to Selection Module", S::Plain, true, "selection2"},
      {},
      {"lock", "Lock"},
      {"load", "Load"},
      {"read", "Read"},
      {},
      {"multicurve", "Toggle Multi-curve View"},
      {"savecurve", "Save Curve into Multi-curve Buffer"},
      {"50_80", "Show 50/80 Curves"},
      {},
      {"left", "Left Hearing Aid", S::ButtonGroup},
      {"right", "Right Hearing Aid", S::ButtonGroup},
      {},
      {"config_id", "Edit Configuration/ID Data"},
      {},
      {"prog1", "Select Program One", S::ButtonGroup},
      {"prog2", "Edit Program 2", S::ButtonGroup},
      {"prog3", "Edit Program 3", S::ButtonGroup},
      {"prog4", "Edit Program 4", S::ButtonGroup},
      {"AutoTelecoilPgm", "Edit Auto-Tcoil Program", S::ButtonGroup},
      {},
      {"ProgA", "Program A", S::ButtonGroup, false, "-"},
      {"ProgB", "Program B", S::ButtonGroup, false, "-"},
      {"ProgC", "Program C", S::ButtonGroup, false, "-"},
      {"ProgD", "Program D", S::ButtonGroup, false, "-"},
  };
  return table;
}

const std::vector<MenuDef>& standardMenus() {
  // Each nonzero number after a caption equals the 1-based position of an entry in
  // standardToolbar's table: Open 2 is openprogram, Lock 7 is lock and 50/80 13 is 50_80.
  static const std::vector<MenuDef> menus = {
      {"mnufile", "&File", {{"&Open", 2}, {"&Save", 3}, {"-", 0}, {"&Exit", 1}}},
      {"mnucomm", "&Communication", {{"&Lock", 7}, {"Loa&d", 8}, {"&Read", 9}}},
      {"mnudisplay", "&Display",
       {{"&MultiCurve", 11}, {"Sa&ve Response", 12}, {"&50/80 dB Display", 13}}},
      {"mnuhelp", "&Help", {{"&About", 0}}},
  };
  return menus;
}

}  // namespace screenkit
