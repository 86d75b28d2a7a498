/*
 * Routes the program's message sinks to modal boxes: plain texts get a bare box, while OK messages
 * keep their title and get an exclamation icon only when they ask for one.
 */
#include "faderon/ui/message_boxes.h"

#include <formkit/dialogs.h>

#include "faderon/report.h"

namespace faderon {

void RouteMessagesToMessageBoxes() {
  SetMessageSink([](const std::string& text) { fk::msgBox(QString::fromStdString(text)); });
  SetOkMessageSink([](const OkMessage& m) {
    fk::msgBox(QString::fromStdString(m.text), fk::MsgButtons::OK,
               m.icon == MessageIcon::Exclamation ? fk::MsgIcon::Exclamation : fk::MsgIcon::None,
               QString::fromStdString(m.title));
  });
}

}  // namespace faderon
