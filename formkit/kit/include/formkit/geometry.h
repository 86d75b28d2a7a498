// Geometry in twips (1/1440 inch) and the screen metrics the forms need.
#pragma once

class QWidget;

namespace fk {

// Twips per screen pixel, from the primary screen's logical DPI (15 at 96 dpi, 12 at 120 dpi).
double twipsPerPixelX();
double twipsPerPixelY();
// Tests may fix the values (0 returns to the screen's own).
void setTwipsPerPixel(double x, double y);

int toPixelsX(double twips);
int toPixelsY(double twips);
double toTwipsX(int pixels);
double toTwipsY(int pixels);

// Primary screen size and the top-left corner of the desktop that spans all screens, in pixels.
int screenWidthPixels();
int screenHeightPixels();
int virtualScreenLeft();
int virtualScreenTop();

// Position and size of a control in its container's twips, or of a window on the screen
// (outer edges). A value that was set reads back exactly while the widget keeps the pixel
// geometry it was given; otherwise it is converted from pixels.
double left(const QWidget* w);
double top(const QWidget* w);
double width(const QWidget* w);
double height(const QWidget* w);
void setLeft(QWidget* w, double twips);
void setTop(QWidget* w, double twips);
void setWidth(QWidget* w, double twips);
void setHeight(QWidget* w, double twips);
void place(QWidget* w, double left, double top, double width, double height);
void move(QWidget* w, double left, double top);

}  // namespace fk
