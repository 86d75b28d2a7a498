#include "formkit/canvas.h"

#include "formkit/application.h"
#include "formkit/geometry.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace fk {

Canvas::Canvas(QWidget* parent, const QString& name, int index) : QWidget(containerOf(parent)) {
  setName(this, name, index);
  setAttribute(Qt::WA_OpaquePaintEvent);
  font_ = QWidget::font();
  font_.setPointSizeF(8);
}

void Canvas::setScaleMode(ScaleMode mode) { mode_ = mode; }

void Canvas::setScale(double x1, double y1, double x2, double y2) {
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
  QSize s = size().expandedTo(QSize(1, 1));
  if (image_.size() == s) return;
  QImage next(s, QImage::Format_RGB32);
  next.fill(toQColor(back_));
  // Fonts are sized for the screen's logical DPI.
  const int dpm = static_cast<int>(std::lround(1440.0 / twipsPerPixelX() / 0.0254));
  next.setDotsPerMeterX(dpm);
  next.setDotsPerMeterY(dpm);
  if (!image_.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = next;
}

QPointF Canvas::toPx(double x, double y) const {
  switch (mode_) {
    case ScaleMode::Pixels: return {std::round(x), std::round(y)};
    case ScaleMode::Twips: return {std::round(x / twipsPerPixelX()), std::round(y / twipsPerPixelY())};
    default:
      return {std::round((x - sx1_) / (sx2_ - sx1_) * QWidget::width()),
              std::round((y - sy1_) / (sy2_ - sy1_) * QWidget::height())};
  }
}

double Canvas::toPxW(double w) const {
  switch (mode_) {
    case ScaleMode::Pixels: return w;
    case ScaleMode::Twips: return w / twipsPerPixelX();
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
  p.setCapStyle(drawWidth_ > 1 ? Qt::RoundCap : Qt::SquareCap);
  p.setJoinStyle(Qt::RoundJoin);
  return p;
}

QBrush Canvas::brush() const {
  return fillStyle_ == FillStyle::Solid ? QBrush(toQColor(fill_)) : QBrush(Qt::NoBrush);
}

void Canvas::clear() {
  ensureImage();
  image_.fill(toQColor(back_));
  printed_.clear();
  plot_.reset();
  curX_ = mode_ == ScaleMode::User ? sx1_ : 0;
  curY_ = mode_ == ScaleMode::User ? sy1_ : 0;
  update();
}

void Canvas::line(double x1, double y1, double x2, double y2) { line(x1, y1, x2, y2, fore_); }

void Canvas::line(double x1, double y1, double x2, double y2, VbColor color) {
  ensureImage();
  QPainter p(&image_);
  p.setPen(pen(color));
  const QPointF a = toPx(x1, y1);
  const QPointF b = toPx(x2, y2);
  p.drawLine(a, b);
  if (plot_ && QRectF(a, b).normalized().adjusted(-0.5, -0.5, 0.5, 0.5).intersects(QRectF(plot_->area)))
    ++plot_->curveLines;
  curX_ = x2;
  curY_ = y2;
  update();
}

void Canvas::box(double x1, double y1, double x2, double y2) { box(x1, y1, x2, y2, fore_); }

void Canvas::box(double x1, double y1, double x2, double y2, VbColor color) {
  ensureImage();
  QRectF r = QRectF(toPx(x1, y1), toPx(x2, y2)).normalized();
  QPainter p(&image_);
  p.setPen(pen(color));
  p.setBrush(brush());
  p.drawRect(r);
  curX_ = x2;
  curY_ = y2;
  update();
}

void Canvas::filledBox(double x1, double y1, double x2, double y2, VbColor color) {
  ensureImage();
  QPointF a = toPx(x1, y1);
  QPointF b = toPx(x2, y2);
  QRect r = QRect(a.toPoint(), b.toPoint()).normalized();
  QPainter p(&image_);
  p.fillRect(r, toQColor(color));
  curX_ = x2;
  curY_ = y2;
  update();
}

void Canvas::circle(double x, double y, double r) { circle(x, y, r, fore_); }

void Canvas::circle(double x, double y, double r, VbColor color) {
  ensureImage();
  double rp = toPxW(r);
  QPainter p(&image_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(pen(color));
  p.setBrush(brush());
  p.drawEllipse(toPx(x, y), rp, rp);
  curX_ = x;
  curY_ = y;
  update();
}

void Canvas::pie(double x, double y, double r, double start, double end) {
  ensureImage();
  double rp = toPxW(r);
  QPointF c = toPx(x, y);
  constexpr double kSixteenthsPerRadian = 180.0 / 3.14159265358979323846 * 16.0;
  QPainter p(&image_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(pen(fore_));
  p.setBrush(brush());
  p.drawPie(QRectF(c.x() - rp, c.y() - rp, 2 * rp, 2 * rp), static_cast<int>(std::lround(start * kSixteenthsPerRadian)),
            static_cast<int>(std::lround((end - start) * kSixteenthsPerRadian)));
  curX_ = x;
  curY_ = y;
  update();
}

void Canvas::point(double x, double y, VbColor color) {
  ensureImage();
  QPoint q = toPx(x, y).toPoint();
  if (image_.valid(q)) image_.setPixel(q, toQColor(color).rgb());
  curX_ = x;
  curY_ = y;
  update();
}

void Canvas::print(const QString& text) { printText(text, false); }

void Canvas::printTagAt(double x, double y, const QString& text) {
  setCurrent(x, y);
  printText(text, true);
}

void Canvas::tagAt(double x1, double y1, double x2, double y2, const QString& text, VbColor outline) {
  ensureImage();
  const QRectF corners = QRectF(toPx(x1, y1), toPx(x2, y2)).normalized();
  const QRectF edge(QPointF(std::round(corners.left()), std::round(corners.top())),
                    QPointF(std::round(corners.right()), std::round(corners.bottom())));
  QPainter p(&image_);
  p.setPen(pen(outline));
  p.setBrush(brush());
  p.drawRect(edge);
  // A pen w pixels wide covers w / 2 pixels outside the corners and the rest inside.
  const int w = drawStyle_ == DrawStyle::Invisible ? 0 : drawWidth_;
  const QRect covered(QPoint(int(edge.left()) - w / 2, int(edge.top()) - w / 2),
                      QPoint(int(edge.right()) + (w + 1) / 2 - 1, int(edge.bottom()) + (w + 1) / 2 - 1));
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
    printed_.push_back({text, QRectF(left, top, tight.width(), tight.height()), fm.horizontalAdvance(QLatin1Char(' ')),
                        true, covered, inside});
  }
  curX_ = x2;
  curY_ = y2;
  update();
}

void Canvas::setPlotArea(double x1, double y1, double x2, double y2, bool curvesDue) {
  plot_ = Plot{QRectF(toPx(x1, y1), toPx(x2, y2)).normalized().toRect(), curvesDue, 0};
}

void Canvas::printText(const QString& text, bool tag) {
  ensureImage();
  QPointF at = toPx(curX_, curY_);
  QFontMetricsF fm(font_, &image_);
  QPainter p(&image_);
  p.setFont(font_);
  p.setPen(toQColor(fore_));
  p.drawText(QRectF(at.x(), at.y(), fm.horizontalAdvance(text) + 4, fm.height() + 2),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
  // The ink of the text: what a user sees cut at an edge or running into another text.
  if (!text.isEmpty()) printed_.push_back({text, fm.tightBoundingRect(text).translated(at.x(), at.y() + fm.ascent()),
                       fm.horizontalAdvance(QLatin1Char(' ')), tag});
  curX_ = mode_ == ScaleMode::User ? sx1_ : 0;
  curY_ += textHeight(text);
  update();
}

void Canvas::printAt(double x, double y, const QString& text) {
  setCurrent(x, y);
  print(text);
}

double Canvas::textWidth(const QString& text) const {
  ensureImage();
  double px = QFontMetricsF(font_, &image_).horizontalAdvance(text);
  double unit = toPxW(1.0);
  return unit > 0 ? px / unit : px;
}

QRectF Canvas::textInk(const QString& text) const {
  ensureImage();
  const QFontMetricsF fm(font_, &image_);
  const QRectF px = fm.tightBoundingRect(text).translated(0, fm.ascent());
  const double ux = toPxW(1.0) > 0 ? toPxW(1.0) : 1.0;
  const double uy = toPxH(1.0) > 0 ? toPxH(1.0) : 1.0;
  return {px.x() / ux, px.y() / uy, px.width() / ux, px.height() / uy};
}

double Canvas::textHeight(const QString&) const {
  ensureImage();
  double px = QFontMetricsF(font_, &image_).height();
  double unit = toPxH(1.0);
  return unit > 0 ? px / unit : px;
}

void Canvas::setPicture(const QImage& picture) {
  ensureImage();
  QPainter p(&image_);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(QPoint(0, 0), image_.size()), picture);
  update();
}

QImage Canvas::image() const {
  ensureImage();
  return image_;
}

QRgb Canvas::pixel(int x, int y) const {
  ensureImage();
  return image_.valid(x, y) ? image_.pixel(x, y) : 0;
}

void Canvas::paintEvent(QPaintEvent*) {
  // Only copies the drawing; nothing is computed here.
  ensureImage();
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

namespace {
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
  if (onClick && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onClick();
}

}  // namespace fk
