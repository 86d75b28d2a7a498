#include "kit_test.h"

#include <QDir>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <functional>

namespace {

using CanvasTest = KitTest;

QColor at(const fk::Canvas& c, int x, int y) { return QColor(c.pixel(x, y)); }

TEST_F(CanvasTest, DrawsIntoItsImageAtPixelCoordinates) {
  fk::Form f("F");
  fk::Canvas g(&f, "FR_Graph", 0);
  fk::place(&g, 0, 0, 4545, 5505);
  ASSERT_EQ(g.size(), QSize(303, 367));
  g.setBackColor(fk::rgb(200, 200, 200));
  EXPECT_EQ(at(g, 10, 10), QColor(200, 200, 200));

  g.line(35, 20, 291, 20, fk::rgb(255, 255, 255));
  EXPECT_EQ(at(g, 35, 20), Qt::white);
  EXPECT_EQ(at(g, 291, 20), Qt::white);
  EXPECT_EQ(at(g, 100, 21), QColor(200, 200, 200));
  EXPECT_DOUBLE_EQ(g.currentX(), 291);

  // Thick lines are thick; dotted lines leave gaps.
  g.setDrawWidth(3);
  g.line(10, 100, 100, 100, fk::rgb(0, 0, 255));
  EXPECT_EQ(at(g, 50, 101), Qt::blue);
  g.setDrawWidth(1);
  g.setDrawStyle(fk::DrawStyle::Dot);
  g.line(10, 150, 100, 150, fk::rgb(255, 0, 0));
  int red = 0;
  for (int x = 10; x <= 100; ++x) red += at(g, x, 150) == Qt::red;
  EXPECT_GT(red, 20);
  EXPECT_LT(red, 80);
  g.setDrawStyle(fk::DrawStyle::Solid);

  // A box: outline in its colour, inside as the fill style says.
  g.setFillStyle(fk::FillStyle::Solid);
  g.setFillColor(fk::rgb(255, 255, 0));
  g.box(200, 200, 220, 210, fk::rgb(10, 36, 106));
  EXPECT_EQ(at(g, 200, 200), QColor(10, 36, 106));
  EXPECT_EQ(at(g, 220, 210), QColor(10, 36, 106));
  EXPECT_EQ(at(g, 210, 205), QColor(255, 255, 0));
  g.filledBox(250, 250, 252, 252, fk::rgb(0, 255, 0));
  EXPECT_EQ(at(g, 252, 252), Qt::green);
  EXPECT_EQ(at(g, 253, 253), QColor(200, 200, 200));

  g.circle(150, 300, 20, fk::rgb(0, 0, 0));
  EXPECT_EQ(at(g, 150, 300), QColor(255, 255, 0));  // filled
  g.setForeColor(fk::rgb(144, 144, 144));
  g.setFontSize(10);
  g.printAt(5, 330, "130");
  int grey = 0;
  for (int y = 330; y < 350; ++y)
    for (int x = 5; x < 40; ++x) grey += at(g, x, y) == QColor(144, 144, 144);
  EXPECT_GT(grey, 5);
  EXPECT_GT(g.currentY(), 330);
  EXPECT_DOUBLE_EQ(g.currentX(), 0);

  // Repainting the window copies the image and draws nothing new.
  const QImage before = g.image();
  g.show();
  g.repaint();
  EXPECT_EQ(g.image(), before);

  g.clear();
  EXPECT_EQ(at(g, 35, 20), QColor(200, 200, 200));
}

TEST_F(CanvasTest, TwipsAndUserScalesAndPieSectors) {
  fk::Form f("F");
  fk::Canvas pie(&f, "picPieChart");
  fk::place(&pie, 0, 0, 3500, 3500);
  pie.setScaleMode(fk::ScaleMode::Twips);
  EXPECT_DOUBLE_EQ(pie.scaleWidth(), 3495);  // 233 pixels
  pie.setBackColor(fk::rgb(255, 255, 255));
  pie.setFillStyle(fk::FillStyle::Solid);
  pie.setFillColor(fk::rgb(255, 0, 0));
  // A quarter counter-clockwise from 3 o'clock: the upper right.
  pie.pie(1750, 1750, 1730, 0.001 * 6.28318530718 / 100, 25 * 6.28318530718 / 100);
  EXPECT_EQ(QColor(pie.pixel(150, 60)), Qt::red);
  EXPECT_EQ(QColor(pie.pixel(60, 150)), Qt::white);

  fk::Canvas hist(&f, "dl_Graph", 0);
  fk::place(&hist, 0, 0, 1500, 1500);  // 100 x 100 pixels
  hist.setScale(0, 100, 10, 0);        // y grows upwards
  hist.line(0, 50, 10, 50, fk::rgb(0, 0, 0));
  EXPECT_EQ(QColor(hist.pixel(50, 50)), Qt::black);
  hist.point(5, 90, fk::rgb(255, 0, 0));
  EXPECT_EQ(QColor(hist.pixel(50, 10)), Qt::red);
}

// One painter serves a burst of drawing calls: what one call sets (fill, antialiasing, font,
// pen) must not reach the next, and each text must look as when it is laid out afresh.
TEST_F(CanvasTest, BurstDrawsAsOnePainterPerCall) {
  fk::Form f("F");
  auto drawing = [](fk::Canvas& g, const std::function<void()>& afterEach) {
    g.setBackColor(fk::rgb(212, 208, 200));
    g.setForeColor(fk::rgb(0, 0, 255));
    g.setDrawWidth(2);
    g.setDrawStyle(fk::DrawStyle::Dash);  // thick: drawn solid
    for (int x = 10; x < 120; x += 9) g.line(x, 40 + x % 17, x + 9, 40 + (x + 9) % 17), afterEach();
    g.setDrawWidth(1);
    for (int x = 10; x < 120; x += 9) g.line(x, 70 + x % 13, x + 9, 70 + (x + 9) % 13), afterEach();
    g.setFillStyle(fk::FillStyle::Solid);
    g.setFillColor(fk::rgb(255, 255, 0));
    g.box(130, 10, 150, 30), afterEach();
    g.setFillStyle(fk::FillStyle::Transparent);
    g.circle(170, 20, 10), afterEach();
    g.setDrawStyle(fk::DrawStyle::Solid);
    g.line(130, 45, 190, 60), afterEach();  // drawn without antialiasing
    g.setFontName("Courier New");
    g.setFontSize(10);
    g.printAt(5, 100, "130"), afterEach();
    g.line(5, 112, 60, 100, fk::rgb(255, 0, 0)), afterEach();
    g.setFontSize(8);
    g.printAt(5, 120, "130"), afterEach();
    g.setFontBold(true);
    g.printAt(40, 120, "130"), afterEach();
    g.setFontBold(false);
    g.printAt(80, 120, "Gain (dB)  "), afterEach();
    g.printAt(5, 140, "two\nlines"), afterEach();
    g.line(0, 160, 199, 150), afterEach();
  };
  fk::Canvas burst(&f, "picBurst");
  fk::Canvas single(&f, "picSingle");
  for (fk::Canvas* g : {&burst, &single}) fk::place(g, 0, 0, 3000, 3000);
  drawing(burst, [] {});
  drawing(single, [&] { single.image(); });  // each call with a painter of its own
  const QImage drawn = burst.image();
  EXPECT_EQ(drawn, single.image());
  ASSERT_EQ(burst.printedTexts().size(), 5);

  // Each text as the painter lays out a top-left aligned rectangle.
  QImage reference(drawn.size(), drawn.format());
  reference.setDotsPerMeterX(drawn.dotsPerMeterX());
  reference.setDotsPerMeterY(drawn.dotsPerMeterY());
  reference.fill(QColor(212, 208, 200));
  fk::Canvas texts(&f, "picTexts");
  fk::place(&texts, 0, 0, 3000, 3000);
  texts.setBackColor(fk::rgb(212, 208, 200));
  texts.setForeColor(fk::rgb(0, 0, 0));
  int y = 0;
  // One-line texts are drawn from their kept layout, in the painter's direction: a text of
  // right-to-left letters too.
  for (const QString& text : {QStringLiteral("250"), QStringLiteral("Frequency (Hz)"), QStringLiteral("x\ty"),
                              QStringLiteral(" 50 "), QStringLiteral("Output (dB SPL)"), QStringLiteral("-28dB"),
                              QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd 50")}) {
    for (double size : {8.0, 10.0}) {
      texts.setFontSize(size);
      texts.printAt(3, y, text);
      EXPECT_EQ(texts.keepsLayoutOf(text), !text.contains(u'\t')) << text.toStdString();
      QPainter p(&reference);
      p.setFont(texts.drawFont());
      p.setPen(Qt::black);
      p.drawText(QRectF(3, y, 200, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
      y += 17;
    }
  }
  EXPECT_EQ(texts.image(), reference);

  // Lines of every slope, thick, thin and broken, whole or cut at the edge, as the painter
  // strokes them.
  reference.fill(QColor(212, 208, 200));
  texts.clear();
  struct Segment {
    int x1, y1, x2, y2, width;
    fk::DrawStyle style;
    Qt::PenStyle penStyle;
  };
  const auto solid = fk::DrawStyle::Solid;
  const Segment segments[] = {
      {10, 10, 14, 40, 2, solid, Qt::SolidLine},  {20, 40, 24, 10, 2, solid, Qt::SolidLine},
      {30, 20, 90, 23, 2, solid, Qt::SolidLine},  {90, 30, 30, 29, 3, solid, Qt::SolidLine},
      {40, 60, 40, 60, 2, solid, Qt::SolidLine},  {50, 60, 50, 90, 4, fk::DrawStyle::Dot, Qt::SolidLine},
      {60, 95, 160, 60, 2, solid, Qt::SolidLine}, {-3, 120, 30, 150, 2, solid, Qt::SolidLine},
      {180, 150, 205, 199, 3, solid, Qt::SolidLine}, {100, 10, 190, 40, 1, solid, Qt::SolidLine},
      {100, 45, 190, 45, 1, fk::DrawStyle::Dot, Qt::DotLine}, {190, 50, 101, 80, 1, fk::DrawStyle::Dash, Qt::DashLine},
      {110, 90, 115, 160, 1, fk::DrawStyle::DashDot, Qt::DashDotLine},
      {5, 170, 120, 194, 1, fk::DrawStyle::DashDotDot, Qt::DashDotDotLine}};
  for (const Segment& s : segments) {
    texts.setDrawWidth(s.width);
    texts.setDrawStyle(s.style);
    texts.line(s.x1, s.y1, s.x2, s.y2, fk::rgb(0, 128, 0));
    QPainter p(&reference);
    p.setPen(QPen(QColor(0, 128, 0), s.width, s.penStyle, s.width > 1 ? Qt::RoundCap : Qt::SquareCap, Qt::RoundJoin));
    p.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
  }
  EXPECT_EQ(texts.image(), reference);

  // A copy of the drawing stays as it was taken while the drawing goes on.
  burst.line(0, 0, 199, 199);
  EXPECT_EQ(drawn, single.image());
  EXPECT_NE(burst.image(), drawn);
}

// The window repaints a burst of drawing calls once, and repaints again what is drawn after.
TEST_F(CanvasTest, RepaintsOnceForABurstOfDrawing) {
  struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      paints += e->type() == QEvent::Paint;
      return false;
    }
  } count;
  fk::Form f("F");
  fk::place(&f, 0, 0, 4000, 4000);
  fk::Canvas g(&f, "picGraph");
  fk::place(&g, 0, 0, 3000, 3000);
  f.show();
  fk::processEvents();
  g.installEventFilter(&count);
  for (int x = 0; x < 100; x += 5) g.line(x, 0, x, 100, fk::rgb(255, 0, 0));
  g.printAt(10, 120, "Gain (dB)");
  fk::processEvents();
  EXPECT_EQ(count.paints, 1);
  fk::processEvents();
  EXPECT_EQ(count.paints, 1);
  // Drawing after the repaint asks again, whatever the call: pixel, line, text or clear.
  for (const std::function<void()>& draw : std::initializer_list<std::function<void()>>{
           [&] { g.point(5, 5, fk::rgb(0, 0, 255)); }, [&] { g.line(0, 150, 150, 150); },
           [&] { g.printAt(10, 160, "50"); }, [&] { g.clear(); }}) {
    const int before = count.paints;
    draw();
    fk::processEvents();
    EXPECT_EQ(count.paints, before + 1);
  }
}

TEST_F(CanvasTest, FormGrabsToPng) {
  fk::Form f("frmGraph");
  fk::place(&f, 0, 0, 6000, 4500);
  f.addMenu("mnufile", "&File")->add("mnuOpen", "&Open");
  fk::Canvas g(&f, "FR_Graph");
  fk::place(&g, 150, 150, 1500, 1500);
  g.setBackColor(fk::rgb(0, 0, 255));
  fk::Label label(&f, "lblTitle", "Response");
  fk::place(&label, 1800, 150, 2000, 300);
  fk::LineShape line(&f, "Line22");
  line.setBorderColor(fk::rgb(255, 0, 0));
  line.setPoints(1800, 1500, 4800, 1500);  // y = 100 pixels
  fk::Shape lamp(&f, "sRedCircle", fk::ShapeKind::Circle);
  fk::place(&lamp, 1800, 2250, 450, 450);
  lamp.setFillStyle(fk::FillStyle::Solid);
  lamp.setFillColor(fk::rgb(255, 0, 0));
  f.show();

  const QString path = QDir(qEnvironmentVariable("FADERON_TEST_TMP", QDir::tempPath())).filePath("grab/form.png");
  ASSERT_TRUE(fk::grabToPng(&f, path));
  QImage png(path);
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), f.size());
  // The canvas lies below the menu bar, 10 pixels into the client area.
  QPoint inCanvas = f.client()->mapTo(&f, QPoint(50, 50));
  EXPECT_EQ(QColor(png.pixel(inCanvas)), Qt::blue);
  EXPECT_EQ(QColor(png.pixel(f.client()->mapTo(&f, QPoint(200, 100)))), Qt::red);
  EXPECT_EQ(QColor(png.pixel(f.client()->mapTo(&f, QPoint(200, 101)))), QColor(png.pixel(f.client()->mapTo(&f, QPoint(200, 110)))));
  EXPECT_EQ(QColor(png.pixel(f.client()->mapTo(&f, QPoint(135, 165)))), Qt::red);
  f.unload();
}

}  // namespace
