/*
 * Supplies toolbar icons by key. Keys with a desktop theme name use the theme's icon, and every
 * key also gets a 24-pixel QPainter drawing as the fallback. drawn() gives a transparent
 * antialiased pixmap to a paint callback. picture() builds each known key from that, from the
 * helpers arrow() and aid(), or from tile(). Any key it does not know ends as a dark-blue tile
 * labelled with its first two characters.
 */
#include "screenkit/toolbar_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace screenkit {
namespace {

// All drawing coordinates below assume this 24 by 24 pixmap.
constexpr int kSize = 24;
const QColor kInk(0x20, 0x20, 0x20);
// The side colours of the selection window: left blue, right red.
const QColor kLeft(0x00, 0x00, 0xC0);
const QColor kRight(0xC0, 0x00, 0x00);

// Ending the painter before building the icon finishes the painting before the pixmap is handed
// over.
QIcon drawn(const std::function<void(QPainter&)>& paint) {
  QPixmap pm(kSize, kSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p);
  p.end();
  return QIcon(pm);
}

// A rounded tile with a short text: program numbers and sides.
QIcon tile(const QString& text, const QColor& fill) {
  return drawn([&](QPainter& p) {
    p.setPen(QPen(fill.darker(150), 1));
    p.setBrush(fill);
    // Edges on half-pixel coordinates put the 1-pixel pen on pixel centres, so the antialiased
    // outline stays sharp.
    p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 4, 4);
    QFont f = p.font();
    // Labels longer than two characters, such as "50/80", use 8-pixel text to fit. "L", "ID" and
    // single digits use 13 pixels.
    f.setPixelSize(text.size() > 2 ? 8 : 13);
    f.setBold(true);
    p.setFont(f);
    // The label colour follows the tile's lightness. The light grey 0xE0 tile gets black text,
    // while the blue tiles (lightness 64 or 96) get white.
    p.setPen(fill.lightness() > 140 ? Qt::black : Qt::white);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
  });
}

// An arrow from (x1, y1) to (x2, y2) with its head at the end.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c) {
  p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(from, to);
  // The head is built from a 6-pixel line pointing back from the tip. Two copies are turned 35
  // degrees each way about the tip, and setAngle keeps their start point fixed there.
  QLineF back(to, from);
  back.setLength(6);
  QLineF a = back, b = back;
  a.setAngle(back.angle() + 35);
  b.setAngle(back.angle() - 35);
  p.drawLine(a);
  p.drawLine(b);
}

// A small hearing aid, the target of read, load and lock.
void aid(QPainter& p) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(QColor(0xE8, 0xC8, 0xA0));
  QPainterPath body;
  body.moveTo(6, 21);
  body.cubicTo(2, 14, 6, 6, 13, 8);
  body.cubicTo(17, 9, 17, 15, 12, 17);
  body.lineTo(12, 21);
  body.closeSubpath();
  p.drawPath(body);
}

QIcon picture(const QString& key) {
  if (key == QLatin1String("exitsign"))
    return drawn([](QPainter& p) {
      p.setPen(QPen(kInk, 1.5));
      p.setBrush(QColor(0xD0, 0xD0, 0xD0));
      p.drawRect(QRectF(3.5, 3.5, 11, 17));  // a door
      arrow(p, {10, 12}, {21, 12}, QColor(0xC0, 0, 0));
    });
  if (key == QLatin1String("openprogram"))
    return drawn([](QPainter& p) {
      p.setPen(QPen(QColor(0x80, 0x60, 0x10), 1.2));
      p.setBrush(QColor(0xF0, 0xC8, 0x50));
      p.drawRect(QRectF(2.5, 7.5, 17, 12));  // a folder, open
      QPolygonF flap({{4.5, 19.5}, {8.5, 11.5}, {22.5, 11.5}, {19.5, 19.5}});
      p.setBrush(QColor(0xF8, 0xE0, 0x80));
      p.drawPolygon(flap);
      p.drawRect(QRectF(2.5, 5.5, 6, 2));
    });
  if (key == QLatin1String("saveprogram"))
    return drawn([](QPainter& p) {
      p.setPen(QPen(kInk, 1.2));
      p.setBrush(QColor(0x30, 0x50, 0xA0));
      p.drawRect(QRectF(3.5, 3.5, 17, 17));  // a diskette
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6.5, 3.5, 11, 7));
      p.setBrush(QColor(0xC0, 0xC0, 0xC0));
      p.drawRect(QRectF(7.5, 14.5, 9, 6));
    });
  if (key == QLatin1String("selection") || key == QLatin1String("selection2") || key == QLatin1String("selection3"))
    return drawn([](QPainter& p) { arrow(p, {20, 12}, {4, 12}, QColor(0, 0x80, 0)); });
  if (key == QLatin1String("read"))
    return drawn([](QPainter& p) {
      aid(p);
      arrow(p, {18, 20}, {18, 4}, QColor(0, 0x70, 0));
    });
  if (key == QLatin1String("load"))
    return drawn([](QPainter& p) {
      aid(p);
      arrow(p, {18, 3}, {18, 19}, QColor(0, 0, 0xB0));
    });
  if (key == QLatin1String("lock"))
    return drawn([](QPainter& p) {
      p.setPen(QPen(kInk, 2));
      p.setBrush(Qt::NoBrush);
      // Qt arc angles are in sixteenths of a degree, so 0 to 180 * 16 draws the upper half of the
      // ellipse.
      p.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);  // the shackle
      p.drawLine(QPointF(7, 9), QPointF(7, 11));
      p.drawLine(QPointF(17, 9), QPointF(17, 11));
      p.setPen(QPen(kInk, 1.2));
      p.setBrush(QColor(0xD0, 0xA0, 0x20));
      p.drawRect(QRectF(4.5, 10.5, 15, 11));
    });
  if (key == QLatin1String("multicurve") || key == QLatin1String("savecurve"))
    return drawn([key](QPainter& p) {
      p.setPen(QPen(kInk, 1));
      p.drawLine(3, 21, 21, 21);
      p.drawLine(3, 3, 3, 21);
      const QColor colours[] = {QColor(0xC0, 0, 0), QColor(0, 0, 0xC0), QColor(0, 0x80, 0)};
      // "multicurve" draws three curves, each 3 pixels above the last. "savecurve" draws one curve
      // plus a green plus sign.
      const int curves = key == QLatin1String("multicurve") ? 3 : 1;
      for (int c = 0; c < curves; ++c) {
        QPainterPath path;
        path.moveTo(4, 18 - 3 * c);
        path.cubicTo(9, 8 - 3 * c, 14, 8 - 3 * c, 20, 16 - 3 * c);
        p.setPen(QPen(colours[c], 1.6));
        p.drawPath(path);
      }
      if (curves == 1) {  // into the buffer: a plus
        p.setPen(QPen(QColor(0, 0x80, 0), 2.2));
        p.drawLine(QPointF(16, 4), QPointF(16, 12));
        p.drawLine(QPointF(12, 8), QPointF(20, 8));
      }
    });
  if (key == QLatin1String("50_80")) return tile(QStringLiteral("50/80"), QColor(0xE0, 0xE0, 0xE0));
  if (key == QLatin1String("left")) return tile(QStringLiteral("L"), kLeft);
  if (key == QLatin1String("right")) return tile(QStringLiteral("R"), kRight);
  if (key == QLatin1String("config_id")) return tile(QStringLiteral("ID"), QColor(0x60, 0x60, 0x60));
  // Keys of exactly five characters starting with "prog" show their last character, so "prog3"
  // becomes a "3" tile.
  if (key.startsWith(QLatin1String("prog")) && key.size() == 5) return tile(key.right(1), QColor(0, 0, 0x80));
  if (key == QLatin1String("AutoTelecoilPgm")) return tile(QStringLiteral("T"), QColor(0, 0, 0x80));
  // Unknown keys get a tile with their first two characters; "xyz" shows "xy", and a one-character
  // key shows that character.
  return tile(key.left(2), QColor(0, 0, 0x80));
}

// The desktop theme's names for keys it has a picture for.
QString themeName(const QString& key) {
  if (key == QLatin1String("exitsign")) return QStringLiteral("application-exit");
  if (key == QLatin1String("openprogram")) return QStringLiteral("document-open");
  if (key == QLatin1String("saveprogram")) return QStringLiteral("document-save");
  if (key == QLatin1String("selection") || key == QLatin1String("selection2") || key == QLatin1String("selection3"))
    return QStringLiteral("go-previous");
  return {};
}

}  // namespace

QIcon toolbarPicture(const QString& key) {
  const QString name = themeName(key);
  // The drawn picture is always built, because QIcon::fromTheme returns it when the theme lacks
  // the name.
  const QIcon fallback = picture(key);
  return name.isEmpty() ? fallback : QIcon::fromTheme(name, fallback);
}

}  // namespace screenkit
