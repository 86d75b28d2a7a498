// Beamtrim: the directional-microphone calibrator.
#include "formkit/application.h"

#include "beamtrim/drivers.h"
#include "beamtrim/frm_beamtrim.h"
#include "faderon/ui/message_boxes.h"

int main(int argc, char** argv) {
  fk::Application app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Beamtrim"));
  faderon::RouteMessagesToMessageBoxes();
  // Drivers are bound before the window loads, because onLoad closes and then starts them.
  beamtrim::BindBeamtrimDrivers();
  // Declared before window, so it is destroyed after the window that refers to it.
  beamtrim::Settings settings;
  const auto window = beamtrim::Main(settings);
  return QApplication::exec();
}
