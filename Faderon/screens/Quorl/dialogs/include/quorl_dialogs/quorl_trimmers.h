// FrmTrimmerQuorl: the Quorl-family row of the kit's trimmer mapping dialog. Trimmers 1 to 3
// (yellow, blue, red) over High Cut, Low Cut, Compression Threshold and MPO of the live
// configuration record of the active side. A QuorlDP8 record holds trimmer positions in halves
// and keeps its fourth trimmer (map value 4) to the screen's own controls; assigning its
// trimmer 3 zeroes the fourth trimmer's position too. On a QuorlNR of firmware 2 or more the
// fader releases and assignments also reach the first record, and trimmer 3's column is hidden
// while the volume control is not analog.
#pragma once

#include "screenkit/four_channel/trimmer_dialog.h"

namespace quorlscreen {

const screenkit::TrimmerVariant& QuorlTrimmers();

}  // namespace quorlscreen
