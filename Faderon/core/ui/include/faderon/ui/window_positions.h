// Screen metrics and the placing of windows at their stored positions.
#pragma once

#include <cstdint>

class QWidget;

namespace faderon {

int16_t ScreenWidthPixels();
int16_t ScreenHeightPixels();
int16_t VirtualScreenLeft();
int16_t VirtualScreenTop();

// Places window at its stored left and top edge (twips). A position of kNoPosition on either
// axis leaves the window where it is. Each axis is checked on its own: an edge that is not
// strictly inside (virtual-screen edge, 0.9 x primary screen size) centres the window across
// the primary screen on that axis.
void RestoreWindowPosition(QWidget* window, int32_t left, int32_t top);
// Sets the six stored positions to kNoPosition (they reach the store at the next save).
void ResetWindowPositions();

}  // namespace faderon
