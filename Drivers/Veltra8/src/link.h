// The Veltra8 driver's programming-interface link (HI-PRO 32401, PCMCIA card, NOAHlink,
// e-MiniTec, extension library).
#pragma once
#include "drivers_common/frame.h"
#include "drivers_common/link.h"

namespace v8 {

dcommon::Link& link();
// The Veltra8 three-wire frame scheme (80 bits, marker 93).
const dcommon::FrameScheme& scheme();

}  // namespace v8
