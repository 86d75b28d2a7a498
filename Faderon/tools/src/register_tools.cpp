/*
 * Gathers the four tools' registration calls into RegisterTools, so the program registers every
 * tool opener through one call.
 */
#include "faderon_tools/register_tools.h"

#include "autofit_tool/frm_autofit.h"
#include "copy_tool/frm_copy.h"
#include "datalog_ui/frm_datalogging.h"
#include "tones_tool/frm_tone_checker.h"

namespace faderon::tools {

// One line per tool.
void RegisterTools() {
  RegisterCopyTool();
  RegisterToneChecker();
  RegisterAutofitForm();
  datalog::RegisterDataLogViewer();
}

}  // namespace faderon::tools
