/*
 * Draws into an off-screen image that the widget copies to the screen on each paint, so drawing
 * persists between paints. Every drawing call maps its coordinates from the current scale mode
 * (pixels, twips or a user scale) to pixels and moves the current point. It then calls changed(),
 * which asks for at most one repaint until paintEvent runs. Font and text measures are cached per
 * font and DPI, and thin lines can be written straight into the image's bits from cached pixel
 * shapes. Each printed text is recorded in printed_ with its ink rectangle, and lines that cross a
 * plot area are counted.
 */
#include "formkit/canvas.h"

#include "formkit/application.h"
#include "formkit/geometry.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace fk {

// What drawing and measuring a text needs, worked out once per font and text.
struct Canvas::TextMeasures {
  QRectF tight;  // the ink relative to the start of the baseline
  // The text's horizontal advance in image pixels, used for the drawing rectangle and for
  // textWidth.
  qreal advance = 0;
  // A one-line text's line, laid out as the painter lays out a top-left aligned rectangle;
  // null for texts with breaks or tabs, which the painter lays out afresh at each drawing.
  std::shared_ptr<QTextLayout> layout;
  // Set once the one-line layout has been tried, even when it failed, so a text with breaks is not
  // tried again at every print.
  bool laidOut = false;
};

// Measures of one font at one logical DPI, taken on the canvas image so they match what the
// painter draws there.
struct Canvas::FontMeasures {
  FontMeasures(const QFont& f, const QImage& image)
      : font(f), dpiX(image.logicalDpiX()), dpiY(image.logicalDpiY()), metrics(f, &image),
        ascent(metrics.ascent()), height(metrics.height()), blank(metrics.horizontalAdvance(QLatin1Char(' '))) {}
  QFont font;
  int dpiX, dpiY;
  QFontMetricsF metrics;
  qreal ascent, height, blank;
  // Cleared as a whole once it holds kMeasuredTexts entries.
  QHash<QString, TextMeasures> texts;
};

namespace {

// Canvases that print ever new texts (values, times) keep their measures bounded.
constexpr size_t kMeasuredFonts = 8;
// Past this count a font's text cache is emptied and refilled from scratch.
constexpr qsizetype kMeasuredTexts = 512;

// The pixels a pen covers along a line from (0, 0) to (dx, dy). Without antialiasing, a line
// between whole pixels covers the same pixels wherever it lies, so each shape is stroked once:
// stroking every segment of a curve afresh (thick pens above all) is slow.
const std::vector<QPoint>& linePixels(int dx, int dy, const QPen& pen) {
  static QHash<quint64, std::vector<QPoint>> shapes;
  const int w = pen.width();
  // The key packs dx and dy, each offset by 0x8000 into 16 bits, then the width into 8 bits and
  // the style into 8 bits. It is unique only while |dx|, |dy| < 0x8000 and the width < 256, which
  // line() checks before it calls here. For example, dx = 3, dy = -2, width 1 and a solid pen give
  // 0x8003 << 32 | 0x7FFE << 16 | 1 << 8 | 1.
  const quint64 key = quint64(dx + 0x8000) << 32 | quint64(dy + 0x8000) << 16 | quint64(w) << 8 | quint64(pen.style());
  auto it = shapes.constFind(key);
  if (it != shapes.constEnd()) return *it;
  // The whole cache is dropped at 4096 shapes rather than evicting single entries.
  if (shapes.size() >= 4096) shapes.clear();
  // The mask leaves a margin of the pen width plus 2 on every side, and the start point shifts
  // right or down for a negative dx or dy. For example, dx = -5 with width 1 gives a margin of 3,
  // a mask 12 pixels wide, a start at x = 8 and an end at x = 3.
  const int margin = w + 2;
  QImage mask(std::abs(dx) + 2 * margin + 1, std::abs(dy) + 2 * margin + 1, QImage::Format_RGB32);
  mask.fill(Qt::black);
  const QPoint start(margin + std::max(0, -dx), margin + std::max(0, -dy));
  {
    QPainter p(&mask);
    QPen white(pen);
    white.setColor(Qt::white);
    // The painter has no antialiasing, so each covered pixel is pure white and every other pixel
    // stays opaque black.
    p.setPen(white);
    p.drawLine(QPointF(start), QPointF(start + QPoint(dx, dy)));
  }
  std::vector<QPoint> pixels;
  for (int y = 0; y < mask.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    for (int x = 0; x < mask.width(); ++x)
      if (row[x] != 0xff000000u) pixels.push_back(QPoint(x, y) - start);
  }
  return *shapes.insert(key, std::move(pixels));
}

}  // namespace

// The paint event draws the whole image over the widget, so the background need not be cleared
// first.
Canvas::Canvas(QWidget* parent, const QString& name, int index) : QWidget(containerOf(parent)) {
  setName(this, name, index);
  setAttribute(Qt::WA_OpaquePaintEvent);
  font_ = QWidget::font();
  font_.setPointSizeF(8);
}

Canvas::~Canvas() = default;

// The painter is begun lazily and stays active across drawing calls, so render hints set by one
// call stay in force until that call resets them.
QPainter& Canvas::painter() {
  ensureImage();
  if (!painter_.isActive()) painter_.begin(&image_);
  return painter_;
}

// Run before the image is replaced, copied out or shown, so that the painter does not keep working
// on the old image.
void Canvas::endPainting() const {
  if (painter_.isActive()) painter_.end();
}

Canvas::FontMeasures& Canvas::fontMeasures() const {
  ensureImage();
  const int dpiX = image_.logicalDpiX();
  const int dpiY = image_.logicalDpiY();
  auto same = [&](const FontMeasures& f) { return f.dpiX == dpiX && f.dpiY == dpiY && f.font == font_; };
  // The most recently used font sits at the back. A hit elsewhere is rotated to the back; a miss
  // evicts the front entry once kMeasuredFonts are held.
  if (fonts_.empty() || !same(fonts_.back())) {
    auto found = std::find_if(fonts_.begin(), fonts_.end(), same);
    if (found != fonts_.end()) {
      std::rotate(found, found + 1, fonts_.end());
    } else {
      if (fonts_.size() >= kMeasuredFonts) fonts_.erase(fonts_.begin());
      fonts_.emplace_back(font_, image_);
    }
  }
  return fonts_.back();
}

Canvas::TextMeasures& Canvas::textMeasures(FontMeasures& f, const QString& text) {
  auto it = f.texts.find(text);
  if (it == f.texts.end()) {
    // The new entry holds only the ink and advance; printText adds the layout later.
    if (f.texts.size() >= kMeasuredTexts) f.texts.clear();
    it = f.texts.insert(text, {f.metrics.tightBoundingRect(text), f.metrics.horizontalAdvance(text), nullptr, false});
  }
  return *it;
}

void Canvas::setScaleMode(ScaleMode mode) { mode_ = mode; }

void Canvas::setScale(double x1, double y1, double x2, double y2) {
  // Equal bounds would make the divisions in toPx, toPxW and toPxH divide by zero, so they are
  // ignored.
  if (x1 == x2 || y1 == y2) return;
  sx1_ = x1;
  sy1_ = y1;
  sx2_ = x2;
  sy2_ = y2;
  mode_ = ScaleMode::User;
}

double Canvas::scaleWidth() const {
  switch (mode_) {
    case ScaleMode::Pixels: return QWidget::width();
    case ScaleMode::Twips: return toTwipsX(QWidget::width());
    default: return sx2_ - sx1_;
  }
}

double Canvas::scaleHeight() const {
  switch (mode_) {
    case ScaleMode::Pixels: return QWidget::height();
    case ScaleMode::Twips: return toTwipsY(QWidget::height());
    default: return sy2_ - sy1_;
  }
}

void Canvas::setBackColor(VbColor c) {
  back_ = c;
  clear();
}

void Canvas::setFontName(const QString& name) { font_.setFamily(faceFamily(name)); }

void Canvas::setFontSize(double points) {
  if (points > 0) font_.setPointSizeF(points);
}

void Canvas::setFontBold(bool bold) { font_.setBold(bold); }

void Canvas::ensureImage() const {
  // The size is at least 1x1, so the image is never null.
  QSize s = size().expandedTo(QSize(1, 1));
  if (image_.size() == s) return;
  endPainting();
  QImage next(s, QImage::Format_RGB32);
  next.fill(toQColor(back_));
  // Fonts are sized for the screen's logical DPI.
  const int dpm = static_cast<int>(std::lround(1440.0 / twipsPerPixelX() / 0.0254));
  next.setDotsPerMeterX(dpm);
  next.setDotsPerMeterY(dpm);
  // The old drawing is kept at the top-left: a grown canvas shows the back colour in the new area,
  // and a shrunk one is cropped.
  if (!image_.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = next;
}

QPointF Canvas::toPx(double x, double y) const {
  switch (mode_) {
    // Results are whole pixels, so lines and the pixel shapes in linePixels fall on pixel
    // boundaries.
    case ScaleMode::Pixels: return {std::round(x), std::round(y)};
    case ScaleMode::Twips: return {std::round(x / twipsPerPixelX()), std::round(y / twipsPerPixelY())};
    default:
      // The user scale maps sx1..sx2 onto 0..width. For example, with a scale of 0..100 and a
      // width of 200, x = 25 gives 50. A scale with sx1 > sx2 flips the axis.
      return {std::round((x - sx1_) / (sx2_ - sx1_) * QWidget::width()),
              std::round((y - sy1_) / (sy2_ - sy1_) * QWidget::height())};
  }
}

double Canvas::toPxW(double w) const {
  switch (mode_) {
    case ScaleMode::Pixels: return w;
    case ScaleMode::Twips: return w / twipsPerPixelX();
    // Sizes are not rounded. They are negative for a flipped user scale, which textWidth and
    // fromPx then treat as pixels.
    default: return w / (sx2_ - sx1_) * QWidget::width();
  }
}

double Canvas::toPxH(double h) const {
  switch (mode_) {
    case ScaleMode::Pixels: return h;
    case ScaleMode::Twips: return h / twipsPerPixelY();
    default: return h / (sy2_ - sy1_) * QWidget::height();
  }
}

QPen Canvas::pen(VbColor color) const {
  if (drawStyle_ == DrawStyle::Invisible) return QPen(Qt::NoPen);
  QPen p(toQColor(color));
  p.setWidth(drawWidth_);
  // Broken styles apply to thin lines only.
  Qt::PenStyle style = Qt::SolidLine;
  if (drawWidth_ == 1) {
    switch (drawStyle_) {
      case DrawStyle::Dash: style = Qt::DashLine; break;
      case DrawStyle::Dot: style = Qt::DotLine; break;
      case DrawStyle::DashDot: style = Qt::DashDotLine; break;
      case DrawStyle::DashDotDot: style = Qt::DashDotDotLine; break;
      default: break;
    }
  }
  p.setStyle(style);
  // Round caps on thick lines make joined segments of a curve look continuous.
  p.setCapStyle(drawWidth_ > 1 ? Qt::RoundCap : Qt::SquareCap);
  p.setJoinStyle(Qt::RoundJoin);
  return p;
}

QBrush Canvas::brush() const {
  return fillStyle_ == FillStyle::Solid ? QBrush(toQColor(fill_)) : QBrush(Qt::NoBrush);
}

void Canvas::clear() {
  ensureImage();
  endPainting();
  image_.fill(toQColor(back_));
  printed_.clear();
  // A graph keeps its plotting area: wiped, it shows no curves until they are drawn again.
  if (plot_) plot_->curveLines = 0;
  // The current point returns to the scale's origin.
  curX_ = mode_ == ScaleMode::User ? sx1_ : 0;
  curY_ = mode_ == ScaleMode::User ? sy1_ : 0;
  changed();
}

void Canvas::line(double x1, double y1, double x2, double y2) { line(x1, y1, x2, y2, fore_); }

void Canvas::line(double x1, double y1, double x2, double y2, VbColor color) {
  ensureImage();
  const QPen stroke = pen(color);
  const QPointF a = toPx(x1, y1);
  const QPointF b = toPx(x2, y2);
  // A line well inside the picture: its pixels set in its colour.
  const int reach = drawWidth_ + 2;
  const QRectF span = QRectF(a, b).normalized().adjusted(-reach, -reach, reach, reach);
  // The fast path needs a visible opaque pen, a width and image size that fit the pixel-shape key,
  // and the whole stroke inside the image, so no write leaves the buffer. Every other line goes
  // through the painter.
  if (stroke.style() != Qt::NoPen && drawWidth_ < 256 && stroke.color().alpha() == 255 &&
      image_.width() < 0x8000 && image_.height() < 0x8000 && QRectF(image_.rect()).contains(span)) {
    const QPoint from = a.toPoint();
    const std::vector<QPoint>& pixels = linePixels(int(b.x() - a.x()), int(b.y() - a.y()), stroke);
    const QRgb rgb = stroke.color().rgba();
    uchar* bits = image_.bits();
    const qsizetype perLine = image_.bytesPerLine();
    for (const QPoint& o : pixels) reinterpret_cast<QRgb*>(bits + (from.y() + o.y()) * perLine)[from.x() + o.x()] = rgb;
  } else {
    QPainter& p = painter();
    p.setPen(stroke);
    p.drawLine(a, b);
  }
  // A line whose box, grown by half a pixel, meets the plot area counts as a curve line.
  if (plot_ && QRectF(a, b).normalized().adjusted(-0.5, -0.5, 0.5, 0.5).intersects(QRectF(plot_->area)))
    ++plot_->curveLines;
  curX_ = x2;
  curY_ = y2;
  changed();
}

void Canvas::box(double x1, double y1, double x2, double y2) { box(x1, y1, x2, y2, fore_); }

void Canvas::box(double x1, double y1, double x2, double y2, VbColor color) {
  QPainter& p = painter();
  QRectF r = QRectF(toPx(x1, y1), toPx(x2, y2)).normalized();
  p.setPen(pen(color));
  p.setBrush(brush());
  p.drawRect(r);
  curX_ = x2;
  curY_ = y2;
  changed();
}

void Canvas::filledBox(double x1, double y1, double x2, double y2, VbColor color) {
  QPainter& p = painter();
  QPointF a = toPx(x1, y1);
  QPointF b = toPx(x2, y2);
  // A QRect built from two points includes both corner pixels. The fill ignores the pen and the
  // fill style.
  QRect r = QRect(a.toPoint(), b.toPoint()).normalized();
  p.fillRect(r, toQColor(color));
  curX_ = x2;
  curY_ = y2;
  changed();
}

void Canvas::circle(double x, double y, double r) { circle(x, y, r, fore_); }

void Canvas::circle(double x, double y, double r, VbColor color) {
  QPainter& p = painter();
  // Only the horizontal unit sizes the radius, so the circle stays round in pixels even when the
  // user scale's x and y units differ.
  double rp = toPxW(r);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(pen(color));
  p.setBrush(brush());
  p.drawEllipse(toPx(x, y), rp, rp);
  // Antialiasing is reset because the painter is shared with later calls.
  p.setRenderHint(QPainter::Antialiasing, false);
  curX_ = x;
  curY_ = y;
  changed();
}

void Canvas::pie(double x, double y, double r, double start, double end) {
  QPainter& p = painter();
  double rp = toPxW(r);
  QPointF c = toPx(x, y);
  // The angles are in radians; Qt counts in sixteenths of a degree, so pi/2 becomes 1440.
  constexpr double kSixteenthsPerRadian = 180.0 / 3.14159265358979323846 * 16.0;
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(pen(fore_));
  p.setBrush(brush());
  p.drawPie(QRectF(c.x() - rp, c.y() - rp, 2 * rp, 2 * rp), static_cast<int>(std::lround(start * kSixteenthsPerRadian)),
            static_cast<int>(std::lround((end - start) * kSixteenthsPerRadian)));
  p.setRenderHint(QPainter::Antialiasing, false);
  curX_ = x;
  curY_ = y;
  changed();
}

void Canvas::point(double x, double y, VbColor color) {
  ensureImage();
  QPoint q = toPx(x, y).toPoint();
  // The painter of a burst writes to the same pixels: the image is not shared while it paints.
  if (image_.valid(q)) image_.setPixel(q, toQColor(color).rgb());
  curX_ = x;
  curY_ = y;
  changed();
}

void Canvas::print(const QString& text) { printText(text, false); }

void Canvas::printTagAt(double x, double y, const QString& text) {
  setCurrent(x, y);
  printText(text, true);
}

void Canvas::tagAt(double x1, double y1, double x2, double y2, const QString& text, VbColor outline) {
  QPainter& p = painter();
  const QRectF corners = QRectF(toPx(x1, y1), toPx(x2, y2)).normalized();
  const QRectF edge(QPointF(std::round(corners.left()), std::round(corners.top())),
                    QPointF(std::round(corners.right()), std::round(corners.bottom())));
  p.setPen(pen(outline));
  p.setBrush(brush());
  p.drawRect(edge);
  // A pen w pixels wide covers w / 2 pixels outside the corners and the rest inside.
  const int w = drawStyle_ == DrawStyle::Invisible ? 0 : drawWidth_;
  const QRect covered(QPoint(int(edge.left()) - w / 2, int(edge.top()) - w / 2),
                      QPoint(int(edge.right()) + (w + 1) / 2 - 1, int(edge.bottom()) + (w + 1) / 2 - 1));
  // The area inside the pen, in which the tag's text is centred.
  const QRect inside = covered.adjusted(w, w, -w, -w);
  if (!text.isEmpty()) {
    const QFontMetricsF fm(font_, &image_);
    const QRectF tight = fm.tightBoundingRect(text);
    // The ink on whole pixels, with as much blank before it as after (the odd pixel after).
    const double left = inside.left() + std::floor((inside.width() - tight.width()) / 2);
    const double top = inside.top() + std::floor((inside.height() - tight.height()) / 2);
    p.setFont(font_);
    p.setPen(toQColor(fore_));
    p.drawText(QPointF(left - tight.left(), top - tight.top()), text);
    // Tag entries also record the pen-covered rectangle and the inside area, alongside the ink.
    printed_.push_back({text, QRectF(left, top, tight.width(), tight.height()), fm.horizontalAdvance(QLatin1Char(' ')),
                        true, covered, inside});
  }
  curX_ = x2;
  curY_ = y2;
  changed();
}

void Canvas::setPlotArea(double x1, double y1, double x2, double y2, bool curvesDue) {
  // Each new plot area restarts the count of curve lines.
  plot_ = Plot{QRectF(toPx(x1, y1), toPx(x2, y2)).normalized().toRect(), curvesDue, 0};
}

void Canvas::printText(const QString& text, bool tag) {
  QPainter& p = painter();
  const QPointF at = toPx(curX_, curY_);
  FontMeasures& f = fontMeasures();
  TextMeasures& m = textMeasures(f, text);
  p.setFont(font_);
  p.setPen(toQColor(fore_));
  if (!m.laidOut) {
    m.laidOut = true;
    // Laid out as a top-left aligned rectangle lays out a single line from its top-left corner.
    const bool oneLine = std::none_of(text.begin(), text.end(), [](QChar c) {
      return c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x9c);
    });
    // A painter on an image lays out in the automatic direction; a right-to-left painter
    // aligns the line to the rectangle's right edge instead.
    if (oneLine && !text.isEmpty() && p.layoutDirection() != Qt::RightToLeft) {
      auto layout = std::make_shared<QTextLayout>(text, p.font());
      QTextOption option;
      option.setTextDirection(p.layoutDirection());
      option.setAlignment(Qt::AlignLeft);
      layout->setTextOption(option);
      layout->setCacheEnabled(true);
      layout->beginLayout();
      QTextLine line = layout->createLine();
      // A line width far beyond any text means the line never wraps. A second valid line shows the
      // text did not fit in one line, and then no layout is kept.
      line.setLineWidth(0x01000000);
      line.setPosition(QPointF(0, 0));
      const bool more = layout->createLine().isValid();
      layout->endLayout();
      if (!more) m.layout = layout;
    }
  }
  if (m.layout)
    m.layout->lineAt(0).draw(&p, at);
  else if (!text.isEmpty())
    p.drawText(QRectF(at.x(), at.y(), m.advance + 4, f.height + 2), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
               text);
  // The ink of the text: what a user sees cut at an edge or running into another text.
  if (!text.isEmpty()) printed_.push_back({text, m.tight.translated(at.x(), at.y() + f.ascent), f.blank, tag});
  // Printing moves to the start of the next line: x returns to the scale's origin and y advances
  // by one line height in scale units.
  curX_ = mode_ == ScaleMode::User ? sx1_ : 0;
  curY_ += textHeight(text);
  changed();
}

void Canvas::printAt(double x, double y, const QString& text) {
  setCurrent(x, y);
  print(text);
}

// True only after printText has laid out this text in the current font. textWidth and textInk add
// measures without a layout.
bool Canvas::keepsLayoutOf(const QString& text) const {
  const FontMeasures& f = fontMeasures();
  const auto it = f.texts.constFind(text);
  return it != f.texts.cend() && it->layout != nullptr;
}

double Canvas::textWidth(const QString& text) const {
  // The pixel advance is turned into scale units. For example, 60 px in twips mode at 15 twips per
  // pixel gives 900.
  double px = textMeasures(fontMeasures(), text).advance;
  double unit = toPxW(1.0);
  // With a non-positive unit (a flipped user scale), the pixel value is returned unchanged.
  return unit > 0 ? px / unit : px;
}

QRectF Canvas::textInk(const QString& text) const {
  FontMeasures& f = fontMeasures();
  // The ink is given relative to the text's top-left corner rather than its baseline.
  const QRectF px = textMeasures(f, text).tight.translated(0, f.ascent);
  const double ux = toPxW(1.0) > 0 ? toPxW(1.0) : 1.0;
  const double uy = toPxH(1.0) > 0 ? toPxH(1.0) : 1.0;
  return {px.x() / ux, px.y() / uy, px.width() / ux, px.height() / uy};
}

// The height is the font's line height and does not depend on the text.
double Canvas::textHeight(const QString&) const {
  double px = fontMeasures().height;
  double unit = toPxH(1.0);
  return unit > 0 ? px / unit : px;
}

void Canvas::setPicture(const QImage& picture) {
  QPainter& p = painter();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The picture is stretched over the whole canvas.
  p.drawImage(QRect(QPoint(0, 0), image_.size()), picture);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  changed();
}

QImage Canvas::image() const {
  ensureImage();
  endPainting();
  return image_;
}

QRgb Canvas::pixel(int x, int y) const {
  ensureImage();
  // Pixels outside the image read as 0.
  return image_.valid(x, y) ? image_.pixel(x, y) : 0;
}

void Canvas::changed() {
  // Repaint requests are merged: many drawing calls before a paint ask for only one update.
  if (repaintAsked_) return;
  repaintAsked_ = true;
  update();
}

void Canvas::paintEvent(QPaintEvent*) {
  // Only copies the drawing; nothing is computed here. Drawing from now on asks again.
  repaintAsked_ = false;
  ensureImage();
  endPainting();
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

namespace {
// This is the inverse of the scale mapping for events. A unit that is not positive leaves the
// value in pixels.
double fromPx(double px, double unitPx, double origin) { return unitPx > 0 ? px / unitPx + origin : px; }
}  // namespace

void Canvas::mousePressEvent(QMouseEvent* e) {
  QWidget::mousePressEvent(e);
  double ox = mode_ == ScaleMode::User ? sx1_ : 0;
  double oy = mode_ == ScaleMode::User ? sy1_ : 0;
  if (onMouseDown)
    onMouseDown(e->button(), e->modifiers(), fromPx(e->position().x(), toPxW(1), ox),
                fromPx(e->position().y(), toPxH(1), oy));
}

void Canvas::mouseReleaseEvent(QMouseEvent* e) {
  QWidget::mouseReleaseEvent(e);
  double ox = mode_ == ScaleMode::User ? sx1_ : 0;
  double oy = mode_ == ScaleMode::User ? sy1_ : 0;
  if (onMouseUp)
    onMouseUp(e->button(), e->modifiers(), fromPx(e->position().x(), toPxW(1), ox),
              fromPx(e->position().y(), toPxH(1), oy));
  // onClick runs only for a left-button release inside the canvas, so a drag that ends outside
  // does not click.
  if (onClick && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onClick();
}

}  // namespace fk
