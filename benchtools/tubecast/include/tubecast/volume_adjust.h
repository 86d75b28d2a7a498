// dlgVolumeAdjust: the matrix-gain dialog. The fader shows program 0's matrix gain negated
// (-47 to 0 dB); OK sends it to the amplifier through the adapter, Cancel and the close box
// leave everything as it was.
#pragma once

#include "formkit/controls.h"
#include "formkit/fader.h"
#include "formkit/form.h"
#include "tubecast/hybrid_drivers.h"

namespace tubecast {

class dlgVolumeAdjust : public fk::Form {
 public:
  explicit dlgVolumeAdjust(HybridDrivers& hybrid);

  void sldrMatrixGain_Change();
  void OKButton_Click();
  void CancelButton_Click() { unload(); }

  fk::Label* lblMainMessage;
  fk::Fader* sldrMatrixGain;
  fk::Label *lblDbValue, *Label1;
  fk::CommandButton *OKButton, *CancelButton;

 protected:
  void onLoad() override;

 private:
  HybridDrivers& hybrid_;
};

}  // namespace tubecast
