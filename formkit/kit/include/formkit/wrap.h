// Captions of check boxes and option buttons that wrap onto further lines within the
// control's width, as the forms' multi-line check boxes show them.
#pragma once

class QAbstractButton;

namespace fk {

// The caption stays the control's text; only its drawing wraps.
void setCaptionWrap(QAbstractButton* button, bool on);

}  // namespace fk
