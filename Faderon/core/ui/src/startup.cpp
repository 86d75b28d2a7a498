/*
 * Starts the program. Main routes messages to boxes first, so anything LoadSettings or InitGlobals
 * reports appears as a box. It then loads settings, resets globals and loads and shows the
 * selection window before OpenInterface runs on it.
 */
#include "faderon/ui/startup.h"

#include <formkit/dialogs.h>

#include <exception>

#include "faderon/file_utilities.h"
#include "faderon/report.h"
#include "faderon/settings.h"
#include "faderon/state.h"
#include "faderon/ui/frm_selection.h"

namespace faderon {

// Joins the three version constants with dots, e.g. 1.0.0 as the tests expect.
std::string VersionNumbers() {
  return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
         std::to_string(kVersionRevision);
}

// IconPath stays empty unless the icon exists in the common program files folder; any
// std::exception shows a message box and ends the program.
void InitGlobals() {
  try {
    ProcessState& s = State();
    s.FerrinExtendedVC = false;
    s.RockerVC = false;
    s.VCModeOption = 0;
    s.IconPath.clear();
    FileUtilities& fu = TheFileUtilities();
    const std::string icon = fu.GetProgramFilesCommonFolder() + "/Faderon72x72E.ico";
    if (fu.bFileExists(icon)) s.IconPath = icon;
  } catch (const std::exception& e) {
    fk::msgBox(QStringLiteral("Variable Initialization error  = 0     ") + QString::fromStdString(e.what()));
    fk::endProgram();
  }
}

void RouteMessagesToMessageBoxes() {
  SetMessageSink([](const std::string& text) { fk::msgBox(QString::fromStdString(text)); });
  SetOkMessageSink([](const OkMessage& m) {
    fk::msgBox(QString::fromStdString(m.text), fk::MsgButtons::OK,
               m.icon == MessageIcon::Exclamation ? fk::MsgIcon::Exclamation : fk::MsgIcon::None,
               QString::fromStdString(m.title));
  });
}

void Main() {
  RouteMessagesToMessageBoxes();
  LoadSettings();
  InitGlobals();
  frmSelection* w = SelectionWindow();
  w->load();
  w->show();
  w->OpenInterface();
}

}  // namespace faderon
