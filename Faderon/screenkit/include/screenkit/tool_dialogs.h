// The fitting tools' dialogs that the screens open from their buttons (copying programs, the
// tone checker, the data log, the hearing-loss form). The tools register how each is shown; a screen asks for one
// by kind and, when it was shown, redraws as its own procedures say.
#pragma once

#include <functional>

namespace fk {
class Form;
}

namespace screenkit {

// ToneCheckerBeside: the tone checker modeless and without owner, beside the screen that
// opened it (it still writes to that screen); shown again, not reloaded, while it is open.
enum class ToolDialog { Copy, ToneChecker, DataLog, Autofit, ToneCheckerBeside };
inline constexpr int kToolDialogCount = 5;

// Shows the dialog modal with the screen as its owner and returns when it closes (the
// modeless kinds return at once).
using ToolDialogOpener = std::function<void(fk::Form* owner)>;

// nullptr removes the dialog.
void setToolDialog(ToolDialog kind, ToolDialogOpener open);
// Shows the dialog; false when none is registered (nothing is shown).
bool openToolDialog(ToolDialog kind, fk::Form* owner);

}  // namespace screenkit
