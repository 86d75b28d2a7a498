// Faderon: the hearing-aid fitting program.
#include "formkit/application.h"

#include "faderon/ui/startup.h"
#include "screens.h"

// Creates the application, names it, registers the fitting screens before start-up, then runs Qt's
// event loop.
int main(int argc, char** argv) {
  fk::Application app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Faderon"));
  faderon::RegisterScreens();
  faderon::Main();
  return QApplication::exec();
}
