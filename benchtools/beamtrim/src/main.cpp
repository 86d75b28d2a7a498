// Beamtrim: the directional-microphone calibrator.
#include <QApplication>

#include "beamtrim/drivers.h"
#include "beamtrim/frm_beamtrim.h"
#include "faderon/report.h"
#include "formkit/dialogs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Beamtrim"));
  faderon::SetMessageSink([](const std::string& text) { fk::msgBox(QString::fromStdString(text)); });
  faderon::SetOkMessageSink([](const faderon::OkMessage& m) {
    fk::msgBox(QString::fromStdString(m.text), fk::MsgButtons::OK,
               m.icon == faderon::MessageIcon::Exclamation ? fk::MsgIcon::Exclamation
                                                           : fk::MsgIcon::None,
               QString::fromStdString(m.title));
  });
  beamtrim::BindBeamtrimDrivers();
  beamtrim::Settings settings;
  const auto window = beamtrim::Main(settings);
  return QApplication::exec();
}
