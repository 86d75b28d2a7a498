// The preferences dialog: program-file style, transducer selector lists, the Veltra6 view,
// and the reset of the stored window positions.
#pragma once

#include <formkit/formkit.h>

namespace faderon {

class frmPreferences : public fk::Form {
 public:
  frmPreferences();

  fk::CheckBox* NewStylePgmFiles;
  fk::CheckBox* ckUseMicRecSelectorList;
  fk::CheckBox* ckHighLowParadigm;
  fk::CommandButton* cmdResetWindowPositions;
  fk::CommandButton* OKButton;
  fk::CommandButton* CancelButton;

 protected:
  void onLoad() override;
};

// The one instance (made afresh after each unload).
frmPreferences* Preferences();

}  // namespace faderon
