/*
 * Lays out the preferences dialog and moves three process-wide flags between the shared state and
 * its check boxes. onLoad copies the state into the boxes each time the dialog loads. Only OK
 * writes the boxes back before unloading, and Cancel unloads without writing. The reset button
 * acts on the stored window positions at once, whichever way the dialog is then closed.
 */
#include "faderon/ui/frm_preferences.h"

#include <formkit/wrap.h>

#include "faderon/state.h"
#include "faderon/ui/window_positions.h"

namespace faderon {
namespace {

int BoolToCheck(bool value) { return value ? 1 : 0; }
// Any nonzero check-box value counts as checked.
bool CheckToBool(int value) { return value != 0; }

}  // namespace

frmPreferences::frmPreferences() : fk::Form(QStringLiteral("frmPreferences")) {
  setCaption(QStringLiteral("Faderon Preferences"));
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setCentreOnOwner(true);
  fk::place(this, 0, 0, 6030, 3195);

  NewStylePgmFiles = new fk::CheckBox(
      this, QStringLiteral("NewStylePgmFiles"),
      QStringLiteral("Save to new style PGM files. Unchecked uses the original format.  (Only: "
                     "Ferrin, Tamsel, Veltra6)"));
  // The two wrapped boxes stand one above the other without touching.
  fk::place(NewStylePgmFiles, 240, 240, 5415, 600);
  ckUseMicRecSelectorList = new fk::CheckBox(
      this, QStringLiteral("ckUseMicRecSelectorList"),
      QStringLiteral("Fill Mic and Rec selectors from contents of Mic and Rec subdirectories "
                     "(Only: Ferrin, Tamsel)"));
  fk::place(ckUseMicRecSelectorList, 240, 840, 5535, 615);
  ckHighLowParadigm = new fk::CheckBox(this, QStringLiteral("ckHighLowParadigm"),
                                       QStringLiteral("Veltra6: Use High/Low Paradigm"));
  fk::place(ckHighLowParadigm, 240, 1680, 3375, 315);
  fk::setCaptionWrap(NewStylePgmFiles, true);
  fk::setCaptionWrap(ckUseMicRecSelectorList, true);
  cmdResetWindowPositions = new fk::CommandButton(this, QStringLiteral("cmdResetWindowPositions"),
                                                  QStringLiteral("Reset Window Positions"));
  // Wide enough for its caption.
  fk::place(cmdResetWindowPositions, 240, 2640, 2535, 375);
  OKButton = new fk::CommandButton(this, QStringLiteral("OKButton"), QStringLiteral("OK"));
  fk::place(OKButton, 4680, 2160, 1215, 375);
  CancelButton = new fk::CommandButton(this, QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
  fk::place(CancelButton, 4680, 2640, 1215, 375);

  OKButton->onClick = [this] {
    ProcessState& s = State();
    // The first two boxes show the negation of their flags, so a checked box stores false. onLoad
    // applies the same negation, so loading and pressing OK without a change leaves each flag as
    // it was.
    s.OrigPgmFormat = !CheckToBool(NewStylePgmFiles->value());
    s.UseSelectorList = !CheckToBool(ckUseMicRecSelectorList->value());
    s.useHighLowParadigm = CheckToBool(ckHighLowParadigm->value());
    unload();
  };
  CancelButton->onClick = [this] { unload(); };
  // This is not tied to OK. The cleared positions reach the store only at the next settings save.
  cmdResetWindowPositions->onClick = [] { ResetWindowPositions(); };
}

void frmPreferences::onLoad() {
  const ProcessState& s = State();
  // The icon is set only when start-up found an icon file, so an empty path leaves the default
  // icon.
  if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
  NewStylePgmFiles->setValueSilently(BoolToCheck(!s.OrigPgmFormat));
  ckUseMicRecSelectorList->setValueSilently(BoolToCheck(!s.UseSelectorList));
  ckHighLowParadigm->setValueSilently(BoolToCheck(s.useHighLowParadigm));
}

// A fresh dialog is made after each unload, so onLoad runs again and the boxes reread the current
// state each time.
frmPreferences* Preferences() {
  static fk::FormSlot<frmPreferences> slot;
  return slot.get();
}

}  // namespace faderon
