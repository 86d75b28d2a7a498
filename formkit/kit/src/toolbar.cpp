/*
 * Provides a toolbar docked to the top of its parent and a status bar docked to the bottom, plus
 * an image list that paints labelled coloured glyphs as icons. Buttons and panels are inserted
 * before a trailing stretch and kept in vectors addressed by a 1-based index. A button's index is
 * its position at creation. Both bars filter their parent's events, refitting on resize and
 * raising themselves over later children. Clicks go through the toolbar's onButtonClick callback.
 */
#include "formkit/toolbar.h"

#include <QDateTime>
#include <QLocale>
#include <QTimer>

#include "formkit/form.h"
#include "formkit/geometry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>

namespace fk {

// --- ImageList -------------------------------------------------------------------------------

void ImageList::addGlyph(const QString& key, const QString& text, const QColor& color) {
  // Draws a 24x24 icon and stores it under the key, replacing any icon already there.
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color.darker(150), 1));
  p.setBrush(color);
  p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
  QFont f = p.font();
  // Labels longer than two characters use a smaller font: "OK" gets 11 px, "New" gets 8 px.
  f.setPixelSize(text.size() > 2 ? 8 : 11);
  f.setBold(true);
  p.setFont(f);
  // Uses black text on light colours (lightness above 140) and white otherwise, for contrast.
  p.setPen(color.lightness() > 140 ? Qt::black : Qt::white);
  p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, text);
  p.end();
  icons_[key] = QIcon(pm);
}

QIcon ImageList::icon(const QString& key) const {
  auto it = icons_.find(key);
  // An unknown key yields a null QIcon.
  return it == icons_.end() ? QIcon() : it->second;
}

// --- ToolbarButton ---------------------------------------------------------------------------

ToolbarButton::ToolbarButton(Toolbar* bar, const QString& key, ToolStyle style, int index)
    : QToolButton(bar), bar_(bar), key_(key), style_(style), index_(index) {
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  if (!key.isEmpty()) setObjectName(key);
  // Separators and placeholders become disabled, uncheckable spacers; addPlaceholder later
  // overrides this width.
  if (style == ToolStyle::Separator || style == ToolStyle::Placeholder) {
    setEnabled(false);
    setFixedWidth(8);
    return;
  }
  // Real buttons are checkable, so nextCheckState can handle checking per style.
  setCheckable(true);
  setIconSize(QSize(24, 24));
  // Forwards the click with this button to the bar's callback; nothing happens when the callback
  // is unset.
  connect(this, &QToolButton::clicked, this, [this] {
    if (bar_->onButtonClick) bar_->onButtonClick(this);
  });
}

void ToolbarButton::setImageKey(const QString& key) {
  // The key is kept even for spacers, so setCaption and setImageList can reapply it.
  imageKey_ = key;
  if (style_ == ToolStyle::Separator || style_ == ToolStyle::Placeholder) return;
  // QToolButton repaints and lays out the bar on every setIcon: the icon is set for a change only.
  const QIcon image = bar_->images_.icon(key);
  if (icon().cacheKey() != image.cacheKey()) setIcon(image);
  // With an image, the button shows the icon only when the caption is empty or equals the button
  // key, and text under the icon otherwise. Without an image, it shows the key as text.
  if (bar_->images_.contains(key)) {
    setToolButtonStyle(text().isEmpty() || text() == key_ ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
  } else {
    if (text().isEmpty()) setText(key_);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
}

void ToolbarButton::setCaption(const QString& caption) {
  // Reapplying the image key lets the display style follow the new caption.
  setText(caption);
  setImageKey(imageKey_);
}

void ToolbarButton::nextCheckState() {
  switch (style_) {
    case ToolStyle::Check: setChecked(!isChecked()); break;
    case ToolStyle::ButtonGroup:
      // The neighbouring group members are released before this one is checked.
      bar_->releaseGroupOf(this);
      setChecked(true);
      break;
    default: break;  // the screen decides
  }
}

// --- Toolbar ---------------------------------------------------------------------------------

Toolbar::Toolbar(QWidget* parent, const QString& name) : QWidget(containerOf(parent)) {
  setName(this, name);
  layout_ = new QHBoxLayout(this);
  layout_->setContentsMargins(2, 2, 2, 2);
  layout_->setSpacing(0);
  // The trailing stretch keeps buttons left-aligned; inserting at count() - 1 places each new item
  // before it.
  layout_->addStretch(1);
  if (parentWidget()) parentWidget()->installEventFilter(this);
  fit();
}

ToolbarButton* Toolbar::addButton(const QString& key, const QString& toolTip, const QString& imageKey,
                                  ToolStyle style) {
  // Buttons are never removed here, so count + 1 stays equal to the button's position in buttons_.
  auto* b = new ToolbarButton(this, key, style, buttonCount() + 1);
  b->setToolTip(toolTip);
  layout_->insertWidget(layout_->count() - 1, b);
  buttons_.push_back(b);
  // The image key defaults to the button key.
  b->setImageKey(imageKey.isEmpty() ? key : imageKey);
  fit();
  return b;
}

ToolbarButton* Toolbar::addSeparator() {
  auto* b = new ToolbarButton(this, QString(), ToolStyle::Separator, buttonCount() + 1);
  layout_->insertWidget(layout_->count() - 1, b);
  buttons_.push_back(b);
  return b;
}

ToolbarButton* Toolbar::addPlaceholder(const QString& key, double widthTwips) {
  auto* b = new ToolbarButton(this, key, ToolStyle::Placeholder, buttonCount() + 1);
  b->setFixedWidth(toPixelsX(widthTwips));
  layout_->insertWidget(layout_->count() - 1, b);
  buttons_.push_back(b);
  return b;
}

ToolbarButton* Toolbar::button(int index) const {
  // Indices are 1-based; any index out of range yields null.
  if (index < 1 || index > buttonCount()) return nullptr;
  return buttons_[static_cast<size_t>(index - 1)];
}

ToolbarButton* Toolbar::button(const QString& key) const {
  // An empty key returns null, so separators, which have empty keys, never match.
  if (key.isEmpty()) return nullptr;
  for (ToolbarButton* b : buttons_)
    if (b->key() == key) return b;
  return nullptr;
}

void Toolbar::setImageList(const ImageList& images) {
  images_ = images;
  // Reapplying each key picks up the new icons; the cacheKey check skips buttons whose icon is
  // unchanged.
  for (ToolbarButton* b : buttons_) b->setImageKey(b->imageKey());
  fit();
}

void Toolbar::releaseGroupOf(ToolbarButton* b) {
  int i = b->index() - 1;
  // The group is the contiguous run of ButtonGroup buttons on each side, so any other style ends
  // it. For example, with buttons 2–4 grouped, checking 3 unchecks 2 and 4.
  for (int j = i - 1; j >= 0 && buttons_[j]->style() == ToolStyle::ButtonGroup; --j) buttons_[j]->setChecked(false);
  for (int j = i + 1; j < buttonCount() && buttons_[j]->style() == ToolStyle::ButtonGroup; ++j)
    buttons_[j]->setChecked(false);
}

void Toolbar::fit() {
  QWidget* p = parentWidget();
  int h = sizeHint().height();
  // Spans the parent's full width at the top, using the bar's own preferred height.
  setGeometry(0, 0, p ? p->width() : width(), h);
}

bool Toolbar::eventFilter(QObject* o, QEvent* e) {
  if (o == parentWidget() && e->type() == QEvent::Resize) fit();
  // The bar stays above the controls placed on the form after it, as a docked bar does.
  if (o == parentWidget() && e->type() == QEvent::ChildAdded) raise();
  return QWidget::eventFilter(o, e);
}

// --- StatusBar -------------------------------------------------------------------------------

StatusBar::StatusBar(QWidget* parent, const QString& name) : QWidget(containerOf(parent)) {
  setName(this, name);
  layout_ = new QHBoxLayout(this);
  layout_->setContentsMargins(1, 1, 1, 1);
  layout_->setSpacing(2);
  layout_->addStretch(1);
  if (parentWidget()) parentWidget()->installEventFilter(this);
  fit();
}

StatusPanel* StatusBar::addPanel(double widthTwips, const QString& text) {
  auto* p = new StatusPanel(text, this);
  // Panels are named panel1, panel2, and so on, by position.
  p->setObjectName(QStringLiteral("panel%1").arg(panelCount() + 1));
  p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  p->setFixedWidth(toPixelsX(widthTwips));
  layout_->insertWidget(layout_->count() - 1, p);
  panels_.push_back(p);
  fit();
  return p;
}

void StatusBar::setSpring(int index) {
  StatusPanel* p = panel(index);
  if (!p) return;
  // The fixed width becomes the minimum and the maximum is lifted. Zeroing the trailing stretch
  // lets this panel take all the spare width.
  p->setMinimumWidth(p->maximumWidth());
  p->setMaximumWidth(QWIDGETSIZE_MAX);
  layout_->setStretchFactor(p, 1);
  layout_->setStretch(layout_->count() - 1, 0);
  fit();
}

StatusPanel* StatusBar::addPanel(double widthTwips, PanelStyle style) {
  StatusPanel* p = addPanel(widthTwips);
  p->setStyle(style);
  return p;
}

void StatusPanel::setStyle(PanelStyle style) {
  style_ = style;
  if (style == PanelStyle::Text) {
    // Switching back to Text stops the clock; the last date or time shown stays.
    delete timer_;
    timer_ = nullptr;
    return;
  }
  // One timer, created once, refreshes Date and Time panels every second.
  if (!timer_) {
    timer_ = new QTimer(this);
    QObject::connect(timer_, &QTimer::timeout, this, [this] { refresh(); });
    timer_->start(1000);
  }
  refresh();
}

void StatusPanel::refresh() {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale;
  // Shows the current date or time in the locale's short format; Text panels are left unchanged.
  if (style_ == PanelStyle::Date) setText(locale.toString(now.date(), QLocale::ShortFormat));
  if (style_ == PanelStyle::Time) setText(locale.toString(now.time(), QLocale::ShortFormat));
}

StatusPanel* StatusBar::panel(int index) const {
  if (index < 1 || index > panelCount()) return nullptr;
  return panels_[static_cast<size_t>(index - 1)];
}

QString StatusBar::text(int index) const {
  StatusPanel* p = panel(index);
  return p ? p->text() : QString();
}

void StatusBar::setText(int index, const QString& text) {
  if (StatusPanel* p = panel(index)) p->setText(text);
}

void StatusBar::fit() {
  QWidget* p = parentWidget();
  int h = sizeHint().height();
  // Sits along the parent's bottom edge at full width; without a parent, only the height is
  // adjusted.
  if (p)
    setGeometry(0, p->height() - h, p->width(), h);
  else
    resize(width(), h);
}

bool StatusBar::eventFilter(QObject* o, QEvent* e) {
  if (o == parentWidget() && e->type() == QEvent::Resize) fit();
  // The bar stays above the controls placed on the form after it, as a docked bar does.
  if (o == parentWidget() && e->type() == QEvent::ChildAdded) raise();
  return QWidget::eventFilter(o, e);
}

}  // namespace fk
