// The trimmer pictures of the four-trimmer screens: seven position pictures per trimmer,
// trimmer after trimmer, numbered from 1 (trimmer t's pictures run from 7t - 6 for position 6
// to 7t for position 0).
#pragma once

#include "formkit/color.h"

#include <QImage>

namespace screenkit {

inline constexpr int kTrimmers = 4;
inline constexpr int kTrimmerPositions = 7;  // 0 to 6

// Trimmer t's colour (1 yellow, 2 blue, 3 red, 4 green): its grid cells, its picture's
// parameter fader; and the colour of the marks drawn on its cells (white on blue).
inline constexpr fk::VbColor kTrimmerColour[5] = {0, fk::rgb(255, 255, 0), fk::rgb(0, 0, 255), fk::rgb(255, 0, 0),
                                                  fk::rgb(0, 255, 0)};
inline constexpr fk::VbColor kTrimmerMarkColour[5] = {0, fk::rgb(0, 0, 0), fk::rgb(255, 255, 255), fk::rgb(0, 0, 0),
                                                      fk::rgb(0, 0, 0)};

// Picture number of trimmer t (1 to 4) at position p (0 to 6): 7t - p.
inline int trimmerPictureNumber(int trimmer, int position) { return 7 * trimmer - position; }

// Picture number n (1 to 28) drawn: a dial whose pointer shows the position; a null image
// outside 1 to 28.
QImage trimmerPicture(int number);

}  // namespace screenkit
