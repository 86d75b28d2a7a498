// Faderon: the hearing-aid fitting program.
#include <QApplication>

#include "faderon/ui/startup.h"
#include "screens.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Faderon"));
  faderon::RegisterScreens();
  faderon::Main();
  return QApplication::exec();
}
