// What the Ferrin screen shows that does not depend on its controls: the volume control's
// range and setting, and the Tamsel input list with its mapping to input codes.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace ferrinscreen {

// The volume control of a configuration (VC_MAP, VC_Range, VC_pos): 0 none (frame hidden),
// 3 rocker switch (n steps of d dB), 1 analog and 2 digital (31 steps over the range).
struct VcDisplay {
  bool shown = false;        // the frame
  int16_t steps = 31;        // the fader's far end
  QString bottom;            // range labels
  QString middle;
  float settingDb = 0.0f;    // the setting shown
};
// previousDb is kept where no volume control is fitted; a range outside 0 to 4 shows a neutral
// setting (no range labels, 0 dB).
VcDisplay ferrinVcDisplay(int16_t map, int16_t range, int16_t position, float previousDb);

// The eleven Tamsel inputs (no adaptive modes), with "**" on those the mini hybrid lacks.
const QStringList& tamselInputItems();
// Tamsel list position to input code (0 to 6 stay, 7 to 10 give 10 to 13, others 0) and back
// (7 to 9 give 0, 10 to 13 give 7 to 10, others stay).
int16_t tamselIndexToCode(int16_t index);
int16_t tamselCodeToIndex(int16_t code);

}  // namespace ferrinscreen
