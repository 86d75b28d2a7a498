#include "formkit/geometry.h"

#include "formkit/form.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace fk {
namespace {

double g_tppX = 0;
double g_tppY = 0;

QScreen* primary() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                      : nullptr;
}

double tppFromDpi(double dpi) { return dpi > 0 ? 1440.0 / dpi : 15.0; }

// Twips geometry as it was set (measured from the container's corner, without the form's
// scale origin, so that a control keeps its place when the origin changes), and the pixel
// geometry it gave.
constexpr const char* kTwips = "fk_twips";
constexpr const char* kPixels = "fk_pixels";

struct TwRect {
  double l, t, w, h;
};

QRect pixelRect(const QWidget* w) { return w->isWindow() ? w->frameGeometry() : w->geometry(); }

// Coordinates of the container's top-left corner (a form's scale origin for the controls
// placed directly on it).
void origin(const QWidget* w, double& ox, double& oy) {
  ox = oy = 0;
  if (w->isWindow()) return;
  QWidget* parent = w->parentWidget();
  if (!parent) return;
  if (auto* form = dynamic_cast<Form*>(parent->parentWidget()); form && form->client() == parent) {
    ox = form->scaleLeft();
    oy = form->scaleTop();
  }
}

TwRect current(const QWidget* w) {
  double ox, oy;
  origin(w, ox, oy);
  QRect px = pixelRect(w);
  TwRect r{toTwipsX(px.x()) + ox, toTwipsY(px.y()) + oy, toTwipsX(px.width()), toTwipsY(px.height())};
  QVariant vt = w->property(kTwips);
  QVariant vp = w->property(kPixels);
  if (vt.isValid() && vp.isValid()) {
    QRectF tw = vt.toRectF();
    QRect was = vp.toRect();
    if (was.x() == px.x()) r.l = tw.x() + ox;
    if (was.y() == px.y()) r.t = tw.y() + oy;
    if (was.width() == px.width()) r.w = tw.width();
    if (was.height() == px.height()) r.h = tw.height();
  }
  return r;
}

void apply(QWidget* w, const TwRect& r) {
  double ox, oy;
  origin(w, ox, oy);
  // A control's edges are rounded, not its size, so that controls that meet in twips meet
  // in pixels too (neither overlaps the other) and a control inside its container stays inside.
  const int x = toPixelsX(r.l - ox);
  const int y = toPixelsY(r.t - oy);
  QRect px = w->isWindow() ? QRect(x, y, toPixelsX(r.w), toPixelsY(r.h))
                           : QRect(x, y, toPixelsX(r.l - ox + r.w) - x, toPixelsY(r.t - oy + r.h) - y);
  if (w->isWindow()) {
    w->move(px.topLeft());
    QSize extra = w->frameGeometry().size() - w->geometry().size();
    QSize size = (px.size() - extra).expandedTo(QSize(1, 1));
    if (w->minimumSize() == w->maximumSize())
      w->setFixedSize(size);  // a fixed border: the program may still size it
    else
      w->resize(size);
  } else {
    w->setGeometry(px);
  }
  w->setProperty(kTwips, QRectF(r.l - ox, r.t - oy, r.w, r.h));
  w->setProperty(kPixels, pixelRect(w));
}

}  // namespace

namespace detail {
// A window shown for the first time gets its frame: its outer edges are placed again where
// the program put them.
void reapplyTwips(QWidget* w) {
  QVariant vt = w->property(kTwips);
  QVariant vp = w->property(kPixels);
  if (!vt.isValid() || !vp.isValid() || vp.toRect() == pixelRect(w)) return;
  QRectF tw = vt.toRectF();
  double ox, oy;
  origin(w, ox, oy);
  apply(w, TwRect{tw.x() + ox, tw.y() + oy, tw.width(), tw.height()});
}
}  // namespace detail

double twipsPerPixelX() {
  if (g_tppX > 0) return g_tppX;
  QScreen* s = primary();
  return s ? tppFromDpi(s->logicalDotsPerInchX()) : 15.0;
}

double twipsPerPixelY() {
  if (g_tppY > 0) return g_tppY;
  QScreen* s = primary();
  return s ? tppFromDpi(s->logicalDotsPerInchY()) : 15.0;
}

void setTwipsPerPixel(double x, double y) {
  g_tppX = x;
  g_tppY = y;
}

int toPixelsX(double twips) { return static_cast<int>(std::lround(twips / twipsPerPixelX())); }
int toPixelsY(double twips) { return static_cast<int>(std::lround(twips / twipsPerPixelY())); }
double toTwipsX(int pixels) { return pixels * twipsPerPixelX(); }
double toTwipsY(int pixels) { return pixels * twipsPerPixelY(); }

int screenWidthPixels() {
  QScreen* s = primary();
  return s ? s->geometry().width() : 0;
}

int screenHeightPixels() {
  QScreen* s = primary();
  return s ? s->geometry().height() : 0;
}

int virtualScreenLeft() {
  QScreen* s = primary();
  return s ? s->virtualGeometry().left() : 0;
}

int virtualScreenTop() {
  QScreen* s = primary();
  return s ? s->virtualGeometry().top() : 0;
}

double left(const QWidget* w) { return current(w).l; }
double top(const QWidget* w) { return current(w).t; }
double width(const QWidget* w) { return current(w).w; }
double height(const QWidget* w) { return current(w).h; }

void setLeft(QWidget* w, double twips) {
  TwRect r = current(w);
  r.l = twips;
  apply(w, r);
}

void setTop(QWidget* w, double twips) {
  TwRect r = current(w);
  r.t = twips;
  apply(w, r);
}

void setWidth(QWidget* w, double twips) {
  TwRect r = current(w);
  r.w = twips;
  apply(w, r);
}

void setHeight(QWidget* w, double twips) {
  TwRect r = current(w);
  r.h = twips;
  apply(w, r);
}

void place(QWidget* w, double l, double t, double wd, double h) { apply(w, TwRect{l, t, wd, h}); }

void move(QWidget* w, double l, double t) {
  TwRect r = current(w);
  r.l = l;
  r.t = t;
  apply(w, r);
}

}  // namespace fk
