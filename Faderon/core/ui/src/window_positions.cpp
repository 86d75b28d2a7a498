/*
 * Reads screen geometry from formkit as 16-bit values, and restores or clears the window positions
 * saved in State().
 */
#include "faderon/ui/window_positions.h"

#include <formkit/geometry.h>

#include <cmath>

#include "faderon/state.h"

namespace faderon {

int16_t ScreenWidthPixels() { return static_cast<int16_t>(fk::screenWidthPixels()); }
int16_t ScreenHeightPixels() { return static_cast<int16_t>(fk::screenHeightPixels()); }
int16_t VirtualScreenLeft() { return static_cast<int16_t>(fk::virtualScreenLeft()); }
int16_t VirtualScreenTop() { return static_cast<int16_t>(fk::virtualScreenTop()); }

// A saved left is kept only when it is strictly above the virtual left edge and below 90% of the
// screen width, both in twips. For example, with 15 twips per pixel and 1920 pixels, 26000 exceeds
// 25920, so the window is centred at (28800 - width) / 2. Top works the same way with heights.
void RestoreWindowPosition(QWidget* window, int32_t left, int32_t top) {
  if (!window || left == kNoPosition || top == kNoPosition) return;
  const double tx = std::round(fk::twipsPerPixelX());
  const double ty = std::round(fk::twipsPerPixelY());
  const double vl = VirtualScreenLeft(), vt = VirtualScreenTop();
  const double sw = ScreenWidthPixels(), sh = ScreenHeightPixels();
  double x, y;
  if (left > vl * tx && left < 0.9 * sw * tx) {
    x = left;
  } else {
    x = (sw * tx - fk::width(window)) / 2;
  }
  if (top > vt * ty && top < 0.9 * sh * ty) {
    y = top;
  } else {
    y = (sh * ty - fk::height(window)) / 2;
  }
  fk::move(window, x, y);
}

void ResetWindowPositions() {
  ProcessState& s = State();
  // kNoPosition marks each pair as unsaved, and RestoreWindowPosition then skips it.
  s.SelectorPositionX = s.SelectorPositionY = kNoPosition;
  s.FaderonPositionX = s.FaderonPositionY = kNoPosition;
  s.TrimmerWindowPositionX = s.TrimmerWindowPositionY = kNoPosition;
}

}  // namespace faderon
