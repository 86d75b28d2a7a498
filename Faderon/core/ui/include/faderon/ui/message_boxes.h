// The core's messages shown in the form kit's message boxes (every window program routes them
// so at start-up).
#pragma once

namespace faderon {

// Routes the core's messages to message boxes, each OK box with its own title and icon.
void RouteMessagesToMessageBoxes();

}  // namespace faderon
