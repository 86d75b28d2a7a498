#include "screenkit/trimmer_pictures.h"

#include <QPainter>

#include <cmath>

namespace screenkit {

// Draws a 32-pixel knob for a picture number that encodes a trimmer and a pointer position.
// Numbers outside 1..kTrimmers * kTrimmerPositions give a null image.
QImage trimmerPicture(int number) {
  if (number < 1 || number > kTrimmers * kTrimmerPositions) return {};
  // The trimmer is the number divided by kTrimmerPositions, rounded up. The position counts down
  // from that trimmer's last number, which is position 0.
  const int trimmer = (number + kTrimmerPositions - 1) / kTrimmerPositions;
  const int position = kTrimmerPositions * trimmer - number;
  constexpr int kSize = 32;
  QImage image(kSize, kSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
  p.setBrush(QColor(0xD8, 0xD8, 0xD8));
  p.drawEllipse(QRectF(3, 3, kSize - 6, kSize - 6));
  // The pointer turns clockwise from lower left (position 0) to lower right (position 6).
  const double pi = std::acos(-1.0);
  // Position 0 points at 225 degrees, and each step turns 45 degrees clockwise.
  const double angle = (225.0 - 45.0 * position) * pi / 180.0;
  const QPointF c(kSize / 2.0, kSize / 2.0);
  p.setPen(QPen(QColor(0x10, 0x10, 0x80), 2.5, Qt::SolidLine, Qt::RoundCap));
  // The sine is negated because image y grows downward.
  p.drawLine(c, c + QPointF(std::cos(angle) * 11, -std::sin(angle) * 11));
  p.end();
  return image;
}

}  // namespace screenkit
