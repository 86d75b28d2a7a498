// A picture for graphs. Every drawing call paints at once into the picture's own image; the
// window only copies that image when it repaints, so nothing is computed while painting.
// The drawing state (colours, pen, fill, font, current point) stays as the last call left it.
#pragma once

#include "formkit/color.h"
#include "formkit/controls.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QPen>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace fk {

enum class ScaleMode { Twips, Pixels, User };
enum class DrawStyle { Solid, Dash, Dot, DashDot, DashDotDot, Invisible };

class Canvas : public QWidget {
 public:
  Canvas(QWidget* parent, const QString& name, int index = -1);
  ~Canvas() override;

  // Coordinates: pixels (the default), twips, or a scale of the caller's, given by the
  // coordinates of the top-left and bottom-right corners.
  void setScaleMode(ScaleMode mode);
  ScaleMode scaleMode() const { return mode_; }
  void setScale(double x1, double y1, double x2, double y2);
  double scaleWidth() const;
  double scaleHeight() const;

  void setBackColor(VbColor c);
  VbColor backColor() const { return back_; }
  void setForeColor(VbColor c) { fore_ = c; }
  VbColor foreColor() const { return fore_; }
  void setFillColor(VbColor c) { fill_ = c; }
  VbColor fillColor() const { return fill_; }
  void setFillStyle(FillStyle s) { fillStyle_ = s; }
  FillStyle fillStyle() const { return fillStyle_; }
  void setDrawWidth(int pixels) { drawWidth_ = pixels < 1 ? 1 : pixels; }
  int drawWidth() const { return drawWidth_; }
  void setDrawStyle(DrawStyle s) { drawStyle_ = s; }
  DrawStyle drawStyle() const { return drawStyle_; }
  void setFontName(const QString& name);  // drawn in faceFamily(name)
  void setFontSize(double points);
  void setFontBold(bool bold);
  QFont drawFont() const { return font_; }

  double currentX() const { return curX_; }
  double currentY() const { return curY_; }
  void setCurrent(double x, double y) {
    curX_ = x;
    curY_ = y;
  }

  // Fills the picture with the back colour; the current point returns to the origin.
  void clear();
  // A line in the fore colour (or the colour given), pen width and style; ends at (x2, y2),
  // which becomes the current point.
  void line(double x1, double y1, double x2, double y2);
  void line(double x1, double y1, double x2, double y2, VbColor color);
  // A rectangle between two corners: outlined in the fore colour (or the colour given) and
  // filled as the fill style and fill colour say.
  void box(double x1, double y1, double x2, double y2);
  void box(double x1, double y1, double x2, double y2, VbColor color);
  // A rectangle filled with the colour given (outline and inside).
  void filledBox(double x1, double y1, double x2, double y2, VbColor color);
  // A circle of radius r (in horizontal units), outlined and filled like box().
  void circle(double x, double y, double r);
  void circle(double x, double y, double r, VbColor color);
  // A sector of a circle from angle `start` to `end` (radians, counter-clockwise from
  // 3 o'clock), outlined in the fore colour and filled like box().
  void pie(double x, double y, double r, double start, double end);
  void point(double x, double y, VbColor color);
  // Text with its top-left corner at the current point, in the fore colour; the current
  // point then moves to the start of the next line.
  void print(const QString& text);
  void printAt(double x, double y, const QString& text);
  double textWidth(const QString& text) const;
  double textHeight(const QString& text = QStringLiteral("X")) const;
  // The box the ink of a text covers, relative to the point it is printed at.
  QRectF textInk(const QString& text) const;
  // Whether the text, printed in the current font, is drawn from a line laid out once and
  // kept: one-line texts are, once printed.
  bool keepsLayoutOf(const QString& text) const;

  // A tag printed where it marks a curve: it belongs on the plotting area.
  void printTagAt(double x, double y, const QString& text);
  // A boxed tag marking a curve: the box between two corners, outlined in `outline` with the
  // pen width and filled as the fill style says, and the text's ink centred in the blank inside
  // it, in the fore colour. Like printTagAt, it belongs on the plotting area.
  void tagAt(double x1, double y1, double x2, double y2, const QString& text, VbColor outline);

  // The texts printed since the last clear(), with the pixels their ink covers (for layout checks).
  struct PrintedText {
    QString text;
    QRectF box;
    qreal blank = 0;  // the width of a blank in the font it was printed with
    bool tag = false;  // printed by printTagAt or tagAt
    QRect tagBox = {};     // tagAt: the pixels its box covers, border included
    QRect tagInside = {};  // tagAt: the blank inside the border
  };
  const QList<PrintedText>& printedTexts() const { return printed_; }

  // A graph names its plotting area (corners in the picture's coordinates) once its grid and
  // scales are drawn, and whether curves are due there; lines drawn on the area from then on
  // until the next clear() are its curves. clear() wipes the curves, not the area: the graph
  // keeps it (and whether curves are due) until it names it again. The layout check reports
  // texts on the area (tags aside) and a plot that is due curves and shows none.
  void setPlotArea(double x1, double y1, double x2, double y2, bool curvesDue);
  // A strip of the plotting area that tags keep off (a graph's band bar), corners as
  // setPlotArea takes them; named after the area, which drops it when named again.
  void setPlotBar(double x1, double y1, double x2, double y2) {
    if (plot_) plot_->bar = QRectF(toPx(x1, y1), toPx(x2, y2)).normalized().toRect();
  }
  struct Plot {
    QRect area;  // in pixels
    bool curvesDue = false;
    int curveLines = 0;
    QRect bar = {};  // in pixels; empty: none
  };
  // Empty when no plotting area was ever named.
  const std::optional<Plot>& plot() const { return plot_; }

  // Shows a picture (scaled to the canvas).
  void setPicture(const QImage& picture);
  // The drawing as it stands.
  QImage image() const;
  QRgb pixel(int x, int y) const;  // in pixels

  std::function<void()> onClick;
  MouseHandler onMouseDown;
  MouseHandler onMouseUp;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void ensureImage() const;
  // One painter serves a burst of drawing calls: begun by the first, ended before the image
  // is read, copied, resized, cleared or shown.
  QPainter& painter();
  void endPainting() const;
  // Font and text measures, kept per font and text.
  struct FontMeasures;
  struct TextMeasures;
  FontMeasures& fontMeasures() const;
  static TextMeasures& textMeasures(FontMeasures& font, const QString& text);
  QPointF toPx(double x, double y) const;
  double toPxW(double w) const;
  double toPxH(double h) const;
  QPen pen(VbColor color) const;
  void printText(const QString& text, bool tag);
  // Asks the window to repaint the picture once for a burst of drawing calls: the repaint
  // shows every call made before it.
  void changed();
  QBrush brush() const;

  mutable QImage image_;
  mutable QPainter painter_;
  mutable std::vector<FontMeasures> fonts_;  // the fonts texts were measured in, most recent last
  QList<PrintedText> printed_;
  std::optional<Plot> plot_;
  ScaleMode mode_ = ScaleMode::Pixels;
  double sx1_ = 0, sy1_ = 0, sx2_ = 1, sy2_ = 1;
  VbColor back_ = syscolor::ButtonFace;
  VbColor fore_ = 0;
  VbColor fill_ = 0;
  FillStyle fillStyle_ = FillStyle::Transparent;
  int drawWidth_ = 1;
  DrawStyle drawStyle_ = DrawStyle::Solid;
  QFont font_;
  double curX_ = 0, curY_ = 0;
  bool repaintAsked_ = false;
};

}  // namespace fk
