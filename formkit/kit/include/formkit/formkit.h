// The whole form kit.
//
//   class frmPreferences : public fk::Form {
//    public:
//     frmPreferences() : fk::Form("frmPreferences") {
//       setBorderStyle(fk::BorderStyle::FixedDialog);
//       fk::place(this, 0, 0, 6030, 3195);                      // twips
//       ok = new fk::CommandButton(this, "OKButton", "OK");
//       fk::place(ok, 4680, 2160, 1215, 375);
//       ok->onClick = [this] { unload(); };
//     }
//    protected:
//     void onLoad() override { ... }                            // run-time set-up
//     void onActivate() override { ... }
//     void onUnload(bool& cancel) override { ... }
//    private:
//     fk::CommandButton* ok;
//   };
//
//   fk::FormSlot<frmPreferences> prefs;   // one instance, fresh after each unload
//   prefs->showModal(owner);               // returns when it is hidden or unloaded
//
// Message boxes, input boxes and file dialogs go through fk::msgBox(), fk::inputBox() and
// fk::FileDialog; tests install fk::ScopedScript and drive modal forms with
// fk::driveNextModal() (formkit/testing.h).
#pragma once

#include "formkit/application.h"
#include "formkit/canvas.h"
#include "formkit/color.h"
#include "formkit/controls.h"
#include "formkit/dialogs.h"
#include "formkit/fader.h"
#include "formkit/form.h"
#include "formkit/geometry.h"
#include "formkit/input.h"
#include "formkit/menu.h"
#include "formkit/toolbar.h"
