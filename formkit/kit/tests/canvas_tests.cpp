#include "kit_test.h"

#include <QDir>
#include <QImage>
#include <QPaintEvent>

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
