// frmAutofit ("Autofit"): nine lists on which the user picks a hearing loss in dB at the
// audiometric frequencies. Nothing reads the choices and its "Autofit" button has no action;
// each showing starts with empty lists.
#pragma once

#include "formkit/controls.h"
#include "formkit/form.h"

namespace faderon::tools {

class frmAutofit : public fk::Form {
 public:
  frmAutofit();

  fk::Label* lblAllFreq = nullptr;
  fk::ControlArray<fk::ComboBox> cbLossInDB;  // 0 250 Hz ... 8 8 kHz
  fk::Label* lblDB = nullptr;
  fk::CommandButton* cmdAutofit = nullptr;
  fk::CommandButton* cmdExit = nullptr;

 protected:
  void onLoad() override;
};

// Shows frmAutofit modal over the screen and returns when it closes.
void ShowAutofitForm(fk::Form* owner);
void RegisterAutofitForm();

}  // namespace faderon::tools
