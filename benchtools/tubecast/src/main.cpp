// Tubecast: the receiver modeller.
#include "formkit/application.h"

#include "faderon/ui/message_boxes.h"
#include "screenkit/transducers/sources.h"
#include "tubecast/frm_tubecast.h"
#include "tubecast/platforms.h"

int main(int argc, char** argv) {
  fk::Application app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tubecast"));
  // The main window is the program: it ends when that window is unloaded ("Exit"), whatever
  // other window was closed last.
  QApplication::setQuitOnLastWindowClosed(false);
  faderon::RouteMessagesToMessageBoxes();
  tubecast::BindTubecastDrivers();
  auto* window = new tubecast::frm_Tubecast(screenkit::transducers::programFolder());
  window->setDeleteOnUnload(true);
  QObject::connect(window, &QObject::destroyed, &app, &QCoreApplication::quit);
  window->load();
  window->show();
  return QApplication::exec();
}
